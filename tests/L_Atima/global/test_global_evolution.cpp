// Charge-state evolution of the GLOBAL code: range fit, rate equations through
// a layer, equilibrium fractions and mean charge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "L_Atima/global/global_cross_sections.h"
#include "L_Atima/global/global_evolution.h"

namespace {

struct Target
{
    int Z;
    double A;
};
const Target kC{6, 12.011}, kCu{29, 63.546}, kAu{79, 196.967};

double Sum(const double *f, int n)
{
    return std::accumulate(f, f + n, 0.0);
}

} // namespace

TEST(GlobalRangeFit, InverseAndScaling)
{
    for (const Target &t : {kC, kCu, kAu})
        for (double E : {40.0, 100.0, 500.0, 1500.0}) {
            const double R = GlobalRange(238, 92, t.A, t.Z, E);
            EXPECT_GT(R, 0);
            EXPECT_NEAR(GlobalEnergyFromRange(238, 92, t.A, t.Z, R) / E, 1.0, 1e-9) << t.Z << " " << E;
            EXPECT_GT(GlobalRange(238, 92, t.A, t.Z, 1.1 * E), R);
        }
    // at a given energy per nucleon the range scales with A (same Z)
    EXPECT_NEAR(GlobalRange(236, 92, 12.011, 6, 500) / GlobalRange(238, 92, 12.011, 6, 500), 236.0 / 238,
                1e-12);
    EXPECT_EQ(GlobalRange(238, 92, 12.011, 6, 1e-7), 0);
    EXPECT_EQ(GlobalEnergyFromRange(238, 92, 12.011, 6, 1e-10), 0);
}

// Equilibrium of 238U behind C, Cu and Au at 300, 500 and 1000 MeV/u: the
// layer integration (equilibrium mode) and the detailed-balance chain of the
// cross sections must give the same distribution; the bare fraction and the
// mean charge rise with energy and fall with the target's Z for the
// REC-dominated light target only at the low energy.
TEST(GlobalEquilibrium, UraniumBehindCarbonCopperGold)
{
    for (const Target &t : {kC, kCu, kAu}) {
        double lastQ = 0, lastBare = 0;
        for (double E : {300.0, 500.0, 1000.0}) {
            double chain[30] = {};
            const double qChain = GlobalEquilibriumFractions(92, E, t.Z, chain);
            EXPECT_NEAR(Sum(chain, 30), 1.0, 1e-12);
            EXPECT_NEAR(GlobalMeanCharge(92, t.Z, E), qChain, 1e-12);

            double f[28] = {};
            GlobalResult r;
            ASSERT_EQ(RunGlobal(f, r, 1, 238, 92, t.A, t.Z, 0, E, 0, 3), 1);
            EXPECT_NEAR(Sum(f, 28), 1.0, 1e-9);
            // the run slows the ion through its equilibrium thickness and ends at E;
            // the chain uses the exit energy: mean charges agree to 0.1
            EXPECT_NEAR(r.meanCharge, qChain, 0.1) << t.Z << " " << E;
            // the fractions lie within 0.03 of the chain's at the layer's middle
            // energy (between the entrance energy and E; in carbon at 300 MeV/u the
            // ion slows from 339 MeV/u, and the chain's fractions at E alone differ
            // from the run's by 0.05)
            double mid[30] = {};
            GlobalEquilibriumFractions(92, 0.5 * (r.energy + E), t.Z, mid);
            for (int n = 0; n < 4; ++n) EXPECT_NEAR(f[n], mid[n], 0.03) << t.Z << " " << E << " n " << n;
            EXPECT_GT(r.meanCharge, lastQ);
            EXPECT_GT(f[0], lastBare);
            EXPECT_GT(r.width, 0.2);
            EXPECT_LT(r.width, 1.0);
            EXPECT_GT(r.energy, E); // entrance energy
            lastQ = r.meanCharge;
            lastBare = f[0];
        }
    }
}

// A layer of several equilibrium thicknesses brings any incoming state to the
// equilibrium distribution; a thin layer leaves a bare ion mostly bare.
TEST(GlobalEvolution, ThinAndThickLayersFromBareAndDressedIons)
{
    const double E = 500;
    double eq[28] = {};
    GlobalResult req;
    ASSERT_EQ(RunGlobal(eq, req, 1, 238, 92, kCu.A, kCu.Z, 0, E, 0, 3), 1);
    const double Deq = req.equilibriumThickness;
    EXPECT_GT(Deq, 10);
    for (int incoming : {0, 10, 27}) {
        double f[28] = {};
        GlobalResult r;
        ASSERT_EQ(RunGlobal(f, r, 1, 238, 92, kCu.A, kCu.Z, 3 * Deq, E, incoming, 1), 1);
        for (int n = 0; n < 6; ++n) EXPECT_NEAR(f[n], eq[n], 0.01) << "incoming " << incoming << " n " << n;
        EXPECT_NEAR(r.meanCharge, req.meanCharge, 0.02);
    }
    // thin: 1 % of the equilibrium thickness
    double f[28] = {};
    GlobalResult r;
    ASSERT_EQ(RunGlobal(f, r, 1, 238, 92, kCu.A, kCu.Z, 0.01 * Deq, E, 0, 1), 1);
    EXPECT_GT(f[0], 0.97);
    EXPECT_GT(f[1], 0);
    // incoming distribution given as fractions (777): half bare, half H-like
    double g[28] = {0.5, 0.5};
    ASSERT_EQ(RunGlobal(g, r, 1, 238, 92, kCu.A, kCu.Z, 1e-3 * Deq, E, 777, 1), 1);
    EXPECT_NEAR(g[0], 0.5, 0.01);
    EXPECT_NEAR(r.meanCharge, 91.5, 0.02);
}

TEST(GlobalEvolution, EdgeCases)
{
    // Z <= 2: two states (bare and one electron)
    {
        double f[28];
        std::fill(f, f + 28, -5.0);
        GlobalResult r;
        ASSERT_EQ(RunGlobal(f, r, 1, 4, 2, kC.A, kC.Z, 0, 100, 0, 3), 1);
        EXPECT_NEAR(f[0] + f[1], 1.0, 1e-12);
        EXPECT_GT(f[0], 0.999); // He at 100 MeV/u is bare
        EXPECT_EQ(f[2], -5.0);  // only min(Z, 28) fractions are returned
    }
    // D = 0 in layer mode: one step, equilibrium thickness of the entrance energy
    {
        double f[28] = {};
        GlobalResult r;
        ASSERT_EQ(RunGlobal(f, r, 1, 238, 92, kC.A, kC.Z, 0, 500, 0, 1), 1);
        EXPECT_GT(f[0], 0.999);
        EXPECT_NEAR(r.energy, 500, 1e-9);
        EXPECT_GT(r.equilibriumThickness, 0);
    }
    // given fractions all 0: a zero vector with mean charge 0
    {
        double f[28] = {};
        GlobalResult r;
        ASSERT_EQ(RunGlobal(f, r, 1, 238, 92, kC.A, kC.Z, 10, 500, 777, 1), 1);
        EXPECT_EQ(Sum(f, 28), 0);
        EXPECT_EQ(r.meanCharge, 0);
    }
    // outside the tables: reported, fractions untouched
    {
        double f[28] = {0.25};
        GlobalResult r;
        EXPECT_EQ(RunGlobal(f, r, 1, 238, 92, 250, 99, 10, 500, 0, 1), GlobalRunOutsideTables);
        EXPECT_EQ(RunGlobal(f, r, 1, 300, 121, kC.A, kC.Z, 10, 500, 0, 1), GlobalRunOutsideTables);
        EXPECT_EQ(f[0], 0.25);
        EXPECT_EQ(r.meanCharge, 0);
    }
    // the pseudo-element "MY" (Z 6.6) is a target of its own
    {
        double f[28] = {};
        GlobalResult r;
        EXPECT_EQ(RunGlobal(f, r, 1, 238, 92, 13.72, 6.6, 0, 500, 0, 3), 1);
        EXPECT_GT(r.meanCharge, 90);
    }
    // the equilibrium mean charge answers only for Z > 28 and 30..2000 MeV/u
    EXPECT_EQ(GlobalMeanCharge(28, 6, 500), -1);
    EXPECT_EQ(GlobalMeanCharge(92, 6, 29.9), -1);
    EXPECT_EQ(GlobalMeanCharge(92, 6, 2000.1), -1);
    EXPECT_GT(GlobalMeanCharge(92, 6, 2000), 91.5);
}

// A gas takes one fifth of a solid's base step for the same ratio of mass per
// atom to cross section; the refinement scales it by ten.
TEST(GlobalEvolution, BaseStepsAndStepCount)
{
    const double r[5] = {1e-4, 1e-3, 1e-2, 0.1, 1.0};
    const double solid[5] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(GlobalBaseStep(r[i], false, 1), solid[i]);
        EXPECT_NEAR(GlobalBaseStep(r[i], true, 1), solid[i] / 5, 1e-15);
        EXPECT_NEAR(GlobalBaseStep(r[i], false, 0), solid[i] / 10, 1e-15);
        EXPECT_NEAR(GlobalBaseStep(r[i], false, 2), solid[i] * 10, 1e-15);
    }
    // The last step number of an equilibrium run (D = 100000 mg/cm2) with a
    // 1e-5 mg/cm2 step is 2.1e10: beyond 32 bits, kept exactly.
    EXPECT_EQ(GlobalLastStepNumber(100000, 1e-5), 21000000000LL);
}

// A negative incoming fraction stays negative whatever the step: the pass is
// restarted with smaller steps a bounded number of times and the run then
// reports that it did not converge, leaving the caller's fractions untouched.
TEST(GlobalEvolution, PersistentNegativeFractionsAreReportedNotLooped)
{
    double f[28] = {-0.5, 1.5};
    GlobalResult r;
    EXPECT_EQ(RunGlobal(f, r, 1, 238, 92, kC.A, kC.Z, 10, 500, 777, 1), GlobalRunNotConverged);
    EXPECT_EQ(f[0], -0.5);
    EXPECT_EQ(f[1], 1.5);
}

// The energy falling to 30 MeV/u ends the integration; what was reached is
// returned with success.
TEST(GlobalEvolution, StopsAtThirtyMeVu)
{
    double f[28] = {};
    GlobalResult r;
    EXPECT_EQ(RunGlobal(f, r, 1, 238, 92, kC.A, kC.Z, 0, 29, 0, 3), 1);
    EXPECT_EQ(r.meanCharge, 0); // nothing integrated
    EXPECT_EQ(r.equilibriumThickness, 0);
    // a layer whose exit energy lies below 30 MeV/u: integrated down to 30 MeV/u only
    double g[28] = {};
    ASSERT_EQ(RunGlobal(g, r, 1, 238, 92, kC.A, kC.Z, 200, 29, 0, 1), 1);
    EXPECT_GT(r.meanCharge, 80);
    EXPECT_GT(r.energy, 30);
}

// A step leaves out the rows that hold zeros and stay zeros; stepping every
// row must give the same numbers to the last bit (signs of zeros included) on
// runs where the occupied rows move: heavy and light ions, layers and
// equilibrium runs, runs restarted with finer steps, a gas, given fractions
// with a negative zero, many electrons at low energy, and a layer the ion
// leaves below 30 MeV/u.
TEST(GlobalEvolution, SkippingZeroRowsGivesTheSameNumbers)
{
    struct Case
    {
        double Ap, Zp;
        Target target;
        double D, E;
        int incoming, mode;
    };
    const Target Al{13, 26.9815}, Be{4, 9.01218}, N{7, 14.007};
    const Case cases[] = {
        {238, 92, kCu, 0, 500, 0, 3},
        {238, 92, kC, 100, 500, 0, 1},
        {238, 92, kAu, 50, 300, 777, 1},
        {99, 51, Al, 33.777, 440.78372334549738, 0, 3},
        {99, 50, Be, 1000, 251.24406215358096, 0, 3},
        {16, 8, kC, 200, 100, 0, 1},
        {48, 20, kAu, 20, 60, 0, 3},
        {90, 40, kAu, 100, 50, 27, 1},
        {132, 50, N, 30, 150, 0, 3},
        {238, 92, kC, 200, 29, 0, 1},
    };
    for (const Case &c : cases) {
        double f[2][28] = {};
        GlobalResult r[2];
        int rc[2];
        for (int skip = 0; skip < 2; ++skip) {
            // given fractions: bare, H-like, Li-like and negative zeros, one
            // of them far above the others
            if (c.incoming == 777) {
                f[skip][0] = 0.25, f[skip][1] = 0.25, f[skip][3] = 0.5;
                f[skip][2] = f[skip][20] = -0.0;
            }
            SetGlobalZeroRowsSkipped(skip == 1);
            rc[skip] = RunGlobal(f[skip], r[skip], 1, c.Ap, c.Zp, c.target.A, c.target.Z, c.D, c.E,
                                 c.incoming, c.mode);
        }
        SetGlobalZeroRowsSkipped(true);
        const std::string what = "Z " + std::to_string(int(c.Zp)) + " in Z " + std::to_string(c.target.Z) +
                                 " at " + std::to_string(c.E) + " mode " + std::to_string(c.mode);
        ASSERT_EQ(rc[0], 1) << what;
        EXPECT_EQ(rc[1], rc[0]) << what;
        EXPECT_EQ(std::memcmp(f[0], f[1], sizeof f[0]), 0) << what;
        EXPECT_EQ(std::memcmp(&r[0], &r[1], sizeof r[0]), 0) << what;
        // the runs reached beyond the first few states
        EXPECT_GT(std::count_if(f[0], f[0] + 28, [](double x) { return x > 0; }), 2) << what;
    }
}
