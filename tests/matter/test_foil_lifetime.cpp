// The radial density of a two-dimensional Gaussian beam spot, against its
// closed forms: r exp(-r^2/2) for sigma 1, and the share inside radius R,
// 1 - exp(-R^2 / (2 sigma^2)).
#include "matter/foil_lifetime.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(GaussianRadialDensity, ClosedFormsAndLimits)
{
    for (double r : {0.0, 0.3, 1.0, 1.5, 3.0})
        EXPECT_NEAR(GaussianRadialDensity(r, 1, 1), r * std::exp(-r * r / 2), 1e-15) << r;
    // The peak of the ring density lies at r = sigma.
    EXPECT_GT(GaussianRadialDensity(2.0, 2, 1), GaussianRadialDensity(1.9, 2, 1));
    EXPECT_GT(GaussianRadialDensity(2.0, 2, 1), GaussianRadialDensity(2.1, 2, 1));
    // Integral over r (Simpson, 2000 steps to 10 sigma) is the norm; the
    // share inside 1.5096 sigma is 68 %.
    const double sigma = 1.7, norm = 3;
    auto integral = [&](double to) {
        const int n = 2000;
        const double h = to / n;
        double s = GaussianRadialDensity(0, sigma, norm) + GaussianRadialDensity(to, sigma, norm);
        for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * GaussianRadialDensity(i * h, sigma, norm);
        return s * h / 3;
    };
    EXPECT_NEAR(integral(10 * sigma), norm, 1e-9);
    EXPECT_NEAR(integral(std::sqrt(-2 * std::log(0.32)) * sigma) / norm, 0.68, 1e-9);
    // Outside its domain it is 0.
    EXPECT_EQ(GaussianRadialDensity(-0.5, 1, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, 1e-11, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, 1, -2), 0);
    EXPECT_EQ(GaussianRadialDensity(NAN, 1, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, NAN, 1), 0);
}
