// The curves of the Coulomb-fission plots: the electromagnetic excitation of
// 238U (grid, sums, integral and the equivalent-photon numbers of Bertulani
// and Baur), the settings a run leaves, the fragment
// yields with both normalisations, the isotope chains and the potential at
// the fission barrier against hand values.
#include "reactions/coulomb_fission_plots.h"

#include "core/nucleardata/chart_maps.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "tests/support/fission_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 238U at 500 MeV/u on gold.
using EMExcitationTest = UraniumOnGoldTest;

// Equivalent-photon numbers of C. A. Bertulani, G. Baur, Phys. Rep. 163
// (1988) 299, eqs. (2.5.6a-c) for the straight-line trajectory integrated
// over impact parameters above R: with xi = omega R / (gamma v),
//   n_E1 = 2/pi Z^2 alpha / beta^2 [xi K0 K1 - beta^2 xi^2 / 2 (K1^2 - K0^2)]
//   n_M1 = 2/pi Z^2 alpha [xi K0 K1 - xi^2 / 2 (K1^2 - K0^2)]
//   n_E2 = 2/pi Z^2 alpha / beta^4 [2 (1 - beta^2) K1^2 + xi (2 - beta^2)^2 K0 K1
//                                    - xi^2 beta^4 / 2 (K1^2 - K0^2)]
double BertulaniBaur(int type, double xi, double beta, int Z)
{
    const double alpha = 1 / 137.035999, b2 = beta * beta;
    const double K0 = std::cyl_bessel_k(0.0, xi), K1 = std::cyl_bessel_k(1.0, xi);
    const double m = 2 / M_PI * Z * Z * alpha, d = K1 * K1 - K0 * K0;
    switch (type) {
    case 0:
        return m / b2 * (xi * K0 * K1 - b2 * xi * xi / 2 * d);
    case 1:
        return m * (xi * K0 * K1 - xi * xi / 2 * d);
    default:
        return m / (b2 * b2) *
               (2 * (1 - b2) * K1 * K1 + xi * (2 - b2) * (2 - b2) * K0 * K1 - xi * xi * b2 * b2 / 2 * d);
    }
}

// Unusual values in every setting the plot forces.
void SetOddSettings()
{
    NPevaporation = 7;
    for (int i = 0; i < DecayChannelCount; ++i) ChannelSwitches[i] = int16_t(i % 2 == 0 ? 0 : 1);
}

TEST_F(EMExcitationTest, GridSumsIntegralAndPhotonNumbers)
{
    SetOddSettings();
    const DeexcitationSettings before = DeexcitationSettings::Current();
    EMExcitationCurves c;
    FillEMExcitationCurves(c, *Projectile, *TargetBlock->material, 500, {});
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    for (const distribution2 *d : {&c.resonances[0], &c.resonances[3], &c.channels[0], &c.channels[5],
                                   &c.probabilities[4], &c.photons[2]})
        EXPECT_EQ(d->n + 1, 33);
    // Every curve of the four sub-plots carries the unit "MeV".
    for (const distribution2 *set : {c.resonances, c.photons, c.channels, c.probabilities}) {
        const int count = set == c.photons ? 3 : set == c.resonances ? 4 : set == c.channels ? 6 : 5;
        for (int j = 0; j < count; ++j) EXPECT_STREQ(set[j].unit, "MeV") << set[j].name;
    }
    for (int m = 0; m <= 32; ++m) {
        const double E = 2 + 1.125 * m;
        EXPECT_DOUBLE_EQ(c.resonances[3].x[m], E);
        EXPECT_DOUBLE_EQ(c.channels[2].x[m], E);
        EXPECT_DOUBLE_EQ(c.probabilities[1].x[m], E);
        EXPECT_DOUBLE_EQ(c.photons[0].x[m],
                         AdiabaticityParameterChecked(E, *Projectile, *TargetBlock->material, 500));
        const double S = c.resonances[3].values[m];
        EXPECT_EQ(c.channels[5].values[m], S);
        EXPECT_NEAR(S, c.resonances[0].values[m] + c.resonances[1].values[m] + c.resonances[2].values[m],
                    1e-12 * S);
        for (int j = 0; j < 5; ++j)
            EXPECT_DOUBLE_EQ(c.probabilities[j].values[m], S > 0 ? c.channels[j].values[m] / S : 0);
    }
    EXPECT_DOUBLE_EQ(c.resonances[3].x[32], 38);
    EXPECT_DOUBLE_EQ(c.xiLow, c.photons[0].x[0]);
    EXPECT_DOUBLE_EQ(c.xiHigh, c.photons[0].x[32]);

    // Simpson's rule over the 32 intervals by hand, mb to barn.
    double simpson = c.channels[5].values[0] + c.channels[5].values[32];
    for (int m = 1; m < 32; ++m) simpson += (m % 2 ? 4 : 2) * c.channels[5].values[m];
    simpson *= 1.125 / 3 / 1000;
    EXPECT_NEAR(c.totalBarn, simpson, 1e-12 * simpson);
    // Giant dipole resonance of 238U near 13 MeV: the total lies in barns.
    EXPECT_GT(c.totalBarn, 1);
    EXPECT_LT(c.totalBarn, 10);
    // Fission takes a good part above the barrier (about 6 MeV), the mean near the GDR.
    EXPECT_GT(c.fissionCS, 0.1 * 1000 * c.totalBarn);
    EXPECT_GT(c.fissionMean, 8);
    EXPECT_LT(c.fissionMean, 20);

    // Photon numbers at 2 and 20 MeV against the published formulas; xi from
    // beta gamma of 500 MeV/u (u = 931.494 MeV) and the sum of the radii.
    const double gamma = 1 + 500 / 931.494, beta = std::sqrt(1 - 1 / (gamma * gamma));
    const Celement gold(79, 118);
    const double R = Projectile->HalfDensityRadius() + gold.HalfDensityRadius();
    for (int m : {0, 16}) {
        const double E = 2 + 1.125 * m, xi = E * R / (beta * gamma * 197.3269804);
        EXPECT_NEAR(c.photons[0].x[m], xi, 2e-4 * xi);
        for (int k = 0; k < 3; ++k) {
            const double expected = BertulaniBaur(k, xi, beta, 79);
            EXPECT_NEAR(c.photons[k].values[m], expected, 1e-3 * expected) << k << " at " << E << " MeV";
        }
    }
}

TEST_F(EMExcitationTest, CrossSectionsAgainstBeamEnergy)
{
    SetOddSettings();
    const DeexcitationSettings before = DeexcitationSettings::Current();
    EMCrossSectionCurves c;
    FillEMCrossSectionCurves(c, nullptr, {});
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    ASSERT_EQ(c.totalEM.n, 6);
    EXPECT_EQ(c.totalEM.x[6], 3000);
    EXPECT_EQ(c.sigmaExcitation.x[0], 20);
    // Equivalent photons grow with the Lorentz factor: so does the cross section.
    for (int i = 1; i <= 6; ++i) EXPECT_GT(c.totalEM.values[i], c.totalEM.values[i - 1]);
    for (int i = 0; i <= 6; ++i) {
        EXPECT_LE(c.emFission.values[i], c.totalEM.values[i]);
        EXPECT_GE(c.sigmaExcitation.values[i], 0);
    }
    EXPECT_DOUBLE_EQ(c.totalMax, c.totalEM.values[6]);
}

// 238U at 1 GeV/u on lead and the fragment 140Xe.
using FragmentPlotTest = CoulombFissionFragmentTest;

TEST_F(FragmentPlotTest, SummaryWithUnitWeights)
{
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, nullptr, 0, 0, {});
    ASSERT_FALSE(d.stopped);
    for (double w : d.weights) EXPECT_EQ(w, 1);
    // The grids: N 2..144, Z 2..91, A 4..235.
    EXPECT_EQ(d.curves[0][0].first, 2);
    EXPECT_EQ(d.curves[0][0].last, 144);
    EXPECT_EQ(d.curves[2][3].last, 91);
    EXPECT_EQ(d.curves[3][5].first, 4);
    EXPECT_EQ(d.curves[3][5].last, 235);
    for (int p = 0; p < 4; ++p) {
        const distribution2 &first = d.curves[p][0];
        EXPECT_DOUBLE_EQ(d.yLow[p], 0.01 * first.values[first.n / 2]) << p;
        EXPECT_EQ(d.xLow[p], first.first - 0.5);
        EXPECT_EQ(d.xHigh[p], first.last + 0.5);
    }
    // Two fragments per fission of 1 mb: every element yield sums to 2 mb.
    for (int k = 0; k < 6; ++k) {
        double sum = 0;
        for (int i = 0; i <= d.curves[2][k].n; ++i) sum += d.curves[2][k].values[i];
        EXPECT_NEAR(sum, 2, 0.02) << k;
    }
    // The last point of the final neutron yield stays 0; the markers sit on the fragment.
    EXPECT_EQ(d.curves[1][2].values[d.curves[1][2].n], 0);
    EXPECT_EQ(d.markers[0], 86);
    EXPECT_EQ(d.markers[2], 54);
    EXPECT_EQ(d.markers[3], 140);
}

TEST_F(FragmentPlotTest, EMNormalisationDropsStepsBeyondTheFunction)
{
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, nullptr, 0, 1, {});
    distribution function(0, 1, 16);
    FissionProbabilityVsExcitation(nullptr, function, MidTargetBeamEnergy(), 70);
    for (int k = 0; k < 6; ++k) {
        const double E = d.barrier + FragmentCSPlotData::Steps[k];
        if (E > function.last) {
            EXPECT_EQ(d.weights[k], 0) << k;
            EXPECT_EQ(d.curves[2][k].MaxValue(), 0) << k;
        } else {
            EXPECT_GT(d.weights[k], 0) << k;
        }
    }
    // B + 70 MeV lies always above the function's end at 70 MeV.
    EXPECT_EQ(d.weights[5], 0);
    EXPECT_GT(d.weights[2], d.weights[0]);
}

TEST_F(FragmentPlotTest, PartialFormFarFromTheFissionProducts)
{
    SettingFragment->SetNucleus(Celement(6, 6, 6));
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, nullptr, 1, 0, {});
    // The neutron line of the element runs over all neutron numbers (2..144).
    const int lo[4] = {2, 2, 2, 4}, hi[4] = {144, 144, 144, 235};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(d.xLow[p], lo[p] - 0.5) << p;
        EXPECT_EQ(d.xHigh[p], hi[p] + 2.5) << p;
    }
}

TEST_F(FragmentPlotTest, PartialFormTracesTheFragmentAndLeavesTheDispatcherAlone)
{
    OptionsRecord->FisDeexcitFunctionPoints = 2;
    OptionsRecord->FisEXmanually = 20;
    OptionsRecord->FisCSmanually = 1000;
    CreateCrossSectionDispatcher(nullptr);
    const double before[3] = {CrossSectionDispatcher->CoulombFissionCS(140, 54, false),
                              CrossSectionDispatcher->CoulombFissionCS(100, 40, false),
                              CrossSectionDispatcher->CoulombFissionCS(132, 50, false)};
    const FissionCS *table = CoulombFissionTable;
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, nullptr, 1, 0, {});
    // The isotone line of N = 86 peaks near Z 54 (unchanged charge density: Z/N of 238U).
    const distribution2 &isotones = d.curves[1][0];
    const double peakZ = isotones.first + isotones.MaxIndex();
    EXPECT_NEAR(peakZ, 86 * 92.0 / 146, 3);
    // x ranges from the positive part of the 70 MeV curve, widened 0.5 and 2.5.
    double a = 0, b = 0;
    d.curves[2][5].NonZeroRange(a, b);
    EXPECT_EQ(d.xLow[2], a - 0.5);
    EXPECT_EQ(d.xHigh[2], b + 2.5);
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(CrossSectionDispatcher->CoulombFissionCS(140, 54, false), before[0]);
    EXPECT_EQ(CrossSectionDispatcher->CoulombFissionCS(100, 40, false), before[1]);
    EXPECT_EQ(CrossSectionDispatcher->CoulombFissionCS(132, 50, false), before[2]);

    // The neodymium line of 152Nd reaches past N = 91, where a grid of
    // charges (2 to Z - 1 of the beam) would cut it.
    SettingFragment->SetNucleus(Celement(60, 92, 60));
    FillFragmentCSPlot(d, nullptr, 1, 0, {});
    d.curves[2][5].NonZeroRange(a, b);
    EXPECT_GT(b, 91);
    ASSERT_GE(d.curves[2][0].last, 92);
    EXPECT_GT(d.curves[2][0].values[92 - 2], 0);
}

// With the EM weights the 70 MeV step lies beyond the EM-fission function:
// its curve is empty, so every partial x range is the whole grid, widened by
// 0.5 below and 2.5 above, although the lower steps have positive values.
TEST_F(FragmentPlotTest, PartialRangeWithEMWeightsIsTheWholeGrid)
{
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, nullptr, 1, 1, {});
    ASSERT_EQ(d.weights[5], 0);
    ASSERT_GT(d.weights[0], 0);
    for (int p = 0; p < 4; ++p) {
        const distribution2 &grid = d.curves[p][5];
        EXPECT_EQ(grid.MaxValue(), 0) << p;
        EXPECT_EQ(d.xLow[p], grid.first - 0.5) << p;
        EXPECT_EQ(d.xHigh[p], grid.last + 2.5) << p;
    }
    EXPECT_GT(d.curves[1][0].MaxValue(), 0);
}

TEST_F(FragmentPlotTest, IsotopeChains)
{
    // Around 140Xe (N 86) every neighbour exists.
    ASSERT_GE(DecayModeCode(54, 84), 1);
    ASSERT_GE(DecayModeCode(54, 88), 1);
    EXPECT_EQ(FissionIsotopeChain(54, 86, 4), (std::vector<int>{84, 85, 86, 87, 88}));
    EXPECT_EQ(FissionIsotopeChain(54, 86, 1), (std::vector<int>{86}));
    EXPECT_EQ(FissionIsotopeChain(54, 86, 2), (std::vector<int>{85, 86, 87}));
    // At the neutron-rich edge only lighter isotopes come in.
    int edge = 86;
    while (DecayModeCode(54, edge + 1) >= 1) ++edge;
    const std::vector<int> chain = FissionIsotopeChain(54, edge, 4);
    EXPECT_EQ(chain, (std::vector<int>{edge - 3, edge - 2, edge - 1, edge}));
    // All isotopes: the whole element as the chart knows it, at most 100.
    const std::vector<int> all = FissionIsotopeChain(54, 86, 0);
    EXPECT_EQ(all.back(), edge);
    EXPECT_GE(DecayModeCode(54, all.front()), 1);
    EXPECT_LT(DecayModeCode(54, all.front() - 1), 1);
}

TEST_F(FragmentPlotTest, ExcitationFunctionsOfTheChainAndOfTheIntermediateSteps)
{
    FragmentExcitationPlotData d;
    FillFragmentExcitationPlot(d, nullptr, 0, 3, 0, {});
    ASSERT_EQ(d.curves.size(), 3u);
    EXPECT_EQ(d.curves[0].x[0], d.barrier + 1);
    EXPECT_EQ(d.curves[2].x[11], d.barrier + 110);
    EXPECT_GT(d.curves[1].MaxValue(), 0);
    EXPECT_GE(d.yMax, d.curves[1].MaxValue());
    // On every curve but the first nothing lies below its own first point.
    for (size_t k = 1; k < d.curves.size(); ++k)
        for (int j = 1; j < 12; ++j)
            if (d.curves[k].values[j] > 0) {
                EXPECT_GE(d.curves[k].values[j], d.curves[k].values[0]);
            }

    FragmentExcitationPlotData w;
    FillFragmentExcitationPlot(w, nullptr, 1, 1, 0, {});
    ASSERT_EQ(w.curves.size(), 4u);
    EXPECT_EQ(w.legends[1], std::string(SettingFragment->GetName(10)) + " - initial");
    // The final curve of 140Xe is the chain's curve of the fragment where
    // that one is not cut (its first point, and every point not below it).
    EXPECT_GT(w.curves[0].values[0], 0);
    for (int j = 0; j < 12; ++j)
        if (j == 0 || d.curves[1].values[j] > 0) {
            EXPECT_NEAR(w.curves[0].values[j], d.curves[1].values[j], 1e-12) << j;
        }
    // Each switch changes the fragment's yield at the lowest step.
    for (int k = 1; k < 4; ++k) EXPECT_NE(w.curves[k].values[0], w.curves[0].values[0]) << w.legends[k];
}

TEST_F(FragmentPlotTest, BarrierPotentialOfTheCompound)
{
    FusionFissionCompound(146);
    BarrierPotentialCurves c;
    ASSERT_TRUE(FillBarrierPotentialCurves(c, {}));
    ASSERT_EQ(c.liquidDrop.n + 1, 143);
    EXPECT_EQ(c.liquidDrop.first, 2);
    EXPECT_EQ(c.liquidDrop.last, 144);
    EXPECT_EQ(c.liquidDrop.values[73 - 2], 0);
    EXPECT_GT(c.liquidDrop.values[72 - 2], 0);
    EXPECT_GT(c.stiffness, 0);
    // By hand at N' = 82, 60 and 73: terms of channel 1 at 82 and 146 - 82 = 64,
    // of channel 2 at 90 and 56, the negative ones summed.
    auto term = [](double dU, double C, double d) { return dU + C / 2 * d * d; };
    for (int Nl : {82, 60, 73}) {
        double shells = 0;
        for (double t : {term(-2.5, 1.4, Nl - 82), term(-2.5, 1.4, Nl - 64), term(-5.5, 0.16, Nl - 90),
                         term(-5.5, 0.16, Nl - 56)})
            if (t < 0) shells += t;
        EXPECT_NEAR(c.withShells.values[Nl - 2] - c.liquidDrop.values[Nl - 2], shells, 1e-12) << Nl;
    }
    EXPECT_NEAR(c.withShells.values[82 - 2] - c.liquidDrop.values[82 - 2], -2.5 + (-5.5 + 0.08 * 64), 1e-12);
    EXPECT_LE(c.yMin, -2.5);

    // A positive dU never lowers the curve.
    OptionsRecord->FissionShell0.dU = 3;
    OptionsRecord->FissionShell1.dU = 0.5;
    ASSERT_TRUE(FillBarrierPotentialCurves(c, {}));
    for (int i = 0; i <= c.liquidDrop.n; ++i) EXPECT_EQ(c.withShells.values[i], c.liquidDrop.values[i]);

    // An odd N: the two middle points are equal (truncation to 0).
    FusionFissionCompound(145);
    ASSERT_TRUE(FillBarrierPotentialCurves(c, {}));
    EXPECT_EQ(c.liquidDrop.values[72 - 2], 0);
    EXPECT_EQ(c.liquidDrop.values[73 - 2], 0);
    EXPECT_GT(c.liquidDrop.values[74 - 2], 0);
    // Other mechanisms take the beam.
    OptionsRecord->Reaction = 3;
    ASSERT_TRUE(FillBarrierPotentialCurves(c, {}));
    EXPECT_EQ(c.N, 146);

    // Too few neutrons to share: at N = 4 the grid has no interval and the
    // progress would divide by zero; below 6 there are no curves.
    for (int N : {4, 5}) {
        FusionFissionCompound(N);
        int calls = 0;
        EXPECT_FALSE(FillBarrierPotentialCurves(c, [&calls](int) { ++calls; })) << N;
        EXPECT_EQ(calls, 0);
    }
    FusionFissionCompound(6);
    ASSERT_TRUE(FillBarrierPotentialCurves(c, {}));
    EXPECT_EQ(c.liquidDrop.n, 2);
}

} // namespace
