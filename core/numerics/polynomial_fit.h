// Least-squares fitting tools: an unweighted polynomial of any degree with
// optional logarithmic axes, a weighted straight line with the errors and
// correlations of its parameters, and the slope of a line through a given
// intercept.
#pragma once

#include <cstdint>

// Fits sum coef[k] X^k to the points; X = ln x for modes 1 and 2, Y = ln y for
// modes 2 and 3 (mode 0: linear axes). fit (may be null) receives the fitted
// values, relRms the relative RMS deviation in per cent, absRms the absolute
// one. Returns 1, -1 when degree >= count, -2 when a logged value is not positive.
int PolynomialLeastSquares(const double *x, const double *y, double *fit, double *coef, int count, int degree,
                           int mode, double &relRms, double &absRms);

// Slope through the fixed intercept coef[0] (points weighted by sqrt|x|, those
// with |x| < 1e-10 ignored); coef[1] receives the slope. Returns 1.
int SlopeThroughIntercept(const double *x, const double *y, double *fit, double *coef, int count,
                          double &relRms, double &absRms);

// Straight line y = b x + a fitted with weights 1/sigma^2.
class LinearRegression
{
public:
    double *x = nullptr;
    double *y = nullptr;
    double *w = nullptr;
    int32_t n = 0;
    uint8_t fitted = 0;
    double W = 0;     // sum of the weights
    double sigma = 0; // mean error of a point, sqrt(n / W)
    double b = 0;     // slope
    double bError = 0;
    double a = 0; // intercept
    double aError = 0;
    double chi2 = 0;   // weighted sum of squared residuals
    double corrAB = 0; // correlation coefficient of slope and intercept
    double r = 0;      // correlation coefficient of the points
    double sumX = 0, sumY = 0, sumXY = 0, sumX2 = 0, sumY2 = 0;
    double sumDX2 = 0, sumDXDY = 0, sumDY2 = 0;
    double meanX = 0, meanY = 0, meanXY = 0, meanX2 = 0, meanY2 = 0;
    double Vx = 0, C = 0, Vy = 0;
    double s = 0; // residual scatter

    LinearRegression() = default;
    LinearRegression(const LinearRegression &) = delete;
    LinearRegression &operator=(const LinearRegression &) = delete;
    ~LinearRegression();

    // Copies the points; sigma is null or n errors. Weights 1/sigma^2 when
    // every sigma is valid (neither 0 nor -777), else unit weights.
    void Init(int count, const double *xs, const double *ys, const double *sigmas);
    // 1, or -1 when the weighted variance of x or y is below 1e-40.
    int Fit();
    // b x + a with its error; -777 (error untouched) when no fit succeeded.
    double Predict(double at, double &error) const;
};
