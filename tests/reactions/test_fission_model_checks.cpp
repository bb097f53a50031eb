// The ranges of the fission-fragment settings and the storing of a shell
// channel's three values: an accepted value is stored, a refused one leaves
// its field, and the answer says whether all three were accepted.
#include "core/state/fission_shell.h"
#include "reactions/fission_model_checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(FissionModelChecks, ShellCellsAreStoredOnlyWhenInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double position, strength, curvature;
        bool accepted;
        int N;
        double dU, C;
    };
    // The record starts as (7, -1, 2): a refused value leaves its field there.
    // An empty or unreadable cell reads as 0.
    const Case cases[] = {
        {5, -1, 2, true, 5, -1, 2},          // one digit
        {126, -3, 0.5, true, 126, -3, 0.5},  // three digits
        {500, -50, 30, true, 500, -50, 30},  // upper N, lowest dU, largest C
        {12.9, -2, 1, true, 12, -2, 1},      // truncated towards zero
        {0, -2, 1, false, 7, -2, 1},
        {0.99, -2, 1, false, 7, -2, 1},
        {501, -2, 1, false, 7, -2, 1},
        {nan, -2, 1, false, 7, -2, 1},
        {9, 0, 1, false, 9, -1, 1},          // dU must be below 0
        {9, -50.001, 1, false, 9, -1, 1},
        {9, nan, 1, false, 9, -1, 1},
        {9, -2, 0, false, 9, -2, 2},         // C must be above 0
        {9, -2, 30.0001, false, 9, -2, 2},
        {9, -2, inf, false, 9, -2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.strength) + " " + std::to_string(c.curvature));
        FissionShell shell{7, -1, 2, 0.65, 0.63};
        EXPECT_EQ(StoreShellValues(c.position, c.strength, c.curvature, shell), c.accepted);
        EXPECT_EQ(shell.N, c.N);
        EXPECT_EQ(shell.dU, c.dU);
        EXPECT_EQ(shell.C, c.C);
        EXPECT_EQ(shell.cpol, 0.65); // never touched
        EXPECT_EQ(shell.width, 0.63);
    }
}

TEST(FissionModelChecks, FAndSuppressionBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(FissionFAccepted(0.2));
    EXPECT_TRUE(FissionFAccepted(0.0035));
    for (double f : {0.20001, 0.0, -1.0, nan}) EXPECT_FALSE(FissionFAccepted(f)) << f;
    EXPECT_TRUE(SuppressionValueAccepted(1e-10));
    EXPECT_TRUE(SuppressionValueAccepted(0.999));
    for (double x : {0.0, 1.0, -1e-12, 1.5, nan}) EXPECT_FALSE(SuppressionValueAccepted(x)) << x;
}

} // namespace
