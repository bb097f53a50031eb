// Shaping operations used where slits and acceptances cut distributions: the
// flattened top of a transmission profile, the solid-angle weight of an
// angular distribution, and the smooth single-valued fit that keeps a
// correlated set's per-point quantity a function of its argument.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/numerics/polynomial_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Reshapes a distribution's sampled values in place, or fits polynomials to them or to a quantity
// sampled at the same points. After changing values, the methods call ResetStatistics, because
// cached means, widths and extremes no longer match. Both fits rest on PolynomialLeastSquares,
// where a result other than 1 means failure: FitCorrelation then falls back to its input or to a
// straight line, while PolynomialFit returns the code and leaves the values alone.
void distribution::FlattenTop(double width, double &a, double &b)
{
    if (n < 1 || !values) {
        a = b = first;
        return;
    }
    const int top = MaxIndex();
    const double h = std::fabs(step);
    // The number of points the plateau takes besides the maximum, at least one. A width of 2.5 on
    // a step of 1 gives m = 2, so up to three points are levelled.
    int m = h > 0 ? static_cast<int>(std::floor(std::fabs(width) / h)) : 1;
    m = std::max(m, 1);
    int lo = top, hi = top;
    double smallest = values[top];
    // Each turn takes the higher neighbour, the left one on a tie, so the plateau's level drops as
    // little as possible. The -1 stands for a neighbour beyond the end.
    for (int k = 0; k < m; ++k) {
        const double left = lo > 0 ? values[lo - 1] : -1.0;
        const double right = hi < n ? values[hi + 1] : -1.0;
        if (lo == 0 && hi == n) break;
        if (right > left)
            smallest = std::min(smallest, values[++hi]);
        else
            smallest = std::min(smallest, values[--lo]);
    }
    smallest = std::max(smallest, 0.0);
    for (int i = lo; i <= hi; ++i) values[i] = smallest;
    ResetStatistics();
    a = Abscissa(lo);
    b = Abscissa(hi);
    if (a > b) std::swap(a, b);
}

void distribution::WeightBySinAngle(bool degrees)
{
    const double toRadians = degrees ? M_PI / 180.0 : 1e-3;
    for (int i = 0; i <= n; ++i)
        values[i] = std::max(0.0, values[i] * std::sin(std::fabs(Abscissa(i)) * toRadians));
    ResetStatistics();
}

namespace {

// Straight line through the points, with a slope of at least 1e-4 of the
// intercept so that the fitted values stay strictly monotonic.
void FitTiltedLine(const double *x, const double *y, double *fitted, int count)
{
    double coef[2] = {0, 0}, rel, abs;
    if (PolynomialLeastSquares(x, y, nullptr, coef, count, 1, 0, rel, abs) != 1) coef[0] = y[0], coef[1] = 0;
    const double c0 = coef[0];
    double c1 = coef[1];
    // The factor raises |c1 / c0| to 1e-4 and keeps the sign: c0 = 100 with c1 = 0.001 has a ratio
    // of 1e-5, so the factor is 10 and c1 becomes 0.01.
    if (std::fabs(c0) > 1e-15 && std::fabs(c1) > 1e-15 && std::fabs(c1 / c0) < 1e-4)
        c1 *= std::pow(10.0, -std::log10(std::fabs(c1 / c0)) - 4.0);
    for (int i = 0; i < count; ++i) fitted[i] = c0 + c1 * x[i];
}

} // namespace

// Returns the direction of y as ArrayDirection reports it, not that of the fit. Unless linear is
// set, a y that already has a direction is copied unchanged. A fitMode other than 0, 1 or 2 fits a
// parabola and replaces the branch beyond its vertex, so that the result does not turn back.
int distribution2::FitCorrelation(const double *y, double *fitted, bool linear, int fitMode,
                                  bool keepLevel) const
{
    const int count = n + 1;
    if (count < 1) return 1;
    const int direction = ArrayDirection(y, count);
    const int m = MaxIndex();
    if (linear) {
        FitTiltedLine(x, y, fitted, count);
    } else if (direction != 0) {
        std::copy(y, y + count, fitted);
        return direction;
    } else if (fitMode == 1) {
        FitTiltedLine(x, y, fitted, count);
    } else if (fitMode == 0 || fitMode == 2) {
        double coef[3] = {0, 0, 0}, rel, abs;
        if (PolynomialLeastSquares(x, y, fitted, coef, count, fitMode, 0, rel, abs) != 1)
            std::copy(y, y + count, fitted);
    } else {
        double coef[3] = {0, 0, 0}, rel, abs;
        if (PolynomialLeastSquares(x, y, fitted, coef, count, 2, 0, rel, abs) != 1) {
            FitTiltedLine(x, y, fitted, count);
        } else if (std::fabs(coef[2]) > 1e-20) {
            const double vertex = -coef[1] / (2 * coef[2]);
            const double lo = *std::min_element(x, x + count), hi = *std::max_element(x, x + count);
            if (vertex >= lo && vertex <= hi) {
                int j0 = -1;
                for (int j = 0; j + 1 < count; ++j)
                    if ((x[j] <= vertex && vertex <= x[j + 1]) || (x[j + 1] <= vertex && vertex <= x[j])) {
                        j0 = j;
                        break;
                    }
                const int j1 = j0 + 1;
                const double sign = coef[2] > 0 ? -1.0 : 1.0;
                if (j0 < 0 || (j0 < m && m < j1)) {
                    FitTiltedLine(x, y, fitted, count);
                } else if (j0 < m) {
                    // The vertex lies below the maximum: the part below the
                    // vertex continues the part above it.
                    double t = std::max(std::fabs(fitted[j0] - fitted[j1]) / 2, 1e-5);
                    // Half the larger of the two nearest fitted steps sets the continuation.
                    // Fitted values 2.25, 0.25, 0.25, 2.25, 6.25 with m = 3 give j0 = 1 and t = 1,
                    // and the first two become -1.75 and -0.75.
                    if (j1 < n) t = std::max(t, std::fabs(fitted[j1] - fitted[j1 + 1]) / 2);
                    for (int i = j1 - 1; i >= 0; --i) fitted[i] = fitted[i + 1] + sign * t;
                } else {
                    double t = std::max(std::fabs(fitted[j0] - fitted[j1]) / 2, 1e-5);
                    if (j0 > 0) t = std::max(t, std::fabs(fitted[j0] - fitted[j0 - 1]) / 2);
                    for (int i = j0 + 1; i <= n; ++i) fitted[i] = fitted[i - 1] + sign * t;
                }
            }
        }
    }
    // Shifts the whole fit to pass through y at m, the index of this distribution's maximum.
    if (keepLevel && m >= 0 && m < count) {
        const double shift = y[m] - fitted[m];
        for (int i = 0; i < count; ++i) fitted[i] += shift;
    }
    return direction;
}

// Replaces the values by the fitted polynomial. The coefficients need room for three entries
// whatever the degree, since the third is cleared first; residuals may be null.
int distribution::PolynomialFit(double *fitted, int degree, double *coefficients, double &relDeviation,
                                double &absDeviation, double *residuals)
{
    coefficients[2] = 0;
    if (n < 2) return -1;
    std::vector<double> grid(n + 1);
    const auto *own = dynamic_cast<const distribution2 *>(this);
    for (int i = 0; i <= n; ++i) grid[i] = own ? own->x[i] : Abscissa(i);
    const double *x = grid.data();
    // Points 0 and n stay out of the fit, so they cannot pull the curve; their fitted values are
    // computed from the polynomial afterwards.
    const int code = PolynomialLeastSquares(x + 1, values + 1, fitted + 1, coefficients, n - 1, degree, 0,
                                            relDeviation, absDeviation);
    if (code != 1) return code;
    const double c0 = coefficients[0], c1 = coefficients[1], c2 = degree >= 2 ? coefficients[2] : 0.0;
    fitted[0] = c0 + c1 * x[0] + c2 * x[0] * x[0];
    fitted[n] = c0 + c1 * x[n] + c2 * x[n] * x[n];
    if (degree == 1 && std::fabs(c0) > 1e-15 && std::fabs(c1 / c0) < 1e-6) {
        // Never flatter than a relative slope of 1e-6, with the fitted slope's
        // sign (the sign of the intercept when the fit is exactly flat).
        const double tilted = 1e-6 * std::fabs(c0);
        coefficients[1] = c1 == 0 ? 1e-6 * c0 : std::copysign(tilted, c1);
        for (int i = 0; i <= n; ++i) fitted[i] = coefficients[1] * x[i] + c0;
    }
    // Residuals need the old values, so they are taken before the fit overwrites them.
    if (residuals)
        for (int i = 0; i <= n; ++i) residuals[i] = values[i] - fitted[i];
    std::copy(fitted, fitted + n + 1, values);
    ResetStatistics();
    return 1;
}
