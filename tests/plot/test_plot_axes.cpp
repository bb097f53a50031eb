// The axis record of a sub-plot: ranges, logarithmic forms and the mapping
// between values and fractions of the plot area. Reference numbers are worked
// out by hand in the comments.
#include "plot/plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The shown ranges and scales (the saved linear range of an axis that was
// linear throughout is only a memory and may differ).
void ExpectSameAxes(const PlotAxes &a, const PlotAxes &b)
{
    EXPECT_EQ(a.xLow, b.xLow);
    EXPECT_EQ(a.xHigh, b.xHigh);
    EXPECT_EQ(a.yLow, b.yLow);
    EXPECT_EQ(a.yHigh, b.yHigh);
    EXPECT_EQ(a.xLog, b.xLog);
    EXPECT_EQ(a.yLog, b.yLog);
}

} // namespace

TEST(PlotAxes, DefaultIsLinearTenByHundred)
{
    const PlotAxes axes;
    EXPECT_EQ(axes.xLow, 0);
    EXPECT_EQ(axes.xHigh, 10);
    EXPECT_EQ(axes.yLow, 10);
    EXPECT_EQ(axes.yHigh, 100);
    EXPECT_EQ(axes.xLog, 0);
    EXPECT_EQ(axes.yLog, 0);
}

TEST(PlotAxes, RangesByHand)
{
    struct Case
    {
        double xA, xB, yA, yB;
        int xLog, yLog;
        double xLow, xHigh, yLow, yHigh;
    };
    const Case cases[] = {
        // Equal ends widen by one: x 5..6, y 2..3.
        {5, 5, 2, 2, 0, 0, 5, 6, 2, 3},
        // Linear x keeps its order (inverted axis); y is sorted.
        {10, 0, 7, -3, 0, 0, 10, 0, -3, 7},
        // Log y over 0..500: low end 500/1000 = 0.5 -> log10 0.5 = -0.30103;
        // high end 1.1 log10(500) - 0.1 log10(0.5) = 2.96887 + 0.03010 = 2.99897.
        {0, 1, 0, 500, 0, 1, 0, 1, std::log10(0.5), 1.1 * std::log10(500.0) - 0.1 * std::log10(0.5)},
        // Log x given as (10, 0): sorted to 0..10, low end 10/1000 = 0.01:
        // -2 .. 1.1 * 1 + 0.2 = 1.3 decades.
        {10, 0, 0, 1, 1, 0, -2, 1.3, 0, 1},
        // Log range with an upper end <= 0 becomes 1e-3 .. 1: -3 .. 0.3.
        {-5, -1, -4, 0, 1, 1, -3, 0.3, -3, 0.3},
        // Equal ends on a log axis: 100..101.
        {100, 100, 1, 1, 1, 1, 2, 1.1 * std::log10(101.0) - 0.2, 0, 1.1 * std::log10(2.0)},
    };
    for (const Case &c : cases) {
        PlotAxes axes;
        axes.SetRanges(c.xA, c.xB, c.yA, c.yB, c.xLog, c.yLog);
        SCOPED_TRACE(testing::Message() << c.xA << " " << c.xB << " " << c.yA << " " << c.yB);
        EXPECT_NEAR(axes.xLow, c.xLow, 1e-12);
        EXPECT_NEAR(axes.xHigh, c.xHigh, 1e-12);
        EXPECT_NEAR(axes.yLow, c.yLow, 1e-12);
        EXPECT_NEAR(axes.yHigh, c.yHigh, 1e-12);
        EXPECT_EQ(axes.xLog, c.xLog);
        EXPECT_EQ(axes.yLog, c.yLog);
    }
    PlotAxes axes;
    axes.SetRanges(0, 1, 0, 500, 0, 1);
    EXPECT_NEAR(axes.yLow, -0.30103, 1e-5);
    EXPECT_NEAR(axes.yHigh, 2.99897, 1e-5);
    EXPECT_EQ(axes.yLinLow, 0);
    EXPECT_EQ(axes.yLinHigh, 500);
}

TEST(PlotAxes, InvertedLinearXMapsBothWays)
{
    PlotAxes axes;
    axes.SetRanges(10, 0, 0, 1, 0, 0);
    EXPECT_DOUBLE_EQ(axes.XToFraction(10, true), 0);
    EXPECT_DOUBLE_EQ(axes.XToFraction(0, true), 1);
    EXPECT_DOUBLE_EQ(axes.XToFraction(2.5, false), 0.75);
    EXPECT_DOUBLE_EQ(axes.FractionToX(0), 10);
    EXPECT_DOUBLE_EQ(axes.FractionToX(1), 0);
    EXPECT_DOUBLE_EQ(axes.FractionToX(0.25), 7.5);
    // The containment test reads the ends in their order: with xLow above
    // xHigh no x lies between them; the y test is unaffected.
    for (double x : {-1.0, 0.0, 4.0, 10.0, 11.0}) EXPECT_FALSE(axes.Contains(x, 0.5)) << x;
    PlotAxes upright;
    upright.SetRanges(0, 10, 0, 1, 0, 0);
    EXPECT_TRUE(upright.Contains(4, 0.5));
    EXPECT_FALSE(upright.Contains(4, 1.5));
}

TEST(PlotAxes, LogAxisMapsZeroAndNegativeToLowerEdge)
{
    PlotAxes axes;
    axes.SetRanges(0, 10, 0, 500, 1, 1);
    for (double v : {0.0, -1.0, -1e30, 1e-9}) {
        EXPECT_EQ(axes.XToFraction(v, false), 0) << v;
        EXPECT_EQ(axes.YToFraction(v, false), 0) << v;
        EXPECT_EQ(axes.XToFraction(v, true), 0) << v;
        EXPECT_EQ(axes.YToFraction(v, true), 0) << v;
    }
    // 10 on x from 10^-2 to 10^1.3: (1 - (-2)) / 3.3.
    EXPECT_NEAR(axes.XToFraction(10, true), 3.0 / 3.3, 1e-12);
    // Clamping holds values above the upper edge at 1; without it they go beyond.
    EXPECT_DOUBLE_EQ(axes.YToFraction(1e6, true), 1);
    EXPECT_GT(axes.YToFraction(1e6, false), 1);
}

TEST(PlotAxes, FractionsOutsideTheAreaClampOrExtrapolate)
{
    PlotAxes axes;
    axes.SetRanges(0, 10, 100, 200, 0, 0);
    EXPECT_DOUBLE_EQ(axes.FractionToX(1.7), 10);
    EXPECT_DOUBLE_EQ(axes.FractionToXUnclamped(1.7), 17);
    EXPECT_DOUBLE_EQ(axes.FractionToX(-0.5), 0);
    EXPECT_DOUBLE_EQ(axes.FractionToY(-0.5), 100);
    EXPECT_DOUBLE_EQ(axes.FractionToYUnclamped(-0.5), 50);
    EXPECT_DOUBLE_EQ(axes.FractionToY(2), 200);
}

// Value -> fraction -> axis coordinate gives the value back (its log10 on a
// logarithmic axis) to 1e-9 of the span.
TEST(PlotAxes, RoundTripsOnLinearAndLogAxes)
{
    struct Case
    {
        double xA, xB, yA, yB;
        int xLog, yLog;
    };
    const Case cases[] = {{-3, 7, 1e-3, 2e-3, 0, 0}, {50, -50, 0, 1e6, 0, 1}, {1e-3, 1e4, 5, 5e8, 1, 1}};
    for (const Case &c : cases) {
        PlotAxes axes;
        axes.SetRanges(c.xA, c.xB, c.yA, c.yB, c.xLog, c.yLog);
        const double xSpan = std::abs(axes.xHigh - axes.xLow);
        const double ySpan = axes.yHigh - axes.yLow;
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            double x = c.xA + (c.xB - c.xA) * t;
            double y = c.yA + (c.yB - c.yA) * t;
            if (c.xLog) x = std::pow(10.0, std::log10(c.xA) + (std::log10(c.xB) - std::log10(c.xA)) * t);
            if (c.yLog && y <= 0) y = std::pow(10.0, axes.yLow);
            const double xBack = axes.FractionToX(axes.XToFraction(x, true));
            const double yBack = axes.FractionToY(axes.YToFraction(y, true));
            EXPECT_NEAR(xBack, c.xLog ? std::log10(x) : x, 1e-9 * xSpan) << x;
            EXPECT_NEAR(yBack, c.yLog ? std::log10(y) : y, 1e-9 * ySpan) << y;
        }
    }
}

TEST(PlotAxes, TogglingTwiceRestoresBothAxes)
{
    PlotAxes axes;
    axes.SetRanges(0.5, 800, 0, 500, 1, 0);
    const PlotAxes first = axes;

    axes.ToggleLogY();
    EXPECT_EQ(axes.yLog, 1);
    EXPECT_NEAR(axes.yHigh, 2.99897, 1e-5);
    EXPECT_EQ(axes.xLow, first.xLow); // x keeps its logarithmic range
    EXPECT_EQ(axes.xHigh, first.xHigh);
    EXPECT_EQ(axes.xLog, 1);
    axes.ToggleLogY();
    ExpectSameAxes(axes, first);

    axes.ToggleLogX();
    EXPECT_EQ(axes.xLog, 0);
    EXPECT_EQ(axes.xLow, 0.5);
    EXPECT_EQ(axes.xHigh, 800);
    axes.ToggleLogX();
    ExpectSameAxes(axes, first);
}

TEST(PlotAxes, InvertXSwapsOnlyTheEnds)
{
    PlotAxes axes;
    axes.SetRanges(1, 100, 0, 1, 1, 0);
    const PlotAxes first = axes;
    axes.InvertX();
    EXPECT_EQ(axes.xLow, first.xHigh);
    EXPECT_EQ(axes.xHigh, first.xLow);
    EXPECT_EQ(axes.xLog, 1);
    EXPECT_EQ(axes.xLinLow, first.xLinLow);
    EXPECT_EQ(axes.xLinHigh, first.xLinHigh);
    // 1..100 shows 0 .. 1.1 x 2 = 2.2 decades. Inverted, 1 sits at the right
    // edge, 10 is 1 / 2.2 of the width in from it, and zero still maps to the
    // edge of the smallest values.
    EXPECT_DOUBLE_EQ(axes.XToFraction(1, true), 1);
    EXPECT_DOUBLE_EQ(axes.XToFraction(0, true), 1);
    EXPECT_NEAR(axes.XToFraction(10, true), 1 - 1 / 2.2, 1e-12);
    EXPECT_EQ(axes.xLinLow, 1);
    axes.InvertX();
    ExpectSameAxes(axes, first);
}
