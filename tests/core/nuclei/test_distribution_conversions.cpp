#include "core/nuclei/distribution_conversions.h"

#include "core/distributions/distribution2.h"
#include "nuclei_environment.h"

#include <cmath>

// Reference kinematics of fully stripped 12C at 100 MeV/u, by hand:
// M = 12 u - 6 electrons = 11.9967085 u, T = 100 M = 1199.671 MeV, E0 = M x
// 931.494061 = 11174.863 MeV, p = sqrt(T (T + 2 E0)) = 5315.216 MeV/c,
// dp/dE (per nucleon) = M (T + E0)/p = 27.930 MeV/c per MeV/u,
// gamma = 1 + 100/931.494061 = 1.1073544, beta = sqrt(1 - 1/gamma^2) = 0.4295286,
// v = 12.87694 cm/ns, Brho = p/(299.792458 x 6) = 2.954942 T m,
// Erho = 9.32764e8 V x M gamma beta^2 / q = 3.810250e8 V (the program's
// electric-rigidity constant).
class DistributionConversions : public NucleiEnvironment
{
protected:
    void SetUp() override
    {
        NucleiEnvironment::SetUp();
        carbon.Set(6, 6, 6);
    }
    Creglage carbon{6, 6, 6};
};

TEST_F(DistributionConversions, EnergyAndMomentumBothWays)
{
    distribution energy(0, 1, 128);
    energy.SetGaussian(-5, 5, 100, 1);
    distribution momentum(0, 1, 64);
    DistributionEnergyToMomentum(carbon, energy, momentum, false);
    EXPECT_EQ(momentum.n, 128);
    EXPECT_NEAR(momentum.MaxValue(), 1, 1e-12);
    // p(E) bends down: the mean moves by p''(E) sigma^2 / 2 with p'' = -M^2 E0^2 / p^3
    // = -0.1197 (MeV/c) / (MeV/u)^2, to 5315.216 - 0.060 = 5315.156.
    EXPECT_NEAR(momentum.Mean(), 5315.156, 0.005);
    EXPECT_NEAR(momentum.Sigma(), 27.930, 0.05);
    // And back: the same Gaussian in energy.
    distribution back(0, 1, 16);
    DistributionMomentumToEnergy(carbon, momentum, back);
    EXPECT_NEAR(back.Mean(), 100, 2e-3);
    EXPECT_NEAR(back.Sigma(), 1, 2e-3);
    // In place, with the logarithmic lookup.
    distribution same(energy);
    DistributionEnergyToMomentum(carbon, same, same, true);
    EXPECT_NEAR(same.Mean(), 5315.156, 0.005);
}

TEST_F(DistributionConversions, FirstPointAtZeroContinuesTheLogarithmicSlope)
{
    // Momenta from 0: the energy grid starts at 0 and its first value is
    // exp of the line through (x1, ln v1), (x2, ln v2).
    distribution momentum(0, 3000, 64);
    for (int i = 0; i <= 64; ++i) momentum.values[i] = std::exp(-momentum.Abscissa(i) / 1000);
    momentum.ResetStatistics();
    distribution energy(0, 1, 64);
    DistributionMomentumToEnergy(carbon, momentum, energy);
    ASSERT_EQ(energy.first, 0);
    const double x1 = energy.Abscissa(1), x2 = energy.Abscissa(2);
    const double v1 = energy.values[1], v2 = energy.values[2];
    EXPECT_NEAR(energy.values[0], v1 * std::pow(v2 / v1, (0 - x1) / (x2 - x1)), 1e-12 * v1);

    // A grid starting away from 0 keeps the first value the change of
    // variable gave: here the momenta start at that of 0.5 MeV/u.
    const double p0 = carbon.MomentumFromEnergy(0.5);
    distribution shifted(p0, p0 + 3000, 64);
    for (int i = 0; i <= 64; ++i) shifted.values[i] = std::exp(-shifted.Abscissa(i) / 1000);
    shifted.ResetStatistics();
    DistributionMomentumToEnergy(carbon, shifted, energy);
    EXPECT_NEAR(energy.first, 0.5, 1e-9);
    distribution2 reference(shifted);
    std::vector<double> e(65);
    for (int i = 0; i <= 64; ++i) e[i] = carbon.EnergyFromMomentum(reference.x[i]);
    reference.ChangeVariable(e.data(), 0, nullptr, false);
    reference.NormalizeToMax(false);
    EXPECT_DOUBLE_EQ(energy.values[0], reference.values[0]);
}

TEST_F(DistributionConversions, RigiditiesVelocitiesAndDeviations)
{
    distribution momentum(0, 1, 128);
    momentum.SetGaussian(-2, 2, 5315.216, 0.4);

    distribution brho(0, 1, 32); // another number of points: takes the source's
    DistributionMomentumToBrho(6, momentum, brho);
    EXPECT_EQ(brho.n, 128);
    EXPECT_NEAR(brho.Mean(), 2.954942, 1e-5);
    EXPECT_NEAR(brho.Sigma(), 0.4 / (299.792458 * 6), 1e-6);

    distribution erho(0, 1, 128);
    carbon.DistributionMomentumToErho(6, momentum, erho);
    EXPECT_NEAR(erho.Mean() / 3.810250e8, 1, 2e-5);

    distribution velocity(0, 1, 128), ratio(0, 1, 128);
    carbon.DistributionMomentumToVelocity(momentum, velocity);
    EXPECT_NEAR(velocity.Mean(), 12.87694, 1e-4);
    EXPECT_NEAR(velocity.MaxValue(), 1, 1e-12);
    carbon.DistributionMomentumToVelocityRatio(momentum, ratio, 0.5);
    EXPECT_NEAR(ratio.Mean(), 0.4295286 / 0.5, 1e-4);
    carbon.DistributionMomentumToVelocityRatio(momentum, ratio, 2); // outside (0, 1): 0.9999999
    EXPECT_NEAR(ratio.Mean(), 0.4295286 / 0.9999999, 1e-4);

    // Deviations in per cent from 4: a box on [3.6, 4.4] becomes a box on
    // [-10, 10] with its density divided by 100/4 (integral 0.8 kept, no normalization).
    distribution box(3.6, 4.4, 40), deviation(0, 1, 40);
    for (int i = 0; i <= 40; ++i) box.values[i] = 1;
    box.ResetStatistics();
    box.DistributionToDeviation(deviation, 4);
    EXPECT_NEAR(deviation.first, -10, 1e-9);
    EXPECT_NEAR(deviation.last, 10, 1e-9);
    EXPECT_NEAR(deviation.values[20], 0.04, 1e-9);
    EXPECT_NEAR(deviation.Integral(), 0.8, 1e-6);
    // A reference of 0 is taken as 0.9999999.
    distribution near1(0.9, 1.1, 40);
    for (int i = 0; i <= 40; ++i) near1.values[i] = 1;
    near1.ResetStatistics();
    near1.DistributionToDeviation(deviation, 0);
    EXPECT_NEAR(deviation.first, (0.9 / 0.9999999 - 1) * 100, 1e-9);
    EXPECT_NEAR(deviation.last, (1.1 / 0.9999999 - 1) * 100, 1e-9);
}

TEST(FoldGaussian, WidensNarrowsNothingAndMarksEmpty)
{
    // sigma 1 folded with sigma 2: RMS sqrt 5 = 2.236 (variances add).
    distribution d(0, 1, 256);
    d.SetGaussian(-8, 8, 30, 1);
    EXPECT_EQ(d.FoldGaussian(2), 1);
    EXPECT_NEAR(d.Mean(), 30, 1e-3);
    EXPECT_NEAR(d.Sigma(), std::sqrt(5.0), 5e-3);
    // A sigma at most a quarter step: unchanged.
    distribution e(0, 1, 16);
    e.SetGaussian(-8, 8, 30, 1); // step 1
    const distribution before(e);
    EXPECT_EQ(e.FoldGaussian(0.25), 1);
    EXPECT_EQ(e.first, before.first);
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(e.values[i], before.values[i]);
    // The same on a downward grid (step -1): the quarter step is a size, and
    // a sigma below it still leaves the values as they are.
    distribution down(38, 22, 16);
    for (int i = 0; i <= 16; ++i) down.values[i] = std::exp(-0.5 * std::pow(down.Abscissa(i) - 30, 2));
    down.ResetStatistics();
    const distribution downBefore(down);
    EXPECT_EQ(down.FoldGaussian(0.25), 1);
    EXPECT_EQ(down.first, downBefore.first);
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(down.values[i], downBefore.values[i]) << i;
    // Nothing above 0: a narrow box at -0.95.
    distribution empty(-2, 0, 16);
    EXPECT_EQ(empty.FoldGaussian(1), 0);
    EXPECT_NEAR(0.5 * (empty.first + empty.last), -0.95, 1e-12);
}
