// The secondary-reaction cache, its filters and the thickness extension.
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

TEST(SecondaryReactionCacheTest, UncachedFactorIsOneAndCachedNeverBelowOne)
{
    SecondaryReactionCache cache(1);
    EXPECT_EQ(cache.Find(Celement(16, 26)), -1); // empty
    EXPECT_EQ(cache.Factor(Celement(16, 26)), 1.0);
    EXPECT_EQ(cache.Store(Celement(16, 26), 0.4), 0);
    EXPECT_EQ(cache.Store(Celement(17, 26), 2.5), 1);
    EXPECT_EQ(cache.Factor(Celement(16, 26)), 1.0); // clamped to 1
    EXPECT_EQ(cache.Factor(Celement(17, 26)), 2.5);
    EXPECT_EQ(cache.Find(Celement(18, 26)), -2); // absent
    EXPECT_EQ(cache.Factor(Celement(18, 26)), 1.0);
    // An existing entry keeps its old factor.
    EXPECT_EQ(cache.Store(Celement(17, 26), 9.0), 1);
    EXPECT_EQ(cache.FactorAt(1), 2.5);
    EXPECT_EQ(cache.FactorAt(2), -777.0);
    EXPECT_EQ(cache.FactorAt(-1), -777.0);
    ASSERT_NE(cache.Nucleus(1), nullptr);
    EXPECT_EQ(cache.Nucleus(1)->Z, 17);
    EXPECT_EQ(cache.Nucleus(2), nullptr);
}

TEST(SecondaryReactionCacheTest, The20001stEntryIsTheLastAccepted)
{
    SecondaryReactionCache cache(1);
    int stored = 0;
    for (int Z = 1; Z <= 200 && stored < SecondaryReactionCache::Capacity; ++Z)
        for (int N = 0; N < 200 && stored < SecondaryReactionCache::Capacity; ++N, ++stored)
            ASSERT_EQ(cache.Store(Celement(Z, N), 2.0), stored);
    EXPECT_EQ(cache.Last(), 20000);
    EXPECT_EQ(cache.Store(Celement(150, 10), 3.0), -2);          // full
    EXPECT_EQ(cache.Factor(Celement(150, 10)), 1.0);             // refused: factor 1
    EXPECT_EQ(cache.Store(Celement(1, 5), 3.0), 5);              // stored ones still found
    cache.MakeBad();
    EXPECT_EQ(cache.Last(), -1);
    EXPECT_EQ(cache.keyMechanism, -777);
    EXPECT_FALSE(cache.BuiltFor(0));
}

TEST(SecondaryReactionSettingsTest, ThicknessExtensionFactor)
{
    // d = 1.15^k, k the halvings of NP / 16 down to 0; none below 16 points.
    const struct { int points; double d; } cases[] = {
        {2, 1.0}, {15, 1.0}, {16, 1.15}, {31, 1.15}, {32, 1.15 * 1.15}, {64, std::pow(1.15, 3)},
        {128, std::pow(1.15, 4)}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(ThicknessExtensionFactor(c.points), c.d) << c.points;
}

TEST(SecondaryReactionSettingsTest, CompareGivesThePositionOfTheFirstDifference)
{
    const ReactionFilter base = {3, 3, 3, 4, 5, 5, 6, 6};
    EXPECT_EQ(base.Compare(base), 1);
    // Fields in the order FilterUse0..2, ellipse, NdeltaTop, ZdeltaTop, NdeltaBot, ZdeltaBot.
    for (int field = 0; field < 8; ++field) {
        ReactionFilter other = base;
        int32_t *p[8] = {&other.FilterUse0, &other.FilterUse1, &other.FilterUse2, &other.ellipse,
                         &other.NdeltaTop,    &other.ZdeltaTop,    &other.NdeltaBot,    &other.ZdeltaBot};
        *p[field] += 1;
        if (field < 7) *p[7] += 1; // a later difference does not hide the first one
        EXPECT_EQ(base.Compare(other), -(field + 1));
    }
}

// Beam 48Ca (Z 20, N 28), fragment 32Mg (Z 12, N 20): the line from the beam
// has dN = dZ = 8, so the band runs along N = Z + 8 (measured in N).
TEST(SecondaryReactionSettingsTest, BoxBandAndBoxOrBandOnHandPlacedNuclei)
{
    ReactionFilter f = {1, 2, 3, 2, 1, 1, 2, 2};
    struct Case { int Z, N; bool box, band; };
    const Case cases[] = {
        {20, 28, true, true},   // the beam
        {21, 27, true, false},  // next to the beam, off the line by 2 in N
        {12, 20, true, true},   // the fragment
        {14, 18, true, false},  // 2 from the fragment in Z and N: box edge, |18 - 22| = 4 off the line
        {16, 24, false, true},  // half way on the line
        {16, 25, false, true},  // 1 off the line (< 2)
        {16, 26, false, false}, // 2 off the line: the band is open
        {8, 30, false, false},  // far away
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f.InBox(c.Z, c.N, 20, 28, 12, 20), c.box) << c.Z << " " << c.N;
        EXPECT_EQ(FilterBandTest(f, c.Z, c.N, 20, 28, 12, 20), c.band) << c.Z << " " << c.N;
        EXPECT_EQ(PassesReactionFilter(f, c.Z, c.N, 20, 28, 12, 20, 0), c.box);
        EXPECT_EQ(PassesReactionFilter(f, c.Z, c.N, 20, 28, 12, 20, 1), c.band);
        EXPECT_EQ(PassesReactionFilter(f, c.Z, c.N, 20, 28, 12, 20, 2), c.box || c.band);
        EXPECT_EQ(PassesReactionFilter(f, c.Z, c.N, 20, 28, 12, 20, 7), c.box || c.band); // clamped to 2
    }
    f.FilterUse0 = 0;
    EXPECT_TRUE(PassesReactionFilter(f, 80, 5, 20, 28, 12, 20, 0));
}

// A line steeper in N than in Z (238U to 132Sn: dZ 42, dN 64) is measured in Z.
TEST(SecondaryReactionSettingsTest, BandAlongTheLongerAxis)
{
    const ReactionFilter f = {2, 2, 2, 2, 0, 0, 0, 0};
    // Half way: N = 146 - 32 = 114 gives Z on the line 92 - 21 = 71.
    EXPECT_TRUE(FilterBandTest(f, 71, 114, 92, 146, 50, 82));
    EXPECT_TRUE(FilterBandTest(f, 72, 114, 92, 146, 50, 82));
    EXPECT_FALSE(FilterBandTest(f, 73, 114, 92, 146, 50, 82));
    // Beam equal to the fragment: a zero denominator makes the slope 0.
    EXPECT_TRUE(FilterBandTest(f, 20, 29, 20, 28, 20, 28));
    EXPECT_FALSE(FilterBandTest(f, 20, 30, 20, 28, 20, 28));
}

namespace {
// Beam -> u -> i with fixed cross sections (mb); i is not made from the beam.
constexpr double SigmaU = 50, SigmaUI = 30, R0 = 1500, RU = 1200, RI = 1000;

double ChainCrossSection(const std::vector<SecondaryReactionEntry> &, int u, int i, void *)
{
    return u == 1 && i == 2 ? SigmaUI : 0.0;
}

std::vector<SecondaryReactionEntry> Chain()
{
    std::vector<SecondaryReactionEntry> e(3);
    e[0] = {20, 28, 0, 0, R0};
    e[0].T = e[0].B = e[0].P = 1;
    e[1] = {19, 28, SigmaU, SigmaU, RU};
    e[2] = {18, 28, 0, 0, RI};
    return e;
}

// Runs the chain to the depth X (atoms per mb) in `steps` steps.
std::vector<SecondaryReactionEntry> RunChain(double X, int steps)
{
    std::vector<SecondaryReactionEntry> e = Chain();
    const double J = X / steps;
    for (int c = 1; c <= steps; ++c)
        EXPECT_TRUE(AdvanceSecondaryReactions(e, c * J, J, 2, ChainCrossSection, nullptr, nullptr));
    return e;
}
} // namespace

// H. Bateman, Proc. Cambridge Philos. Soc. 15 (1910) 423: with N0 = exp(-R0 x),
// dNu/dx = su N0 - Ru Nu and dNi/dx = sui Nu - Ri Ni,
//   Nu = su (exp(-Ru x) - exp(-R0 x)) / (R0 - Ru),
//   Ni = su sui [exp(-R0 x)/((Ru-R0)(Ri-R0)) + exp(-Ru x)/((R0-Ru)(Ri-Ru)) + exp(-Ri x)/((R0-Ri)(Ru-Ri))].
TEST(SecondaryReactionKernelTest, PrimaryOutputIsTheTwoMemberSolution)
{
    const double X = 1.0 / R0; // one reaction length of the beam
    const auto e = RunChain(X, 8);
    EXPECT_NEAR(e[0].B, std::exp(-R0 * X), 1e-15);
    EXPECT_NEAR(e[1].B, SigmaU * (std::exp(-RU * X) - std::exp(-R0 * X)) / (R0 - RU), 1e-15);
    EXPECT_EQ(e[2].B, 0.0);
    EXPECT_NEAR(e[1].P, SigmaU * X, 1e-15);
    // Lost primaries: what the beam lost into u, less what of u is left.
    EXPECT_NEAR(e[1].D, SigmaU * (1 - std::exp(-R0 * X)) / R0 - e[1].B, 1e-15);
}

TEST(SecondaryReactionKernelTest, ThreeMemberChainConvergesFromBelowAtFirstOrder)
{
    const double X = 1.0 / R0;
    const double exact = SigmaU * SigmaUI *
                         (std::exp(-R0 * X) / ((RU - R0) * (RI - R0)) + std::exp(-RU * X) / ((R0 - RU) * (RI - RU)) +
                          std::exp(-RI * X) / ((R0 - RI) * (RU - RI)));
    double lastError = 0;
    for (int np = 16; np <= 128; np *= 2) {
        const auto e = RunChain(X, np / 2); // NP points give NP / 2 steps
        const double error = exact - e[2].T;
        EXPECT_GT(error, 0) << np; // from below
        EXPECT_NEAR(e[2].F, 0, 0); // the fragment is entry 2, its parent u
        EXPECT_GT(e[1].F, 0);
        if (lastError > 0) {
            EXPECT_NEAR(lastError / error, 2.0, 0.15) << np;
        }
        lastError = error;
        std::printf("NP %3d  T(i) %.6e  exact %.6e  relative error %.3e\n", np, e[2].T, exact, error / exact);
    }
}

TEST(SecondaryReactionKernelTest, EnhancementFactor)
{
    SecondaryReactionEntry e;
    e.B = 2e-4, e.T = 3e-4;
    EXPECT_DOUBLE_EQ(SecondaryEnhancement(e, 1), 1.5);
    e.SigmaDirect = 10, e.Sigma = 40; // excess 0.5 scaled by 40 / 10
    EXPECT_DOUBLE_EQ(SecondaryEnhancement(e, 1), 3.0);
    EXPECT_DOUBLE_EQ(SecondaryEnhancement(e, 0), 1.5); // never for the beam
    e.T = 1e-4;                                         // secondary losses win: no factor below 1
    EXPECT_DOUBLE_EQ(SecondaryEnhancement(e, 1), 1.0);
    e.B = 1e-131, e.T = 1e-100; // no primary output
    EXPECT_DOUBLE_EQ(SecondaryEnhancement(e, 1), 1.0);
}
