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

#include "tests/transmission/rate_chain_fixture.h"

class RangeOptimiserTest : public ArgonChainTest
{
protected:
    explicit RangeOptimiserTest(bool withWedge = false) : withWedge(withWedge) {}
    const bool withWedge;
    BLOCK_Wedge *wedge = nullptr;
    BLOCK *degrader = nullptr, *stopper = nullptr;
    BLOCK_Optic *d2 = nullptr;

    void SetUp() override
    {
        ArgonChainTest::SetUp();
        if (withWedge) {
            wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W1", nullptr));
            wedge->SetThickness(50, 1);
        }
        degrader = MakeBlock(BLOCK::Material, "M1", nullptr);
        degrader->material->SetThickness(0, 1);
        d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        stopper = MakeBlock(BLOCK::Material, "M2", nullptr);
        stopper->material->SetThickness(100, 1);
        ASSERT_NO_FATAL_FAILURE(TuneToArgon());
    }
    void TearDown() override
    {
        StopFlag = 0;
        ArgonChainTest::TearDown();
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
