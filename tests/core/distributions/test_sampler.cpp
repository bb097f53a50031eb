#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
struct SamplerFixture : ::testing::Test
{
    void SetUp() override
    {
        RandomState = 12345; // a fixed seed of the program's generator
        RandomDrawCounter = 0;
    }
};
} // namespace

TEST_F(SamplerFixture, FlatSourceGivesUniformDraws)
{
    distribution flat(-10, 10, 40);
    for (int i = 0; i <= 40; ++i) flat.values[i] = 3;
    flat.ResetStatistics();
    distribution2P p(16, 2, 5, 2, false, flat);
    EXPECT_EQ(p.low, 2);
    EXPECT_EQ(p.high, 5);
    for (int i = 0; i <= 16; ++i) {
        EXPECT_NEAR(p.x[i], i / 16.0, 1e-15);
        EXPECT_NEAR(p.values[i], 2 + 3 * i / 16.0, 1e-15);
    }
    EXPECT_STREQ(p.name, "prob");
    double sum = 0, lo = 1e9, hi = -1e9;
    for (int k = 0; k < 20000; ++k) {
        const double v = p.Random();
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(sum / 20000, 3.5, 0.03);
    EXPECT_GT(lo, 2);
    EXPECT_LT(hi, 5);

    distribution2P reversed(16, 5, 2, 2, false, flat);
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(reversed.x[i], p.x[i]);
    distribution2P equal(16, 3, 3, 2, false, flat); // equal ends widen by 1
    EXPECT_EQ(equal.low, 3);
    EXPECT_EQ(equal.high, 4);
}

TEST_F(SamplerFixture, ZeroSourcesAndHalfZeroSources)
{
    distribution zero(0, 1, 10);
    distribution2P p(8, 0, 1, 2, false, zero);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(p.Random(), 0);

    // Zero on the lower half of [0, 2]: no draw below the middle.
    distribution step(0, 2, 20);
    for (int i = 10; i <= 20; ++i) step.values[i] = 1;
    step.ResetStatistics();
    distribution2P s(20, 0, 2, 2, false, step);
    double lowest = 10;
    for (int k = 0; k < 20000; ++k) lowest = std::min(lowest, s.Random());
    EXPECT_GE(lowest, 0.9); // at most the last zero point's interval 0.9..1 (ramp of the trapezoid sum)
}

TEST_F(SamplerFixture, WeightsOverPointIndices)
{
    distribution w(0, 3, 3);
    const double v[] = {100, 1, 0, 3}; // w0 has no effect
    w.SetValues(v);
    distribution2P p(3);
    p.BuildFromWeights(2, false, w);
    int first = 0, third = 0;
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
        const double d = p.Random();
        EXPECT_FALSE(d > 1 && d < 2) << d;
        if (d < 1) ++first;
        if (d > 2) ++third;
    }
    EXPECT_NEAR(double(first) / n, 0.25, 0.01);
    EXPECT_NEAR(double(third) / n, 0.75, 0.01);

    // Weights of fewer points than the sampler: nothing is read past them, the
    // points they lack weigh 0, and no draw falls beyond their last point.
    distribution shortWeights(0, 2, 2);
    const double s[] = {0, 1, 1};
    shortWeights.SetValues(s);
    distribution2P wide(4);
    wide.BuildFromWeights(2, false, shortWeights);
    for (int k = 0; k < 2000; ++k) EXPECT_LE(wide.Random(), 2.0);
}

TEST_F(SamplerFixture, ChiSquareOfTriangleDraws)
{
    // Triangle 1 - |x| on [-1, 1] sampled with 64 intervals. The trapezoid sums
    // of a piecewise-linear source are exact, and the linear inverse puts
    // draws uniformly inside each interval, so bins of whole intervals have the
    // exact probabilities of the triangle: bin [a, b] gets the integral of
    // 1 - |x| over it.
    distribution tri(-1, 1, 64);
    for (int i = 0; i <= 64; ++i) tri.values[i] = 1 - std::fabs(tri.Abscissa(i));
    tri.ResetStatistics();
    distribution2P p(64, -1, 1, 2, false, tri);

    const int bins = 16, draws = 1000000;
    std::vector<int> count(bins, 0);
    for (int k = 0; k < draws; ++k) {
        const int b = static_cast<int>((p.Random() + 1) / 2 * bins);
        ++count[std::min(std::max(b, 0), bins - 1)];
    }
    auto cdf = [](double x) { return x < 0 ? 0.5 * (1 + x) * (1 + x) : 1 - 0.5 * (1 - x) * (1 - x); };
    double chi2 = 0;
    for (int b = 0; b < bins; ++b) {
        const double expected = draws * (cdf(-1 + 2.0 * (b + 1) / bins) - cdf(-1 + 2.0 * b / bins));
        chi2 += (count[b] - expected) * (count[b] - expected) / expected;
    }
    // 15 degrees of freedom: the 99.9% point of chi-square is 37.70.
    EXPECT_LT(chi2, 37.70);
}

TEST_F(SamplerFixture, GaussianDrawsFromExplicitSource)
{
    // A Gaussian carried by a distribution2 on non-uniform points.
    distribution2 g(0, 1, 120);
    for (int i = 0; i <= 120; ++i) g.x[i] = -5 + 10 * std::pow(i / 120.0, 1.1);
    g.UpdateRange();
    for (int i = 0; i <= 120; ++i) g.values[i] = std::exp(-g.x[i] * g.x[i] / 2);
    g.ResetStatistics();
    distribution2P p(200);
    p.BuildFromExplicit(-5, 5, 3, false, g);
    double s = 0, s2 = 0;
    const int n = 100000;
    for (int k = 0; k < n; ++k) {
        const double v = p.Random();
        s += v;
        s2 += v * v;
    }
    EXPECT_NEAR(s / n, 0, 0.01);
    EXPECT_NEAR(std::sqrt(s2 / n), 1, 0.01);
}
