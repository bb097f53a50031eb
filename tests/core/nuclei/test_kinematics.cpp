// Relativistic kinematics: exact points, hand calculations and round trips.
#include "core/nuclei/kinematics.h"

#include "core/nuclei/element.h"
#include "nuclei_environment.h"

#include <cmath>

namespace {
// Energies per nucleon from 0.001 to 1e5 MeV/u, five per decade.
std::vector<double> EnergyGrid()
{
    std::vector<double> e;
    for (int k = -15; k <= 25; ++k) e.push_back(std::pow(10.0, k / 5.0));
    return e;
}

double Rel(double a, double b)
{
    return std::fabs(a - b) / std::fabs(b);
}
} // namespace

TEST(Kinematics, ExactPoints)
{
    // E = m_u: gamma = 2, beta = sqrt(3)/2.
    EXPECT_NEAR(BetaFromEnergy(931.494061), std::sqrt(3.0) / 2, 1e-15);
    EXPECT_NEAR(EnergyFromBeta(std::sqrt(3.0) / 2), 931.494061, 1e-9);
    EXPECT_DOUBLE_EQ(GammaFromEnergy(931.494061), 2.0);
    EXPECT_DOUBLE_EQ(EnergyFromGamma(2.0), 931.494061);
    EXPECT_NEAR(GammaFromBeta(0.6), 1.25, 1e-15);

    // Guards.
    EXPECT_EQ(BetaFromEnergy(0), 0.0);
    EXPECT_EQ(BetaFromEnergy(-5), 0.0);
    EXPECT_EQ(GammaFromBeta(0), 1.0);
    EXPECT_EQ(GammaFromBeta(1.0), 1e20);
    EXPECT_EQ(EnergyFromBeta(1.0), 0.0);
    EXPECT_EQ(GammaFromEnergy(-1), 1.0);
    EXPECT_EQ(BrhoFromEnergy(0, 12, 6), 0.0);
    EXPECT_TRUE(std::isnan(GammaFromBeta(1.5))); // out of range: NaN propagates
    // A NaN argument is not turned into a number that looks like a result.
    EXPECT_TRUE(std::isnan(BrhoFromEnergy(std::nan(""), 12, 6)));
    EXPECT_TRUE(std::isnan(EnergyFromBrho(std::nan(""), 12, 6)));
}

TEST(Kinematics, BrhoOfUraniumAt1GeV)
{
    // 238U92+ at 1000 MeV/u, ion mass from AME2016 without electron binding:
    //   m = (47.307783 - 92 * 0.51099891) / 931.494061 + 238 = 238.000317644 u
    //   gamma = 1000 / 931.494061 + 1 = 2.073544150
    //   beta*gamma = sqrt(gamma^2 - 1) = 1.816476078
    //   Brho = 3.107129578 * 238.000317644 * 1.816476078 / 92 = 14.6008708 T m
    const double m = 238.00031764376;
    EXPECT_NEAR(BrhoFromEnergy(1000, m, 92), 14.60087078, 1e-7);
    // The same through p / (q c): p = m * 931.494061 * beta*gamma MeV/c.
    EXPECT_NEAR(BrhoFromMomentum(MomentumFromMassAndEnergy(m, 1000, 0), 92), 14.60087078, 1e-7);
}

TEST(Kinematics, ChargeZeroCountsAsOneExceptInMomentum)
{
    EXPECT_DOUBLE_EQ(BrhoFromEnergy(100, 12, 0), BrhoFromEnergy(100, 12, 1));
    EXPECT_DOUBLE_EQ(ErhoFromEnergy(100, 12, 0), ErhoFromEnergy(100, 12, 1));
    EXPECT_DOUBLE_EQ(EnergyFromBrho(2.0, 12, 0), EnergyFromBrho(2.0, 12, 1));
    EXPECT_EQ(BrhoFromMomentum(1000, 0), 0.0);
    EXPECT_EQ(ErhoFromMomentum(0, 12, 6), 0.0);
}

TEST(Kinematics, SignedVariants)
{
    EXPECT_DOUBLE_EQ(EnergyFromBrhoSigned(-3.0, 40, 18), -EnergyFromBrho(3.0, 40, 18));
    EXPECT_DOUBLE_EQ(BrhoFromEnergySigned(-50, 40, 18), -BrhoFromEnergy(50, 40, 18));
    EXPECT_DOUBLE_EQ(ErhoFromEnergySigned(-50, 40, 18), -ErhoFromEnergy(50, 40, 18));
    EXPECT_DOUBLE_EQ(MomentumFromMassAndEnergy(4, -10, 0), -MomentumFromMassAndEnergy(4, 10, 0));
    EXPECT_DOUBLE_EQ(EnergyFromMassAndMomentum(4, -500, 0), -EnergyFromMassAndMomentum(4, 500, 0));
}

TEST(Kinematics, RoundTripsAcrossTheEnergyRange)
{
    const double m = 47.95252290, q = 20; // 48Ca20+ (atomic mass, AME2016)
    for (double E : EnergyGrid()) {
        // Brho equals p / (q c) with the momentum from mass and energy.
        const double p = MomentumFromMassAndEnergy(m, E, 0);
        EXPECT_LT(Rel(BrhoFromEnergy(E, m, q), BrhoFromMomentum(p, q)), 1e-13) << E;
        EXPECT_LT(Rel(EnergyFromMassAndMomentum(m, p, 0), E), 1e-12) << E;
        EXPECT_LT(Rel(MomentumFromBrho(BrhoFromMomentum(p, q), q), p), 1e-12) << E;

        const double brho = BrhoFromEnergy(E, m, q);
        EXPECT_LT(Rel(EnergyFromBrho(brho, m, q), E), 1e-12) << E;
        const double erho = ErhoFromEnergy(E, m, q);
        EXPECT_LT(Rel(EnergyFromErho(erho, m, q), E), 1e-12) << E;
        EXPECT_LT(Rel(ErhoFromBrho(brho, m, q), erho), 1e-12) << E;
        EXPECT_LT(Rel(BrhoFromErho(erho, m, q), brho), 1e-12) << E;
        EXPECT_LT(Rel(MomentumFromErho(erho, m, q), p), 1e-12) << E;
        EXPECT_LT(Rel(ErhoFromMomentum(p, m, q), erho), 1e-12) << E;

        // Through the velocity. A double holds 1 - beta only to about
        // 1e-16 / (1 - beta^2) relative, so near the speed of light the bound
        // grows with gamma^2 (4e-12 at 1e5 MeV/u); below that it is 1e-12.
        const double beta = BetaFromEnergy(E);
        const double g = GammaFromEnergy(E);
        const double velocityBound = std::max(1e-12, 4e-16 * g * g);
        EXPECT_LT(Rel(EnergyFromBeta(beta), E), velocityBound) << E;
        EXPECT_LT(Rel(BrhoFromBeta(beta, m, q), brho), velocityBound) << E;
        EXPECT_LT(Rel(ErhoFromBeta(beta, m, q), erho), velocityBound) << E;
        EXPECT_LT(Rel(BetaFromBrho(brho, m, q), beta), 1e-14) << E;
        EXPECT_LT(Rel(BetaFromErho(erho, m, q), beta), 1e-14) << E;
    }
}

TEST(Kinematics, ErhoDefinition)
{
    // Erho = 9.32764e8 * m * gamma * beta^2 / q; at gamma = 2, beta^2 = 3/4:
    // 12C6+: 9.32764e8 * 12 * 1.5 / 6 = 2.798292e9 V.
    EXPECT_NEAR(ErhoFromEnergy(931.494061, 12, 6), 2.798292e9, 1e-3);
    EXPECT_NEAR(ErhoFromBeta(std::sqrt(0.75), 12, 6), 2.798292e9, 1e-3);
}

TEST(Kinematics, Angles)
{
    EXPECT_NEAR(SecantDeg(60), 2.0, 1e-12);
    EXPECT_NEAR(SecantDeg(-60), 2.0, 1e-12);
    EXPECT_NEAR(TiltAngleFromThicknesses(1, 2), 60.0, 1e-9);
    EXPECT_EQ(TiltAngleFromThicknesses(3, 2), -1.0);
    EXPECT_EQ(TiltAngleFromThicknesses(0, 2), 0.0);
    EXPECT_NEAR(DegToRad(180), M_PI, 1e-13); // the constant has 14 digits
    EXPECT_DOUBLE_EQ(MradToDeg(DegToMrad(1.0)), 17.453292519943 * 0.0572957795130823);
    EXPECT_NEAR(static_cast<double>(DegToRadLong(180.0L)), M_PI, 1e-16);
    EXPECT_NEAR(static_cast<double>(RadToDegLong(DegToRadLong(33.0L))), 33.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(MradToDegLong(DegToMradLong(7.0L))), 7.0, 1e-15);
    // 1/cos(90 deg) with the 14-digit constant: huge but finite.
    EXPECT_GT(SecantDeg(90), 1e12);
    EXPECT_TRUE(std::isfinite(SecantDeg(90)));
}

using NucleusKinematics = NucleiEnvironment;

TEST_F(NucleusKinematics, MomentumOfAnIon)
{
    OptionsRecord->ionization_energy = 0;
    Celement u(92, 146, 92, false);
    const double M = u.IonMass(92);
    for (double E : EnergyGrid()) {
        const double p = u.MomentumFromEnergy(E, 0);
        EXPECT_LT(Rel(p, MomentumFromMassAndEnergy(M, E, 0)), 1e-13) << E;
        EXPECT_LT(Rel(u.EnergyFromMomentum(p, 0), E), 1e-12) << E;
        EXPECT_LT(Rel(u.MomentumFromBeta(u.BetaFromMomentum(p, 0), 0), p),
                  std::max(1e-12, 4e-16 * GammaFromEnergy(E) * GammaFromEnergy(E)))
            << E;
        // Momentum per charge in GeV/c is Brho / 3.3356...: p / q / 1000.
        EXPECT_LT(Rel(u.MomentumPerCharge(E, 0), p / 92 / 1000), 1e-12) << E;
        EXPECT_LT(Rel(u.EnergyFromMomentumPerCharge(u.MomentumPerCharge(E, 0), 0), E), 1e-12) << E;
    }
    // An excitation energy adds to the rest energy.
    const double withEx = u.MomentumFromEnergy(100, 10.0);
    EXPECT_LT(Rel(withEx, MomentumFromMassAndEnergy(M, 100, 10.0)), 1e-13);
    EXPECT_GT(withEx, u.MomentumFromEnergy(100, 0));
    EXPECT_EQ(u.MomentumFromEnergy(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(u.MomentumFromEnergy(-100, 0), -u.MomentumFromEnergy(100, 0));
    EXPECT_DOUBLE_EQ(u.BetaFromMomentum(-1000, 0), -u.BetaFromMomentum(1000, 0));
}
