// Convolution of distributions: the FFT fold of many inputs, the direct fold
// of two, pointwise Gaussian broadening, shapes built by folding, and the
// real (Hartley) and complex radix-2 transforms behind them.
#include "core/distributions/convolution.h"

#include "core/distributions/kept_logarithms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr double TwoPi = 6.283185307179586;

// 2 sigma^2, with sigma taken as at least 1e-6 (the Gaussian shapes' floor).
double TwoSigmaSquared(double sigma)
{
    const double s = std::max(sigma, 1e-6);
    return 2.0 * s * s;
}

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

// The bit-reversed index of every i < n (n a power of two), kept per thread
// for the last length asked.
const int *BitReversedIndices(int n)
{
    thread_local std::vector<int> table;
    thread_local int length = 0;
    if (length != n) {
        const int bits = IntLog2(n);
        table.resize(n);
        for (int i = 0; i < n; ++i) table[i] = BitReverse(i, bits);
        length = n;
    }
    return table.data();
}

// The spectra of the last few inputs sampled onto a result grid. The sampled
// values, and so the spectrum, depend only on the input's grid, values and
// cached statistics, the result's grid and the sampling options; an input met
// again with all of these bitwise the same (a kernel folded into several
// distributions of the same range, or the same fold repeated) takes the
// spectrum kept for it instead of sampling and transforming again.
class SpectrumMemo
{
public:
    // The kept spectrum for this input on this grid, or null.
    const Complex *Find(const distribution &input, const distribution &grid, int mode, bool log, int keepSmall) const
    {
        for (const Entry &e : entries)
            if (e.used && Matches(e, input, grid, mode, log, keepSmall)) return e.spectrum.data();
        return nullptr;
    }
    // Keeps the spectrum's first bins entries in place of the oldest entry.
    void Keep(const distribution &input, const distribution &grid, int mode, bool log, int keepSmall,
              const Complex *spectrum, int bins)
    {
        Entry &e = entries[next];
        next = (next + 1) % Size;
        e.used = true;
        e.header[0] = input.first, e.header[1] = input.last, e.header[2] = input.cachedMean;
        e.header[3] = input.cachedSigma, e.header[4] = input.cachedMax, e.header[5] = input.cachedMin;
        e.header[6] = grid.first, e.header[7] = grid.last;
        e.inputN = input.n, e.gridN = grid.n, e.mode = mode, e.log = log, e.keepSmall = keepSmall;
        e.values.assign(input.values, input.values + input.n + 1);
        e.spectrum.assign(spectrum, spectrum + bins);
    }

private:
    static constexpr int Size = 8;
    struct Entry
    {
        bool used = false;
        double header[8] = {};
        int inputN = 0, gridN = 0, mode = 0, keepSmall = 0;
        bool log = false;
        std::vector<double> values;
        std::vector<Complex> spectrum;
    };
    static bool Matches(const Entry &e, const distribution &input, const distribution &grid, int mode, bool log,
                        int keepSmall)
    {
        if (e.inputN != input.n || e.gridN != grid.n || e.mode != mode || e.log != log || e.keepSmall != keepSmall)
            return false;
        const double header[8] = {input.first,     input.last,     input.cachedMean, input.cachedSigma,
                                  input.cachedMax, input.cachedMin, grid.first,      grid.last};
        return std::memcmp(header, e.header, sizeof header) == 0 &&
               std::memcmp(input.values, e.values.data(), sizeof(double) * (input.n + 1)) == 0;
    }
    Entry entries[Size];
    int next = 0;
};

// The tables of a complex transform of half of n points (a power of two, at least 4), kept per thread for
// the last length of each sign of the angle: roots[k] = exp(sign 2 pi i k/n), k <= n/2, the bit-reversed
// indices below n/2 and a work block of n/2 values.
struct HalfLengthTables
{
    int length = 0;
    std::vector<Complex> roots, work;
    std::vector<int> reversed;
};

HalfLengthTables &TablesForHalfLength(int n, double sign)
{
    thread_local HalfLengthTables kept[2];
    HalfLengthTables &t = kept[sign > 0 ? 1 : 0];
    if (t.length != n) {
        const int m = n / 2;
        t.roots.resize(m + 1);
        for (int k = 0; k <= m; ++k) t.roots[k] = {std::cos(TwoPi * k / n), sign * std::sin(TwoPi * k / n)};
        const int bits = IntLog2(m);
        t.reversed.resize(m);
        for (int i = 0; i < m; ++i) t.reversed[i] = BitReverse(i, bits);
        t.work.resize(m);
        t.length = n;
    }
    return t;
}

// Decimation in time over the n/2 values z, given in bit-reversed order: butterflies of length 2, 4, ...
// n/2; the factor exp(sign 2 pi i k/len) is roots[k n/len].
void ButterfliesInTime(int n, Complex *z, const Complex *roots)
{
    const int m = n / 2;
    for (int len = 2; len <= m; len <<= 1) {
        const int half = len / 2, stride = n / len;
        for (int start = 0; start < m; start += len) {
            Complex *const __restrict low = z + start, *const __restrict high = z + start + half;
            for (int k = 0; k < half; ++k) {
                const Complex t = ComplexMultiply(high[k], roots[k * stride]);
                const Complex u = low[k];
                low[k] = ComplexAdd(u, t);
                high[k] = ComplexSubtract(u, t);
            }
        }
    }
}

// F_k = (1/n) sum_j v_j exp(-2 pi i jk/n), k < n, of n real values (n a power of two, at least 4)
// through one complex transform of half the length: the even and odd values, packed as the real and
// imaginary parts z_j = v_2j + i v_2j+1, give Z = E + i O, from which E_k = (Z_k + conj Z_m-k) / 2,
// O_k = (Z_k - conj Z_m-k) / 2i (m = n/2) and F_k = (E_k + exp(-2 pi i k/n) O_k) / n. The factor
// tables and the work block are those of TablesForHalfLength.
void HalfLengthRealTransform(int n, const double *values, Complex *out)
{
    const int m = n / 2;
    HalfLengthTables &tables = TablesForHalfLength(n, -1.0);
    const Complex *const roots = tables.roots.data();
    Complex *const z = tables.work.data();
    for (int i = 0; i < m; ++i) {
        const int j = tables.reversed[i];
        z[i] = {values[2 * j], values[2 * j + 1]};
    }
    ButterfliesInTime(n, z, roots);
    const double scale = 1.0 / n;
    for (int k = 0; k <= m / 2; ++k) {
        // Bins k and m - k share their two spectra values.
        const Complex a = z[k], b = z[(m - k) % m];
        for (int side = 0; side < 2; ++side) {
            const int bin = side == 0 ? k : m - k;
            if (side == 1 && (bin == k || bin == m)) break; // bin m is taken below
            const Complex p = side == 0 ? a : b, q = ComplexConjugate(side == 0 ? b : a);
            const Complex even = {(p.re + q.re) / 2.0, (p.im + q.im) / 2.0};
            const Complex odd = {(p.im - q.im) / 2.0, -(p.re - q.re) / 2.0};
            const Complex turned = ComplexMultiply(roots[bin], odd);
            out[bin] = {(even.re + turned.re) * scale, (even.im + turned.im) * scale};
        }
    }
    // Bin m from Z_0 (E_m = E_0, O_m = O_0, exp(-i pi) = -1); bins 0 and m are real.
    {
        const Complex p = z[0];
        out[0] = {(p.re + p.im) * scale, 0.0};
        out[m] = {(p.re - p.im) * scale, 0.0};
    }
    for (int k = 1; k < m; ++k) out[n - k] = ComplexConjugate(out[k]);
}

// x_j = sum_k X_k exp(+2 pi i jk/n), j < n, of a Hermitian spectrum (X_n-k = conj X_k, only bins 0..n/2
// read; n a power of two, at least 4), which is real, through one complex transform of half the length: with
// m = n/2 and X_k+m = conj X_m-k, the values C_k = (X_k + X_k+m) + i (X_k - X_k+m) exp(2 pi i k/n), k < m,
// transformed as z_j = sum_k C_k exp(2 pi i jk/m), give x_2j = Re z_j and x_2j+1 = Im z_j. The factor
// tables and the work block are those of TablesForHalfLength.
void HalfLengthRealInverse(int n, const Complex *spectrum, double *out)
{
    const int m = n / 2;
    HalfLengthTables &tables = TablesForHalfLength(n, 1.0);
    const Complex *const roots = tables.roots.data();
    Complex *const z = tables.work.data();
    for (int i = 0; i < m; ++i) {
        const int k = tables.reversed[i];
        const Complex a = spectrum[k], b = ComplexConjugate(spectrum[m - k]);
        const Complex difference = ComplexMultiply(ComplexSubtract(a, b), roots[k]);
        const Complex sum = ComplexAdd(a, b);
        z[i] = {sum.re - difference.im, sum.im + difference.re};
    }
    ButterfliesInTime(n, z, roots);
    for (int j = 0; j < m; ++j) {
        out[2 * j] = z[j].re;
        out[2 * j + 1] = z[j].im;
    }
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
    const int *reversed = BitReversedIndices(n);
    // cos and sin of 2 pi a / n over the whole circle, unfolded from the
    // quarter-wave tables; kept per thread while the tables are the same.
    thread_local std::vector<double> quarterCos, quarterSin, circleCos, circleSin;
    // The factors of each stage in the order they are used: stage s of
    // length L takes cos and sin of 2 pi k / L, k = 0..L-1 (the circle tables
    // read with stride n / L), kept per thread with the circle tables.
    thread_local std::vector<double> stageCos, stageSin;
    thread_local std::vector<int> stageSizes;
    const int quarterCount = n / 4 + 1;
    if (int(circleCos.size()) != n || int(quarterCos.size()) != quarterCount ||
        !std::equal(cosines, cosines + quarterCount, quarterCos.begin()) ||
        !std::equal(sines, sines + quarterCount, quarterSin.begin())) {
        stageSizes.clear(); // the stage factors are read from the new circle
        quarterCos.assign(cosines, cosines + quarterCount);
        quarterSin.assign(sines, sines + quarterCount);
        circleCos.resize(n);
        circleSin.resize(n);
        for (int a = 0; a < n; ++a) QuarterWave(n, a, cosines, sines, circleCos[a], circleSin[a]);
    }
    if (bits == 0) return; // one point: its own transform (divided by n = 1)
    if (!std::equal(stages + 1, stages + bits + 1, stageSizes.begin(), stageSizes.end())) {
        stageSizes.assign(stages + 1, stages + bits + 1);
        size_t total = 0;
        for (int s = 1; s <= bits; ++s) total += stages[s];
        stageCos.resize(total);
        stageSin.resize(total);
        int offset = 0;
        for (int s = 1; s <= bits; ++s) {
            const int length = stages[s], stride = n / length;
            for (int k = 0; k < length; ++k) {
                stageCos[offset + k] = circleCos[k * stride];
                stageSin[offset + k] = circleSin[k * stride];
            }
            offset += length;
        }
    }
    // Each stage joins the transforms E (even samples) and O (odd samples) of
    // half length: H_k = E_k' + cos(2pi k/L) O_k' + sin(2pi k/L) O_(-k' mod L/2).
    // The stages read one work block and write the other (the last one writes
    // the data, divided by n); the first block takes the bit-reversed order.
    // The blocks are kept per thread so repeated transforms do not allocate.
    thread_local std::vector<double> work;
    work.resize(2 * n);
    double *from = work.data(), *to = work.data() + n;
    for (int i = 0; i < n; ++i) from[i] = data[reversed[i]];
    const double scale = n;
    int offset = 0;
    for (int s = 1; s <= bits; ++s) {
        const int length = stages[s], half = length / 2;
        const double *const C = stageCos.data() + offset, *const S = stageSin.data() + offset;
        offset += length;
        const bool last = s == bits;
        double *const target = last ? data : to;
        if (length == 2 || length == 4) {
            // The two shortest stages written out (the same sums as below).
            for (int start = 0; start < n; start += length) {
                const double *const __restrict block = from + start;
                double *const __restrict out = target + start;
                if (length == 2) {
                    out[0] = block[0] + C[0] * block[1] + S[0] * block[1];
                    out[1] = block[0] + C[1] * block[1] + S[1] * block[1];
                } else {
                    out[0] = block[0] + C[0] * block[2] + S[0] * block[2];
                    out[1] = block[1] + C[1] * block[3] + S[1] * block[3];
                    out[2] = block[0] + C[2] * block[2] + S[2] * block[2];
                    out[3] = block[1] + C[3] * block[3] + S[3] * block[3];
                }
                if (last)
                    for (int k = 0; k < length; ++k) out[k] /= scale;
            }
            std::swap(from, to);
            continue;
        }
        for (int start = 0; start < n; start += length) {
            const double *const __restrict block = from + start;
            double *const __restrict out = target + start;
            // k < half (k' = k), then k >= half (k' = k - half); the mirror of k' is (half - k') mod half.
            out[0] = block[0] + C[0] * block[half] + S[0] * block[half];
            for (int k = 1; k < half; ++k)
                out[k] = block[k] + C[k] * block[half + k] + S[k] * block[length - k];
            out[half] = block[0] + C[half] * block[half] + S[half] * block[half];
            const double *const Ch = C + half, *const Sh = S + half;
            double *const outh = out + half;
            for (int kk = 1; kk < half; ++kk)
                outh[kk] = block[kk] + Ch[kk] * block[half + kk] + Sh[kk] * block[length - kk];
            if (last)
                for (int k = 0; k < length; ++k) out[k] /= scale;
        }
        std::swap(from, to);
    }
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
    if (n >= 4) {
        HalfLengthRealTransform(n, values, coefficients);
        return;
    }
    // Tables for the last length used are kept per thread: they depend on n only.
    thread_local std::vector<double> h, cosines, sines;
    thread_local std::vector<int> stages;
    thread_local int tableLength = 0;
    if (tableLength != n) {
        cosines.resize(n / 4 + 1);
        sines.resize(n / 4 + 1);
        stages.resize(IntLog2(n) + 1);
        RealFFTTables(n, cosines.data(), sines.data(), stages.data());
        tableLength = n;
    }
    h.assign(values, values + n);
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
    thread_local std::vector<double> re;
    re.resize(n);
    const bool halfLength = n >= 4 && IsPowerOfTwo(n);
    if (!halfLength)
        for (int k = 1; k < n / 2; ++k) coefficients[n - k] = ComplexConjugate(coefficients[k]);
    if (halfLength) {
        // Through the transform of half the length (bins 0 to n/2 read), the
        // values being real.
        HalfLengthRealInverse(n, coefficients, re.data());
    } else { // the defining sum (other lengths, and one or two intervals)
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
    // Divided by n: on a power of two as the product with 1/n, which is exact, as is the quotient.
    const bool exactInverse = IsPowerOfTwo(n);
    const double inverse = 1.0 / n;
    const auto divided = [&](double v) { return exactInverse ? v * inverse : v / n; };
    if (count % 2 != 0) {
        for (int j = 0; j < n; ++j) values[j] = divided(re[j]);
    } else {
        const int half = n / 2;
        for (int j = 0; j < n - half; ++j) values[j] = divided(re[half + j]); // half + j < n
        for (int j = 0; j < half; ++j) values[n - half + j] = divided(re[j]);
    }
    ResetStatistics();
}

// ---------------------------------------------------------------------------
// Convolutions
// ---------------------------------------------------------------------------

namespace {
// The inputs of a fold sampled on its grid, each kept as its stretch from the first to the last point that is
// not 0 (the points 0 to n - 1 of the grid, as the transforms take them).
struct SampledStretch
{
    int start = 0;
    std::vector<double> values;
};

// Whether the fold of inputs whose sampled stretches have these lengths costs less as the sums of their
// products than through transforms of n points (count + 1 transforms of about 2 n log2 n operations,
// besides what both ways share).
bool SumsCostLess(const int *lengths, int count, int n)
{
    double sums = 0.0, length = lengths[0];
    for (int i = 1; i < count; ++i) {
        sums += length * lengths[i];
        length += lengths[i] - 1;
    }
    return sums <= 2.0 * (count + 1) * n * IntLog2(std::max(2, n));
}

// out[j] (j < n) = the circular fold of the stretches as the transforms make it: the sum of the products of
// the values at points i_1 .. i_count with i_1 + .. + i_count = j + shift modulo n. The products of values
// that are not negative sum without cancellation, so every value comes out within a few roundings of itself,
// however small against the peak (a transform leaves an error of a few roundings of the peak on every point,
// which is the whole of a far tail's value).
void FoldStretches(std::vector<SampledStretch> &stretches, int count, int n, int shift, double *out)
{
    thread_local std::vector<double> fold, next;
    fold = stretches[0].values;
    long long start = stretches[0].start;
    for (int i = 1; i < count; ++i) {
        const std::vector<double> &b = stretches[i].values;
        const int la = int(fold.size()), lb = int(b.size());
        next.assign(la + lb - 1, 0.0);
        for (int a = 0; a < la; ++a) {
            const double v = fold[a];
            double *const __restrict row = next.data() + a;
            const double *const __restrict in = b.data();
            for (int k = 0; k < lb; ++k) row[k] += v * in[k];
        }
        fold.swap(next);
        start += stretches[i].start;
    }
    std::fill(out, out + n, 0.0);
    for (size_t m = 0; m < fold.size(); ++m) {
        const long long at = ((start + static_cast<long long>(m) - shift) % n + n) % n;
        out[at] += fold[m];
    }
}
} // namespace

void distribution::ConvolveFFT(int count, distribution *const *inputs, int mode, bool log, int keepSmall)
{
    if (n < 1 || count < 1) return;
    // Work storage kept per thread keeps its capacity between calls: the
    // spectra, a copy of each input (its spline is built afresh, as the input's
    // own may be stale) and that copy sampled on this grid.
    thread_local std::vector<Complex> product, spectrum;
    thread_local ScratchDistribution source, sampled;
    thread_local std::vector<SampledStretch> stretches;
    thread_local std::vector<int> lengths;
    // Each input sampled on this grid; on a logarithmic scale each point's logarithm is taken once, and kept
    // for the next input of the same values.
    const auto sample = [&](int i) {
        source.Take(*inputs[i]);
        sampled.TakeGrid(*this); // SampleOnGrid writes all its values
        double *const logs =
            log ? KeptLogarithms::For(KeptLogarithms::FoldInputs, source.values, source.n + 1).logs.data() : nullptr;
        source.SampleOnGrid(sampled, mode, log, logs, sampled.values);
        sampled.ResetStatistics();
        if (keepSmall == 2) sampled.SpreadIntoZeros();
    };
    // The sums of products where they cost less than the transforms (the grids of up to a few hundred points
    // of most folds), whose rounding leaves every value precise relative to itself: the far tails, which
    // slits and trims read, move smoothly with the inputs instead of with the transforms' rounding.
    // The decision takes the points each input's range covers on this grid (at most n).
    lengths.resize(count);
    for (int i = 0; i < count; ++i)
        lengths[i] = int(std::min<double>(n, std::fabs(inputs[i]->last - inputs[i]->first) / std::fabs(step) + 2));
    if (SumsCostLess(lengths.data(), count, n)) {
        if (static_cast<int>(stretches.size()) < count) stretches.resize(count);
        for (int i = 0; i < count; ++i) {
            sample(i);
            int lo = 0, hi = n - 1;
            while (lo < hi && sampled.values[lo] == 0.0) ++lo;
            while (hi > lo && sampled.values[hi] == 0.0) --hi;
            stretches[i].start = lo;
            stretches[i].values.assign(sampled.values + lo, sampled.values + hi + 1);
        }
        // Every spectrum of the transforms belongs to an input centred on point n/2, so the product of count
        // spectra is centred on count n/2 modulo n (see InverseFFT).
        const int shift = int((static_cast<long long>(count - 1) * (n / 2)) % n);
        FoldStretches(stretches, count, n, shift, values);
    } else {
        // The spectra of real values are Hermitian and the inverse transform
        // rebuilds bins n - k (0 < k < n/2) as the conjugates of bins k, so only
        // the bins below that are multiplied (and kept).
        const int bins = std::max(1, std::min(n, n - n / 2 + 1));
        product.resize(n);
        std::fill(product.begin(), product.begin() + bins, Complex{1.0, 0.0});
        spectrum.resize(n);
        thread_local SpectrumMemo memo;
        for (int i = 0; i < count; ++i) {
            const Complex *kept = memo.Find(*inputs[i], *this, mode, log, keepSmall);
            if (!kept) {
                sample(i);
                sampled.ForwardFFT(spectrum.data());
                memo.Keep(*inputs[i], *this, mode, log, keepSmall, spectrum.data(), bins);
                kept = spectrum.data();
            }
            for (int k = 0; k < bins; ++k) product[k] = ComplexMultiply(product[k], kept[k]);
        }
        InverseFFT(product.data(), count);
    }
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

// The end of every fold: the trim to the significant range and the negative values set to 0. The
// statistics are left to the callers that ask for them (most do not).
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
    thread_local std::vector<Complex> a, b;
    thread_local ScratchDistribution k;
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
    thread_local ScratchDistribution grid, source;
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
    thread_local std::vector<double> kernel;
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

void ConvolveSet(distribution &result, int count, distribution *const *inputs, int mode, bool log,
                 int keepSmall)
{
    thread_local std::vector<double> centres;
    const double total = CentreInputs(result, count, inputs, centres);

    double widest = 0.0;
    for (int i = 0; i < count; ++i)
        if (inputs[i] && inputs[i]->step > widest) widest = inputs[i]->step;
    for (int i = 0; i < count; ++i)
        if (inputs[i]) SpreadLonePoint(*inputs[i]);

    // Inputs narrower than the result's resolution act as delta functions at
    // their centres (already counted in the total shift and the grid). A fold
    // of two on a grid finer than FinestFoldResolution intervals takes that
    // coarser grid's resolution: the narrower input is left out where the
    // coarser grid would leave it out, and the wider one, on the result's
    // number of points, stands for the result. With more inputs, leaving one
    // out would save only its transform, and the finer grid's resolution holds.
    double threshold = widest / (result.n * 0.5);
    if (result.n > FinestFoldResolution) {
        const double coarse = widest / (FinestFoldResolution * 0.5);
        int given = 0, narrow = 0;
        const distribution *wider = nullptr;
        for (int i = 0; i < count; ++i) {
            if (!inputs[i]) continue;
            ++given;
            if (std::fabs(inputs[i]->step) > coarse)
                wider = inputs[i];
            else
                ++narrow;
        }
        if (given == 2 && narrow == 1 && wider && wider->n == result.n) threshold = coarse;
    }
    thread_local std::vector<distribution *> wide;
    wide.clear();
    for (int i = 0; i < count; ++i)
        if (inputs[i] && std::fabs(inputs[i]->step) > threshold) wide.push_back(inputs[i]);
    if (wide.size() >= 2)
        result.ConvolveFFT(static_cast<int>(wide.size()), wide.data(), mode, log, keepSmall);
    else if (wide.size() == 1)
        result.CopyFrom(*wide[0]);

    MoveBack(result, total, count, inputs, centres);
    FinishFold(result, mode, log);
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
    const double divisor = result.n * 0.5 - 1.0;
    const double threshold = divisor > 0.0 ? widest / divisor : HUGE_VAL;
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

// The pointwise broadening works on a ladder of grids: level 0 is the result's
// grid, level k has 2^k of its steps per step. Each point's Gaussian is
// evaluated on the coarsest level whose step is still at most 1/8 of its
// narrower width (level 0 for narrower ones), outwards from its peak by
// products (GaussianRun: three exponentials a side), and scaled so that its
// values on the result's grid sum to the point's value. The levels are then
// carried down one at a time, each point of a finer level between two of the
// coarser one taking the four-point cubic (-1, 9, 9, -1)/16, which keeps the
// sum (twice the coarser sum) and keeps a Gaussian of 8 steps per width within
// 2e-5 of its peak. So a point costs at most 128 values a side whatever the
// widths, and the whole O(n); a two-sided Gaussian much wider on one side
// costs in proportion (its level is that of the narrower side), and the
// one-sided ones, whose sharp cut one width above the centre no interpolation
// follows, stay on the result's grid.
namespace {
constexpr double CoarseStepsPerWidth = 8.0; // a level's step is at most 1/8 of the narrower width
constexpr int LevelMargin = 4;              // points kept beyond each end of a level

struct BroadeningLevels
{
    std::vector<double> storage;
    std::vector<int> offset, count; // start in storage of point -LevelMargin, points
    void Prepare(int n, int levels)
    {
        offset.resize(levels + 1);
        count.resize(levels + 1);
        size_t total = 0;
        for (int k = 0; k <= levels; ++k) {
            const int points = ((n + (1 << k) - 1) >> k) + 1;
            offset[k] = int(total);
            count[k] = points + 2 * LevelMargin;
            total += count[k];
        }
        storage.assign(total, 0.0);
    }
    double *Level(int k) { return storage.data() + offset[k] + LevelMargin; }
    int First() const { return -LevelMargin; }
    int Last(int k) const { return count[k] - LevelMargin - 1; }
    // Adds level k, interpolated, to level k - 1. The finer level's points
    // m = -4 .. p + 3 (p = ceil(n / 2^(k-1)) + 1 points) read the coarser
    // one's c - 1 .. c + 2 with c = floor(m / 2), so from -3 to (p + 3) / 2 + 2,
    // which is at most its last kept point q + 3 (p <= 2q - 1 for its
    // q = ceil(n / 2^k) + 1 points): every read lies among the kept points.
    void CarryDown(int k)
    {
        static_assert(LevelMargin % 2 == 0, "the finer level's first point is even");
        double *const fine = Level(k - 1);
        const double *const coarse = Level(k);
        const int last = Last(k - 1);
        int m = First();
        for (; m + 1 <= last; m += 2) {
            const int c = m / 2; // m even
            fine[m] += coarse[c];
            fine[m + 1] += (9.0 * (coarse[c] + coarse[c + 1]) - coarse[c - 1] - coarse[c + 2]) / 16.0;
        }
        if (m == last) fine[m] += coarse[m / 2];
    }
};

// floor(v) and ceil(v) as integers, for v inside the range of int.
int FloorToInt(double v)
{
    const int i = static_cast<int>(v); // towards zero
    return i > v ? i - 1 : i;
}
int CeilToInt(double v)
{
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

// g(k) = exp(-(e + kH)^2 / s) for k < count into out[k stride], given g(0),
// r(0) = exp(-(2eH + H^2)/s) and q = exp(-2H^2/s), from the products
// g(k + 1) = g(k) r(k), r(k + 1) = r(k) q, run as four interleaved chains
// (g(k + 4) = g(k) R(k), R(k) = r(k)^4 q^6, R(k + 4) = R(k) q^16); returns
// the sum of the values.
double GaussianRun(double g, double r, double q, int count, double *out, int stride)
{
    if (count <= 0) return 0.0;
    double sum = 0.0;
    if (count < 8) {
        for (int k = 0; k < count; ++k, g *= r, r *= q) {
            out[k * stride] = g;
            sum += g;
        }
        return sum;
    }
    const double q2 = q * q, q4 = q2 * q2, q6 = q4 * q2, q16 = q4 * q4 * q4 * q4;
    double G[4], R[4], S[4] = {0.0, 0.0, 0.0, 0.0};
    for (int l = 0; l < 4; ++l, g *= r, r *= q) {
        G[l] = g;
        R[l] = r * r;
        R[l] *= R[l] * q6;
    }
    int k = 0;
    for (; k + 4 <= count; k += 4)
        for (int l = 0; l < 4; ++l) {
            out[(k + l) * stride] = G[l];
            S[l] += G[l];
            G[l] *= R[l];
            R[l] *= q16;
        }
    for (int l = 0; k + l < count; ++l) {
        out[(k + l) * stride] = G[l];
        S[l] += G[l];
    }
    return S[0] + S[1] + S[2] + S[3];
}

// The values of a Gaussian of widths sigmaLeft (below its centre) and
// sigmaRight, cut outside [centre + lower, centre + upper], at the points
// origin + m step, m from mLow to mHigh, into out[m - mLow]; mLow and mHigh
// are narrowed to the points inside the cut. Returns the sum of the values
// (0 when no point is inside).
double EvaluateKernel(double origin, double step, int &mLow, int &mHigh, double centre, double sigmaLeft,
                      double sigmaRight, double lower, double upper, std::vector<double> &out)
{
    // A point on a cut (to rounding) is inside.
    mLow = std::max(mLow, CeilToInt((centre + lower - origin) / step - 1e-9));
    mHigh = std::min(mHigh, FloorToInt((centre + upper - origin) / step + 1e-9));
    if (mHigh < mLow) return 0.0;
    out.resize(mHigh - mLow + 1);
    // The last point at or below the centre, and the run each way from it.
    const int peak = std::min(mHigh, std::max(mLow - 1, FloorToInt((centre - origin) / step)));
    // Below the centre the distances b + kH (b = centre - peak point), above
    // it (H - b) + kH; with one width, A = exp(-b^2/s), B = exp(-2bH/s) and
    // E = exp(-H^2/s) give both sides' starts: g = A, r = BE, q = E^2 below,
    // g = EA/B, r = E^3/B above.
    const double b = centre - (origin + peak * step), H2 = step * step;
    const double sL = TwoSigmaSquared(sigmaLeft), sR = TwoSigmaSquared(sigmaRight);
    const int countDown = peak - mLow + 1, countUp = mHigh - peak;
    double *const up = out.data() + countDown, *const down = up - (countDown > 0 ? 1 : 0);
    if (sL == sR && H2 < 40.0 * sL) { // B at least exp(-80)
        const double A = std::exp(-b * b / sL), B = std::exp(-2.0 * b * step / sL), E = std::exp(-H2 / sL);
        return GaussianRun(A, B * E, E * E, countDown, down, -1) +
               GaussianRun(E * A / B, E * E * E / B, E * E, countUp, up, 1);
    }
    auto run = [&](double e, double s, int count, double *to, int stride) {
        return GaussianRun(std::exp(-e * e / s), std::exp(-(2.0 * e * step + H2) / s), std::exp(-2.0 * H2 / s), count,
                           to, stride);
    };
    return run(b, sL, countDown, down, -1) + run(step - b, sR, countUp, up, 1);
}
} // namespace

void distribution::BroadenPointwise(const double *widths, const double *widthsRight, bool oneSided)
{
    double widest = 0.0;
    for (int i = 0; i <= n; ++i) {
        widest = std::max(widest, std::fabs(widths[i]));
        if (widthsRight) widest = std::max(widest, std::fabs(widthsRight[i]));
    }
    // A grid running downward has a negative step: its size is what counts.
    if (std::fabs(step) > widest) return;
    const double h = std::fabs(step) / 2.0;
    struct Source
    {
        double centre, weight, sigmaLeft, sigmaRight, lower, upper;
    };
    thread_local std::vector<Source> sources;
    sources.clear();
    double lo = 1e50, hi = -1e50;
    for (int i = 0; i <= n; ++i) {
        if (!(values[i] > 0.0)) continue; // only positive points take part
        Source s;
        s.centre = Abscissa(i);
        s.weight = values[i];
        s.sigmaLeft = std::max(h, std::fabs(widths[i]));
        s.sigmaRight = widthsRight ? std::max(h, std::fabs(widthsRight[i])) : s.sigmaLeft;
        s.lower = oneSided ? -3.0 * s.sigmaLeft : -4.0 * s.sigmaLeft;
        s.upper = oneSided ? s.sigmaRight : 4.0 * s.sigmaRight;
        lo = std::min(lo, s.centre + s.lower);
        hi = std::max(hi, s.centre + s.upper);
        sources.push_back(s);
    }
    if (sources.empty()) {
        Clear();
        return;
    }
    SetRange(lo, hi);
    const double fineStep = step;
    // The level of each point: the kernels cut sharply one width above the
    // centre (one-sided) are kept on the result's grid.
    thread_local std::vector<int> level;
    level.resize(sources.size());
    int levels = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        int k = 0;
        if (!oneSided) {
            const double steps = std::min(sources[i].sigmaLeft, sources[i].sigmaRight) / fineStep;
            while ((2 << k) <= n && steps >= CoarseStepsPerWidth * (2 << k)) ++k;
        }
        level[i] = k;
        levels = std::max(levels, k);
    }
    thread_local BroadeningLevels ladder;
    thread_local std::vector<double> kernel;
    ladder.Prepare(n, levels);
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source &s = sources[i];
        const int k = level[i];
        const double H = fineStep * (1 << k);
        int mLow = ladder.First(), mHigh = ladder.Last(k);
        const double sum =
            EvaluateKernel(first, H, mLow, mHigh, s.centre, s.sigmaLeft, s.sigmaRight, s.lower, s.upper, kernel);
        double *const target = ladder.Level(k);
        if (sum > 0.0) {
            const double factor = s.weight / (sum * (1 << k));
            for (int m = mLow; m <= mHigh; ++m) target[m] += kernel[m - mLow] * factor;
        } else if (n < 1) {
            ladder.Level(0)[0] += s.weight;
        } else {
            // A kernel narrower than the grid's step, between two of its
            // points: its value goes to those two, its mean kept.
            const double p = std::min(double(n), std::max(0.0, (s.centre - first) / fineStep));
            const int j = std::min(n - 1, int(p));
            ladder.Level(0)[j] += s.weight * (j + 1 - p);
            ladder.Level(0)[j + 1] += s.weight * (p - j);
        }
    }
    for (int k = levels; k >= 1; --k) ladder.CarryDown(k);
    const double *const fine = ladder.Level(0);
    for (int j = 0; j <= n; ++j) values[j] = std::max(0.0, fine[j]);
    ResetStatistics();
}

void BroadenPointwiseAsFolds(distribution &d, const double *widths, const double *widthsRight, bool oneSided)
{
    if (d.n > FinestFoldResolution) {
        double widest = 0.0;
        for (int i = 0; i <= d.n; ++i) {
            widest = std::max(widest, std::fabs(widths[i]));
            if (widthsRight) widest = std::max(widest, std::fabs(widthsRight[i]));
        }
        if (std::fabs(d.step) * d.n / FinestFoldResolution > widest) return;
    }
    d.BroadenPointwise(widths, widthsRight, oneSided);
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
    thread_local std::vector<double> forward, backward;
    forward.assign(n + 1, 0.0);
    backward.assign(n + 1, 0.0);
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
