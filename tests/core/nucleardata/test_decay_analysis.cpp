// Decay analysis of one nucleus: the channels that the thresholds keep, the
// verdict and the conflict with the chart's code, judged on numbers set up
// here (each case worked by hand from the rules of the analysis), and the
// walk through the cells of the chart grid.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_analysis.h"
#include "core/nucleardata/decay_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A bound nucleus with every channel closed: positive separation energies,
// negative Q values, a known beta half-life of 1000 s, no alpha, proton or
// fission value.
DecayAnalysisInput Closed(int Z = 50, int N = 70)
{
    DecayAnalysisInput in;
    in.Z = Z;
    in.N = N;
    in.halfLife[HalfLifeBeta] = 1000;
    const double masses[DecayMassValueCount] = {8, 16, 8, 16, -1, -1, -1}; // S1n S2n S1p S2p Qa Qb- QEC
    for (int i = 0; i < DecayMassValueCount; ++i) in.mass[i] = masses[i];
    return in;
}

// Opens a channel with the half-life given.
void Open(DecayAnalysisInput &in, int channel, double halfLife)
{
    switch (channel) {
    case DecayByBetaMinus:
        in.mass[5] = 2;
        in.halfLife[HalfLifeBeta] = halfLife;
        break;
    case DecayByBetaPlus:
        in.mass[6] = 2;
        in.halfLife[HalfLifeBeta] = halfLife;
        break;
    case DecayByProton:
        in.mass[2] = -0.5;
        in.energeticCode = EnergeticProtonEmission;
        in.halfLife[HalfLifeProton] = halfLife;
        break;
    case DecayByAlpha:
        in.mass[4] = 5;
        in.halfLife[HalfLifeAlpha] = halfLife;
        break;
    case DecayByFission:
        in.halfLife[HalfLifeFission] = halfLife;
        break;
    }
}

std::string Kept(const DecayAnalysisResult &a)
{
    static const char *const names[DecayByCount] = {"b-", "b+", "p", "a", "sf"};
    std::string s;
    for (int i = 0; i < DecayByCount; ++i)
        if (a.kept[i]) s += std::string(s.empty() ? "" : " ") + names[i];
    return s;
}

} // namespace

// The chart's code against a nucleus that the masses find bound or not.
TEST(DecayAnalysisConflict, CodesNoneUnboundAndUnknown)
{
    struct Case
    {
        int chart, energetic;
        double protonHalfLife;
        bool unbound, conflict;
    } cases[] = {
        {DecayNone, EnergeticStable, -777, false, true},              // bound but "Doesn't exist!"
        {DecayUnbound, EnergeticStable, -777, false, true},           // bound but "Unbound"
        {DecayNone, EnergeticProtonEmission, 1e-12, false, false},    // 1p emitter faster than 1e-9 s
        {DecayNone, EnergeticTwoProtonEmission, 1e-12, false, false}, // 2p emitter faster than 1e-9 s
        {DecayUnbound, EnergeticProtonEmission, 1e-12, false, false},
        {DecayNone, EnergeticProtonEmission, 1e-6, false, true},   // slower than the threshold
        {DecayNone, EnergeticAlpha, 1e-12, false, true},           // not a proton emitter
        {DecayNone, EnergeticNeutronUnbound, -777, true, false},   // unbound: no conflict
        {DecayUnknown, EnergeticStable, -777, false, false},       // bound "Unknown": none
        {DecayUnknown, EnergeticNeutronUnbound, -777, true, true}, // unbound "Unknown"
        {DecayStable, EnergeticNeutronUnbound, -777, true, true},  // unbound but on the chart
    };
    for (const Case &c : cases) {
        DecayAnalysisInput in = Closed();
        in.energeticCode = c.energetic;
        in.particleUnbound = c.unbound;
        in.halfLife[HalfLifeProton] = c.protonHalfLife;
        // The proton separation energy is missing, so the proton row neither
        // keeps a channel nor clears the bound flag.
        in.mass[2] = -777;
        const DecayAnalysisResult a = JudgeDecay(in, c.chart, DecayThresholds());
        EXPECT_EQ(a.bound, !c.unbound) << c.chart << " " << c.energetic;
        EXPECT_EQ(a.conflict, c.conflict) << c.chart << " " << c.energetic << " " << c.protonHalfLife;
        if (c.unbound) {
            EXPECT_EQ(a.verdict, DecayNone);
        }
    }
}

// A nucleus that lives longer than the stable threshold keeps nothing.
TEST(DecayAnalysisChannels, StableNucleusKeepsNoChannelWhateverItsQValues)
{
    DecayAnalysisInput in = Closed();
    Open(in, DecayByBetaMinus, 10);
    Open(in, DecayByAlpha, 100);
    Open(in, DecayByFission, 1e3);
    // Without a measured half-life beta- and alpha stay (fission, 100 times
    // slower than beta-, is past the branch limit)...
    EXPECT_EQ(Kept(JudgeDecay(in, DecayAlphaBetaMinus, DecayThresholds())), "b- a");
    in.halfLife[HalfLifeExperimental] = 1e20;
    const DecayAnalysisResult a = JudgeDecay(in, DecayStable, DecayThresholds());
    EXPECT_EQ(Kept(a), "");
    EXPECT_EQ(a.channelCount, 0);
    EXPECT_EQ(a.verdict, DecayStable);
    EXPECT_FALSE(a.conflict);
    EXPECT_EQ(a.halfLifeText[HalfLifeExperimental], "stable");
    // ...and with it, a chart that gives it a decay is in conflict.
    EXPECT_TRUE(JudgeDecay(in, DecayBetaMinus, DecayThresholds()).conflict);
}

// Both beta channels: beta- goes when Q(EC) exceeds Q(beta-) + 1.9 MeV, beta+
// when Q(beta-) exceeds Q(EC) + 0.9 MeV.
TEST(DecayAnalysisChannels, BetaMinusAgainstBetaPlus)
{
    struct Case
    {
        double qBetaMinus, qEC;
        const char *kept;
        int verdict;
    } cases[] = {
        {1.0, 3.0, "b+", DecayBetaPlus},         // 3.0 > 1.0 + 1.9
        {1.0, 2.9, "b- b+", DecayBetaPlusMinus}, // 2.9 not above 2.9; 1.0 not above 3.8
        {3.9, 2.9, "b-", DecayBetaMinus},        // 3.9 > 2.9 + 0.9
        {3.7, 2.9, "b- b+", DecayBetaPlusMinus},
    };
    for (const Case &c : cases) {
        DecayAnalysisInput in = Closed();
        in.mass[5] = c.qBetaMinus;
        in.mass[6] = c.qEC;
        const DecayAnalysisResult a = JudgeDecay(in, c.verdict, DecayThresholds());
        EXPECT_EQ(Kept(a), c.kept) << c.qBetaMinus << " " << c.qEC;
        EXPECT_EQ(a.verdict, c.verdict) << c.qBetaMinus << " " << c.qEC;
        EXPECT_FALSE(a.conflict);
        EXPECT_EQ(a.sign[5], SignDecays);
        EXPECT_EQ(a.massText[5], QString::asprintf("%.4f", c.qBetaMinus));
    }
}

// The stable threshold at its upper limit 1e20 keeps a fission half-life of
// 1e20, also the one taken when the fission model gives none.
TEST(DecayAnalysisChannels, FissionAtTheStableThreshold)
{
    DecayThresholds t;
    t.stable = 1e20;
    for (double fission : {1e20, -777.0}) {
        DecayAnalysisInput in = Closed();
        in.halfLife[HalfLifeBeta] = -777; // beta then stands at half the threshold, closed by Q < 0
        in.halfLife[HalfLifeFission] = fission;
        const DecayAnalysisResult a = JudgeDecay(in, DecayFission, t);
        EXPECT_EQ(Kept(a), "sf") << fission;
        EXPECT_EQ(a.verdict, DecayFission);
        EXPECT_EQ(a.sign[DecayMassRowFission], SignDecays);
        EXPECT_FALSE(a.conflict);
        // The default threshold 1e14 closes it.
        EXPECT_EQ(Kept(JudgeDecay(in, DecayStable, DecayThresholds())), "") << fission;
    }
}

// The branch ratio r: another channel stays while its half-life is at most
// 100 / r times the shortest (r below 1e-5: 1e7 times).
TEST(DecayAnalysisChannels, BranchRatioDropsSlowSecondChannels)
{
    struct Case
    {
        double ratio, betaHalfLife;
        const char *kept;
    } cases[] = {
        {5, 21, "a"},                              // 21 > 1 x 20
        {5, 20, "b- a"},                           // 20 is not above 20
        {50, 2.1, "a"},                            // factor 2
        {50, 1.9, "b- a"},  {1e-6, 9.9e6, "b- a"}, // factor 1e7
        {1e-6, 1.1e7, "a"},
    };
    for (const Case &c : cases) {
        DecayAnalysisInput in = Closed();
        Open(in, DecayByAlpha, 1);
        Open(in, DecayByBetaMinus, c.betaHalfLife);
        DecayThresholds t;
        t.branchRatio = c.ratio;
        const DecayAnalysisResult a = JudgeDecay(in, DecayAlpha, t);
        EXPECT_EQ(Kept(a), c.kept) << c.ratio << " " << c.betaHalfLife;
        EXPECT_EQ(a.verdict, std::string(c.kept) == "a" ? DecayAlpha : DecayAlphaBetaMinus);
    }
}

// At most two channels stay: of three within the limit the slowest goes.
// Pairs without a code of their own give "Stable".
TEST(DecayAnalysisChannels, PairsAndTheirVerdicts)
{
    struct Case
    {
        std::vector<std::pair<int, double>> open;
        const char *kept;
        int verdict;
    } cases[] = {
        {{{DecayByBetaPlus, 1}, {DecayByAlpha, 2}, {DecayByProton, 3}}, "b+ a", DecayAlphaBetaPlus},
        {{{DecayByBetaPlus, 3}, {DecayByAlpha, 2}, {DecayByProton, 1}}, "p a", DecayProtonAlpha},
        {{{DecayByBetaPlus, 2}, {DecayByProton, 3}, {DecayByFission, 1}}, "b+ sf", DecayFissionBetaPlus},
        {{{DecayByBetaPlus, 1}, {DecayByProton, 2}}, "b+ p", DecayProtonBetaPlus},
        {{{DecayByAlpha, 1}, {DecayByFission, 2}}, "a sf", DecayFissionAlpha},
        {{{DecayByBetaMinus, 1}, {DecayByFission, 2}}, "b- sf", DecayFissionBetaMinus},
        {{{DecayByBetaMinus, 1}, {DecayByProton, 2}}, "b- p", DecayStable},
        {{{DecayByProton, 1}, {DecayByFission, 2}}, "p sf", DecayStable},
        {{{DecayByProton, 1}}, "p", DecayProton},
    };
    for (const Case &c : cases) {
        DecayAnalysisInput in = Closed();
        std::string what;
        for (const auto &[channel, T] : c.open) {
            Open(in, channel, T);
            what += std::to_string(channel) + " ";
        }
        const DecayAnalysisResult a = JudgeDecay(in, c.verdict, DecayThresholds());
        EXPECT_EQ(Kept(a), c.kept) << what;
        EXPECT_EQ(a.verdict, c.verdict) << what;
        EXPECT_TRUE(a.bound) << what;
    }
}

// The chart's code holds the kinds of the kept channels, or it conflicts.
TEST(DecayAnalysisConflict, ChartKindsAgainstKeptChannels)
{
    DecayAnalysisInput in = Closed();
    Open(in, DecayByAlpha, 1);
    EXPECT_FALSE(JudgeDecay(in, DecayAlpha, DecayThresholds()).conflict);
    EXPECT_TRUE(JudgeDecay(in, DecayAlphaBetaPlus, DecayThresholds()).conflict); // no beta+ kept
    EXPECT_TRUE(JudgeDecay(in, DecayBetaMinus, DecayThresholds()).conflict);
    EXPECT_TRUE(JudgeDecay(in, DecayStable, DecayThresholds()).conflict);
    const DecayAnalysisResult a = JudgeDecay(in, DecayFissionAlpha, DecayThresholds());
    EXPECT_TRUE(a.chartKind[DecayByAlpha]);
    EXPECT_TRUE(a.chartKind[DecayByFission]);
    EXPECT_TRUE(a.conflict); // fission on the chart, not kept
}

// Unknown beta and alpha half-lives stand in at half the stable threshold
// when the data-base masses open the decay; the label texts say so.
TEST(DecayAnalysisTexts, StandInsAndMissingValues)
{
    DecayAnalysisInput in = Closed(2, 6); // 8He: Z below 3 shows no proton value
    in.halfLife[HalfLifeBeta] = -777;
    in.dataBaseQBetaMinus = 10.6;
    in.halfLife[HalfLifeAlpha] = -777;
    in.dataBaseQAlpha = 7;
    in.halfLife[HalfLifeExperimental] = 0.119;
    in.mass[5] = 10.6;
    DecayAnalysisResult a = JudgeDecay(in, DecayBetaMinus, DecayThresholds());
    EXPECT_EQ(a.halfLifeText[HalfLifeExperimental], "1.19e-01");
    EXPECT_EQ(a.halfLifeText[HalfLifeBeta], "* 1e-4 *");
    EXPECT_DOUBLE_EQ(a.halfLife[HalfLifeBeta], 0.5e14);
    EXPECT_EQ(a.halfLifeText[HalfLifeAlpha], "* 1e-5 *");
    EXPECT_DOUBLE_EQ(a.halfLife[HalfLifeAlpha], 0.5e14);
    EXPECT_EQ(a.halfLifeText[HalfLifeProton], " ");
    EXPECT_EQ(Kept(a), "b-");

    in.dataBaseQAlpha = 5; // not above 6 MeV: no alpha decay
    in.dataBaseQBetaMinus = -1;
    a = JudgeDecay(in, DecayBetaMinus, DecayThresholds());
    EXPECT_EQ(a.halfLifeText[HalfLifeAlpha], " ");
    EXPECT_DOUBLE_EQ(a.halfLife[HalfLifeAlpha], 1e20);
    EXPECT_EQ(a.halfLifeText[HalfLifeBeta], " ");

    // Unbound: no beta or alpha value; a missing data-base value reads
    // "unbound", a missing proton value above Z = 2 "xp-unbound".
    DecayAnalysisInput out = Closed(20, 10);
    out.particleUnbound = true;
    out.halfLife[HalfLifeExperimental] = -777;
    out.halfLife[HalfLifeBeta] = 5;
    out.mass[0] = -777;
    a = JudgeDecay(out, DecayNone, DecayThresholds());
    EXPECT_EQ(a.halfLifeText[HalfLifeExperimental], "unbound");
    EXPECT_EQ(a.halfLifeText[HalfLifeBeta], " ");
    EXPECT_EQ(a.halfLifeText[HalfLifeProton], "xp-unbound");
    EXPECT_EQ(a.massText[0], " ");
    EXPECT_EQ(a.sign[0], SignUnbound);
    EXPECT_EQ(a.verdict, DecayNone);
}

// A proton or alpha emitter faster than the unbound threshold, or above its
// barrier, is unbound; the diproton has no two-proton separation and is
// unbound.
TEST(DecayAnalysisChannels, FastEmittersAreUnbound)
{
    DecayAnalysisInput in = Closed();
    Open(in, DecayByProton, 1e-12);
    DecayAnalysisResult a = JudgeDecay(in, DecayProton, DecayThresholds());
    EXPECT_FALSE(a.bound);
    EXPECT_EQ(a.sign[2], SignUnbound);
    EXPECT_TRUE(a.conflict);

    in = Closed();
    Open(in, DecayByAlpha, 1);
    in.energeticCode = EnergeticAlphaAboveBarrier;
    a = JudgeDecay(in, DecayAlpha, DecayThresholds());
    EXPECT_FALSE(a.bound);
    EXPECT_EQ(a.sign[4], SignUnbound);

    in = Closed();
    Open(in, DecayByAlpha, 1e15); // slower than the stable threshold: closed
    a = JudgeDecay(in, DecayStable, DecayThresholds());
    EXPECT_TRUE(a.bound);
    EXPECT_EQ(a.sign[4], SignClosed);
    EXPECT_FALSE(a.conflict);

    in = Closed(2, 0);
    in.mass[3] = -777;
    a = JudgeDecay(in, DecayNone, DecayThresholds());
    EXPECT_FALSE(a.bound);
    EXPECT_FALSE(a.conflict);
}

TEST(DecayAnalysisWalk, StepsThroughTheGridAndStopsAtItsEnds)
{
    struct Case
    {
        int Z, N;
        bool forward, moved;
        int toZ, toN;
    } cases[] = {
        {50, 70, true, true, 50, 71},      {50, 500, true, true, 51, 0},  {200, 499, true, true, 200, 500},
        {200, 500, true, false, 200, 500}, {50, 70, false, true, 50, 69}, {51, 0, false, true, 50, 500},
        {1, 1, false, true, 1, 0},         {1, 0, false, false, 1, 0},
    };
    for (const Case &c : cases) {
        int Z = c.Z, N = c.N;
        EXPECT_EQ(StepChartCell(Z, N, c.forward), c.moved) << c.Z << " " << c.N;
        EXPECT_EQ(Z, c.toZ);
        EXPECT_EQ(N, c.toN);
    }
}
