#include "core/numerics/polynomial_fit.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PolynomialLeastSquares, ExactAndHandComputedFits)
{
    double coef[3], fit[4], rel, abs;
    const double x[] = {1, 2, 3}, y[] = {2, 4, 6};
    ASSERT_EQ(PolynomialLeastSquares(x, y, fit, coef, 3, 1, 0, rel, abs), 1);
    EXPECT_NEAR(coef[0], 0, 1e-12);
    EXPECT_NEAR(coef[1], 2, 1e-12);
    EXPECT_NEAR(rel, 0, 1e-10);
    EXPECT_NEAR(abs, 0, 1e-10);
    EXPECT_NEAR(fit[2], 6, 1e-12);

    // Line through (0,0), (1,1), (2,1), (3,3): by hand, mean x 1.5, mean y 1.25,
    // Sxy = 4.5, Sxx = 5 -> slope 0.9, intercept 1.25 - 1.35 = -0.1.
    // Residuals 0.1, 0.2, -0.7, 0.4: absRms = sqrt(0.70/4).
    const double x4[] = {0, 1, 2, 3}, y4[] = {0, 1, 1, 3};
    ASSERT_EQ(PolynomialLeastSquares(x4, y4, fit, coef, 4, 1, 0, rel, abs), 1);
    EXPECT_NEAR(coef[0], -0.1, 1e-12);
    EXPECT_NEAR(coef[1], 0.9, 1e-12);
    EXPECT_NEAR(abs, std::sqrt(0.70 / 4), 1e-12);
    // Relative RMS: y = 0 adds nothing but counts: 100 sqrt((0.04 + 0.49 + 0.16/9) / 4).
    EXPECT_NEAR(rel, 100 * std::sqrt((0.2 * 0.2 + 0.7 * 0.7 + (0.4 / 3) * (0.4 / 3)) / 4), 1e-10);

    // Degree 2 through the parabola 1 - x + 2 x^2 at four points.
    const double y2[] = {1, 2, 7, 16};
    ASSERT_EQ(PolynomialLeastSquares(x4, y2, nullptr, coef, 4, 2, 0, rel, abs), 1);
    EXPECT_NEAR(coef[0], 1, 1e-10);
    EXPECT_NEAR(coef[1], -1, 1e-10);
    EXPECT_NEAR(coef[2], 2, 1e-10);

    // Mode 2 on y = 3 x^2: ln y = ln 3 + 2 ln x.
    const double xl[] = {1, 2, 4}, yl[] = {3, 12, 48};
    ASSERT_EQ(PolynomialLeastSquares(xl, yl, fit, coef, 3, 1, 2, rel, abs), 1);
    EXPECT_NEAR(coef[0], std::log(3.0), 1e-12);
    EXPECT_NEAR(coef[1], 2, 1e-12);
    EXPECT_NEAR(fit[2], 48, 1e-10);
}

TEST(PolynomialLeastSquares, RejectedInputs)
{
    double coef[3] = {7, 7, 7}, rel = 5, abs = 5;
    const double x[] = {0, 1}, y[] = {1, 2};
    EXPECT_EQ(PolynomialLeastSquares(x, y, nullptr, coef, 2, 2, 0, rel, abs), -1);
    EXPECT_EQ(PolynomialLeastSquares(x, y, nullptr, coef, 2, 1, 1, rel, abs), -2);
    EXPECT_EQ(coef[0], 7);
    EXPECT_EQ(rel, 5);
}

TEST(LinearRegression, WeightedLineHandComputed)
{
    // Points (0,1), (1,3), (2,5) with errors 1, 0.5, 1 -> weights 1, 4, 1 (W = 6).
    // The points lie on y = 2x + 1 exactly. mean x = (0 + 4 + 2)/6 = 1,
    // Vx = (1 + 0 + 1)/6 = 1/3; sigma = sqrt(3/6).
    // Error of b = sigma / sqrt(n Vx) = sqrt(0.5) / 1 = 0.7071 = 1/sqrt(sum w dx^2) = 1/sqrt(2).
    const double x[] = {0, 1, 2}, y[] = {1, 3, 5}, s[] = {1, 0.5, 1};
    LinearRegression lr;
    lr.Init(3, x, y, s);
    EXPECT_DOUBLE_EQ(lr.W, 6);
    ASSERT_EQ(lr.Fit(), 1);
    EXPECT_NEAR(lr.b, 2, 1e-14);
    EXPECT_NEAR(lr.a, 1, 1e-14);
    EXPECT_NEAR(lr.bError, 1 / std::sqrt(2.0), 1e-14);
    // mean x^2 = (0 + 4 + 4)/6 = 4/3: error of a = 0.7071 * sqrt(4/3).
    EXPECT_NEAR(lr.aError, std::sqrt(0.5 * 4 / 3.0), 1e-14);
    EXPECT_NEAR(lr.r, 1, 1e-14);
    EXPECT_NEAR(lr.s, 0, 1e-12);
    double err = -1;
    // At x = 1 (the weighted mean) the error is sigma/sqrt(n) = 1/sqrt(W).
    EXPECT_NEAR(lr.Predict(1, err), 3, 1e-14);
    EXPECT_NEAR(err, 1 / std::sqrt(6.0), 1e-14);
    // At x = 3: 1/W + (3-1)^2/(W Vx) = 1/6 + 4/2.
    EXPECT_NEAR(lr.Predict(3, err), 7, 1e-14);
    EXPECT_NEAR(err, std::sqrt(1 / 6.0 + 2), 1e-14);

    // Scattered points, unit weights: (0,0), (1,1), (2,1), (3,3) -> b 0.9, a -0.1,
    // residual sum 0.70, s = sqrt(0.70/2).
    const double x4[] = {0, 1, 2, 3}, y4[] = {0, 1, 1, 3}, bad[] = {1, 0, 1, 1};
    LinearRegression lr4;
    lr4.Init(4, x4, y4, bad); // a sigma of 0 gives unit weights for all
    EXPECT_DOUBLE_EQ(lr4.W, 4);
    ASSERT_EQ(lr4.Fit(), 1);
    EXPECT_NEAR(lr4.b, 0.9, 1e-14);
    EXPECT_NEAR(lr4.a, -0.1, 1e-14);
    EXPECT_NEAR(lr4.s, std::sqrt(0.35), 1e-14);
}

TEST(LinearRegression, DegenerateInputs)
{
    const double x[] = {2, 2, 2}, y[] = {1, 2, 3};
    LinearRegression lr;
    lr.Init(3, x, y, nullptr);
    EXPECT_EQ(lr.Fit(), -1);
    double err = 42;
    EXPECT_EQ(lr.Predict(1, err), -777);
    EXPECT_EQ(err, 42);
}

TEST(SlopeThroughIntercept, IgnoresPointAtZero)
{
    // Intercept 1; points (0, 50) ignored, (1, 3), (4, 9): slopes 2 and 2.
    const double x[] = {0, 1, 4}, y[] = {50, 3, 9};
    double coef[2] = {1, 0}, fit[3], rel, abs;
    EXPECT_EQ(SlopeThroughIntercept(x, y, fit, coef, 3, rel, abs), 1);
    EXPECT_DOUBLE_EQ(coef[1], 2);
    EXPECT_DOUBLE_EQ(fit[0], 1);
    // Slopes 2 (weight 1) and 3 (weight 2) -> (2 + 6)/3.
    const double y2[] = {50, 3, 13};
    SlopeThroughIntercept(x, y2, nullptr, coef, 3, rel, abs);
    EXPECT_DOUBLE_EQ(coef[1], 8 / 3.0);
    SlopeThroughIntercept(x, y2, nullptr, coef, 0, rel, abs);
    EXPECT_TRUE(std::isnan(coef[1]));
    EXPECT_TRUE(std::isnan(rel));
}
