// The finger slits' transmission mask across the plane: Fermi edges of
// softness a, a floor of 1/b deep inside a finger, 1 outside; hand values
// 1/(1 + e^(l/a)) at a distance l inside an edge.
#include "core/distributions/distribution.h"
#include "optics/block_drift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double a = 0.01, b = 1e12;

// The mask value at the grid point nearest to x (the grids here pass through
// the points read).
double MaskAt(const distribution &m, double x)
{
    return m.values[m.NearestIndex(x)];
}

TEST(FingerProbabilityMask, NoFingerIsOneEverywhereOverTheDefaultRange)
{
    FingerRecord fingers[5];
    distribution mask(0, 1, 64);
    FingerProbabilityMask(fingers, mask, a, b);
    EXPECT_NEAR(mask.MinX(), -15.04, 1e-12);
    EXPECT_NEAR(mask.MaxX(), 15.04, 1e-12);
    EXPECT_EQ(mask.n, 64);
    for (int i = 0; i <= mask.n; ++i) EXPECT_EQ(mask.values[i], 1);
}

TEST(FingerProbabilityMask, OneFingerHasHalfAtItsEdgesAndTheFloorDeepInside)
{
    FingerRecord fingers[5];
    fingers[1].Use = 1;
    fingers[1].Centre = 0;
    fingers[1].Width = 6;
    // 3008 intervals over -15.04 .. 15.04: a step of 0.01 mm, so the edges
    // (+-3), 0.01 inside them and 3a outside them are grid points.
    distribution mask(0, 1, 3008);
    FingerProbabilityMask(fingers, mask, a, b);
    EXPECT_NEAR(mask.MinX(), -15.04, 1e-12);
    EXPECT_NEAR(MaskAt(mask, 3), 0.5, 1e-6);
    EXPECT_NEAR(MaskAt(mask, -3), 0.5, 1e-6);
    EXPECT_NEAR(MaskAt(mask, 2.99), 1 / (1 + std::exp(1.0)), 1e-6); // about 0.269
    EXPECT_DOUBLE_EQ(MaskAt(mask, 0), 1 / b);
    EXPECT_DOUBLE_EQ(MaskAt(mask, 3.04), 1); // farther than 3a outside
    EXPECT_NEAR(MaskAt(mask, 3.02), 1 / (1 + std::exp(-2.0)), 1e-6);
}

TEST(FingerProbabilityMask, OverlappingFingersMultiplyAndAFarFingerWidensTheRange)
{
    FingerRecord fingers[5];
    fingers[0] = {1, 0, 2};
    fingers[2] = {1, 0.99, 2}; // its left edge at -0.01: overlaps the first
    fingers[4] = {1, 20, 4};   // right edge at 22
    distribution mask(0, 1, 128);
    FingerProbabilityMask(fingers, mask, a, b);
    EXPECT_NEAR(mask.MinX(), -15.04, 1e-12);
    EXPECT_NEAR(mask.MaxX(), 22 + 5.04, 1e-12);
    for (int i = 0; i <= mask.n; ++i) {
        EXPECT_GE(mask.values[i], 1 / b);
        EXPECT_LE(mask.values[i], 1);
    }
}

} // namespace
