// The solenoid model and the twin-solenoid system: coupling of field and
// current, the field of a finite coil (on the axis, Ampere's law, the
// divergence near the axis), the first-order matrix against the textbook
// hard-edge solenoid, the system matrix up to a path length, and the ray
// tracing through the fields.
#include "optics/solenoid.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double SpeedOfLight = 299792458.0;

double MaxDifference(const MATRIX &a, const MATRIX &b)
{
    double d = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) d = std::max(d, std::fabs(a(i, j) - b(i, j)));
    return d;
}

OPTICAL_MATRIX DriftMatrix(double d)
{
    OPTICAL_MATRIX m;
    m(0, 1) = m(2, 3) = d;
    return m;
}

// The hard-edge solenoid of length L with k = B / (2 B rho), including its
// edge fields: H. Wiedemann, Particle Accelerator Physics (Springer), the
// solenoid transformation matrix; x, x', y, y' in m and rad.
OPTICAL_MATRIX WiedemannSolenoid(double k, double L)
{
    const double C = std::cos(k * L), S = std::sin(k * L);
    const double m[4][4] = {{C * C, S * C / k, S * C, S * S / k},
                            {-k * S * C, C * C, -k * S * S, S * C},
                            {-S * C, -S * S / k, C * C, S * C / k},
                            {k * S * S, -S * C, -k * S * C, C * C}};
    OPTICAL_MATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = m[i][j];
    return r;
}

class SolenoidTest : public ::testing::Test
{
protected:
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

// The eight distributions of a ray trace with n intervals.
struct Trace
{
    std::vector<std::unique_ptr<distribution>> d;
    explicit Trace(int n)
    {
        for (int i = 0; i < 8; ++i) d.push_back(std::make_unique<distribution>(0, 1, n));
    }
    distribution &x() { return *d[0]; }
    distribution &xp() { return *d[1]; }
    distribution &y() { return *d[2]; }
    distribution &yp() { return *d[3]; }
    distribution &beta() { return *d[4]; }
    distribution &time() { return *d[5]; }
    int Run(TwinSolSystem &s) { return s.TraceRay(*d[0], *d[1], *d[2], *d[3], *d[4], *d[5], *d[6], *d[7]); }
};

} // namespace

// k_c = L / sqrt(R^2 + L^2/4) = 0.5944 / sqrt(0.21^2 + 0.2972^2) by hand.
TEST_F(SolenoidTest, FieldAndCurrentAreCoupledByTheCoilFactor)
{
    o_solenoid s;
    EXPECT_NEAR(s.CoilFactor(), 1.63338, 1e-5);
    EXPECT_NEAR(s.CentralField, 2 / 1.63338, 1e-5);      // 1.2245 T
    EXPECT_NEAR(s.Current, 2 / 1.63338 / 0.03618, 1e-3); // 33.84 A replaces 59 A
    EXPECT_NEAR(s.Current, 33.8, 0.05);

    s.Mode = 1; // the current is given
    s.Current = 59;
    s.Update();
    EXPECT_DOUBLE_EQ(s.CentralField, 0.03618 * 59);
    EXPECT_DOUBLE_EQ(s.Field, s.CoilFactor() * 0.03618 * 59);

    // A vanishing coil and field constant are bounded.
    s.CoilLength = 0;
    s.FieldConstant = 0;
    s.Update();
    EXPECT_DOUBLE_EQ(s.CoilLength, 0.001);
    EXPECT_DOUBLE_EQ(s.FieldConstant, 1e-10);
    EXPECT_NEAR(s.CoilFactor(), 0.001 / std::sqrt(0.21 * 0.21 + 2.5e-7), 1e-15);
}

TEST_F(SolenoidTest, OnAxisFieldAtTheCentreAndAmperesLaw)
{
    for (double field : {2.0, 0.37}) {
        o_solenoid s;
        s.Field = field;
        s.FirstHalf = 0.8; // the coil starts 0.5028 m into the element
        s.Update();
        double Bz = 0, Br = 0;
        s.FieldAt(s.CoilStart + s.CoilLength / 2, 0, Bz, Br, 1);
        EXPECT_NEAR(Bz, field, 1e-12);
        EXPECT_DOUBLE_EQ(Br, 0);

        // Integral of Bz along the axis (Simpson, +-60 m; the tails beyond
        // give B0 R^2 L / Z^2, 1e-5 of the total) is mu0 N I = 2 B0 L.
        const double a = -60, b = 60;
        const int n = 240000;
        const double h = (b - a) / n;
        double sum = 0;
        for (int i = 0; i <= n; ++i) {
            double z = 0, r = 0;
            s.FieldAt(a + i * h, 0, z, r, 1);
            sum += z * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
        }
        const double integral = sum * h / 3;
        EXPECT_NEAR(integral / (2 * s.CentralField * s.CoilLength), 1, 1e-4);

        // The direction turns the field.
        double Bz2 = 0, Br2 = 0;
        s.FieldAt(0.3, 0.01, Bz2, Br2, -1);
        double Bz3 = 0, Br3 = 0;
        s.FieldAt(0.3, 0.01, Bz3, Br3, 1);
        EXPECT_DOUBLE_EQ(Bz2, -Bz3);
        EXPECT_DOUBLE_EQ(Br2, -Br3);
    }
}

// div B = (1/r) d(r Br)/dr + dBz/dz by central differences, near the axis,
// in the coil, at its edges and outside, against the size of dBz/dz there.
TEST_F(SolenoidTest, FieldNearTheAxisIsDivergenceFree)
{
    o_solenoid s;
    s.Update();
    const double R = s.EffRadius, d = 1e-5;
    auto field = [&](double z, double r, double &Bz, double &Br) {
        Bz = Br = 0;
        s.FieldAt(z, r, Bz, Br, 1);
    };
    for (double z : {-0.3, 0.0, 0.1, 0.2972, 0.55, 0.5944, 0.9})
        for (double r : {0.02 * R, 0.1 * R, 0.2 * R}) {
            double zp, rp, zm, rm, bz, brp, brm;
            field(z + d, r, zp, rp);
            field(z - d, r, zm, rm);
            field(z, r + d, bz, brp);
            field(z, r - d, bz, brm);
            const double dBzdz = (zp - zm) / (2 * d);
            const double drBr = ((r + d) * brp - (r - d) * brm) / (2 * d) / r;
            const double scale = s.CentralField / R; // typical dBz/dz at the edges
            EXPECT_LT(std::fabs(dBzdz + drBr), 1e-6 * scale) << "z " << z << " r " << r;
        }
}

TEST_F(SolenoidTest, HardEdgeMatrixIsTheTextbookSolenoid)
{
    const Celement ion(18, 22, 18);
    for (double E : {10.0, 100.0})
        for (int direction : {1, -1}) {
            o_solenoid s;
            s.Field = 3;
            s.Update();
            const double used = s.CalcMatrix(ion, E, direction, false, nullptr, -1, true);
            EXPECT_DOUBLE_EQ(used, 0.5944);
            const double k = direction * 3 / BrhoFromEnergy(E, ion.IonMass(18), 18) / 2;
            EXPECT_LT(MaxDifference(s.Matrix, WiedemannSolenoid(k, s.CoilLength)), 1e-12);
            OPTICAL_MATRIX m(s.Matrix);
            EXPECT_NEAR(m.Determinant(), 1, 1e-12);
        }
}

TEST_F(SolenoidTest, MatrixPiecesLimitsAndInput)
{
    const Celement ion(18, 22, 18);
    const double E = 10;
    o_solenoid s;
    s.FirstHalf = 0.5; // drift 0.2028 m, coil 0.5944 m, drift 0.1 m
    s.SecondHalf = 0.2972 + 0.1;
    s.Update();
    const double brho = BrhoFromEnergy(E, ion.IonMass(18), 18);
    const double k = s.Field / brho / 2;
    const double s0 = 0.5 - 0.2972;

    s.CalcMatrix(ion, E, 1, false, nullptr, -1, true);
    const OPTICAL_MATRIX whole(s.Matrix);
    OPTICAL_MATRIX expected(DriftMatrix(0.1).Multiply(WiedemannSolenoid(k, s.CoilLength)));
    expected.Assign(OPTICAL_MATRIX(expected).Multiply(DriftMatrix(s0)));
    EXPECT_LT(MaxDifference(whole, expected), 1e-12);
    // Limits of the whole length or more, and negative ones, mean the whole element.
    for (double limit : {-1.0, 0.8972, 5.0}) {
        EXPECT_DOUBLE_EQ(s.CalcMatrix(ion, E, 1, false, nullptr, limit, true), 0.8972);
        EXPECT_LT(MaxDifference(s.Matrix, whole), 1e-15);
    }
    // A limit of 0 leaves the input unchanged.
    const OPTICAL_MATRIX input(DriftMatrix(2.5));
    EXPECT_DOUBLE_EQ(s.CalcMatrix(ion, E, 1, true, &input, 0, true), 0);
    EXPECT_LT(MaxDifference(s.Matrix, input), 1e-15);
    // A limit before the coil is a drift.
    s.CalcMatrix(ion, E, 1, true, nullptr, 0.15, true);
    EXPECT_LT(MaxDifference(s.Matrix, DriftMatrix(0.15)), 1e-15);
    // A limit just inside the coil's end lacks the exit kick: adding it gives the whole.
    const double inside = s0 + s.CoilLength * (1 - 1e-10);
    s.CalcMatrix(ion, E, 1, false, nullptr, inside, true);
    OPTICAL_MATRIX kick;
    kick(1, 2) = -k;
    kick(3, 0) = k;
    OPTICAL_MATRIX withKick(DriftMatrix(0.1).Multiply(kick));
    withKick.Assign(OPTICAL_MATRIX(withKick).Multiply(s.Matrix));
    EXPECT_LT(MaxDifference(withKick, whole), 1e-8);
    EXPECT_GT(MaxDifference(s.Matrix, OPTICAL_MATRIX(DriftMatrix(-0.1).Multiply(whole))), 1e-3);
    // With the fringe terms, (theta|x) of each edge is k^2 R / 8: a thin
    // focusing correction that changes the matrix but keeps det = 1.
    s.CalcMatrix(ion, E, 1, true, nullptr, -1, true);
    EXPECT_GT(MaxDifference(s.Matrix, whole), 1e-3);
    OPTICAL_MATRIX fringe(s.Matrix);
    EXPECT_NEAR(fringe.Determinant(), 1, 1e-12);
    // No field: a drift of the element's length up to rounding.
    s.Field = 0;
    s.CalcMatrix(ion, E, 1, true, nullptr, -1, true);
    EXPECT_LT(MaxDifference(s.Matrix, DriftMatrix(0.8972)), 1e-9);
}

TEST_F(SolenoidTest, SystemMatrixUpToAPathLength)
{
    TwinSolSystem sys;
    EXPECT_EQ(sys.Solenoids[0].Use, 1);
    EXPECT_EQ(sys.Solenoids[1].Use, 0);
    EXPECT_DOUBLE_EQ(sys.Solenoids[1].Current, 41);
    EXPECT_DOUBLE_EQ(sys.Solenoids[2].Current, 30);
    sys.Solenoids[1].Use = 1;
    sys.Solenoids[1].Field = 1.5;
    sys.Solenoids[1].Direction = -1;
    sys.UpdatePositions();
    const double total = sys.TotalLength();
    EXPECT_DOUBLE_EQ(total, 2 * 0.5944);
    EXPECT_DOUBLE_EQ(sys.Solenoids[1].Offset, 0.5944);
    EXPECT_DOUBLE_EQ(sys.Solenoids[2].Offset, 2 * 0.5944);

    OPTICAL_MATRIX identity;
    EXPECT_LE(MaxDifference(sys.MatrixUpTo(0), identity), 0);
    const OPTICAL_MATRIX whole(sys.MatrixUpTo(-1));
    // The product of the two solenoids' own matrices.
    const OPTICAL_MATRIX first(sys.SolenoidMatrix(0));
    const OPTICAL_MATRIX second(sys.SolenoidMatrix(1));
    EXPECT_LT(MaxDifference(whole, OPTICAL_MATRIX(second.Multiply(first))), 1e-12);
    EXPECT_LT(MaxDifference(sys.MatrixUpTo(total), whole), 1e-12);
    // One metre beyond the solenoids is a 1 m drift behind them.
    EXPECT_LT(MaxDifference(sys.MatrixUpTo(total + 1), OPTICAL_MATRIX(DriftMatrix(1).Multiply(whole))),
              1e-12);
    // Up to the middle of the second solenoid: the first whole, the second to its middle.
    sys.Solenoids[1].CalcMatrix(*sys.Ion, sys.Ion->energy, -1, true, &first, 0.2972, true);
    const OPTICAL_MATRIX half(sys.Solenoids[1].Matrix);
    EXPECT_LT(MaxDifference(sys.MatrixUpTo(0.5944 + 0.2972), half), 1e-12);

    TwinSolSystem copy(sys);
    EXPECT_EQ(copy.Solenoids[1].Use, 1);
    EXPECT_DOUBLE_EQ(copy.Solenoids[1].Field, 1.5);
    EXPECT_LT(MaxDifference(copy.MatrixUpTo(-1), whole), 1e-15);
}

TEST_F(SolenoidTest, ElectrodeField)
{
    SolenoidElectrode e;
    e.Start = 0.1;
    e.End = 0.4;
    // Coaxial cylinders: E(r) = (V_in - V_out) / (r ln(r_out / r_in)).
    for (double r : {0.03, 0.05, 0.09})
        EXPECT_NEAR(e.Field(r, 0.2) / ((-30000.0 - 0) / (r * std::log(0.098 / 0.026))), 1, 1e-8);
    EXPECT_EQ(e.Field(0.05, 0.05), -778);
    EXPECT_EQ(e.Field(0.05, 0.45), -778);
    EXPECT_EQ(e.Field(0.026, 0.2), -777);
    EXPECT_EQ(e.Field(0.01, 0.2), -777);
    EXPECT_EQ(e.Field(0.098, 0.2), -777);
    // Radii of 0: r is outside at once, and the radii are left as they are.
    e.RadiusIn = 0;
    e.RadiusOut = 0;
    EXPECT_EQ(e.Field(0.05, 0.2), -777);
    EXPECT_EQ(e.RadiusIn, 0);
    // An inner radius of 0 is raised to 1e-10 (ln(r_out / 0) has no value), and
    // a point just off the axis, within that raised radius, still has a field.
    e.RadiusOut = 0.098;
    const double nearAxis = 5e-11;
    const double expected = -30000.0 / std::log(0.098 / 1e-10) / (nearAxis + 1e-10);
    EXPECT_NEAR(e.Field(nearAxis, 0.2) / expected, 1, 1e-12);
    EXPECT_DOUBLE_EQ(e.RadiusIn, 1e-10);

    // The solenoid places the electrode about its coil centre.
    o_solenoid s;
    s.FirstHalf = 0.5;
    s.Electrode.Length = 0;
    s.Update();
    EXPECT_DOUBLE_EQ(s.Electrode.Length, 0.1);
    EXPECT_DOUBLE_EQ(s.Electrode.Start, 0.45);
    EXPECT_DOUBLE_EQ(s.Electrode.End, 0.55);
}

// The default system over its 7.4 m: the speed stays constant in the
// magnetic field, the time is the traced path over the speed, an axial ray
// stays on the axis.
TEST_F(SolenoidTest, RayTracingKeepsTheSpeedAndTheAxis)
{
    TwinSolSystem sys;
    const int n = 185; // 20 * 185 steps of 2 mm = 7.4 m
    BEAM &ray = *sys.Beams[1];
    ray[0] = 5;
    ray[1] = 10;
    ray[2] = -3;
    ray[3] = 5;
    Trace t(n);
    ASSERT_EQ(t.Run(sys), 1);
    const double beta0 = BetaFromEnergy(10);
    for (int k = 0; k <= n; ++k) EXPECT_NEAR(t.beta().values[k] / beta0, 1, 1e-6) << k;
    const double time = sys.TracedPathLength / (SpeedOfLight * beta0) * 1e9;
    EXPECT_NEAR(t.time().values[n] / time, 1, 1e-4);
    EXPECT_GT(sys.TracedPathLength, 7.4);
    // The field turns the ray out of its plane.
    EXPECT_GT(std::fabs(t.y().values[n] - (-3 + 7400 * std::tan(0.005))), 1);

    ray[0] = ray[1] = ray[2] = ray[3] = 0;
    ASSERT_EQ(t.Run(sys), 1);
    for (int k = 0; k <= n; ++k) {
        EXPECT_EQ(t.x().values[k], 0);
        EXPECT_EQ(t.y().values[k], 0);
    }
    EXPECT_NEAR(t.time().values[n], 7.4 / (SpeedOfLight * beta0) * 1e9, 1e-9);
}

// A long solenoid (L = 10 R) with 1 m of drift on each side, so that the
// traced fringe fields die out: the ray ends where the first-order matrix
// puts it, within 5 %. The lens is kept weak (k L = 0.42): near a focus the
// hard-edge matrix and the finite coil's fields part by more than that.
TEST_F(SolenoidTest, ParaxialRayFollowsTheFirstOrderMatrix)
{
    TwinSolSystem sys;
    o_solenoid &s = sys.Solenoids[0];
    s.CoilLength = 2.1;
    s.FirstHalf = s.SecondHalf = 1.05 + 1;
    s.Field = 0.4;
    sys.UpdatePositions();
    const double starts[2][4] = {{4, 1, -2, 0.5}, {4, 0, 0, 0}};
    for (const auto &start : starts) {
        BEAM &ray = *sys.Beams[1];
        for (int j = 0; j < 4; ++j) ray[j] = start[j];
        const int n = 103; // 4.12 m
        Trace t(n);
        ASSERT_EQ(t.Run(sys), 1);
        for (bool fringe : {false, true}) {
            sys.UseFringe = fringe;
            const OPTICAL_MATRIX m(sys.MatrixUpTo(20 * n * sys.Step));
            double x = 0, y = 0;
            for (int j = 0; j < 4; ++j) {
                x += m(0, j) * start[j];
                y += m(2, j) * start[j];
            }
            EXPECT_LT(std::hypot(t.x().values[n] - x, t.y().values[n] - y), 0.05 * std::hypot(x, y))
                << fringe << " traced " << t.x().values[n] << " " << t.y().values[n] << " matrix " << x << " "
                << y;
            // The lens turns the ray out of its plane.
            EXPECT_GT(std::fabs(y - start[2] - 4.12 * start[3]), 0.3);
        }
    }
}

TEST_F(SolenoidTest, RayEndsAtTheElectrodeOrInTheAbsorber)
{
    TwinSolSystem sys;
    Trace t(185);
    // An axial ray meets the inner electrode of the first solenoid.
    sys.Solenoids[0].Electrode.Use = 1;
    EXPECT_EQ(t.Run(sys), -777);
    // In the second solenoid.
    sys.Solenoids[0].Electrode.Use = 0;
    sys.Solenoids[1].Use = 1;
    sys.Solenoids[1].Electrode.Use = 1;
    sys.UpdatePositions();
    EXPECT_EQ(t.Run(sys), -777 * 2);
    // A ray between the cylinders is accelerated or slowed radially only.
    BEAM &ray = *sys.Beams[1];
    ray[0] = 50;
    EXPECT_EQ(t.Run(sys), 1);
    sys.Solenoids[1].Electrode.Use = 0;
    ray[0] = 0;

    // A thick absorber stops the ion; the settings and the ion are unchanged.
    sys.UseAbsorber = 1;
    sys.Absorber.SetThickness(1e5, 3);
    EXPECT_EQ(t.Run(sys), -779);
    EXPECT_EQ(sys.UseAbsorber, 1);
    EXPECT_EQ(sys.Ion->q, 18);
    // A thin one slows it behind the absorber position.
    sys.Absorber.SetThickness(1, 3);
    ASSERT_EQ(t.Run(sys), 1);
    const double beta0 = BetaFromEnergy(10);
    EXPECT_NEAR(t.beta().values[0], beta0, 1e-12);
    EXPECT_LT(t.beta().values[185], beta0);
    EXPECT_GT(t.beta().values[185], 0.9 * beta0);
}

// Without a field a ray is a straight line: point k lies at z = 20 k h, so by
// hand x = x0 + 20 k h tan(theta) and the time is the straight path over the
// speed, 0 at point 0. A point a step ahead of its z would miss by h tan(theta).
TEST_F(SolenoidTest, StraightRayPointsLieAtTheirOwnZ)
{
    TwinSolSystem sys;
    sys.Solenoids[0].Use = 0;
    BEAM &ray = *sys.Beams[1];
    ray[0] = 5;
    ray[1] = 10;
    ray[2] = -3;
    ray[3] = -4;
    const int n = 12;
    Trace t(n);
    ASSERT_EQ(t.Run(sys), 1);
    const double G = std::tan(0.010), H = std::tan(-0.004);
    const double speed = SpeedOfLight * BetaFromEnergy(10);
    for (int k = 0; k <= n; ++k) {
        SCOPED_TRACE(k);
        const double z = 20 * k * sys.Step;
        EXPECT_NEAR(t.x().values[k], 5 + 1000 * z * G, 1e-9);
        EXPECT_NEAR(t.y().values[k], -3 + 1000 * z * H, 1e-9);
        EXPECT_NEAR(t.time().values[k], z * std::sqrt(1 + G * G + H * H) / speed * 1e9, 1e-9);
    }
    EXPECT_EQ(t.time().values[0], 0);
}

// In the uniform middle of a long coil the transverse velocity turns at the
// cyclotron frequency q B / (gamma m), i.e. by B dz / (B rho cos(pitch)) per
// length. At 500 MeV/u (gamma = 1.537) a force with the rest mass alone would
// turn the ray 1.54 times as far. Hand numbers: the on-axis field of a finite
// coil, B0 (a / sqrt(R^2 + a^2) - e / sqrt(R^2 + e^2)), integrates to
// B0 [sqrt(R^2 + a^2) - sqrt(R^2 + e^2)]; B rho = m beta gamma u c / (q e) with
// u c^2 = 931.494 MeV (CODATA) and m the ion's mass in u as the program holds it.
TEST_F(SolenoidTest, RayTurnsWithTheRelativisticRigidity)
{
    TwinSolSystem sys;
    o_solenoid &s = sys.Solenoids[0];
    const double L = 40, R = 0.21, field = 2;
    s.CoilLength = L;
    s.EffRadius = R;
    s.FirstHalf = s.SecondHalf = L / 2;
    s.Field = field;
    s.Mode = 0;
    sys.UpdatePositions();
    sys.Ion->energy = 500;
    BEAM &ray = *sys.Beams[1];
    ray[0] = ray[2] = ray[3] = 0;
    ray[1] = 10;
    const int n = 150, k1 = 50, k2 = 150; // z = 2 m and 6 m
    Trace t(n);
    ASSERT_EQ(t.Run(sys), 1);
    const double psi1 = std::atan2(t.yp().values[k1], t.xp().values[k1]);
    const double psi2 = std::atan2(t.yp().values[k2], t.xp().values[k2]);
    const double turned = std::fabs(std::remainder(psi2 - psi1, 2 * M_PI));

    const double B0 = field / (L / std::sqrt(R * R + L * L / 4));
    const auto primitive = [&](double z) { return std::sqrt(R * R + z * z) - std::sqrt(R * R + (z - L) * (z - L)); };
    const double fieldIntegral = B0 * (primitive(6) - primitive(2));
    const double gamma = 1 + 500 / 931.49410242;
    const double betaGamma = std::sqrt(gamma * gamma - 1);
    const double mass = sys.Ion->IonMass(18);
    const double brho = mass * betaGamma * (931.49410242 / 299.792458) / 18;
    const double expected = fieldIntegral / (brho * std::cos(0.010));
    EXPECT_NEAR(turned / expected, 1, 5e-3) << turned << " rad, by hand " << expected;
}

// Behind the absorber the ion is slower: the time it takes per metre is that
// of its new speed (hand: distance / (beta c)), not that of the start speed.
TEST_F(SolenoidTest, TimeBehindTheAbsorberRunsAtTheSlowerSpeed)
{
    TwinSolSystem sys;
    sys.Solenoids[0].Use = 0;
    sys.UseAbsorber = 1;
    sys.Absorber.SetThickness(5, 3);
    sys.AbsorberPosition = 1.0;
    const int n = 100; // 4 m
    Trace t(n);
    ASSERT_EQ(t.Run(sys), 1);
    const double beta0 = BetaFromEnergy(10), beta1 = t.beta().values[n];
    ASSERT_LT(beta1, 0.97 * beta0);
    EXPECT_NEAR(t.time().values[20], 0.8 / (beta0 * SpeedOfLight) * 1e9, 1e-9);
    EXPECT_NEAR(t.time().values[n] - t.time().values[30], 2.8 / (beta1 * SpeedOfLight) * 1e9, 1e-9);
}

// A steep ray entering a strong field is mirrored (its magnetic moment is kept
// while the field rises). Where it turns, its forward speed goes to 0: the
// trace ends there with the points so far, times rising and finite, instead of
// running on with an infinite or negative time step.
TEST_F(SolenoidTest, MirroredRayEndsWhereItTurns)
{
    TwinSolSystem sys;
    o_solenoid &s = sys.Solenoids[0];
    s.FirstHalf = s.SecondHalf = 1.3;
    s.Field = 4;
    sys.UpdatePositions();
    sys.Ion->energy = 0.05;
    BEAM &ray = *sys.Beams[1];
    ray[1] = 1000;
    const int n = 100;
    Trace t(n);
    for (int k = 0; k <= n; ++k) t.time().values[k] = -1;
    ASSERT_EQ(t.Run(sys), 1);
    int last = 0;
    while (last < n && t.time().values[last + 1] != -1) ++last;
    EXPECT_GT(last, 5);
    EXPECT_LT(last, n); // turned before the end
    for (int k = 1; k <= last; ++k) {
        EXPECT_TRUE(std::isfinite(t.time().values[k])) << k;
        EXPECT_GT(t.time().values[k], t.time().values[k - 1]) << k;
    }
    for (int k = last + 1; k <= n; ++k) EXPECT_EQ(t.time().values[k], -1) << k;
}
