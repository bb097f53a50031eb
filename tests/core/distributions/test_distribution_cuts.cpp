// The shaping operations of the slit and acceptance cuts: the single-valued
// correlation fit, the flattened top of a transmission profile and the
// solid-angle weight of an angular distribution.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An intensity over x = 0..10 (n = 20) peaked at index `top`.
distribution2 Intensity(int top)
{
    distribution2 I(0, 10, 20);
    for (int i = 0; i <= I.n; ++i) I.values[i] = std::exp(-0.5 * std::pow((i - top) / 4.0, 2));
    I.ResetStatistics();
    return I;
}

TEST(FitCorrelation, MonotonicValuesComeBackUnchanged)
{
    const distribution2 I = Intensity(10);
    for (double slope : {1.0, -3.0}) {
        std::vector<double> y(21), fit(21);
        for (int i = 0; i <= 20; ++i) y[i] = 5 + slope * I.x[i] + 0.01 * i * i; // monotonic, not a line
        EXPECT_EQ(I.FitCorrelation(y.data(), fit.data(), false), slope > 0 ? 1 : -1);
        EXPECT_EQ(fit, y);
    }
}

TEST(FitCorrelation, ParabolaWithVertexInsideBecomesMonotonicThroughTheValueAtTheMaximum)
{
    // y = (x - 3)^2: vertex at x = 3 (index 6), maximum of the intensity at
    // index 10 (x = 5) above it, and at index 2 below it.
    for (int top : {10, 2}) {
        const distribution2 I = Intensity(top);
        std::vector<double> y(21), fit(21);
        for (int i = 0; i <= 20; ++i) y[i] = std::pow(I.x[i] - 3, 2);
        EXPECT_EQ(I.FitCorrelation(y.data(), fit.data(), false), 0);
        const int direction = ArrayDirection(fit.data(), 21);
        EXPECT_NE(direction, 0) << "top " << top;
        for (int i = 0; i < 20; ++i) EXPECT_NE(fit[i], fit[i + 1]) << "top " << top << " i " << i;
        EXPECT_NEAR(fit[top], y[top], 1e-9) << "top " << top;
    }
}

TEST(FitCorrelation, NearlyFlatLineIsTiltedToExactlyOneIn10000)
{
    const distribution2 I = Intensity(10);
    std::vector<double> y(21), fit(21);
    for (int i = 0; i <= 20; ++i) y[i] = 100 + 1e-6 * I.x[i]; // |c1/c0| = 1e-8
    I.FitCorrelation(y.data(), fit.data(), true, 3, false);
    const double c1 = (fit[20] - fit[0]) / (I.x[20] - I.x[0]);
    const double c0 = fit[0] - c1 * I.x[0];
    EXPECT_NEAR(c1 / c0, 1e-4, 1e-12);
    // A line already steeper keeps its slope.
    for (int i = 0; i <= 20; ++i) y[i] = 100 + 2 * I.x[i];
    I.FitCorrelation(y.data(), fit.data(), true, 3, false);
    EXPECT_NEAR(fit[20] - fit[0], 20, 1e-9);
}

// A straight line through the inner points is extended to both ends; the
// first and last points (deliberately off the line) do not pull the fit.
TEST(PolynomialFit, LineThroughTheInnerPointsExtendsToTheEnds)
{
    distribution2 d(0, 10, 10);
    for (int i = 0; i <= 10; ++i) d.values[i] = 2 + 0.5 * d.x[i];
    d.values[0] = 100, d.values[10] = -100;
    d.ResetStatistics();
    std::vector<double> fitted(11), residuals(11);
    double c[3] = {9, 9, 9}, rel = 0, abs = 0;
    ASSERT_EQ(d.PolynomialFit(fitted.data(), 1, c, rel, abs, residuals.data()), 1);
    EXPECT_NEAR(c[0], 2, 1e-12);
    EXPECT_NEAR(c[1], 0.5, 1e-12);
    EXPECT_EQ(c[2], 0);
    EXPECT_NEAR(abs, 0, 1e-12);
    EXPECT_NEAR(d.values[0], 2, 1e-12);
    EXPECT_NEAR(d.values[10], 7, 1e-12);
    EXPECT_NEAR(residuals[0], 98, 1e-12);
    EXPECT_NEAR(residuals[10], -107, 1e-12);
    EXPECT_NEAR(residuals[5], 0, 1e-12);
}

// Degree 1 never leaves a slope flatter than 1e-6 of the intercept: nearly
// constant values keep the sign of their slope; exactly constant ones get +1e-6 c0.
TEST(PolynomialFit, FlatLinesAreTiltedToOneInAMillion)
{
    struct Case
    {
        double c0, slope, expected;
    } cases[] = {{50, 1e-9, 5e-5}, {50, -1e-9, -5e-5}, {50, 0, 5e-5}, {-4, 0, -4e-6}, {50, 1e-3, 1e-3}};
    for (const Case &k : cases) {
        distribution2 d(0, 4, 8);
        for (int i = 0; i <= 8; ++i) d.values[i] = k.c0 + k.slope * d.x[i];
        d.ResetStatistics();
        std::vector<double> fitted(9);
        double c[3], rel, abs;
        ASSERT_EQ(d.PolynomialFit(fitted.data(), 1, c, rel, abs, nullptr), 1);
        EXPECT_NEAR(c[1], k.expected, 1e-12 * std::fabs(k.c0)) << k.c0 << " " << k.slope;
        for (int i = 0; i <= 8; ++i) EXPECT_NEAR(d.values[i], c[0] + c[1] * d.x[i], 1e-12 * std::fabs(k.c0));
    }
    // Too few points for the inner fit: nothing changes.
    distribution2 tiny(0, 1, 1);
    tiny.values[0] = 3;
    std::vector<double> fitted(2);
    double c[3], rel, abs;
    EXPECT_LT(tiny.PolynomialFit(fitted.data(), 1, c, rel, abs, nullptr), 0);
    EXPECT_EQ(tiny.values[0], 3);
}

TEST(FlattenTop, FlattensThePeakOverTheWidthAndReturnsItsEnds)
{
    distribution d(0, 10, 10); // step 1
    const double v[11] = {0, 1, 2, 5, 9, 10, 8, 4, 2, 1, 0};
    for (int i = 0; i <= 10; ++i) d.values[i] = v[i];
    d.ResetStatistics();
    double a, b;
    d.FlattenTop(3, a, b); // three points from index 5: 4 (9), 6 (8), 3 (5)
    EXPECT_DOUBLE_EQ(a, 3);
    EXPECT_DOUBLE_EQ(b, 6);
    for (int i = 3; i <= 6; ++i) EXPECT_DOUBLE_EQ(d.values[i], 5);
    EXPECT_DOUBLE_EQ(d.values[2], 2);
    EXPECT_DOUBLE_EQ(d.values[7], 4);
    // Narrower than a step: the maximum and its larger neighbour.
    distribution e(0, 10, 10);
    for (int i = 0; i <= 10; ++i) e.values[i] = v[i];
    e.FlattenTop(0.5, a, b);
    EXPECT_DOUBLE_EQ(a, 4);
    EXPECT_DOUBLE_EQ(b, 5);
}

TEST(WeightBySinAngle, MultipliesBySineOfTheAbsoluteAngle)
{
    distribution mrad(-1000, 1000, 4), deg(-90, 90, 2);
    for (int i = 0; i <= 4; ++i) mrad.values[i] = 2;
    for (int i = 0; i <= 2; ++i) deg.values[i] = 1;
    mrad.WeightBySinAngle(false);
    deg.WeightBySinAngle(true);
    EXPECT_NEAR(mrad.values[0], 2 * std::sin(1.0), 1e-12);
    EXPECT_NEAR(mrad.values[1], 2 * std::sin(0.5), 1e-12);
    EXPECT_EQ(mrad.values[2], 0); // the angle 0 is weighted too
    EXPECT_NEAR(deg.values[0], 1, 1e-12);
    EXPECT_NEAR(deg.values[2], 1, 1e-12);
}

} // namespace
