// Events traced through small block chains against numbers that do not come
// from the program: the share of a beam that a slit passes (the program's
// Gaussian is a sum of 12 uniform numbers, whose distribution is the
// Irwin-Hall one), the dispersion of a sector magnet, times of flight over a
// known distance, an ion stopping in a detector, and where each loss is
// counted.
#include "tests/transmission/tracing_fixture.h"

#include "core/nuclei/kinematics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// P(|S - 6| <= a) for S the sum of 12 uniform numbers on (0, 1): the
// Irwin-Hall distribution, F(s) = 1/12! sum_k (-1)^k C(12, k) (s - k)^12
// over k = 0..floor(s) (J. O. Irwin, Biometrika 19 (1927) 225; P. Hall, ibid. 240).
double IrwinHallShare(double a)
{
    auto F = [](double s) {
        double sum = 0, binomial = 1, factorial = 1;
        for (int k = 1; k <= 12; ++k) factorial *= k;
        for (int k = 0; k <= 12 && k <= s; ++k) {
            sum += (k % 2 ? -1 : 1) * binomial * std::pow(s - k, 12);
            binomial = binomial * (12 - k) / (k + 1);
        }
        return sum / factorial;
    };
    return F(6 + a) - F(6 - a);
}

double Share(const TracingTest::Tally &t, int code)
{
    const auto it = t.codes.find(code);
    return it == t.codes.end() ? 0 : double(it->second) / t.events;
}

double StatisticalSigma(double p, int n)
{
    return std::sqrt(p * (1 - p) / n);
}

// The speed of an ion of kinetic energy E per nucleon (MeV/u) in m/ns:
// gamma = 1 + E / (u c^2), u c^2 = 931.494061 MeV (the program's atomic mass unit).
double Speed(double E)
{
    const double gamma = 1 + E / 931.494061;
    return 0.299792458 * std::sqrt(1 - 1 / (gamma * gamma));
}

} // namespace

TEST_F(TracingTest, SlitPassesTheSumOfUniformsShareOfTheBeam)
{
    const int n = 100000;
    // x: half-width 5 mm, slit at +-10 mm = +-2 widths.
    {
        beam[0] = 5;
        BLOCK_Drift *slit = Drift(0);
        SetSlitsX(slit, -10, 10);
        auto run = BeamRun(MClocation(0, slit, slit, slit), MClocation(2, slit, slit, slit));
        ASSERT_EQ(run->Prepare(), 2); // the beam itself
        const Tally t = Run(*run, n);
        const double p = IrwinHallShare(2);
        EXPECT_NEAR(Share(t, 1), p, 3 * StatisticalSigma(p, n));
        EXPECT_NEAR(Share(t, 1) + Share(t, MCtransmission::OpticSlits), 1.0, 1e-12);
        EXPECT_EQ(slit->McCounters.Losses[4], t.codes.at(MCtransmission::OpticSlits));
        EXPECT_EQ(slit->McCounters.Losses[0], slit->McCounters.Losses[4]);
        ExpectBalancedCounters();
        for (double x : t.x) ASSERT_LE(std::fabs(x), 10);
        delete slit;
    }
    // x': half-width 2 mrad over a 5 m drift (10 mm), slit at +-10 mm = +-1 width.
    {
        beam[0] = 0;
        beam[1] = 2;
        BLOCK_Drift *drift = Drift(5);
        SetSlitsX(drift, -10, 10);
        auto run = BeamRun(MClocation(0, drift, drift, drift), MClocation(2, drift, drift, drift));
        ASSERT_EQ(run->Prepare(), 2);
        const Tally t = Run(*run, n);
        const double p = IrwinHallShare(1), gauss = std::erf(1 / std::sqrt(2.0));
        ASSERT_GT(std::fabs(p - gauss), 2 * StatisticalSigma(p, n)); // the two shapes are told apart
        EXPECT_NEAR(Share(t, 1), p, 3 * StatisticalSigma(p, n));
        EXPECT_EQ(drift->McCounters.Losses[4], t.codes.at(MCtransmission::OpticSlits));
        ExpectBalancedCounters();
    }
}

TEST_F(TracingTest, SectorDipoleDispersesTheMomentum)
{
    beam[5] = 1; // dp/p half-width 1 %
    const double alpha = 30 * M_PI / 180, rho = 1;
    BLOCK_D *dipole = Dipole(rho, 30, BeamBrho());
    auto run = BeamRun(MClocation(0, dipole, dipole, dipole), MClocation(4, dipole, dipole, dipole));
    ASSERT_EQ(run->Prepare(), 2);
    const Tally t = Run(*run, 100000);
    ASSERT_EQ(t.codes.at(1), 100000);
    const double n = double(t.x.size());
    const double mean = std::accumulate(t.x.begin(), t.x.end(), 0.0) / n;
    double var = 0;
    for (double x : t.x) var += (x - mean) * (x - mean);
    // x = rho (1 - cos alpha) delta for a sector magnet (K. L. Brown, SLAC-75), delta r.m.s. 0.01.
    const double expected = rho * (1 - std::cos(alpha)) * 0.01 * 1000; // mm
    EXPECT_NEAR(std::sqrt(var / n), expected, 0.01 * expected);
    EXPECT_NEAR(mean, 0, 0.02);
}

TEST_F(TracingTest, TimeOfFlightBetweenTwoLayers)
{
    BLOCK_Compound *first = Matter(0);
    Drift(10);
    Drift(20);
    BLOCK_Compound *second = Matter(0);
    MClocation tof(16, second, first, second);
    auto run = BeamRun(tof, MClocation(7, second, second, second));
    ASSERT_EQ(run->Prepare(), 2);
    const double expected = 30 / Speed(100);
    double x, y;
    ASSERT_EQ(run->TraceEvent(x, y), 1);
    EXPECT_NEAR(x, expected, 1e-6);
    EXPECT_NEAR(y, 100, 1e-9);

    // From the RF: 10 MHz, t0 = 0, three periods: the time folded into 100 ns
    // plus 0, 100 or 200 ns, each about a third of the time.
    tof.RF_TOF = true;
    run = BeamRun(tof, MClocation(7, second, second, second));
    run->rfPeriods = 3;
    ASSERT_EQ(run->Prepare(), 2);
    const Tally t = Run(*run, 30000);
    int periods[3] = {0, 0, 0};
    const double folded = std::fmod(expected, 100);
    for (double v : t.x) {
        const double k = (v - folded) / 100;
        ASSERT_NEAR(k, std::round(k), 1e-6) << v;
        ASSERT_GE(k, -0.5);
        ASSERT_LT(k, 2.5);
        ++periods[int(std::lround(k))];
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(periods[k] / 30000.0, 1.0 / 3, 3 * StatisticalSigma(1.0 / 3, 30000));
}

TEST_F(TracingTest, IonStoppingInTheObservedDetectorIsNotLost)
{
    OptionsRecord->strag_ene = OptionsRecord->strag_ang = 1;
    BLOCK_Compound *detector = Matter(10000); // 10 g/cm2 of silicon: 12C at 100 MeV/u stops in about 2.2
    auto run = BeamRun(MClocation(13, detector, detector, detector), MClocation(7, detector, detector, detector));
    ASSERT_EQ(run->Prepare(), 2);
    EXPECT_EQ(run->intoBlock, detector);
    const Tally t = Run(*run, 2000);
    ASSERT_EQ(t.codes.at(1), 2000);
    const double EM = 100 * Creglage(6, 6, 6).IonMass(6); // the whole kinetic energy, MeV
    for (double x : t.x) ASSERT_NEAR(x, EM, 1e-9 * EM);
    EXPECT_EQ(detector->McCounters.Losses[0], 0);

    // Observed behind it, the same ion is lost in the detector.
    BLOCK_Drift *after = Drift(1);
    run = BeamRun(MClocation(0, after, after, after), MClocation(2, after, after, after));
    ASSERT_EQ(run->Prepare(), 2);
    const Tally lost = Run(*run, 100);
    EXPECT_EQ(lost.codes.at(MCtransmission::MatterPassage), 100);
    EXPECT_EQ(detector->McCounters.Losses[6], 100);
    EXPECT_EQ(after->McCounters.Stages[0], 0);
    ExpectBalancedCounters();
}
