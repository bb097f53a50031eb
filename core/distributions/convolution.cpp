// Convolution of distributions: the FFT fold of many inputs, the direct fold
// of two, pointwise Gaussian broadening, shapes built by folding, and the
// real (Hartley) and complex radix-2 transforms behind them.
#include "core/distributions/convolution.h"

#include "core/distributions/kept_logarithms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
// 2 pi for the quarter-wave tables of the real transform and the sums of
// lengths that are no power of two.
constexpr double TwoPi = 6.283185307179586;
// 2 pi as the complex transform's twiddle factors take it.
constexpr double TwiddleTwoPi = 6.283185307;

bool IsPowerOfTwo(int m)
{
    return m > 0 && (m & (m - 1)) == 0;
}

// cos and sin of 2 pi a / n from the quarter-wave tables (a in 0..n-1).
void QuarterWave(int n, int a, const double *cosines, const double *sines, double &c, double &s)
{
    if (n < 4) {
        c = std::cos(TwoPi * a / n);
        s = std::sin(TwoPi * a / n);
        return;
    }
    const int quarter = n / 4;
    const int q = a / quarter, r = a % quarter;
    switch (q) {
    case 0:
        c = cosines[r], s = sines[r];
        break;
    case 1:
        c = -sines[r], s = cosines[r];
        break;
    case 2:
        c = -cosines[r], s = -sines[r];
        break;
    default:
        c = sines[r], s = -cosines[r];
        break;
    }
}

// Centres each non-null input on 0 (turned increasing first) and gives the
// result the sum of their ranges; returns the sum of the centres.
double CentreInputs(distribution &result, int count, distribution *const *inputs,
                    std::vector<double> &centres)
{
    centres.assign(count, 0.0);
    double lo = 0.0, hi = 0.0, sum = 0.0;
    for (int i = 0; i < count; ++i) {
        distribution *in = inputs[i];
        if (!in) continue;
        in->MakeIncreasing();
        centres[i] = (in->first + in->last) / 2.0;
        in->ShiftX(-centres[i]);
        sum += centres[i];
        lo += in->MinX();
        hi += in->MaxX();
    }
    result.distribution::SetRange(lo, hi);
    return sum;
}

// A work distribution that takes another's grid, values and statistics but not
// its name and unit, so refilling it allocates only when the point count changes.
class ScratchDistribution : public distribution
{
public:
    ScratchDistribution() : distribution(0, 1, 1) {}
    void Take(const distribution &from) { CopyGridAndValues(from); }
    // Only the grid: for a distribution whose every value is written next.
    void TakeGrid(const distribution &from)
    {
        if (n != from.n) Reallocate(from.n);
        first = from.first;
        last = from.last;
        RecomputeStep();
        splineReady = 0;
    }
};

// A plain distribution with the grid and values of d (not its name, unit or
// explicit abscissae): the copy a fold samples and transforms.
std::unique_ptr<distribution> PlainCopy(const distribution &d)
{
    auto copy = std::make_unique<distribution>(d.first, d.last, d.n);
    std::copy(d.values, d.values + d.n + 1, copy->values);
    return copy;
}

void MoveBack(distribution &result, double total, int count, distribution *const *inputs,
              const std::vector<double> &centres)
{
    result.ShiftX(total);
    for (int i = 0; i < count; ++i)
        if (inputs[i]) inputs[i]->ShiftX(centres[i]);
}
} // namespace

// ---------------------------------------------------------------------------
// Complex numbers and index helpers
// ---------------------------------------------------------------------------

Complex ComplexDivide(const Complex &a, const Complex &b)
{
    const double d = b.re * b.re + b.im * b.im;
    if (d == 0.0) return {0.0, 0.0};
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

double ComplexModulus(const Complex &a)
{
    return std::sqrt(a.re * a.re + a.im * a.im);
}

int WrapIndex(int i, int m)
{
    if (m <= 0) return 0;
    while (i < 0) i += m;
    while (i >= m) i -= m;
    return i;
}

int BitReverse(int i, int k)
{
    int r = 0;
    for (int b = 0; b < k; ++b) {
        r = (r << 1) | (i & 1);
        i >>= 1;
    }
    return r;
}

int IntLog2(int m)
{
    if (m <= 0) return -1;
    int k = -1;
    while (m) {
        m >>= 1;
        ++k;
    }
    return k;
}

// ---------------------------------------------------------------------------
// Transforms
// ---------------------------------------------------------------------------

void FFTTwiddles(int n, Complex *twiddles, Complex *conjugates)
{
    for (int k = 0; k < n; ++k) {
        const double angle = TwiddleTwoPi * k / n;
        twiddles[k] = {std::cos(angle), -std::sin(angle)};
        conjugates[k] = ComplexConjugate(twiddles[k]);
    }
}

void ComplexTransform(int n, Complex *data, const Complex *twiddles)
{
    if (!IsPowerOfTwo(n)) return;
    // Butterflies in frequency: stage by stage the blocks of len points are
    // split into sums and twiddled differences, w^(k n/len) for point k.
    for (int len = n; len >= 2; len >>= 1) {
        const int half = len / 2, stride = n / len;
        for (int start = 0; start < n; start += len)
            for (int k = 0; k < half; ++k) {
                const Complex a = data[start + k], b = data[start + k + half];
                data[start + k] = ComplexAdd(a, b);
                data[start + k + half] = ComplexMultiply(ComplexSubtract(a, b), twiddles[k * stride]);
            }
    }
    // The results stand in bit-reversed order.
    const int bits = IntLog2(n);
    for (int i = 0; i < n; ++i) {
        const int j = BitReverse(i, bits);
        if (i < j) std::swap(data[i], data[j]);
    }
}

void RealFFTTables(int n, double *cosines, double *sines, int *stages)
{
    for (int j = 0; j <= n / 4; ++j) {
        cosines[j] = std::cos(TwoPi * j / n);
        sines[j] = std::sin(TwoPi * j / n);
    }
    const int bits = IntLog2(n);
    for (int s = 0; s <= bits; ++s) stages[s] = 1 << s;
}

void RealFFT(int n, double *data, const double *cosines, const double *sines, const int *stages)
{
    if (!IsPowerOfTwo(n)) return;
    const int bits = IntLog2(n);
    for (int i = 0; i < n; ++i) {
        const int j = BitReverse(i, bits);
        if (i < j) std::swap(data[i], data[j]);
    }
    // Each stage joins the transforms E (even samples) and O (odd samples) of
    // half its length L: H_k = E_k' + cos(2pi k/L) O_k' + sin(2pi k/L) O_(-k' mod L/2),
    // k' = k mod L/2. A block is read from a copy while it is written.
    std::vector<double> block(n);
    for (int s = 1; s <= bits; ++s) {
        const int length = stages[s], half = length / 2, stride = n / length;
        for (int start = 0; start < n; start += length) {
            std::copy(data + start, data + start + length, block.begin());
            for (int k = 0; k < length; ++k) {
                const int kk = k % half;
                const int mirror = (half - kk) % half;
                double c, sn;
                QuarterWave(n, k * stride, cosines, sines, c, sn);
                data[start + k] = block[kk] + c * block[half + kk] + sn * block[half + mirror];
            }
        }
    }
    for (int i = 0; i < n; ++i) data[i] /= n;
}

void distribution::ForwardFFT(Complex *coefficients) const
{
    if (n < 1) return;
    if (!IsPowerOfTwo(n)) { // direct transform of the same meaning
        for (int k = 0; k < n; ++k) {
            double re = 0.0, im = 0.0;
            for (int j = 0; j < n; ++j) {
                const double angle = TwoPi * double((long long)j * k % n) / n;
                re += values[j] * std::cos(angle);
                im -= values[j] * std::sin(angle);
            }
            coefficients[k] = {re / n, im / n};
        }
        return;
    }
    std::vector<double> h(values, values + n), cosines(n / 4 + 1), sines(n / 4 + 1);
    std::vector<int> stages(IntLog2(n) + 1);
    RealFFTTables(n, cosines.data(), sines.data(), stages.data());
    RealFFT(n, h.data(), cosines.data(), sines.data(), stages.data());
    coefficients[0] = {h[0], 0.0};
    for (int k = 1; k <= n / 2; ++k) {
        const int m = n - k; // already in 0..n-1 for 1 <= k <= n/2
        coefficients[k] = {(h[k] + h[m]) / 2.0, (h[m] - h[k]) / 2.0};
        if (k < n / 2) coefficients[m] = ComplexConjugate(coefficients[k]);
    }
}

void distribution::InverseFFT(Complex *coefficients, int count)
{
    if (n < 1) return;
    for (int k = 1; k < n / 2; ++k) coefficients[n - k] = ComplexConjugate(coefficients[k]);
    std::vector<double> re(n);
    if (IsPowerOfTwo(n)) {
        std::vector<Complex> twiddles(n), conjugates(n);
        FFTTwiddles(n, twiddles.data(), conjugates.data());
        ComplexTransform(n, coefficients, conjugates.data()); // exp(+2 pi i jk/n)
        for (int j = 0; j < n; ++j) re[j] = coefficients[j].re;
    } else { // the defining sum (other lengths)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                const double angle = TwoPi * double((long long)j * k % n) / n;
                sum += coefficients[k].re * std::cos(angle) - coefficients[k].im * std::sin(angle);
            }
            re[j] = sum;
        }
    }
    // Every spectrum belongs to an input centred on point n/2, so the product
    // of count spectra is centred on count n/2 modulo n: an even count puts
    // the peak at point 0 and the halves are exchanged.
    if (count % 2 != 0) {
        for (int j = 0; j < n; ++j) values[j] = re[j] / n;
    } else {
        const int half = n / 2;
        for (int j = 0; j < n - half; ++j) values[j] = re[half + j] / n; // half + j < n
        for (int j = 0; j < half; ++j) values[n - half + j] = re[j] / n;
    }
    ResetStatistics();
}

// ---------------------------------------------------------------------------
// Convolutions
// ---------------------------------------------------------------------------

void distribution::ConvolveFFT(int count, distribution *const *inputs, int mode, bool log, int keepSmall)
{
    std::vector<Complex> product(n, Complex{1.0, 0.0}), spectrum(n);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<distribution> copy = PlainCopy(*inputs[i]);
        copy->ResampleOnto(*this, mode, log);
        if (keepSmall == 2) copy->SpreadIntoZeros();
        copy->ForwardFFT(spectrum.data());
        for (int k = 0; k < n; ++k) product[k] = ComplexMultiply(product[k], spectrum[k]);
    }
    InverseFFT(product.data(), count);
    values[n] = 0.0;
    ResetStatistics();
    NormalizeToMax(keepSmall != 0);
}

bool TrimMatters(const distribution &result)
{
    if (result.n <= FinestFoldResolution) return true;
    double a, b;
    result.SignificantRange(a, b);
    const double range = result.last - result.first;
    return std::fabs(range - (b - a)) * SmallestFoldTrim > std::fabs(range);
}

namespace {
// A fold's input whose only non-zero value is a single point is spread into its neighbours.
void SpreadLonePoint(distribution &d)
{
    double lo, hi;
    if (d.NonZeroRange(lo, hi) == 0.0) d.SpreadIntoZeros();
}

// What FoldGaussianExactly leaves of a distribution with nothing to fold: the trim to the significant range
// and the negative values set to 0.
void FinishFold(distribution &d, int mode, bool log)
{
    if (TrimMatters(d)) d.TrimToSignificant(mode, log);
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] < 0.0) d.values[i] = 0.0;
    d.ResetStatistics();
}

// The kernel of FoldGaussianExactly on a grid of step h, its values at 0, h, 2h, ... (the same at -h, -2h,
// ...): the Gaussian of width sigma less its value at 4 sigma (so that a point entering at the cut enters
// with 0, and the kernel moves continuously with sigma), normalised, plus c (1, -2, 1) at -h, 0, h, which
// keeps the sum and adds 2 c h^2 to the variance, c chosen so that the variance is sigma^2 - less exactly (as
// far as no value turns negative). A Gaussian of a few steps sampled on the grid has nearly its variance
// and c is small; one narrower than the step keeps little of it, and the three points carry it
// (a, 1 - 2a, a with a = sigma^2 / (2 h^2)).
void ExactVarianceKernel(double sigma, double less, double h, std::vector<double> &kernel)
{
    const double reach = 4.0 * sigma;
    const double cut = std::exp(-8.0);
    const int K = std::max(1, int(std::min(reach / h, 1e6)));
    kernel.assign(K + 1, 0.0);
    double sum = 0.0, moment = 0.0;
    for (int j = 0; j <= K; ++j) {
        const double x = j * h;
        if (x >= reach) break;
        const double w = std::exp(-x * x / (2.0 * sigma * sigma)) - cut;
        kernel[j] = w;
        sum += j == 0 ? w : 2.0 * w;
        moment += 2.0 * w * x * x;
    }
    for (double &k : kernel) k /= sum;
    double c = (sigma * sigma - less - moment / sum) / (2.0 * h * h);
    // Never a negative value (a kernel sampled on a grid of a few steps per width may hold a little more than
    // sigma^2, and c sharpens it by far less than its neighbours' values).
    c = std::min(c, kernel[0] / 2.0);
    c = std::max(c, -kernel[1]);
    kernel[0] -= 2.0 * c;
    kernel[1] += c;
}

// out = the values folded with the symmetric kernel (kernel[j] at +-j points), by direct sums; the values
// beyond the grid are 0.
void FoldWithKernelDirectly(const double *values, int n, const std::vector<double> &kernel, double *out)
{
    const int K = int(kernel.size()) - 1;
    for (int i = 0; i <= n; ++i) {
        double sum = kernel[0] * values[i];
        const int reach = std::min(K, std::max(i, n - i));
        for (int j = 1; j <= reach; ++j) {
            const double left = i - j >= 0 ? values[i - j] : 0.0;
            const double right = i + j <= n ? values[i + j] : 0.0;
            sum += kernel[j] * (left + right);
        }
        out[i] = sum;
    }
}

// The same through transforms of the n points (n a power of two), for kernels of many points: the values'
// support lies at least the kernel's reach inside the grid's ends, so the circular fold is the plain one.
void FoldWithKernelByTransforms(distribution &d, const std::vector<double> &kernel)
{
    const int n = d.n, K = int(kernel.size()) - 1;
    std::vector<Complex> a, b;
    ScratchDistribution k;
    a.resize(n);
    b.resize(n);
    k.TakeGrid(d);
    std::fill(k.values, k.values + n + 1, 0.0);
    for (int j = 0; j <= std::min(K, n / 2); ++j) {
        k.values[j] += kernel[j];
        if (j > 0) k.values[n - j] += kernel[j];
    }
    d.values[n] = 0.0;
    d.ForwardFFT(a.data());
    k.ForwardFFT(b.data());
    for (int i = 0; i < n; ++i) a[i] = ComplexMultiply(a[i], b[i]);
    d.InverseFFT(a.data(), 1); // scaled by 1/n, which the normalisation to the peak takes away
    d.values[n] = 0.0;
}

// The variance of d over its points (as Sigma takes it), 0 where it holds nothing.
double VarianceOverPoints(const distribution &d)
{
    double total = 0.0, first = 0.0;
    for (int i = 0; i <= d.n; ++i) {
        const double v = std::max(0.0, d.values[i]);
        total += v;
        first += v * d.Abscissa(i);
    }
    if (!(total > 0.0)) return 0.0;
    const double mean = first / total;
    double second = 0.0;
    for (int i = 0; i <= d.n; ++i) {
        const double x = d.Abscissa(i) - mean;
        second += std::max(0.0, d.values[i]) * x * x;
    }
    return second / total;
}
} // namespace

void FoldGaussianExactly(distribution &d, double sigma, int mode, bool log)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma) || d.n < 4) return;
    const bool downward = d.Direction() < 0;
    if (downward) d.Reverse();
    SpreadLonePoint(d);
    const int n = d.n;
    // The fold's result spans d's range above 1e-12 of its peak (below, a fold sets values to 0), with one
    // point beyond on either side, grown by the kernel's reach, at least one step of the new grid: no
    // trim follows, which would resample the result again.
    const double peak = d.MaxValue();
    if (!(peak > 0.0)) { // nothing to fold: what a fold leaves of it
        FinishFold(d, mode, log);
        if (downward) d.Reverse();
        return;
    }
    int lo = 0, hi = n;
    const double small = 1e-12 * peak;
    while (lo < n && !(d.values[lo + 1] >= small)) ++lo;
    while (hi > lo && !(d.values[hi - 1] >= small)) --hi;
    const double a = d.Abscissa(lo), b = d.Abscissa(hi);
    const double margin = std::max(4.0 * sigma, (b - a) / (n - 2));
    ScratchDistribution grid, source;
    source.Take(d);
    grid.Take(d);
    grid.distribution::SetRange(a - margin, b + margin);
    double *const logs =
        log ? KeptLogarithms::For(KeptLogarithms::FoldInputs, source.values, source.n + 1).logs.data()
            : nullptr;
    source.SampleOnGrid(grid, mode, log, logs, grid.values);
    // The kernel takes what the resampling changed of d's variance in its own, so that the fold adds
    // sigma^2 to it.
    const double resampled = VarianceOverPoints(grid) - VarianceOverPoints(source);
    std::vector<double> kernel;
    ExactVarianceKernel(sigma, resampled, grid.step, kernel);
    const bool byTransforms = (n & (n - 1)) == 0 && n > FinestFoldResolution && kernel.size() > 33;
    d.distribution::SetRange(grid.first, grid.last); // d keeps its name and unit
    if (byTransforms) {
        std::copy(grid.values, grid.values + n + 1, d.values);
        FoldWithKernelByTransforms(d, kernel);
    } else {
        FoldWithKernelDirectly(grid.values, n, kernel, d.values);
    }
    d.ResetStatistics();
    d.NormalizeToMax(false);
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] < 0.0) d.values[i] = 0.0;
    d.ResetStatistics();
    if (downward) d.Reverse();
}

double ConvolveSet(distribution &result, int count, distribution *const *inputs, int mode, bool log,
                   int keepSmall)
{
    std::vector<double> centres;
    const double total = CentreInputs(result, count, inputs, centres);

    double widest = 0.0;
    for (int i = 0; i < count; ++i)
        if (inputs[i] && inputs[i]->step > widest) widest = inputs[i]->step;
    for (int i = 0; i < count; ++i)
        if (inputs[i]) SpreadLonePoint(*inputs[i]);

    // Inputs narrower than the result's resolution act as delta functions at
    // their centres (already counted in the total shift and the grid).
    const double threshold = widest / (result.n * 0.5);
    std::vector<distribution *> wide;
    for (int i = 0; i < count; ++i)
        if (inputs[i] && std::fabs(inputs[i]->step) > threshold) wide.push_back(inputs[i]);
    if (wide.size() >= 2)
        result.ConvolveFFT(static_cast<int>(wide.size()), wide.data(), mode, log, keepSmall);
    else if (wide.size() == 1)
        result.CopyFrom(*wide[0]);

    MoveBack(result, total, count, inputs, centres);
    result.TrimToSignificant(mode, log);
    result.ResetStatistics();
    return result.Mean();
}

double distribution::ConvolveDirect(distribution *const *inputs, int mode, bool log, int keepSmall)
{
    Clear();
    const distribution &a = *inputs[0];
    for (int i = 0; i <= a.n; ++i) {
        const double p = a.values[i];
        if (!(p > 0.0)) continue;
        distribution moved(*inputs[1]);
        moved.ShiftX(a.Abscissa(i));
        for (int j = 0; j <= n; ++j) values[j] += std::max(0.0, moved.ValueAt(Abscissa(j), mode, log)) * p;
    }
    ResetStatistics();
    return NormalizeToMax(keepSmall != 0);
}

double ConvolvePair(distribution &result, distribution *const *inputs, int mode, bool log, int keepSmall)
{
    std::vector<double> centres;
    const double total = CentreInputs(result, 2, inputs, centres);
    double widest = 0.0;
    for (int i = 0; i < 2; ++i)
        if (inputs[i]) widest = std::max(widest, inputs[i]->step);
    const double threshold = widest / (result.n * 0.5 - 1.0);
    const bool wide0 = inputs[0] && std::fabs(inputs[0]->step) > threshold;
    const bool wide1 = inputs[1] && std::fabs(inputs[1]->step) > threshold;
    if (wide0 && wide1)
        result.ConvolveDirect(inputs, mode, log, keepSmall);
    else if (wide0)
        result.CopyFrom(*inputs[0]);
    else if (wide1)
        result.CopyFrom(*inputs[1]);
    MoveBack(result, total, 2, inputs, centres);
    result.ResetStatistics();
    return result.Mean();
}

// ---------------------------------------------------------------------------
// Broadening and shapes built by folding
// ---------------------------------------------------------------------------

void distribution::BroadenPointwise(const double *widths, const double *widthsRight, bool oneSided)
{
    double widest = 0.0;
    for (int i = 0; i <= n; ++i) {
        widest = std::max(widest, std::fabs(widths[i]));
        if (widthsRight) widest = std::max(widest, std::fabs(widthsRight[i]));
    }
    // The size of the step counts, also on a grid running downward: there the
    // step is negative, so that no width would ever be below it and half a
    // step would raise no width, and a point's Gaussian narrower than the new
    // grid's step would fall between its points, its value lost.
    if (std::fabs(step) > widest) return;
    const double h = std::fabs(step) / 2.0;
    // With no positive point the sum of no Gaussian would leave the grid on
    // [1e50, -1e50], a range every later statistic and plot would read: the
    // grid stays and the values are 0.
    if (std::none_of(values, values + n + 1, [](double v) { return v > 0.0; })) {
        Clear();
        return;
    }
    // One work Gaussian per point, weighted by the point's value; the sum
    // takes part only the points of positive value.
    std::vector<std::unique_ptr<distribution>> work(n + 1);
    std::vector<const distribution *> list(n + 1);
    std::vector<double> weights(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double sigmaLeft = std::max(h, std::fabs(widths[i]));
        const double sigmaRight = widthsRight ? std::max(h, std::fabs(widthsRight[i])) : sigmaLeft;
        const double lower = oneSided ? -3.0 * sigmaLeft : -4.0 * sigmaLeft;
        const double upper = oneSided ? sigmaRight : 4.0 * sigmaRight;
        work[i] = std::make_unique<distribution>(0.0, 1.0, n);
        if (widthsRight)
            work[i]->SetAsymmetricGaussian(lower, upper, Abscissa(i), sigmaLeft, sigmaRight, false);
        else
            work[i]->SetGaussian(lower, upper, Abscissa(i), sigmaLeft);
        list[i] = work[i].get();
        weights[i] = values[i];
    }
    constexpr int Linear = 1;
    SumOf(n + 1, list.data(), Linear, false, weights.data(), 0);
}

void distribution::SetBlurredRectangle(double width, double centre, double sigma)
{
    if (width <= 0.0) width = 0.1;
    if (sigma <= 0.0) sigma = width / n * 0.25;
    distribution rectangle(0, 1, n), gaussian(0, 1, n);
    rectangle.SetSmoothRectangle(width, centre, true);
    gaussian.SetGaussian(-5.0 * sigma, 5.0 * sigma, 0.0, sigma);
    distribution *inputs[2] = {&rectangle, &gaussian};
    ConvolveSet(*this, 2, inputs, 4, false, 0);
}

void distribution::SetTrapezoid(double a, double b, double c, double d)
{
    if (a > b) std::swap(a, b);
    if (c > d) std::swap(c, d);
    distribution first(0, 1, n), second(0, 1, n);
    first.SetSmoothRectangle(b - a, -(a + b) / 2.0, true); // the first interval mirrored
    second.SetSmoothRectangle(d - c, (c + d) / 2.0, true);
    distribution *inputs[2] = {&first, &second};
    ConvolveSet(*this, 2, inputs, 4, false, 0);
    NormalizeToMax(false);
}

void distribution::SpreadIntoZeros()
{
    std::vector<double> forward(n + 1, 0.0), backward(n + 1, 0.0);
    double tail = 0.0;
    for (int i = 0; i <= n; ++i) {
        if (values[i] > 0.0) {
            tail = values[i];
        } else if (tail > 0.0) {
            tail /= 3.0;
            forward[i] = tail;
        }
    }
    tail = 0.0;
    for (int i = n; i >= 0; --i) {
        if (values[i] > 0.0) {
            tail = values[i];
        } else if (tail > 0.0) {
            tail /= 3.0;
            backward[i] = tail;
        }
    }
    for (int i = 0; i <= n; ++i)
        values[i] = std::max(0.0, std::max(0.0, values[i] + forward[i]) + backward[i]);
    ResetStatistics();
}
