#include "core/distributions/convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// The exact convolution of a box [a, b] (height 1) with a unit-area Gaussian
// of width s: (erf((x - a)/(s sqrt 2)) - erf((x - b)/(s sqrt 2))) / 2.
double BoxGaussian(double x, double a, double b, double s)
{
    return 0.5 * (std::erf((x - a) / (s * std::sqrt(2.0))) - std::erf((x - b) / (s * std::sqrt(2.0))));
}

distribution FromValues(double first, double last, const std::vector<double> &v)
{
    distribution d(first, last, static_cast<int>(v.size()) - 1);
    for (int i = 0; i <= d.n; ++i) d.values[i] = v[i];
    d.ResetStatistics();
    return d;
}
} // namespace

TEST(FourierHelpers, IndexAndComplexArithmetic)
{
    EXPECT_EQ(WrapIndex(-3, 8), 5);
    EXPECT_EQ(WrapIndex(11, 8), 3);
    EXPECT_EQ(WrapIndex(7, 8), 7);
    EXPECT_EQ(BitReverse(1, 3), 4); // 001 -> 100
    EXPECT_EQ(BitReverse(6, 3), 3); // 110 -> 011
    EXPECT_EQ(IntLog2(0), -1);
    EXPECT_EQ(IntLog2(1), 0);
    EXPECT_EQ(IntLog2(1024), 10);
    EXPECT_EQ(IntLog2(1023), 9);
    // (1 + 2i)(3 - i) = 5 + 5i; (5 + 5i)/(3 - i) = 1 + 2i; |3 + 4i| = 5.
    const Complex p = ComplexMultiply({1, 2}, {3, -1});
    EXPECT_DOUBLE_EQ(p.re, 5);
    EXPECT_DOUBLE_EQ(p.im, 5);
    const Complex q = ComplexDivide(p, {3, -1});
    EXPECT_NEAR(q.re, 1, 1e-15);
    EXPECT_NEAR(q.im, 2, 1e-15);
    EXPECT_EQ(ComplexModulus({3, 4}), 5);
    const Complex z = ComplexDivide({1, 1}, {0, 0});
    EXPECT_EQ(z.re, 0);
    EXPECT_EQ(z.im, 0);
}

TEST(FourierTransforms, ForwardMatchesTheDefiningSumAndInverseUndoesIt)
{
    // Power-of-two lengths go through the Hartley transform, 12 through the
    // direct fallback; all must equal F_k = (1/n) sum v_j exp(-2 pi i jk/n).
    for (int n : {2, 4, 8, 16, 64, 128, 12}) {
        distribution d(0, 1, n);
        for (int j = 0; j <= n; ++j) d.values[j] = std::sin(0.7 * j) + 0.3 * j * j / n + (j % 3);
        std::vector<Complex> f(n);
        d.ForwardFFT(f.data());
        for (int k = 0; k < n; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < n; ++j) {
                re += d.values[j] * std::cos(2 * M_PI * j * k / n) / n;
                im -= d.values[j] * std::sin(2 * M_PI * j * k / n) / n;
            }
            EXPECT_NEAR(f[k].re, re, 1e-12) << n << " " << k;
            EXPECT_NEAR(f[k].im, im, 1e-12) << n << " " << k;
        }
        // The inverse sums the coefficients back (x_j = v_j) and divides by n
        // once more. Its twiddles use 2 pi rounded to 6.283185307 (relative
        // error 3e-11 in every angle), hence the looser tolerance.
        distribution back(0, 1, n);
        back.InverseFFT(f.data(), 1);
        for (int j = 0; j < n; ++j) EXPECT_NEAR(back.values[j] * n, d.values[j], 1e-8) << n << " " << j;
        // An even count exchanges the halves.
        d.ForwardFFT(f.data());
        back.InverseFFT(f.data(), 2);
        for (int j = 0; j < n; ++j) EXPECT_NEAR(back.values[j] * n, d.values[(j + n / 2) % n], 1e-8);
    }
}

// The inverse rebuilds bins n - k (0 < k < n/2) as the conjugates of bins k
// (here not a number before) and takes the complex transform with 2 pi
// rounded to 6.283185307 in its twiddles (a relative error of 3e-11 in every
// angle): against the defining sum x_j = sum_k X_k exp(2 pi i jk/n) of the
// Hermitian spectrum, within 1e-8 of the largest value on every grid; the
// complex transform alone, with twiddles of 2 pi itself, to 1e-12.
TEST(FourierTransforms, InverseRebuildsTheUpperBinsAndSumsTheSpectrum)
{
    for (int n : {4, 8, 16, 32, 64, 128, 256, 1024}) {
        std::vector<Complex> spectrum(n), coefficients(n);
        for (int k = 0; k <= n / 2; ++k)
            spectrum[k] = {std::cos(0.3 * k) / (1 + 0.01 * k * k),
                           k == 0 || k == n / 2 ? 0.0 : std::sin(1.7 * k) / (1 + k)};
        for (int k = 1; k < n / 2; ++k) spectrum[n - k] = ComplexConjugate(spectrum[k]);
        std::vector<double> exact(n);
        double largest = 0;
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k) {
                const double angle = 2 * M_PI * double((long long)j * k % n) / n;
                sum += spectrum[k].re * std::cos(angle) - spectrum[k].im * std::sin(angle);
            }
            exact[j] = sum;
            largest = std::max(largest, std::fabs(sum));
        }
        coefficients = spectrum;
        for (int k = n / 2 + 1; k < n; ++k) coefficients[k] = {std::nan(""), std::nan("")};
        distribution back(0, 1, n);
        back.InverseFFT(coefficients.data(), 1);
        double worst = 0;
        for (int j = 0; j < n; ++j) worst = std::max(worst, std::fabs(back.values[j] * n - exact[j]));
        EXPECT_LE(worst, 1e-8 * largest) << n;

        std::vector<Complex> twiddles(n), conjugates(n), exactTwiddles(n);
        FFTTwiddles(n, twiddles.data(), conjugates.data());
        EXPECT_NEAR(twiddles[1].re, std::cos(6.283185307 / n), 1e-17) << n;
        EXPECT_NEAR(twiddles[1].im, -std::sin(6.283185307 / n), 1e-17) << n;
        EXPECT_EQ(conjugates[1].im, -twiddles[1].im);
        for (int k = 0; k < n; ++k) exactTwiddles[k] = {std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n)};
        std::vector<Complex> data = spectrum;
        ComplexTransform(n, data.data(), exactTwiddles.data());
        worst = 0;
        for (int j = 0; j < n; ++j) worst = std::max(worst, std::fabs(data[j].re - exact[j]) + std::fabs(data[j].im));
        EXPECT_LE(worst, 1e-12 * largest) << n;
    }
}

// A Gaussian folded into a distribution adds its variance (the variances of a convolution add) however
// narrow it is against the grid's step: from a quarter of a step to twelve steps, in every interpolation the
// program folds angles with, within 5 % of sigma^2 (the distribution's own resampling onto the wider grid
// is taken into account); the grid grows by 4 sigma on either side, at least one step. A Gaussian and two
// unlike Gaussians side by side, on grids of 64, 256 and 1024 intervals (where a kernel of many points is
// folded through transforms). The step is that of the grid before the fold.
TEST(Convolution, AFoldedGaussianAddsItsVarianceAtAnyWidth)
{
    const struct
    {
        int mode;
        bool log;
    } modes[] = {{2, true}, {3, true}, {4, false}};
    for (int n : {64, 256, 1024})
        for (int shape = 0; shape < 2; ++shape)
            for (const auto &m : modes)
                for (double steps : {0.25, 0.4, 0.5, 0.6, 1.0, 2.0, 5.0, 12.0}) {
                    distribution d(-8, 8, n);
                    if (shape == 0) {
                        d.SetGaussian(-8, 8, 0, 2);
                    } else {
                        for (int i = 0; i <= d.n; ++i) {
                            const double x = d.Abscissa(i);
                            d.values[i] = std::exp(-(x + 2) * (x + 2) / 2) +
                                          0.5 * std::exp(-(x - 2.5) * (x - 2.5) / 4.5);
                        }
                    }
                    d.ResetStatistics();
                    const double before = d.Sigma() * d.Sigma();
                    const double sigma = steps * d.step;
                    FoldGaussianExactly(d, sigma, m.mode, m.log);
                    const double added = d.Sigma() * d.Sigma() - before;
                    EXPECT_NEAR(added / (sigma * sigma), 1.0, 0.05)
                        << n << " intervals, shape " << shape << ", mode " << m.mode << (m.log ? " log" : "")
                        << ", sigma " << steps << " steps";
                    if (shape == 0) {
                        EXPECT_NEAR(d.Mean(), 0.0, 1e-9);
                    }
                }
}

// The folded width moves continuously with sigma: across half a step (where a sampled Gaussian starts
// to be resolved) and across the points where the kernel reaches one more point, the second differences of
// the variance over 400 widths from 0.05 to 3 steps stay within a few times their neighbours'.
TEST(Convolution, AFoldedGaussianMovesContinuouslyWithItsWidth)
{
    std::vector<double> variances;
    const double step = 16.0 / 64;
    for (int k = 0; k < 400; ++k) {
        distribution d(-8, 8, 64);
        d.SetGaussian(-8, 8, 0, 2);
        FoldGaussianExactly(d, step * (0.05 + 2.95 * k / 399.0), 2, true);
        variances.push_back(d.Sigma() * d.Sigma());
    }
    std::vector<double> second;
    for (size_t k = 1; k + 1 < variances.size(); ++k)
        second.push_back(std::fabs(variances[k + 1] - 2 * variances[k] + variances[k - 1]));
    for (size_t k = 2; k + 2 < second.size(); ++k) {
        const double around = std::max({second[k - 2], second[k - 1], second[k + 1], second[k + 2]});
        EXPECT_LE(second[k], 5 * around + 1e-9 * variances[k]) << k;
    }
}

TEST(Convolution, TwoGaussiansGiveTheGaussianOfSummedCentresAndWidths)
{
    // Convolution of Gaussians: centres add (10 + (-3) = 7), variances add
    // (1 + 4 = 5, RMS sqrt 5 = 2.2361). Every power-of-two grid the program offers.
    for (int n : {16, 32, 64, 128, 256, 512, 1024}) {
        distribution a(0, 1, n), b(0, 1, n), result(0, 1, n);
        a.SetGaussian(-5, 5, 10, 1);
        b.SetGaussian(-10, 10, -3, 2);
        distribution *inputs[2] = {&a, &b};
        const double mean = ConvolveSet(result, 2, inputs, 4, false, 0);
        EXPECT_EQ(mean, result.Mean()) << n;
        const double tolerance = n <= 32 ? 0.03 : 0.002;
        EXPECT_NEAR(mean, 7, tolerance) << n;
        EXPECT_NEAR(result.Sigma(), std::sqrt(5.0), tolerance * std::sqrt(5.0)) << n;
        // Normalized to a peak of 1 before the trim to the significant range
        // re-samples the grid (the new points may miss the summit slightly).
        EXPECT_NEAR(result.MaxValue(), 1, 1e-3) << n;
        EXPECT_LE(result.MaxValue(), 1 + 1e-12) << n;
        // The inputs come back where they were.
        EXPECT_DOUBLE_EQ(a.first, 5);
        EXPECT_DOUBLE_EQ(a.last, 15);
        EXPECT_DOUBLE_EQ(b.first, -13);
        EXPECT_DOUBLE_EQ(b.last, 7);
    }
}

TEST(Convolution, FFTAndDirectSummationAgreeWithTheExactBoxTimesGaussian)
{
    // A box of width 4 centred on 3 folded with a Gaussian of width 0.5 at -1:
    // the exact result is BoxGaussian centred on 2, normalized to its peak.
    const int n = 256;
    const double peak = BoxGaussian(2, 0, 4, 0.5);
    for (const bool fft : {true, false}) {
        distribution box(0, 1, n), gauss(0, 1, n), result(0, 1, n);
        box.SetSmoothRectangle(4, 3, true);
        gauss.SetGaussian(-3, 3, -1, 0.5);
        distribution *inputs[2] = {&box, &gauss};
        if (fft)
            ConvolveSet(result, 2, inputs, 4, false, 0);
        else
            ConvolvePair(result, inputs, 4, false, 0);
        for (double x = -1.5; x <= 5.5; x += 0.25)
            EXPECT_NEAR(result.ValueAt(x, 4, false), BoxGaussian(x, 0, 4, 0.5) / peak, 0.01)
                << (fft ? "FFT " : "direct ") << x;
    }
}

// A fold by transforms against its definition. Two inputs of 64 intervals on [-16, 16] fold onto 64
// intervals of [-32, 32]: the result's points fall on every second point of the inputs, so the fold's sampling
// takes their values as they are and the fold is the sum over t of a(t) b(x - t) at whole x, summed here in
// long double, circular as the transforms make it (x = -32 and 32 are one point, kept at -32; 32 is 0). A
// Gaussian of width 4.7 with a two-sided exponential of decay length 1.5 off its centre (an odd count of
// spectra: no halves exchanged), and two Gaussians of width 4.7, against the value normalised to the peak,
// within 1e-9 (the twiddles' rounded 2 pi errs by about 1e-10 of the peak).
TEST(Convolution, FoldByTransformsFollowsTheDefiningSum)
{
    const std::function<double(double)> gauss = [](double t) { return std::exp(-t * t / 44.0); };
    const std::function<double(double)> laplace = [](double t) { return std::exp(-std::fabs(t - 1) / 1.5); };
    const std::function<double(double)> shapes[2][2] = {{gauss, laplace}, {gauss, gauss}};
    for (const auto &pair : shapes) {
        distribution a(-16, 16, 64), b(-16, 16, 64), result(0, 1, 64);
        for (int i = 0; i <= 64; ++i) {
            a.values[i] = pair[0](a.Abscissa(i));
            b.values[i] = pair[1](b.Abscissa(i));
        }
        a.ResetStatistics();
        b.ResetStatistics();
        distribution *inputs[2] = {&a, &b};
        ConvolveSet(result, 2, inputs, 2, false, 0);
        ASSERT_EQ(result.n, 64);
        ASSERT_NEAR(result.first, -32, 1e-12);
        ASSERT_NEAR(result.last, 32, 1e-12);
        std::vector<long double> exact(65, 0.0L);
        long double peak = 0;
        for (int j = 0; j <= 64; ++j) {
            const int x = j - 32;
            for (int t = -16; t <= 16; ++t)
                if (std::abs(x - t) <= 16) exact[j % 64] += (long double)pair[0](t) * pair[1](x - t);
        }
        for (long double e : exact) peak = std::max(peak, e);
        EXPECT_EQ(result.values[64], 0);
        for (int j = 0; j < 64; ++j) EXPECT_NEAR(result.values[j], double(exact[j] / peak), 1e-9) << "x " << j - 32;
    }
}

TEST(Convolution, NarrowInputsActAsDeltaFunctions)
{
    const int n = 64;
    distribution wide(0, 1, n), narrow(0, 1, n), result(0, 1, n);
    wide.SetGaussian(-8, 8, 0, 2);
    narrow.SetGaussian(-0.005, 0.005, 5, 0.001); // step 1.6e-4, far below 16/64/32
    distribution *inputs[2] = {&wide, &narrow};
    ConvolveSet(result, 2, inputs, 3, false, 0);
    EXPECT_NEAR(result.Mean(), 5, 1e-6);
    EXPECT_NEAR(result.Sigma(), 2, 0.02);
    // A single point: spread into its zero neighbours before folding (1/3, 1/9 of it).
    distribution spike = FromValues(0, 4, {0, 0, 9, 0, 0});
    spike.SpreadIntoZeros();
    const double expected[] = {1, 3, 9, 3, 1};
    for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(spike.values[i], expected[i]);
    distribution point(-1, 1, n);
    point.values[n / 2] = 1;
    distribution gauss(0, 1, n), folded(0, 1, n);
    gauss.SetGaussian(-4, 4, 0, 1);
    distribution *pair[2] = {&gauss, &point};
    ConvolveSet(folded, 2, pair, 2, false, 0);
    EXPECT_DOUBLE_EQ(point.values[n / 2 + 1], 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(point.values[n / 2 - 2], 1.0 / 9.0);
}

// The delta-function limit is the widest step over half the result's intervals on every grid: a Gaussian of
// width 2 (step 16 / n) with a narrow Gaussian of centre 5 whose step is 0.9 of the limit comes back as the
// wide one moved by 5, value for value; one whose step is 1.5 of the limit is folded in, so that the result
// is no longer that copy. On 256 and 1024 intervals both narrow inputs are finer than the 64-interval limit,
// 16 / 64 / 32.
TEST(Convolution, InputsFinerThanHalfTheIntervalsActAsDeltaFunctions)
{
    for (int n : {64, 256, 1024})
        for (double share : {0.9, 1.5}) {
            SCOPED_TRACE(testing::Message() << n << " intervals, step " << share << " of the limit");
            distribution wide(0, 1, n), narrow(0, 1, n), result(0, 1, n);
            wide.SetGaussian(-8, 8, 0, 2);
            const double limit = wide.step / (n * 0.5), range = share * limit * n, s = range / 6;
            narrow.SetGaussian(-range / 2, range / 2, 5, s);
            distribution *inputs[2] = {&wide, &narrow};
            const double mean = ConvolveSet(result, 2, inputs, 2, false, 0);
            EXPECT_NEAR(mean, 5, 1e-6);
            double apart = 0;
            for (int i = 0; i <= n; ++i)
                apart = std::max(apart, std::fabs(result.ValueAt(wide.Abscissa(i) + 5, 2, false) - wide.values[i]));
            if (share < 1)
                EXPECT_LT(apart, 1e-9);
            else
                EXPECT_GT(apart, 1e-7);
        }
}

// The decision whether FoldGaussianExactly trims a distribution it has nothing to fold into: k zero points at
// each end of n intervals (a trim keeps one of them at each end).
TEST(Convolution, TrimDecisionOfAnEmptyGaussianFold)
{
    auto withZeros = [](int n, int k) {
        std::vector<double> v(n + 1, 1.0);
        for (int i = 0; i < k; ++i) v[i] = v[n - i] = 0.0;
        return FromValues(0, 1, v);
    };
    EXPECT_TRUE(TrimMatters(withZeros(64, 2)));   // one step of 64 each side
    EXPECT_FALSE(TrimMatters(withZeros(256, 2))); // 2 steps of 256 in all
    EXPECT_FALSE(TrimMatters(withZeros(256, 9))); // 16 steps of 256: a 16th, kept
    EXPECT_TRUE(TrimMatters(withZeros(256, 10))); // 18 steps of 256
    EXPECT_TRUE(TrimMatters(withZeros(1024, 34)));
    EXPECT_FALSE(TrimMatters(withZeros(1024, 33)));
    EXPECT_FALSE(TrimMatters(withZeros(256, 0)));
}

// Every fold's result is trimmed to its significant range. A box of width W = 8, with zero points beyond each
// edge over about a 40th of its range, folded with a Gaussian of width s = 0.5 cut at 2 s (mode 2, linear)
// leaves zero points at each end of the result, which the trim takes off on every grid. Against the fold
// integral of the box's straight lines with the cut Gaussian (a midpoint sum of 4000 terms) within 0.02.
TEST(Convolution, FoldResultsAreTrimmedOnEveryGrid)
{
    const double W = 8, s = 0.5;
    for (int n : {64, 256, 1024}) {
        const int m = std::max(3, n / 40); // zero points beyond each edge
        const double h = W / (n - 2 * m);
        std::vector<double> v(n + 1, 1.0);
        for (int i = 0; i < m; ++i) v[i] = v[n - i] = 0.0;
        distribution box = FromValues(-W / 2 - m * h, W / 2 + m * h, v);
        const distribution input(box);
        distribution kernel(0, 1, n), result(0, 1, n);
        kernel.SetGaussian(-2 * s, 2 * s, 0, s);
        distribution *inputs[2] = {&box, &kernel};
        ConvolveSet(result, 2, inputs, 2, false, 0);
        const double full = W + 2 * m * h + 4 * s;
        EXPECT_LT(result.MaxX() - result.MinX(), full - 1e-9) << n;
        auto exact = [&](double x) {
            const int terms = 4000;
            double sum = 0, weights = 0;
            for (int k = 0; k < terms; ++k) {
                const double t = -2 * s + (k + 0.5) * 4 * s / terms, g = std::exp(-0.5 * t * t / (s * s));
                const double at = x - t;
                if (at >= input.first && at <= input.last) sum += g * input.ValueAt(at, 2, false);
                weights += g;
            }
            return sum / weights;
        };
        double worst = 0;
        for (int k = 0; k <= 500; ++k) {
            const double x = -full / 2 + full * k / 500;
            worst = std::max(worst, std::fabs(result.ValueAt(x, 2, false) - exact(x)));
        }
        EXPECT_LT(worst, 0.02) << n;
    }
}

TEST(Convolution, DownwardInputsComeBackIncreasing)
{
    for (const bool fft : {true, false}) {
        distribution a(0, 1, 64), b(0, 1, 64), result(0, 1, 64);
        a.SetGaussian(-3, 3, 1, 0.5);
        a.Reverse(); // runs from 4 down to -2
        b.SetGaussian(-3, 3, 2, 0.5);
        distribution *inputs[2] = {&a, &b};
        if (fft)
            ConvolveSet(result, 2, inputs, 4, false, 0);
        else
            ConvolvePair(result, inputs, 4, false, 0);
        EXPECT_NEAR(result.Mean(), 3, 1e-3);
        EXPECT_DOUBLE_EQ(a.first, -2);
        EXPECT_DOUBLE_EQ(a.last, 4);
    }
}

TEST(ConvolutionShapes, TrapezoidBlurredRectangleAndPointwiseBroadening)
{
    // u uniform on [0, 3] minus v uniform on [0, 1]: a trapezoid on [-1, 3]
    // with a flat top on [0, 2] and half height at -0.5 and 2.5.
    distribution t(0, 1, 256);
    t.SetTrapezoid(1, 0, 0, 3); // the ends of an interval may come in either order
    EXPECT_NEAR(t.ValueAt(1, 4, false), 1, 0.01);
    EXPECT_NEAR(t.ValueAt(0.2, 4, false), 1, 0.02);
    EXPECT_NEAR(t.ValueAt(-0.5, 4, false), 0.5, 0.02);
    EXPECT_NEAR(t.ValueAt(2.5, 4, false), 0.5, 0.02);
    EXPECT_NEAR(t.ValueAt(3.3, 4, false), 0, 0.01);

    // Box of width 6 blurred by sigma 1: variance 6^2/12 + 1 = 4, RMS 2.
    distribution r(0, 1, 256);
    r.SetBlurredRectangle(6, -2, 1);
    EXPECT_NEAR(r.Mean(), -2, 1e-3);
    EXPECT_NEAR(r.Sigma(), 2, 0.02);

    // A Gaussian of width 1 broadened point by point by Gaussians of width
    // 1.5: variances add, RMS sqrt(1 + 2.25) = 1.803; the grid grows.
    distribution g(0, 1, 128);
    g.SetGaussian(-5, 5, 3, 1);
    std::vector<double> widths(129, 1.5);
    g.BroadenPointwise(widths.data(), nullptr, false);
    EXPECT_NEAR(g.Mean(), 3, 1e-3);
    EXPECT_NEAR(g.Sigma(), std::sqrt(3.25), 0.01);
    EXPECT_LT(g.MinX(), -2 - 4);
    // Widths below the step change nothing.
    distribution h(0, 1, 16);
    h.SetGaussian(-5, 5, 3, 1);
    const distribution before(h);
    std::vector<double> tiny(17, 0.1);
    h.BroadenPointwise(tiny.data(), nullptr, false);
    EXPECT_EQ(h.first, before.first);
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(h.values[i], before.values[i]);
}

// ---- pointwise broadening ----
namespace {
// The Gaussian exp(-(x - c)^2 / 2 s0^2) folded with the uncut two-sided
// Gaussian K(t) = exp(-t^2 / 2 sL^2) for t < 0, exp(-t^2 / 2 sR^2) for t > 0:
// on each side the product of the two completes to one Gaussian in t, of
// width tau = a s0 / s (s^2 = a^2 + s0^2) about mu = u a^2 / s^2 (u = y - c),
// times exp(-u^2 / 2 s^2), whose half-line integral is an erfc.
double GaussianFoldedWithTwoSidedGaussian(double y, double c, double s0, double sL, double sR)
{
    const double u = y - c;
    auto side = [&](double a, double sign) {
        const double s2 = a * a + s0 * s0, mu = u * a * a / s2, tau = a * s0 / std::sqrt(s2);
        return std::exp(-u * u / (2 * s2)) * tau * std::sqrt(M_PI / 2) * std::erfc(-sign * mu / (tau * std::sqrt(2.0)));
    };
    return side(sR, 1.0) + side(sL, -1.0);
}

// The broadening by its definition, point by point: every positive point i
// becomes its cut Gaussian on a work grid of n intervals over its own range,
// read at the points of the grid spanning the union of the cut Gaussians by
// straight lines between the work grid's points (0 outside its range), and
// scaled so that these values sum to the point's value.
std::vector<double> BroadenedByDefinition(const distribution &d, const std::vector<double> &lower,
                                          const std::vector<double> *upper, bool oneSided, double &first,
                                          double &last)
{
    const double h = std::fabs(d.step) / 2;
    std::vector<double> sL(d.n + 1), sR(d.n + 1), a(d.n + 1), b(d.n + 1);
    first = 1e300, last = -1e300;
    for (int i = 0; i <= d.n; ++i) {
        sL[i] = std::max(h, std::fabs(lower[i]));
        sR[i] = upper ? std::max(h, std::fabs((*upper)[i])) : sL[i];
        a[i] = d.Abscissa(i) - (oneSided ? 3 : 4) * sL[i];
        b[i] = d.Abscissa(i) + (oneSided ? 1 : 4) * sR[i];
        if (d.values[i] > 0) first = std::min(first, a[i]), last = std::max(last, b[i]);
    }
    const double step = (last - first) / d.n;
    std::vector<double> out(d.n + 1, 0.0), g(d.n + 1);
    for (int i = 0; i <= d.n; ++i) {
        if (!(d.values[i] > 0)) continue;
        const double c = d.Abscissa(i), workStep = (b[i] - a[i]) / d.n;
        auto gauss = [&](double t) {
            const double s = t > 0 ? sR[i] : sL[i];
            return std::exp(-t * t / (2 * s * s));
        };
        double sum = 0;
        for (int j = 0; j <= d.n; ++j) {
            const double y = first + j * step;
            g[j] = 0;
            if (y >= a[i] && y <= b[i]) {
                const double u = (y - a[i]) / workStep;
                const int k = std::min(d.n - 1, int(u));
                const double x0 = a[i] + k * workStep, x1 = a[i] + (k + 1) * workStep;
                g[j] = gauss(x0 - c) + (gauss(x1 - c) - gauss(x0 - c)) * (y - x0) / workStep;
                (void)x1;
            }
            sum += g[j];
        }
        if (sum > 0)
            for (int j = 0; j <= d.n; ++j) out[j] += d.values[i] * g[j] / sum;
    }
    return out;
}

double Sum(const distribution &d)
{
    double s = 0;
    for (int i = 0; i <= d.n; ++i) s += d.values[i];
    return s;
}
} // namespace

// A Gaussian of width 1 broadened by Gaussians of one lower and one upper
// width gives, point for point, the fold of the two (closed form above). The
// difference from the closed form comes from the cut at 4 widths (exp(-8) =
// 3.4e-4 of the peak left out; 6e-5 to 1.4e-4 of the peak) and from reading
// each Gaussian by straight lines between the n + 1 points of its own range of
// 8 widths: at most h^2/8 of its curvature, 8/n^2 of its peak.
TEST(PointwiseBroadening, AGaussianBroadenedByAGaussianGivesTheirFold)
{
    struct Case
    {
        int n;
        double lower, upper;
    } cases[] = {{64, 1.5, 1.5}, {256, 1.5, 1.5}, {1024, 1.5, 1.5}, {1024, 4, 4},
                 {64, 1, 2.5},   {256, 1, 2.5},   {1024, 1, 2.5},   {1024, 3, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " widths " << c.lower << " " << c.upper);
        distribution d(0, 1, c.n);
        d.SetGaussian(-5, 5, 3, 1);
        const double inputSum = Sum(d), inputStep = d.step;
        std::vector<double> lower(c.n + 1, c.lower), upper(c.n + 1, c.upper);
        d.BroadenPointwise(lower.data(), upper.data(), false);
        EXPECT_NEAR(d.first, 3 - 5 - 4 * c.lower, 1e-9);
        EXPECT_NEAR(d.last, 3 + 5 + 4 * c.upper, 1e-9);
        EXPECT_NEAR(Sum(d), inputSum, 1e-4 * inputSum);
        // The points of the input sum the integral: value y = (input step /
        // step) * fold(y) / (integral of the kernel, (sL + sR) sqrt(pi / 2)).
        const double scale = d.step / inputStep / ((c.lower + c.upper) * std::sqrt(M_PI / 2));
        double peak = 0, worst = 0;
        for (int j = 0; j <= d.n; ++j) {
            const double expected = scale * GaussianFoldedWithTwoSidedGaussian(d.Abscissa(j), 3, 1, c.lower, c.upper);
            peak = std::max(peak, expected);
            worst = std::max(worst, std::fabs(d.values[j] - expected));
        }
        EXPECT_LT(worst, (2.5e-4 + 8.0 / (c.n * c.n)) * peak);
    }
}

// Widths growing along the grid from below a step to many steps, symmetric,
// two-sided and one-sided, against the broadening computed by its definition;
// also on a grid whose count is no power of two.
TEST(PointwiseBroadening, VaryingWidthsFollowTheDefinition)
{
    for (int n : {64, 1000, 1024})
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
            distribution d(-4, 6, n);
            for (int i = 0; i <= n; ++i) {
                const double x = d.Abscissa(i);
                d.values[i] = std::exp(-x * x / 2) + 0.5 * std::exp(-(x - 4) * (x - 4) / 0.5);
            }
            d.values[n / 3] = 0; // a hole, and points that take no part
            d.values[n / 2] = -1;
            std::vector<double> lower(n + 1), upper(n + 1);
            for (int i = 0; i <= n; ++i) {
                lower[i] = 0.001 + 3.0 * i / n;
                upper[i] = kind == 0 ? lower[i] : 0.5 + 0.2 * lower[i];
            }
            const bool oneSided = kind == 2;
            double first, last;
            const std::vector<double> expected =
                BroadenedByDefinition(d, lower, kind ? &upper : nullptr, oneSided, first, last);
            d.BroadenPointwise(lower.data(), kind ? upper.data() : nullptr, oneSided);
            EXPECT_DOUBLE_EQ(d.first, first);
            EXPECT_DOUBLE_EQ(d.last, last);
            const double peak = *std::max_element(expected.begin(), expected.end());
            double worst = 0;
            for (int j = 0; j <= n; ++j) worst = std::max(worst, std::fabs(d.values[j] - expected[j]));
            EXPECT_LT(worst, 1e-12 * peak);
        }
}

TEST(PointwiseBroadening, DownwardGridsLoseNoValueAndAnEmptyDistributionKeepsItsGrid)
{
    // A grid running downward is broadened as the same grid upward: widths
    // below its step change nothing, wider ones give the same numbers. (With
    // the signed step no width would be below it, and the Gaussians of widths
    // below a step would fall between the new grid's points and be lost.)
    for (double width : {0.1, 0.9}) {
        distribution up(0, 10, 16), down(10, 0, 16);
        for (int i = 0; i <= 16; ++i) {
            up.values[i] = std::exp(-(i - 6) * (i - 6) / 8.0);
            down.values[16 - i] = up.values[i];
        }
        const distribution before(down);
        std::vector<double> w(17, width);
        up.BroadenPointwise(w.data(), nullptr, false);
        down.BroadenPointwise(w.data(), nullptr, false);
        if (width < 0.625) {
            EXPECT_EQ(down.first, before.first);
            for (int i = 0; i <= 16; ++i) EXPECT_EQ(down.values[i], before.values[i]);
        } else {
            down.MakeIncreasing();
            EXPECT_NEAR(down.first, up.first, 1e-12);
            for (int i = 0; i <= 16; ++i) EXPECT_NEAR(down.values[i], up.values[i], 1e-12);
        }
    }

    // No positive point: nothing to spread; the grid stays, the values are 0
    // (the sum of no Gaussian would leave the grid on [1e50, -1e50]).
    distribution empty(2, 3, 8);
    for (int i = 0; i <= 8; ++i) empty.values[i] = -1.0 * (i % 2);
    std::vector<double> w(9, 1.0);
    empty.BroadenPointwise(w.data(), nullptr, false);
    EXPECT_EQ(empty.first, 2);
    EXPECT_EQ(empty.last, 3);
    EXPECT_EQ(Sum(empty), 0);
}
