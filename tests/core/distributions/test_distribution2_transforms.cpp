#include "core/distributions/distribution2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {
distribution2 Uniform(double a, double b, int n, const std::function<double(double)> &f)
{
    distribution2 d(a, b, n, "d", "u");
    for (int i = 0; i <= n; ++i) d.values[i] = f(d.x[i]);
    d.ResetStatistics();
    return d;
}
double Gauss(double x, double centre, double sigma)
{
    return std::exp(-0.5 * (x - centre) * (x - centre) / (sigma * sigma));
}
// A box of height 1 on [a, b], dropping to 0 within one grid point outside.
std::function<double(double)> Box(double a, double b)
{
    return [a, b](double x) { return x >= a - 1e-9 && x <= b + 1e-9 ? 1.0 : 0.0; };
}
} // namespace

TEST(ChangeVariable, LinearMapsScaleWidthsAndConserveTheIntegral)
{
    // y = 2x: a Gaussian of sigma 1 at 1 becomes one of sigma 2 at 2 with half
    // the height; the integral sqrt(2 pi) = 2.5066 is conserved.
    distribution2 d = Uniform(-5, 7, 128, [](double x) { return Gauss(x, 1, 1); });
    const double before = d.Integral();
    EXPECT_NEAR(before, std::sqrt(2 * M_PI), 1e-3);
    std::vector<double> y(129);
    for (int i = 0; i <= 128; ++i) y[i] = 2 * d.x[i];
    EXPECT_EQ(d.ChangeVariable(y.data(), 1, nullptr, false), 1.0);
    EXPECT_DOUBLE_EQ(d.MinX(), -10);
    EXPECT_DOUBLE_EQ(d.MaxX(), 14);
    EXPECT_NEAR(d.Integral(), before, 1e-4);
    EXPECT_NEAR(d.Mean(), 2, 1e-3);
    EXPECT_NEAR(d.Sigma(), 2, 2e-3);
    EXPECT_NEAR(d.ValueAt(2, 2, false, false), 0.5, 1e-4);
    EXPECT_STREQ(d.name, "d");

    // A falling map y = 10 - x: the caller's array comes back unchanged, the
    // abscissae fall and the mirrored density keeps its integral.
    distribution2 e = Uniform(0, 4, 64, [](double x) { return Gauss(x, 1, 0.5); });
    std::vector<double> z(65);
    for (int i = 0; i <= 64; ++i) z[i] = 10 - e.x[i];
    const std::vector<double> original = z;
    EXPECT_EQ(e.ChangeVariable(z.data(), 1, nullptr, true), 1.0);
    EXPECT_EQ(z, original);
    EXPECT_EQ(e.Direction(), -1);
    EXPECT_DOUBLE_EQ(e.x[0], 10);
    EXPECT_DOUBLE_EQ(e.x[64], 6);
    EXPECT_NEAR(e.ValueAt(9, 2, false, false), 1, 1e-6);
    // Cut at 2 sigma below the centre: 0.97725 x 0.5 sqrt(2 pi) = 1.22479.
    EXPECT_NEAR(e.Integral(), 0.97725 * 0.5 * std::sqrt(2 * M_PI), 1e-3);
}

TEST(ChangeVariable, ModeZeroKeepsTheNonNegativePartAndReportsItsFraction)
{
    // The identity map of a Gaussian centred on 0: half of it lies at y >= 0.
    distribution2 d = Uniform(-4, 4, 64, [](double x) { return Gauss(x, 0, 1); });
    std::vector<double> y(d.x, d.x + 65);
    EXPECT_NEAR(d.ChangeVariable(y.data(), 0, nullptr, false), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(d.MinX(), 0);
    EXPECT_DOUBLE_EQ(d.MaxX(), 4);
    // y = x + 1 of the same: the fraction at y >= 0 is Phi(1) = 0.8413.
    distribution2 e = Uniform(-4, 4, 64, [](double x) { return Gauss(x, 0, 1); });
    for (int i = 0; i <= 64; ++i) y[i] = e.x[i] + 1;
    EXPECT_NEAR(e.ChangeVariable(y.data(), 0, nullptr, false), 0.8413, 0.01);
    // Nothing to carry: 0 and no change.
    distribution2 empty(0, 1, 8);
    std::vector<double> w(9, 1.0);
    for (int i = 0; i <= 8; ++i) w[i] = i;
    EXPECT_EQ(empty.ChangeVariable(w.data(), 1, nullptr, false), 0.0);
    EXPECT_DOUBLE_EQ(empty.MaxX(), 1);
}

TEST(ChangeVariable, BoundsAndAPeakBetweenTwoBoundPoints)
{
    // A narrow peak at x = 0.5 moved to y = x + 2.2 = 2.7 onto bounds 0, 1, ..
    // 10: no bound point sees it, so its peak value is split by distance,
    // 0.3 to bound 2 and 0.7 to bound 3.
    distribution2 d = Uniform(0.4, 0.6, 10, [](double x) { return Gauss(x, 0.5, 0.02); });
    std::vector<double> y(11), bounds(11);
    for (int i = 0; i <= 10; ++i) {
        y[i] = d.x[i] + 2.2;
        bounds[i] = i;
    }
    EXPECT_EQ(d.ChangeVariable(y.data(), 2, bounds.data(), false), 1.0);
    for (int i = 0; i <= 10; ++i) EXPECT_DOUBLE_EQ(d.x[i], i);
    EXPECT_NEAR(d.values[2], 0.3, 1e-12);
    EXPECT_NEAR(d.values[3], 0.7, 1e-12);
    EXPECT_EQ(d.values[4], 0.0);
}

TEST(ChangeVariable, FoldedMapsAreFoldedOntoTheSortedNewValues)
{
    // y = |x| of a flat distribution on [-1, 1] is flat on [0, 1].
    distribution2 d = Uniform(-1, 1, 16, [](double) { return 1.0; });
    std::vector<double> y(17);
    for (int i = 0; i <= 16; ++i) y[i] = std::fabs(d.x[i]);
    EXPECT_EQ(d.ChangeVariable(y.data(), 1, nullptr, false), 1.0);
    EXPECT_TRUE(std::is_sorted(y.begin(), y.end())); // the map comes back sorted
    EXPECT_DOUBLE_EQ(d.MinX(), 0);
    EXPECT_DOUBLE_EQ(d.MaxX(), 1);
    for (int i = 3; i <= 13; ++i) EXPECT_NEAR(d.values[i], d.values[8], 1e-12) << i;
    // An ordered map only reports its direction.
    double up[] = {0, 1, 2}, down[] = {2, 1, 0};
    distribution2 e(0, 1, 2);
    EXPECT_EQ(e.FoldVariable(up, 1), 1);
    EXPECT_EQ(e.FoldVariable(down, 1), -1);
}

TEST(SumOf, WeightedShiftedBoxesOnTheUnionOfTheirRanges)
{
    // Box A on [0, 2] with weight 1 (density 1/2), box B on [1, 3] with
    // weight 3 (density 3/2): 0.5 on (0, 1), 2 on (1, 2), 1.5 on (2, 3); total 4.
    distribution2 a = Uniform(0, 2, 20, Box(0, 2)), b = Uniform(1, 3, 20, Box(1, 3));
    const distribution2 *list[3] = {&a, nullptr, &b};
    const double weights[3] = {1, 5, 3};
    distribution2 sum(0, 1, 30);
    sum.SumOf(3, list, 2, false, false, weights);
    EXPECT_DOUBLE_EQ(sum.MinX(), 0);
    EXPECT_DOUBLE_EQ(sum.MaxX(), 3);
    for (double x : {0.3, 0.7}) EXPECT_NEAR(sum.ValueAt(x, 2, false, false), 0.5, 0.02) << x;
    for (double x : {1.3, 1.7}) EXPECT_NEAR(sum.ValueAt(x, 2, false, false), 2.0, 0.05) << x;
    for (double x : {2.3, 2.7}) EXPECT_NEAR(sum.ValueAt(x, 2, false, false), 1.5, 0.05) << x;
    EXPECT_NEAR(sum.Integral(), 4, 1e-6);
    // Unweighted: the plain sum, 1 + 1 on the overlap.
    sum.SumOf(3, list, 2, false, false, nullptr);
    EXPECT_NEAR(sum.ValueAt(1.5, 2, false, false), 2, 1e-12);
    EXPECT_NEAR(sum.ValueAt(0.5, 2, false, false), 1, 1e-12);

    // Sources that are all empty: every value 0, the range unchanged.
    distribution2 empty(5, 6, 10), target = Uniform(-1, 1, 10, Box(-1, 1));
    const distribution2 *none[1] = {&empty};
    target.SumOf(1, none, 2, false, false, nullptr);
    EXPECT_DOUBLE_EQ(target.MinX(), -1);
    EXPECT_DOUBLE_EQ(target.MaxX(), 1);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(target.values[i], 0.0);

    // An expanding grid over [1, 40]: steps grow, the grid ends near 0.9999 * 40.
    distribution2 wideSource = Uniform(1, 40, 40, [](double x) { return 1 / x; });
    const distribution2 *one[1] = {&wideSource};
    distribution2 expanding(0, 1, 32);
    expanding.SumOf(1, one, 2, false, true, nullptr);
    EXPECT_DOUBLE_EQ(expanding.x[0], 1);
    EXPECT_NEAR(expanding.x[32], 0.9999 * 40, 0.01);
    for (int i = 2; i <= 32; ++i)
        EXPECT_GT(expanding.x[i] - expanding.x[i - 1], expanding.x[i - 1] - expanding.x[i - 2]);
    EXPECT_NEAR(expanding.ValueAt(10, 2, false, false), 0.1, 2e-3);
}

TEST(SmearOnto, CloudInCellAndGaussianBlurOntoAnEmptiedTarget)
{
    // Three points, 2 at x = 1 and 1 at x = 1.25, 3 at x = 2. The target of
    // 20 intervals gets the range [1 - 0.1, 2 + 0.1] (step 0.06): x = 1 lies
    // between its points 1 (0.96) and 2 (1.02), shared 1/3 : 2/3 by distance.
    distribution2 d(0, 1, 2);
    const double xs[3] = {1, 1.25, 2}, vs[3] = {2, 1, 3};
    d.SetXValues(xs);
    for (int i = 0; i < 3; ++i) d.values[i] = vs[i];
    d.ResetStatistics();
    distribution target(0, 1, 20);
    target.values[7] = 50; // former values are dropped
    EXPECT_EQ(d.SmearOnto(target, 0), 1);
    EXPECT_NEAR(target.first, 0.9, 1e-12);
    EXPECT_NEAR(target.last, 2.1, 1e-12);
    // Before the final normalization the shares are 2 x (1.02 - 1)/0.06 = 2/3 at
    // point 1 and 2 x (1 - 0.96)/0.06 = 4/3 at point 2; the normalization
    // scales both alike.
    EXPECT_NEAR(target.values[2] / target.values[1], 2, 1e-9);
    EXPECT_NEAR(target.Integral(), 6, 1e-9); // the sum of the point values
    EXPECT_EQ(target.values[7], 0.0);        // 1.32: no point nearby
    // A point exactly on a target abscissa puts its whole value there.
    distribution2 on(0, 1, 1);
    const double xo[2] = {0.5, 0.8};
    on.SetXValues(xo);
    on.values[0] = on.values[1] = 1;
    on.ResetStatistics();
    distribution grid(0, 1, 5); // range [0.4, 0.9], step 0.1: 0.5 and 0.8 are points
    on.SmearOnto(grid, 0);
    EXPECT_NEAR(grid.values[1], grid.values[4], 1e-9);
    for (int k : {0, 2, 3, 5}) EXPECT_NEAR(grid.values[k], 0, 1e-9) << k;

    // A blur wider than the point spacing: points of a Gaussian of width 0.5
    // smeared by 1.2 give RMS sqrt(0.25 + 1.44) = 1.3.
    distribution2 g(0, 1, 64);
    std::vector<double> gx(65);
    for (int i = 0; i <= 64; ++i) gx[i] = -3 + 6.0 * i / 64;
    g.SetXValues(gx.data());
    for (int i = 0; i <= 64; ++i) g.values[i] = Gauss(gx[i], 0, 0.5);
    g.ResetStatistics();
    distribution blurred(0, 1, 128);
    g.SmearOnto(blurred, 1.2);
    EXPECT_NEAR(blurred.Mean(), 0, 1e-6);
    EXPECT_NEAR(blurred.Sigma(), 1.3, 0.03);
    EXPECT_NEAR(blurred.Integral(), g.SumValues(), 1e-9);
}

TEST(SmearOnto, MarkersTakeNoPartAndNarrowWidthsShareLinearly)
{
    // Points 1 at x = 2, 3 at x = 4 on a grid made 0..1 with 2 intervals
    // (step 0.5); the third point is a -777 marker at x = 100.
    distribution2 d(0, 1, 2);
    d.SetX(0, 2);
    d.SetX(1, 4);
    d.SetX(2, 100);
    d.values[0] = 1;
    d.values[1] = 3;
    d.values[2] = -777;
    d.ResetStatistics();
    // Width 0.3 is below the step 0.5: linear sharing. Range by hand: lo 2,
    // hi 4, m = max(0.1, (4 - 2 + 1.8) / 10) = 0.38, so 2 - 0.9 - 0.38 = 0.72
    // to 4 + 0.9 + 0.38 = 5.28; the marker neither widens it nor adds to the total.
    distribution target(0, 1, 10);
    EXPECT_EQ(d.SmearOnto(target, 0.3), 1);
    EXPECT_NEAR(target.first, 0.72, 1e-12);
    EXPECT_NEAR(target.last, 5.28, 1e-12);
    EXPECT_NEAR(target.Integral(), 4, 1e-9);
    // Step 0.456: x = 2 lies 1.28 / 0.456 = 2.807 steps in, shared 0.193 : 0.807
    // between points 2 and 3 (before the common normalisation).
    EXPECT_NEAR(target.values[3] / target.values[2], 0.807017543859649 / 0.192982456140351, 1e-9);
    // A width above the step blurs: nothing negative, the total kept, the mean
    // of the two points weighted 1 : 3 is 3.5.
    distribution wide(0, 1, 200);
    d.SmearOnto(wide, 0.6);
    EXPECT_NEAR(wide.Integral(), 4, 1e-6);
    EXPECT_NEAR(wide.Mean(), 3.5, 1e-3);
    EXPECT_GE(wide.MinValue(), 0.0);
}
