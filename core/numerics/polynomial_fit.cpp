/*
 * Three independent least-squares fits. The polynomial fit takes logarithms where the mode asks,
 * sums powers of X into normal equations and solves them by elimination; the slope fit keeps
 * coef[0] as given and averages the slopes of the points. Both end in one helper that fills the
 * fitted values and the two RMS deviations on the original y scale. The regression class keeps its
 * state between calls: Init copies the points and sets the weights, Fit derives the parameters,
 * and Predict reads them, in that order.
 */
#include "core/numerics/polynomial_fit.h"

#include "core/numerics/linear_algebra.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
void FittedValuesAndRms(const double *y, const double *fitted, double *fit, int count, double &relRms,
                        double &absRms)
{
    double rel = 0.0, abs = 0.0;
    for (int i = 0; i < count; ++i) {
        if (fit) fit[i] = fitted[i];
        const double d = y[i] - fitted[i];
        // A point with y = 0 adds nothing to the relative sum but still counts in the divisor: y =
        // {0, 2} with fitted {1, 1} gives relRms = 100 sqrt(0.25 / 2) = 35.4 and absRms = 1.
        if (y[i] != 0.0) rel += (d / y[i]) * (d / y[i]);
        abs += d * d;
    }
    relRms = 100.0 * std::sqrt(rel / count);
    absRms = std::sqrt(abs / count);
}
} // namespace

int PolynomialLeastSquares(const double *x, const double *y, double *fit, double *coef, int count, int degree,
                           int mode, double &relRms, double &absRms)
{
    if (degree >= count) return -1;
    const bool logX = mode == 1 || mode == 2;
    const bool logY = mode == 2 || mode == 3;
    // Checked before anything is written, so coef and fit are untouched on -2.
    for (int i = 0; i < count; ++i)
        if ((logX && x[i] <= 0.0) || (logY && y[i] <= 0.0)) return -2;
    std::vector<double> X(count), Y(count);
    for (int i = 0; i < count; ++i) {
        X[i] = logX ? std::log(x[i]) : x[i];
        Y[i] = logY ? std::log(y[i]) : y[i];
    }

    // Augmented normal system, degree+1 rows of degree+2 entries.
    const int rows = degree + 1, cols = degree + 2;
    std::vector<std::vector<double>> m(rows, std::vector<double>(cols, 0.0));
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < rows; ++i) {
            const double xi = IntPower(X[p], i);
            for (int j = 0; j < rows; ++j) m[i][j] += xi * IntPower(X[p], j);
            m[i][degree + 1] += xi * Y[p];
        }

    // Row pivoting column by column (ties go to the later row).
    for (int j = 0; j < rows; ++j) {
        // The right-hand side is part of each row, so a swap leaves the solution unchanged. The
        // swaps all precede the elimination, which moves no rows itself.
        int best = j;
        for (int k = j; k < rows; ++k)
            if (std::fabs(m[k][j]) >= std::fabs(m[best][j])) best = k;
        if (best != j) std::swap(m[best], m[j]);
    }

    // Crout elimination.
    for (int j = 1; j < cols; ++j) m[0][j] /= m[0][0];
    for (int i = 1; i < rows; ++i) {
        for (int p = i; p < rows; ++p) {
            double sum = 0.0;
            for (int k = 0; k < i; ++k) sum += m[k][i] * m[p][k];
            m[p][i] -= sum;
        }
        for (int j = i + 1; j < cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < i; ++k) sum += m[k][j] * m[i][k];
            // An exactly zero pivot clears the rest of its row, so that coefficient becomes 0
            // instead of a division by zero.
            m[i][j] = m[i][i] == 0.0 ? 0.0 : (m[i][j] - sum) / m[i][i];
        }
    }
    coef[degree] = m[degree][degree + 1];
    for (int r = degree - 1; r >= 0; --r) {
        double sum = m[r][degree + 1];
        for (int k = r + 1; k <= degree; ++k) sum -= m[r][k] * coef[k];
        coef[r] = sum;
    }

    std::vector<double> fitted(count);
    for (int i = 0; i < count; ++i) {
        double v = 0.0;
        for (int k = 0; k <= degree; ++k) v += coef[k] * IntPower(X[i], k);
        // With a logged y the coefficients minimise the deviations of ln y, while the RMS values
        // compare y itself.
        fitted[i] = logY ? std::exp(v) : v;
    }
    FittedValuesAndRms(y, fitted.data(), fit, count, relRms, absRms);
    return 1;
}

int SlopeThroughIntercept(const double *x, const double *y, double *fit, double *coef, int count,
                          double &relRms, double &absRms)
{
    const double c0 = coef[0];
    double sum = 0.0, weights = 0.0;
    for (int i = 0; i < count; ++i) {
        if (std::fabs(x[i]) < 1e-10) continue;
        const double w = std::sqrt(std::fabs(x[i]));
        // A weighted mean of the slopes seen from the intercept: c0 = 1 with points (1,3) and
        // (4,13) gives slopes 2 and 3, weights 1 and 2, result 8/3.
        sum += w * (y[i] - c0) / x[i];
        weights += w;
    }
    const double slope = sum / weights; // NaN without usable points
    coef[1] = slope;
    std::vector<double> fitted(count);
    for (int i = 0; i < count; ++i) fitted[i] = slope * x[i] + c0;
    if (count <= 0) {
        relRms = absRms = std::nan("");
        return 1;
    }
    FittedValuesAndRms(y, fitted.data(), fit, count, relRms, absRms);
    return 1;
}

LinearRegression::~LinearRegression()
{
    delete[] x;
    delete[] y;
    delete[] w;
}

void LinearRegression::Init(int count, const double *xs, const double *ys, const double *sigmas)
{
    // Init may be called again, but its arguments must not point into this object's own arrays,
    // which are freed before the copying.
    delete[] x;
    delete[] y;
    delete[] w;
    n = count;
    x = new double[count];
    y = new double[count];
    w = new double[count];
    // One invalid sigma gives all points unit weight, so weighted and unweighted points never mix.
    bool valid = sigmas != nullptr;
    for (int i = 0; valid && i < count; ++i)
        if (sigmas[i] == 0.0 || sigmas[i] == -777.0) valid = false;
    W = 0.0;
    for (int i = 0; i < count; ++i) {
        x[i] = xs[i];
        y[i] = ys[i];
        w[i] = valid ? 1.0 / (sigmas[i] * sigmas[i]) : 1.0;
        W += w[i];
    }
    // Equal errors of 0.5 give w = 4, W = 4n and so sigma = 0.5 again.
    sigma = std::sqrt(n / W);
    fitted = 0;
}

int LinearRegression::Fit()
{
    sumX = sumY = sumXY = sumX2 = sumY2 = 0.0;
    for (int i = 0; i < n; ++i) {
        sumX += w[i] * x[i];
        sumY += w[i] * y[i];
        sumXY += w[i] * x[i] * y[i];
        sumX2 += w[i] * x[i] * x[i];
        sumY2 += w[i] * y[i] * y[i];
    }
    meanX = sumX / W;
    meanY = sumY / W;
    meanXY = sumXY / W;
    meanX2 = sumX2 / W;
    meanY2 = sumY2 / W;
    sumDX2 = sumDXDY = sumDY2 = 0.0;
    // Summing deviations from the means avoids the cancellation of subtracting large, nearly equal
    // products.
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - meanX, dy = y[i] - meanY;
        sumDX2 += w[i] * dx * dx;
        sumDXDY += w[i] * dx * dy;
        sumDY2 += w[i] * dy * dy;
    }
    Vx = sumDX2 / W;
    C = sumDXDY / W;
    Vy = sumDY2 / W;
    // Vx divides the slope and Vy the correlation, so points with equal y also fail.
    if (std::fabs(Vx) < 1e-40 || std::fabs(Vy) < 1e-40) return -1;
    b = C / Vx;
    a = meanY - b * meanX;
    bError = sigma / std::sqrt(n * Vx);
    aError = bError * std::sqrt(meanX2);
    corrAB = -meanX / std::sqrt(meanX2);
    r = C / std::sqrt(Vx * Vy);
    chi2 = 0.0;
    for (int i = 0; i < n; ++i) chi2 += w[i] * (y[i] - b * x[i] - a) * (y[i] - b * x[i] - a);
    s = std::sqrt(chi2 / (n <= 2 ? 1 : n - 2));
    fitted = 1;
    return 1;
}

double LinearRegression::Predict(double at, double &error) const
{
    if (!fitted) return -777.0;
    // The error is smallest at meanX: with sigma = 1, n = 4 and Vx = 1 it is 0.5 there and 0.707
    // one unit away.
    error = std::sqrt(sigma * sigma / n + ((at - meanX) * sigma) * ((at - meanX) * sigma) / (n * Vx));
    return b * at + a;
}
