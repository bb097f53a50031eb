// The fission event sampler: the odd-even rounding, conservation of charge,
// mass and (on the simple path) excitation energy, the mode shares and the
// heavy-fragment mass of low-energy 238U fission, the symmetric fission of
// hot 238U, and the bounds of its redraw loops.
#include "reactions/fission_event_sampler.h"

#include "core/distributions/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(OddEvenRoundingTest, FavoursEvenResults)
{
    struct Case
    {
        double x, delta;
        int expected;
    };
    // Odd windows shrink by 1 + delta about their centre: 2.6 and 3.4 go to
    // the even neighbours, 3.6 and 2.9 stay; below delta 0.001 plain rounding.
    const Case cases[] = {{2.6, 0.5, 2}, {3.4, 0.5, 4}, {3.6, 0.5, 4}, {2.9, 0.5, 3},
                          {2.5, 0, 3},   {2.49, 0, 2},  {4.4, 0.5, 4}, {3.0, 0.5, 3}};
    for (const Case &c : cases) {
        int r = -1;
        EXPECT_EQ(OddEvenRounding(c.x, c.delta, &r), c.expected) << c.x << " " << c.delta;
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_EQ(OddEvenRounding(7.2, 0.0005, nullptr), 7);
}

TEST(FissionEventSamplerTest, ChargeMassAndEnergyAreConserved)
{
    RandomState = 12345;
    double A1, Z1, E1, A2, Z2, E2;
    // Three-mode path: 238U (Z^2/A 35.6, N 146).
    for (int i = 0; i < 500; ++i) {
        const int mode = FissionEventSampler(238, 92, 15, &A1, &Z1, &E1, &A2, &Z2, &E2);
        ASSERT_GE(mode, FissionShellMode1);
        EXPECT_DOUBLE_EQ(Z1 + Z2, 92);
        EXPECT_DOUBLE_EQ(A1 + A2, 238);
        EXPECT_EQ(Z1, std::round(Z1));
        EXPECT_EQ(A1, std::round(A1));
        EXPECT_GE(std::min(Z1, Z2), 1);
        EXPECT_GT(std::min(A1 - Z1, A2 - Z2), 0);
        EXPECT_GE(std::min(E1, E2), 0);
    }
    // Simple path: 120Sn (Z^2/A 20.8).
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(FissionEventSampler(120, 50, 40, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionSimplePath);
        EXPECT_NEAR(Z1 + Z2, 50, 1e-12);
        EXPECT_NEAR(A1 + A2, 120, 1e-12);
        EXPECT_NEAR(E1 + E2, 40, 1e-12);
        EXPECT_NEAR(E1 / E2, A1 / A2, 1e-9); // shared in proportion to the masses
        EXPECT_GE(std::min(Z1, Z2), 5);
    }
}

// Low-energy fission of 238U is asymmetric, with the heavy peak near A 139-140
// (e.g. the evaluated fission yields of 238U, JEFF-3.1/ENDF/B-VII); hot
// 238U fissions symmetrically.
TEST(FissionEventSamplerTest, ModesOf238U)
{
    RandomState = 2024;
    double A1, Z1, E1, A2, Z2, E2;
    const int n = 10000;
    int shell = 0;
    double heavySum = 0;
    for (int i = 0; i < n; ++i) {
        const int mode = FissionEventSampler(238, 92, 10, &A1, &Z1, &E1, &A2, &Z2, &E2);
        if (mode == FissionShellMode1 || mode == FissionShellMode2) ++shell;
        heavySum += std::max(A1, A2);
    }
    EXPECT_GE(shell, 2 * n / 3);
    const double heavy = heavySum / n;
    EXPECT_GE(heavy, 134);
    EXPECT_LE(heavy, 142);

    int symmetric = 0;
    for (int i = 0; i < n; ++i)
        if (FissionEventSampler(238, 92, 100, &A1, &Z1, &E1, &A2, &Z2, &E2) == FissionSymmetricMode)
            ++symmetric;
    EXPECT_GT(symmetric, 0.9 * n);
}

TEST(FissionEventSamplerTest, LightNucleiAreRefusedAndRedrawsAreBounded)
{
    double A1 = -1, Z1 = -1, E1 = -1, A2 = -1, Z2 = -1, E2 = -1;
    EXPECT_EQ(FissionEventSampler(16, 8, 20, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionRefused);
    EXPECT_EQ(A1, -1); // nothing written
    EXPECT_EQ(FissionEventSampler(238, std::nan(""), 20, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionRefused);

    // Extreme draws end: a very hot light nucleus whose charge draw is wide,
    // and a nucleus far below its saddles whose excitation centres are negative.
    RandomState = 7;
    EXPECT_EQ(FissionEventSampler(20, 10, 1e7, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionSimplePath);
    EXPECT_GE(Z1, 5);
    EXPECT_LE(Z1, 5);
    EXPECT_NEAR(A1 + A2, 20, 1e-12);
    EXPECT_GE(FissionEventSampler(238, 92, -60, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionShellMode1);
    EXPECT_GE(std::min(E1, E2), 0);
    EXPECT_DOUBLE_EQ(A1 + A2, 238);
}

// Where the formulas would give no fragments: a negative excitation energy on
// the simple path (square roots of negative numbers: NaN charges and masses),
// a nucleus so proton-rich (11Ne) that the neutron curvature c' is not
// positive (a NaN width), a hot nucleus whose neutron width reaches past 0 and
// N (fragments with fewer than no neutrons), and a nucleus beyond Z 120 whose
// charge draw reaches 0 or the whole charge. Every event has finite charges,
// masses and energies, both charges at least 1 and neither neutron number
// below 0.
TEST(FissionEventSamplerTest, EveryDrawGivesTwoRealFragments)
{
    const struct
    {
        const char *fault;
        double A, Z, E;
    } cases[] = {{"negative E, simple path", 120, 50, -5},
                 {"c' not positive, 11Ne", 11, 10, 10},
                 {"neutron width past 0 and N, hot 20Ne", 20, 10, 5000},
                 {"charge draw past 0 and Z, Z 180 A 336", 336, 180, 500}};
    RandomState = 99;
    for (const auto &c : cases) {
        for (int i = 0; i < 2000; ++i) {
            double A1, Z1, E1, A2, Z2, E2;
            ASSERT_NE(FissionEventSampler(c.A, c.Z, c.E, &A1, &Z1, &E1, &A2, &Z2, &E2), FissionRefused);
            ASSERT_TRUE(std::isfinite(A1 + Z1 + E1 + A2 + Z2 + E2)) << c.fault;
            ASSERT_GE(std::min(Z1, Z2), 1) << c.fault;
            ASSERT_GE(std::min(A1 - Z1, A2 - Z2), -1e-9) << c.fault;
            ASSERT_NEAR(A1 + A2, c.A, 1e-9) << c.fault;
        }
    }
}
