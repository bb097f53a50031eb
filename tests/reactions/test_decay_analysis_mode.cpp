// The choice of the decay-channel analysis: what the output-only channels
// (fission, break-up) and the input-only initial cross section force, the
// fall-back of a switched-off channel to 1n, and the mode text that titles
// the plot.
#include "reactions/decay_analysis_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(DecayAnalysisMode, ChannelLimitsForceValueAndDenominator)
{
    struct Case
    {
        DecayAnalysisMode before, after;
    };
    const Case cases[] = {
        // Fission and break-up: value "(So total) evap"; a ratio to "S parent" becomes one to "So total".
        {{8, 1, 1, 0}, {8, 3, 1, 3}},
        {{9, 0, 0, 0}, {9, 3, 0, 3}},
        {{8, 2, 1, 2}, {8, 3, 1, 2}}, // "Sr total" stays
        // The initial cross section: "(So total) evap" becomes "S parent".
        {{10, 3, 1, 3}, {10, 0, 1, 3}},
        {{10, 2, 0, 1}, {10, 2, 0, 1}},
        // Leaving fission keeps value 3 and the denominator.
        {{0, 3, 1, 3}, {0, 3, 1, 3}},
    };
    for (const Case &c : cases) {
        DecayAnalysisMode m = c.before;
        ApplyChannelLimits(m);
        EXPECT_EQ(m, c.after) << c.before.channel << " " << c.before.value << " " << c.before.denominator;
    }
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(AnalysisValueAllowed(8, v), v == 3);
        EXPECT_EQ(AnalysisValueAllowed(9, v), v == 3);
        EXPECT_EQ(AnalysisValueAllowed(10, v), v != 3);
        EXPECT_TRUE(AnalysisValueAllowed(0, v));
    }
    EXPECT_FALSE(AnalysisDenominatorAllowed(8, 0));
    EXPECT_FALSE(AnalysisDenominatorAllowed(9, 0));
    EXPECT_TRUE(AnalysisDenominatorAllowed(10, 0));
    EXPECT_TRUE(AnalysisDenominatorAllowed(8, 1));
}

TEST(DecayAnalysisMode, SwitchedOffChannelFallsBackTo1n)
{
    int16_t switches[11] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    DecayAnalysisMode m{8, 3, 0, 3};
    FallBackToOpenChannel(m, switches);
    EXPECT_EQ(m.channel, 0);
    m.channel = 9;
    FallBackToOpenChannel(m, switches);
    EXPECT_EQ(m.channel, 9);
    switches[0] = 0;
    m.channel = 10; // the initial cross section has no switch
    FallBackToOpenChannel(m, switches);
    EXPECT_EQ(m.channel, 10);
}

TEST(DecayAnalysisMode, ModeTextNamesChannelValueAndDenominator)
{
    EXPECT_EQ(DecayAnalysisModeText(DecayAnalysisMode()), "Current mode:  1n  &rarr;    [ S residue ]");
    EXPECT_EQ(DecayAnalysisModeText({9, 3, 1, 3}),
              "Current mode:  Brkup  &rarr;    [ (So total) evap ] / [ So total ]");
    EXPECT_EQ(DecayAnalysisModeText({10, 0, 1, 1}), "Current mode:  Initial CS  &rarr;    [ S parent ] / [ Si total ]");
    EXPECT_EQ(DecayAnalysisModeText({4, 2, 0, 2}), "Current mode:  a  &rarr;    [ S evap ]"); // denominator unused
    EXPECT_EQ(DecayAnalysisModeText({7, 1, 1, 2}), "Current mode:  3he  &rarr;    [ S residue ] / [ Sr total ]");
}

} // namespace
