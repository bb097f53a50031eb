// Fixture of the last-Z protocol and questions: the cascade set-up, an own
// user cross-section list, a current fragment 40Ar, and the last-Z globals
// (ask mode 1, input 130, not unattended, no cross-section window, the stop
// flag down, a long answer delay) restored on tear-down.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/evaporation_calculator.h"
#include "reactions/reaction_settings.h"
#include "tests/support/cascade_fixture.h"

class LastZTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        savedList = UserCrossSections;
        UserCrossSections = &list;
        savedCurrent = CurrentFragment;
        CurrentFragment = &current;
        savedMs = LastZAutoCloseMs;
        LastZAutoCloseMs = 60000; // nobody waits unless a test says so
        UnattendedRunFlag = 0;
        CrossSectionDialogOpen = 0;
        LastZAskMode = 1;
        LastZInput = 130;
        StopFlag = 0;
    }
    void TearDown() override
    {
        UserCrossSections = savedList;
        CurrentFragment = savedCurrent;
        LastZAutoCloseMs = savedMs;
        UnattendedRunFlag = 0;
        CrossSectionDialogOpen = 0;
        CascadeTest::TearDown();
    }
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
    Creglage current{18, 22, 18};
    Creglage *savedCurrent = nullptr;
    int savedMs = 5000;
};
