// Liquid-drop fission barrier.
#include "core/nuclei/element.h"

#include <gtest/gtest.h>

TEST(FissionBarrier, LiquidDropValues)
{
    // 238U: I = 54/238 = 0.226891, 1 - 1.7826 I^2 = 0.908233,
    // Es = 17.9439 x 0.908233 x 238^(2/3) (= 38.4047) = 625.89 MeV,
    // x = (8464 / 238) / (50.883 x 0.908233) = 35.5630 / 46.2136 = 0.769536,
    // Bf = 0.83 x (0.230464)^3 x 625.89 = 6.359 MeV.
    Celement u238(92, 146);
    EXPECT_NEAR(u238.FissionBarrier(0, 1, 0, true), 6.359, 0.005);
    EXPECT_NEAR(u238.FissionBarrier(0, 2, 3, true), 2 * 6.359, 0.01); // the factor multiplies
    // 208Pb: I = 44/208, 1 - 1.7826 I^2 = 0.920231, Es = 17.9439 x 0.920231 x
    // 35.1055 = 579.68 MeV, x = (6724 / 208) / (50.883 x 0.920231) = 32.3269 /
    // 46.8241 = 0.690390, Bf = 0.83 x 0.309610^3 x 579.68 = 14.28 MeV.
    Celement pb208(82, 126);
    EXPECT_NEAR(pb208.FissionBarrier(0, 1, 0, true), 14.28, 0.02);
    // Beyond x = 1 no barrier is left.
    Celement heavy(130, 150);
    EXPECT_EQ(heavy.FissionBarrier(0, 1, 0, true), 0.0);
}
