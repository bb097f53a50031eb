/*
 * Dense linear algebra on plain pointers, with integer powers, modified Bessel functions and
 * polynomial interpolation beside it. One Decompose and one Solve serve both index bases, passed
 * as lo, so the public LU routines only choose the base and whether a zero row is reported. A
 * system is decomposed first; the overwritten matrix and its row swaps then go together to the
 * solver of the same base, which can be run again for further right-hand sides.
 * SavitzkyGolayCoefficients runs that sequence on a matrix of its own.
 */
#include "core/numerics/linear_algebra.h"

#include <QDebug>

#include <cmath>
#include <utility>
#include <vector>

void NRMathError(const char *message)
{
    qDebug().noquote() << QStringLiteral("NR_Math: ") + QString::fromUtf8(message);
}

double *AllocVector(int lo, int hi)
{
    return new double[lo + hi];
}
int32_t *AllocIntVector(int lo, int hi)
{
    return new int32_t[lo + hi];
}

double **AllocMatrix(int rowLo, int rowHi, int colLo, int colHi)
{
    // Each row is an allocation of its own, so FreeMatrix must get the same rowLo and rowHi to
    // release them all; swapping row contents, as Decompose does, leaves the pointers in place.
    double **m = new double *[rowLo + rowHi];
    for (int i = 0; i < rowLo + rowHi; ++i) m[i] = new double[colLo + colHi];
    return m;
}

void FreeVector(double *v, int, int)
{
    delete[] v;
}
void FreeIntVector(int32_t *v, int, int)
{
    delete[] v;
}

void FreeMatrix(double **m, int rowLo, int rowHi)
{
    for (int i = 0; i < rowLo + rowHi; ++i) delete[] m[i];
    delete[] m;
}

double *AllocDoubles(int n)
{
    return new double[n];
}
int32_t *AllocInts(int n)
{
    return new int32_t[n];
}

double **AllocRows(int n, int m)
{
    double **r = new double *[n];
    for (int i = 0; i < n; ++i) r[i] = new double[m];
    return r;
}

void FreeDoubles(double *v)
{
    delete[] v;
}
void FreeInts(int32_t *v)
{
    delete[] v;
}

void FreeRows(double **m, int n)
{
    for (int i = 0; i < n; ++i) delete[] m[i];
    delete[] m;
}

namespace {
constexpr double Tiny = 1e-20;

// Crout's method on rows/columns lo..lo+n-1.
void Decompose(double **a, int n, int lo, int32_t *indx, double &d, bool reportSingular)
{
    const int hi = lo + n - 1;
    std::vector<double> scale(n + lo + 1);
    d = 1.0;
    for (int i = lo; i <= hi; ++i) {
        double big = 0.0;
        for (int j = lo; j <= hi; ++j) big = std::max(big, std::fabs(a[i][j]));
        // A row of zeros gets the scale 1, which avoids the division by zero below; the
        // decomposition goes on and meets a zero pivot later.
        if (big == 0.0) {
            if (reportSingular) NRMathError("Singular matrix in routine ludcmp");
            big = 1.0;
        }
        scale[i] = 1.0 / big;
    }
    // Column by column: the entries above the diagonal are finished first, because the sums for
    // the diagonal and the rows below it use them.
    for (int j = lo; j <= hi; ++j) {
        for (int i = lo; i < j; ++i) {
            double sum = a[i][j];
            for (int k = lo; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= hi; ++i) {
            double sum = a[i][j];
            for (int k = lo; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Pivots are compared relative to the largest element of their original row, so
            // multiplying one equation by a constant does not change the choice.
            const double figure = scale[i] * std::fabs(sum);
            if (figure >= big) { // equal candidates: the later row wins
                big = figure;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = lo; k <= hi; ++k) std::swap(a[imax][k], a[j][k]);
            d = -d;
            // Row j's old content now sits in row imax and needs its scale there; scale[j] itself
            // is not read again, as later columns only search rows below j.
            scale[imax] = scale[j];
        }
        // indx records the swap made at step j, not a finished permutation, so Solve has to replay
        // the swaps in the same order.
        indx[j] = imax;
        if (a[j][j] == 0.0) a[j][j] = Tiny;
        if (j != hi) {
            const double inverse = 1.0 / a[j][j];
            for (int i = j + 1; i <= hi; ++i) a[i][j] *= inverse;
        }
    }
}

void Solve(double **a, int n, int lo, const int32_t *indx, double *b)
{
    const int hi = lo + n - 1;
    // Forward substitution skips the leading zeros of b, which saves work for unit vectors such as
    // the one in SavitzkyGolayCoefficients. The swaps are undone on the way; the diagonal of the
    // lower factor is 1, so nothing is divided here.
    int first = lo - 1; // first non-zero element of b, lo-1 while none
    for (int i = lo; i <= hi; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= lo)
            for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
        else if (sum != 0.0)
            first = i;
        b[i] = sum;
    }
    for (int i = hi; i >= lo; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= hi; ++j) sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}
} // namespace

void LuDecomposeOneBased(double **a, int n, int32_t *indx, double &d)
{
    Decompose(a, n, 1, indx, d, false);
}
void ludcmp(double **a, int n, int32_t *indx, double &d)
{
    Decompose(a, n, 0, indx, d, true);
}
void LuSolveOneBased(double **a, int n, const int32_t *indx, double *b)
{
    Solve(a, n, 1, indx, b);
}
void LuSolve(double **a, int n, const int32_t *indx, double *b)
{
    Solve(a, n, 0, indx, b);
}

void SavitzkyGolayCoefficients(double *c, int np, int nl, int nr, int ld, int m)
{
    // The window must fit into np, contain offset 0 and hold at least m + 1 points; with fewer
    // points the normal matrix would be singular.
    if (nl + nr >= np || nl < 0 || nr < 0 || ld > m || nl + nr < m) return;
    double **a = AllocMatrix(1, m + 1, 1, m + 1);
    int32_t *indx = AllocIntVector(1, m + 1);
    double *b = AllocVector(1, m + 1);
    // Normal matrix of the moment sums sum_k k^(i+j), 0^0 = 1.
    for (int ipj = 0; ipj <= 2 * m; ++ipj) {
        double sum = ipj == 0 ? 1.0 : 0.0;
        for (int k = 1; k <= nr; ++k) sum += IntPower(double(k), ipj);
        for (int k = 1; k <= nl; ++k) sum += IntPower(double(-k), ipj);
        // Elements with the same i + j share one sum, so each pass fills one antidiagonal. For m =
        // 2 and ipj = 3, mm is 1 and the sum goes to a[2][3] and a[3][2].
        const int mm = std::min(ipj, 2 * m - ipj);
        for (int imj = -mm; imj <= mm; imj += 2) a[1 + (ipj + imj) / 2][1 + (ipj - imj) / 2] = sum;
    }
    double d;
    LuDecomposeOneBased(a, m + 1, indx, d);
    for (int j = 1; j <= m + 1; ++j) b[j] = 0.0;
    // The unit vector selects the fitted coefficient of k^ld; solving for it gives the column of
    // the inverse from which all filter weights follow.
    b[ld + 1] = 1.0;
    LuSolveOneBased(a, m + 1, indx, b);
    // Clears c[1..np]; c[0] is written by the loop below at k = -nl, and elements beyond nl + nr
    // stay zero.
    for (int k = 1; k <= np; ++k) c[k] = 0.0;
    for (int k = -nl; k <= nr; ++k) {
        double sum = b[1], power = 1.0;
        for (int j = 1; j <= m; ++j) {
            power *= k;
            sum += b[j + 1] * power;
        }
        c[k + nl] = sum;
    }
    FreeVector(b, 1, m + 1);
    FreeIntVector(indx, 1, m + 1);
    FreeMatrix(a, 1, m + 1);
}

double IntPower(double x, int n)
{
    if (n < 0) return 0.0;
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

int32_t IntPowerInt(int32_t a, int n)
{
    if (n < 0) return 0;
    // The result has to fit 32 bits: 1290^3 = 2146689000 still does, 1291^3 does not.
    int32_t r = 1;
    for (int i = 0; i < n; ++i) r *= a;
    return r;
}

double BesselI0(double x)
{
    // I0 is even, so the large-argument branch can work on |x|; the small one uses x squared
    // anyway.
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0 +
               t * (3.5156229 +
                    t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    }
    const double u = 3.75 / ax;
    return std::exp(ax) / std::sqrt(ax) *
           (0.39894228 +
            u * (0.01328592 +
                 u * (0.00225319 +
                      u * (-0.00157565 +
                           u * (0.00916281 + u * (-0.02057706 +
                                                  u * (0.02635537 + u * (-0.01647633 + u * 0.00392377))))))));
}

double BesselI1(double x)
{
    const double ax = std::fabs(x);
    double r;
    if (ax < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        r = ax * (0.5 + t * (0.87890594 +
                             t * (0.51498869 +
                                  t * (0.15084934 + t * (0.02658733 + t * (0.00301532 + t * 0.00032411))))));
    } else {
        const double u = 3.75 / ax;
        r = std::exp(ax) / std::sqrt(ax) *
            (0.39894228 +
             u * (-0.03988024 +
                  u * (-0.00362018 +
                       u * (0.00163801 + u * (-0.01031555 +
                                              u * (0.02282967 + u * (-0.02895312 +
                                                                     u * (0.01787654 - u * 0.00420059))))))));
    }
    // I1 is odd: both branches compute it for |x| and the sign is restored here.
    return x < 0.0 ? -r : r;
}

double BesselK0(double x)
{
    // The logarithm needs x above 0. Up to 2 the function is built on BesselI0, beyond that on a
    // series in 2/x times the exponential decay.
    if (x <= 2.0) {
        const double s = x * x / 4.0;
        return -std::log(x / 2.0) * BesselI0(x) +
               (-0.57721566 +
                s * (0.42278420 +
                     s * (0.23069756 +
                          s * (0.03488590 + s * (0.00262698 + s * (0.00010750 + s * 0.0000074))))));
    }
    const double v = 2.0 / x;
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 +
            v * (-0.07832358 +
                 v * (0.02189568 +
                      v * (-0.01062446 + v * (0.00587872 + v * (-0.00251540 + v * 0.00053208))))));
}

double BesselK1(double x)
{
    if (x <= 2.0) {
        const double s = x * x / 4.0;
        return std::log(x / 2.0) * BesselI1(x) +
               (1.0 / x) *
                   (1.0 +
                    s * (0.15443144 + s * (-0.67278579 +
                                           s * (-0.18156897 +
                                                s * (-0.01919402 + s * (-0.00110404 + s * (-0.00004686)))))));
    }
    const double v = 2.0 / x;
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 +
            v * (0.23498619 +
                 v * (-0.03655620 +
                      v * (0.01504268 + v * (-0.00780353 + v * (0.00325614 + v * (-0.00068245)))))));
}

void PolynomialThroughPoints(const double *x, const double *y, int n, double *cof)
{
    // Without points there is no polynomial: the master polynomial's first
    // step below would write before the start of its (empty) array.
    if (n < 1) return;
    std::vector<double> s(n, 0.0);
    for (int i = 0; i < n; ++i) cof[i] = 0.0;
    // Master polynomial prod (X - x[i]), leading coefficient 1 implied.
    s[n - 1] = -x[0];
    // s[k] is the coefficient of X^k, and each pass multiplies by one more factor. For x = 1, 2
    // the array goes from s[1] = -1 to s = {2, -3}, that is X^2 - 3X + 2.
    for (int i = 1; i < n; ++i) {
        for (int j = n - 1 - i; j < n - 1; ++j) s[j] -= x[i] * s[j + 1];
        s[n - 1] -= x[i];
    }
    for (int j = 0; j < n; ++j) {
        // phi becomes the derivative of the master polynomial at x[j], the product of all x[j] -
        // x[i]. It is zero when two x are equal, so the points need distinct x. In the example
        // above, x[0] = 1 gives -1.
        double phi = n;
        for (int k = n - 1; k >= 1; --k) phi = k * s[k] + x[j] * phi;
        const double ff = y[j] / phi;
        double b = 1.0;
        // Synthetic division by X - x[j]: b runs through the quotient's coefficients from the
        // highest down, here 1 and -2 for X - 2.
        for (int k = n - 1; k >= 0; --k) {
            cof[k] += b * ff;
            b = s[k] + x[j] * b;
        }
    }
}
