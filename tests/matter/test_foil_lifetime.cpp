// The radial density of a two-dimensional Gaussian beam spot, against its
// closed forms: r exp(-r^2/2) for sigma 1, and the share inside radius R,
// 1 - exp(-R^2 / (2 sigma^2)).
#include "matter/foil_lifetime.h"

#include <cmath>
#include <tuple>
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
