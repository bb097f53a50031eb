#include "core/distributions/distribution2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
distribution2 Make(const std::vector<double> &xs, const std::function<double(double)> &f)
{
    distribution2 d(0, 1, static_cast<int>(xs.size()) - 1);
    d.SetXValues(xs.data());
    for (int i = 0; i <= d.n; ++i) d.values[i] = f(xs[i]);
    d.ResetStatistics();
    return d;
}
const std::vector<double> NonUniform = {-2, -1.7, -1.1, -0.2, 0.1, 0.35, 1.2, 2.0, 2.3, 3.5};
} // namespace

TEST(ArrayHelpers, DirectionAndSorting)
{
    const double constant[] = {2, 2, 2}, one[] = {5}, mixed[] = {0, 1, 0.5}, falling[] = {3, 2, 2, 1};
    EXPECT_EQ(ArrayDirection(constant, 3), 1);
    EXPECT_EQ(ArrayDirection(one, 1), 1);
    EXPECT_EQ(ArrayDirection(mixed, 3), 0);
    EXPECT_EQ(ArrayDirection(falling, 4), -1);

    double v[] = {3, 1, 2, 1};
    int16_t index[4];
    SortWithIndex(4, v, index);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(index[0], 1); // the first smallest stays first
    EXPECT_EQ(index[1], 3);
    EXPECT_EQ(index[2], 2);
    EXPECT_EQ(index[3], 0);
    double w[] = {3, 1, 2};
    int16_t rank[3];
    SortWithRank(3, w, rank);
    EXPECT_EQ(rank[0], 2); // 3 went to position 2
    EXPECT_EQ(rank[1], 0);
    EXPECT_EQ(rank[2], 1);
}

TEST(Distribution2, NonUniformLookupsAreExactForLinesAndParabolas)
{
    auto line = [](double x) { return 4 - 0.75 * x; };
    auto parabola = [](double x) { return 1 + 0.5 * x * x; };
    for (const bool falling : {false, true}) {
        std::vector<double> xs = NonUniform;
        if (falling) std::reverse(xs.begin(), xs.end());
        distribution2 l = Make(xs, line), q = Make(xs, parabola);
        EXPECT_EQ(l.Direction(), falling ? -1 : 1);
        for (double x = -2; x <= 3.5; x += 0.0917) {
            for (int mode : {2, 3, 4})
                EXPECT_NEAR(l.ValueAt(x, mode, false, false), line(x), 1e-12) << mode << " " << x;
            EXPECT_NEAR(q.ValueAt(x, 3, false, false), parabola(x), 1e-12) << x;
        }
        for (int k = 0; k <= l.n; ++k) EXPECT_EQ(l.ValueAt(xs[k], 3, false, false), line(xs[k])) << k;
        EXPECT_EQ(l.ValueAt(3.6, 2, false, false), 0);
        EXPECT_EQ(l.ValueAt(-2.1, 2, false, false), 0);
    }
    // Exponentials in log mode.
    distribution2 e = Make(NonUniform, [](double x) { return std::exp(-x); });
    for (double x = -2; x <= 3.5; x += 0.13)
        for (int mode : {2, 3, 4}) EXPECT_NEAR(e.ValueAt(x, mode, true, false) / std::exp(-x), 1, 1e-9) << x;
}

TEST(Distribution2, UnorderedAbscissae)
{
    distribution2 d = Make({0, 2, 1, 3}, [](double x) { return 10 * x; });
    EXPECT_EQ(d.Direction(), 0);
    EXPECT_EQ(d.ValueAt(1.5, 2, false, false), 0); // no lookup on unordered points
    EXPECT_EQ(d.MinX(), 0);
    EXPECT_EQ(d.MaxX(), 3);
    int16_t swaps[3];
    EXPECT_EQ(d.SortByX(swaps), 1);
    EXPECT_EQ(d.x[1], 1);
    EXPECT_EQ(d.values[1], 10);
    EXPECT_EQ(swaps[1], 2);
    EXPECT_DOUBLE_EQ(d.ValueAt(1.5, 2, false, false), 15);
    // A spline lookup sorts an unordered distribution first.
    distribution2 s = Make({0, 2, 1, 3}, [](double x) { return 10 * x; });
    EXPECT_NEAR(s.SplineValue(2.5, 0, false), 25, 1e-12);
    EXPECT_EQ(s.x[2], 2);
}

TEST(Distribution2, LogCrossCheckAndPairRule)
{
    // Values 0, 1, 1: the main scheme follows the -99 floor of ln 0, the pair
    // rule replaces 0 by 1e-15; they disagree and the pair rule wins, times 0.99999.
    distribution2 d = Make({0, 1, 2}, [](double x) { return x == 0 ? 0.0 : 1.0; });
    EXPECT_NEAR(d.ValueAt(0.5, 2, true, false) / (0.99999 * std::pow(10, -7.5)), 1, 1e-9);
    EXPECT_NEAR(d.InterpolatePair(0.5, 0, true, false) / std::pow(10, -7.5), 1, 1e-9);
    distribution2 z = Make({0, 1, 2}, [](double x) { return x == 2 ? 1.0 : 0.0; });
    EXPECT_EQ(z.ValueAt(0.5, 2, true, false), 0);
    // Isolated pair: from 1e-15 to 1 in logarithm.
    distribution2 p = Make({0, 1}, [](double x) { return x; });
    EXPECT_NEAR(p.InterpolatePair(0.25, 0, true, false) / std::pow(10, -15 * 0.75), 1, 1e-9);
}

// The log-linear lookup as an end of its interval goes to 0: a zero end is taken at 1e-15 of the smaller of
// the other end and the positive outer neighbours (here 1e-15 x 1e-3), and a positive end below that floor at
// the floor too, so the value halfway, sqrt(1e-18 x 1e-3) = 3.16e-11 by hand, is reached continuously; a value
// taken as it was (1e-25: 1e-14 halfway) jumps by a factor 3000 as the end moves by 1e-25. At 0 exactly the
// two schemes of the lookup disagree and give 0.99999 of it, as before.
TEST(Distribution2, LogLookupMovesContinuouslyAsAnEndGoesToZero)
{
    const double floorLine = std::sqrt(1e-18 * 1e-3);
    for (double end : {1e-18 * (1 + 1e-9), 1e-18 * (1 - 1e-9), 1e-25, 1e-50, 1e-300, 0.0}) {
        const std::vector<double> values = {0.5, end, 1e-3, 0.2};
        distribution2 d = Make({0, 1, 2, 3}, [&](double x) { return values[int(x)]; });
        const double expected = end > 0 ? floorLine : 0.99999 * floorLine;
        EXPECT_NEAR(d.ValueAt(1.5, 2, true, false) / expected, 1, 1e-9) << end;
        EXPECT_NEAR(d.InterpolatePair(1.5, 1, true, false) / floorLine, 1, 1e-9) << end;
        // The set's columns resampled together take the same line.
        distribution2 target = Make({1.5, 1.75}, [](double) { return 0.0; });
        distribution2 *columns[1] = {&d};
        const bool logs[1] = {true};
        distribution2::ResampleColumnsOnto(columns, logs, 1, target, 2, false, false);
        EXPECT_NEAR(d.values[0] / expected, 1, 1e-9) << end;
    }
}

TEST(Distribution2, RangeScalingAndSplineEnds)
{
    distribution2 d(0, 5, 10); // step 0.5
    for (int i = 0; i <= 10; ++i) d.values[i] = 1 + i;
    d.ResetStatistics();
    EXPECT_NEAR(d.SplineValue(5 * (1 + 1e-9), 0, false), 11, 1e-9);
    EXPECT_EQ(d.SplineValue(6, 0, false), 0);
    d.ScaleX(2, false);
    EXPECT_EQ(d.x[10], 10);
    EXPECT_EQ(d.last, 10);
    d.ScaleX(-1, true); // reorder: rising again
    EXPECT_EQ(d.x[0], -10);
    EXPECT_EQ(d.values[0], 11);
    distribution2 c(0, 5, 10);
    c.ScaleX(1e-7, false);
    EXPECT_DOUBLE_EQ(c.first, -1e-5);
    EXPECT_DOUBLE_EQ(c.last, 1e-5);
    EXPECT_EQ(c.values[5], 1);
    EXPECT_EQ(c.SumValues(), 1);
}

TEST(Distribution2, IntegralsAndStatisticsOnNonUniformGrid)
{
    // Triangle 1 - |x| on [-1, 1] with non-uniform points including the apex:
    // piecewise linear, so the interval integrals are exact: area 1, mean 0,
    // median 0.
    const std::vector<double> xs = {-1, -0.8, -0.45, -0.3, 0, 0.1, 0.5, 0.55, 1};
    distribution2 t = Make(xs, [](double x) { return 1 - std::fabs(x); });
    EXPECT_NEAR(t.Integral(), 1, 1e-14);
    // Interval means are centroids of 9 samples each: close to, not exactly, 0.
    EXPECT_NEAR(t.Mean(), 0, 5e-3);
    EXPECT_NEAR(t.Median(), 0, 2e-3);
    EXPECT_NEAR(t.AverageValue(), 0.5, 1e-14);
    t.NormalizeTo(3, true, false);
    EXPECT_NEAR(t.Integral(), 3, 1e-13);
    // Sigma from interval centroids: the width inside each interval is not
    // counted, so it lies below the true sqrt(1/6).
    EXPECT_LT(t.Sigma(), std::sqrt(1 / 6.0));
    EXPECT_GT(t.Sigma(), 0.9 * std::sqrt(1 / 6.0));
    // Point statistics with weights |v|: mean of a symmetric set is 0.
    distribution2 s = Make({-1, 0, 1}, [](double x) { return 1.0; });
    EXPECT_NEAR(s.PointMeanSigma(), std::sqrt(2 / 3.0), 1e-15);
    EXPECT_EQ(s.CachedMean(), 0);
    // Smooth shape on a non-uniform grid: sin on [0, pi], integral 2, by the
    // uniform spline resampling (IntegralBetween) and the fine three-point sampling.
    std::vector<double> sx;
    for (int i = 0; i <= 60; ++i) sx.push_back(M_PI * (i + 0.3 * std::sin(0.7 * i)) / 60.3 * 60.3 / 60);
    sx.back() = M_PI;
    distribution2 sn = Make(sx, [](double x) { return std::sin(x); });
    EXPECT_NEAR(sn.Integral(), 2, 2e-3); // linear between points: h^2/12 error
    EXPECT_NEAR(sn.IntegralBetween(0, M_PI / 2), 1, 2e-3);
    EXPECT_NEAR(sn.FineIntegral(false), 2, 1e-4);
    EXPECT_NEAR(sn.Median(), M_PI / 2, 2e-3);
    distribution2 zero = Make(xs, [](double) { return 0.0; });
    EXPECT_EQ(zero.Median(), -777);
    EXPECT_EQ(zero.Mean(), -777);
    EXPECT_EQ(zero.IntegralBetween(1, 0), 0);
}

TEST(Distribution2, PeakWidthsOfAGaussian)
{
    // Gaussian of sigma 0.8 around 1 on 161 falling points: FWHM = 2.3548 sigma
    // (2 sqrt(2 ln 2) = 2.35482), edges at 1 +- 1.17741 sigma.
    std::vector<double> xs;
    for (int i = 160; i >= 0; --i) xs.push_back(-3 + 0.05 * i);
    distribution2 g = Make(xs, [](double x) { return std::exp(-(x - 1) * (x - 1) / (2 * 0.64)); });
    double edges[3];
    EXPECT_NEAR(g.SigmaFromFWHM(edges), 0.8 * 2.35482 / 2.3548, 1e-3);
    EXPECT_EQ(g.x[0], -3); // made increasing
    EXPECT_NEAR(edges[0], 1 - 1.17741 * 0.8, 1e-3);
    EXPECT_NEAR(edges[1], 1, 1e-12);
    EXPECT_NEAR(edges[2], 1 + 1.17741 * 0.8, 1e-3);
    double centre = 0;
    EXPECT_NEAR(g.LeftWidth(0, &centre), 0.8, 1e-3);
    EXPECT_NEAR(centre, 1, 1e-12);
    // RMS of one half of a Gaussian about its centre is sigma; the point sum
    // counts the centre point fully (not half), which lowers it by ~1% here.
    EXPECT_NEAR(g.RightWidth(1, &centre), 0.8, 0.015);
    EXPECT_NEAR(g.PeakCentroid(2), 1, 1e-12);
    distribution2 zero(0, 1, 4);
    centre = 5;
    EXPECT_EQ(zero.LeftWidth(1, &centre), 0);
    EXPECT_EQ(centre, -777);
    centre = 5;
    zero.LeftWidth(3, &centre);
    EXPECT_EQ(centre, 5);
}

TEST(Distribution2, ResamplingAndRegularize)
{
    distribution2 src = Make(NonUniform, [](double x) { return 2 * x + 5; });
    distribution2 target(3, -1, 8, "t", "u");
    distribution2 r(src);
    r.SetName("src");
    r.ResampleOnto(target, 2, false, false, false);
    EXPECT_EQ(r.n, 8);
    EXPECT_EQ(r.x[0], 3);
    EXPECT_STREQ(r.name, "src");
    for (int i = 0; i <= 8; ++i) EXPECT_NEAR(r.values[i], 2 * r.x[i] + 5, 1e-12);
    distribution2 clamped(r);
    r.ResampleRange(-4, 0, 2, false, false, true); // extrapolated beyond -1 on the end line
    EXPECT_NEAR(r.values[0], -3, 1e-12);
    clamped.ResampleRange(-4, 0, 2, false, true, true);
    EXPECT_EQ(clamped.values[0], 0);
    distribution2 s(src);
    s.AddInterpolated(src, 2, false, false, false);
    EXPECT_NEAR(s.values[3], 2 * (2 * NonUniform[3] + 5), 1e-12);

    // -777 points dropped, equal abscissae merged, wide gaps filled every two mean steps.
    distribution2 g = Make({0, 0.5, 1, 1, -777, 9}, [](double x) { return x; });
    g.values[3] = 3;
    g.Regularize();
    // Sorted: -777 (dropped), 0, 0.5, 1 (values 1 and 3 -> 2), 9; mean step (9 + 777)/5.
    EXPECT_EQ(g.x[0], 0);
    EXPECT_EQ(g.x[2], 1);
    EXPECT_EQ(g.values[2], 2);
    EXPECT_EQ(g.x[g.n], 9);
    EXPECT_EQ(g.n, 3);
}

TEST(Distribution2, SmoothingSortsAndAverages)
{
    distribution2 d = Make({0, 1, 2, 3, 4}, [](double x) { return x == 2 ? 1.0 : 0.0; });
    d.SmoothGaussian(0, 4, 1); // w = 1 step
    const double g1 = std::exp(-0.5), g2 = std::exp(-2.0);
    EXPECT_NEAR(d.values[2], 1 / (1 + 2 * g1 + 2 * g2), 1e-12);
    // Point 1 sees the unsmoothed spike; its neighbours 0, 2, 3 and 4 (at 3w, not beyond).
    EXPECT_NEAR(d.values[1], g1 / (1 + 2 * g1 + g2 + std::exp(-4.5)), 1e-12);
}

TEST(Distribution2, DegenerateIntervalsAndOnePointDistributions)
{
    // Value 1 on the non-uniform points from -2 to 3.5: an interval that
    // meets the abscissae only at an end encloses no area.
    const distribution2 flat = Make(NonUniform, [](double) { return 1.0; });
    const double touching[][2] = {{-4, -2}, {3.5, 5}, {-2, -2}, {3.5, 3.5}};
    for (const auto &ab : touching) {
        SCOPED_TRACE(testing::Message() << ab[0] << " to " << ab[1]);
        EXPECT_EQ(flat.IntegralBetween(ab[0], ab[1]), 0);
        EXPECT_EQ(flat.IntegralBetween(ab[0], ab[1], true), 0);
    }
    EXPECT_NEAR(flat.IntegralBetween(-3, -1.7), 0.3, 1e-12);

    // One point (n = 0): no interval, so its width is 0 and nothing is read
    // beyond the single abscissa.
    distribution2 one(0, 1, 0);
    const double x0[] = {5};
    one.SetXValues(x0);
    one.values[0] = 2;
    one.ResetStatistics();
    EXPECT_EQ(one.IntervalWidth(0), 0);
    EXPECT_EQ(one.Integral(), 0);
    EXPECT_EQ(one.IntervalIntegral(0), 0);
    EXPECT_EQ(one.ValueAt(5, 2, false, false), 2);
    EXPECT_EQ(one.ValueAt(5.5, 3, false, false), 0);
}

TEST(Distribution2, RegularizeFillsGapsFromTheKeptPointsOnly)
{
    // Value 1 at x = 0, 1 and 10, and a point at x = 2 whose value is the
    // -777 marker. The mean step is 10/3, so the gap from 1 to 10 gets
    // floor(9 / (20/3)) = 1 point at 1 + 20/3. It lies between kept points of
    // value 1 and must be 1; the dropped marker must not leak into it. A point
    // with an undefined abscissa is dropped the same way (it sorts first and
    // widens the mean step: (10 + 777)/4, so no gap is filled there).
    struct Case
    {
        std::vector<double> xs, vs;
        std::vector<double> keptX;
    };
    const Case cases[] = {
        {{0, 1, 2, 10}, {1, 1, -777, 1}, {0, 1, 1 + 20 / 3.0, 10}},
        {{0, 1, 10, 2}, {1, 1, 1, -777}, {0, 1, 1 + 20 / 3.0, 10}}, // unordered
        {{0, 1, -777, 10}, {1, 1, 1, 1}, {0, 1, 10}},
    };
    for (const Case &c : cases) {
        distribution2 d(0, 1, static_cast<int>(c.xs.size()) - 1);
        d.SetXValues(c.xs.data());
        for (int i = 0; i <= d.n; ++i) d.values[i] = c.vs[i];
        d.ResetStatistics();
        d.Regularize();
        ASSERT_EQ(d.n + 1, static_cast<int>(c.keptX.size()));
        for (int i = 0; i <= d.n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(d.x[i], c.keptX[i], 1e-12);
            EXPECT_EQ(d.values[i], 1);
        }
    }
}

// A batch (resampling, integral) measures the abscissae once and searches on from the last interval
// found; it must read exactly the values that lookups one by one on a fresh copy read.
TEST(Distribution2, BatchLookupsEqualSingleLookups)
{
    const std::vector<std::vector<double>> layouts = {
        NonUniform,                                   // increasing
        {-2, -1.1, -1.1, -0.2, 0.35, 0.35, 2.0, 3.5}, // increasing with repeated abscissae
        {3.5, 2.3, 1.2, 0.1, -0.2, -1.7, -2},         // decreasing
        {-2, 0.1, -1.1, 2.3, 1.2, 3.5},               // unordered
    };
    // Increasing across and beyond the range, on nodes and between them; then decreasing.
    std::vector<double> grid;
    for (int k = 0; k <= 60; ++k) grid.push_back(-2.6 + 0.1 * k);
    for (double v : {-1.1, -1.1, 0.35, 3.5, 1.0, -2.0}) grid.push_back(v);
    distribution2 target(0, 1, static_cast<int>(grid.size()) - 1);
    target.SetXValues(grid.data());
    for (const auto &xs : layouts)
        for (int mode : {2, 3, 4})
            for (bool log : {false, true})
                for (bool extrapolate : {false, true}) {
                    const distribution2 src =
                        Make(xs, [](double x) { return std::exp(-0.5 * x * x) + 0.1 * x + 0.3; });
                    distribution2 batch(src);
                    batch.ResampleOnto(target, mode, log, false, extrapolate);
                    for (int i = 0; i <= target.n; ++i) {
                        const distribution2 single(src);
                        const double at = target.x[i];
                        const double v = extrapolate ? single.ValueExtrapolated(at, mode, log, false)
                                                     : single.ValueAt(at, mode, log, false);
                        EXPECT_EQ(batch.values[i], v)
                            << "layout " << xs.size() << " mode " << mode << " log " << log << " at " << at;
                    }
                }
    const distribution2 src = Make(NonUniform, [](double x) { return 1.0 + x * x; });
    double sum = 0.0;
    for (int i = 0; i < src.n; ++i) sum += distribution2(src).IntervalIntegral(i);
    EXPECT_EQ(src.Integral(), sum);
}

TEST(Distribution2, ColumnResamplingEqualsResamplingEachColumnAlone)
{
    // Columns sharing their abscissae, resampled together, take the same
    // numbers as each column resampled on its own: linear columns (with
    // plateaus of equal values, zeros next to non-zero values, negative
    // values and columns of zeros) and logarithmic ones (with zeros and values below the floor of
    // the logarithms), on rising, repeated and falling abscissae.
    const std::vector<std::vector<double>> layouts = {
        NonUniform,
        {-2, -1.1, -1.1, -0.2, 0.35, 0.35, 2.0, 3.5},
        {3.5, 2.3, 1.2, 0.1, -0.2, -1.7, -2},
    };
    const std::vector<std::function<double(double)>> shapes = {
        [](double x) { return std::exp(-0.5 * x * x) + 0.1 * x + 0.3; },
        [](double x) { return x < -0.5  ? 0.0
                              : x < 1.5 ? 2.0
                                        : -0.5 * x; },
        [](double x) { return x > 0.2 && x < 2.1 ? 1e-45 : std::exp(-x * x); },
        [](double x) { return std::fabs(x - 0.1) < 0.3 ? 0.0 : 1.0 + x; },
        [](double x) { return x < 0.0 ? 0.0 : -1.0; },
        [](double) { return 0.0; },
        [](double) { return 0.0; },
    };
    std::vector<double> grid;
    for (int k = 0; k <= 70; ++k) grid.push_back(-2.6 + 0.09 * k);
    for (double v : {-1.1, 0.35, 3.5, -2.0}) grid.push_back(v);
    std::sort(grid.begin(), grid.end());
    // A rising grid, and the same grid going back down over nodes and between them.
    std::vector<double> back = grid;
    for (double v : {3.5, 1.0, 0.35, 0.3, -1.1, -2.0, 2.2}) back.push_back(v);
    for (const auto &points : {grid, back}) {
        distribution2 target(0, 1, static_cast<int>(points.size()) - 1);
        target.SetXValues(points.data());
        const int count = static_cast<int>(2 * shapes.size());
        for (const auto &xs : layouts)
            for (int mode : {2, 3})
                for (bool clamp : {false, true})
                    for (bool extrapolate : {false, true}) {
                        std::vector<distribution2> together, alone;
                        std::vector<char> logs;
                        for (int c = 0; c < count; ++c) {
                            together.push_back(Make(xs, shapes[c % shapes.size()]));
                            alone.push_back(together.back());
                            logs.push_back(c >= int(shapes.size()));
                        }
                        std::vector<distribution2 *> columns;
                        bool logFlags[16];
                        for (int c = 0; c < count; ++c) {
                            columns.push_back(&together[c]);
                            logFlags[c] = logs[c];
                        }
                        distribution2::ResampleColumnsOnto(columns.data(), logFlags, count, target, mode,
                                                           clamp, extrapolate);
                        for (int c = 0; c < count; ++c) {
                            alone[c].ResampleOnto(target, mode, logs[c], clamp, extrapolate);
                            ASSERT_EQ(together[c].n, alone[c].n);
                            for (int i = 0; i <= target.n; ++i) {
                                EXPECT_EQ(together[c].x[i], target.x[i]);
                                EXPECT_EQ(together[c].values[i], alone[c].values[i])
                                    << "layout " << xs.size() << " mode " << mode << " clamp " << clamp
                                    << " extrapolate " << extrapolate << " column " << c << " at "
                                    << target.x[i];
                            }
                        }
                    }
    }
}

TEST(Distribution2, RenewedEqualsNew)
{
    // A used distribution (unordered abscissae, values, a prepared spline,
    // cached statistics, labels) renewed to the grid of a new one is that
    // new one in every field and every lookup: with the same point count, with
    // another, and with a zero-width range (widened around 0).
    struct Case
    {
        double x0, x1;
        int n;
        const char *name, *unit;
    };
    const Case cases[] = {{-1, 4, 9, nullptr, nullptr}, {2, 0.5, 16, "momentum", "MeV/c"}, {3, 3, 9, "E", nullptr}};
    for (const Case &c : cases) {
        distribution2 used = Make(NonUniform, [](double x) { return 1 + x * x; });
        used.SetX(3, 5.0);
        used.SetName("a label longer than the smallest buffer of a name");
        used.SetUnit("mm");
        used.Mean();
        used.SplineValue(0.3, 0, false); // prepares the spline
        used.Renew(c.x0, c.x1, c.n, c.name, c.unit);
        distribution2 fresh(c.x0, c.x1, c.n, c.name, c.unit);
        ASSERT_EQ(used.n, fresh.n);
        EXPECT_EQ(used.first, fresh.first);
        EXPECT_EQ(used.last, fresh.last);
        EXPECT_EQ(used.step, fresh.step);
        EXPECT_EQ(used.CachedMean(), fresh.CachedMean());
        EXPECT_EQ(used.CachedSigma(), fresh.CachedSigma());
        EXPECT_EQ(used.CachedMax(), fresh.CachedMax());
        EXPECT_EQ(used.cachedMin, fresh.cachedMin);
        EXPECT_EQ(used.splineReady, fresh.splineReady);
        EXPECT_EQ(used.name == nullptr, c.name == nullptr);
        if (c.name) {
            EXPECT_STREQ(used.name, c.name);
        }
        EXPECT_EQ(used.unit == nullptr, c.unit == nullptr);
        if (c.unit) {
            EXPECT_STREQ(used.unit, c.unit);
        }
        for (int i = 0; i <= fresh.n; ++i) {
            EXPECT_EQ(used.x[i], fresh.x[i]);
            EXPECT_EQ(used.values[i], fresh.values[i]);
            used.values[i] = fresh.values[i] = std::sin(i);
        }
        used.ResetStatistics();
        fresh.ResetStatistics();
        const double at = fresh.first + 0.37 * (fresh.last - fresh.first);
        EXPECT_EQ(used.SplineValue(at, 0, false), fresh.SplineValue(at, 0, false));
        EXPECT_EQ(used.Mean(), fresh.Mean());
    }
}

TEST(Distribution2, RegularizeNeverDuplicatesAKeptPointSoTheSplineStaysTrue)
{
    // x = 0, 1, 2, 3, 6: the mean step is 6/4 = 1.5 and the gap from 3 to 6
    // is exactly 2 mean steps, so its one filler would land on 6 itself. Two
    // knots at one abscissa bend the cubic spline between 3 and 6 (a straight
    // line 1 + x then reads about 5.93 at 4.5 instead of 5.5); the kept points
    // must stay strictly rising and the line straight.
    distribution2 d = Make({0, 1, 2, 3, 6}, [](double x) { return 1 + x; });
    d.Regularize();
    ASSERT_EQ(d.n, 4);
    for (int i = 0; i < d.n; ++i) EXPECT_LT(d.x[i], d.x[i + 1]) << i;
    for (double at : {1.5, 4.5, 5.9}) EXPECT_NEAR(d.ValueAt(at, 4, false, false), 1 + at, 1e-12) << at;

    // A gap of 2.5 mean steps still gets its two fillers.
    distribution2 wide = Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 40},
                              [](double x) { return 1 + x; });
    wide.Regularize(); // mean step 2, gap 21: floor(21 / 4) = 5 fillers at 23, 27, ..., 39
    ASSERT_EQ(wide.n, 25);
    EXPECT_DOUBLE_EQ(wide.x[20], 23);
    EXPECT_DOUBLE_EQ(wide.x[24], 39);
    EXPECT_DOUBLE_EQ(wide.values[24], 40);
}

TEST(Distribution2, RegularizeOfOnlyUndefinedPointsKeepsOnePointToRead)
{
    // With every point dropped there would be no point left: the range and
    // every lookup read x[0] and values[0], past an empty array. One point of
    // value 0 at the first abscissa is kept instead.
    distribution2 d = Make({1, 2, 3}, [](double) { return -777.0; });
    d.Regularize();
    ASSERT_EQ(d.n, 0);
    EXPECT_EQ(d.x[0], 1);
    EXPECT_EQ(d.values[0], 0);
    EXPECT_EQ(d.MinX(), 1);
    EXPECT_EQ(d.MaxX(), 1);
    EXPECT_EQ(d.Integral(), 0);
    EXPECT_EQ(d.Median(), -777);
}

TEST(Distribution2, MedianOfAFallingArrayIsTheTrueMedianNotAGridPoint)
{
    // Density v = x on [0, 4], given from x = 4 down to 0 and from 0 up to 4.
    // Half the area, 4, lies above m = sqrt(8) (hand: (16 - m^2)/2 = 4). On the
    // falling array the bisected interval runs from 3 down to 2; integrating
    // from its start to a mid point below it must not be an empty interval
    // (that would pin the median at the grid point 2).
    const auto density = [](double x) { return x; };
    const distribution2 falling = Make({4, 3, 2, 1, 0}, density);
    const distribution2 rising = Make({0, 1, 2, 3, 4}, density);
    EXPECT_NEAR(falling.Median(), std::sqrt(8.0), 2e-3);
    EXPECT_NEAR(rising.Median(), std::sqrt(8.0), 2e-3);
}
