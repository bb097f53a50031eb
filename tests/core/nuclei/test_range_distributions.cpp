// Energy width after a layer and energy-loss spectra, on the energy-loss code
// of matter/stopping with its test environment (ATIMA 1.4 stopping, AME2016 masses).
#include "core/nuclei/range_distributions.h"

#include "core/distributions/distribution2.h"
#include "matter/stopping/stopping_environment.h"

#include <cmath>

class RangeDistributions : public StoppingEnvironment
{
protected:
    // 1000 mg/cm2 of carbon with a thickness error of errorPercent per cent.
    static Compound Layer(double errorPercent)
    {
        Compound c = Element(6, 1000.0);
        c.SetThicknessError(errorPercent, false);
        return c;
    }
    Creglage carbon{6, 6, 6};
};

TEST_F(RangeDistributions, EnergyWidthAfterALayer)
{
    const double E = 200; // range about 8.6 g/cm2: the ion passes
    // Without a thickness error: straggling and the extra width in quadrature.
    const Compound exact = Layer(0);
    ASSERT_EQ(exact.ThicknessError(3), 0);
    const double s = carbon.EnergyStraggling(E, exact, 1000, -1, -1);
    ASSERT_GT(s, 1e-3);
    double traversed = 0;
    EXPECT_NEAR(carbon.EnergySpread(exact, E, 0.05, traversed, false), std::hypot(s, 0.05), 1e-12);
    EXPECT_EQ(traversed, 1000);
    // Reduced: the straggling part divided by 1.5 (the default option).
    EXPECT_NEAR(carbon.EnergySpread(exact, E, 0, traversed, true), s / 1.5, 1e-12);

    // A 1 % thickness error (10 mg/cm2) adds half the spread of the residual
    // energies behind 990 and 1010 mg/cm2. The residual energy falls with the
    // thickness at the stopping power at exit per nucleon: dE'/dt = S(E') / M,
    // so that half-spread is about 10 S(E') / M.
    const Compound layer = Layer(1);
    const double delta = layer.ThicknessError(3);
    ASSERT_NEAR(delta, 10, 1e-9);
    const double exit = carbon.EnergyAfter(E, layer, 1000);
    const double thickness = delta * carbon.StoppingPower(layer, exit) / carbon.IonMass(6);
    const double width = carbon.EnergySpread(layer, E, 0, traversed, false);
    EXPECT_NEAR(width, std::hypot(thickness, s), 0.01 * width);
}

TEST_F(RangeDistributions, IonsStoppingWithinTheThicknessErrorHaveNoWidth)
{
    const Compound layer = Layer(1); // 1000 +- 10 mg/cm2
    double traversed = 0;
    // Range 1005 mg/cm2: the ion passes the nominal layer but may stop in it.
    const double e1005 = carbon.EnergyFromRange(1005, layer);
    EXPECT_EQ(carbon.EnergySpread(layer, e1005, 0.1, traversed, false), 0);
    EXPECT_EQ(traversed, 1000);
    // Range 600 mg/cm2: it stops; only the range is traversed.
    const double e600 = carbon.EnergyFromRange(600, layer);
    EXPECT_EQ(carbon.EnergySpread(layer, e600, 0.1, traversed, false), 0);
    EXPECT_NEAR(traversed, 600, 0.5);
    // Range 1100: passes with a width.
    EXPECT_GT(carbon.EnergySpread(layer, carbon.EnergyFromRange(1100, layer), 0, traversed, false), 0);
}

TEST_F(RangeDistributions, RepresentativeEnergyOfADistribution)
{
    const Compound layer = Layer(1);
    const double c = carbon.EnergyFromRange(1000, layer); // punch-through energy
    // Entirely below it (all ions stop): the midpoint.
    distribution low(0.3 * c, 0.7 * c, 16);
    EXPECT_NEAR(RangeWindowEnergy(carbon, layer, low), 0.5 * c, 1e-12);
    // Across it with the midpoint below: the punch-through energy.
    distribution across(0.5 * c, 1.2 * c, 16);
    EXPECT_NEAR(RangeWindowEnergy(carbon, layer, across), c, 1e-12);
    // Negative energies count from 0; nothing above 0 gives 0.
    distribution negative(-4 * c, 0.8 * c, 16);
    EXPECT_NEAR(RangeWindowEnergy(carbon, layer, negative), 0.4 * c, 1e-12);
    distribution none(-2, 0, 16);
    EXPECT_EQ(RangeWindowEnergy(carbon, layer, none), 0);
    EXPECT_EQ(carbon.EnergySpreadAfterLayer(layer, none, 0.1, false), 0);
}

TEST_F(RangeDistributions, EnergyLossSpectra)
{
    const Compound layer = Layer(1);
    const double M = carbon.IonMass(6);
    // A passing beam, Gaussian at 200 MeV/u with sigma 0.5 MeV/u: the loss
    // peaks at (200 - E') M and is as wide as sigma |1 - dE'/dE| M (dE'/dE =
    // S(E')/S(E)) and the energy width w M in quadrature.
    {
        distribution2 beam(0, 1, 128);
        beam.SetGaussian(-3, 3, 200, 0.5);
        for (int i = 0; i <= 128; ++i) beam.x[i] = beam.Abscissa(i);
        const double exit = carbon.EnergyAfter(200, layer, 1000);
        const double loss = (200 - exit) * M;
        const double slope = 1 - carbon.StoppingPower(layer, exit) / carbon.StoppingPower(layer, 200);
        const double w = carbon.EnergySpreadAfterLayer(layer, beam, 0, false);
        const double returned = carbon.EnergyLossDistribution(layer, beam, 0, false);
        EXPECT_NEAR(returned, w * M, 1e-9);
        EXPECT_NEAR(beam.Mean(), loss, 0.002 * loss);
        EXPECT_NEAR(beam.Sigma(), std::hypot(0.5 * std::fabs(slope) * M, w * M), 0.03 * beam.Sigma());
    }
    // Ions around the punch-through energy c, which stop within the thickness
    // error: no energy width. The ions below c deposit their whole energy
    // (losses 0.8 c M .. c M); those above lose less the faster they are,
    // down to (1.2 c - E'(1.2 c)) M: the spectrum spans that range and ends
    // at the full energy of the ions that just stop.
    {
        const double c = carbon.EnergyFromRange(1000, layer);
        const double lowest = (1.2 * c - carbon.EnergyAfter(1.2 * c, layer, 1000)) * M;
        ASSERT_LT(lowest, 0.8 * c * M);
        distribution2 ions(0.8 * c, 1.2 * c, 128);
        for (int i = 0; i <= 128; ++i) ions.values[i] = 1;
        ions.ResetStatistics();
        EXPECT_EQ(carbon.EnergyLossDistribution(layer, ions, 0, false), 0);
        EXPECT_NEAR(ions.MaxX(), c * M, 0.01 * c * M);
        EXPECT_NEAR(ions.MinX(), lowest, 0.01 * lowest);
        EXPECT_GT(ions.ValueAt(0.9 * c * M, 2, false, false), 0);
    }
    // The same with the signed energies: stopped ions carry the energy of
    // the missing thickness as a negative residual energy, so their losses
    // exceed their energies and the spectrum reaches beyond c M.
    {
        const double c = carbon.EnergyFromRange(1000, layer);
        distribution2 ions(0.8 * c, 1.2 * c, 128);
        for (int i = 0; i <= 128; ++i) ions.values[i] = 1;
        ions.ResetStatistics();
        EXPECT_EQ(carbon.EnergyLossDistribution(layer, ions, 0, true), 0);
        EXPECT_GT(ions.MaxX(), 1.01 * c * M);
        EXPECT_GT(ions.Integral(), 0);
    }
}
