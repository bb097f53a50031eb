#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/state/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Fills d with f at its abscissae.
void Fill(distribution &d, const std::function<double(double)> &f)
{
    for (int i = 0; i <= d.n; ++i) d.values[i] = f(d.Abscissa(i));
    d.ResetStatistics();
}

double Gauss(double x, double mean, double sigma)
{
    return std::exp(-(x - mean) * (x - mean) / (2 * sigma * sigma));
}

const double SqrtTwoPi = 2.5066282746310002;
} // namespace

TEST(Distribution, ConstructionAndGrid)
{
    distribution d(2, 4, 8, "thick", "micron");
    EXPECT_EQ(d.step, 0.25);
    EXPECT_STREQ(d.name, "thick");
    EXPECT_EQ(d.CachedMean(), -777);
    EXPECT_EQ(d.CachedSigma(), 0);
    EXPECT_EQ(d.CachedMax(), -1e50);
    distribution zero(5, 5, 100); // zero step: widened around 0, not 5
    EXPECT_EQ(zero.step, 1e-5);
    EXPECT_DOUBLE_EQ(zero.first, -5e-4);
    EXPECT_DOUBLE_EQ(zero.last, 5e-4);
    distribution dflt(0, 1, -1);
    EXPECT_EQ(dflt.n, DistributionPointCount);

    distribution down(10, 0, 10);
    EXPECT_EQ(down.Direction(), -1);
    EXPECT_EQ(down.MinX(), 0);
    EXPECT_EQ(down.MinXIndex(), 10);
    EXPECT_EQ(down.MaxXIndex(), 0);
    int i0, i1;
    EXPECT_EQ(down.FindInterval(7.5, i0, i1), 1);
    EXPECT_EQ(i0, 2);
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(down.FindInterval(7, i0, i1), 0);
    EXPECT_EQ(down.FindInterval(11, i0, i1), -1);
    EXPECT_EQ(down.NearestIndex(7.4), 3);

    // Copies never share arrays.
    distribution copy(d);
    copy.values[0] = 9;
    copy.SetName(nullptr);
    EXPECT_EQ(d.values[0], 0);
    EXPECT_STREQ(d.name, "thick");
    distribution other(0, 1, 3);
    other = d;
    EXPECT_EQ(other.n, 8);
    EXPECT_STREQ(other.unit, "micron");
}

TEST(Distribution, NamesReplacedInPlaceOrAnewKeepTheirText)
{
    // Texts shorter and longer than a name's smallest buffer (32 characters
    // with the zero), in turn, and a copy that takes one in place: every
    // text reads back whole, and the copy's buffer is its own.
    const std::string longText(45, 'x'), edge(31, 'e'), over(32, 'o');
    distribution d(0, 1, 4, "energy", "MeV/u");
    for (const char *text : {"E", longText.c_str(), "momentum", edge.c_str(), over.c_str(), "", "Brho"}) {
        d.SetName(text);
        EXPECT_STREQ(d.name, text);
    }
    distribution copy(0, 1, 4, "a name of the copy", nullptr);
    copy = d;
    copy.SetName("changed");
    EXPECT_STREQ(d.name, "Brho");
    EXPECT_STREQ(copy.name, "changed");
    EXPECT_STREQ(copy.unit, "MeV/u");
    d.SetUnit(nullptr);
    EXPECT_EQ(d.unit, nullptr);
    EXPECT_STREQ(copy.unit, "MeV/u");

    // Labels given up are kept per thread for the next ones: two threads
    // that drop and retake labels, and end holding some, read their own.
    auto round = [](const char *label, bool *ok) {
        *ok = true;
        thread_local distribution held(0, 1, 2, "held to the thread's end");
        for (int i = 0; i < 100; ++i) {
            distribution a(0, 1, 2, label, "u"), b(0, 1, 2);
            a = b; // gives the labels up
            a.SetName(label);
            *ok = *ok && std::strcmp(a.name, label) == 0 && a.unit == nullptr;
        }
        *ok = *ok && std::strcmp(held.name, "held to the thread's end") == 0;
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(round, "first", &ok1), t2(round, "second thread's label", &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(Distribution, EveryModeInterpolatesALineExactly)
{
    // y = 3 - 0.5 x is reproduced by linear, three-point (parabolas through
    // collinear points) and natural spline (zero second derivatives) lookups,
    // on upward and downward grids, between and on the points.
    auto line = [](double x) { return 3 - 0.5 * x; };
    for (const bool downward : {false, true}) {
        distribution d(downward ? 4 : -2, downward ? -2 : 4, 12);
        Fill(d, line);
        for (int mode : {0, 2, 3, 4})
            for (double x = -2; x <= 4; x += 0.173)
                EXPECT_NEAR(d.ValueAt(x, mode, false), line(x), 1e-12) << "mode " << mode << " x " << x;
        EXPECT_EQ(d.ValueAt(4, 3, false), line(4));
        EXPECT_EQ(d.ValueAt(4.001, 3, false), 0); // just outside
        EXPECT_EQ(d.ValueAt(-2.001, 4, false), 0);
    }
    // In log mode the logarithm is interpolated: an exponential is exact.
    for (const bool downward : {false, true}) {
        distribution e(downward ? 3 : 0, downward ? 0 : 3, 6);
        Fill(e, [](double x) { return 2 * std::exp(-1.5 * x); });
        for (int mode : {2, 3, 4})
            for (double x = 0; x <= 3; x += 0.21)
                EXPECT_NEAR(e.ValueAt(x, mode, true) / (2 * std::exp(-1.5 * x)), 1, 1e-12)
                    << mode << " " << x;
    }
}

TEST(Distribution, ThreePointAndSplineAccuracy)
{
    // Parabolas reproduce a quadratic exactly.
    distribution q(0, 2, 8);
    Fill(q, [](double x) { return 1 + x * x; });
    for (double x = 0.01; x < 2; x += 0.097) EXPECT_NEAR(q.ValueAt(x, 3, false), 1 + x * x, 1e-12);
    // Spline of sin on [0, pi] (zero curvature at both ends, so the natural
    // end conditions are right): error O(h^4) ~ h^4/384 ~ 1e-6 for h = pi/16.
    distribution s(0, M_PI, 16);
    Fill(s, [](double x) { return std::sin(x); });
    double worstSpline = 0, worstLinear = 0;
    for (double x = 0.05; x < M_PI; x += 0.031) {
        worstSpline = std::max(worstSpline, std::fabs(s.ValueAt(x, 4, false) - std::sin(x)));
        worstLinear = std::max(worstLinear, std::fabs(s.ValueAt(x, 2, false) - std::sin(x)));
    }
    EXPECT_LT(worstSpline, 2e-5);
    EXPECT_GT(worstLinear, 1e-3); // h^2/8 ~ 5e-3: the spline does much better
    // Derivatives of the spline: cos and -sin.
    EXPECT_NEAR(s.SplineValue(1.0, 1, false), std::cos(1.0), 2e-4);
    EXPECT_NEAR(s.SplineValue(1.0, 2, false), -std::sin(1.0), 2e-2);

    // Downward grid (first 10, last 0): 7.5 lies between points 2 and 3.
    distribution down(10, 0, 10);
    Fill(down, [](double x) { return x * x; });
    EXPECT_DOUBLE_EQ(down.ValueAt(7.5, 0, false), 0.5 * (64 + 49));
    distribution up(0, 10, 10);
    Fill(up, [](double x) { return x * x; });
    EXPECT_NEAR(down.SplineValue(7.5, 0, false), up.SplineValue(7.5, 0, false), 1e-12);
    EXPECT_NEAR(down.ValueAt(7.5, 3, false), 56.25, 1e-12);
}

// Splines prepared on uniform grids are kept by their inputs: a distribution that differs from one prepared
// just before only in its step, in one value by the last bit, or in its number of points (the same leading
// values) must get its own spline, the one a thread that kept nothing prepares.
TEST(Distribution, KeptSplinesServeOnlyTheSameInputs)
{
    auto secondDerivatives = [](const distribution &d) {
        d.PrepareSpline();
        return std::vector<double>(d.spline, d.spline + d.n + 1);
    };
    distribution base(0, 4, 16);
    Fill(base, [](double x) { return std::exp(-x) * (1 + x * x); });
    distribution otherStep(0, 8, 16), otherValue(base), longer(0, 4.25, 17);
    std::copy(base.values, base.values + 17, otherStep.values);
    otherValue.values[7] = std::nextafter(otherValue.values[7], 1.0);
    std::copy(base.values, base.values + 17, longer.values);
    longer.values[17] = 0.3;
    for (const distribution *d : {&otherStep, &otherValue, &longer}) {
        std::vector<double> fresh;
        std::thread([&] { fresh = secondDerivatives(*d); }).join();
        distribution before(base), same(*d);
        before.ResetStatistics();
        same.ResetStatistics();
        secondDerivatives(before);
        EXPECT_EQ(secondDerivatives(same), fresh) << d->n << " " << d->step;
        // The same inputs again get the same numbers.
        distribution again(*d);
        again.ResetStatistics();
        EXPECT_EQ(secondDerivatives(again), fresh);
    }
}

TEST(Distribution, LogLookupWithZeros)
{
    distribution d(0, 4, 4);
    const double v[] = {4, 0, 0, 1e-4, 2};
    d.SetValues(v);
    EXPECT_EQ(d.ValueAt(1.5, 2, true), 0); // both ends zero
    // Interval [2, 3]: the zero end becomes 1e-15 * the other end 1e-4 = 1e-19;
    // halfway the log interpolation gives sqrt(1e-19 * 1e-4).
    EXPECT_NEAR(d.ValueAt(2.5, 2, true) / std::sqrt(1e-19 * 1e-4), 1, 1e-9);
    // Interval [0, 1]: zero replaced by 1e-15 * the other end 4.
    EXPECT_NEAR(d.ValueAt(0.5, 2, true) / std::sqrt(4 * 4e-15), 1, 1e-9);
}

// The floor of a zero end (1e-15 of the other end) does not follow the outer
// neighbours: as the neighbour before the interval goes from 0 to a trace of
// 1e-30 the value halfway stays sqrt(1e-19 x 1e-4) = 3.16e-12; a floor of
// 1e-15 x min(neighbour, other end) would drop it to sqrt(1e-45 x 1e-4) =
// 3.16e-25, a jump by 1e13 for a change of 1e-30.
TEST(Distribution, LogLookupFloorIgnoresTheOuterNeighbours)
{
    for (double trace : {0.0, 1e-30, 1e-300}) {
        distribution d(0, 4, 4);
        const double v[] = {4, trace, 0, 1e-4, 2};
        d.SetValues(v);
        EXPECT_NEAR(d.ValueAt(2.5, 2, true) / std::sqrt(1e-19 * 1e-4), 1, 1e-9) << trace;
    }
}

// Lookups keeping the logarithms give bitwise the same numbers as the plain
// lookup, through zero, negative and tiny values, in both log modes, also when
// the table is reused over many lookups.
TEST(Distribution, LookupKeepingLogsIsTheSameNumber)
{
    distribution d(-1, 3, 8);
    const double v[] = {0, 3, 1e-50, 0.7, -2, 0, 5e-3, 2, 0.2};
    d.SetValues(v);
    for (int mode : {2, 3}) {
        std::vector<double> logs(d.n + 1, std::nan(""));
        for (int j = 0; j <= 200; ++j) {
            const double x = -1.2 + 4.4 * j / 200;
            const double plain = d.Interpolate(x, mode, true);
            const double kept = d.InterpolateKeepingLogs(x, mode, true, logs.data());
            EXPECT_EQ(std::memcmp(&plain, &kept, sizeof plain), 0) << "mode " << mode << " x " << x;
        }
    }
}

TEST(Distribution, SamplingOntoAnotherGridIsEveryLookup)
{
    // Sources rising and falling, with zeros, negative values and a plateau;
    // grids wider than the source, inside it, sharing its nodes and falling;
    // the values clamped at 0 or not.
    distribution up(-1, 3, 8), down(3, -1, 8), single(0.5, 0.5, 0);
    const double v[] = {0, 3, 1e-50, 0.7, -2, 0, 5e-3, 2, 2};
    up.SetValues(v);
    down.SetValues(v);
    single.values[0] = 0.4;
    const distribution grids[] = {distribution(-2, 4, 64), distribution(-0.5, 2.5, 37),
                                  distribution(-1, 3, 16), distribution(3.5, -1.5, 20)};
    // A step that is no binary fraction (0.3 / 7), on a grid one of whose points (0.11428571428571427)
    // lies in interval 5 by the quotient of its distance from the first point and the step, but in
    // interval 4 by that distance times the rounded inverse of the step, where the straight line
    // through points 4 and 5 gives another last bit than the node's value (found by a search over such
    // grids).
    distribution odd(-0.1, -0.1 + 0.3, 7);
    const double w[] = {0.5, 2, 1.5, 0.25, 3, 1, 0.125, 4};
    odd.SetValues(w);
    const distribution oddGrid(odd.first - odd.step, odd.last + odd.step, 24);
    ASSERT_EQ(int((oddGrid.Abscissa(16) - odd.first) / odd.step), 5);
    ASSERT_EQ(int((oddGrid.Abscissa(16) - odd.first) * (1.0 / odd.step)), 4);
    std::vector<std::pair<const distribution *, const distribution *>> all = {{&odd, &oddGrid}};
    for (const distribution *source : {&up, &down, &single})
        for (const distribution &grid : grids) all.push_back({source, &grid});
    for (const auto &[source, gridPointer] : all) {
        const distribution &grid = *gridPointer;
        for (int mode : {2, 3, 4})
            for (int flags = 0; flags < 4; ++flags) {
                const bool log = flags & 1, clamp = flags & 2;
                distribution sampler(*source), lookup(*source);
                std::vector<double> out(grid.n + 1), logs(source->n + 1, std::nan("")),
                    logsOne(source->n + 1, std::nan(""));
                sampler.SampleOnGrid(grid, mode, log, log ? logs.data() : nullptr, out.data(), clamp);
                for (int j = 0; j <= grid.n; ++j) {
                    double one = lookup.InterpolateKeepingLogs(grid.Abscissa(j), mode, log,
                                                               log ? logsOne.data() : nullptr);
                    if (clamp) one = std::max(0.0, one);
                    EXPECT_EQ(std::memcmp(&out[j], &one, sizeof one), 0)
                        << "n " << source->n << " mode " << mode << " log " << log << " clamp " << clamp
                        << " x " << grid.Abscissa(j);
                }
            }
    }
}

TEST(Distribution, GaussianIntegralMeanAndWidth)
{
    // Gaussian of mean 0.7 and sigma 1.3 on +-8 sigma with 64 intervals:
    // integral sqrt(2 pi) sigma, mean 0.7, RMS 1.3.
    const double mu = 0.7, sigma = 1.3;
    distribution g(mu - 8 * sigma, mu + 8 * sigma, 64);
    Fill(g, [&](double x) { return Gauss(x, mu, sigma); });
    EXPECT_NEAR(g.Integral(), SqrtTwoPi * sigma, 1e-6);
    EXPECT_NEAR(g.TrapezoidIntegral(), SqrtTwoPi * sigma, 1e-6);
    EXPECT_NEAR(g.Mean(), mu, 1e-6);
    EXPECT_NEAR(g.Sigma(), sigma, 1e-6);
    EXPECT_NEAR(g.AverageValue(), SqrtTwoPi * sigma / (16 * sigma), 1e-6);
    // Fraction within one sigma: erf(1/sqrt 2) = 0.6826894921 (Abramowitz & Stegun 26.2).
    // The partial integrals sample the ends of the range by spline (step 0.325 here): 1e-4.
    EXPECT_NEAR(g.FractionBetween(mu - sigma, mu + sigma, false, false), 0.6826894921, 1e-4);
    EXPECT_NEAR(g.FractionBetween(mu - sigma, mu + sigma, false, true), 0.6826894921, 1e-4);
    EXPECT_NEAR(g.IntegralBetween(mu, 1e9, false), SqrtTwoPi * sigma / 2, 1e-4);
    // Half-maximum abscissa: mu + sigma sqrt(2 ln 2), by three-point inverse
    // interpolation (within 1% of a step).
    EXPECT_NEAR(g.AbscissaAtValue(0.5, true), mu + sigma * std::sqrt(2 * std::log(2.0)), 0.01 * g.step);
    EXPECT_NEAR(g.AbscissaAtValue(0.5, false), mu - sigma * std::sqrt(2 * std::log(2.0)), 0.01 * g.step);
    EXPECT_EQ(g.AbscissaAtValue(1.5, false), -777);

    // The same on a downward grid: Simpson with |step|, trapezoid with the signed step.
    distribution down(mu + 8 * sigma, mu - 8 * sigma, 64);
    Fill(down, [&](double x) { return Gauss(x, mu, sigma); });
    EXPECT_NEAR(down.Integral(), SqrtTwoPi * sigma, 1e-6);
    EXPECT_NEAR(down.TrapezoidIntegral(), -SqrtTwoPi * sigma, 1e-6);
    EXPECT_NEAR(down.Mean(), mu, 1e-6);
    EXPECT_NEAR(down.IntegralBetween(mu - sigma, mu + sigma, false), 0.6826894921 * SqrtTwoPi * sigma, 1e-4);
    // Median by 7 bisections of one interval: resolution step/128.
    EXPECT_NEAR(down.Median(), mu, g.step / 128);
    EXPECT_NEAR(g.Median(), mu, g.step / 128);
}

// A grid may run downward (last below first): every integral, fraction and
// median of the same Gaussian then answers as on the upward grid. Bounds are
// compared with the lowest and highest abscissa, never with first and last;
// before, the resampled integral gave 0 for every range on a downward grid,
// and with it FractionBetween(mu - sigma, mu + sigma, separate) 0 instead of
// erf(1/sqrt 2) = 0.6827. The explicit-abscissa class (its own integrals and
// median) is run on copies of both grids. The medians bisect one interval
// seven (ten) times from its first point, which lies on the other side on
// the downward grid: they agree to that resolution.
TEST(Distribution, DownwardGridAnswersLikeUpwardGrid)
{
    const double mu = 0.7, sigma = 1.3;
    distribution up(mu - 8 * sigma, mu + 8 * sigma, 64), down(mu + 8 * sigma, mu - 8 * sigma, 64);
    distribution other(mu - 8 * sigma, mu + 8 * sigma, 64); // upward, for the overlap
    for (distribution *d : {&up, &down}) Fill(*d, [&](double x) { return Gauss(x, mu, sigma); });
    Fill(other, [&](double x) { return Gauss(x, mu + sigma, sigma); });
    const distribution2 up2(up), down2(down);
    ASSERT_EQ(down.Direction(), -1);
    ASSERT_EQ(down2.Direction(), -1);

    const double lo = mu - sigma, hi = mu + sigma, fine = up.step / 64;
    struct Case
    {
        const char *what;
        std::function<double(const distribution &)> plain;
        std::function<double(const distribution2 &)> explicitX;
        double tolerance; // absolute
    };
    const std::vector<Case> cases = {
        {"Integral", [](const distribution &d) { return d.Integral(); }, nullptr, 1e-12},
        {"AverageValue", [](const distribution &d) { return d.AverageValue(); }, nullptr, 1e-12},
        {"IntegralBetween", [&](const distribution &d) { return d.IntegralBetween(lo, hi, false); }, nullptr,
         1e-12},
        {"IntegralBetween, open above",
         [&](const distribution &d) { return d.IntegralBetween(mu, 1e9, false); }, nullptr, 1e-12},
        {"IntegralBetweenResampled",
         [&](const distribution &d) { return d.IntegralBetweenResampled(lo, hi, false); }, nullptr, 1e-9},
        {"IntegralBetweenResampled, open below",
         [&](const distribution &d) { return d.IntegralBetweenResampled(-1e9, mu, false); }, nullptr, 1e-9},
        {"FractionBetween", [&](const distribution &d) { return d.FractionBetween(lo, hi, false, false); },
         nullptr, 1e-12},
        {"FractionBetween, separate",
         [&](const distribution &d) { return d.FractionBetween(lo, hi, false, true); }, nullptr, 1e-9},
        {"OverlapFraction", [&](const distribution &d) { return d.OverlapFraction(other, false); }, nullptr,
         1e-9},
        {"Median", [](const distribution &d) { return d.Median(); }, nullptr, up.step / 128},
        {"explicit Integral", nullptr, [](const distribution2 &d) { return d.Integral(); }, 1e-12},
        {"explicit IntegralBetween", nullptr,
         [&](const distribution2 &d) { return d.IntegralBetween(lo, hi, false); }, 1e-9},
        {"explicit FineIntegral", nullptr, [](const distribution2 &d) { return d.FineIntegral(false); },
         1e-12},
        {"explicit AverageValue", nullptr, [](const distribution2 &d) { return d.AverageValue(); }, 1e-12},
        {"explicit Median", nullptr, [](const distribution2 &d) { return d.Median(); }, fine},
    };
    for (const Case &c : cases) {
        const double u = c.plain ? c.plain(up) : c.explicitX(up2);
        const double d = c.plain ? c.plain(down) : c.explicitX(down2);
        EXPECT_GT(std::fabs(u), 1e-3) << c.what; // every case measures something
        EXPECT_NEAR(d, u, c.tolerance) << c.what;
    }
    // The reference figures themselves: erf(1/sqrt 2) (Abramowitz & Stegun 26.2) and the median mu.
    EXPECT_NEAR(down.FractionBetween(lo, hi, false, true), 0.6826894921, 1e-4);
    EXPECT_NEAR(down.Median(), mu, up.step / 128);
    EXPECT_NEAR(down2.Median(), mu, fine);
}

TEST(Distribution, SimpsonAndPartialIntegrals)
{
    // Simpson is exact for cubics: integral of x^3 - x on [0, 2] = 4 - 2 = 2.
    distribution c(0, 2, 10);
    Fill(c, [](double x) { return x * x * x - x + 1; });
    EXPECT_NEAR(c.Integral(), 4, 1e-13);
    // Odd number of intervals (Simpson plus a 3/8 closing panel): still exact.
    distribution odd(0, 2, 7);
    Fill(odd, [](double x) { return x * x * x - x + 1; });
    EXPECT_NEAR(odd.Integral(), 4, 1e-13);
    distribution two(0, 2, 1);
    Fill(two, [](double x) { return x; });
    EXPECT_NEAR(two.Integral(), 2, 1e-15);

    // x^2 on [0, 4]: integral from 0.3 to 2.7 = (2.7^3 - 0.3^3)/3 = 6.552.
    distribution q(0, 4, 64);
    Fill(q, [](double x) { return x * x; });
    EXPECT_NEAR(q.IntegralBetween(0.3, 2.7, false), 6.552, 1e-5);
    // Clipped to the grid; the first two intervals are sampled by the natural
    // spline, whose zero end curvature misses x^2 by ~1e-5 there.
    EXPECT_NEAR(q.IntegralBetween(-5, 9, false), 64 / 3.0, 2e-5);
    EXPECT_NEAR(q.IntegralBetween(1.01, 1.05, false), (1.05 * 1.05 * 1.05 - 1.01 * 1.01 * 1.01) / 3, 1e-8);
    EXPECT_EQ(q.IntegralBetween(2, 1, false), 0);
    EXPECT_EQ(q.IntegralBetween(5, 6, false), 0);
    EXPECT_NEAR(q.IntegralBetweenResampled(0.5, 2.5, false), (2.5 * 2.5 * 2.5 - 0.125) / 3, 1e-9);
    EXPECT_NEAR(q.FractionBetween(0, 2, false, false), 1 / 8.0, 1e-6);
}

TEST(Distribution, Normalization)
{
    distribution d(0, 4, 8);
    Fill(d, [](double x) { return x * (4 - x); }); // integral 32 - 64/3 = 32/3
    EXPECT_NEAR(d.NormalizeIntegral(2), 2 / (32 / 3.0), 1e-12);
    EXPECT_NEAR(d.Integral(), 2, 1e-12);
    d.NormalizeSum(1);
    EXPECT_NEAR(d.SumValues(), 1, 1e-12);

    distribution m(0, 1, 4);
    const double v[] = {2, 1e-13, 1, 0.5, 2e-12};
    m.SetValues(v);
    EXPECT_EQ(m.NormalizeToMax(false), 2);
    EXPECT_EQ(m.values[0], 1);
    EXPECT_EQ(m.values[1], 0); // 5e-14 below 1e-12
    EXPECT_EQ(m.values[4], 1e-12);
    EXPECT_EQ(m.CachedMax(), 1);
    EXPECT_EQ(m.NormalizeToMax(false), 1); // maximum exactly 1: nothing changes
    EXPECT_EQ(m.values[2], 0.5);
    EXPECT_EQ(d.NormalizeIntegral(-1), 0); // clears
    EXPECT_EQ(d.SumValues(), 0);
}

TEST(Distribution, CachedStatisticsResetOnEveryChange)
{
    distribution d(-3, 3, 12);
    auto prime = [&] {
        Fill(d, [](double x) { return Gauss(x, 0.2, 1); });
        d.Mean();
        d.Sigma();
        d.MaxValue();
        d.MinValue();
        ASSERT_NE(d.CachedMean(), -777);
        ASSERT_NE(d.CachedSigma(), 0);
    };
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"SetValue", [&] { d.SetValue(3, 0.5); }},
        {"SetValues", [&] { d.SetValues(std::vector<double>(13, 1.0).data()); }},
        {"AddConstant", [&] { d.AddConstant(0.1); }},
        {"Reverse", [&] { d.Reverse(); }},
        {"ResampleRange", [&] { d.ResampleRange(-1, 1, 2, false); }},
        {"AddDistribution", [&] { d.AddDistribution(distribution(-3, 3, 6), 2, false, false, false); }},
        {"MultiplyBy", [&] { d.MultiplyBy(distribution(-3, 3, 6), 2, false, false); }},
        {"SmoothGaussian", [&] { d.SmoothGaussian(0, 12, 1); }},
        {"SetValuesToAbscissae", [&] { d.SetValuesToAbscissae(); }},
        {"TrimZeros", [&] { d.TrimZeros(); }},
    };
    for (const auto &change : changes) {
        prime();
        change.second();
        EXPECT_EQ(d.CachedMean(), -777) << change.first;
        EXPECT_EQ(d.CachedSigma(), 0) << change.first;
        EXPECT_EQ(d.CachedMax(), -1e50) << change.first;
        EXPECT_EQ(d.cachedMin, 1e50) << change.first;
        EXPECT_FALSE(d.splineReady) << change.first;
        if (d.n != 12) d = distribution(-3, 3, 12);
    }
    // Provisional values: SetRange puts the mean in the middle, Clear at the first abscissa.
    prime();
    d.SetRange(0, 6);
    EXPECT_EQ(d.CachedMean(), 3);
    EXPECT_EQ(d.CachedSigma(), 0);
    d.Clear();
    EXPECT_EQ(d.CachedMean(), 0);
    // ShiftX moves the mean, ScaleX scales mean and width.
    prime();
    const double mean = d.Mean(), sigma = d.Sigma();
    d.ShiftX(2);
    EXPECT_DOUBLE_EQ(d.CachedMean(), mean + 2);
    d.ScaleX(-2, false);
    EXPECT_DOUBLE_EQ(d.CachedMean(), -2 * (mean + 2));
    EXPECT_DOUBLE_EQ(d.CachedSigma(), 2 * sigma);
    EXPECT_NEAR(d.RecomputeMean(), -2 * (mean + 2), 1e-12);
}

TEST(Distribution, StatisticsEdgeCases)
{
    distribution d(0, 4, 4);
    EXPECT_EQ(d.Mean(), -777); // all zero
    d.SetValue(2, 3);
    EXPECT_EQ(d.Sigma(), 0); // one point: width 0, recomputed every call
    EXPECT_EQ(d.Mean(), 2);
    const double v[] = {-1, 2, 2, 2, 0};
    d.SetValues(v);
    EXPECT_EQ(d.MaxIndex(), 2); // middle of the flat top 1..3
    EXPECT_EQ(d.MinIndex(), 0);
    d.ComputeMeanSigma();
    EXPECT_EQ(d.values[0], 0); // negatives set to 0 in place
    double lo, hi;
    EXPECT_EQ(d.NonZeroRange(lo, hi), 2);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    distribution z(0, 4, 4);
    EXPECT_EQ(z.NonZeroRange(lo, hi), 4); // all-zero: whole grid
}

TEST(Distribution, MeanFillsTheWidthCacheToo)
{
    // Mean() computes both moments at once: the width of this flat top
    // (values 1 at x = 1, 2, 3) is sqrt(2/3) by hand.
    distribution d(0, 4, 4);
    const double v[] = {0, 1, 1, 1, 0};
    d.SetValues(v);
    EXPECT_EQ(d.Mean(), 2);
    EXPECT_DOUBLE_EQ(d.CachedSigma(), std::sqrt(2.0 / 3.0));
}

TEST(Distribution, OnePointGridsAndUnreachableLevelsReadNothingPastTheArray)
{
    // One point (n = 0) on [2, 5]: the trapezoid is v0/2 + v0/2 times the
    // step 3; a lookup inside the grid has no interval and answers the point.
    distribution one(2, 5, 0);
    one.values[0] = 3;
    EXPECT_EQ(one.TrapezoidIntegral(), 9);
    EXPECT_EQ(one.ValueAt(3, 0, false), 3);
    EXPECT_EQ(one.ValueAt(3, 3, true), 3);
    EXPECT_EQ(one.LinearValue(4, false), 3);
    // Two points: no parabola through three, the found point answers.
    distribution two(0, 1, 1);
    two.values[0] = 1;
    two.values[1] = 2;
    EXPECT_EQ(two.AbscissaAtValue(2, false), 1);
    // A level that no point reaches (NaN) is unreachable.
    EXPECT_EQ(two.AbscissaAtValue(std::nan(""), false), -777);
    // Beyond the far end, the linear lookup stays on the last interval.
    EXPECT_EQ(two.LinearValue(1.5, false), 2.5);
}

TEST(Distribution, ScaleXCollapseAndExtrapolation)
{
    distribution d(0, 1, 100);
    Fill(d, [](double x) { return Gauss(x, 0.4, 0.1); });
    const double mean = d.Mean();
    d.ScaleX(1e-6, false);
    EXPECT_DOUBLE_EQ(d.first, mean - 1e-5);
    EXPECT_DOUBLE_EQ(d.last, mean + 1e-5);
    EXPECT_EQ(d.values[17], 1);
    EXPECT_EQ(d.CachedSigma(), 1e-5);

    distribution e(0, 10, 10);
    Fill(e, [](double x) { return 2 * x + 1; });
    // Beyond the ends: the line through the end point and the middle point.
    EXPECT_DOUBLE_EQ(e.ValueExtrapolated(12, 2, false, false), 25);
    EXPECT_DOUBLE_EQ(e.ValueExtrapolated(-3, 2, false, false), -5);
    EXPECT_DOUBLE_EQ(e.ValueExtrapolated(-3, 2, false, true), 0);
    EXPECT_DOUBLE_EQ(e.ValueExtrapolatedNear(true, 10 + 1e5, 2, false, false), 23);
}

TEST(Distribution, Resampling)
{
    distribution d(0, 4, 16, "phase", "deg");
    Fill(d, [](double x) { return 1 + x; });
    d.ResampleRange(-1, 5, 2, false); // encloses the grid: nothing happens
    EXPECT_EQ(d.first, 0);
    EXPECT_STREQ(d.name, "phase");
    d.ResampleRange(3, 1, 2, false);
    EXPECT_EQ(d.n, 16);
    EXPECT_EQ(d.first, 1);
    EXPECT_EQ(d.last, 3);
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.unit, nullptr);
    for (int i = 0; i <= 16; ++i) EXPECT_NEAR(d.values[i], 1 + d.Abscissa(i), 1e-12);

    distribution target(4, 2, 8, "t", "u");
    distribution src(0, 4, 16);
    Fill(src, [](double x) { return x * x; });
    src.ResampleOnto(target, 3, false);
    EXPECT_EQ(src.n, 8);
    EXPECT_EQ(src.first, 4);
    EXPECT_STREQ(src.name, "t");
    EXPECT_NEAR(src.values[3], 3.25 * 3.25, 1e-12);

    // InterpolateFrom: the non-zero range with the integral kept.
    distribution peak(0, 10, 10);
    const double v[] = {0, 0, 1, 3, 4, 3, 1, 0, 0, 0, 0};
    peak.SetValues(v);
    distribution fine(0, 1, 20);
    EXPECT_NEAR(fine.InterpolateFrom(peak, true, 2, false), peak.Integral(), 1e-12);
    EXPECT_EQ(fine.first, 2);
    EXPECT_EQ(fine.last, 6);
    EXPECT_NEAR(fine.Integral(), peak.Integral(), 1e-12);
}

TEST(Distribution, SignificantRangeAndTrim)
{
    distribution d(0, 10, 10);
    const double v[] = {0, 0, 0, 1, 5, 2, 0, 0, 0, 0, 0};
    d.SetValues(v);
    double a, b;
    d.SignificantRange(a, b);
    EXPECT_EQ(a, 2); // one negligible point kept on each side
    EXPECT_EQ(b, 6);
    distribution t(d);
    EXPECT_EQ(t.TrimZeros(), 5);
    EXPECT_EQ(t.n, 2);
    EXPECT_EQ(t.first, 3);
    EXPECT_EQ(t.last, 5);
    EXPECT_EQ(t.values[1], 5);
    distribution z(0, 10, 10);
    z.SignificantRange(a, b);
    EXPECT_EQ(a, -1e-50);
    EXPECT_EQ(b, 1e50);
}

TEST(Distribution, ArithmeticOfTwoDistributions)
{
    distribution a(0, 4, 8), b(2, 6, 8);
    Fill(a, [](double x) { return 2.0; });
    Fill(b, [](double x) { return 1.0; });
    distribution m(0, 1, 8);
    m.MinOf(a, b, 2, false);
    EXPECT_EQ(m.first, 2);
    EXPECT_EQ(m.last, 4);
    EXPECT_EQ(m.values[4], 1);
    m.MaxOf(a, b, 2, false);
    EXPECT_EQ(m.first, 0);
    EXPECT_EQ(m.last, 6);
    EXPECT_EQ(m.values[1], 2);
    EXPECT_EQ(m.values[8], 1);
    distribution far(10, 12, 4);
    m.MinOf(a, far, 2, false);
    EXPECT_EQ(m.first, -1e-5);
    EXPECT_EQ(m.SumValues(), 0);

    // Sum of two weighted rectangles (the null entry does not take part).
    const distribution *parts[3] = {&a, nullptr, &b};
    const double weights[3] = {1, 5, 3};
    distribution s(0, 1, 24);
    s.SumOf(3, parts, 2, false, weights, 1); // values x weight
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.last, 6);
    EXPECT_NEAR(s.ValueAt(1, 2, false), 2, 1e-12);
    EXPECT_NEAR(s.ValueAt(3, 2, false), 2 + 3, 1e-12);
    s.SumOf(3, parts, 2, false, weights, 2); // each normalized to its weight: integrals add
    EXPECT_NEAR(s.Integral(), 1 + 3, 1e-12);

    distribution r(0, 4, 4);
    const double neg[] = {-1, 2, -3, 4, -5};
    r.SetValues(neg);
    r.ReplaceNegatives();
    EXPECT_EQ(r.values[0], 0);
    EXPECT_EQ(r.values[2], 3);
    EXPECT_EQ(r.values[4], 0);
    const double gaps[] = {0, 2, 0, 0, 4};
    r.SetValues(gaps);
    EXPECT_EQ(r.FillInnerZeros(), 2);
    EXPECT_EQ(r.values[2], 2e-10);
}

TEST(Distribution, GaussianSmoothingKeepsShapeAndDirection)
{
    // A spike smoothed by width 1 (in points) on upward and downward grids
    // gives mirror-equal results: the weights depend on |x_i - x_j| only.
    distribution up(0, 10, 10), down(10, 0, 10);
    up.values[5] = 1;
    down.values[5] = 1;
    up.values[4] = down.values[4] = 0.5;
    up.SmoothGaussian(0, 10, 1);
    down.SmoothGaussian(0, 10, 1);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(up.values[i], down.values[i], 1e-15) << i;
    // Point 5: (1 + 0.5 e^-1/2) / (1 + 2 e^-1/2 + 2 e^-2 + 2 e^-9/2 + 2 e^-8), the window 4 points.
    const double g1 = std::exp(-0.5), g2 = std::exp(-2.0), g3 = std::exp(-4.5), g4 = std::exp(-8.0);
    EXPECT_NEAR(up.values[5], (1 + 0.5 * g1) / (1 + 2 * (g1 + g2 + g3 + g4)), 1e-15);
    EXPECT_EQ(up.values[0], 0); // non-positive points stay
}

TEST(Distribution, OverlapFraction)
{
    distribution a(0, 4, 16), b(0, 4, 32);
    Fill(a, [](double x) { return 1.0; });
    Fill(b, [](double x) { return x < 2 ? 1.0 : 0.0; });
    EXPECT_EQ(a.OverlapFraction(distribution(0, 8, 4), false), 1); // coarser other
    EXPECT_NEAR(a.OverlapFraction(b, false), 0.5, 0.05);
}

TEST(Distribution, DebugDump)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oldWorkDir = WorkDir;
    WorkDir = dir.path() + "/";
    const QString path = WorkDir + "distrib.txt";
    distribution d(0, 2, 2, nullptr, "mm");
    d.values[1] = 1.5;
    DebugDumpOn = 0;
    d.DebugDump("off");
    EXPECT_FALSE(QFile::exists(path));
    DebugDumpOn = 1;
    d.DebugDump("first");
    d.DebugDump("second");
    DebugDumpOn = 0;
    d.DebugDump("closes"); // closes the file and writes nothing
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text,
              "first\t0.000000\t2.000000\t1.000000\t-100000000000000007629769841091887003294964970946560."
              "000000\tunit\tmm\t0.000000\t1.500000\t0.000000\n"
              "second\t0.000000\t2.000000\t1.000000\t-100000000000000007629769841091887003294964970946560."
              "000000\tunit\tmm\t0.000000\t1.500000\t0.000000\n");
    WorkDir = oldWorkDir;
}

TEST(Distribution, IntegralsOverAnIntervalThatOnlyTouchesTheGrid)
{
    // A flat distribution of value 1 on [-5, 5]: an interval that reaches the
    // grid only at one of its ends encloses no area. (The grid does not
    // contain 0 in the shifted case, the symmetric one does: a lookup that
    // strays to the origin shows in the first and not in the second.)
    struct Case
    {
        double first, last, a, b;
    };
    const Case cases[] = {
        {-5, 5, -10, -5}, // ends at the first abscissa
        {-5, 5, 5, 8},    // starts at the last abscissa
        {5, -5, -10, -5}, // downward grid, ends at its low end
        {5, -5, 5, 8},    // downward grid, starts at its high end
        {2, 6, 0, 2},     // grid away from the origin
        {2, 6, 6, 9},
    };
    for (const Case &c : cases) {
        distribution d(c.first, c.last, 10);
        Fill(d, [](double) { return 1.0; });
        SCOPED_TRACE(testing::Message()
                     << "[" << c.first << ", " << c.last << "] from " << c.a << " to " << c.b);
        EXPECT_EQ(d.IntegralBetween(c.a, c.b, false), 0);
        EXPECT_EQ(d.IntegralBetween(c.a, c.b, true), 0);
        if (c.first < c.last) { // the resampled form reads [first, last] as given
            EXPECT_EQ(d.IntegralBetweenResampled(c.a, c.b, false), 0);
            EXPECT_EQ(d.FractionBetween(c.a, c.b, false, true), 0);
        }
        EXPECT_EQ(d.FractionBetween(c.a, c.b, false, false), 0);
    }
    // The neighbouring non-degenerate interval still integrates: 1 x 0.5.
    distribution d(-5, 5, 10);
    Fill(d, [](double) { return 1.0; });
    EXPECT_NEAR(d.IntegralBetween(-5.5, -4.5, false), 0.5, 1e-12);
    EXPECT_NEAR(d.IntegralBetweenResampled(-5.5, -4.5, false), 0.5, 1e-12);
}
