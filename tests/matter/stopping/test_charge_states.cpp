// Charge-state distributions behind a layer: the four empirical models, the mixture of a compound, the
// cache, the fall-back distribution and the random draw.
#include "stopping_environment.h"

#include "matter/stopping/charge_states.h"

#include <cmath>
#include <numeric>

class ChargeStates : public StoppingEnvironment
{
protected:
    void SetUp() override
    {
        StoppingEnvironment::SetUp();
        ReleaseChargeStateCache();
        CreateChargeStateCache();
        savedEquilibrium = OptionsRecord->EquilibriumMode;
    }
    void TearDown() override
    {
        OptionsRecord->EquilibriumMode = savedEquilibrium;
        ReleaseChargeStateCache();
        StoppingEnvironment::TearDown();
    }
    int savedEquilibrium = 0;
};

// Mean charges of 238U at 100, 300 and 1000 MeV/u (beta 0.429529, 0.654117, 0.876025 with u = 931.494
// MeV) in C, Cu and Au, worked out by hand from the papers' formulas:
//  Winger: J.A. Winger, B.M. Sherrill, D.J. Morrissey, NIM B 70 (1992) 380, with x = beta / (0.012
//   Z^0.45) = 4.6785, 7.1247, 9.5418 for Z = 92 (Z^0.45 = 7.6512);
//  Leon: A. Leon et al., At. Data Nucl. Data Tables 69 (1998) 217, y = beta / Z^0.477 = 0.04969,
//   0.07567, 0.10134 (Z^0.477 = 8.6442); for carbon the factor X is at least 1 (Z2 <= 7), which
//   at 1000 MeV/u lifts X = 0.98925 to 1 and the mean from 88.720 to 89.684;
//  Shima: K. Shima, T. Ishihara, T. Mikumo, NIM 200 (1982) 605, X = v / (3.6e8 cm/s) / Z^0.45 (equal to
//   Winger's x), limited to Z;
//  Schiwietz: G. Schiwietz, P.L. Grande, NIM B 175 (2001) 125, solid targets, x = v / v0 Z^-0.52 =
//   5.6001, 8.5283, 11.4215 and v = (Z2^(-0.019 x) x / 1.68)^(1 + 1.8 / Z).
// E.g. Shima in Cu at 100 MeV/u: f = -1.25 (4.6785) + 0.32 (4.6785)^2 - 0.11 (4.6785)^3 = -10.2607,
// q = 92 (1 - e^f)(1 - 0.0019 x 23 x 2.16299 + 1e-5 x 529 x 4.6785) = 92 x 0.93020 = 85.579.
TEST_F(ChargeStates, MeanChargesOfUraniumAgreeWithThePapersFormulas)
{
    struct Case
    {
        double E;
        int Z2;
        double winger, leon, shima, schiwietz;
    } cases[] = {
        {100, 6, 88.586, 89.246, 91.996, 90.172},   {100, 29, 87.107, 85.124, 85.579, 88.129},
        {100, 79, 86.641, 84.898, 87.327, 86.339},  {300, 6, 90.657, 89.546, 92.000, 91.915},
        {300, 29, 90.711, 87.878, 84.737, 90.729},  {300, 79, 90.640, 87.650, 92.000, 89.107},
        {1000, 6, 91.382, 89.684, 92.000, 92.000},  {1000, 29, 91.732, 89.538, 84.226, 91.391},
        {1000, 79, 91.743, 89.311, 92.000, 89.716},
    };
    Creglage u(92, 146, 92);
    double buffer[ChargeStateMaxZ];
    for (const Case &c : cases) {
        EXPECT_NEAR(WingerChargeStates(buffer, u, c.E, c.Z2), c.winger, 2e-3) << c.E << " " << c.Z2;
        EXPECT_NEAR(std::accumulate(buffer, buffer + 92, 0.0), 1.0, 1e-12);
        EXPECT_NEAR(LeonChargeStates(buffer, u, c.E, c.Z2), c.leon, 2e-3) << c.E << " " << c.Z2;
        EXPECT_NEAR(std::accumulate(buffer, buffer + 92, 0.0), 1.0, 1e-12);
        EXPECT_NEAR(ShimaChargeStates(buffer, u, c.E, c.Z2), c.shima, 2e-3) << c.E << " " << c.Z2;
        EXPECT_NEAR(std::accumulate(buffer, buffer + 92, 0.0), 1.0, 1e-12);
        EXPECT_NEAR(SchiwietzChargeStates(buffer, u, c.E, c.Z2, true), c.schiwietz, 2e-3)
            << c.E << " " << c.Z2;
        EXPECT_NEAR(std::accumulate(buffer, buffer + 92, 0.0), 1.0, 1e-12);
    }
}

TEST_F(ChargeStates, DistributionsAreCentredOnTheirMeans)
{
    Creglage u(92, 146, 92);
    const Compound cu = Element(29);
    for (int model : {0, 1, 2, 5}) {
        OptionsRecord->ChargeState = model;
        double sigma = 0;
        const double mean = u.MeanCharge(300, cu, sigma, false);
        double first = 0;
        for (int j = 0; j < 92; ++j) first += (92 - j) * ChargeStateFractions[j];
        EXPECT_NEAR(first, mean, 0.3) << model;
        EXPECT_GT(sigma, 0.3) << model;
        EXPECT_LT(sigma, 3.0) << model;
    }
}

TEST_F(ChargeStates, LowEnergyAndFullyStrippedEdges)
{
    Creglage u(92, 146, 92);
    const Compound c = Element(6);
    ChargeStateFractions[0] = 0.7;
    EXPECT_EQ(u.ChargeStateDistribution(0.0, c, false), 0.0);
    EXPECT_EQ(ChargeStateFractions[91], 1.0);
    EXPECT_EQ(std::accumulate(ChargeStateFractions, ChargeStateFractions + 91, 0.0), 0.0);
    // A light ion at high energy is fully stripped by Winger: zero width, mean within 0.01 of Z.
    Creglage carbon(6, 6, 6);
    double buffer[ChargeStateMaxZ];
    EXPECT_EQ(WingerChargeStates(buffer, carbon, 1000, 6), 6.0);
    EXPECT_EQ(buffer[0], 1.0);
    // A single populated state has no width.
    OptionsRecord->ChargeState = 0;
    double sigma = 1;
    EXPECT_EQ(carbon.MeanCharge(1000, c, sigma, false), 6.0);
    EXPECT_EQ(sigma, 0.0);
}

// GLOBAL models fall back on their partner while the GLOBAL code gives no answer.
TEST_F(ChargeStates, GlobalModelsFallBackOnTheirPartners)
{
    Creglage u(92, 146, 92);
    const Compound au = Element(79);
    double buffer[ChargeStateMaxZ];
    const int savedMinZ = OptionsRecord->MinZ_Global;
    OptionsRecord->MinZ_Global = 93; // GLOBAL not tried for Z = 92: the partners answer
    OptionsRecord->ChargeState = 3;
    EXPECT_DOUBLE_EQ(u.ChargeStateDistribution(500, au, false), WingerChargeStates(buffer, u, 500, 79));
    OptionsRecord->ChargeState = 4;
    EXPECT_DOUBLE_EQ(u.ChargeStateDistribution(500, au, false), LeonChargeStates(buffer, u, 500, 79));
    OptionsRecord->ChargeState = 9; // unknown: Leon
    EXPECT_DOUBLE_EQ(u.ChargeStateDistribution(400, au, false), LeonChargeStates(buffer, u, 400, 79));
    OptionsRecord->MinZ_Global = savedMinZ;
}

// A two-element target gives the mass-fraction-weighted sum of the element distributions.
TEST_F(ChargeStates, CompoundIsTheMassWeightedMixture)
{
    OptionsRecord->ChargeState = 5;
    Creglage xe(54, 78, 54);
    const Compound water = Water();
    const double w = water.ingredients[0].massFraction;
    double h[ChargeStateMaxZ], o[ChargeStateMaxZ];
    const double qh = SchiwietzChargeStates(h, xe, 50, 1, true);
    const double qo = SchiwietzChargeStates(o, xe, 50, 8, true);
    EXPECT_NEAR(xe.ChargeStateDistribution(50, water, false), w * qh + (1 - w) * qo, 1e-12);
    for (int j = 0; j < 54; ++j) EXPECT_NEAR(ChargeStateFractions[j], w * h[j] + (1 - w) * o[j], 1e-14);
    EXPECT_NEAR(std::accumulate(ChargeStateFractions, ChargeStateFractions + 54, 0.0), 1.0, 1e-12);
}

// The cache answers within 0.1 % in energy and runs the model again at 0.2 %; Invalidate empties it;
// GLOBAL in non-equilibrium mode above its energy bound bypasses it.
TEST_F(ChargeStates, CacheHitsWithinATenthOfAPerCent)
{
    OptionsRecord->ChargeState = 1;
    Creglage u(92, 146, 92);
    const Compound c = Element(6);
    const double first = u.ChargeStateDistribution(300, c, false);
    ASSERT_EQ(ChargeStateCache->lastWritten, 0);
    // Change the Leon width so that a new model run would differ.
    G_LeonD = 2.0;
    const double before = ChargeStateFractions[2];
    u.ChargeStateDistribution(300 * 1.0009, c, false);
    EXPECT_EQ(ChargeStateFractions[2], before);
    EXPECT_EQ(ChargeStateCache->lastWritten, 0);
    u.ChargeStateDistribution(300 * 1.002, c, false);
    EXPECT_EQ(ChargeStateCache->lastWritten, 1);
    EXPECT_NE(ChargeStateFractions[2], before);
    ChargeStateCache->Invalidate();
    double mean = 0;
    EXPECT_EQ(ChargeStateCache->Find(92, 238, 300, 6, 12, 1, mean, true), nullptr);
    G_LeonD = 1.0;
    EXPECT_DOUBLE_EQ(u.ChargeStateDistribution(300, c, false), first);

    OptionsRecord->ChargeState = 4;
    OptionsRecord->EquilibriumMode = 1;
    const int written = ChargeStateCache->lastWritten;
    u.ChargeStateDistribution(300, c, false); // above UB_Global = 70: bypassed
    EXPECT_EQ(ChargeStateCache->lastWritten, written);
    u.ChargeStateDistribution(300, c, true); // forced equilibrium: cached, mode restored
    EXPECT_EQ(ChargeStateCache->lastWritten, written + 1);
    EXPECT_EQ(OptionsRecord->EquilibriumMode, 1);
}

TEST_F(ChargeStates, CacheReplacesRoundRobin)
{
    double f[ChargeStateMaxZ] = {1.0};
    for (int i = 0; i < 101; ++i) ChargeStateCache->Store(f, 6, 12, 10.0 + i, 6, 12, 0, 6.0, true);
    EXPECT_EQ(ChargeStateCache->lastUsed, 99);
    EXPECT_EQ(ChargeStateCache->lastWritten, 0);
    double mean = 0;
    EXPECT_EQ(ChargeStateCache->Find(6, 12, 10.0, 6, 12, 0, mean, true), nullptr); // overwritten
    EXPECT_NE(ChargeStateCache->Find(6, 12, 110.0, 6, 12, 0, mean, true), nullptr);
    EXPECT_EQ(ChargeStateCache->Find(6, 12, 110.0, 6, 12, 0, mean, false), nullptr); // gas
}

TEST_F(ChargeStates, DefaultDistributionAndRandomDraw)
{
    Creglage li(3, 4, 3);
    EXPECT_NEAR(li.DefaultChargeStateDistribution(), 1 / 1.1, 1e-15);
    EXPECT_NEAR(ChargeStateFractions[1], 0.1 / 1.1, 1e-15);
    EXPECT_EQ(ChargeStateFractions[0], 0.0);
    Creglage h(1, 0, 1);
    EXPECT_EQ(h.DefaultChargeStateDistribution(), 1.0);

    OptionsRecord->ChargeState = 1;
    Creglage u(92, 146, 92);
    const Compound c = Element(6);
    double mean = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        const int q = u.RandomChargeState(300, c, 80, false);
        ASSERT_GE(q, 0);
        ASSERT_LE(q, 92);
        mean += q;
    }
    EXPECT_NEAR(mean / draws, LeonChargeStates(ChargeStateFractions, u, 300, 6), 0.2);
}

// An out-of-range Leon exponent is reset to 0.477 (the stored value changes); below 1e-10 MeV/u every
// model but Schiwietz puts the whole distribution into q = 1.
TEST_F(ChargeStates, LeonExponentResetAndLowEnergyModels)
{
    Creglage u(92, 146, 92);
    double buffer[ChargeStateMaxZ], reference[ChargeStateMaxZ];
    const double expected = LeonChargeStates(reference, u, 300, 6);
    for (double p : {0.0, -1.0, 10.5}) {
        G_LeonP = p;
        EXPECT_EQ(LeonChargeStates(buffer, u, 300, 6), expected) << p;
        EXPECT_EQ(G_LeonP, 0.477) << p;
    }
    using Model = double (*)(double *, const Celement &, double, int);
    for (Model model : {Model(WingerChargeStates), Model(LeonChargeStates), Model(ShimaChargeStates)}) {
        std::fill(buffer, buffer + 92, 0.5);
        EXPECT_EQ(model(buffer, u, 0.0, 6), 0.0);
        EXPECT_EQ(buffer[91], 1.0);
        EXPECT_EQ(std::accumulate(buffer, buffer + 91, 0.0), 0.0);
    }
}

// A NaN energy would make Leon's mean, limited to Z, read as a fully stripped ion; the entry point
// reports the mean unknown (-777) with an empty distribution instead, and the width is 0.
TEST_F(ChargeStates, ANonFiniteEnergyIsUnknownNotFullyStripped)
{
    OptionsRecord->ChargeState = 1;
    Creglage u(92, 146, 92);
    const Compound c = Element(6);
    double buffer[ChargeStateMaxZ];
    EXPECT_EQ(LeonChargeStates(buffer, u, std::nan(""), 6), 92.0); // what the model alone answers
    for (double E : {std::nan(""), HUGE_VAL}) {
        std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.5);
        EXPECT_EQ(u.ChargeStateDistribution(E, c, false), -777) << E;
        EXPECT_EQ(std::accumulate(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0), 0.0);
        double sigma = 1;
        EXPECT_EQ(u.MeanCharge(E, c, sigma, false), -777) << E;
        EXPECT_EQ(sigma, 0.0);
    }
}

// An incoming charge without an entry (above Z or below 1) is taken as the nearest one that has one: the
// draw stays in 0..Z and nothing is written past the ion's entries.
TEST_F(ChargeStates, RandomDrawWithAnIncomingChargeOutsideOneToZWritesNoStrayEntry)
{
    OptionsRecord->ChargeState = 1;
    Creglage c12(6, 6, 6);
    const Compound target = Element(6);
    std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
    for (int qIn : {-5, 0, 9, 6 + ChargeStateMaxZ}) {
        const int q = c12.RandomChargeState(50, target, qIn, false);
        EXPECT_GE(q, 0) << qIn;
        EXPECT_LE(q, 6) << qIn;
        EXPECT_EQ(std::accumulate(ChargeStateFractions + 6, ChargeStateFractions + ChargeStateMaxZ, 0.0), 0.0)
            << qIn;
        EXPECT_NEAR(std::accumulate(ChargeStateFractions, ChargeStateFractions + 6, 0.0), 1.0, 1e-12) << qIn;
    }
}
