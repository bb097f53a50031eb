// Tick steps, tick values and labels of the sub-plot axes; the expected
// ticks are worked out by hand from the rule "a tenth of the range rounded
// down to 1, 2 or 5 times a power of ten".
#include "plot/plot_ticks.h"

#include <gtest/gtest.h>

namespace {
std::vector<double> Ticks(double low, double high, bool xAxis, double *step = nullptr)
{
    return LinearTicks(low, high, LinearTickStep(low, high, xAxis), xAxis, step);
}
} // namespace

TEST(PlotTicks, LinearStepsAndRanges)
{
    struct Case
    {
        double low, high;
        bool xAxis;
        double step;               // the step after a possible doubling
        std::vector<double> ticks; // empty: not checked tick by tick
    } cases[] = {
        // s = 1, step 1, first 0, last 10: 10 steps are not more than 10.
        {0, 10, true, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // s = 3.5 -> 2, last 36, 18 steps > 10 -> step 4.
        {0, 35, true, 4, {0, 4, 8, 12, 16, 20, 24, 28, 32}},
        // the y axis doubles at 10 steps already.
        {0, 10, false, 2, {0, 2, 4, 6, 8}},
        // an inverted x axis gives the same ticks.
        {10, 0, true, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // s = 9 -> 5, first 5, last 95, 18 steps -> step 10 counted from 5.
        {5, 95, true, 10, {5, 15, 25, 35, 45, 55, 65, 75, 85}},
    };
    for (const Case &c : cases) {
        double used = 0;
        const std::vector<double> ticks = Ticks(c.low, c.high, c.xAxis, &used);
        EXPECT_DOUBLE_EQ(used, c.step) << c.low << ".." << c.high;
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << ".." << c.high;
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
    }
    // 0..20000: s = 2000, m = 2 times 2.5 = 5, step 5000; the y axis keeps 2000.
    EXPECT_DOUBLE_EQ(LinearTickStep(0, 20000, true), 5000);
    EXPECT_DOUBLE_EQ(LinearTickStep(0, 20000, false), 2000);
    // A y range is taken top minus bottom: no step for a reversed pair.
    EXPECT_TRUE(LinearTicks(0, 1, LinearTickStep(1, 0, false), false).empty());
}

TEST(PlotTicks, LabelTexts)
{
    struct Case
    {
        double value;
        const char *x, *y;
    } cases[] = {
        {0, "0", "0"},
        {3e-11, "0", "0"}, // below 1e-10 reads 0
        {-2e-12, "0", "0"},
        {4, "4", "4"},
        {0.005, "5e-3", "0.005"}, // x below 0.01 in exponent form
        {12345.6, "12346", "1.235e+4"},
        {2.5e6, "2.5e+6", "2.5e+6"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LinearXTickLabel(c.value), c.x) << c.value;
        EXPECT_EQ(LinearYTickLabel(c.value), c.y) << c.value;
    }
    EXPECT_EQ(DecadeTickLabel(1), "1e+0");
    EXPECT_EQ(DecadeTickLabel(10), "1e+1");
    EXPECT_EQ(DecadeTickLabel(100), "1e+2");
    EXPECT_EQ(DecadeTickLabel(1e-5), "1e-5");
    // Neighbouring ticks of a large value with a small step read the same.
    EXPECT_EQ(LinearXTickLabel(1000000.1), LinearXTickLabel(1000000.2));
}

TEST(PlotTicks, LogarithmicDecadesAndDigits)
{
    // 14 decades: only the 2nd, 4th, ... decades are labelled, no minor ticks.
    for (int d = 1; d <= 15; ++d) EXPECT_EQ(DecadeLabelled(d, 14), d % 2 == 0) << d;
    EXPECT_FALSE(MinorTicksDrawn(14));
    EXPECT_FALSE(MinorDigitShown(2, 14, false));
    // 3 decades: every decade, and the digits 2 and 5 inside each.
    for (int d = 1; d <= 4; ++d) EXPECT_TRUE(DecadeLabelled(d, 3));
    for (int k = 2; k <= 9; ++k) EXPECT_EQ(MinorDigitShown(k, 3, false), k == 2 || k == 5) << k;
    EXPECT_FALSE(MinorDigitShown(2, 3, true)); // channel labels carry no digits
    EXPECT_FALSE(MinorDigitShown(5, 6, false));
    EXPECT_TRUE(MinorTicksDrawn(12));
}
