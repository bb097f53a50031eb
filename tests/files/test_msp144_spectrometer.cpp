// The MSP-144 spectrometer: the coefficient table, the energy from field and
// distance, the field search, and the focal-plane channel calibration.
#include "core/nuclei/kinematics.h"
#include "files/global_state.h"
#include "files/msp144_spectrometer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Every test starts from the option file's default calibration.
class MSP144Test : public ::testing::Test
{
protected:
    void SetUp() override { MSP144Settings = MSP144Record(); }
    void TearDown() override { MSP144Settings = MSP144Record(); }
};

struct CoefficientCase
{
    double B, K;
    const char *how;
};

} // namespace

TEST(MSP144Coefficient, NodesInterpolationExtrapolationAndFloor)
{
    // Quadratic values by hand (Lagrange through the three nodes named).
    const CoefficientCase cases[] = {
        {1.0, 12.6, "a node"},
        {0.3, 13.15, "the flat start"},
        {1.05, 12.4402, "quadratic through 1.0, 1.085, 1.1 T"},
        {1.5, 11.25, "quadratic through 1.3, 2.0, 5.0 T"},
        {3.0, 7.2, "linear between 2.0 and 5.0 T"},
        {6.0, 0.1, "the extrapolated -0.9 raised to the floor"},
        {-1.0, 13.15, "below every field"},
    };
    for (const CoefficientCase &c : cases) EXPECT_NEAR(MSP144Coefficient(c.B), c.K, 5e-5) << c.how;
}

TEST(MSP144Coefficient, UniformFieldSemicircleLiesInsideTheTable)
{
    // A uniform field bending through 180 degrees onto a focal plane at the
    // orbit's diameter X: Brho = B X / 2 and, non-relativistically,
    // E/A = (c² / (8 u c²)) (B X q / m)², with c in the units of Tm and MeV:
    // 299.792458² / (8 · 931.494061) = 12.06.
    const double uniformK = 299.792458 * 299.792458 / (8 * 931.494061);
    EXPECT_NEAR(uniformK, 12.06, 0.005);
    double low = 1e9, high = -1e9;
    for (int i = 1; i < MSP144NodeCount - 1; ++i) {
        low = std::min(low, MSP144CoefficientTable[i].coefficient);
        high = std::max(high, MSP144CoefficientTable[i].coefficient);
    }
    EXPECT_GT(uniformK, low);
    EXPECT_LT(uniformK, high);
    // The same relation checked against the rigidity conversion: at a slow
    // energy (about 1 MeV/u, where the relativistic correction is below
    // 0.1 %) the spectrometer's energy differs from the uniform field's by
    // K(B)/12.06 only.
    const double B = 1.18, X = 0.5, q = 6, m = 12;
    const double uniform = EnergyFromBrho(B * X / 2, m, q);
    EXPECT_NEAR(MSP144EnergyPerNucleon(B, X, q, m) / uniform, MSP144Coefficient(B) / uniformK, 0.002);
}

TEST(MSP144Energy, ByHandAndFloor)
{
    // 1 T, 2.4 m, 12C6+ of 12 u: K = 12.6, (1 · 2.4 · 6 / 12)² = 1.44.
    EXPECT_NEAR(MSP144EnergyPerNucleon(1, 2.4, 6, 12), 12.6 * 1.44, 1e-12);
    // 3 T, 0.5 m, q 20 of 47.95 u: K = 7.2.
    const double f = 3 * 0.5 * 20 / 47.95;
    EXPECT_NEAR(MSP144EnergyPerNucleon(3, 0.5, 20, 47.95), 7.2 * f * f, 1e-9);
    EXPECT_EQ(MSP144EnergyPerNucleon(1e-9, 2.4, 6, 12), 1e-7);
}

TEST(MSP144FieldSearch, FindsTheFieldOfAnEnergyAndStopsOnAnUnreachableOne)
{
    // Energies below and above the 2 T start.
    for (double E : {0.5, 5.0, 18.144, 40.0}) {
        const MSP144FieldSearch s = MSP144FindField(E, 2.4, 6, 12);
        ASSERT_TRUE(s.found) << E;
        EXPECT_LE(std::fabs(E - MSP144EnergyPerNucleon(s.field, 2.4, 6, 12)), MSP144FieldTolerance) << E;
        EXPECT_LT(s.steps, 60) << E;
    }
    // 18.144 MeV/u is the energy of 1 T (above): the search lands there.
    EXPECT_NEAR(MSP144FindField(18.144, 2.4, 6, 12).field, 1.0, 1e-4);
    // K·B² peaks near 3.7 T at about 72 and the floor K = 0.1 is reached
    // only above 5 T: at 1 cm, 18 MeV/u of 12C6+ would need
    // 0.1·B²·(0.01·6/12)² = 18, B = 2683 T, some 2700 steps of 1 T. The
    // search ends after its limit instead.
    const MSP144FieldSearch lost = MSP144FindField(18, 0.01, 6, 12);
    EXPECT_FALSE(lost.found);
    EXPECT_EQ(lost.steps, MSP144FieldSearchLimit);
}

TEST_F(MSP144Test, ChannelCalibrationWithTheDefaults)
{
    // A 0.19 m, B 2.23 m, X1 100, X2 1000: (2.4 - 2.23) · 900 / 0.19 + 100 = 905.26.
    EXPECT_NEAR(MSP144MetresToChannel(2.4), 905.263, 1e-3);
    EXPECT_NEAR(MSP144ChannelToMetres(905.263), 2.4, 1e-6);
    EXPECT_NEAR(MSP144ChannelToMetres(100), 2.23, 1e-12);
    EXPECT_NEAR(MSP144ChannelToMetres(1000), 2.42, 1e-12);
    // The bounds count as inside.
    for (double X : {2.23, 2.4, 2.42}) EXPECT_FALSE(MSP144OutsideDetector(X)) << X;
    for (double X : {2.2, 2.5, MSP144ChannelToMetres(1100)}) EXPECT_TRUE(MSP144OutsideDetector(X)) << X;
}

TEST_F(MSP144Test, DegenerateCalibrationIsGuarded)
{
    // X1 = X2: the span counts as 0.01, so channel 101 lies at B + 100 A.
    MSP144Settings.det_x1 = MSP144Settings.det_x2 = 100;
    EXPECT_NEAR(MSP144ChannelToMetres(101), 2.23 + 100 * 0.19, 1e-9);
    EXPECT_NEAR(MSP144MetresToChannel(2.23 + 100 * 0.19), 101, 1e-9);
    // A = 0: the conversion to channels stores 0.01 and divides by it.
    MSP144Settings = MSP144Record();
    MSP144Settings.det_a = 0;
    EXPECT_NEAR(MSP144MetresToChannel(2.24), (2.24 - 2.23) * 900 / 0.01 + 100, 1e-6);
    EXPECT_EQ(MSP144Settings.det_a, 0.01);
}
