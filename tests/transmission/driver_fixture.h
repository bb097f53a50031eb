// Fixture of the tests that run the driver of one nucleus: the transport
// fixture with the production cross sections taken from a user list the test
// fills, the rate threshold ignored, and the stop flag and the charge-state
// pruning limits back to their defaults on tear-down.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"

#include "tests/transmission/transport_fixture.h"

#include <memory>

class DriverTest : public TransportTest
{
protected:
    std::unique_ptr<CrossSectionList> list = std::make_unique<CrossSectionList>();

    void SetUp() override
    {
        TransportTest::SetUp();
        savedList = UserCrossSections;
        UserCrossSections = list.get();
        OptionsRecord->CrossSection_FitFile = 1;
        IgnoreRateThreshold = 1;
    }
    void TearDown() override
    {
        UserCrossSections = savedList;
        StopFlag = 0;
        FragmentIndivid = 1e-3;
        FragmentTotal = 1e-5;
        TransportTest::TearDown();
    }

private:
    CrossSectionList *savedList = nullptr;
};
