// RF kicker: the deflection of an ion against a numerical integration of its
// transverse motion through the drifts and the RF field, and the tuning of
// the RF phase and of the slits to the setting fragment.
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/block_factory.h"
#include "optics/block_kicker.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double C = 0.299792458; // m/ns

using KickerTest = RfBeamLineTest;

// Transverse position (mm) at the end of the block of an ion entering it at
// time t (ns) with the angle (mrad): x'' = a0 sin(omega T - phi0) between the
// electrodes (T the absolute time in s), no force in the drifts; velocity
// Verlet steps in time.
double IntegratedDeflection(const BLOCK_Kicker &k, double E, double t, double angle, double a0)
{
    const double v = BetaFromEnergy(E) * C * 1e9; // m/s
    const double omega = k.AngularFrequency(), phi0 = k.Phase * M_PI / 180;
    const double t0 = t * 1e-9 + k.DriftBefore / v, t1 = t0 + k.ElectrodeLength / v;
    double x = 0, u = std::sin(angle * 1e-3) * v;
    x += u * (t0 - t * 1e-9); // drift before
    const int steps = 200000;
    const double h = (t1 - t0) / steps;
    auto a = [&](double T) { return a0 * std::sin(omega * T - phi0); };
    for (int i = 0; i < steps; ++i) {
        const double T = t0 + i * h;
        const double uh = u + 0.5 * h * a(T);
        x += h * uh;
        u = uh + 0.5 * h * a(T + h);
    }
    x += u * k.DriftAfter / v; // drift after
    return 1000 * x;
}
} // namespace

TEST_F(KickerTest, NewBlockFieldVoltageGapAndElementMode)
{
    auto *k = dynamic_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, nullptr, nullptr));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->category, 3);
    EXPECT_DOUBLE_EQ(k->GetLength(false), 0.7);
    EXPECT_DOUBLE_EQ(k->ActiveFraction, 1);
    EXPECT_DOUBLE_EQ(k->GetField(), 2500); // 100 kV / 40 mm
    EXPECT_EQ(k->ApertureX.Slits.Use, 0);
    EXPECT_EQ(k->ApertureY.Slits.Use, 1);
    EXPECT_EQ(k->ApertureX.AcceptanceOn + k->ApertureY.AcceptanceOn, 0);
    EXPECT_EQ(k->GetFrequency(), 20);
    k->FrequencyMode = 1;
    EXPECT_EQ(k->GetFrequency(), 19);

    k->SetField(10); // ignored in voltage mode
    EXPECT_DOUBLE_EQ(k->GetField(), 2500);
    k->SetGap(0);
    EXPECT_DOUBLE_EQ(k->Gap, 1);
    EXPECT_DOUBLE_EQ(k->GetField(), 100000);
    k->SetVoltageMode(false);
    k->SetVoltage(5); // ignored in field mode
    EXPECT_DOUBLE_EQ(k->Voltage, 100);
    k->SetField(3000);
    EXPECT_DOUBLE_EQ(k->GetVoltage(), 3);

    k->DriftBefore = 1;
    k->DriftAfter = 2;
    EXPECT_DOUBLE_EQ(k->GetLength(false), 3.7);
    EXPECT_DOUBLE_EQ(k->ActiveFraction, 0.7 / 3.7);
    k->SetConstructionMode(1);
    EXPECT_EQ(k->DriftBefore + k->DriftAfter, 0);
    EXPECT_DOUBLE_EQ(k->length, 0.7);
    EXPECT_DOUBLE_EQ(k->Maps.Own(0, 1), 0.7);
    EXPECT_DOUBLE_EQ(k->Maps.Own(2, 3), 0.7);
    EXPECT_EQ(k->Maps.SecondOrder, 0);
}

TEST_F(KickerTest, DeflectionAgreesWithIntegratedMotion)
{
    BLOCK_Kicker k(nullptr, nullptr);
    k.DriftBefore = 0.5;
    k.DriftAfter = 1.5;
    k.SetVoltageMode(false);
    k.SetField(2500);
    Creglage ion(16, 26, 16);
    const double a0 = 2500e3 * 16 * 1.6021766208e-19 / (ion.IonMass(16) * 1.660538921e-27);
    const double E = 50;
    for (double phase : {0.0, 37.0, 145.0, 300.0})
        for (double t : {0.0, 13.3, 171.0})
            for (double angle : {0.0, 2.0}) {
                k.Phase = phase;
                const double expected = IntegratedDeflection(k, E, t, angle, a0);
                const double amplitude = std::max(std::fabs(expected), 1.0);
                EXPECT_NEAR(k.Deflection(ion, E, t, angle), expected, 1e-6 * amplitude)
                    << phase << " " << t << " " << angle;
            }
    // The deflection angle over the electrodes.
    const double d = k.Deflection(ion, E, 10, 0);
    EXPECT_NEAR(k.DeflectionAngle, 1000 * std::atan(d / 700), 1e-12);
    // Half an RF period (25 ns at 20 MHz) later the kick is reversed.
    EXPECT_NEAR(k.Deflection(ion, E, 10 + 25, 0), -d, 1e-9 * std::fabs(d));
    EXPECT_EQ(k.Deflection(ion, 5e-5, 10, 0), 0);
}

// Without an RF frequency the deflection formulas would divide by omega^2
// (NaN); the kicker then acts as its static field a0 sin(-phase), which the
// integrated motion gives as well.
TEST_F(KickerTest, WithoutAnRfFrequencyTheFieldIsStatic)
{
    BLOCK_Kicker k(nullptr, nullptr);
    k.DriftBefore = 0.5;
    k.DriftAfter = 1.5;
    k.SetVoltageMode(false);
    k.SetField(2500);
    k.FrequencyMode = 1;
    k.OwnFrequency = 0;
    Creglage ion(16, 26, 16);
    const double a0 = 2500e3 * 16 * 1.6021766208e-19 / (ion.IonMass(16) * 1.660538921e-27);
    for (double phase : {0.0, 37.0, 300.0}) {
        k.Phase = phase;
        const double expected = IntegratedDeflection(k, 50, 13.3, 2, a0);
        const double d = k.Deflection(ion, 50, 13.3, 2);
        ASSERT_TRUE(std::isfinite(d)) << phase;
        EXPECT_NEAR(d, expected, 1e-6 * std::max(std::fabs(expected), 1.0)) << phase;
    }
}

TEST_F(KickerTest, TuningRulesAndSlits)
{
    BLOCK_Kicker k(nullptr, nullptr);
    k.DriftAfter = 2;
    const double E = 50, t = 40;
    // Amplitude of the deflection over one period.
    double amplitude = 0;
    for (int i = 0; i < 3600; ++i) {
        k.Phase = i * 0.1;
        amplitude = std::max(amplitude, std::fabs(k.Deflection(*SettingFragment, E, t)));
    }
    ASSERT_GT(amplitude, 1);

    // Mode 0 moves only the slits, keeping their width.
    SlitInterval &slits = k.ApertureY.Slits;
    slits.SetEdges(-5, 11, 0, 0);
    k.TuningMode = 0;
    k.Phase = 33;
    k.TuneAt(E, t);
    EXPECT_EQ(k.Phase, 33);
    EXPECT_NEAR(slits.PlusEdge - slits.MinusEdge, 16, 1e-12);
    EXPECT_NEAR(slits.Centre(), k.Deflection(*SettingFragment, E, t), 1e-9);

    // Rules 0 and 1 end at zeros, rules 2 and 3 at the extremes.
    k.TuningMode = 1;
    for (int rule : {0, 1}) {
        k.TuneOnPosition = rule;
        k.TuneAt(E, t);
        EXPECT_LT(std::fabs(k.Deflection(*SettingFragment, E, t)), 1e-3 * amplitude) << rule;
        EXPECT_NEAR(slits.Centre(), 0, 1e-12);
    }
    k.TuneOnPosition = 3;
    k.TuneAt(E, t);
    const double top = k.Deflection(*SettingFragment, E, t);
    EXPECT_NEAR(top, amplitude, 1e-3 * amplitude);
    EXPECT_NEAR(slits.Centre(), top, 1e-9);
    k.TuneOnPosition = 2;
    k.TuneAt(E, t);
    EXPECT_NEAR(k.Deflection(*SettingFragment, E, t), -amplitude, 1e-3 * amplitude);

    // Rules 4 and 5 find the phase whose deflection is the slit centre; a
    // centre beyond the largest deflection ends at that maximum.
    for (int rule : {4, 5}) {
        k.TuneOnPosition = rule;
        slits.MoveCentre(0.4 * amplitude);
        k.TuneAt(E, t);
        EXPECT_NEAR(k.Deflection(*SettingFragment, E, t), 0.4 * amplitude, 2e-3 * amplitude) << rule;
        EXPECT_GE(k.Phase, 0);
        EXPECT_LT(k.Phase, 360);
    }
    slits.MoveCentre(2 * amplitude);
    k.TuneOnPosition = 4;
    k.TuneAt(E, t);
    EXPECT_NEAR(k.Deflection(*SettingFragment, E, t), amplitude, 1e-3 * amplitude);
}

TEST_F(KickerTest, SaveAndRestoreKeepPhaseAndSlits)
{
    BLOCK_Kicker k(nullptr, nullptr);
    k.Phase = 120;
    k.ApertureY.Slits.SetEdges(-3, 7, 0, 0);
    k.SaveSetting();
    k.Phase = 10;
    k.ApertureY.Slits.SetEdges(-30, 30, 0, 0);
    k.RestoreSetting();
    EXPECT_EQ(k.Phase, 120);
    EXPECT_EQ(k.ApertureY.Slits.MinusEdge, -3);
    EXPECT_EQ(k.ApertureY.Slits.PlusEdge, 7);
}
