#include "core/distributions/math_helpers.h"

#include "core/distributions/random.h"

#include <algorithm>
#include <cmath>
#include <utility>

double InterpolateQuadratic(double x1, double y1, double x2, double y2, double x3, double y3, double x)
{
    if (x == x1) return y1;
    if (x == x2) return y2;
    if (x == x3) return y3;
    if (y1 == y2 && y2 == y3) return y1;

    // Order the points by abscissa: L lowest, M middle, H highest.
    double xl = x1, yl = y1, xm = x2, ym = y2, xh = x3, yh = y3;
    if (xl > xm) {
        std::swap(xl, xm);
        std::swap(yl, ym);
    }
    if (xm > xh) {
        std::swap(xm, xh);
        std::swap(ym, yh);
    }
    if (xl > xm) {
        std::swap(xl, xm);
        std::swap(yl, ym);
    }

    // Coinciding abscissae: merge the two points into their mean.
    if (xl == xm) return InterpolateLinear(xl, 0.5 * (yl + ym), xh, yh, x);
    if (xm == xh) return InterpolateLinear(xl, yl, xm, 0.5 * (ym + yh), x);

    // A flat pair keeps the curve flat between its points (no overshoot).
    if (yl == ym) {
        if (x > xl && x < xm) return yl;
        if (x > xm && x < xh) return InterpolateLinear(xm, ym, xh, yh, x);
    }
    if (ym == yh) {
        if (x > xm && x < xh) return ym;
        if (x > xl && x < xm) return InterpolateLinear(xl, yl, xm, ym, x);
    }

    const QuadraticPiece q = QuadraticThrough(xl, yl, xm, ym, xh, yh);
    if (q.d == 0.0) return InterpolateLinear(xm, ym, xh, yh, x);
    return QuadraticAt(q, x);
}

QuadraticPiece QuadraticThrough(double xl, double yl, double xm, double ym, double xh, double yh)
{
    const double l2 = xl * xl, m2 = xm * xm, h2 = xh * xh;
    QuadraticPiece q;
    q.d = l2 * (xm - xh) - m2 * (xl - xh) + h2 * (xl - xm);
    q.c0 = (m2 * xh - h2 * xm) * yl + (h2 * xl - l2 * xh) * ym + (l2 * xm - m2 * xl) * yh;
    q.c1 = (h2 - m2) * yl + (l2 - h2) * ym + (m2 - l2) * yh;
    q.c2 = (xm - xh) * yl + (xh - xl) * ym + (xl - xm) * yh;
    return q;
}

bool IsPlainQuadratic(double xl, double yl, double xm, double ym, double xh, double yh,
                      const QuadraticPiece &q)
{
    return xl < xm && xm < xh && yl != ym && ym != yh && q.d != 0.0;
}

namespace {
// The value at x from the pairs around node j, the first node not below x (see TableLookup); logs, when
// given, are the logarithms of the table's values, taken beforehand.
double LookupAtNode(double x, const double *table, int n, int j, bool useLog, const double *logs)
{
    if (j == n - 1) return -777.0;
    if (j == 0) return table[1];
    auto logOf = [logs](const double *pair, int i) { return logs ? logs[i] : std::log(pair[1]); };
    if (j == 1) {
        const double xa = table[0], ya = table[1], xb = table[2], yb = table[3];
        if (useLog && ya > 0.0 && yb > 0.0)
            return std::exp(InterpolateLinear(xa, logOf(table, 0), xb, logOf(table + 2, 1), x));
        return InterpolateLinear(xa, ya, xb, yb, x);
    }
    const double *p = table + 2 * (j - 2);
    if (useLog && p[1] > 0.0 && p[3] > 0.0 && p[5] > 0.0)
        return std::exp(InterpolateQuadratic(p[0], logOf(p, j - 2), p[2], logOf(p + 2, j - 1), p[4],
                                             logOf(p + 4, j), x));
    return InterpolateQuadratic(p[0], p[1], p[2], p[3], p[4], p[5], x);
}
} // namespace

double TableLookup(double x, const double *table, int pairCount, bool useLog)
{
    const int n = pairCount;
    // A table of fewer than two pairs has no usable range (with one pair, its
    // only node is the last one, -777); with none, table[0] lies past it.
    if (n < 2 || x < table[0]) return -777.0;
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        if (x <= table[2 * i]) {
            j = i;
            break;
        }
    }
    return LookupAtNode(x, table, n, j, useLog, nullptr);
}

namespace {
// erf on 0..0.4 by 0.02 and 0.5..5.3 by 0.1 (70 pairs). The lookup is given
// these 70 pairs: a larger count would read past the end of the table.
constexpr int ErfPairs = 70;
// erfc on 4.1..20.0 by 0.1 (160 pairs).
constexpr int ErfcPairs = 160;

struct ErrorFunctionTables
{
    double e[2 * ErfPairs];
    double c[2 * ErfcPairs];
    double logC[ErfcPairs]; // ln erfc at the nodes, for the logarithmic interpolation
    // The parabola of each node j >= 2 (through the pairs j - 2 .. j, erfc in logarithm) and whether
    // InterpolateQuadratic takes it there (IsPlainQuadratic): prepared once instead of at each lookup.
    QuadraticPiece ePiece[ErfPairs], cPiece[ErfcPairs];
    bool ePlain[ErfPairs] = {}, cPlain[ErfcPairs] = {};
    ErrorFunctionTables()
    {
        for (int i = 0; i < ErfPairs; ++i) {
            const double x = i <= 20 ? 0.02 * i : 0.4 + 0.1 * (i - 20);
            e[2 * i] = x;
            e[2 * i + 1] = std::erf(x);
        }
        for (int i = 0; i < ErfcPairs; ++i) {
            const double x = 4.1 + 0.1 * i;
            c[2 * i] = x;
            c[2 * i + 1] = std::erfc(x);
            logC[i] = std::log(c[2 * i + 1]);
        }
        for (int j = 2; j < ErfPairs; ++j) {
            const double *p = e + 2 * (j - 2);
            ePiece[j] = QuadraticThrough(p[0], p[1], p[2], p[3], p[4], p[5]);
            ePlain[j] = IsPlainQuadratic(p[0], p[1], p[2], p[3], p[4], p[5], ePiece[j]);
        }
        for (int j = 2; j < ErfcPairs; ++j) {
            const double *p = c + 2 * (j - 2);
            const double *l = logC + (j - 2);
            cPiece[j] = QuadraticThrough(p[0], l[0], p[2], l[1], p[4], l[2]);
            cPlain[j] = p[1] > 0.0 && p[3] > 0.0 && p[5] > 0.0 &&
                        IsPlainQuadratic(p[0], l[0], p[2], l[1], p[4], l[2], cPiece[j]);
        }
    }
};

const ErrorFunctionTables &Tables()
{
    static const ErrorFunctionTables tables;
    return tables;
}

// The first node not below x (as TableLookup's search finds it) from a guess made of the nodes' even
// spacing, moved by the same comparisons; x is not below the first node.
int NodeFromGuess(double x, const double *table, int n, int guess)
{
    int j = std::min(std::max(guess, 0), n - 1);
    while (j > 0 && x <= table[2 * (j - 1)]) --j;
    while (j < n - 1 && !(x <= table[2 * j])) ++j;
    return j;
}

// True when the lookup at node j is the prepared parabola at x (not one of its three abscissae).
bool PreparedPieceServes(double x, const double *table, int n, int j, const bool *plain)
{
    if (j < 2 || j == n - 1 || !plain[j]) return false;
    const double *p = table + 2 * (j - 2);
    return x != p[0] && x != p[2] && x != p[4];
}

// The tables' values as TableLookup gives them, the node found from the spacing.
double TableE(double a)
{
    const ErrorFunctionTables &tables = Tables();
    const double *t = tables.e;
    if (!(a >= t[0])) return TableLookup(a, t, ErfPairs, false);
    const int guess = a <= 0.4 ? int(std::ceil(a / 0.02)) : 20 + int(std::ceil((a - 0.4) / 0.1));
    const int j = NodeFromGuess(a, t, ErfPairs, guess);
    if (PreparedPieceServes(a, t, ErfPairs, j, tables.ePlain)) return QuadraticAt(tables.ePiece[j], a);
    return LookupAtNode(a, t, ErfPairs, j, false, nullptr);
}
double TableC(double a)
{
    const ErrorFunctionTables &tables = Tables();
    const double *t = tables.c;
    if (!(a >= t[0])) return TableLookup(a, t, ErfcPairs, true);
    const int guess = int(std::ceil((a - 4.1) / 0.1));
    const int j = NodeFromGuess(a, t, ErfcPairs, guess);
    if (PreparedPieceServes(a, t, ErfcPairs, j, tables.cPlain))
        return std::exp(QuadraticAt(tables.cPiece[j], a));
    return LookupAtNode(a, t, ErfcPairs, j, true, tables.logC);
}
} // namespace

double Erf(double x)
{
    const double a = std::fabs(x);
    const double s = x >= 0.0 ? 1.0 : -1.0;
    if (a > 19.9) return s;
    if (a < 4.1) return s * TableE(a);
    return s * (1.0 - TableC(a));
}

double Erfc(double x)
{
    const double a = std::fabs(x);
    if (x >= 0.0) {
        if (a > 19.9) return 0.0;
        if (a < 4.1) return 1.0 - TableE(a);
        return TableC(a);
    }
    if (a > 19.9) return 2.0;
    if (a < 4.1) return 1.0 + TableE(a);
    return 2.0 - TableC(a);
}

bool ExtendRange(double x, double &low, double &high)
{
    if (x < low) low = x;
    if (x > high) high = x;
    return high > low;
}

int ClampInt(int v, int low, int high)
{
    return std::min(std::max(v, low), high);
}

double ClampDouble(double v, double low, double high)
{
    return std::min(std::max(v, low), high);
}

int Sign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double RoundToDecimals(double x, int n)
{
    const double scale = std::pow(10.0, n);
    return std::trunc((x + 0.5 / scale) * scale) / scale;
}

void SwapDoubles(double &a, double &b)
{
    std::swap(a, b);
}

double SwapDoublesReturnFirst(double &a, double &b)
{
    const double old = a;
    a = b;
    b = old;
    return old;
}

void SwapInts(int32_t &a, int32_t &b)
{
    std::swap(a, b);
}

void SwapShorts(int16_t &a, int16_t &b)
{
    std::swap(a, b);
}

void FillDoubles(double *array, double value, int count)
{
    for (int i = 0; i < count; ++i) array[i] = value;
}

void FillInts(int32_t *array, int32_t value, int count)
{
    for (int i = 0; i < count; ++i) array[i] = value;
}

void ZeroWords(int32_t *array, int count)
{
    for (int i = 0; i < count; ++i) array[i] = 0;
}

void CopyWords(int32_t *destination, const int32_t *source, int count)
{
    for (int i = 0; i < count; ++i) destination[i] = source[i];
}

void FillDoublesBytes(double *array, double value, int byteCount)
{
    FillDoubles(array, value, byteCount / static_cast<int>(sizeof(double)));
}

void FillIntsBytes(int32_t *array, int32_t value, int byteCount)
{
    FillInts(array, value, byteCount / static_cast<int>(sizeof(int32_t)));
}

void ZeroWordsBytes(int32_t *array, int byteCount)
{
    ZeroWords(array, byteCount / static_cast<int>(sizeof(int32_t)));
}

void CopyWordsBytes(int32_t *destination, const int32_t *source, int byteCount)
{
    CopyWords(destination, source, byteCount / static_cast<int>(sizeof(int32_t)));
}

namespace {
// Weighted mean and standard deviation of the values in cell valueCell with
// the weights in cell weightCell; false when the weights sum to <= 0.
bool MeanAndDeviation(double *const *records, int count, int valueCell, int weightCell, double &mean,
                      double &deviation)
{
    double w = 0.0, wv = 0.0;
    for (int i = 0; i < count; ++i) {
        w += records[i][weightCell];
        wv += records[i][weightCell] * records[i][valueCell];
    }
    if (w <= 0.0) return false;
    mean = wv / w;
    double s = 0.0;
    for (int i = 0; i < count; ++i) s += Square(mean - records[i][valueCell]) * records[i][weightCell] / w;
    deviation = std::sqrt(s);
    return true;
}
} // namespace

double WeightedMeanStatistics(double *const *records, int count, double *out)
{
    FillDoubles(out, -777.0, WeightedMeanStatCount);
    if (count <= 0) return -777.0;
    double w = 0.0, wv = 0.0, w2 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double *r = records[i];
        w += r[WmWeight];
        wv += r[WmWeight] * r[WmValue];
        w2 += r[WmWeight] * r[WmWeight];
    }
    if (w <= 0.0) return records[count - 1][WmWeight] * records[count - 1][WmValue];

    const double m = wv / w;
    out[0] = m;
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        records[i][WmNormWeight] = records[i][WmWeight] / w;
        s += Square(m - records[i][WmValue]) * records[i][WmWeight] / w;
    }
    s = std::sqrt(s);
    out[4] = s;
    out[1] = w2 > 0.0 ? std::sqrt(w2) / w : 0.0;

    double errorSum = 0.0, t2 = 0.0, t2v = 0.0, t2w = 0.0;
    for (int i = 0; i < count; ++i) {
        const double *r = records[i];
        const double dev = m - r[WmValue];
        errorSum += Square(r[WmValueError] * r[WmWeight]) + Square(r[WmWeightError] * dev);
        const double t = r[WmWeight] / w * dev;
        t2 += t * t;
        t2v += t * t * Square(r[WmValueError]);
        t2w += Square(dev * dev - s * s) * Square(r[WmWeightError]) / Square(2.0 * w);
    }
    out[2] = errorSum > 0.0 ? std::sqrt(errorSum) / w : 0.0;
    out[5] = s > 0.0 && t2 > 0.0 ? std::sqrt(t2) / s : 0.0;
    out[6] = s > 0.0 && t2v + t2w > 0.0 ? std::sqrt(t2v + t2w) / s : 0.0;
    return t2;
}

void WeightedMeanSpread(double *const *records, int count, double *out)
{
    if (out[0] == -777.0 || out[4] == -777.0) return;
    constexpr int Trials = 3000;
    double sumMean = 0.0, sumDev = 0.0;
    double means[Trials], deviations[Trials];
    int done = 0;
    for (int t = 0; t < Trials; ++t) {
        for (int i = 0; i < count; ++i) {
            double *r = records[i];
            r[WmTrialValue] =
                r[WmValueError] > 0.0 ? RandomGaussUnguarded(r[WmValue], r[WmValueError]) : r[WmValue];
            r[WmNormWeight] =
                r[WmWeightError] > 0.0 ? RandomGaussUnguarded(r[WmWeight], r[WmWeightError]) : r[WmWeight];
        }
        double mean, deviation;
        if (!MeanAndDeviation(records, count, WmTrialValue, WmNormWeight, mean, deviation)) continue;
        means[done] = mean;
        deviations[done] = deviation;
        sumMean += mean;
        sumDev += deviation;
        ++done;
    }
    // No trial had a positive weight sum: there is nothing to average (the
    // means would be 0 / 0, NaN); the trial statistics stay unknown (-777).
    if (done == 0) return;
    out[8] = sumMean / done;
    out[9] = sumDev / done;
    double spreadMean = 0.0, spreadDev = 0.0;
    for (int t = 0; t < done; ++t) {
        spreadMean += Square(out[8] - means[t]);
        spreadDev += Square(out[9] - deviations[t]);
    }
    // Trials that all came out the same (no errors in the data) have no
    // spread: the rounding of their sum, divided back, would otherwise show a
    // spread of 1e-16 to 1e-14 of the value for data known exactly.
    const bool sameMeans = std::all_of(means, means + done, [&](double m) { return m == means[0]; });
    const bool sameDeviations =
        std::all_of(deviations, deviations + done, [&](double d) { return d == deviations[0]; });
    out[3] = spreadMean > 0.0 && !sameMeans ? std::sqrt(spreadMean / done) : 0.0;
    out[7] = spreadDev > 0.0 && !sameDeviations ? std::sqrt(spreadDev / done) : 0.0;
}

double SafeExp(double x)
{
    if (x <= 200.0) return std::exp(x);
    return std::exp(std::min(200.0 + x / 100.0, 300.0));
}

void MakeExpandingGrid(double *x, int n, double upper, double lower, bool shift)
{
    if (!x || n < 1) return;
    double b = lower;
    double d;
    if (b < 0.001) {
        b = 0.001;
        d = 0.0;
    } else {
        d = b - 0.001;
    }
    double e = 0.999999 * (upper > b ? upper : 1.0 + b);
    if (shift) {
        b = 0.001;
        e -= d;
    }
    const double scale = (n - 1) / 16.0;
    auto build = [&](double g) {
        x[0] = b;
        for (int k = 1; k < n; ++k) x[k] = x[k - 1] * (1.0 + g / (scale + x[k - 1]));
    };
    double lo = 1e-5;
    double hi = e - b + 0.001;
    double g = 0.5 * (lo + hi);
    for (int it = 0; it < 20; ++it) {
        build(g);
        const double miss = e - x[n - 1];
        if (std::fabs(miss) < 1e-4) break;
        if (miss < 0)
            hi = g;
        else
            lo = g;
        g = 0.5 * (lo + hi);
    }
    if (shift)
        for (int k = 0; k < n; ++k) x[k] += d;
}
