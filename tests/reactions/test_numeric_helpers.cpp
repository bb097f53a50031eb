#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/statistical_deexcitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(SafeExp, ExactBelowLimitDampedAbove)
{
    EXPECT_DOUBLE_EQ(SafeExp(1.0), std::exp(1.0));
    EXPECT_DOUBLE_EQ(SafeExp(200.0), std::exp(200.0));
    // Above 200 the argument is 200 + x/100, capped at 300.
    EXPECT_DOUBLE_EQ(SafeExp(1000.0), std::exp(210.0));
    EXPECT_DOUBLE_EQ(SafeExp(1e9), std::exp(300.0));
    EXPECT_TRUE(std::isfinite(SafeExp(1e300)));
}

TEST(MakeExpandingGrid, GrowingStepsReachTheEnd)
{
    const int n = 65;
    std::vector<double> x(n);
    MakeExpandingGrid(x.data(), n, 100.0, 0.0, false);
    EXPECT_DOUBLE_EQ(x[0], 0.001); // lower bound raised to 0.001
    // 20 bisection steps on g bring the end within ~1e-5 relative (the search may stop before 1e-4 absolute).
    EXPECT_NEAR(x[n - 1], 0.999999 * 100.0, 1e-5 * 100.0);
    for (int k = 2; k < n; ++k) {
        EXPECT_GT(x[k], x[k - 1]);
        EXPECT_GE(x[k] - x[k - 1], (x[k - 1] - x[k - 2]) * (1 - 1e-12)); // steps never shrink
    }
}

TEST(MakeExpandingGrid, ShiftMovesTheGridUp)
{
    const int n = 33;
    std::vector<double> plain(n), shifted(n);
    // Built from 0.001 up to 0.999999*upper - (lower - 0.001), then moved up by lower - 0.001.
    MakeExpandingGrid(shifted.data(), n, 50.0, 10.0, true);
    EXPECT_DOUBLE_EQ(shifted[0], 10.0);
    EXPECT_NEAR(shifted[n - 1], 0.999999 * 50.0, 1e-5 * 50.0);
    MakeExpandingGrid(plain.data(), n, 50.0, 10.0, false);
    EXPECT_DOUBLE_EQ(plain[0], 10.0);
    EXPECT_NEAR(plain[n - 1], 0.999999 * 50.0, 1e-5 * 50.0);
}

TEST(MakeExpandingGrid, UpperNotAboveLowerUsesOnePlusLower)
{
    const int n = 17;
    std::vector<double> x(n);
    MakeExpandingGrid(x.data(), n, 2.0, 5.0, false);
    EXPECT_DOUBLE_EQ(x[0], 5.0);
    EXPECT_NEAR(x[n - 1], 0.999999 * 6.0, 1e-4);
}
