// Fixture of the transmission statistics: 48Ca at 140 MeV/u on 180 mg/cm2
// beryllium, a 100 mg/cm2 carbon stripper, D1 with slits of +-0.5 mm, a 400
// mg/cm2 beryllium wedge and D2, tuned to 46Ar; the production cross
// sections of 46Ar (10 mb) and 44Cl (5 mb) in a user list, so that the
// driver of one nucleus can calculate them.
#pragma once

#include "optics/block_wedge.h"
#include "transmission/tuning.h"

#include "tests/transmission/driver_fixture.h"
#include "tests/transmission/matter_fixture.h"

#include <memory>
#include <tuple>

// The beam, target, 100 mg/cm2 stripper and D1 of the chains tuned to 46Ar;
// the test adds its blocks behind D1 and then calls TuneToArgon.
class ArgonChainTest : public MatterTransportTest
{
protected:
    ArgonChainTest() : MatterTransportTest(0.5) {}
    std::unique_ptr<UserListProduction> production;

    void SetUp() override
    {
        MatterTransportTest::SetUp();
        production = std::make_unique<UserListProduction>();
        Stripper()->SetThickness(100, 1);
    }
    void TearDown() override
    {
        production.reset();
        MatterTransportTest::TearDown();
    }
    // The layout of the chain as built, 46Ar fully stripped as the setting
    // fragment, the chain tuned to it, and the cross sections of 46Ar and 44Cl.
    void TuneToArgon()
    {
        Layout();
        OptionsRecord->ChargeStateMode = 0;
        *SettingFragment = Creglage(18, 28, 18);
        SettingFragment->EnsureStages();
        ASSERT_EQ(TuneSpectrometer(), 1);
        for (auto [Z, N, sigma] : {std::tuple{18, 28, 10.0}, std::tuple{17, 27, 5.0}}) {
            Creglage n(Z, N, -1);
            n.SetDecayModeCode(1);
            production->list.Set(n, sigma, 0, OptionsRecord->Reaction);
        }
    }
};

class RateChainTest : public ArgonChainTest
{
protected:
    BLOCK_Wedge *wedge = nullptr;
    BLOCK_Optic *d2 = nullptr;

    void SetUp() override
    {
        ArgonChainTest::SetUp();
        wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W", nullptr));
        wedge->SetThickness(400, 1);
        d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        ASSERT_NO_FATAL_FAILURE(TuneToArgon());
        dipole->ApertureX.Slits.SetEdges(-0.5, 0.5, 0, 0);
        dipole->ApertureX.Slits.Use = 1;
    }
};
