// The charge-state models 3 (GLOBAL with Winger) and 4 (GLOBAL with Leon)
// through the program's entry point.
#include <gtest/gtest.h>

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "files/options_record.h"
#include "matter/global/global_evolution.h"
#include "matter/stopping/charge_states.h"

namespace {

class GlobalChargeStateModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = OptionsRecord;
        OptionsRecord = &options; // UB_Global 70, MinZ_Global 2, EquilibriumMode 0
        CreateChargeStateCache();
        ChargeStateCache->Invalidate();
    }
    void TearDown() override
    {
        ChargeStateCache->Invalidate();
        OptionsRecord = saved;
    }
    double Model(int model, const Creglage &ion, double E, const Compound &target)
    {
        options.ChargeState = model;
        std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
        return ion.ChargeStateDistribution(E, target, false);
    }
    OptionsRecordType options;
    OptionsRecordType *saved = nullptr;
};

// GLOBAL's equilibrium fractions and mean charge of 238U behind carbon (the
// material's own atomic mass of carbon).
double GlobalEquilibrium(double E, const Compound &carbon, double *f)
{
    GlobalResult r;
    RunGlobal(f, r, 1, 238, 92, carbon.ingredients[0].mass, 6, 0, E, 0, 3);
    return r.meanCharge;
}

// Mean charge of the blend (1 - w) g + w p, normalised.
double BlendMean(const double *g, const double *p, double w)
{
    double num = 0, den = 0;
    for (int i = 0; i < 92; ++i) {
        const double f = (1 - w) * (i < 28 ? g[i] : 0.0) + w * p[i];
        num += (92 - i) * f;
        den += f;
    }
    return num / den;
}

} // namespace

TEST_F(GlobalChargeStateModels, SwitchBetweenGlobalAndPartner)
{
    const Creglage u(92, 146);
    const Compound carbon(6, 100, 3);
    double buffer[ChargeStateMaxZ] = {};
    double g[28] = {};
    // at and above "UB_Global": GLOBAL alone, whichever partner
    const double q500 = GlobalEquilibrium(500, carbon, g);
    EXPECT_NEAR(Model(3, u, 500, carbon), q500, 1e-9);
    EXPECT_NEAR(Model(4, u, 500, carbon), q500, 1e-9);
    EXPECT_NEAR(Model(3, u, 70, carbon), GlobalEquilibrium(70, carbon, g), 1e-9);
    // between 30 MeV/u and the bound: blended, weight of the partner (70 - 50) / 40 = 0.5
    GlobalEquilibrium(50, carbon, g);
    WingerChargeStates(buffer, u, 50, 6);
    EXPECT_NEAR(Model(3, u, 50, carbon), BlendMean(g, buffer, 0.5), 1e-9);
    LeonChargeStates(buffer, u, 50, 6);
    EXPECT_NEAR(Model(4, u, 50, carbon), BlendMean(g, buffer, 0.5), 1e-9);
    // at 30 MeV/u and below: the partner alone
    EXPECT_NEAR(Model(3, u, 30, carbon), WingerChargeStates(buffer, u, 30, 6), 1e-9);
    EXPECT_NEAR(Model(4, u, 20, carbon), LeonChargeStates(buffer, u, 20, 6), 1e-9);
    // below "MinZ_Global": the partner alone
    options.MinZ_Global = 93;
    ChargeStateCache->Invalidate(); // as when the mechanism dialog is confirmed
    EXPECT_NEAR(Model(4, u, 500, carbon), LeonChargeStates(buffer, u, 500, 6), 1e-9);
}
