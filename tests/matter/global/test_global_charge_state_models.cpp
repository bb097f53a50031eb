// The charge-state models 3 (GLOBAL with Winger) and 4 (GLOBAL with Leon)
// through the program's entry point.
#include <gtest/gtest.h>

#include "L_Atima/global/global_evolution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "matter/global/charge_exchange.h"
#include "matter/stopping/charge_states.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// Out of equilibrium ("EquilibriumMode" 1, above "UB_Global") the fractions are
// evolved through the layer from the incoming ones. Two limits that do not rest
// on the model's cross sections: a foil much thinner than the equilibrium
// thickness (1e-4 of it) leaves almost every ion in its incoming charge state,
// since the chance of a charge-changing collision grows with the thickness
// from zero; a foil many equilibrium thicknesses thick forgets the incoming
// state and gives the same model's equilibrium fractions at the exit energy.
TEST_F(GlobalChargeStateModels, LayerStartsFromTheIncomingStateAndEndsInEquilibrium)
{
    options.EquilibriumMode = 1;
    const Creglage u(92, 146);
    const Compound reference(6, 100, 3);
    struct Case
    {
        double E;      // exit energy, MeV/u
        double factor; // thick foil in equilibrium thicknesses
    };
    for (int model : {3, 4}) {
        options.ChargeState = model;
        for (const Case c : {Case{100, 8}, Case{300, 5}}) {
            const double equilibriumThickness = EquilibriumThickness(0, u, c.E, reference);
            ASSERT_GT(equilibriumThickness, 0);
            const Compound thin(6, 1e-4 * equilibriumThickness, 3);
            const Compound thick(6, c.factor * equilibriumThickness, 3);
            u.ChargeStateDistribution(c.E, thick, true);
            const std::vector<double> equilibrium(ChargeStateFractions, ChargeStateFractions + 92);
            for (int electrons : {0, 2}) {
                std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
                ChargeStateFractions[electrons] = 1;
                const double q = u.ChargeStateDistribution(c.E, thin, false);
                EXPECT_GT(ChargeStateFractions[electrons], 0.99) << model << " " << c.E << " " << electrons;
                EXPECT_NEAR(q, 92 - electrons, 0.02);

                std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
                ChargeStateFractions[electrons] = 1;
                u.ChargeStateDistribution(c.E, thick, false);
                for (int j = 0; j < 5; ++j)
                    EXPECT_NEAR(ChargeStateFractions[j], equilibrium[j], 0.01)
                        << model << " " << c.E << " " << electrons << " " << j;
            }
        }
    }
    // Below "UB_Global" GLOBAL is blended with an equilibrium formula: the
    // equilibrium fractions whatever comes in.
    const Compound thin(6, 0.01, 3);
    std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
    ChargeStateFractions[0] = 1;
    options.ChargeState = 3;
    const double q50 = u.ChargeStateDistribution(50, thin, false);
    EXPECT_NEAR(q50, u.ChargeStateDistribution(50, thin, true), 1e-9);
}

// Each element of a material starts from the incoming distribution: carbon
// listed twice, 50 % each by mass, changes the charges exactly as pure carbon
// of the same thickness does (not as twice the layer one after the other).
TEST_F(GlobalChargeStateModels, EveryElementStartsFromTheIncomingState)
{
    options.EquilibriumMode = 1;
    options.ChargeState = 3;
    const Creglage u(92, 146);
    const Compound pure(6, 1, 3);
    Compound split(6, 1, 3);
    split.SetIngredientUsed(1, true, false);
    split.SetIngredientZ(1, 6, false);
    split.UpdateFractions();
    ASSERT_DOUBLE_EQ(split.ingredients[1].massFraction, 0.5);
    auto bareThrough = [&](const Compound &layer) {
        std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
        ChargeStateFractions[0] = 1;
        const double q = u.ChargeStateDistribution(100, layer, false);
        return std::make_pair(q, ChargeStateFractions[0]);
    };
    const auto p = bareThrough(pure);
    const auto s = bareThrough(split);
    ASSERT_LT(p.second, 0.95); // the layer changes charges noticeably
    EXPECT_NEAR(s.first, p.first, 1e-9);
    EXPECT_NEAR(s.second, p.second, 1e-9);
}

// The partner switch is a flag: any non-zero value picks Leon, only 0 Winger.
// At 20 MeV/u GLOBAL gives no answer, so the partner's own mean comes back.
TEST_F(GlobalChargeStateModels, AnyNonZeroPartnerFlagPicksLeon)
{
    const Creglage u(92, 146);
    double buffer[ChargeStateMaxZ] = {};
    const double leon = LeonChargeStates(buffer, u, 20, 6);
    const double winger = WingerChargeStates(buffer, u, 20, 6);
    ASSERT_GT(std::fabs(leon - winger), 0.1); // the two partners differ here
    for (int flag : {1, 2, -1})
        EXPECT_NEAR(GlobalChargeStates(buffer, u, 20, 6, 12.011, flag, 1), leon, 1e-9) << flag;
    EXPECT_NEAR(GlobalChargeStates(buffer, u, 20, 6, 12.011, 0, 1), winger, 1e-9);
}
