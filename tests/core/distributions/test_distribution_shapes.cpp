#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/state/options_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double HalfWidthFactor = 1.1774100225154747; // sqrt(2 ln 2): half width at half maximum / sigma
}

TEST(DistributionShapes, GaussianSetters)
{
    distribution g(0, 1, 64);
    g.SetGaussian(-4, 4, 1.5, 0.5);
    EXPECT_EQ(g.first, -2.5);
    EXPECT_EQ(g.last, 5.5);
    EXPECT_EQ(g.n, 64);
    EXPECT_EQ(g.CachedMean(), 1.5);
    EXPECT_EQ(g.CachedSigma(), 0.5);
    EXPECT_EQ(g.CachedMax(), 1);
    EXPECT_NEAR(g.values[16], std::exp(-8.0), 1e-15); // x = -0.5 lies 2 = 4 sigma from 1.5: exp(-4^2/2)
    EXPECT_NEAR(g.values[32], 1, 1e-15);

    g.SetGaussian(0, 0, 5, 1);
    EXPECT_DOUBLE_EQ(g.first, 5 - 3e-6);
    EXPECT_DOUBLE_EQ(g.last, 5 + 3e-6);
    g.SetGaussian(-3, 3, 0, 1e-9);
    EXPECT_EQ(g.CachedSigma(), 1e-6);

    g.SetGaussianInRange(4, 2, 3, 0.5);
    EXPECT_EQ(g.first, 2);
    EXPECT_EQ(g.CachedMean(), -777);
    g.SetAsymmetricGaussianInRange(0, 8, 2, 1, 2);
    // x = 1 (1 below, sigma 1) and x = 4 (2 above, sigma 2) are both one sigma away.
    EXPECT_NEAR(g.ValueAt(1, 2, false), std::exp(-0.5), 1e-15);
    EXPECT_NEAR(g.ValueAt(4, 2, false), std::exp(-0.5), 1e-15);
    const double limits[4] = {1, 0.5, -2, 3};
    g.SetGaussianFromLimits(limits, true);
    EXPECT_EQ(g.first, 0);
    EXPECT_EQ(g.last, 3);
    g.SetAsymmetricGaussian(-2, 2, 0, 0.5, 1, true);
    EXPECT_NEAR(g.values[32], 0.19947114020071635 / 0.5, 1e-15);
    EXPECT_NEAR(g.CachedMax(), 0.3989422804014327, 1e-15);
}

TEST(DistributionShapes, RectanglesLinesAndBell)
{
    distribution r(0, 1, 10);
    EXPECT_EQ(r.SetRectangle(2, 0), 1);
    EXPECT_EQ(r.step, 0.25);
    EXPECT_EQ(r.first, -1.25);
    EXPECT_EQ(r.last, 1.25);
    EXPECT_EQ(r.values[0], 1e-4);
    EXPECT_EQ(r.values[10], 1e-4);
    EXPECT_EQ(r.values[5], 1);
    EXPECT_EQ(r.CachedMean(), 0);

    distribution s(0, 1, 40);
    s.SetSmoothRectangle(10, 0, true);
    EXPECT_DOUBLE_EQ(s.step, 10 / 36.0);
    const double w1 = 0.0625959368, w2 = 0.001959877;
    const double expected[6] = {w2, w1, 0.5, 1 - w1, 1 - w2, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(s.values[k], expected[k]) << k;
        EXPECT_EQ(s.values[40 - k], expected[k]) << k;
    }
    // The nominal edges (value 0.5) lie at +-5.
    EXPECT_NEAR(s.Abscissa(2), -5, 1e-12);
    // Pairs at equal distance from an edge sum to 1: the sum of the values
    // times the step is the width.
    EXPECT_NEAR(s.SumValues() * s.step, 10, 1e-12);
    distribution plain(0, 1, 16);
    plain.SetSmoothRectangle(10, 0, true);
    EXPECT_EQ(plain.first, -5);
    EXPECT_EQ(plain.last, 5);
    EXPECT_EQ(plain.MinValue(), 1);

    distribution l(0, 1, 4);
    EXPECT_DOUBLE_EQ(l.SetLine(2, 0, 2, 1), 1);
    EXPECT_EQ(l.first, 2);
    EXPECT_DOUBLE_EQ(l.last, 2.1);
    EXPECT_EQ(l.CachedMax(), 1);
    EXPECT_EQ(l.CachedMean(), -777);
    l.SetRamp(3, 1, false);
    EXPECT_EQ(l.first, 1);
    EXPECT_EQ(l.values[0], 1);
    EXPECT_NEAR(l.values[4], 0, 1e-15);

    distribution b(0, 1, 8);
    b.SetBell(4, 2);
    EXPECT_EQ(b.first, 2);
    EXPECT_EQ(b.last, 4);
    EXPECT_EQ(b.values[4], 1); // centre
    // t = x^2 = 0.25 at x = -0.5 (point 2 of [-1, 1]): 1 - 0.227721 + 0.084595 - 0.020457 = 0.836417.
    EXPECT_NEAR(b.values[2], 1 - 0.910883586 * 0.25 + 1.353527683 / 16 - 1.309262923 / 64, 1e-15);
    EXPECT_EQ(b.values[2], b.values[6]);
    EXPECT_NEAR(b.values[0], 1 - 0.910883586 + 1.353527683 - 1.309262923, 1e-15);
    EXPECT_EQ(b.CachedMean(), 3);

    distribution shape(0, 1, 32);
    shape.SetShape(3, 10, 2);
    EXPECT_EQ(shape.first, 8);
    shape.SetShape(0, 10, 2);
    EXPECT_EQ(shape.first, 4);
    EXPECT_EQ(shape.CachedSigma(), 2);
}

TEST(DistributionShapes, PeakStatisticsOfKnownGaussian)
{
    // Gaussian sigma 1.2 around 0.37 on [-6, 6], 64 intervals (centre off the grid points).
    const double mu = 0.37, sigma = 1.2;
    distribution g(-6, 6, 64);
    for (int i = 0; i <= 64; ++i)
        g.values[i] = std::exp(-(g.Abscissa(i) - mu) * (g.Abscissa(i) - mu) / (2 * sigma * sigma));
    g.ResetStatistics();
    double edges[3];
    // Linear interpolation of the half-maximum crossings (step 0.1875): 0.2% of the width.
    EXPECT_NEAR(g.FWHM(edges), 2 * HalfWidthFactor * sigma, 0.002 * 2.83);
    EXPECT_NEAR(g.SigmaFromFWHM(nullptr) * 2.3548 / (2 * HalfWidthFactor), sigma, 0.002 * sigma);
    EXPECT_NEAR(edges[0], mu - HalfWidthFactor * sigma, 0.005);
    EXPECT_NEAR(edges[2], mu + HalfWidthFactor * sigma, 0.005);
    EXPECT_NEAR(edges[1], 0.375, 1e-12); // the grid point of the maximum
    // The centroid is taken on a fine spline grid of 2b = 6 steps over n = 64
    // intervals (0.018) near a flat top: it resolves the peak to about one fine step.
    EXPECT_NEAR(g.PeakCentroid(2), mu, 0.01);
    EXPECT_NEAR(g.Median(), mu, 1e-3);

    double left, mean, right;
    OptionsRecordType options;
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    g.HalfMaximumEdges(left, mean, right);
    EXPECT_NEAR(mean, mu, 2e-5); // the grid cuts the tails at 5.3 and 4.7 sigma
    EXPECT_NEAR(left, mu - HalfWidthFactor * sigma, 0.005);
    EXPECT_NEAR(right, mu + HalfWidthFactor * sigma, 0.005);
    options.Reaction = 4; // abrasion-fission: mean +- RMS width
    g.HalfMaximumEdges(left, mean, right);
    EXPECT_NEAR(left, mu - sigma, 5e-5);
    EXPECT_NEAR(right, mu + sigma, 5e-5);
    OptionsRecord = saved;

    // Widths of the two sides: half-maximum (mode 0) and RMS about the centroid (mode 1).
    double centre = 0;
    EXPECT_NEAR(g.LeftWidth(0, &centre), sigma, 0.01);
    EXPECT_NEAR(centre, mu, 0.01);
    EXPECT_NEAR(g.RightWidth(0, nullptr), sigma, 0.01);
    EXPECT_NEAR(g.RightWidth(1, nullptr), sigma, 0.05);
    // Mode 3 with a given centre: RMS about it.
    centre = mu;
    EXPECT_NEAR(g.LeftWidth(3, &centre), sigma, 0.05);

    // Dip: the inverted Gaussian's dip centroid.
    distribution dip(g);
    for (int i = 0; i <= 64; ++i) dip.values[i] = 2 - g.values[i];
    dip.ResetStatistics();
    EXPECT_NEAR(dip.DipCentroid(2), mu, 0.01);

    // Positive part: half of a Gaussian centred at 0.
    distribution z(-6, 6, 64);
    z.SetGaussian(-6, 6, 0, 1);
    double fraction, m, s, maximum, position;
    z.PositivePartSummary(fraction, m, s, maximum, position);
    EXPECT_NEAR(fraction, 0.5, 1e-5);
    // Mean of a half-Gaussian is sigma sqrt(2/pi) = 0.798; the point sum counts
    // the end point at 0 fully, which pulls it to 1/(sqrt(pi/2) + h/2) = 0.769 (h = 6/64).
    EXPECT_NEAR(m, 1 / (std::sqrt(M_PI / 2) + 3 / 64.0), 2e-3);
    double record[4];
    EXPECT_NEAR(z.MeanSigmaRange(record), 0, 1e-12);
    EXPECT_NEAR(record[1], 1, 1e-6);
    EXPECT_EQ(record[2], -6);
}

TEST(DistributionShapes, EmptyAndEdgeCases)
{
    distribution zero(0, 1, 16);
    double centre = 5;
    EXPECT_EQ(zero.LeftWidth(1, &centre), 0);
    EXPECT_EQ(centre, -777);
    centre = 5;
    EXPECT_EQ(zero.RightWidth(3, &centre), 0);
    EXPECT_EQ(centre, 5);
    EXPECT_EQ(zero.Median(), -777);

    // A peak still above half maximum at point 0 takes point 0 as its left edge.
    distribution edge(0, 4, 4);
    const double v[] = {0.8, 1, 0.6, 0.2, 0};
    edge.SetValues(v);
    double edges[3];
    edge.SigmaFromFWHM(edges);
    EXPECT_EQ(edges[0], 0);
    EXPECT_NEAR(edges[2], 2.25, 1e-12); // between 0.6 at 2 and 0.2 at 3

    // HalfMeans leaves the distribution alone; MainPeakMean zeroes the shoulders.
    distribution two(0, 10, 10);
    const double p[] = {0, 1, 5, 9, 5, 1, 0, 1, 4, 1, 0};
    two.SetValues(p);
    double low, high;
    two.HalfMeans(low, high);
    EXPECT_EQ(two.values[1], 1);
    EXPECT_NEAR(low, 3, 1e-12);  // 5, 9, 5 around 3 after the cut at 0.8 x 9... at 0.5 x 9
    EXPECT_NEAR(high, 8, 1e-12); // 1, 4, 1 symmetric about 8
    EXPECT_NEAR(two.MainPeakMean(), 3, 1e-12);
    EXPECT_EQ(two.values[1], 0);
    EXPECT_EQ(two.values[8], 0);
}

TEST(DistributionShapes, SavitzkyGolaySmoothingKeepsAParabola)
{
    // Quadratic smoothing reproduces a parabola (all points positive, so the
    // main-peak isolation removes nothing).
    distribution q(-4, 4, 32);
    for (int i = 0; i <= 32; ++i) q.values[i] = 20 - q.Abscissa(i) * q.Abscissa(i);
    q.ResetStatistics();
    distribution smoothed(q);
    smoothed.Smooth(false, true);
    for (int i = 0; i <= 32; ++i) EXPECT_NEAR(smoothed.values[i], q.values[i], 1e-11) << i;
    // Noise is reduced: alternating +-1 on a flat 10 is damped by the 5-point
    // filter (coefficients -3 12 17 12 -3 over 35: alternating gain (-3-12+17-12-3)/35 = -13/35).
    distribution noisy(0, 32, 32);
    for (int i = 0; i <= 32; ++i) noisy.values[i] = 10 + (i % 2 ? 1 : -1);
    noisy.ResetStatistics();
    noisy.SmoothSavitzkyGolay(0, 32, false, true, 2, 2);
    EXPECT_NEAR(noisy.values[16], 10 + 13 / 35.0, 1e-12); // point 16 was 9 (10 - 1)
    // Main-peak isolation: a second peak behind a zero is removed.
    distribution iso(0, 10, 10);
    const double v[] = {1, 3, 6, 3, 1, 0, 2, 4, 2, 1, 0.5};
    iso.SetValues(v);
    iso.SmoothSavitzkyGolay(0, 10, false, true, 0, 2);
    EXPECT_EQ(iso.values[7], 0);
    EXPECT_EQ(iso.values[5], 0);
}

TEST(DistributionShapes, SavitzkyGolayWindowCutShortGetsPointsOnTheOtherSide)
{
    // With polynomial order 0 the filter is the plain mean over the window, so
    // each smoothed point shows which window was taken. Windows worked by hand
    // for g = 4 on the grid 0..20: g points each side, cut to the range, the
    // points a side lost added on the other side, then cut to the grid.
    struct Case
    {
        int i0, i1, j, wl, wr;
    };
    const Case cases[] = {
        {5, 11, 8, 4, 12},  // range shorter than 2g: one point lost on each side, given back on each
        {5, 11, 6, 5, 13},  // three points lost on the left go to the right
        {5, 11, 10, 3, 11}, // three points lost on the right go to the left
        {0, 6, 3, 0, 7},    // the widened window is cut again at the grid start
        {0, 6, 1, 0, 8},
        {0, 20, 10, 6, 14}, // nothing cut: g points each side
    };
    for (const Case &k : cases) {
        distribution d(0, 20, 20);
        for (int i = 0; i <= 20; ++i) d.values[i] = 1 + i * i; // all positive: no peak isolation
        d.ResetStatistics();
        d.SmoothSavitzkyGolay(k.i0, k.i1, false, false, 4, 0);
        double mean = 0;
        for (int i = k.wl; i <= k.wr; ++i) mean += 1 + i * i;
        mean /= k.wr - k.wl + 1;
        EXPECT_NEAR(d.values[k.j], mean, 1e-9) << k.i0 << ".." << k.i1 << " at " << k.j;
    }
    // A point whose window has no point on one side stays as it was: the ends
    // of the range 5..11 ([5, 13] and [3, 11]), and the end 6 of the range 0..6,
    // whose widened window [-2, 6] is cut to [0, 6] at the grid start.
    distribution e(0, 20, 20);
    for (int i = 0; i <= 20; ++i) e.values[i] = 1 + i * i;
    e.ResetStatistics();
    e.SmoothSavitzkyGolay(5, 11, false, false, 4, 0);
    EXPECT_EQ(e.values[5], 26);
    EXPECT_EQ(e.values[11], 122);
    EXPECT_EQ(e.values[12], 145); // outside the range: untouched
    const double six = e.values[6];
    e.SmoothSavitzkyGolay(0, 6, false, false, 4, 0);
    EXPECT_EQ(e.values[6], six);
    EXPECT_EQ(e.values[0], 1);
}

TEST(DistributionShapes, LogSmoothingKeepsAGaussianWhenTheWindowLeavesTheRange)
{
    // ln of a Gaussian is a parabola, which quadratic smoothing keeps exactly.
    // The windows of a short range reach past it; the values there must be
    // taken as logarithms too, or the Gaussian's points would be bent.
    distribution gauss(-5, 5, 40);
    for (int i = 0; i <= 40; ++i) gauss.values[i] = std::exp(-0.5 * gauss.Abscissa(i) * gauss.Abscissa(i));
    gauss.ResetStatistics();
    distribution smoothed(gauss);
    smoothed.SmoothSavitzkyGolay(17, 23, true, true, 5, 2);
    for (int i = 0; i <= 40; ++i) EXPECT_NEAR(smoothed.values[i], gauss.values[i], 1e-12 * gauss.values[i] + 1e-15) << i;
}

TEST(DistributionShapes, MultiplyByRectangle)
{
    distribution d(0, 10, 20);
    for (int i = 0; i <= 20; ++i) d.values[i] = 2;
    d.ResetStatistics();
    d.MultiplyByRectangle(4, 5, 2);
    EXPECT_EQ(d.n, 20);
    EXPECT_NEAR(d.first, 3 - 4 / 18.0, 1e-12);
    EXPECT_EQ(d.values[10], 2);
    EXPECT_NEAR(d.values[0], 2e-4, 1e-15);
    distribution far(0, 1, 8);
    far.values[3] = 1;
    far.MultiplyByRectangle(1, 20, 2); // misses the grid: nothing
    EXPECT_EQ(far.first, 0);
    EXPECT_EQ(far.values[3], 1);
}

TEST(DistributionShapes, SideWidthModeThreeNeedsACentre)
{
    // Triangle 0, 1, 2, 1, 0 at x = 0..4. With the centre 2 given, mode 3 is
    // the one-sided RMS about it: left sum (4*0 + 1*1 + 0*2)/(0 + 1 + 2) = 1/3,
    // the right side the same by symmetry.
    distribution t(0, 4, 4);
    const double v[] = {0, 1, 2, 1, 0};
    t.SetValues(v);
    double centre = 2;
    EXPECT_NEAR(t.LeftWidth(3, &centre), std::sqrt(1 / 3.0), 1e-12);
    EXPECT_EQ(centre, 2); // mode 3 does not write the centre back
    EXPECT_NEAR(t.RightWidth(3, &centre), std::sqrt(1 / 3.0), 1e-12);

    // Without a centre, mode 3 (and any mode from 3 up) is the half-maximum
    // width of mode 0, on a skewed peak where the two methods differ.
    distribution s(0, 10, 10);
    const double w[] = {0, 0.2, 1, 0.9, 0.7, 0.5, 0.35, 0.2, 0.1, 0.05, 0};
    s.SetValues(w);
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        EXPECT_DOUBLE_EQ(s.LeftWidth(mode, nullptr), s.LeftWidth(0, nullptr));
        EXPECT_DOUBLE_EQ(s.RightWidth(mode, nullptr), s.RightWidth(0, nullptr));
    }
    EXPECT_NE(s.RightWidth(0, nullptr), s.RightWidth(1, nullptr));

    distribution2 e(s);
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        EXPECT_DOUBLE_EQ(e.LeftWidth(mode, nullptr), e.LeftWidth(0, nullptr));
        EXPECT_DOUBLE_EQ(e.RightWidth(mode, nullptr), e.RightWidth(0, nullptr));
    }
    distribution2 te(t);
    centre = 2;
    EXPECT_NEAR(te.LeftWidth(3, &centre), std::sqrt(1 / 3.0), 1e-12);
}
