// Magnetic dipoles: rigidity and field, tuning to a fragment, the body map,
// the pole-face (edge) maps with fringe-field corrections to first and second
// order, the compensating dipole, and the dipole geometry record.
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "optics/dipole_geometry.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double Pi = std::acos(-1.0);

class DipoleTest : public TunedBeamLineTest
{
protected:
    // A dipole with both edges off: the body alone.
    static BLOCK_D *Plain(double radius, double angle)
    {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        d->Radius = radius;
        d->Angle = angle;
        d->EntranceFringe = d->ExitFringe = 0;
        return d;
    }
};

} // namespace

TEST_F(DipoleTest, RigidityFieldAndLength)
{
    auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
    EXPECT_EQ(d->Field, 1);
    EXPECT_EQ(d->GetBrho(), 2);
    EXPECT_EQ(d->Radius, 3);
    EXPECT_EQ(d->length, 12);
    EXPECT_EQ(d->ConstructionMode, 0);
    EXPECT_EQ(d->QuadsBefore, 2);
    EXPECT_EQ(d->QuadsAfter, 2);
    EXPECT_TRUE(d->IsSelecting());

    d->SetBrho(3); // B = Brho / rho = 3 Tm / 3 m
    EXPECT_DOUBLE_EQ(d->Field, 1);
    d->Radius = 0; // an impossible radius is replaced by 2 m
    d->SetBrho(3);
    EXPECT_EQ(d->Radius, 2);
    EXPECT_DOUBLE_EQ(d->Field, 1.5);

    // Element mode: the length is the arc |rho alpha| = 3 m * pi/4.
    d->Radius = 3;
    d->Angle = -45;
    d->SetConstructionMode(1);
    EXPECT_NEAR(d->length, 3 * Pi / 4, 1e-12);
    EXPECT_NEAR(d->CalcArcLength(), 3 * Pi / 4, 1e-12);
}

TEST_F(DipoleTest, TunedDipolePassesTheFragmentMomentum)
{
    auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
    d->chargeStateIndex = 0;
    const double p = 12000; // MeV/c
    const int Z = SettingFragment->Z;

    // Fully stripped: Brho = p / (q * 931.494061 / 3.107129578) with q = Z.
    d->TuneToMomentum(p);
    EXPECT_NEAR(d->GetBrho(), p * 3.107129578 / (Z * 931.494061), 1e-9);
    EXPECT_NEAR(d->CalcMomentum(*SettingFragment, -1, false), p, 1e-6);

    // With charge states the fragment's stage charge counts: 15+ at stage 0.
    OptionsRecord->ResizeStageChargeChoices(1);
    SettingFragment->ResizeStages();
    SettingFragment->stageCharges[0] = 15;
    OptionsRecord->ChargeStateMode = 1;
    d->TuneToMomentum(p);
    EXPECT_NEAR(d->GetBrho(), p * 3.107129578 / (15 * 931.494061), 1e-9);
    EXPECT_NEAR(d->CalcMomentum(*SettingFragment, -1, false), p, 1e-6);
    EXPECT_NEAR(d->GetMomentum(*SettingFragment, -1, false), p, 1e-6);
    // The same rigidity passes a fully stripped ion with Z/q the momentum
    // when the charge-state mode is off.
    OptionsRecord->ChargeStateMode = 0;
    EXPECT_NEAR(d->CalcMomentum(*SettingFragment, -1, false), p * Z / 15.0, 1e-6);

    // A block behind the fragment's last stage (a selecting block added after
    // the fragment was made): no value is read past the fragment's one stage
    // charge; the block takes the fragment's own charge, 17+, and an ion
    // passes it fully stripped.
    OptionsRecord->ChargeStateMode = 1;
    d->chargeStateIndex = 1;
    ASSERT_EQ(SettingFragment->stageCount, 1);
    SettingFragment->q = 17;
    d->TuneToMomentum(p);
    EXPECT_NEAR(d->GetBrho(), p * 3.107129578 / (17 * 931.494061), 1e-9);
    EXPECT_NEAR(d->CalcMomentum(*SettingFragment, -1, false), p * Z / 17.0, 1e-6);
}

TEST_F(DipoleTest, BodyMapWithoutEdges)
{
    // Sector magnet rho = 3 m, 30 degrees, in cm, mrad and per cent:
    // R11 = cos a, R12 = 0.1 rho sin a, R16 = rho (1 - cos a), R26 = 10 sin a.
    BLOCK_D *d = Plain(3, 30);
    d->SecondOrderOn = 0;
    EXPECT_EQ(d->CalcMatrix(false), 1);
    const OPTICAL_MATRIX &R = d->Maps.Own;
    const double a = Pi / 6;
    EXPECT_EQ(R.Unit, 1);
    EXPECT_NEAR(R(0, 0), std::cos(a), 1e-12);
    EXPECT_NEAR(R(0, 1), 0.1 * 3 * std::sin(a), 1e-12);
    EXPECT_NEAR(R(0, 5), 3 * (1 - std::cos(a)), 1e-12);
    EXPECT_NEAR(R(1, 5), 10 * std::sin(a), 1e-12);
    EXPECT_NEAR(R(2, 3), 0.1 * 3 * a, 1e-12); // vertical drift of the arc
    EXPECT_FALSE(d->Maps.SecondOrder);
    // A negative angle bends the other way.
    BLOCK_D *m = Plain(3, -30);
    m->CalcMatrix(false);
    EXPECT_NEAR(m->Maps.Own(0, 5), -3 * (1 - std::cos(a)), 1e-12);

    // A remote request is refused unless the block allows it.
    d->Maps.Own(0, 0) = 7;
    EXPECT_EQ(d->CalcMatrix(true), 0);
    EXPECT_EQ(d->Maps.Own(0, 0), 7);
}

// Pole-face rotations with fringe fields, K. L. Brown, "A First- and
// Second-Order Matrix Theory for the Design of Beam Transport Systems and
// Charged Particle Spectrometers", SLAC-75 (1972): an edge of angle beta
// acts as a thin lens (theta|x) = h tan(beta) in the bending plane and
// (phi|y) = -h tan(beta - psi) in the other, with
// psi = K1 (g/rho) (1 + sin^2 beta) / cos(beta) (1 - K1 K2 (g/rho) tan beta).
//
// Hand calculation for rho = 2 m, alpha = 30 deg, beta1 = 10 deg,
// beta2 = -5 deg, full gap g = 6 cm, K1 = 0.7, K2 = 4.4 (h = 0.5 /m):
//   psi1 = 0.7 * 0.03 * 1.030154 / 0.984808 * (1 - 0.7*4.4*0.03*0.176327)
//        = 0.0216091,  psi2 = 0.0214121
//   x: X B E with E = [1 0; h tan b1 1], B = [cos a, rho sin a; -sin a/rho, cos a],
//      X = [1 0; h tan b2 1]:
//      R11 = 0.954189, R12 = 1.000000 m, R21 = -0.215389 /m, R22 = 0.822281
//   y: [1 0; -h tan(b2-psi2) 1] [1 L; 0 1] [1 0; -h tan(b1-psi1) 1], L = rho a:
//      R33 = 0.919299, R34 = 1.047198 m, R43 = -0.0269120 /m, R44 = 1.057129
//   dispersion: R16 = rho (1 - cos a) = 0.267949 m,
//      R26 = h tan(b2) R16 + sin a = 0.488279
// In cm, mrad and per cent R12, R34 scale by 0.1 and R21, R43, R26 by 10.
TEST_F(DipoleTest, EdgeFocusingMatchesTheHandCalculation)
{
    auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
    d->Radius = 2;
    d->Angle = 30;
    d->EntranceAngle = 10;
    d->ExitAngle = -5;
    d->HalfGap = 3;
    d->CalcMatrix(false);
    const OPTICAL_MATRIX &R = d->Maps.Own;
    EXPECT_NEAR(R(0, 0), 0.954189, 1e-6);
    EXPECT_NEAR(R(0, 1), 0.1000000, 1e-7);
    EXPECT_NEAR(R(1, 0), -2.15389, 1e-5);
    EXPECT_NEAR(R(1, 1), 0.822281, 1e-6);
    EXPECT_NEAR(R(2, 2), 0.919299, 1e-6);
    EXPECT_NEAR(R(2, 3), 0.1047198, 1e-7);
    EXPECT_NEAR(R(3, 2), -0.269120, 1e-6);
    EXPECT_NEAR(R(3, 3), 1.057129, 1e-6);
    EXPECT_NEAR(R(0, 5), 0.267949, 1e-6);
    EXPECT_NEAR(R(1, 5), 4.88279, 1e-5);
    // Symplectic: both 2 x 2 blocks have determinant 1.
    EXPECT_NEAR(R(0, 0) * R(1, 1) - R(0, 1) * R(1, 0), 1, 1e-9);
    EXPECT_NEAR(R(2, 2) * R(3, 3) - R(2, 3) * R(3, 2), 1, 1e-9);
    EXPECT_TRUE(d->Maps.SecondOrder);

    // Without a gap the fringe correction psi vanishes: the entrance edge
    // alone gives (phi|y) = -h tan(beta1) (the body has (phi|y) = 0).
    d->HalfGap = 0;
    d->ExitFringe = 0;
    d->CalcMatrix(false);
    const double L = 2 * Pi / 6;
    // y: [1 L; 0 1] [1 0; -h tan b1 1]: R43 = -h tan b1 (in mrad/cm: x10).
    EXPECT_NEAR(d->Maps.Own(3, 2), -10 * 0.5 * std::tan(10 * Pi / 180), 1e-12);
    EXPECT_NEAR(d->Maps.Own(2, 2), 1 - L * 0.5 * std::tan(10 * Pi / 180), 1e-12);
}

// At fixed momentum a magnetic dipole conserves phase-space area: each plane's
// 2 x 2 block of the first-order map has determinant 1, whatever the pole
// faces, fringe fields and field index (K. L. Brown, SLAC-75; H. Wollnik,
// Optics of Charged Particles). The blocks are compared with Brown's
// first-order matrices, rho = 2 m, alpha = 30 deg (h = 0.5 /m, L = rho alpha),
// in cm and mrad (R12, R34 x 0.1; R21, R43 x 10):
// - sector magnet: x [cos a, rho sin a; -sin a / rho, cos a], y a drift L;
// - rectangular magnet, beta1 = beta2 = alpha/2, no gap: the edges cancel the
//   body's horizontal focusing, x [1, rho sin a; 0, 1], and focus vertically,
//   y [1 - a t, L; -h t (2 - a t), 1 - a t] with t = tan(alpha/2);
// - field index n = 1/2: both planes focus alike with k = h / sqrt(2),
//   [cos kL, sin kL / k; -k sin kL, cos kL];
// - n = 1/2 with beta1 = 10 deg, beta2 = -5 deg, full gap 6 cm, K1 = 0.7,
//   K2 = 4.4 (psi1 = 0.0216091, psi2 = 0.0214121 as above): the hand product
//   X B E of the n = 1/2 body between the two edge lenses, in cm and mrad:
//   x [1.0224702, 0.1023436; -0.9046725, 0.8874709],
//   y [0.8533707, 0.1023436; -1.5321639, 0.9880732].
TEST_F(DipoleTest, EachPlaneKeepsPhaseSpaceArea)
{
    const double a = Pi / 6, rho = 2, h = 0.5, L = rho * a;
    const double t = std::tan(a / 2);
    const double k = h / std::sqrt(2.0), c = std::cos(k * L), s = std::sin(k * L);
    struct Case
    {
        const char *name;
        double n, beta1, beta2, halfGap;
        bool edges;
        double x[4], y[4]; // R11 R12 R21 R22 and R33 R34 R43 R44
    } cases[] = {
        {"sector",
         0,
         0,
         0,
         0,
         false,
         {std::cos(a), 0.1 * rho * std::sin(a), -10 * std::sin(a) / rho, std::cos(a)},
         {1, 0.1 * L, 0, 1}},
        {"rectangular pole faces",
         0,
         30 / 2.0,
         30 / 2.0,
         0,
         true,
         {1, 0.1 * rho * std::sin(a), 0, 1},
         {1 - a * t, 0.1 * L, -10 * h * t * (2 - a * t), 1 - a * t}},
        {"field index 1/2",
         0.5,
         0,
         0,
         0,
         false,
         {c, 0.1 * s / k, -10 * k * s, c},
         {c, 0.1 * s / k, -10 * k * s, c}},
        {"field index 1/2, tilted faces and fringe fields",
         0.5,
         10,
         -5,
         3,
         true,
         {1.0224702, 0.1023436, -0.9046725, 0.8874709},
         {0.8533707, 0.1023436, -1.5321639, 0.9880732}},
    };
    for (const Case &e : cases) {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        d->Radius = rho;
        d->Angle = 30;
        d->FieldIndex = e.n;
        d->EntranceAngle = e.beta1;
        d->ExitAngle = e.beta2;
        d->HalfGap = e.halfGap;
        d->EntranceFringe = d->ExitFringe = e.edges ? 1 : 0;
        d->CalcMatrix(false);
        OPTICAL_MATRIX &R = d->Maps.Own;
        for (int plane = 0; plane < 2; ++plane) {
            const int o = 2 * plane;
            const double *want = plane == 0 ? e.x : e.y;
            const char *name = plane == 0 ? " (x)" : " (y)";
            EXPECT_NEAR(R(o, o), want[0], 1e-7) << e.name << name;
            EXPECT_NEAR(R(o, o + 1), want[1], 1e-7) << e.name << name;
            EXPECT_NEAR(R(o + 1, o), want[2], 1e-6) << e.name << name;
            EXPECT_NEAR(R(o + 1, o + 1), want[3], 1e-7) << e.name << name;
            EXPECT_NEAR(R(o, o) * R(o + 1, o + 1) - R(o, o + 1) * R(o + 1, o), 1, 1e-12) << e.name << name;
        }
        EXPECT_NEAR(R.Determinant(), 1, 1e-12) << e.name;
    }
}

TEST_F(DipoleTest, PoleFaceCurvatureActsOnTheCoordinatesReachingTheEdge)
{
    // A curved pole face adds, at second order, only the terms
    // a = (h/2)(1/R) sec^3(beta): (theta; x x) += a, (theta; y y) -= a,
    // (phi; x y) -= 2a at the entrance, and likewise b at the exit. These
    // act on the coordinates reaching the edge, so the change of the total
    // map is linear in a and b and computable by hand from the first-order
    // maps before and after the edge.
    auto make = [](double c1, double c2) {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        d->Radius = 2;
        d->Angle = 30;
        d->EntranceAngle = 10;
        d->ExitAngle = -5;
        d->EntranceCurvature = c1;
        d->ExitCurvature = c2;
        d->CalcMatrix(false);
        return d;
    };
    BLOCK_D *flat = make(0, 0);
    BLOCK_D *curvedExit = make(0, 0.4);
    BLOCK_D *curvedEntrance = make(0.4, 0);
    const double h = 0.5, rad = Pi / 180;
    const double a = Pi / 6, L = 2 * a;
    // Exit: b = (h/2)(0.4) sec^3(-5 deg). The coordinates at the exit edge
    // are M x0 with M = B E: M11 = cos a + rho sin a h tan(10 deg),
    // M33 = 1 - L h tan(10 deg) (no gap: psi1 = 0).
    const double b = h / 2 * 0.4 / std::pow(std::cos(-5 * rad), 3);
    const double M11 = std::cos(a) + 2 * std::sin(a) * h * std::tan(10 * rad);
    const double M33 = 1 - L * h * std::tan(10 * rad);
    // (theta; x x) in mrad/cm^2 = 0.1 x (rad/m^2); T[i](k, j) holds T(i; j, k).
    EXPECT_NEAR(curvedExit->Maps.OwnSecond[1](0, 0) - flat->Maps.OwnSecond[1](0, 0), 0.1 * b * M11 * M11,
                1e-12);
    EXPECT_NEAR(curvedExit->Maps.OwnSecond[3](2, 0) - flat->Maps.OwnSecond[3](2, 0), 0.1 * -2 * b * M11 * M33,
                1e-12);
    // Entrance: a1 = (h/2)(0.4) sec^3(10 deg) enters theta and phi at the
    // entrance and is carried by the body and the exit edge:
    // (x; x x) changes by (XB)12 a1 = rho sin(a) a1 (in cm/cm^2: 0.01 x).
    const double a1 = h / 2 * 0.4 / std::pow(std::cos(10 * rad), 3);
    EXPECT_NEAR(curvedEntrance->Maps.OwnSecond[0](0, 0) - flat->Maps.OwnSecond[0](0, 0),
                0.01 * 2 * std::sin(a) * a1, 1e-12);
    // (y; x y) changes by (XB)34 (-2 a1) = L (-2 a1).
    EXPECT_NEAR(curvedEntrance->Maps.OwnSecond[2](2, 0) - flat->Maps.OwnSecond[2](2, 0), 0.01 * L * -2 * a1,
                1e-12);
}

TEST_F(DipoleTest, RightAnglePoleFaceIsGuarded)
{
    auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
    d->EntranceAngle = 90;
    d->HalfGap = 2;
    d->CalcMatrix(false);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_FALSE(std::isnan(d->Maps.Own(i, j)));
            for (int k = 0; k < 6; ++k) EXPECT_FALSE(std::isnan(d->Maps.OwnSecond[i](j, k)));
        }
}

TEST_F(DipoleTest, CompensatingDipoleGeometry)
{
    auto *c = new BLOCK_D6(nullptr, nullptr);
    EXPECT_EQ(c->kind, BLOCK::CompensatingDipole);
    EXPECT_EQ(c->letter, 'C');
    EXPECT_EQ(c->ConstructionMode, 1);
    EXPECT_EQ(c->QuadsBefore, 0);
    // Defaults: 5 degrees, circular face, L1 = L2 = 0.4 m:
    // d = 0.4 cos 5, rho = sqrt((d tan 5)^2 + (0.4 + d)^2) / (2 sin 2.5).
    const double t = 5 * Pi / 180;
    const double dd = 0.4 * std::cos(t);
    const double rho =
        std::sqrt(std::pow(dd * std::tan(t), 2) + std::pow(0.4 + dd, 2)) / (2 * std::sin(t / 2));
    EXPECT_NEAR(c->Radius, rho, 1e-12);
    EXPECT_EQ(c->Angle, 5);
    EXPECT_NEAR(c->length, rho * t, 1e-12);
    // Mode changes are ignored; the rigidity goes to the dipole.
    c->SetConstructionMode(0);
    EXPECT_EQ(c->ConstructionMode, 1);
    c->SetBrho(rho);
    EXPECT_NEAR(c->Field, 1, 1e-12);
    // A vanishing inclination becomes +0.001 degree; a rectangular face
    // takes d = L2.
    c->InclinationAngle = 0;
    c->FaceShape = 0;
    c->CalcGeometry();
    EXPECT_EQ(c->Angle, 0.001);
    const double t0 = 0.001 * Pi / 180;
    EXPECT_NEAR(c->Radius, std::sqrt(std::pow(0.4 * std::tan(t0), 2) + 0.64) / (2 * std::sin(t0 / 2)), 1e-6);
}

TEST(DipoleGeometryTest, MagneticAndElectrostaticModes)
{
    DipoleGeometry g;
    g.angle = 45; // 1 m at 45 degrees
    EXPECT_EQ(g.Calculate(0), 0);
    EXPECT_NEAR(g.radius, 4 / Pi, 1e-12);
    EXPECT_NEAR(g.h, Pi / 4, 1e-12);
    // n = 0.5: k2x = (1 - n) h^2 = k2y; a negative angle gives a negative h.
    g.n = 0.5;
    g.angle = -90;
    g.length = 2;
    EXPECT_EQ(g.Calculate(0), 0);
    EXPECT_NEAR(g.h, -Pi / 4, 1e-12);
    EXPECT_NEAR(g.k2x, 0.5 * Pi * Pi / 16, 1e-12);
    EXPECT_NEAR(g.k2y, 0.5 * Pi * Pi / 16, 1e-12);
    // Too small an angle and a length are flagged and guarded.
    g.angle = 0;
    g.length = 0;
    EXPECT_EQ(g.Calculate(0), DipoleGeometry::AngleTooSmall | DipoleGeometry::LengthTooSmall);
    EXPECT_FALSE(std::isinf(g.radius));

    // Electrostatic: length from radius and angle; electrode shapes.
    DipoleGeometry e;
    e.elRadius = 2;
    e.angle = 30;
    e.velocity = 0.6;
    struct Case
    {
        int shape;
        double c, I, J;
        double toroidalRadius;
    } cases[] = {
        {0, 0, 0, -7.0 / 3, 4},
        {1, 1, -0.5, -1, 4},
        // Toroidal, c = R / R_t: I = c (2c - 3)/2, J = (-7 + 5c - c^2)/3 (both
        // checked by rays in the deflector's second-order test); R_t = R is
        // the spherical field, a huge R_t the cylindrical one.
        {2, 0.5, -0.5, -19.0 / 12, 4},
        {2, 1, -0.5, -1, 2},
        {2, 2e-9, 0, -7.0 / 3, 1e9},
    };
    for (const Case &k : cases) {
        e.bendType = k.shape;
        e.torRadius = k.toroidalRadius;
        e.Calculate(3);
        EXPECT_NEAR(e.length, 2 * Pi / 6, 1e-12);
        EXPECT_NEAR(e.n, k.c, 1e-12) << k.shape;
        EXPECT_NEAR(e.coef2y, k.I, 1e-8) << k.shape;
        EXPECT_NEAR(e.coef2x, k.J, 1e-8) << k.shape;
        EXPECT_NEAR(e.k2x, (2 - 0.36 - k.c) / 4, 1e-12) << k.shape;
        EXPECT_NEAR(e.k2y, k.c / 4, 1e-12) << k.shape;
    }
}
