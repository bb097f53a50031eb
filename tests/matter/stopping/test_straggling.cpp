// Energy, angular and lateral straggling; Moyal shape and samplers.
#include "stopping_environment.h"

#include "L_Atima/atima14/atima_records.h"
#include "core/distributions/distribution.h"
#include "core/nuclei/kinematics.h"
#include "matter/stopping/radiation_length.h"
#include "matter/stopping/straggling.h"
#include "tests/support/thick_layer_integration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class Straggling : public StoppingEnvironment
{
};

namespace {
// Bohr's energy-loss variance per mg/cm2 for a bare ion of charge z: 4 pi e^4 z^2 Z2 N_A / M2 =
// 4 pi (1.439976 MeV fm)^2 x 6.02214e23 / mol x z^2 Z2 / M2 = 0.156915 z^2 Z2 / M2 MeV^2 per g/cm2.
double BohrRate(int z, int Z2, double M2)
{
    return 0.156915e-3 * z * z * Z2 / M2;
}
} // namespace

// High-energy limit: Bohr's formula with the relativistic factor gamma^2 (1 - beta^2 / 2) (U. Fano,
// Ann. Rev. Nucl. Sci. 13 (1963) 1); the ATIMA 1.2 rate keeps within 5 % of it for carbon ions (the
// Lindhard-Sorensen and close-collision terms), and the straggling behind a layer whose energy loss is
// small is sqrt(rate t) / M, by stepping and from the range tables alike.
TEST_F(Straggling, EnergyStragglingTendsToBohr)
{
    Creglage carbon(6, 6, 6);
    const Compound c = Element(6);
    const double m2 = c.ingredients[0].mass;
    for (double e : {500.0, 1000.0, 2000.0}) {
        const double gamma = GammaFromEnergy(e), beta = BetaFromEnergy(e);
        const double relativistic = gamma * gamma * (1 - beta * beta / 2);
        EXPECT_NEAR(carbon.StragglingRate(e, c, 1) / (relativistic * BohrRate(6, 6, m2)), 1.0, 0.05) << e;
    }
    const double e = 1000.0, t = 1000.0;
    const double gamma = GammaFromEnergy(e), beta = BetaFromEnergy(e);
    const double bohr =
        std::sqrt(gamma * gamma * (1 - beta * beta / 2) * BohrRate(6, 6, m2) * t) / IonMassStripped(carbon);
    EXPECT_NEAR(carbon.EnergyStraggling(e, c, t, 1, 1) / bohr, 1.0, 0.06);
    EXPECT_NEAR(carbon.EnergyStraggling(e, c, t, -1, 0) / bohr, 1.0, 0.06);
    // Method 2: none; method 0: the formula.
    EXPECT_EQ(carbon.StragglingRate(e, c, 2), 0.0);
    EXPECT_NEAR(carbon.StragglingRate(e, c, 0), FormulaStragglingRate(6, 6, m2, e), 1e-15);
    EXPECT_EQ(carbon.EnergyStraggling(e, c, 0.0), 0.0);
}

// The energy-loss variance per mg/cm2 adds over the elements by mass fraction, like the stopping power
// (Bragg additivity). A material that lists carbon twice, 50 % each by mass, is carbon: its rate and the
// straggling behind a layer equal those of pure carbon (squared fractions would give half the variance).
TEST_F(Straggling, CompoundRateIsTheMassFractionSumOfItsElements)
{
    Creglage carbonIon(6, 6, 6);
    const Compound pure = Element(6);
    Compound split = Element(6);
    split.SetIngredientUsed(1, true, false);
    split.SetIngredientZ(1, 6, false);
    split.UpdateFractions();
    ASSERT_DOUBLE_EQ(split.ingredients[0].massFraction, 0.5);
    ASSERT_DOUBLE_EQ(split.ingredients[1].massFraction, 0.5);
    for (int method : {0, 1})
        for (double e : {10.0, 300.0, 1000.0}) {
            const double r = carbonIon.StragglingRate(e, pure, method);
            EXPECT_NEAR(carbonIon.StragglingRate(e, split, method), r, 1e-14 * r) << method << " " << e;
        }
    const double sigma = carbonIon.EnergyStraggling(300, pure, 500, 1, 1);
    EXPECT_NEAR(carbonIon.EnergyStraggling(300, split, 500, 1, 1), sigma, 1e-12 * sigma);

    // Water (H 0.1119, O 0.8881 by mass) for 1000 MeV/u carbon ions: the program's rate is exactly the
    // mass-fraction sum of its elements' rates, and close to Bohr's by hand: 0.156915e-3 x 36 x (0.1119 x
    // 1 / 1.008 + 0.8881 x 8 / 15.999) = 3.136e-3 MeV^2 per mg/cm2, times gamma^2 (1 - beta^2 / 2) =
    // 2.650 (gamma = 2.0735); ATIMA 1.2 keeps within 5 % of it (see above). Squared fractions would give
    // 2.298e-3 x 2.650, 27 % low.
    const Compound water = Water();
    const double wH = water.ingredients[0].massFraction, wO = water.ingredients[1].massFraction;
    ASSERT_NEAR(wH, 0.1119, 1e-4);
    const Compound h = Element(1), o = Element(8);
    for (int method : {0, 1}) {
        const double sum =
            wH * carbonIon.StragglingRate(1000, h, method) + wO * carbonIon.StragglingRate(1000, o, method);
        EXPECT_NEAR(carbonIon.StragglingRate(1000, water, method), sum, 1e-14 * sum) << method;
    }
    const double gamma = GammaFromEnergy(1000), beta = BetaFromEnergy(1000);
    const double bohr =
        gamma * gamma * (1 - beta * beta / 2) *
        (wH * BohrRate(6, 1, water.ingredients[0].mass) + wO * BohrRate(6, 8, water.ingredients[1].mass));
    EXPECT_NEAR(bohr, 3.136e-3 * 2.650, 0.002 * bohr); // the hand figure above
    EXPECT_NEAR(carbonIon.StragglingRate(1000, water, 1) / bohr, 1.0, 0.05);
}

// Highland's formula (PDG, Review of Particle Physics, "Passage of particles through matter", multiple
// scattering: theta0 = 13.6 MeV / (beta c p) z sqrt(x / X0) (1 + 0.038 ln(x / X0)), accurate to 11 %
// for 1e-3 < x / X0 < 100). 1 GeV protons (T = 993 MeV/u) through 1 g/cm2 of copper (X0 = 12.86 g/cm2,
// PDG): p = 1696 MeV/c, beta = 0.8750, p beta = 1484 MeV; x/X0 = 0.07776, 1 + 0.038 ln(0.07776) =
// 0.90297: theta0 = 13.6 / 1484 x 0.27886 x 0.90297 = 2.307 mrad.
TEST_F(Straggling, AngularStragglingFollowsHighland)
{
    Creglage proton(1, 0, 1);
    Compound cu = Element(29);
    const double e = 1000.0 / IonMassStripped(proton) * 0.99322; // T = 993.2 MeV
    const double x0 = cu.RadiationLength(2);
    EXPECT_NEAR(x0 / 12860, 1.0, 0.01);
    EXPECT_NEAR(proton.AngularStraggling(e, cu, 1000.0, 2), 2.307, 0.02);
    EXPECT_EQ(proton.AngularStraggling(e, cu, 1000.0, 7), proton.AngularStraggling(e, cu, 1000.0, 2));
    EXPECT_EQ(proton.AngularStraggling(e, cu, 1000.0, 3), 0.0);
    EXPECT_EQ(proton.AngularStraggling(e, cu, -5.0, 2), 0.0);
    EXPECT_EQ(proton.AngularStraggling(0.0, cu, 5.0, 2), 0.0);
    // The parametrized and ATIMA methods grow as t^0.55 and sqrt(t).
    const double a1 = proton.AngularStraggling(e, cu, 100.0, 1),
                 a2 = proton.AngularStraggling(e, cu, 400.0, 1);
    EXPECT_NEAR(a2 / a1, 2.0, 1e-9);
    const double p1 = proton.AngularStraggling(e, cu, 100.0, 0),
                 p2 = proton.AngularStraggling(e, cu, 400.0, 0);
    EXPECT_NEAR(p2 / p1, std::pow(4.0, 0.55), 1e-9);
}

// A layer thicker than the range scatters as one range thick; no method exceeds 174 mrad.
TEST_F(Straggling, AngleIsLimitedByRangeAndCapped)
{
    Creglage u(92, 146, 92);
    Compound au = Element(79);
    const double range = u.Range(5.0, au);
    for (int method : {0, 1, 2}) {
        EXPECT_DOUBLE_EQ(u.AngularStraggling(5.0, au, 3 * range, method),
                         u.AngularStraggling(5.0, au, range, method));
        EXPECT_LE(u.AngularStraggling(0.01, au, 1e6, method), 174.0);
    }
    EXPECT_EQ(u.AngularStraggling(0.05, au, 1e6, 0), 174.0);
}

// Thick layer with a small energy loss: theta grows as sqrt(z) through the layer, so the spread is
// sum of dz tan(theta(z)) ~ (2/3) theta(t) t (plus 1.5 % from the 49 right-end slices); mm from mg/cm2
// through t / (100 rho).
TEST_F(Straggling, LateralSpreadOfAThickLayer)
{
    Creglage carbon(6, 6, 6);
    Compound c = Element(6);
    const double e = 2000.0, t = 5000.0;
    const double theta = carbon.AngularStraggling(e, c, t, 1) / 1000.0;
    const double expected = 2.0 / 3.0 * std::tan(theta) * t / (100.0 * c.density);
    EXPECT_NEAR(carbon.LateralStraggling(e, c, t, 1) / expected, 1.0, 0.03);
    EXPECT_EQ(carbon.LateralStraggling(e, c, 0.0, 1), 0.0);
    // An ion that stops integrates down to the end of its range.
    const double range = carbon.Range(50.0, c);
    EXPECT_DOUBLE_EQ(carbon.LateralStraggling(50.0, c, 1.5 * range, 1),
                     carbon.LateralStraggling(50.0, c, 3 * range, 1));
    EXPECT_GT(carbon.LateralStraggling(50.0, c, 1.5 * range, 1),
              carbon.LateralStraggling(50.0, c, 0.5 * range, 1));
}

// The lateral spread of a layer that keeps half of the energy, with ATIMA 1.2's angles, takes the slices'
// ranges and unit-path angles from cubics through every seventh slice: against the sum with every slice
// computed (the reference), light to heavy ions in light, heavy and compound layers, 5 to 3000 MeV/u, from a
// millionth of the range to the thickness that leaves just over half of the energy. Thicker layers, ions
// that stop and the other angular methods compute every slice.
TEST_F(Straggling, LateralSpreadFromSliceNodesKeepsToEverySlice)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{1, 0}, {2, 2}, {6, 6}, {18, 22}, {50, 82}, {92, 146}};
    Compound materials[] = {Element(4), Element(14), Element(79), Water()};
    double worst = 0;
    for (const Ion &i : ions) {
        Creglage ion(i.Z, i.N, i.Z);
        for (Compound &m : materials)
            for (double e : {5.0, 20.0, 100.0, 345.0, 1000.0, 3000.0}) {
                const double range = ion.Range(e, m);
                // The thickness that leaves 0.51 of the energy: about the thickest that is interpolated.
                const double half = range - ion.Range(0.51 * e, m);
                for (double t :
                     {1e-6 * range, 1e-4 * range, 1e-2 * range, 0.1 * range, 0.3 * half, 0.7 * half, half}) {
                    const double reference = LateralStragglingOfSlices(ion, e, m, t, 1, true);
                    const double fast = ion.LateralStraggling(e, m, t, 1);
                    ASSERT_GT(reference, 0) << i.Z << " " << e << " " << t;
                    worst = std::max(worst, std::fabs(fast / reference - 1));
                    EXPECT_NEAR(fast / reference, 1.0, 5e-6)
                        << i.Z << " in Z " << m.ingredients[0].Z << " at " << e << " MeV/u through "
                        << t / range << " of the range";
                }
                // Beyond half of the energy, through the range and with the other methods: every slice.
                const double beyond = range - ion.Range(0.45 * e, m);
                for (const auto &[t, method] :
                     {std::pair{beyond, 1}, {2 * range, 1}, {0.01 * range, 0}, {0.01 * range, 2}})
                    EXPECT_EQ(ion.LateralStraggling(e, m, t, method),
                              LateralStragglingOfSlices(ion, e, m, t, method, true))
                        << i.Z << " " << e << " " << method;
            }
    }
    // The nodes did serve (they differ from every slice in the last bits at least somewhere).
    EXPECT_GT(worst, 0);
    std::printf("lateral spread from slice nodes: worst relative difference %.3g\n", worst);
}

TEST_F(Straggling, MoyalShapeAndSamplers)
{
    // The Moyal density is normalized and peaks at x = 0 with 1 / sqrt(2 pi e).
    EXPECT_NEAR(MoyalDensity(0.0), 0.3989422804014 * std::exp(-0.5), 1e-15);
    distribution d(0, 1, 400);
    EXPECT_TRUE(d.SetLandauShape(2.0));
    EXPECT_DOUBLE_EQ(d.first, -88.0);
    EXPECT_DOUBLE_EQ(d.last, 8.0);
    EXPECT_NEAR(d.Integral(), 1.0, 2e-3);
    EXPECT_FALSE(d.SetLandauShape(0.0));

    DistributionPointCount = 200;
    BuildLandauSampler();
    BuildBellSampler();
    EXPECT_EQ(RandomLandauEnergy(100.0, 0.0), 100.0);
    double sum = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) sum += RandomLandauEnergy(100.0, 1.0);
    // A draw is E + X sigma / 1.5 - M sigma with X drawn from the shape whose mean is M, so the draws
    // average E + M (1 / 1.5 - 1) sigma.
    EXPECT_NEAR(sum / draws, 100.0 + LandauSamplerMean * (1.0 / 1.5 - 1.0), 0.1);
    for (int i = 0; i < 1000; ++i) {
        const double a = RandomBellInRange(5, 5), b = RandomBellInRange(3, 1);
        ASSERT_GE(a, 5.0);
        ASSERT_LE(a, 5.1);
        ASSERT_GE(b, 1.0);
        ASSERT_LE(b, 3.0);
    }
    DistributionPointCount = 64;
}

// Way 0 takes the range-straggling tables; when they give less spread at entry than at exit the
// straggling is stepped instead. Any rate method other than 0 and 2 is ATIMA 1.2.
TEST_F(Straggling, TableWayFallsBackOnSteppingAndUnknownRateIsAtima)
{
    Creglage carbon(6, 6, 6);
    const Compound c = Element(6);
    const double e = 300.0, t = 2000.0;
    EXPECT_EQ(carbon.StragglingRate(e, c, 5), carbon.StragglingRate(e, c, 1));
    const double stepped = carbon.EnergyStraggling(e, c, t, -1, 1);
    const double tabled = carbon.EnergyStraggling(e, c, t, -1, 0);
    EXPECT_NEAR(tabled / stepped, 1.0, 0.05);
    EXPECT_NE(tabled, stepped);
    // Make the table's variance fall with energy: entry spread below exit spread.
    RangeTableSlot &slot = RangeTableCache->slotStore[RangeTableCache->current];
    ASSERT_EQ(slot.referenceZ, 6);
    for (int i = 0; i < RangeGridCount; ++i) slot.straggling[i] = 1e6 - i;
    EXPECT_EQ(carbon.EnergyStragglingFromRange(e, c, t), -1.0);
    EXPECT_DOUBLE_EQ(carbon.EnergyStraggling(e, c, t, -1, 0), stepped);
}

// The stepwise straggling takes its steps' rates from exact rates at fixed energies (256 per decade),
// interpolated by cubics. Against the form that computes every step's rate: light and heavy ions,
// every rate method, 0.1 to 1000 MeV/u, layers from a small part of the range to nearly all of it, in a
// light element, a heavy one and a compound. The form for a thin step (a sub-step of the Monte-Carlo
// tracking, at most a twentieth of the range), which takes the rate along it by Simpson's rule from three
// energies, against the same on the layers up to a twentieth of the range (across the bends of the rates
// below 5 MeV/u and ATIMA 1.4's blend of its stopping forms from 10 to 30 MeV/u). The largest relative
// differences found are printed.
TEST_F(Straggling, StepwiseFromMemosMatchesTheExactSteps)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{1, 0}, {2, 2}, {6, 6}, {18, 22}, {50, 82}, {92, 146}};
    const Compound materials[] = {Element(4), Element(14), Element(82), Water()};
    double worst = 0, worstThin = 0;
    for (const Ion &i : ions)
        for (const Compound &m : materials)
            for (int method : {0, 1})
                for (double e : {0.1, 0.7, 3.0, 9.5, 10.3, 20.0, 29.7, 31.0, 80.0, 199.0, 345.0, 1000.0})
                    for (double part : {0.001, 0.03, 0.05, 0.3, 0.9, 0.999}) {
                        Creglage ion(i.Z, i.N, i.Z);
                        const double t = part * ion.Range(e, m);
                        const double exact = IonEnergyStragglingStepwiseExact(ion, e, m, t, method);
                        const double fast = IonEnergyStragglingStepwise(ion, e, m, t, method);
                        const double rel = std::fabs(fast - exact) / std::max(exact, 1e-300);
                        worst = std::max(worst, rel);
                        EXPECT_LE(rel, 1e-4) << i.Z << " " << i.N << " method " << method << " E " << e
                                             << " part " << part << ": " << exact << " " << fast;
                        if (part > 0.05) continue;
                        IonSlowingSteps steps(ion, m);
                        const double thin = IonEnergyStragglingOfThinStep(ion, steps, e, m, t, method);
                        const double relThin = std::fabs(thin - exact) / std::max(exact, 1e-300);
                        worstThin = std::max(worstThin, relThin);
                        EXPECT_LE(relThin, 1e-3) << i.Z << " " << i.N << " method " << method << " E " << e
                                                 << " part " << part << ": " << exact << " " << thin;
                    }
    std::printf("largest relative differences: stepwise %.3g, thin step %.3g\n", worst, worstThin);

    // The memo follows a change of the formula's coefficients (the same ion and layer asked again).
    Creglage tin(50, 82, 50);
    const Compound si = Element(14);
    const double before = IonEnergyStragglingStepwise(tin, 300, si, 500, 0);
    const double savedK1 = CoefStraggK1;
    CoefStraggK1 = 2 * savedK1;
    const double after = IonEnergyStragglingStepwise(tin, 300, si, 500, 0);
    const double exactAfter = IonEnergyStragglingStepwiseExact(tin, 300, si, 500, 0);
    CoefStraggK1 = savedK1;
    EXPECT_NEAR(after, exactAfter, 1e-4 * exactAfter);
    EXPECT_GT(after, 1.5 * before);

    // A thicker step (the last of a layer that stops the ion) is stepped; no step or no energy, no spread.
    IonSlowingSteps steps(tin, si);
    const double range = tin.Range(300, si);
    EXPECT_DOUBLE_EQ(IonEnergyStragglingOfThinStep(tin, steps, 300, si, 0.9 * range, 1),
                     IonEnergyStragglingStepwise(tin, 300, si, 0.9 * range, 1));
    EXPECT_EQ(IonEnergyStragglingOfThinStep(tin, steps, 300, si, 0, 1), 0.0);
    EXPECT_EQ(IonEnergyStragglingOfThinStep(tin, steps, 0, si, 10, 1), 0.0);
}

// Where the ion keeps at least 0.7 of its energy in the layer, on grids of 32 slices or more, the stepwise
// straggling takes its slices' sum as the integral of the rate along the path (Gauss-Legendre) plus the
// Euler-Maclaurin end term dt/2 (rate(entrance) - rate(exit)), which grows with the slices' width. Against the
// form that steps every slice with exact rates, at 64 and 32 slices: light to heavy ions, both rate methods,
// 0.1 to 1000 MeV/u (across the bends of the rates below 2 MeV/u), layers from a thousandth of the range to
// the one that leaves 0.71 of the energy, and one that leaves 0.6 (stepped), in a light element, a heavy one
// and a compound. The largest relative differences are printed.
TEST_F(Straggling, LayersKeepingMostOfTheEnergyTakeTheStepsSumByQuadrature)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{1, 0}, {2, 2}, {6, 6}, {18, 22}, {50, 82}, {92, 146}};
    const Compound materials[] = {Element(4), Element(14), Element(82), Water()};
    const int saved = DistributionPointCount;
    double worst[2] = {0, 0};
    for (int points : {64, 32}) {
        DistributionPointCount = points;
        for (const Ion &i : ions)
            for (const Compound &m : materials)
                for (int method : {0, 1})
                    for (double e : {0.1, 0.3, 0.5, 1.5, 3.0, 9.5, 31.0, 80.0, 345.0, 1000.0}) {
                        const Creglage ion(i.Z, i.N, i.Z);
                        const double range = ion.Range(e, m);
                        for (double t : {1e-3 * range, 0.01 * range, 0.05 * range, 0.15 * range,
                                         range - ion.Range(0.71 * e, m), range - ion.Range(0.6 * e, m)}) {
                            const double exact = IonEnergyStragglingStepwiseExact(ion, e, m, t, method);
                            const double fast = IonEnergyStragglingStepwise(ion, e, m, t, method);
                            const double rel = std::fabs(fast / exact - 1);
                            worst[points == 32] = std::max(worst[points == 32], rel);
                            EXPECT_LE(rel, 1e-4) << points << " slices, Z " << i.Z << " in "
                                                 << m.ingredients[0].Z << ", method " << method << ", E " << e
                                                 << ", t " << t;
                        }
                    }
    }
    DistributionPointCount = saved;
    std::printf("largest relative differences: 64 slices %.3g, 32 slices %.3g\n", worst[0], worst[1]);
}

// The quadrature's panels are chosen from the share of energy the layer takes and the exit energy; against
// the same quadrature on eight panels (the integrand's own interpolation error is a few 1e-5) they keep
// within 1.5e-6, for light to heavy ions in light, heavy and compound layers that take 0.1 to 20 % of the
// energy at 10 to 3000 MeV/u, with both rates (across the bands' edges at 2, 10 and 20 % and at 50 MeV/u).
// A single panel where the layer takes 2 to 10 % errs by up to 8e-6 (slow heavy ions).
TEST_F(Straggling, QuadraturePanelsKeepToEightPanels)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{1, 0}, {2, 2}, {6, 6}, {18, 22}, {50, 82}, {92, 146}};
    const Compound materials[] = {Element(4), Element(6), Element(13), Element(14), Element(82), Water()};
    const double kept[] = {0.999, 0.99, 0.981, 0.979, 0.95, 0.901, 0.899, 0.85, 0.801};
    ASSERT_GE(LayerSliceCount(), 32);
    double worst = 0;
    for (const Ion &i : ions)
        for (const Compound &m : materials)
            for (int method : {0, 1})
                for (double e : {10.5, 15.0, 20.0, 30.0, 50.5, 60.0, 100.0, 345.0, 1000.0, 3000.0})
                    for (double k : kept) {
                        const Creglage ion(i.Z, i.N, i.Z);
                        const double t = ion.Range(e, m) - ion.Range(k * e, m);
                        const double chosen = IonEnergyStragglingByQuadrature(ion, e, m, t, method, 0);
                        const double eight = IonEnergyStragglingByQuadrature(ion, e, m, t, method, 8);
                        ASSERT_TRUE(std::isfinite(chosen) && std::isfinite(eight)) << e << " " << t;
                        worst = std::max(worst, std::fabs(chosen / eight - 1));
                        EXPECT_NEAR(chosen / eight, 1.0, 1.5e-6)
                            << "Z " << i.Z << " in " << m.ingredients[0].Z << ", method " << method << ", E "
                            << e << ", kept " << k;
                    }
    std::printf("largest relative difference from eight panels: %.3g\n", worst);
}

// A layer's stepped straggling takes one slice per interval of the distributions up to 64, and 64 on finer
// grids. Against the integral along the path taken here with 2048 slices at their midpoints (the same
// variance rate w and stopping powers S, the energies from the range tables): a deviation of the energy
// made at depth x reaches the exit scaled by S(exit) / S(x) (it changes as dd/dx = -S'(E) d), so
// sigma^2 = S(exit)^2 times the integral of w / S^2 over the path, divided by the ion's mass squared
// (the range-straggling form S(exit)^2 (sigma_R^2(E) - sigma_R^2(exit)) in other words). Light to heavy ions from
// 10 to 1000 MeV/u through layers of a hundredth to nine tenths of their range, in beryllium and lead, on
// grids of 16, 64 and 1024 intervals; the largest relative difference at each grid is printed.
TEST_F(Straggling, SteppedStragglingAgreesWithAFineIntegralOnEveryGrid)
{
    struct Ion
    {
        int Z, N;
    };
    const Ion ions[] = {{2, 2}, {16, 26}, {50, 82}, {92, 146}};
    const Compound materials[] = {Element(4), Element(82)};
    auto reference = [](const Creglage &ion, double E, const Compound &m, double t) {
        constexpr int Slices = 2048;
        const double dt = t / Slices;
        double integral = 0;
        for (int k = 0; k < Slices; ++k) {
            const double e = ion.EnergyAfter(E, m, (k + 0.5) * dt);
            const double s = IonStoppingPower(ion, m, e, -1);
            integral += dt * IonStragglingRate(ion, e, m, 1) / (s * s);
        }
        const double exit = ion.EnergyAfter(E, m, t);
        return std::sqrt(integral) * IonStoppingPower(ion, m, std::max(0.001, exit), -1) / IonMassStripped(ion);
    };
    const int saved = DistributionPointCount;
    // Bounds of the relative difference: a 16-slice left sum is coarser than 64 slices; 1024 takes 64.
    const struct
    {
        int points;
        double bound;
    } grids[] = {{16, 0.05}, {64, 0.012}, {1024, 0.012}};
    // The reference of each case (the same on every grid: the range tables do not follow the
    // distributions' grid), in the order of the loops below.
    std::vector<double> references;
    for (const Ion &i : ions)
        for (const Compound &m : materials)
            for (double e : {10.0, 80.0, 345.0, 1000.0})
                for (double part : {0.01, 0.3, 0.9}) {
                    const Creglage ion(i.Z, i.N, i.Z);
                    references.push_back(reference(ion, e, m, part * ion.Range(e, m)));
                }
    double worst64 = 0;
    for (const auto &grid : grids) {
        DistributionPointCount = grid.points;
        EXPECT_EQ(LayerSliceCount(), std::min(grid.points, 64));
        double worst = 0;
        size_t next = 0;
        for (const Ion &i : ions)
            for (const Compound &m : materials)
                for (double e : {10.0, 80.0, 345.0, 1000.0})
                    for (double part : {0.01, 0.3, 0.9}) {
                        const Creglage ion(i.Z, i.N, i.Z);
                        const double t = part * ion.Range(e, m);
                        const double stepped = IonEnergyStragglingStepwise(ion, e, m, t, 1);
                        const double ref = references[next++];
                        const double rel = std::fabs(stepped / ref - 1);
                        worst = std::max(worst, rel);
                        EXPECT_LE(rel, grid.bound)
                            << grid.points << " points, Z " << i.Z << " E " << e << " part " << part;
                        if (grid.points == 64) worst64 = std::max(worst64, rel);
                    }
        std::printf("%d intervals: largest relative difference %.3g\n", grid.points, worst);
        if (grid.points == 1024) {
            EXPECT_EQ(worst, worst64); // the same 64 slices
        }
    }
    DistributionPointCount = saved;
}

// The entrance and exit stopping powers of the stepwise straggling come from a memo of the ion's Z in the
// material, shared by its isotopes and charge states and kept from one run to the next, at two masses and
// for an ion's mass on the straight line through them. Against the exact stopping powers of each ion: light
// to heavy Z, isotopes from 25 % below to 25 % above the element's usual mass number, bare and with
// electrons, every stopping method that reads the mass, 0.1 to 1000 MeV/u, thin to nearly stopping layers.
// The isotopes of one Z are asked in turn, so each finds the memo that the others filled. The largest
// relative difference is printed.
TEST_F(Straggling, StepwiseStoppingIsSharedByTheIsotopes)
{
    struct Ion
    {
        int Z, A;
    };
    const Ion elements[] = {{1, 1}, {2, 4}, {6, 12}, {18, 40}, {50, 120}, {92, 238}};
    const Compound materials[] = {Element(4), Element(14), Element(82), Water()};
    double worst = 0;
    for (int loss : {2, 3, 4}) {
        OptionsRecord->EnergyLoss = loss;
        for (const Compound &m : materials)
            for (double e : {0.1, 3.0, 9.5, 20.0, 31.0, 80.0, 345.0, 1000.0})
                for (double fraction : {0.001, 0.3, 0.999})
                    for (const Ion &i : elements)
                        for (double scale : {0.75, 1.0, 1.25})
                            for (int electrons : {0, 2}) {
                                const int A = std::max(i.Z, int(std::lround(scale * i.A)));
                                const Creglage ion(i.Z, A - i.Z, std::max(1, i.Z - electrons));
                                const double t = fraction * ion.Range(e, m);
                                const double exact = IonEnergyStragglingStepwiseExact(ion, e, m, t, 1);
                                const double fast = IonEnergyStragglingStepwise(ion, e, m, t, 1);
                                const double rel = std::fabs(fast - exact) / std::max(exact, 1e-300);
                                worst = std::max(worst, rel);
                                EXPECT_LE(rel, 1e-4) << "loss " << loss << " Z " << i.Z << " A " << A << " q "
                                                     << ion.q << " E " << e << " fraction " << fraction;
                            }
    }
    std::printf("largest relative difference %.3g\n", worst);

    // With the library set to take the ion's own charge state instead of an effective charge, the charge
    // state enters the stopping power, and each charge state finds its own stopping.
    const AtimaConfig saved = AtimaDefaultConfig;
    AtimaDefaultConfig.bytes[0] = 0;
    OptionsRecord->EnergyLoss = 4;
    const Compound si = Element(14);
    double sigma[2];
    for (int k = 0; k < 2; ++k) {
        const Creglage u(92, 146, k == 0 ? 92 : 70);
        const double t = 0.9 * u.Range(300, si);
        sigma[k] = IonEnergyStragglingStepwise(u, 300, si, t, 1);
        EXPECT_NEAR(sigma[k], IonEnergyStragglingStepwiseExact(u, 300, si, t, 1), 1e-4 * sigma[k]) << k;
    }
    AtimaDefaultConfig = saved;
    EXPECT_GT(std::fabs(sigma[0] / sigma[1] - 1), 1e-3);
}

// The straggling of a passage's sub-steps keeps what depends only on the ion and the layer from one sub-step
// to the next (the memos of rates and stopping powers, the ingredients' floors and radiation lengths, the
// lookups of the energy behind the sub-step). It must give the free forms' numbers to the bit, also when
// other ions and layers took the memos' places between two sub-steps (here: straggling through thick
// layers of ten other ions around the same energies, more ions than the memos keep, at every sub-step),
// with each energy- and angular-straggling method, for sub-steps that end short of the range and one
// that reaches it.
TEST_F(Straggling, SubStepsOfAPassageKeepToTheFreeFormsToTheBit)
{
    struct Case
    {
        int Z, N;
        double E; // MeV/u at the entrance
        Compound material;
        double share; // sub-step thickness over the range at the entrance
    };
    const Case cases[] = {{50, 82, 300, Element(18, 60, true), 0.004},
                          {50, 82, 120, Element(79), 0.01},
                          {6, 6, 80, Water(), 0.02},
                          {92, 146, 500, Element(13), 0.008}};
    const Compound other = Element(14);
    for (int energyMethod : {0, 1})
        for (int angularMethod : {0, 1, 2})
            for (const Case &c : cases) {
                OptionsRecord->EnergyStraggling = energyMethod;
                OptionsRecord->AngularStraggling = angularMethod;
                Compound material = c.material;
                const Creglage ion(c.Z, c.N, c.Z);
                IonSlowingSteps steps(ion, material);
                SubStepStraggling sub;
                sub.Begin(ion, steps, material);
                const double t = c.share * ion.Range(c.E, material);
                double E = c.E;
                for (int k = 0; k < 12; ++k) {
                    IonSlowingSteps fresh(ion, material);
                    const double after = sub.EnergyAfter(E, t);
                    ASSERT_EQ(after, fresh.EnergyAfter(E, t)) << c.Z << " in " << material.ingredients[0].Z << " step " << k;
                    EXPECT_EQ(sub.Energy(E, t), IonEnergyStragglingOfThinStep(ion, fresh, E, material, t, -1))
                        << c.Z << " in " << material.ingredients[0].Z << " methods " << energyMethod << " step " << k;
                    EXPECT_EQ(sub.Angle(E, t), IonAngularStraggling(ion, fresh, E, material, t, -1))
                        << c.Z << " in " << material.ingredients[0].Z << " method " << angularMethod << " step " << k;
                    for (int z = 40; z < 50; ++z) {
                        const Creglage intruder(z, z + 20, z);
                        IonEnergyStragglingStepwise(intruder, E, other, 0.5 * intruder.Range(E, other), -1);
                    }
                    E = after;
                }
                // A sub-step through the rest of the range.
                const double rest = ion.Range(E, material);
                IonSlowingSteps fresh(ion, material);
                EXPECT_EQ(sub.EnergyAfter(E, rest), fresh.EnergyAfter(E, rest));
                EXPECT_EQ(sub.Energy(E, rest), IonEnergyStragglingOfThinStep(ion, fresh, E, material, rest, -1));
                EXPECT_EQ(sub.Angle(E, rest), IonAngularStraggling(ion, fresh, E, material, rest, -1));
            }
}

// Given the sub-steps' thickness, a passage takes their energy sigma from a table of the layer against the
// entrance energy (nodes 256 per decade, cubic in ln E, scaled by the root of the path). Against the
// thin-step form computed at every energy: light to heavy ions, 5.5 to 2000 MeV/u, light and heavy solids, a
// gas and a compound, sub-steps from 1e-4 to a twentieth of the range, along the axis and tilted (the path up
// to 1 % longer than the thickness), each within 1e-5 of the sigma; a 1.02 times longer path (the whole
// layer of a passage's tail shape, say) is computed. The table is kept from one passage to the next and
// serves only its own layer and thickness.
TEST_F(Straggling, SubStepSigmaTableKeepsToTheThinStepForm)
{
    struct Case
    {
        int Z, N;
        Compound material;
    };
    const Case cases[] = {{6, 6, Element(4)},         {18, 22, Water()},          {50, 82, Element(14)},
                          {50, 82, Element(18, 60, true)}, {92, 146, Element(79)}, {2, 2, Element(13)}};
    const double energies[] = {5.5, 12, 47, 130, 300, 950, 2000};
    const double shares[] = {1e-4, 3e-3, 0.05};
    const double paths[] = {1.0, 1.0 / 0.99995, 1.004, 1.0099};
    double worst = 0;
    int tabled = 0;
    for (const Case &c : cases) {
        Compound material = c.material;
        const Creglage ion(c.Z, c.N, c.Z);
        for (const double share : shares) {
            const double t0 = share * ion.Range(300, material);
            IonSlowingSteps steps(ion, material);
            SubStepStraggling sub;
            for (int pass = 0; pass < 2; ++pass) {
                sub.Begin(ion, steps, material, t0);
                for (const double E : energies)
                    for (const double f : paths) {
                        const double t = f * t0;
                        IonSlowingSteps fresh(ion, material);
                        const double exact = IonEnergyStragglingOfThinStep(ion, fresh, E, material, t, -1);
                        const double tableSigma = sub.Energy(E, t);
                        ASSERT_GT(exact, 0) << c.Z << " " << E << " " << share;
                        const double d = std::fabs(tableSigma / exact - 1);
                        EXPECT_LT(d, 1e-5) << c.Z << " in " << material.ingredients[0].Z << " at " << E
                                           << " MeV/u, share " << share << ", path " << f;
                        worst = std::max(worst, d);
                        if (d != 0) ++tabled;
                    }
                // Longer than 1.01 sub-steps: computed.
                IonSlowingSteps fresh(ion, material);
                EXPECT_EQ(sub.Energy(300, 1.02 * t0), IonEnergyStragglingOfThinStep(ion, fresh, 300, material, 1.02 * t0, -1));
            }
            // Another thickness of the same layer has its own table.
            sub.Begin(ion, steps, material, 2 * t0);
            IonSlowingSteps fresh(ion, material);
            EXPECT_NEAR(sub.Energy(130, 2 * t0), IonEnergyStragglingOfThinStep(ion, fresh, 130, material, 2 * t0, -1),
                        1e-5 * IonEnergyStragglingOfThinStep(ion, fresh, 130, material, 2 * t0, -1));
        }
    }
    // The table served most of them (an exact sigma would differ by nothing).
    EXPECT_GT(tabled, 100);
    RecordProperty("worst", std::to_string(worst));
}

// With the sub-steps' thickness given, the angular straggling of ATIMA 1.2 of a sub-step short of the range
// comes from the layer's table too (the angle of 1 mg/cm2 at the nodes, times the root of the path). Against
// the angle computed at every energy: light to heavy ions, 5.5 to 2000 MeV/u, light and heavy solids, a gas
// and a compound, along the axis and tilted, each within 1e-7; the other methods and a path that reaches
// the range (at 5.5 MeV/u) are computed as before.
TEST_F(Straggling, SubStepAngleTableKeepsToTheFormula)
{
    struct Case
    {
        int Z, N;
        Compound material;
    };
    const Case cases[] = {{6, 6, Element(4)}, {18, 22, Water()}, {50, 82, Element(18, 60, true)},
                          {92, 146, Element(79)}, {2, 2, Element(13)}};
    const double energies[] = {5.5, 12, 47, 130, 300, 950, 2000};
    int tabled = 0;
    for (int method : {1, 0, 2})
        for (const Case &c : cases) {
            OptionsRecord->AngularStraggling = method;
            Compound material = c.material;
            const Creglage ion(c.Z, c.N, c.Z);
            const double t0 = 2e-3 * ion.Range(300, material);
            IonSlowingSteps steps(ion, material);
            SubStepStraggling sub;
            sub.Begin(ion, steps, material, t0);
            for (const double E : energies)
                for (const double f : {1.0, 1.003, 1.0099}) {
                    const double t = f * t0;
                    sub.EnergyAfter(E, t); // the range at E, as a passage looks it up
                    IonSlowingSteps fresh(ion, material);
                    const double exact = IonAngularStraggling(ion, fresh, E, material, t, -1);
                    const double a = sub.Angle(E, t);
                    ASSERT_GT(exact, 0);
                    if (method == 1 && t < fresh.Range(E))
                        EXPECT_NEAR(a, exact, 1e-7 * exact) << c.Z << " at " << E << " path " << f;
                    else
                        EXPECT_EQ(a, exact) << c.Z << " at " << E << " method " << method;
                    if (a != exact) ++tabled;
                }
        }
    EXPECT_GT(tabled, 20);
}

// Behind thick layers of aluminium the spreads against the independent integration of the library's own
// rates along the path (tests/support/thick_layer_integration.h): 40Ar at 100 MeV/u loses a fifth and
// more of its energy in 600 and 1000 mg/cm2 and scatters more as it slows down. The energy straggling
// (stepped) and the angular straggling along the path keep within 2 % of it; the angle of the whole
// thickness at the entrance or the exit energy misses it by several per cent.
TEST_F(Straggling, ThickLayerSpreadsFollowTheRatesAlongThePath)
{
    Creglage argon(18, 22, 18);
    Compound al = Element(13);
    for (double t : {600.0, 1000.0}) {
        SCOPED_TRACE(t);
        const ThickLayerSpreads ref = IntegrateThroughLayer(argon, al, 100, t);
        const double out = argon.EnergyAfter(100, al, t);
        ASSERT_LT(out, 85.0);
        EXPECT_NEAR(out, ref.energy, 1e-3 * ref.energy);
        EXPECT_NEAR(argon.EnergyStraggling(100, al, t), ref.energySigma, 0.02 * ref.energySigma);
        EXPECT_NEAR(AngularStragglingAlongPath(argon, 100, al, t, -1), ref.angleSigma, 0.02 * ref.angleSigma);
        EXPECT_LT(argon.AngularStraggling(100, al, t), 0.97 * ref.angleSigma);
    }
    // A layer the ion does not cross, and no layer, as the single-energy form.
    EXPECT_EQ(AngularStragglingAlongPath(argon, 5, al, 1000, -1), argon.AngularStraggling(5, al, 1000));
    EXPECT_EQ(AngularStragglingAlongPath(argon, 100, al, 0, -1), 0.0);
}
