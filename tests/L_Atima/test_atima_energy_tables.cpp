// Range, straggling and layer results of the energy-loss library checked
// against integrals of the stopping power taken independently here
// (adaptive Simpson in ln E), and the edge cases of the layer interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "L_Atima/atima14/atima_data_cache.h"
#include "L_Atima/atima14/atima_energy_tables.h"
#include "L_Atima/atima14/atima_stopping.h"
#include "atima_test_support.h"

namespace {

double SimpsonStep(const std::function<double(double)> &f, double a, double b, double fa, double fm,
                   double fb, double whole, double tol, int depth)
{
    const double m = 0.5 * (a + b), lm = 0.5 * (a + m), rm = 0.5 * (m + b);
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    if (depth <= 0 || std::fabs(left + right - whole) <= 15 * tol)
        return left + right + (left + right - whole) / 15;
    return SimpsonStep(f, a, m, fa, flm, fm, left, tol / 2, depth - 1) +
           SimpsonStep(f, m, b, fm, frm, fb, right, tol / 2, depth - 1);
}

// Integral of g(E) dE from e1 to e2, taken in u = ln E.
double Integrate(const std::function<double(double)> &g, double e1, double e2, double relTol = 1e-7)
{
    auto f = [&](double u) {
        const double E = std::exp(u);
        return g(E) * E;
    };
    const double a = std::log(e1), b = std::log(e2);
    const double fa = f(a), fb = f(b), fm = f(0.5 * (a + b));
    const double whole = (b - a) / 6 * (fa + 4 * fm + fb);
    return SimpsonStep(f, a, b, fa, fm, fb, whole, relTol * std::fabs(whole) + 1e-300, 40);
}

double S(const AtimaProjectile &p, const AtimaMaterial &m, double E)
{
    AtimaProjectile q = p;
    return AtimaStoppingPower(q, E, m);
}

double Omega2(const AtimaProjectile &p, const AtimaMaterial &m, double E)
{
    AtimaProjectile q = p;
    q.T = E;
    return AtimaEnergyStragglingRate(q, m, AtimaDefaultConfig);
}

double Theta(const AtimaProjectile &p, const AtimaMaterial &m, double E)
{
    AtimaProjectile q = p;
    q.T = E;
    return AtimaAngularScatteringRate(q, m);
}

struct LayerCase
{
    const char *what;
    AtimaProjectile p;
    AtimaMaterial m;
};

std::vector<LayerCase> Cases()
{
    AtimaMaterial carbon = AtimaOneElementMaterial(0, 6, 2.0, 5.0); // 5 g/cm2 graphite
    AtimaMaterial lead = AtimaOneElementMaterial(0, 82, 11.35, 1.0);
    AtimaMaterial water = Water(75);
    water.thickness = 2.0;
    return {{"p 200 MeV in C", AtimaBareIon(1.00727647, 1, 200), carbon},
            {"238U 500 MeV/u in Pb", AtimaBareIon(238.05, 92, 500), lead},
            {"12C 100 MeV/u in water", AtimaBareIon(12, 6, 100), water}};
}

TEST(AtimaEnergyTables, RangeAndLayerAgreeWithIntegralsOfStopping)
{
    for (const LayerCase &c : Cases()) {
        const AtimaProjectile &p = c.p;
        const double A = p.A, Ein = p.T;
        auto invS = [&](double E) { return A / S(p, c.m, E); };
        // Range from 0.001 MeV/u.
        const double R = Integrate(invS, 0.001, Ein);
        EXPECT_NEAR(AtimaRange(p, c.m, Ein), R, 1e-4 * R) << c.what;
        // Range straggling.
        const double VR = Integrate(
            [&](double E) { return A * Omega2(p, c.m, E) / std::pow(S(p, c.m, E), 3); }, 0.001, Ein);
        EXPECT_NEAR(AtimaRangeStraggling(p, c.m, Ein), std::sqrt(VR), 1e-3 * std::sqrt(VR)) << c.what;

        const AtimaLayerResult r = AtimaCalculateLayer(p, c.m);
        ASSERT_GT(r.Eout, 0.001) << c.what;
        EXPECT_EQ(r.Ein, Ein);
        // The layer's thickness is the path between Eout and Ein.
        EXPECT_NEAR(Integrate(invS, r.Eout, Ein), c.m.thickness, 1e-4 * c.m.thickness + 2e-5) << c.what;
        EXPECT_NEAR(r.Eloss, (Ein - r.Eout) * A, 1e-9 * r.Eloss);
        EXPECT_NEAR(r.range, R, 1e-4 * R);
        EXPECT_NEAR(r.dEdx_in, S(p, c.m, Ein), 1e-3 * r.dEdx_in) << c.what;
        EXPECT_NEAR(r.dEdx_out, S(p, c.m, r.Eout), 1e-3 * r.dEdx_out) << c.what;
        EXPECT_NEAR(r.sigma_r, std::sqrt(VR), 1e-3 * std::sqrt(VR));
        // Energy straggling at the exit: S(Eout)/A * sqrt(A * int Omega^2/S^3).
        const double dV = Integrate(
            [&](double E) { return A * Omega2(p, c.m, E) / std::pow(S(p, c.m, E), 3); }, r.Eout, Ein);
        const double sigmaE = S(p, c.m, r.Eout) * std::sqrt(dV) / A;
        EXPECT_NEAR(r.sigma_E, sigmaE, 5e-3 * sigmaE) << c.what;
        // Angular straggling: int theta(E) A/S dE. The tables take the rate at
        // the upper end of each grid cell (cells span a factor 1.047 in energy,
        // theta ~ 1/E^2 at low velocity), which lowers the variance by up to
        // about 4.6 %: sigma lies at most 2.5 % below the exact integral.
        const double th =
            Integrate([&](double E) { return Theta(p, c.m, E) * A / S(p, c.m, E); }, r.Eout, Ein);
        EXPECT_LE(r.sigma_a, std::sqrt(th)) << c.what;
        EXPECT_GT(r.sigma_a, 0.975 * std::sqrt(th)) << c.what;
        // Time of flight: int A dE / (rho beta c S).
        const double tof =
            Integrate([&](double E) { return A / (c.m.density * 29.9792458 * AtimaBeta(E) * S(p, c.m, E)); },
                      r.Eout, Ein);
        EXPECT_NEAR(r.tof, tof, 1e-4 * tof) << c.what;
        EXPECT_NEAR(AtimaTimeOfFlight(p, c.m, r.Eout), tof, 1e-4 * tof);
    }
}

TEST(AtimaEnergyTables, TablesWithoutCacheMatchCachedEntry)
{
    const AtimaProjectile p = AtimaBareIon(4, 2, 100);
    const AtimaMaterial m = AtimaOneElementMaterial(0, 13, 2.699, 0.1);
    const AtimaDataPoint &d = AtimaCache().Get(p, m, AtimaDefaultConfig);
    const std::vector<double> range = AtimaRangeTable(p, m), var = AtimaRangeVarianceTable(p, m),
                              ang = AtimaAngularVarianceTable(p, m), tof = AtimaTimeOfFlightTable(p, m);
    ASSERT_EQ(range.size(), 500u);
    for (int i : {0, 100, 300, 499}) {
        EXPECT_NEAR(range[i], d.range[i], 1e-12 * d.range[i]);
        EXPECT_NEAR(var[i], d.rangeVariance[i], 1e-10 * d.rangeVariance[i]);
        EXPECT_NEAR(ang[i], d.angularVariance[i], 1e-12 * d.angularVariance[i]);
    }
    // Time of flight: cumulative from the first grid energy.
    EXPECT_GT(tof[499], tof[300]);
    EXPECT_EQ(tof[0], 0.0);
}

TEST(AtimaEnergyTables, StoppedIonAndThresholds)
{
    const AtimaMaterial thick = AtimaOneElementMaterial(0, 6, 2.0, 100.0);
    const AtimaLayerResult r = AtimaCalculateLayer(AtimaBareIon(1.00727647, 1, 100), thick);
    EXPECT_EQ(r.Eout, 0.0);
    EXPECT_EQ(r.dEdx_out, 0.0);
    EXPECT_EQ(r.sigma_E, 0.0);
    EXPECT_EQ(r.sigma_a, 0.0);
    EXPECT_EQ(r.tof, 0.0);
    EXPECT_GT(r.range, 0.0);
    EXPECT_GT(r.sigma_r, 0.0);
    EXPECT_NEAR(r.Eloss, 100 * 1.00727647, 1e-9);
    // 0.001 MeV/u is computed, 0.0009 gives all zeros.
    const AtimaMaterial thin = AtimaOneElementMaterial(0, 6, 2.0, 1e-9);
    EXPECT_EQ(AtimaCalculateLayer(AtimaBareIon(4, 2, 0.001), thin).Ein, 0.001);
    const AtimaLayerResult z = AtimaCalculateLayer(AtimaBareIon(4, 2, 0.0009), thin);
    EXPECT_EQ(z.Ein, 0.0);
    EXPECT_EQ(z.range, 0.0);
    // The last grid energy returns the last table value; above, linear with
    // the end slope.
    const AtimaProjectile p = AtimaBareIon(1.00727647, 1);
    const AtimaDataPoint &d = AtimaCache().Get(p, thin, AtimaDefaultConfig);
    const double Tmax = AtimaEnergyGrid().values[499];
    EXPECT_DOUBLE_EQ(AtimaRange(p, thin, Tmax), d.range[499]);
    const double slope = d.rangeSpline.Derivative(Tmax);
    EXPECT_NEAR(AtimaRange(p, thin, 2 * Tmax), d.range[499] + slope * Tmax, 1e-9 * d.range[499]);
    // Lists return 0 below 0.001 MeV/u.
    const std::vector<double> e = AtimaEnergiesAfter(p, thin, {0.0005, 10.0});
    EXPECT_EQ(e[0], 0.0);
    EXPECT_GT(e[1], 9.99);
    EXPECT_EQ(AtimaStoppingFromRange(p, thin, std::vector<double>{0.0005})[0], 0.0);
}

TEST(AtimaEnergyTables, TimeOfFlightSwitchAndZeroDensity)
{
    AtimaConfig noTof = AtimaDefaultConfig;
    noTof.bytes[4] = 0x81;
    const AtimaMaterial m = AtimaOneElementMaterial(0, 13, 2.699, 0.5);
    EXPECT_EQ(AtimaCalculateLayer(AtimaBareIon(12, 6, 200), m, noTof).tof, 0.0);
    EXPECT_GT(AtimaCalculateLayer(AtimaBareIon(12, 6, 200), m).tof, 0.0);
    // No density: no time (rather than a division by zero).
    const AtimaMaterial noRho = AtimaOneElementMaterial(0, 13, 0.0, 0.5);
    const AtimaLayerResult r = AtimaCalculateLayer(AtimaBareIon(12, 6, 200), noRho);
    EXPECT_EQ(r.tof, 0.0);
    EXPECT_GT(r.Eout, 0.0);
}

TEST(AtimaEnergyTables, LayerStack)
{
    const AtimaProjectile p = AtimaBareIon(12, 6, 100);
    AtimaLayers stack;
    stack.Append(AtimaOneElementMaterial(0, 13, 2.699, 0.5));
    stack.Append(AtimaOneElementMaterial(0, 29, 8.96, 0.7));
    const AtimaMultiLayerResult r = AtimaCalculateLayers(p, stack);
    ASSERT_EQ(r.layers.size(), 2u);
    EXPECT_EQ(r.layers[1].Ein, r.layers[0].Eout);
    EXPECT_EQ(r.total.Ein, 100.0);
    EXPECT_EQ(r.total.Eout, r.layers[1].Eout);
    EXPECT_NEAR(r.total.Eloss, r.layers[0].Eloss + r.layers[1].Eloss, 1e-9);
    EXPECT_NEAR(r.total.sigma_a, std::hypot(r.layers[0].sigma_a, r.layers[1].sigma_a), 1e-12);
    EXPECT_NEAR(r.total.tof, r.layers[0].tof + r.layers[1].tof, 1e-12);
    EXPECT_EQ(r.total.range, 0.0);
    // A stack whose second layer stops the ion: later layers all zero, total
    // straggling 0.
    AtimaLayers stops =
        stack + AtimaOneElementMaterial(0, 82, 11.35, 50.0) + AtimaOneElementMaterial(0, 6, 2, 1);
    const AtimaMultiLayerResult s = AtimaCalculateLayers(p, stops);
    ASSERT_EQ(s.layers.size(), 4u);
    EXPECT_EQ(s.layers[2].Eout, 0.0);
    EXPECT_EQ(s.layers[3].Ein, 0.0);
    EXPECT_EQ(s.layers[3].Eloss, 0.0);
    EXPECT_EQ(s.total.sigma_E, 0.0);
    EXPECT_EQ(s.total.sigma_a, 0.0);
    EXPECT_EQ((stack + stack).materials.size(), 4u);
}

TEST(AtimaEnergyTables, Magnification)
{
    const AtimaProjectile p = AtimaBareIon(12, 6, 100);
    const auto none = AtimaMagnification(p, AtimaOneElementMaterial(0, 6, 2.0, 0.0), 100);
    EXPECT_EQ(none.first, 1.0);
    EXPECT_EQ(none.second, 1.0);
    // A slowing layer magnifies relative energy spreads (the slower ion loses
    // more): first > 1.
    const auto mag = AtimaMagnification(p, AtimaOneElementMaterial(0, 6, 2.0, 1.0), 100);
    EXPECT_GT(mag.first, 1.0);
    EXPECT_GT(mag.second, 1.0);
    const auto stop = AtimaMagnification(p, AtimaOneElementMaterial(0, 6, 2.0, 100.0), 100);
    EXPECT_EQ(stop.first, 0.0);
}

TEST(AtimaEnergyTables, FlatEntriesLeaveTheDefaultSettingsAlone)
{
    const AtimaConfig before = AtimaDefaultConfig;
    // One-element target (Z <= 200) and data-base material (Z > 200).
    const AtimaLayerResult a = AtimaFlatLayerResult(12, 6, 100, 12.0107, 6, 1.0, 2.0);
    EXPECT_GT(a.Eout, 0.0);
    EXPECT_LT(a.Eout, 100.0);
    const AtimaLayerResult w = AtimaFlatLayerResult(12, 6, 100, 0, 206, 1.0, 1.0); // water
    EXPECT_GT(w.Eout, 0.0);
    // The flat entry uses its own effective-charge model and output bytes but
    // leaves the process-wide default settings (which stopping method 4 uses)
    // as they were.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AtimaDefaultConfig.bytes[i], before.bytes[i]) << i;
    EXPECT_GT(AtimaFlatAngularStraggling(12, 6, 100, 90, 12.0107, 6), 0.0);
    EXPECT_GT(AtimaFlatEnergyStraggling(12, 6, 100, 90, 0, 206), 0.0);
    // Convenience form with the default settings.
    const AtimaLayerResult c = AtimaCalculateLayer(12, 6, 100, 12.0107, 6, 2.0, 1.0);
    EXPECT_NEAR(c.Eout,
                AtimaEnergyAfter(AtimaBareIon(12, 6), AtimaOneElementMaterial(12.0107, 6, 2, 1.0), 100),
                1e-12);
}

} // namespace
