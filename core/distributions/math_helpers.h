// Small numerical helpers used all over the program: point interpolation,
// interpolation in tables of (x, y) pairs and the error function built on
// them, quadrature sums, polynomials, clamps, swaps, array fills and the
// weighted-mean statistics of the error-of-the-mean calculator.
// -777 marks a missing value.
#pragma once

#include <cmath>
#include <cstdint>

// Straight line through (x1, y1), (x2, y2) at x; y1 when x1 == x2. The share
// t of the way from x1 to x2 is all that depends on the abscissae: values of
// several columns at one point take one t (LinearShare) and the same numbers.
inline double LinearShare(double x1, double x2, double x)
{
    return (x - x1) / (x2 - x1);
}
inline double InterpolateLinearAtShare(double y1, double y2, double t)
{
    return y1 + (y2 - y1) * t;
}
inline double InterpolateLinear(double x1, double y1, double x2, double y2, double x)
{
    if (x1 == x2) return y1;
    return InterpolateLinearAtShare(y1, y2, LinearShare(x1, x2, x));
}
// The cubic (Lagrange) through f[0..3] at the evenly spaced nodes -1, 0, 1,
// 2, at u (in units of the spacing, from node 0). (Always inlined: the
// memos of the stopping powers and straggling rates take several in every
// Monte-Carlo sub-step, and a build without full optimisation would call it.)
[[gnu::always_inline]] inline double CubicThroughNodes(const double *f, double u)
{
    const double a = u + 1, b = u, c = u - 1, d = u - 2;
    return (-b * c * d * f[0] + 3 * a * c * d * f[1] - 3 * a * b * d * f[2] + a * b * c * f[3]) / 6;
}
// The last interval of a grid E_j = exp(j step) that CubicOnLogGrid took a cubic
// in: j its first node's index plus one, the four nodes' values, and whether they
// serve a cubic (the nodes stand for one function, so they serve every later call
// in the same interval).
struct LogGridInterval
{
    int j = -2147483647 - 1;
    bool usable = false;
    double f[4] = {};
};
// The cubic against ln E through the four nodes around E on the grid E_j =
// exp(j step) into value, logE being ln E; fill(j, f) gives the nodes j - 1 .. j + 2
// when the interval changes and says whether they serve (false: value untouched,
// the caller computes E itself). last keeps the interval. (Always inlined, as
// the cubic.)
template <class Fill>
[[gnu::always_inline]] inline bool CubicOnLogGrid(double logE, double step, LogGridInterval &last, Fill fill,
                                                  double &value)
{
    const double x = logE / step;
    const int j = int(std::floor(x));
    if (j != last.j) {
        last.j = j;
        last.usable = fill(j, last.f);
    }
    if (!last.usable) return false;
    value = CubicThroughNodes(last.f, x - j);
    return true;
}
// Three-point interpolation with the program's guards against overshoot
// between equal values and against coinciding abscissae.
double InterpolateQuadratic(double x1, double y1, double x2, double y2, double x3, double y3, double x);
// The parabola through three points of rising abscissae xl < xm < xh, as
// (c0 + c1 x + c2 x^2) / d. Where InterpolateQuadratic takes the parabola
// (different abscissae, no two neighbouring values equal, d != 0) it gives
// the same numbers as QuadraticAt, so a table can prepare its pieces once.
struct QuadraticPiece
{
    double c0 = 0, c1 = 0, c2 = 0, d = 0;
};
QuadraticPiece QuadraticThrough(double xl, double yl, double xm, double ym, double xh, double yh);
inline double QuadraticAt(const QuadraticPiece &q, double x)
{
    return (q.c0 + x * q.c1 + x * x * q.c2) / q.d;
}
// True when InterpolateQuadratic through these points (rising abscissae) is
// QuadraticAt of their piece at every x other than the three abscissae.
bool IsPlainQuadratic(double xl, double yl, double xm, double ym, double xh, double yh,
                      const QuadraticPiece &q);

// Lookup in a table of pairCount pairs (x0, y0, x1, y1, ...) with rising
// abscissae; -777 outside [x0, x of pair pairCount-2]. With useLog the values
// are interpolated in logarithm when all values used are positive.
double TableLookup(double x, const double *table, int pairCount, bool useLog);

double Erf(double x);
double Erfc(double x);

// sum + a^2 with the rules of QuadratureSum.
inline double AddSquare(double a, double sum)
{
    if (a == 0.0) return sum;
    if (std::fabs(a) > 1e150) return sum + 9.999999999999999e299;
    return sum + a * a;
}
// sqrt(a^2 + b^2 + c^2 + d^2); terms of magnitude above 1e150 add 1e300.
// Inline: every length of a vector (several in each Monte-Carlo sub-step).
inline double QuadratureSum(double a, double b, double c, double d)
{
    const double sum = AddSquare(d, AddSquare(c, AddSquare(b, AddSquare(a, 0.0))));
    return sum > 0.0 ? std::sqrt(sum) : 0.0;
}
inline double Square(double x)
{
    return x * x;
}
inline double Cube(double x)
{
    return x * x * x;
}
// sum of c[i] x^i for i = 0..n; 0 when n < 0. Inline: in hot loops (the
// foil's heat capacity at every step) a call costs as much as the sum.
inline double EvaluatePolynomial(int n, double x, const double *coefficients)
{
    double sum = 0.0, power = 1.0;
    for (int i = 0; i <= n; ++i) {
        sum += coefficients[i] * power;
        power *= x;
    }
    return sum;
}
// Widens [low, high] to include x; true when high > low afterwards.
bool ExtendRange(double x, double &low, double &high);
int ClampInt(int v, int low, int high);
double ClampDouble(double v, double low, double high);
int Sign(int v);
// trunc((x + 0.5 10^-n) 10^n) / 10^n.
double RoundToDecimals(double x, int n);

void SwapDoubles(double &a, double &b);
// Exchanges a and b and returns the old value of a.
double SwapDoublesReturnFirst(double &a, double &b);
void SwapInts(int32_t &a, int32_t &b);
void SwapShorts(int16_t &a, int16_t &b);

void FillDoubles(double *array, double value, int count);
void FillInts(int32_t *array, int32_t value, int count);
void ZeroWords(int32_t *array, int count);
void CopyWords(int32_t *destination, const int32_t *source, int count);
// The same with the size given in bytes (divided by the element size).
void FillDoublesBytes(double *array, double value, int byteCount);
void FillIntsBytes(int32_t *array, int32_t value, int byteCount);
void ZeroWordsBytes(int32_t *array, int byteCount);
void CopyWordsBytes(int32_t *destination, const int32_t *source, int byteCount);

// Measurement records for the weighted mean: rows of at least six doubles.
enum WeightedMeanCell {
    WmValue = 0,
    WmWeight = 1,
    WmValueError = 2,
    WmWeightError = 3,
    WmTrialValue = 4,
    WmNormWeight = 5 // normalized weight, or the trial weight during the spread trials
};
constexpr int WeightedMeanStatCount = 10;
// Fills out[0..9] (see WeightedMeanSpread for 3, 7, 8, 9); returns the sum of
// the squared normalized deviations, -777 when count <= 0.
double WeightedMeanStatistics(double *const *records, int count, double *out);
// 3000 Monte-Carlo trials of the values and weights within their errors:
// out[3] spread of the trial means, out[7] spread of the trial deviations,
// out[8] mean of the trial means, out[9] mean of the trial deviations.
void WeightedMeanSpread(double *const *records, int count, double *out);

// exp(x) that never overflows: exp(x) up to x = 200, above that
// exp(min(200 + x/100, 300)).
double SafeExp(double x);

// Fills count abscissae from lower (raised to 0.001 when below it) up to
// 0.999999 * upper (0.999999 * (1 + lower) when upper <= lower). Steps grow as
// x(k+1) = x(k) * (1 + g / ((count - 1)/16 + x(k))): in proportion to x at low
// x, approaching g above about (count - 1)/16. g is found by bisection (at most
// 20 steps) until the last point lies within 1e-4 of the end. With shift the
// grid is built from 0.001 and then moved up by (lower - 0.001).
void MakeExpandingGrid(double *values, int count, double upper, double lower, bool shift);
