// The fission-fragment kinematics plots of a 238U beam on lead: stand-in
// fission objects of 238U whose fragment tables the tests fill by hand (the
// expected means are summed here from those numbers), and the real Coulomb-
// fission object for the physics (total kinetic energy against the Viola
// systematics) and for the dispatcher's objects coming back.
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/fission_production.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "reactions/reaction_settings.h"
#include "support/fission_fixture.h"
#include "transmission/analysis/cross_section_plots.h"
#include "transmission/analysis/fission_kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One fragment's entries of a stand-in's tables.
struct Entry
{
    int Z, N;
    double finalCS, primaryCS, dAin, dNin, dAout, dNout;
};

class FissionKinematicsTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        CreateCrossSectionDispatcher(nullptr);
        OptionsRecord->Reaction = 4;
        OptionsRecord->HML = 7;
        savedState = CalculationState;
        savedLastZ = LastZToCalculate;
    }
    void TearDown() override
    {
        CalculationState = savedState;
        LastZToCalculate = savedLastZ;
        FissionBeamTest::TearDown();
    }
    // A 238U object with cross section sigma (mb) and E* (MeV) whose tables
    // hold the entries only; installed as abrasion-fission class k (the
    // tear-down deletes it).
    FissionCS *StandIn(int k, double sigma, double excitation, const std::vector<Entry> &entries)
    {
        auto *t = new FissionCS(Celement(92, 146), 4 + k, sigma, excitation);
        t->calculated = true;
        for (const Entry &e : entries) {
            const double v[6] = {e.finalCS, e.primaryCS, e.dAin, e.dNin, e.dAout, e.dNout};
            for (int i = 0; i < 6; ++i) t->Model().tables[i]->Set(e.Z, e.N, float(v[i]), true);
        }
        delete AbrasionFissionTables[k];
        AbrasionFissionTables[k] = t;
        return t;
    }
    FissionKinematicsRequest Request(int region, int Q, int M)
    {
        FissionKinematicsRequest r;
        r.mechanism = 4;
        r.region = region;
        r.quantity = Q;
        r.mode = M;
        r.rows.first = r.rows.last = 40;
        SetFissionKinematicsSources(r, 0);
        return r;
    }
    int savedState = 1, savedLastZ = 0;
};

// dA, dN of a table pair as float, the way the tables keep them.
double F(double x)
{
    return double(float(x));
}

// Q 2 to 8 over the weighted average of two classes: sum w u / sum w with
// the weight and value the quantity names, recomputed from the entries.
TEST_F(FissionKinematicsTest, PointsAreCrossSectionWeightedMeans)
{
    OptionsRecord->HML = 5; // low and high
    // Fragment 40Zr60; the middle class is switched off and must not count.
    StandIn(0, 900, 40, {{40, 60, 2.0, 3.0, 2.6, 2.0, 1.5, 1.25}});
    StandIn(1, 800, 60, {{40, 60, 50.0, 50.0, 9, 9, 9, 9}});
    StandIn(2, 700, 80, {{40, 60, 6.0, 1.0, 4.2, 3.0, 3.5, 2.5}});
    struct Case
    {
        int Q;
        double low, high; // u of each class
        bool primaryWeight;
    };
    const Case cases[] = {
        {3, 2.6, 4.2, false}, {4, 2.0, 3.0, false}, {5, 2.6 - 2.0, 4.2 - 3.0, false},
        {6, 1.5, 3.5, true},  {7, 1.25, 2.5, true}, {8, 1.5 - 1.25, 3.5 - 2.5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Q);
        const double wl = c.primaryWeight ? 3.0 : 2.0, wh = c.primaryWeight ? 1.0 : 6.0;
        double S = 0, W = 0;
        FissionKinematicsPoint(Request(3, c.Q, 0), 3, 40, 60, S, W);
        EXPECT_NEAR(W, wl + wh, 1e-6);
        EXPECT_NEAR(S / W, (wl * F(c.low) + wh * F(c.high)) / (wl + wh), 1e-5);
        // One class alone is its own value.
        FissionKinematicsPoint(Request(2, c.Q, 0), 2, 40, 60, S, W);
        EXPECT_NEAR(S / W, F(c.high), 1e-5);
    }
    // The excitation energy: the fragment's share of the class's own E*,
    // weighted by the primary cross sections.
    double S = 0, W = 0, ef[2], ep[2];
    FissionKinematicsPoint(Request(3, 2, 0), 3, 40, 60, S, W);
    AbrasionFissionTables[0]->Model().FragmentExcitation(Celement(40, 60), &ef[0], &ep[0]);
    AbrasionFissionTables[2]->Model().FragmentExcitation(Celement(40, 60), &ef[1], &ep[1]);
    ASSERT_GT(ef[1], ef[0]); // the hotter class gives the hotter fragment
    EXPECT_NEAR(S / W, (3 * ef[0] + 1 * ef[1]) / 4, 1e-9);
    // Both fragments: the partner's share added.
    FissionKinematicsPoint(Request(3, 2, 1), 3, 40, 60, S, W);
    EXPECT_NEAR(S / W, (3 * (ef[0] + ep[0]) + 1 * (ef[1] + ep[1])) / 4, 1e-9);
}

// dZ is at least 1e-9: a fragment with dA = dN still counts (value 1e-9,
// weight in W); with M = 1 the partner of dA_in sits where the fragment's
// primary nucleus leaves it, rounded to the nearest nucleus, and the partner
// of dA_out is the fissioning system less the fragment itself.
TEST_F(FissionKinematicsTest, ChargeChangeFloorAndPartnerRule)
{
    // Fragment 40Zr60 with dA_in 2.6, dN_in 2.0 (d = 0.6): primary nucleus
    // Z' = floor(40.6 + 0.5) = 41, A' = floor(102.6 + 0.5) = 103; partner
    // Zp = 92 - 41 = 51, Np = 238 - 103 - 51 = 84.
    StandIn(0, 1000, 40,
            {{40, 60, 2.0, 2.0, 2.6, 2.0, 1.5, 1.5},
             {51, 84, 1.0, 1.0, 3.25, 2.5, 0, 0},    // the partner of dA_in
             {52, 86, 1.0, 1.0, 0, 0, 2.75, 2.0},    // the partner of dA_out
             {51, 85, 1.0, 1.0, 100, 100, 100, 100}, // neighbours a wrong rounding would take
             {50, 84, 1.0, 1.0, 100, 100, 100, 100}});
    double S = 0, W = 0;
    FissionKinematicsPoint(Request(0, 8, 0), 0, 40, 60, S, W); // dA_out = dN_out
    EXPECT_NEAR(W, 2.0, 1e-9);
    EXPECT_NEAR(S / W, 1e-9, 1e-15);
    struct Case
    {
        int Q;
        double expected;
    };
    const Case cases[] = {
        {3, F(2.6) + F(3.25)}, {4, F(2.0) + F(2.5)}, {5, (F(2.6) - F(2.0)) + (F(3.25) - F(2.5))},
        {6, F(1.5) + F(2.75)}, {7, F(1.5) + F(2.0)}, {8, 1e-9 + (F(2.75) - F(2.0))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Q);
        FissionKinematicsPoint(Request(0, c.Q, 1), 0, 40, 60, S, W);
        ASSERT_GT(W, 0);
        EXPECT_NEAR(S / W, c.expected, 1e-5);
    }
}

// Kinetic energy and velocity: a source whose final cross section lies below
// FisCS_TKE times its fission cross section adds nothing there, while the
// evaporation means still count it. With M = 1 the velocity is the
// conjugated fragment's, not a sum.
TEST_F(FissionKinematicsTest, KineticEnergyThresholdAndConjugatedVelocity)
{
    OptionsRecord->HML = 5;
    OptionsRecord->FisCS_TKE = 1e-3;
    std::vector<Entry> partners;
    for (int Z = 48; Z <= 54; ++Z)
        for (int N = 76; N <= 92; ++N) partners.push_back({Z, N, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0});
    std::vector<Entry> low = partners, high = partners;
    low.push_back({40, 60, 0.5, 0.5, 2.0, 2.0, 2.0, 2.0});  // 0.5 mb < 1e-3 x 1000 mb
    high.push_back({40, 60, 4.0, 4.0, 3.0, 2.0, 2.0, 2.0}); // 4 mb > 1e-3 x 2000 mb
    StandIn(0, 1000, 40, low);
    StandIn(2, 2000, 40, high);

    // What the break-up gives for the high class alone.
    FissionCS &h = *AbrasionFissionTables[2];
    Celement P, Q;
    double e1 = 0, e2 = 0, w1 = 0, w2 = 0;
    ASSERT_GT(FissionFragmentKinematics(Celement(40, 60), Projectile->energy, 40, P, Q, e1, e2, w1, w2, h),
              0);
    ASSERT_GT(w1, 0);
    ASSERT_GT(w2, 0);
    auto beta = [](double e) { // relativistic, per nucleon of one atomic mass unit
        const double g = 1 + e / 931.494;
        return std::sqrt(1 - 1 / (g * g));
    };
    double S = 0, W = 0;
    FissionKinematicsPoint(Request(3, 0, 0), 3, 40, 60, S, W);
    EXPECT_NEAR(W, 4.0, 1e-9); // the low class is left out
    EXPECT_NEAR(S / W, 100 * w1, 1e-9);
    FissionKinematicsPoint(Request(3, 1, 0), 3, 40, 60, S, W);
    EXPECT_NEAR(S / W, 29.9792458 * beta(w1), 2e-3 * S / W);
    FissionKinematicsPoint(Request(3, 1, 1), 3, 40, 60, S, W);
    EXPECT_NEAR(S / W, 29.9792458 * beta(w2), 2e-3 * S / W);
    // The partner after evaporation: N less dA_out (2), rounded.
    FissionKinematicsPoint(Request(3, 0, 1), 3, 40, 60, S, W);
    EXPECT_NEAR(S / W, 100 * w1 + (Q.A - 2) * w2, 1e-6);
    // The other quantities take both classes.
    FissionKinematicsPoint(Request(3, 3, 0), 3, 40, 60, S, W);
    EXPECT_NEAR(W, 4.5, 1e-6);
    EXPECT_NEAR(S / W, (0.5 * 2 + 4 * 3) / 4.5, 1e-5);
}

// Region 4 with low and high switched on: three curves per row named after
// the row, each drawn with its maximum as weight; line 0 gives the limits
// after "=" as soon as more than one curve is plotted.
TEST_F(FissionKinematicsTest, RegionFourCurvesAndLineZero)
{
    OptionsRecord->HML = 5;
    StandIn(0, 900, 40, {{40, 60, 2.0, 2.0, 2.5, 2.0, 0, 0}, {40, 62, 1.0, 1.0, 3.5, 2.0, 0, 0}});
    StandIn(2, 700, 80, {{40, 60, 6.0, 6.0, 4.5, 2.0, 0, 0}});
    FissionKinematicsRequest r = Request(4, 3, 0);
    const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(r);
    ASSERT_EQ(plot.curves.size(), 3u);
    EXPECT_EQ(plot.curves[0].name, "Z=40 low");
    EXPECT_EQ(plot.curves[1].name, "Z=40 high");
    EXPECT_EQ(plot.curves[2].name, "Z=40 W.average");
    // The average at N 60: (2 x 2.5 + 6 x 4.5) / 8; at N 62 the low class alone.
    const FissionKinematicsCurve &avg = plot.curves[2];
    ASSERT_TRUE(avg.values);
    auto at = [](const FissionKinematicsCurve &c, int N) {
        const int i = int(std::lround(N - c.values->first));
        return c.scale * c.values->values[i];
    };
    EXPECT_NEAR(at(avg, 60), (2 * 2.5 + 6 * 4.5) / 8, 1e-5);
    EXPECT_NEAR(at(avg, 62), 3.5, 1e-5);
    EXPECT_NEAR(avg.scale, 4.0, 1e-5);
    EXPECT_NEAR(at(plot.curves[0], 60), 2.5, 1e-5);
    EXPECT_TRUE(plot.info[0].contains("&rarr;  Z=40-40")) << plot.info[0].toStdString();
    EXPECT_TRUE(plot.info[0].startsWith("--- just ONE fragment ---"));
    EXPECT_EQ(plot.info[1].left(10), "ALL modes;");
    EXPECT_EQ(LastZToCalculate, 130);
    // One class, one row: the row's own value.
    const FissionKinematicsPlot single = ComputeFissionKinematicsPlot(Request(0, 1, 1));
    ASSERT_EQ(single.curves.size(), 1u);
    EXPECT_TRUE(single.info[0].endsWith("&rarr;  Z=40")) << single.info[0].toStdString();
    EXPECT_TRUE(single.info[0].startsWith("--- velocity of CONJUGATED fragment ---"));
}

// Row averages (T 6: rows of constant Z): Sv / St of the row's summed values
// and weights, against the sums of the entries; the threshold of region 3 is
// that of the high class.
TEST_F(FissionKinematicsTest, RowAveragesAndTheirThreshold)
{
    StandIn(2, 700, 80,
            {{40, 58, 1.0, 1.0, 2.0, 1.0, 0, 0},
             {40, 60, 3.0, 3.0, 4.0, 1.0, 0, 0},
             {41, 60, 2.0, 2.0, 5.0, 1.0, 0, 0},
             {41, 64, 2.0, 2.0, 1.0, 1.0, 0, 0}});
    FissionKinematicsRequest r = Request(2, 3, 0);
    r.type = 6;
    r.functionOf = 2;
    r.rows.first = 40;
    r.rows.last = 41;
    const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(r);
    ASSERT_TRUE(plot.summary);
    ASSERT_EQ(plot.averages.size(), 1u);
    const distribution &a = *plot.averages[0].values;
    ASSERT_EQ(a.n, 1);
    EXPECT_NEAR(a.values[0], (1 * 2.0 + 3 * 4.0) / 4, 1e-5);
    EXPECT_NEAR(a.values[1], (2 * 5.0 + 2 * 1.0) / 4, 1e-5);
    EXPECT_EQ(plot.averages[0].name, "<dA_in>");
    EXPECT_EQ(plot.yTitle, "<dA_in> (nucl)");
    EXPECT_DOUBLE_EQ(plot.threshold, 1e-20);

    // Kinetic energy over region 3: the high class's FisCS_TKE x sigma_f,
    // 1e-20 without the high class.
    OptionsRecord->FisCS_TKE = 1e-4;
    StandIn(0, 900, 40, {});
    r = Request(3, 0, 0);
    r.type = 6;
    r.rows.first = r.rows.last = 20; // nothing there: only the threshold matters
    EXPECT_DOUBLE_EQ(ComputeFissionKinematicsPlot(r).threshold, 1e-4 * 700);
    OptionsRecord->HML = 3;
    r.enabledClasses = 3;
    EXPECT_DOUBLE_EQ(ComputeFissionKinematicsPlot(r).threshold, 1e-20);
}

// A stop seen at a point is only noted (state 0) and cleared: the loop goes
// on. A stop still up when a row is complete ends the loop; the finished
// rows are kept. Rows 119 and up hold no nucleus of the chart, so a stop
// raised as the row starts is still up at its end.
TEST_F(FissionKinematicsTest, StopKeepsTheFinishedRows)
{
    StandIn(2, 700, 80, {{40, 60, 3.0, 3.0, 4.0, 1.0, 0, 0}, {41, 60, 2.0, 2.0, 5.0, 1.0, 0, 0}});
    FissionKinematicsRequest r = Request(2, 3, 0);
    r.rows.first = 40;
    r.rows.last = 43;
    int calls = 0;
    const FissionKinematicsPlot seen = ComputeFissionKinematicsPlot(r, [&calls](int) {
        if (++calls == 2) StopFlag = 1; // while the second row starts: its first point sees it
    });
    EXPECT_FALSE(seen.stopped);
    EXPECT_EQ(CalculationState, 0);
    EXPECT_EQ(StopFlag, 0);
    ASSERT_EQ(seen.curves.size(), 4u);
    for (const auto &curve : seen.curves) EXPECT_TRUE(curve.finished);

    r.rows.first = 119;
    r.rows.last = 122;
    calls = 0;
    const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(r, [&calls](int) {
        if (++calls == 2) StopFlag = 1;
    });
    EXPECT_TRUE(plot.stopped);
    EXPECT_EQ(StopFlag, 0);
    ASSERT_EQ(plot.curves.size(), 4u);
    EXPECT_TRUE(plot.curves[0].finished);
    EXPECT_TRUE(plot.curves[1].finished);
    EXPECT_FALSE(plot.curves[2].finished);
    EXPECT_FALSE(plot.curves[2].values);
    // The row averages of a stopped plot cover the finished rows only.
    r.type = 6;
    calls = 0;
    const FissionKinematicsPlot averages = ComputeFissionKinematicsPlot(r, [&calls](int) {
        if (++calls == 2) StopFlag = 1;
    });
    EXPECT_TRUE(averages.stopped);
    ASSERT_EQ(averages.averages.size(), 1u);
    const distribution &a = *averages.averages[0].values;
    EXPECT_GE(a.first, 119);
    EXPECT_LE(a.last, 120);
}

// The chart's fission status: a nucleus off the chart counts when an enabled
// class makes it, not when its class bit is cleared; Coulomb fission asks its
// object, where a dA_out alone is enough.
TEST_F(FissionKinematicsTest, FissionStatusOffTheChart)
{
    const Celement far(40, 100); // beyond the drip line: no decay-mode code
    ASSERT_LE(far.DecayModeCode(), 0);
    StandIn(1, 800, 60, {{40, 100, 0.25, 0.25, 0, 0, 0, 0}});
    OptionsRecord->HML = 2;
    EXPECT_EQ(FissionPlotStatus(far), 1);
    OptionsRecord->HML = 5;
    EXPECT_EQ(FissionPlotStatus(far), 0);
    OptionsRecord->Reaction = 0; // not a fission mechanism
    OptionsRecord->HML = 7;
    EXPECT_EQ(FissionPlotStatus(far), 0);
    EXPECT_EQ(FissionPlotStatus(Celement(40, 60)), 1); // on the chart

    OptionsRecord->Reaction = 3;
    auto *coulomb = new FissionCS(Celement(92, 146), 3, 1000, 20);
    coulomb->calculated = true;
    coulomb->Model().tables[FissileNucleus::PrimaryMassLoss]->Set(40, 100, 1.5f, true);
    delete CoulombFissionTable;
    CoulombFissionTable = coulomb;
    OptionsRecord->HML = 1;
    EXPECT_EQ(FissionPlotStatus(far), 1);
    OptionsRecord->HML = 6;
    EXPECT_EQ(FissionPlotStatus(far), 0);
}

// Coulomb fission of 238U at 1 GeV/u on lead with the program's own fission
// object: near symmetric splits, the kinetic energy of both fragments agrees
// with the Viola systematics TKE = 0.1189 Z^2 / A^(1/3) + 7.3 MeV (V. E.
// Viola, K. Kwiatkowski, M. Walker, Phys. Rev. C 31 (1985) 1550) within
// 10 %; the velocity is 29.9792458 beta of the kinetic energy per nucleon.
// The dispatcher's own Coulomb-fission objects come back afterwards, with a
// manual energy and after a stop while preparing.
TEST_F(FissionKinematicsTest, UraniumCoulombFissionAgainstViola)
{
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisDeexcitFunctionPoints = 16;
    auto *own = new FissionCS(Celement(92, 146), 3);
    auto *ownConditions = new FissionCompare;
    delete CoulombFissionTable;
    delete CoulombFissionConditions;
    CoulombFissionTable = own;
    CoulombFissionConditions = ownConditions;
    {
        FissionPlotScope scope(nullptr, 3, 0, 0, 0, false);
        ASSERT_TRUE(scope.Ready());
        ASSERT_NE(CoulombFissionTable, own);
        EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 16); // left as the user set it
        FissionKinematicsRequest r;
        r.mechanism = 3;
        r.mode = 1;
        SetFissionKinematicsSources(r, CoulombFissionTable->ExcitationEnergy());
        ASSERT_EQ(r.single, CoulombFissionTable);
        const double viola = 0.1189 * 92 * 92 / std::cbrt(238.0) + 7.3;
        int checked = 0;
        for (int Z = 44; Z <= 48; ++Z) {
            for (int N = 64; N <= 76; ++N) {
                if (CoulombFissionTable->FragmentCS(Z, N, false) < 1) continue;
                double S = 0, W = 0;
                r.quantity = 0;
                r.mode = 1;
                FissionKinematicsPoint(r, -1, Z, N, S, W);
                if (W <= 0) continue;
                {
                    // Only splits whose two primary fragments have measured
                    // masses: the test's table has no extrapolated ones.
                    Celement P, Q;
                    double e1 = 0, e2 = 0, w1 = 0, w2 = 0;
                    FissionFragmentKinematics(Celement(Z, N), Projectile->energy, r.excitation, P, Q, e1, e2,
                                              w1, w2, *CoulombFissionTable);
                    if (MassTables->effectiveTable.Value(P.A, P.Z) == -777 ||
                        MassTables->effectiveTable.Value(Q.A, Q.Z) == -777)
                        continue;
                }
                EXPECT_NEAR(S / W, viola, 0.1 * viola) << Z << " " << N;
                r.mode = 0;
                FissionKinematicsPoint(r, -1, Z, N, S, W);
                const double perNucleon = S / W / (Z + N);
                r.quantity = 1;
                FissionKinematicsPoint(r, -1, Z, N, S, W);
                const double g = 1 + perNucleon / 931.494;
                EXPECT_NEAR(S / W, 29.9792458 * std::sqrt(1 - 1 / (g * g)), 2e-3 * S / W);
                ++checked;
            }
        }
        EXPECT_GT(checked, 5);
    }
    EXPECT_EQ(CoulombFissionTable, own);
    EXPECT_EQ(CoulombFissionConditions, ownConditions);
    {
        FissionPlotScope manual(nullptr, 3, 0, 25, 500, false);
        EXPECT_NE(CoulombFissionTable, own);
    }
    EXPECT_EQ(CoulombFissionTable, own);
    {
        CancellingGui gui;
        InstallGuiServices(&gui);
        StopFlag = 1;
        FissionPlotScope stopped(nullptr, 3, 0, 0, 0, false);
        EXPECT_FALSE(stopped.Ready());
        InstallGuiServices(nullptr);
    }
    StopFlag = 0;
    EXPECT_EQ(CoulombFissionTable, own);
    EXPECT_EQ(CoulombFissionConditions, ownConditions);
}

} // namespace
