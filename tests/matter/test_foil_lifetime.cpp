// The radial density of a two-dimensional Gaussian beam spot, against its
// closed forms: r exp(-r^2/2) for sigma 1, and the share inside radius R,
// 1 - exp(-R^2 / (2 sigma^2)).
#include "matter/foil_lifetime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>

TEST(GaussianRadialDensity, ClosedFormsAndLimits)
{
    for (double r : {0.0, 0.3, 1.0, 1.5, 3.0})
        EXPECT_NEAR(GaussianRadialDensity(r, 1, 1), r * std::exp(-r * r / 2), 1e-15) << r;
    // The peak of the ring density lies at r = sigma.
    EXPECT_GT(GaussianRadialDensity(2.0, 2, 1), GaussianRadialDensity(1.9, 2, 1));
    EXPECT_GT(GaussianRadialDensity(2.0, 2, 1), GaussianRadialDensity(2.1, 2, 1));
    // Integral over r (Simpson, 2000 steps to 10 sigma) is the norm; the
    // share inside 1.5096 sigma is 68 %.
    const double sigma = 1.7, norm = 3;
    auto integral = [&](double to) {
        const int n = 2000;
        const double h = to / n;
        double s = GaussianRadialDensity(0, sigma, norm) + GaussianRadialDensity(to, sigma, norm);
        for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * GaussianRadialDensity(i * h, sigma, norm);
        return s * h / 3;
    };
    EXPECT_NEAR(integral(10 * sigma), norm, 1e-9);
    EXPECT_NEAR(integral(std::sqrt(-2 * std::log(0.32)) * sigma) / norm, 0.68, 1e-9);
    // Outside its domain it is 0.
    EXPECT_EQ(GaussianRadialDensity(-0.5, 1, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, 1e-11, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, 1, -2), 0);
    EXPECT_EQ(GaussianRadialDensity(NAN, 1, 1), 0);
    EXPECT_EQ(GaussianRadialDensity(1, NAN, 1), 0);
}

// ---------------------------------------------------------------------------
// The stripper-foil lifetime model against hand calculations.

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double SigmaSB = 5.67e-12; // W/(cm2 K4), the model's Stefan-Boltzmann constant

// A 40Ar beam of 10 MeV/u and 1000 pnA on 1 um of carbon with a 1 mm x 1 mm
// spot, from the initial settings; the settings come back afterwards.
class FoilModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = FoilSettings;
        FoilSettings = FoilSettingsRecord();
    }
    void TearDown() override { FoilSettings = saved; }
    static FoilLifetimeModel Model(int Z = 18, int N = 22, double micrometres = 1, double x = 1, double y = 1,
                                   double pnA = 1000, double energy = 10)
    {
        const double spot[6] = {x, 0, y, 0, 0, 0};
        return FoilLifetimeModel(Cproj(Z, N, Z, energy, pnA, 1), Compound(6, micrometres, 2), spot);
    }
    FoilSettingsRecord saved;
};

} // namespace

TEST_F(FoilModelTest, CarbonHeatCapacityAndItsClamps)
{
    // c(T) = 0.0127 + 0.002872 T - 1.45e-6 T^2 + 3.12e-10 T^3 - 2.38e-14 T^4
    // J/(g K), evaluated by hand; T limited to T0 .. 3973 K.
    const FoilLifetimeModel m = Model();
    struct Case { double T, c; } cases[] = {
        {300, 0.75203122}, {3973, 2.1717176483}, {5000, 2.1717176483}, {293, 0.7373875150}, {10, 0.7373875150}};
    for (const Case &k : cases) EXPECT_NEAR(m.FoilHeatCapacity(k.T), k.c, 1e-8) << k.T;
    FoilSettings.CapacityMode = 1;
    for (double T : {10.0, 300.0, 5000.0}) EXPECT_EQ(m.FoilHeatCapacity(T), 0.502) << T;
}

TEST_F(FoilModelTest, EquilibriumTemperatureRadiatesFromBothFaces)
{
    // (T0^4 + P / (2 eps sigma))^(1/4) = (293^4 + 100 / (1.6 * 5.67e-12))^(1/4).
    EXPECT_NEAR(FoilLifetimeModel::FoilEquilibriumTemperature(100, 0.8, 293), 1822.41, 0.01);
    EXPECT_EQ(FoilLifetimeModel::FoilEquilibriumTemperature(0, 0.8, 293), 293);
    EXPECT_EQ(FoilLifetimeModel::FoilEquilibriumTemperature(100, 0, 293), 293);
}

TEST_F(FoilModelTest, GaussianSpotCentreFluxAndArea)
{
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(m.Calculate());
    EXPECT_DOUBLE_EQ(m.SpotSigma, 1);
    // Peak of a 1 uA Gaussian of sigma 0.1 cm: 1 / (2 pi sigma^2).
    EXPECT_NEAR(m.FluxDensity, 1 / (2 * Pi * 0.01), 0.01 * 15.915);
    // Exact 90 % area of a Gaussian: pi sigma^2 2 ln 10 = 0.14468 cm2. The
    // table's plain running sum of 513 samples gives 0.1440 (radius factor
    // 2.141 instead of 2.146).
    EXPECT_NEAR(m.Area, Pi * 0.01 * 2 * std::log(10.0), 0.01 * 0.14468);
    EXPECT_NEAR(m.Area, 0.1440, 0.0002);
    EXPECT_DOUBLE_EQ(m.SpotLength, 2);
    // Uniform shapes: pi x y and 4 x y; a zero area gives no flux.
    FoilSettings.SpotShape = 1;
    ASSERT_TRUE(m.Calculate());
    EXPECT_NEAR(m.Area, Pi * 0.01, 1e-12);
    EXPECT_NEAR(m.FluxDensity, 1 / (Pi * 0.01), 1e-9);
    FoilSettings.SpotShape = 2;
    m.Spot[2] = 0;
    ASSERT_TRUE(m.Calculate());
    EXPECT_EQ(m.FluxDensity, 0);
}

TEST_F(FoilModelTest, GaussianSpotOfNoSizeStopsAfterTheSpot)
{
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(m.Calculate());
    const double flux = m.FluxDensity, area = m.Area, T = m.Temperature, duty = m.DutyFactor;
    m.Spot[0] = 0;
    FoilSettings.FluxStructure = 1;
    EXPECT_FALSE(m.Calculate());
    EXPECT_EQ(m.SpotSigma, 0);
    EXPECT_EQ(m.FluxDensity, flux);
    EXPECT_EQ(m.Area, area);
    EXPECT_EQ(m.Temperature, T);
    EXPECT_EQ(m.DutyFactor, duty);
}

TEST_F(FoilModelTest, TimeStructureOfPulsesAndRotation)
{
    FoilLifetimeModel m = Model();
    // Rotating target: c = 2x / (2 pi f R) = 2 mm / (2 pi 5 Hz 200 mm).
    FoilSettings.FluxStructure = 2;
    ASSERT_TRUE(m.Calculate());
    EXPECT_NEAR(m.ReducedPulse, 3.1831e-4, 1e-8);
    EXPECT_EQ(m.ReducedFrequency, 5);
    EXPECT_NEAR(m.DutyFactor, 3.1831e-4 * 5, 1e-8);
    // A pulsed beam of 0.01 s at 5 Hz: 0.01 / 0.2.
    FoilSettings.FluxStructure = 1;
    ASSERT_TRUE(m.Calculate());
    EXPECT_NEAR(m.DutyFactor, 0.05, 1e-15);
    // Pulsed beam on the rotating target: the shorter spot passage wins.
    FoilSettings.FluxStructure = 3;
    ASSERT_TRUE(m.Calculate());
    EXPECT_NEAR(m.ReducedPulse, 3.1831e-4, 1e-8);
    // A stationary beam is always on.
    FoilSettings.FluxStructure = 0;
    ASSERT_TRUE(m.Calculate());
    EXPECT_EQ(m.DutyFactor, 1);
    EXPECT_TRUE(m.BeamOnAt(0.1));
    EXPECT_TRUE(m.BeamOnAt(123.4));
}

TEST_F(FoilModelTest, BeamOnInstantsOfAPulse)
{
    FoilLifetimeModel m = Model();
    m.ReducedPulse = 0.01;
    m.ReducedFrequency = 5;
    struct Case { double t; bool on; } cases[] = {{0.005, true}, {0.2, true}, {0.1, false}, {0.01, true}};
    for (const Case &k : cases) EXPECT_EQ(m.InBeamPulse(k.t), k.on) << k.t;
    m.DutyFactor = 0.05;
    EXPECT_FALSE(m.BeamOnAt(0.1));
    m.DutyFactor = 0;
    EXPECT_FALSE(m.BeamOnAt(0.005));
}

TEST_F(FoilModelTest, PlotTimeGrid)
{
    FoilLifetimeModel m = Model();
    m.DutyFactor = 1;
    m.RiseTime = 1e-6;
    m.PlateauTime = 1e-5;
    FoilSettings.PlotDimension = 0;
    m.ComputePlotTimeGrid();
    EXPECT_EQ(m.StepCount[0], 500);
    EXPECT_EQ(m.StepCount[1], 500);
    EXPECT_EQ(m.StepCount[2] + m.StepCount[3] + m.StepCount[4], 0);
    EXPECT_EQ(m.Cycles, 1);
    // rise steps * 100 RiseTime + plateau steps * PlateauTime.
    EXPECT_NEAR(m.PlotRange, 500 * 100 * 1e-6 + 500 * 1e-5, 1e-15);
    FoilSettings.PlotDimension = 4;
    m.ComputePlotTimeGrid();
    EXPECT_EQ(m.StepCount[0], 2500);
    EXPECT_EQ(m.StepCount[1], 9997500);

    // A pulse of 1 ms whose 100 rise steps of 100 * 1e-6 s (10 ms) outlast
    // it: the whole pulse rises, no on-plateau.
    m.DutyFactor = 0.05;
    m.ReducedPulse = 1e-3;
    m.CoolingTime = 1e-7;
    FoilSettings.PlotDimension = 1;
    m.ComputePlotTimeGrid();
    EXPECT_EQ(m.StepCount[0], 100);
    EXPECT_EQ(m.StepCount[1], 0);
    EXPECT_EQ(m.PhaseTime[0], 1e-3);
    EXPECT_EQ(m.PhaseTime[1], 0);
    // Beam off for 19 ms: 1 ms of fall, then 18 ms of plateau, at most 300 steps.
    EXPECT_EQ(m.StepCount[2], 100);
    EXPECT_EQ(m.StepCount[3], 300);
    EXPECT_NEAR(m.PhaseTime[2], 1e-3, 1e-15);
    EXPECT_NEAR(m.PhaseTime[3], 18e-3, 1e-12);
    EXPECT_EQ(m.StepCount[4], 500);
    EXPECT_EQ(m.Cycles, 10000 / 500);
    EXPECT_NEAR(m.PlotRange, 20 * 20e-3, 1e-12);
    // A pulse of 0 s leaves no steps: one cycle instead of a division by 0.
    m.ReducedPulse = 0;
    m.ComputePlotTimeGrid();
    EXPECT_EQ(m.StepCount[4], 0);
    EXPECT_EQ(m.Cycles, 1);
}

TEST_F(FoilModelTest, DisplacementCrossSectionReachesTheRutherfordLimit)
{
    // For eps > 10 the reduced nuclear stopping is ln(eps)/(2 eps), and then
    // sigma_d 2 Ed = 2 pi Z1^2 Z2^2 e^4 M1 ln(eps) / (M2 E_lab), the high-energy
    // limit of nuclear stopping, with E_lab = M1 E and e^2 = 1.44e-7 eV cm.
    const double e2 = 1.44e-7;
    for (int Z : {18, 92}) {
        const Cproj beam(Z, Z == 18 ? 22 : 146, Z, 10, 1, 1);
        const Celement carbon(6, 6);
        const double M1 = beam.IonMass(Z), M2 = carbon.AtomicMass();
        const double a = 4.77e-9 * std::pow(std::sqrt(double(Z)) + std::sqrt(6.0), -2.0 / 3);
        const double eps = 6.945e12 * a * M1 * M2 * 10 / (Z * 6 * (M1 + M2));
        ASSERT_GT(eps, 10) << Z;
        const double Ed = 25;
        const double Elab = M1 * 10 * 1e6; // eV
        const double limit = 2 * Pi * Z * Z * 36.0 * e2 * e2 * M1 * std::log(eps) / (M2 * Elab);
        const double sigma = FoilLifetimeModel::DisplacementCrossSection(beam, carbon, Ed);
        EXPECT_NEAR(sigma * 2 * Ed / limit, 1, 1e-3) << Z;
        EXPECT_EQ(FoilLifetimeModel::DisplacementCrossSection(beam, carbon, 0), 0);
    }
}

TEST_F(FoilModelTest, DerivedK1FollowsTheBeamZ)
{
    // k1 = 50 exp(-0.07 Z): Z = 10 gives 24.83, Z = 36 gives 4.023.
    for (auto [Z, N, k1] : {std::tuple{10, 10, 24.83}, std::tuple{36, 48, 4.023}}) {
        FoilLifetimeModel m = Model(Z, N);
        ASSERT_TRUE(m.Calculate());
        EXPECT_NEAR(m.K1, k1, 0.005) << Z;
    }
    FoilSettings.SelectK1 = 0;
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(m.Calculate());
    EXPECT_EQ(m.K1, 50);
}

TEST_F(FoilModelTest, LostPowerFollowsTheFoilThickness)
{
    // 1 mm of carbon stops 10 MeV/u argon: all the power stays in the foil.
    FoilLifetimeModel thick = Model(18, 22, 1000);
    ASSERT_TRUE(thick.Calculate());
    EXPECT_GT(thick.PowerDensity, 0);
    EXPECT_DOUBLE_EQ(thick.PowerLost, thick.PowerDensity);
    FoilLifetimeModel none = Model(18, 22, 0);
    ASSERT_TRUE(none.Calculate());
    EXPECT_EQ(none.PowerLost, 0);
    FoilLifetimeModel thin = Model(18, 22, 0.05), twice = Model(18, 22, 0.1);
    ASSERT_TRUE(thin.Calculate());
    ASSERT_TRUE(twice.Calculate());
    EXPECT_GT(thin.PowerLost, 0);
    EXPECT_NEAR(twice.PowerLost / thin.PowerLost, 2, 0.02);
}

TEST_F(FoilModelTest, BeamOfNoIntensityWearsNothing)
{
    FoilLifetimeModel m = Model(18, 22, 1, 1, 1, 0);
    ASSERT_TRUE(m.Calculate());
    EXPECT_EQ(m.FluxDensity, 0);
    EXPECT_EQ(m.PowerDensity, 0);
    EXPECT_EQ(m.ParticleFlux, 0);
    EXPECT_EQ(m.DisplacementRate, 0);
    EXPECT_LT(m.RadiationLifetime, 0);
    EXPECT_LT(m.SublimationLifetime, 0);
    EXPECT_EQ(m.Temperature, 293);
}

TEST_F(FoilModelTest, RadiationLifetimeAtItsTwoEnds)
{
    // tau = K1 Kd^-1.25 exp(-k2/T) with Kd proportional to the displacement
    // cross section, which goes as 1/Ed; the temperature does not depend on
    // Ed. So tau goes as Ed^1.25 and to 0 with Ed, while a foil that no ion
    // reaches (or no ion fast enough to displace an atom) lives for ever.
    FoilLifetimeModel reference = Model();
    ASSERT_TRUE(reference.Calculate());
    ASSERT_GT(reference.RadiationLifetime, 0);
    FoilSettings.DisplacementEnergy = 25e-6;
    FoilLifetimeModel small = Model();
    ASSERT_TRUE(small.Calculate());
    EXPECT_NEAR(small.RadiationLifetime / reference.RadiationLifetime, std::pow(1e-6, 1.25), 1e-9 * std::pow(1e-6, 1.25));

    struct Case { const char *what; double Ed, pnA, energy; bool infinite; } cases[] = {
        {"displacement energy 0", 0, 1000, 10, false},
        {"no beam current, displacement energy 0", 0, 0, 10, true},
        {"no beam current", 25, 0, 10, true},
        {"ions at rest", 25, 1000, 0, true},
    };
    for (const Case &c : cases) {
        FoilSettings.DisplacementEnergy = c.Ed;
        FoilLifetimeModel m = Model(18, 22, 1, 1, 1, c.pnA, c.energy);
        ASSERT_TRUE(m.Calculate()) << c.what;
        EXPECT_EQ(m.DisplacementRate, 0) << c.what;
        if (c.infinite) EXPECT_LT(m.RadiationLifetime, 0) << c.what;
        else EXPECT_EQ(m.RadiationLifetime, 0) << c.what;
    }
}

TEST_F(FoilModelTest, StationarySublimationModel)
{
    FoilLifetimeModel m = Model();
    const double P = 100, d0 = 1e-4; // W/cm2, cm
    const FoilSettingsRecord &s = FoilSettings;
    // At the initial thickness the rate's temperature is the equilibrium one
    // for W P: (1.7 * 100 / (2 * 0.8 * 5.67e-12))^(1/4).
    const double T = std::pow(s.WAVOcoef * P / (2 * s.epsilon * SigmaSB), 0.25);
    EXPECT_NEAR(T, 2080.59, 0.01);
    const double x = P * s.WAVOcoef / (2 * d0 * d0 * s.epsilon * SigmaSB);
    const double r0 = m.SublimationRateStationary(d0, x, s.AlphaStationary);
    EXPECT_NEAR(r0, -6.385e-9, 0.001e-9);
    EXPECT_NEAR(r0, -7.83e10 * std::exp(-83500 / T) / std::sqrt(T), 1e-15);

    // The lifetime against the exact half-thinning time of the same rate law,
    // the integral of dd / |rate(d)| from d0/2 to d0 (Simpson, 2000 steps).
    // The 128 Euler steps on the logarithmic grid come out about 15 % short.
    distribution table(0, 1, 128);
    const double lifetime = m.StationarySublimationLifetime(table, P);
    auto inverse = [&](double d) { return 1 / std::fabs(m.SublimationRateStationary(d, x, s.AlphaStationary)); };
    const int n = 2000;
    const double h = (d0 / 2) / n;
    double sum = inverse(d0 / 2) + inverse(d0);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * inverse(d0 / 2 + i * h);
    const double exact = sum * h / 3;
    EXPECT_NEAR(lifetime / exact, 1, 0.2) << lifetime << " s against " << exact << " s";
    // The table starts at 0.01 tau0 = 0.01 d0 / |r0| and holds micrometres.
    EXPECT_NEAR(table.first, std::log10(0.01 * d0 / -r0), 1e-9);
    EXPECT_NEAR(table.values[0], 1, 1e-12);

    // No emissivity: -1 at once, the table untouched.
    distribution untouched(0, 1, 128);
    FoilSettings.epsilon = 0;
    EXPECT_EQ(m.StationarySublimationLifetime(untouched, P), -1);
    EXPECT_EQ(untouched.first, 0);
    EXPECT_EQ(untouched.values[0], 0);
}

TEST_F(FoilModelTest, TemperatureRate)
{
    const FoilLifetimeModel m = Model();
    const double rho = 2e-4; // g/cm2
    EXPECT_EQ(m.FoilTemperatureRate(293, rho, 0), 0);
    EXPECT_EQ(m.FoilTemperatureRate(200, rho, 0), 0);
    // At T0 the radiation balances the surroundings: only P / (rho c(T0)).
    EXPECT_NEAR(m.FoilTemperatureRate(293, rho, 50), 50 / (rho * 0.7373875150), 1e-3);
    EXPECT_LT(m.FoilTemperatureRate(1500, rho, 0), 0);
    EXPECT_EQ(m.FoilTemperatureRate(293, 0, 50), 0);
}

TEST_F(FoilModelTest, PulsedSublimationRate)
{
    // -alpha exp(-83500 / T) / sqrt(T), alpha = 8.12e10.
    const FoilLifetimeModel m = Model();
    EXPECT_NEAR(m.SublimationRatePulsed(2000) / -1.3404e-9, 1, 1e-4);
    EXPECT_NEAR(m.SublimationRatePulsed(3000) / -1.2110e-3, 1, 1e-4);
    EXPECT_EQ(m.SublimationRatePulsed(0.5), 0);
}

// ---------------------------------------------------------------------------
// The numbers of the three foil plots.

namespace {

// A foil of 1 mg/cm2 of carbon under a stationary beam that loses P W/cm2 in
// it, with the time grid the calculation plans for that power.
FoilLifetimeModel StationaryHeating(double P)
{
    const double spot[6] = {1, 0, 1, 0, 0, 0};
    FoilLifetimeModel m(Cproj(18, 22, 18, 10, 1000, 1), Compound(6, 1, 3), spot);
    m.FluxDensity = 1;
    m.PowerDensity = m.PowerLost = P;
    m.DutyFactor = 1;
    m.Temperature = FoilLifetimeModel::FoilEquilibriumTemperature(P, FoilSettings.epsilon,
                                                                  FoilSettings.InitialTemperature);
    m.PlanTemperatureTimes();
    return m;
}

} // namespace

TEST_F(FoilModelTest, PulsedPlotHeatingFollowsTheRadiationClosedForm)
{
    // No sublimation, c = 0.7 J/(g K), 1 mg/cm2, eps 0.8, T0 1 K, 100 W/cm2:
    // dT/dt = b (Te^4 - T^4), b = 2 eps sigma / (rho c), Te = (P / 2 eps sigma)^(1/4),
    // solved by t(T) = [ln((Te + T)/(Te - T)) + 2 atan(T / Te)] / (4 b Te^3).
    FoilSettings.AlphaPulsed = 0;
    FoilSettings.CapacityMode = 1;
    FoilSettings.CapacityConstant = 0.7;
    FoilSettings.InitialTemperature = 1;
    const FoilLifetimeModel m = StationaryHeating(100);
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    const double b = 2 * 0.8 * SigmaSB / (1e-3 * 0.7), Te = std::pow(100 / (2 * 0.8 * SigmaSB), 0.25);
    auto tau = [&](double T) { return (std::log((Te + T) / (Te - T)) + 2 * std::atan(T / Te)) / (4 * b * Te * Te * Te); };
    // Te / 2 after (ln 3 + 2 atan 1/2) / (4 b Te^3) = 6.45999 ms, by hand.
    EXPECT_NEAR(tau(Te / 2), 6.45999e-3, 1e-8);
    EXPECT_EQ(r.End, FoilPulsedSimulation::AllSteps);
    EXPECT_EQ(r.MixedSteps, 0);
    EXPECT_EQ(r.SplitSteps, 0); // every step of the grid is short enough as it is
    ASSERT_EQ(r.LastPoint, 10000);
    int checked = 0;
    for (int i = 1; i <= r.LastPoint; ++i) {
        const double T = r.Temperature.values[i];
        if (T > 0.9 * Te) continue;
        EXPECT_NEAR((r.Temperature.x[i] - r.StartTime) / (tau(T) - tau(1)), 1, 1e-3) << "point " << i << ", " << T << " K";
        ++checked;
    }
    EXPECT_GE(checked, 5);
    EXPECT_NEAR(r.Temperature.values[r.LastPoint] / FoilLifetimeModel::FoilEquilibriumTemperature(100, 0.8, 1), 1, 1e-4);
    // Nothing sublimates: the thickness stays 1 mg/cm2 and the beam-on power at 100 %.
    EXPECT_EQ(r.Thickness.values[r.LastPoint], 1);
    EXPECT_EQ(r.PowerLost.values[r.LastPoint], 100);
    EXPECT_LT(r.Lifetime, 0);
    EXPECT_DOUBLE_EQ(r.EndTime, r.StartTime + m.PlotRange);
}

TEST_F(FoilModelTest, PulsedPlotLifetimeAtQuasiEquilibrium)
{
    // The foil heats in milliseconds and then sits at the equilibrium of its
    // present areal density, T(rho)^4 = T0^4 + q rho / (2 eps sigma), while it
    // thins at alpha exp(-83500 / T) / sqrt(T): half of it goes in
    // the integral of d rho / |rate(T(rho))| from rho0 / 2 to rho0.
    const double T0 = 293, rho0 = 1e-3;
    const double P = 2 * 0.8 * SigmaSB * (std::pow(3000.0, 4) - std::pow(T0, 4)); // equilibrium 3000 K
    const FoilLifetimeModel m = StationaryHeating(P);
    EXPECT_NEAR(m.Temperature, 3000, 1e-6);
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    const double q = P / rho0;
    auto inverseRate = [&](double rho) {
        const double T = std::pow(std::pow(T0, 4) + q * rho / (2 * 0.8 * SigmaSB), 0.25);
        return std::sqrt(T) / (8.12e10 * std::exp(-83500 / T));
    };
    const int n = 2000;
    const double h = (rho0 / 2) / n;
    double sum = inverseRate(rho0 / 2) + inverseRate(rho0);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * inverseRate(rho0 / 2 + i * h);
    const double quasiStatic = sum * h / 3;
    ASSERT_GT(r.Lifetime, 0);
    EXPECT_NEAR(r.Lifetime / quasiStatic, 1, 0.02) << r.Lifetime << " s against " << quasiStatic << " s";

    // As it thins it cools: at the end it sits at the equilibrium of what is left.
    EXPECT_EQ(r.End, FoilPulsedSimulation::AllSteps);
    const double rhoEnd = r.Thickness.values[10000] / 1000;
    EXPECT_LT(rhoEnd, rho0 / 2);
    EXPECT_NEAR(r.Temperature.values[10000] / std::pow(std::pow(T0, 4) + q * rhoEnd / (2 * 0.8 * SigmaSB), 0.25), 1, 1e-3);
    EXPECT_LT(r.ThicknessMin, 500);
    EXPECT_LT(r.ThicknessMax, 1000);
    EXPECT_GT(r.TemperatureMax, 2990);
    EXPECT_LE(r.TemperatureMax, 3000.01);

    // At an equilibrium of 6000 K the foil goes within the rise: an early
    // end, at the start of the last step tried, whose values were stored.
    const double hotP = 2 * 0.8 * SigmaSB * (std::pow(6000.0, 4) - std::pow(T0, 4));
    const FoilLifetimeModel hot = StationaryHeating(hotP);
    const FoilPulsedSimulation early = PulsedSublimationSimulation(hot);
    EXPECT_TRUE(early.End == FoilPulsedSimulation::WornThrough || early.End == FoilPulsedSimulation::Clamped)
        << early.End;
    ASSERT_EQ(early.Stride, 1);
    ASSERT_GT(early.LastPoint, 1);
    ASSERT_LT(early.LastPoint, 2500);
    EXPECT_EQ(early.StepsTried, early.LastPoint);
    EXPECT_EQ(early.EndTime, early.Thickness.x[early.LastPoint - 1]);
    EXPECT_GT(early.Lifetime, 0);
    EXPECT_LT(early.Lifetime, early.Thickness.x[early.LastPoint]);
    // Points never written keep their first abscissae and 0.
    const double step = hot.PlotRange / 10000;
    for (int i : {early.LastPoint + 1, (early.LastPoint + 10000) / 2, 10000}) {
        EXPECT_NEAR(early.Temperature.x[i], early.StartTime + i * step, 1e-9 * hot.PlotRange) << i;
        EXPECT_EQ(early.Temperature.values[i] + early.PowerLost.values[i] + early.Thickness.values[i], 0) << i;
    }
}

TEST_F(FoilModelTest, PulsedPlotWarmsAFewKelvinWithoutRunningAway)
{
    // 0.003 W/cm2 on 1 mg/cm2 warms the foil by P / (8 eps sigma T0^3) =
    // 3.2 K, while the grid's rise steps are each worth 100 K of warming at
    // the starting rate: 31 times the radiation's relaxation time. Taken
    // whole, a step multiplies the distance to the equilibrium by the
    // Runge-Kutta factor 1 - 31 + 31^2/2 - 31^3/6 + 31^4/24 = 3.4e4 and the
    // temperature runs negative at once; in parts the foil warms smoothly to
    // its equilibrium and stays there.
    const double P = 0.003;
    const FoilLifetimeModel m = StationaryHeating(P);
    const double Te = FoilLifetimeModel::FoilEquilibriumTemperature(P, 0.8, 293);
    EXPECT_NEAR(Te - 293, 0.003 / (8 * 0.8 * SigmaSB * std::pow(293.0, 3)), 0.1); // to first order
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    EXPECT_EQ(r.End, FoilPulsedSimulation::AllSteps);
    EXPECT_GT(r.SplitSteps, 0);
    ASSERT_EQ(r.LastPoint, 10000);
    for (int i = 1; i <= 10000; ++i) {
        ASSERT_GE(r.Temperature.values[i], r.Temperature.values[i - 1] - 1e-9) << i;
        ASSERT_LE(r.Temperature.values[i], Te + 1e-9) << i;
    }
    EXPECT_NEAR(r.Temperature.values[10000], Te, 1e-6);
    EXPECT_NEAR(r.TemperatureMax, Te, 1e-6);
}

TEST_F(FoilModelTest, PulsedPlotStoresEveryThousandthOfTenMillionSteps)
{
    FoilSettings.AlphaPulsed = 0;
    FoilSettings.PlotDimension = 4;
    const FoilLifetimeModel m = StationaryHeating(100);
    ASSERT_EQ(m.Dimension, 10000000);
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    EXPECT_EQ(r.Temperature.n, 10000);
    EXPECT_EQ(r.Stride, 1000);
    EXPECT_EQ(r.LastPoint, 10000);
    EXPECT_EQ(r.StepsTried, 10000000);
    // Step i ends at t_s + min(i, 2500) rise steps + the plateau steps after them.
    const double rise = m.PhaseTime[0] / m.StepCount[0], plateau = m.PhaseTime[1] / m.StepCount[1];
    for (int point : {1, 2, 3, 4, 5000, 10000}) {
        const double i = 1000.0 * point;
        const double t = r.StartTime + std::min(i, 2500.0) * rise + std::max(i - 2500, 0.0) * plateau;
        EXPECT_NEAR(r.Temperature.x[point] / t, 1, 1e-9) << point;
    }
}

TEST_F(FoilModelTest, PulsedPlotStepsAcrossABeamSwitchChangeNothing)
{
    // 0.01 s at 5 Hz, 1000 steps, every one stored.
    FoilSettings.FluxStructure = 1;
    FoilSettings.PlotDimension = 0;
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(m.Calculate());
    ASSERT_DOUBLE_EQ(m.DutyFactor, 0.05);
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m);
    ASSERT_EQ(r.Stride, 1);
    ASSERT_EQ(r.LastPoint, 1000);
    int straddling = 0, changing = 0;
    for (int i = 1; i <= r.LastPoint; ++i) {
        const double ta = r.Temperature.x[i - 1], tb = r.Temperature.x[i], tm = ta + (tb - ta) / 2;
        const bool on = m.BeamOnAt(ta);
        if (on != m.BeamOnAt(tm) || on != m.BeamOnAt(tb)) {
            ++straddling;
            EXPECT_EQ(r.Temperature.values[i], r.Temperature.values[i - 1]) << i;
            EXPECT_EQ(r.Thickness.values[i], r.Thickness.values[i - 1]) << i;
        } else if (r.Temperature.values[i] != r.Temperature.values[i - 1]) {
            ++changing;
        }
    }
    // Two switches a cycle, and the foil warms and cools in between.
    EXPECT_GE(straddling, 2 * m.Cycles - 1);
    EXPECT_EQ(straddling, r.MixedSteps);
    EXPECT_GT(changing, 500);
    // The power curve follows the beam: on at the first stored point, off later.
    EXPECT_GT(r.PowerLost.values[1], 99);
    EXPECT_EQ(*std::min_element(r.PowerLost.values, r.PowerLost.values + 1001), 0);
}

TEST_F(FoilModelTest, PulsedPlotStopsWhenAskedAndOnEmptyPlans)
{
    FoilSettings.AlphaPulsed = 0;
    const FoilLifetimeModel m = StationaryHeating(100);
    std::vector<int> seen;
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m, [&](int percent) {
        seen.push_back(percent);
        return percent >= 10; // step 1000 of 10000
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(r.End, FoilPulsedSimulation::Stopped);
    EXPECT_EQ(r.StepsTried, 1000);
    EXPECT_EQ(r.LastPoint, 1000);
    EXPECT_EQ(r.EndTime, r.Temperature.x[1000]);
    EXPECT_GT(r.Temperature.values[1000], 1000);
    EXPECT_EQ(r.Temperature.values[1001], 0);

    // No power lost: the power curve is 0 rather than 0 / 0, the foil stays at T0.
    FoilSettings.PlotDimension = 0;
    const FoilPulsedSimulation cold = PulsedSublimationSimulation(StationaryHeating(0));
    ASSERT_EQ(cold.LastPoint, 1000);
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_EQ(cold.PowerLost.values[i], 0) << i;
        ASSERT_EQ(cold.Temperature.values[i], 293) << i;
    }

    // A pulse of 0 s plans no step: the run shows its first points only.
    FoilLifetimeModel empty = StationaryHeating(100);
    empty.DutyFactor = 0.05;
    empty.ReducedPulse = 0;
    empty.ReducedFrequency = 5;
    empty.PlanTemperatureTimes();
    ASSERT_EQ(empty.StepCount[4], 0);
    const FoilPulsedSimulation none = PulsedSublimationSimulation(empty);
    EXPECT_EQ(none.End, FoilPulsedSimulation::NoSteps);
    EXPECT_EQ(none.StepsTried, 0);
    EXPECT_EQ(none.LastPoint, 0);
    EXPECT_EQ(none.Temperature.values[0], 293);
    EXPECT_EQ(none.Thickness.values[0], 1);
}

TEST_F(FoilModelTest, RadiationPlotIonsAndPoints)
{
    // An argon beam is one of the five reference ions; carbon is not and
    // comes sixth, under its own name.
    FoilLifetimeModel argon = Model();
    ASSERT_TRUE(argon.Calculate());
    const FoilRadiationCurves a = RadiationDamageCurves(argon);
    ASSERT_EQ(a.Ions.size(), 5u);
    FoilLifetimeModel carbon = Model(6, 6);
    ASSERT_TRUE(carbon.Calculate());
    const double modelK1 = carbon.K1;
    FoilSettings.SelectK1 = 0; // changed after the calculation: the plot takes the settings of now
    FoilSettings.foil_k1 = 7;
    const FoilSettingsRecord before = FoilSettings;
    const FoilRadiationCurves c = RadiationDamageCurves(carbon);
    ASSERT_EQ(c.Ions.size(), 6u);
    EXPECT_EQ(c.Ions[5].Legend, std::string(Cproj(6, 6, 6, 10, 1, 1).GetName(10)));
    const int Zs[6] = {5, 10, 18, 28, 36, 6};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(c.Ions[k].Ion.Z, Zs[k]);
        EXPECT_EQ(c.Ions[k].Ion.energy, 10);
        EXPECT_EQ(c.Ions[k].K1, 7);
        EXPECT_EQ(c.Ions[k].Lifetime.n, 60);
        EXPECT_EQ(c.Ions[k].Lifetime.first, -1);
        EXPECT_EQ(c.Ions[k].Lifetime.last, 6);
    }
    // k1 of the beam afterwards, the model and the settings untouched.
    EXPECT_EQ(c.K1, 7);
    EXPECT_EQ(carbon.K1, modelK1);
    EXPECT_EQ(FoilSettings.foil_k1, before.foil_k1);
    EXPECT_EQ(FoilSettings.SelectK1, 0);
    FoilSettings.SelectK1 = 1;
    const FoilRadiationCurves derived = RadiationDamageCurves(carbon);
    EXPECT_NEAR(derived.Ions[1].K1, 24.83, 0.005); // 50 exp(-0.07 * 10)
    EXPECT_NEAR(derived.K1, 50 * std::exp(-0.42), 1e-12);

    // 20Ne at x = 2.5 by hand: 1000 j pnA on 1 cm2, tau = k1 (pps sigma_d)^-1.25 exp(-k2 / T).
    const int i = 30;
    const double j = std::pow(10.0, 2.5);
    EXPECT_NEAR(derived.Ions[1].Lifetime.Abscissa(i), 2.5, 1e-12);
    Cproj neon(10, 10, 10, 10, 1000 * j, 1);
    const double pps = 1000 * j * 1e-9 / 1.602176634e-19;
    EXPECT_NEAR(neon.intensity[2] / pps, 1, 1e-4);
    const Compound foil(carbon.Foil);
    const double after = neon.EnergyAfter(10, foil, foil.Thickness(3));
    ASSERT_GT(after, 0);
    ASSERT_LT(after, 10);
    const double P = (1 - after / 10) * neon.intensity[3] * 1000;
    const double T = FoilLifetimeModel::FoilEquilibriumTemperature(P, 0.8, 293);
    const double sigmaD = FoilLifetimeModel::DisplacementCrossSection(neon, carbon.FoilNucleus, 25);
    const double tau = 50 * std::exp(-0.7) * std::pow(neon.intensity[2] * sigmaD, -1.25) * std::exp(-870 / T);
    EXPECT_NEAR(derived.Ions[1].Temperature.values[i] / T, 1, 1e-12);
    EXPECT_NEAR(derived.Ions[1].Lifetime.values[i] / tau, 1, 1e-12);
    // Extremes over all ions and points, the temperatures below 7000 K only.
    EXPECT_LE(derived.LifetimeMin, tau);
    EXPECT_GE(derived.LifetimeMax, tau);
    EXPECT_LT(derived.TemperatureMax, 7000);
    EXPECT_GE(derived.TemperatureMin, 293);

    // A foil that stops the ions absorbs the whole beam power.
    FoilLifetimeModel thick = Model(18, 22, 1000);
    ASSERT_TRUE(thick.Calculate());
    const FoilRadiationCurves stopped = RadiationDamageCurves(thick);
    Cproj boron(5, 6, 5, 10, 1000 * j, 1);
    EXPECT_NEAR(stopped.Ions[0].Temperature.values[i] /
                    FoilLifetimeModel::FoilEquilibriumTemperature(boron.intensity[3] * 1000, 0.8, 293),
                1, 1e-12);

    // A stationary beam weighs the lifetimes 1, 0.01 s at 5 Hz 1 / 0.05 = 20.
    EXPECT_EQ(a.LifetimeWeight, 1);
    FoilSettings.FluxStructure = 1;
    ASSERT_TRUE(argon.Calculate());
    EXPECT_NEAR(RadiationDamageCurves(argon).LifetimeWeight, 20, 1e-9);
}

TEST_F(FoilModelTest, StationarySublimationPlotCurves)
{
    FoilLifetimeModel m = Model();
    ASSERT_TRUE(m.Calculate());
    m.FluxDensity = 10; // on the grid: x = 1 is point 96
    const FoilSettingsRecord before = FoilSettings;
    std::vector<int> seen;
    const FoilSublimationCurves c = StationarySublimationCurves(m, [&](int p) { seen.push_back(p); });
    EXPECT_EQ(FoilSettings.epsilon, before.epsilon);
    EXPECT_EQ(c.Emissivity.n, 50);
    EXPECT_EQ(c.Current.n, 256);
    EXPECT_NEAR(c.Emissivity.Abscissa(50), 1, 1e-12);
    ASSERT_EQ(seen.size(), 257u);
    EXPECT_EQ(seen.back(), 100);
    ASSERT_TRUE(c.HasCurrent);
    distribution table(0, 1, 256);
    EXPECT_NEAR(c.Current.values[96], std::log10(m.StationarySublimationLifetime(table, m.PowerLost)), 1e-9);
    // Each emissivity point: its own lifetime at the lost power.
    for (int i : {0, 20, 50}) {
        FoilSettings.epsilon = 0.01 + i * 0.0198;
        const double L = m.StationarySublimationLifetime(table, m.PowerLost);
        EXPECT_NEAR(c.Emissivity.values[i], L > 1e-30 && L < 1e60 ? std::log10(L) : 0, 1e-9) << i;
    }
    FoilSettings.epsilon = before.epsilon;
    // Current points lie within the caps: lifetimes up to 1e-30 s give 0,
    // from 1e30 s on 30; a current low enough never sublimates (-2) and gives 0.
    for (int i = 0; i <= 256; ++i) {
        EXPECT_GT(c.Current.values[i], -30) << i;
        EXPECT_LE(c.Current.values[i], 30) << i;
    }
    EXPECT_EQ(c.Current.values[0], 0);
    EXPECT_LT(c.CurrentXMin, 1);
    EXPECT_GT(c.CurrentXMax, 1);

    // No lost power: every lifetime is -2; the emissivity points stay 0.
    m.PowerLost = 0;
    const FoilSublimationCurves cold = StationarySublimationCurves(m);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(cold.Emissivity.values[i], 0) << i;
    EXPECT_GT(cold.EmissivityMin, cold.EmissivityMax);
    // No current density: no current curve rather than a division by 0.
    m.FluxDensity = 0;
    EXPECT_FALSE(StationarySublimationCurves(m).HasCurrent);
}
