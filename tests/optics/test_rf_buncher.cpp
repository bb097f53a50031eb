// RF buncher: the energy change of an ion crossing the gap at a given RF
// phase against the kick q V T sin(psi) of a thin gap and a numerical
// integration of the time-dependent field of a full gap.
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/block_buncher.h"
#include "optics/block_factory.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double C = 0.299792458; // m/ns

class BuncherTest : public RfBeamLineTest
{
protected:
    Creglage ion{16, 26, 16};
};

// Energy per nucleon after a gap of length g (m) with the uniform field
// V/g sin(omega t + phi0), integrated along the gap with fourth-order
// Runge-Kutta steps in x: dt/dx = 1/(beta c), dE/dx = q (V/g) sin(omega t + phi0) / m.
double IntegratedGap(double E, double t, double g, double V, double q, double m, double omega, double phi0)
{
    const int steps = 20000;
    const double h = g / steps;
    auto f = [&](double tt, double e, double &dt, double &de) {
        dt = 1 / (BetaFromEnergy(e) * C);
        de = q * V * 0.001 / g * std::sin(omega * tt * 1e-9 + phi0) / m;
    };
    for (int i = 0; i < steps; ++i) {
        double t1, e1, t2, e2, t3, e3, t4, e4;
        f(t, E, t1, e1);
        f(t + h / 2 * t1, E + h / 2 * e1, t2, e2);
        f(t + h / 2 * t2, E + h / 2 * e2, t3, e3);
        f(t + h * t3, E + h * e3, t4, e4);
        t += h / 6 * (t1 + 2 * t2 + 2 * t3 + t4);
        E += h / 6 * (e1 + 2 * e2 + 2 * e3 + e4);
    }
    return E;
}
} // namespace

TEST_F(BuncherTest, NewBlockAndFieldVoltageGap)
{
    auto *b = dynamic_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, nullptr, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->category, 2);
    EXPECT_DOUBLE_EQ(b->length, 0.2);
    EXPECT_DOUBLE_EQ(b->ActiveFraction, 1);
    EXPECT_DOUBLE_EQ(b->ElectricField, 2500);
    EXPECT_EQ(b->Phase, 90);
    EXPECT_EQ(b->TransitFactor(10), 1);
    EXPECT_EQ(b->GetFrequency(), 20);
    EXPECT_EQ(b->ApertureX.Slits.Use + b->ApertureY.Slits.Use, 0);

    // The given quantity is kept, the other follows the gap; a zero gap is 1 mm.
    b->SetField(100); // ignored: the voltage is given
    EXPECT_DOUBLE_EQ(b->ElectricField, 2500);
    b->SetGap(0);
    EXPECT_DOUBLE_EQ(b->Gap, 0.001);
    EXPECT_DOUBLE_EQ(b->GetVoltage(), 500);
    EXPECT_DOUBLE_EQ(b->GetField(), 500000);
    EXPECT_DOUBLE_EQ(b->length, 0.001);
    b->SetVoltageMode(false);
    b->SetVoltage(7); // ignored: the field is given
    EXPECT_DOUBLE_EQ(b->Voltage, 500);
    b->SetField(1000);
    b->SetGap(0.5);
    EXPECT_DOUBLE_EQ(b->GetVoltage(), 500);
    b->DriftBefore = 1;
    b->DriftAfter = 2;
    b->SetLength(99, false);
    EXPECT_DOUBLE_EQ(b->length, 3.5);
    EXPECT_DOUBLE_EQ(b->ActiveFraction, 0.5 / 3.5);

    // Optically a drift of its length (1 m: 1 mm per mrad); a request computes nothing.
    b->Maps.Own.SetZero();
    EXPECT_EQ(b->CalcMatrix(true), 0);
    EXPECT_EQ(b->Maps.Own(0, 0), 0);
    EXPECT_EQ(b->CalcMatrix(false), 1);
    EXPECT_DOUBLE_EQ(b->Maps.Own(0, 1), 3.5);
    EXPECT_DOUBLE_EQ(b->Maps.Own(2, 3), 3.5);
    EXPECT_DOUBLE_EQ(b->Maps.Own(0, 0), 1);
}

TEST_F(BuncherTest, TransitFactorPolynomialRange)
{
    auto at = [](double cmPerNs) { return BLOCK_Buncher::TransitFactorPolynomial(EnergyFromBeta(cmPerNs / 29.9792458)); };
    // 1 outside 1.517 .. 28.49 cm/ns.
    EXPECT_EQ(at(1.5), 1);
    EXPECT_EQ(at(28.6), 1);
    // Inside the fit's range, the polynomial by hand:
    // 3 cm/ns (4.7 MeV/u): -6.00043 + 5.48384*3 - 1.11337*9 - 0.12661*27 + 0.0737497*81
    //                      - 0.00941912*243 + 0.000401609*729 = 0.9899425;
    // 6 cm/ns (18.8 MeV/u): the same sum at x = 6 is 0.5475336.
    EXPECT_NEAR(at(3), 0.9899425, 1e-6);
    EXPECT_NEAR(at(6), 0.5475336, 1e-6);
    // A transit-time factor lies in [0, 1] at every velocity: the fit is
    // negative just above 1.517 cm/ns (below 1.5 MeV/u) and exceeds 1 from
    // about 40 MeV/u (500 at 15 cm/ns, 144 MeV/u).
    EXPECT_EQ(at(1.6), 0);
    EXPECT_EQ(at(15), 1);
    for (double x = 1.517; x <= 28.49; x += 0.01) {
        const double T = at(x);
        ASSERT_GE(T, 0) << x << " cm/ns";
        ASSERT_LE(T, 1) << x << " cm/ns";
    }
}

TEST_F(BuncherTest, NoVoltageDriftTimeAndLostIons)
{
    BLOCK_Buncher b(nullptr, nullptr);
    b.DriftBefore = 0.3;
    b.DriftAfter = 0.7;
    b.SetLength(0, false);
    b.SetVoltage(0);
    const double E = 20, t = 123;
    EXPECT_DOUBLE_EQ(b.TrackIon(ion, E, t), E);
    EXPECT_NEAR(b.RunningTime, t + 1.2 / (BetaFromEnergy(E) * C), 1e-9);
    ASSERT_NE(b.EnergyAlong, nullptr);
    EXPECT_EQ(b.EnergyAlong->n, DistributionPointCount);
    EXPECT_DOUBLE_EQ(b.EnergyAlong->last, 0.2);

    // Below 1e-4 MeV/u: -776 and the time as given.
    EXPECT_EQ(b.TrackIon(ion, 5e-5, t), -776);
    EXPECT_EQ(b.RunningTime, t);
    // A strong decelerating gap stops a slow ion: -777.
    b.SetVoltage(5000);
    b.Phase = 270;
    EXPECT_EQ(b.TrackIon(ion, 0.05, 0), -777);

    // A changed bin count rebuilds the passage distributions.
    const int saved = DistributionPointCount;
    DistributionPointCount = 40;
    b.SetVoltage(0);
    b.TrackIon(ion, E, t);
    EXPECT_EQ(b.TimeAlong->n, 40);
    DistributionPointCount = saved;
}

TEST_F(BuncherTest, ThinGapGainsQVTSinPsi)
{
    BLOCK_Buncher b(nullptr, nullptr);
    b.SetGap(0.001);
    b.SetVoltage(300);
    b.TransitMode = 1;
    b.GivenTransitFactor = 0.8;
    const double E = 10;
    const double m = ion.IonMass(16);
    for (double phase : {90.0, 270.0}) {
        b.Phase = phase;
        // t = 0 and no drift: the ion crosses the gap at psi = phase.
        const double gain = 16 * 300 * 0.001 * 0.8 * std::sin(phase * M_PI / 180) / m; // MeV/u
        EXPECT_NEAR(b.TrackIon(ion, E, 0) - E, gain, 1e-3 * std::fabs(gain)) << phase;
    }
}

TEST_F(BuncherTest, FullGapAgreesWithIntegratedField)
{
    BLOCK_Buncher b(nullptr, nullptr);
    b.FrequencyMode = 1; // own 97 MHz: the phase turns by several radians in the gap
    b.SetVoltage(500);
    b.DriftBefore = 0.4;
    b.SetLength(0, false);
    const double E = 5, t = 3.7;
    const double m = ion.IonMass(16);
    for (double phase : {0.0, 60.0, 200.0, 290.0}) {
        b.Phase = phase;
        const double tGap = t + 0.4 / (BetaFromEnergy(E) * C);
        const double expected =
            IntegratedGap(E, tGap, 0.2, 500, 16, m, b.AngularFrequency(), phase * M_PI / 180);
        const double got = b.TrackIon(ion, E, t);
        // Within 1e-3 of the largest gain q V / m of a thin gap.
        EXPECT_NEAR(got - E, expected - E, 1e-3 * 16 * 500 * 0.001 / m) << phase;
        EXPECT_NEAR(b.EnergyAlong->values[b.EnergyAlong->n], got, 1e-12);
        EXPECT_NEAR(b.TimeAlong->values[0], tGap, 1e-9);
    }
}
