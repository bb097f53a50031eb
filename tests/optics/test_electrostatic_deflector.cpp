// Electrostatic deflector: electric rigidity, field and voltage of the
// setting fragment, and the first-order map of cylindrical, spherical and
// toroidal deflectors against the textbook matrices (H. Wollnik, Optics of
// Charged Particles, Academic Press 1987, ch. 5: a deflector of radius rho
// with kx^2 = (2 - beta^2 - c)/rho^2, ky^2 = c/rho^2, c = 0 cylindrical,
// c = 1 spherical).
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "files/globals.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

const double Pi = std::acos(-1.0);

// Own map in m, rad and momentum fraction from the block's mm, mrad, %.
OPTICAL_MATRIX InSI(const OPTICAL_MATRIX &m)
{
    EXPECT_EQ(m.Unit, 0);
    const double u[6] = {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-2};
    OPTICAL_MATRIX r = m;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) r(i, j) = m(i, j) * u[i] / u[j];
    return r;
}

double Determinant(const OPTICAL_MATRIX &m)
{
    double a[6][6];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) a[i][j] = m(i, j);
    double det = 1;
    for (int c = 0; c < 6; ++c) {
        int p = c;
        for (int r = c + 1; r < 6; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (a[p][c] == 0) return 0;
        if (p != c) {
            for (int j = 0; j < 6; ++j) std::swap(a[p][j], a[c][j]);
            det = -det;
        }
        det *= a[c][c];
        for (int r = c + 1; r < 6; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int j = c; j < 6; ++j) a[r][j] -= f * a[c][j];
        }
    }
    return det;
}

class DeflectorTest : public TunedBeamLineTest
{
protected:
    // 42S16+ at velocity beta through a deflector of radius rho and angle
    // (degrees); the field is set to bend it on the central trajectory.
    BLOCK_ED *Make(double beta, double rho, double angle, int shape, int direction = 0)
    {
        auto *d = new BLOCK_ED(nullptr, nullptr);
        d->Radius = rho;
        d->Angle = angle;
        d->BendType = shape;
        d->Direction = direction;
        const double m = SettingFragment->IonMass(16);
        d->ElectricField = ErhoFromBeta(beta, m, 16) / rho * 0.001;
        EXPECT_NEAR(d->GetBeta(*SettingFragment), beta, 1e-12);
        EXPECT_EQ(d->CalcMatrix(false), 1);
        return d;
    }
};

} // namespace

TEST_F(DeflectorTest, DefaultsAndFactory)
{
    BLOCK *b = MakeBlock(BLOCK::ElectrostaticDipole, nullptr, nullptr);
    auto *d = dynamic_cast<BLOCK_ED *>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, BLOCK::ElectrostaticDipole);
    EXPECT_EQ(d->Gap, 0.1);
    EXPECT_EQ(d->ToroidalRadius, 10);
    EXPECT_EQ(d->SecondOrderOn, 0);
    EXPECT_EQ(d->UpdateMode, 0);
    EXPECT_EQ(d->QuadsBefore + d->QuadsAfter, 0);
    EXPECT_TRUE(d->IsSelecting());
}

TEST_F(DeflectorTest, RigidityFieldVoltageAndMomentum)
{
    auto *d = new BLOCK_ED(nullptr, nullptr);
    d->Radius = 2;
    d->Gap = 0.05;
    d->SetBrho(1.5);
    // E rho = p v / q: with p in MeV/c, p beta / q is in MV. The electric
    // rigidity conversion takes 9.32764e8 V per (u gamma beta^2), 0.14 % above
    // m_u c^2 / e = 9.31494e8 V, hence the tolerance.
    const double p = d->CalcMomentum(*SettingFragment, 0, false);
    const double beta = d->GetBeta(*SettingFragment);
    EXPECT_NEAR(p, 1.5 * 16 * 299.792458, 1e-6 * p); // p = q B rho
    EXPECT_NEAR(d->Erho, p * beta * 1e6 / 16, 2e-3 * d->Erho);
    EXPECT_NEAR(d->ElectricField, d->Erho / 2 * 0.001, 1e-9 * d->ElectricField);
    EXPECT_NEAR(d->Voltage, d->ElectricField * 0.05, 1e-9 * d->Voltage);
    EXPECT_NEAR(d->GetBrho(), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(d->GetMomentum(*SettingFragment, 0, false), p);

    // Radius 0 becomes 2 m as in every dipole; gap 0: 0.1 mm stands in.
    d->Radius = 0;
    d->Gap = 0;
    d->SetBrho(1.5);
    EXPECT_EQ(d->Radius, 2);
    EXPECT_NEAR(d->ElectricField, d->Erho / 2 * 0.001, 1e-9 * d->ElectricField);
    EXPECT_NEAR(d->Voltage, d->ElectricField * 1e-4, 1e-9 * d->Voltage);
}

TEST_F(DeflectorTest, KeptMatrixWhenTheRigidityIsUnchanged)
{
    BLOCK_ED *d = Make(0.1, 1, 30, 0);
    d->UpdateMode = 1;
    const double brho = d->GetBrho();
    d->SetBrho(brho);
    d->Maps.Own(0, 0) = 7;
    d->SetBrho(brho); // unchanged: the map is kept
    EXPECT_EQ(d->Maps.Own(0, 0), 7);
    d->SetBrho(brho * 1.01); // changed: the map is recomputed
    EXPECT_NE(d->Maps.Own(0, 0), 7);
}

TEST_F(DeflectorTest, CylindricalFocusesPointToPoint)
{
    // At beta = 0.01 the horizontal plane focuses after sqrt(2 - beta^2) Phi
    // = pi, Phi = 127.3 degrees; the vertical plane is a drift of length
    // rho Phi; the dispersion there is 2 rho per unit of momentum deviation
    // (rho (1 - cos) with the cosine -1), 2 rho / (2 - beta^2) per unit of
    // electric-rigidity deviation.
    const double beta = 0.01, rho = 1.5, w = 2 - beta * beta;
    const double phi = Pi / std::sqrt(w);
    EXPECT_NEAR(phi * 180 / Pi, 127.3, 0.05);
    BLOCK_ED *d = Make(beta, rho, phi * 180 / Pi, 0);
    const OPTICAL_MATRIX R = InSI(d->Maps.Own);
    EXPECT_NEAR(R(0, 1), 0, 1e-9);
    EXPECT_NEAR(R(0, 0), -1, 1e-9);
    EXPECT_NEAR(R(1, 1), -1, 1e-9);
    EXPECT_NEAR(R(0, 5), 2 * rho, 1e-9);
    EXPECT_NEAR(R(2, 2), 1, 1e-9);
    EXPECT_NEAR(R(2, 3), rho * phi, 1e-9);
    EXPECT_NEAR(R(3, 2), 0, 1e-9);
    EXPECT_NEAR(Determinant(R), 1, 1e-9);
    const OPTICAL_MATRIX E = InSI(d->RigidityMatrix);
    EXPECT_NEAR(E(0, 5), 2 * rho / w, 1e-9);
}

TEST_F(DeflectorTest, SphericalFocusesInBothPlanes)
{
    // kx^2 = (1 - beta^2)/rho^2, ky^2 = 1/rho^2: at 180 degrees the vertical
    // plane images point to point exactly, the horizontal one nearly so
    // (exactly for beta -> 0).
    const double beta = 0.05, rho = 0.8;
    const double kx = std::sqrt(1 - beta * beta) / rho, L = Pi * rho;
    BLOCK_ED *d = Make(beta, rho, 180, 1);
    const OPTICAL_MATRIX R = InSI(d->Maps.Own);
    EXPECT_NEAR(R(0, 0), std::cos(kx * L), 1e-9);
    EXPECT_NEAR(R(0, 1), std::sin(kx * L) / kx, 1e-9);
    EXPECT_NEAR(R(1, 0), -kx * std::sin(kx * L), 1e-9);
    EXPECT_NEAR(R(0, 1), 0, 4e-3 * rho); // ~ rho pi beta^2 / 2
    EXPECT_NEAR(R(2, 2), -1, 1e-9);
    EXPECT_NEAR(R(2, 3), 0, 1e-9);
    EXPECT_NEAR(R(3, 3), -1, 1e-9);
    EXPECT_NEAR(Determinant(R), 1, 1e-9);
}

TEST_F(DeflectorTest, UnitDeterminantForEveryShapeAndPlane)
{
    // A toroidal field with rho / R_tor = 3 has kx^2 < 0: the horizontal
    // plane defocuses, (theta|x) = |kx^2| sinh(|kx| L)/|kx| > 0.
    struct Case
    {
        int shape, direction;
        double beta, angle, torus;
    };
    const Case cases[] = {{0, 0, 0.2, 45, 10}, {1, 0, 0.6, -70, 10}, {2, 0, 0.3, 60, 3},
                          {2, 1, 0.3, 60, 3},  {0, 1, 0.9, 20, 10},  {2, 0, 0.1, 90, 0.5}};
    for (const Case &c : cases) {
        auto *d = new BLOCK_ED(nullptr, nullptr);
        d->Radius = 1.5;
        d->Angle = c.angle;
        d->BendType = c.shape;
        d->Direction = c.direction;
        d->ToroidalRadius = c.torus;
        d->ElectricField = ErhoFromBeta(c.beta, SettingFragment->IonMass(16), 16) / 1.5 * 0.001;
        d->CalcMatrix(false);
        const OPTICAL_MATRIX R = InSI(d->Maps.Own);
        EXPECT_NEAR(Determinant(R), 1, 1e-9) << c.shape << " " << c.direction << " " << c.angle;
        if (c.torus == 0.5) {
            const double k2 = (2 - c.beta * c.beta - 1.5 / 0.5) / (1.5 * 1.5);
            ASSERT_LT(k2, 0);
            const double k = std::sqrt(-k2), L = Pi / 2 * 1.5;
            EXPECT_NEAR(R(1, 0), -k2 * std::sinh(k * L) / k, 1e-9);
            EXPECT_NEAR(R(0, 0), std::cosh(k * L), 1e-9);
        }
    }
}

TEST_F(DeflectorTest, ThreeQuarterTurnActsAsMinusQuarterTurn)
{
    const OPTICAL_MATRIX a = InSI(Make(0.1, 1, 270, 0)->Maps.Own);
    const OPTICAL_MATRIX b = InSI(Make(0.1, 1, -90, 0)->Maps.Own);
    const OPTICAL_MATRIX c = InSI(Make(0.1, 1, 90, 0)->Maps.Own);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(a(i, j), b(i, j), 1e-12) << i << j;
    EXPECT_LT(a(0, 5), 0);
    EXPECT_NEAR(a(0, 5), -c(0, 5), 1e-12);
    EXPECT_NEAR(a(4, 0), -c(4, 0), 1e-12);
}

TEST_F(DeflectorTest, VerticalBendPutsTheTermsInTheYRows)
{
    const OPTICAL_MATRIX h = InSI(Make(0.3, 1.2, 50, 0, 0)->Maps.Own);
    const OPTICAL_MATRIX v = InSI(Make(0.3, 1.2, 50, 0, 1)->Maps.Own);
    const int swap[6] = {2, 3, 0, 1, 4, 5};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(v(swap[i], swap[j]), h(i, j), 1e-12) << i << j;
    EXPECT_EQ(v(0, 5), 0);
    EXPECT_NE(v(2, 5), 0);
    EXPECT_NE(v(4, 3), 0);
}

TEST_F(DeflectorTest, UnitChangeConvertsTheRigidityMatrixToo)
{
    BLOCK_ED *d = Make(0.2, 1, 40, 0);
    const double xt = d->RigidityMatrix(0, 1), tx = d->RigidityMatrix(1, 0);
    d->Maps.ChangeUnits(1); // mm -> cm: (x|theta) / 10, (theta|x) * 10
    EXPECT_EQ(d->RigidityMatrix.Unit, 1);
    EXPECT_NEAR(d->RigidityMatrix(0, 1), xt / 10, 1e-12);
    EXPECT_NEAR(d->RigidityMatrix(1, 0), tx * 10, 1e-12);
    EXPECT_NEAR(d->RigidityMatrix(0, 1), d->Maps.Own(0, 1), 1e-12);
}
