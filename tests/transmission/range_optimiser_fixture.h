// Fixture of the range optimiser: 48Ca at 140 MeV/u on 180 mg/cm2 beryllium,
// a 100 mg/cm2 carbon stripper, D1, an adjustable beryllium degrader M1, D2
// and a beryllium stopper M2 of 100 mg/cm2, tuned to 46Ar; production cross
// sections of 46Ar (10 mb) and 44Cl (5 mb) from a user list. Optionally a
// wedge W1 of 50 mg/cm2 between D1 and M1.
#pragma once

#include "core/distributions/run_control.h"
#include "optics/block_wedge.h"
#include "transmission/range_optimiser.h"
#include "transmission/tuning.h"

#include "tests/transmission/driver_fixture.h"
#include "tests/transmission/matter_fixture.h"

#include <memory>
#include <tuple>

class RangeOptimiserTest : public MatterTransportTest
{
protected:
    explicit RangeOptimiserTest(bool withWedge = false) : MatterTransportTest(0.5), withWedge(withWedge) {}
    const bool withWedge;
    BLOCK_Wedge *wedge = nullptr;
    BLOCK *degrader = nullptr, *stopper = nullptr;
    BLOCK_Optic *d2 = nullptr;
    std::unique_ptr<UserListProduction> production;

    void SetUp() override
    {
        MatterTransportTest::SetUp();
        production = std::make_unique<UserListProduction>();
        Stripper()->SetThickness(100, 1);
        if (withWedge) {
            wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W1", nullptr));
            wedge->SetThickness(50, 1);
        }
        degrader = MakeBlock(BLOCK::Material, "M1", nullptr);
        degrader->material->SetThickness(0, 1);
        d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        stopper = MakeBlock(BLOCK::Material, "M2", nullptr);
        stopper->material->SetThickness(100, 1);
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
    void TearDown() override
    {
        StopFlag = 0;
        production.reset();
        MatterTransportTest::TearDown();
    }

    // The context of a thickness scan over [lo, hi] mg/cm2 along the path.
    RangeScanContext Thickness(double lo, double hi, int steps) const
    {
        RangeScanContext c;
        c.degrader = degrader;
        c.stopper = stopper;
        c.wedge = wedge;
        c.varyAngle = 0;
        c.scanUnit = RangeScanUnit(degrader->material->Unit());
        c.scanMin = lo;
        c.scanMax = hi;
        c.steps = steps;
        c.tune = true;
        return c;
    }
};
