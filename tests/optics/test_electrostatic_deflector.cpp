// Electrostatic deflector: electric rigidity, field and voltage of the
// setting fragment, and the first-order map of cylindrical, spherical and
// toroidal deflectors against the textbook matrices (H. Wollnik, Optics of
// Charged Particles, Academic Press 1987, ch. 5: a deflector of radius rho
// with kx^2 = (2 - beta^2 - c)/rho^2, ky^2 = c/rho^2, c = 0 cylindrical,
// c = 1 spherical).
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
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

namespace {

// Rays through the ideal field of a deflector of radius rho and angle phi
// with hard edges, in units with c = 1 (momenta MeV/c, energies MeV, lengths
// m). The field bends in the plane (a, b) about the origin; h is the other
// coordinate. Cylindrical: qV = qE rho ln(r/rho), r = sqrt(a^2 + b^2);
// spherical: qV = qE rho^2 (1/rho - 1/R), R = sqrt(a^2 + b^2 + h^2);
// toroidal (c = rho / toroidal radius): equipotentials concentric about the
// circle r = a0 = rho - rho/c, midplane field qE rho (rho - a0)/(r (r - a0)),
// qV = V0(r) + h^2 V2(r) with V2 = -(V0'' + V0'/r)/2 from Laplace's
// equation (the h^4 terms act at third order only). The reference ion
// (q E rho = p beta) stays on r = rho at qV = 0.
// At each edge the potential steps between 0 and V: the ion's total energy is
// kept, so its kinetic energy changes there by the step; the impulse of a
// step is normal to the edge, so only the momentum along the reference
// direction changes. The motion in the field is integrated with the azimuth
// as the independent variable (fourth-order Runge-Kutta), so that the ray
// ends exactly on the exit edge.
struct IdealDeflector
{
    double rho = 1, phi = 0.5, mass = 1, p0 = 1;
    int shape = 0; // 0 cylindrical, 1 spherical, 2 toroidal
    double c = 1;  // toroidal: rho over the toroidal radius

    double QE() const { return p0 * p0 / std::sqrt(p0 * p0 + mass * mass) / rho; }
    // Toroidal: the centre circle's radius and the field constant qE rho (rho - a0).
    double A0() const { return rho - rho / c; }
    double Kt() const { return QE() * rho * rho / c; }
    double QV(double a, double b, double h) const
    {
        const double r = std::sqrt(a * a + b * b);
        if (shape == 1) return QE() * rho * rho * (1 / rho - 1 / std::sqrt(r * r + h * h));
        if (shape == 2) {
            const double a0 = A0(), k = Kt();
            const double v0 = k / a0 * std::log(std::fabs((r - a0) / r * rho / (rho - a0)));
            return v0 + h * h * k / (2 * r * (r - a0) * (r - a0));
        }
        return QE() * rho * std::log(r / rho);
    }
    // d(state)/d(azimuth); state a, b, h, pa, pb, ph.
    void Derivative(const double *y, double *dy) const
    {
        const double a = y[0], b = y[1], h = y[2];
        const double E = std::sqrt(y[3] * y[3] + y[4] * y[4] + y[5] * y[5] + mass * mass);
        const double va = y[3] / E, vb = y[4] / E, vh = y[5] / E;
        const double r2 = a * a + b * b;
        const double dpsi = (a * vb - b * va) / r2; // azimuth per unit time
        double f[3];
        if (shape == 1) {
            const double R = std::sqrt(r2 + h * h), k = -QE() * rho * rho / (R * R * R);
            f[0] = k * a, f[1] = k * b, f[2] = k * h;
        } else if (shape == 2) {
            // -grad of V0(r) + h^2 V2(r).
            const double r = std::sqrt(r2), a0 = A0(), k = Kt(), g = r - a0;
            const double v2 = k / (2 * r * g * g), dv2 = -k / 2 * (3 * r - a0) / (r * r * g * g * g);
            const double fr = -(k / (r * g) + h * h * dv2);
            f[0] = fr * a / r, f[1] = fr * b / r, f[2] = -2 * h * v2;
        } else {
            const double k = -QE() * rho / r2;
            f[0] = k * a, f[1] = k * b, f[2] = 0;
        }
        const double v[3] = {va, vb, vh};
        for (int i = 0; i < 3; ++i) {
            dy[i] = v[i] / dpsi;
            dy[3 + i] = f[i] / dpsi;
        }
    }
    // Input and output (x, theta, y, phi, delta) in m, rad (slopes against the
    // reference direction) and momentum fraction; x radial outward, y = h.
    void Trace(const double in[5], double out[4]) const
    {
        const double p = p0 * (1 + in[4]);
        const double T0 = std::sqrt(p * p + mass * mass) - mass;
        const double n = std::sqrt(1 + in[1] * in[1] + in[3] * in[3]);
        double y[6] = {rho + in[0], 0, in[2], p * in[1] / n, p / n, p * in[3] / n};
        // Entrance edge (b = 0, normal b): kinetic energy T0 - qV.
        {
            const double T = T0 - QV(y[0], y[1], y[2]);
            const double q = std::sqrt(T * T + 2 * T * mass);
            y[4] = std::sqrt(q * q - y[3] * y[3] - y[5] * y[5]);
        }
        const int steps = 4000;
        const double hstep = phi / steps;
        double k1[6], k2[6], k3[6], k4[6], t[6];
        for (int s = 0; s < steps; ++s) {
            Derivative(y, k1);
            for (int i = 0; i < 6; ++i) t[i] = y[i] + hstep / 2 * k1[i];
            Derivative(t, k2);
            for (int i = 0; i < 6; ++i) t[i] = y[i] + hstep / 2 * k2[i];
            Derivative(t, k3);
            for (int i = 0; i < 6; ++i) t[i] = y[i] + hstep * k3[i];
            Derivative(t, k4);
            for (int i = 0; i < 6; ++i) y[i] += hstep / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        }
        // Exit edge (azimuth phi): radial and h momenta kept, the azimuthal
        // one takes the kinetic energy T0 back.
        const double r = std::sqrt(y[0] * y[0] + y[1] * y[1]);
        const double er[2] = {y[0] / r, y[1] / r};
        const double pr = y[3] * er[0] + y[4] * er[1];
        const double pt = std::sqrt(p * p - pr * pr - y[5] * y[5]);
        out[0] = r - rho;
        out[1] = pr / pt;
        out[2] = y[2];
        out[3] = y[5] / pt;
    }
};

// Second-order coefficients (output z, inputs i >= j, both in 0..5 with the
// l input 4 unused) of the traced rays in mm, mrad and per cent, fitted by
// central differences of offsets eps in each input.
void FittedSecondOrder(const IdealDeflector &f, double T[4][6][6])
{
    const double eps[6] = {2e-4, 2e-4, 2e-4, 2e-4, 0, 2e-4};
    const double unit[6] = {1e3, 1e3, 1e3, 1e3, 1e3, 1e2}; // to mm, mrad, %
    auto ray = [&](int i, double si, int j, double sj, double out[4]) {
        double in[6] = {0, 0, 0, 0, 0, 0};
        in[i] += si * eps[i];
        in[j] += sj * eps[j];
        const double v[5] = {in[0], in[1], in[2], in[3], in[5]};
        f.Trace(v, out);
    };
    double o0[4];
    ray(0, 0, 0, 0, o0);
    for (int z = 0; z < 4; ++z)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) T[z][i][j] = 0;
    for (int i = 0; i < 6; ++i) {
        if (i == 4) continue;
        for (int j = 0; j <= i; ++j) {
            if (j == 4) continue;
            double pp[4], pm[4], mp[4], mm[4];
            if (i == j) {
                ray(i, 1, i, 0, pp);
                ray(i, -1, i, 0, mm);
            } else {
                ray(i, 1, j, 1, pp);
                ray(i, 1, j, -1, pm);
                ray(i, -1, j, 1, mp);
                ray(i, -1, j, -1, mm);
            }
            for (int z = 0; z < 4; ++z) {
                const double si = i == j ? (pp[z] + mm[z] - 2 * o0[z]) / (2 * eps[i] * eps[i])
                                         : (pp[z] - pm[z] - mp[z] + mm[z]) / (4 * eps[i] * eps[j]);
                T[z][i][j] = si * unit[z] / (unit[i] * unit[j]);
            }
        }
    }
}

} // namespace

// Every second-order term of the horizontal and vertical cylindrical and of
// the spherical deflector (rho = 1 m, 30 degrees) against rays traced through
// the ideal field: each within 1 % of the largest term of its output. The
// toroidal fields: rho/R_t = 0.5 in both bending planes, 3 (the bending
// plane defocuses) and -0.5 (a negative toroidal radius: the other plane
// defocuses).
TEST_F(DeflectorTest, SecondOrderOfEveryShapeAgainstTracedRays)
{
    struct Case
    {
        int shape, direction;
        double toroidalRadius;
    };
    for (Case c : {Case{0, 0, 10}, Case{0, 1, 10}, Case{1, 0, 10}, Case{2, 0, 2}, Case{2, 1, 2},
                   Case{2, 0, 1.0 / 3}, Case{2, 0, -2}}) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " direction " << c.direction
                                        << " toroidal radius " << c.toroidalRadius);
        const double beta = 0.01;
        auto *d = new BLOCK_ED(nullptr, nullptr);
        d->Radius = 1;
        d->Angle = 30;
        d->BendType = c.shape;
        d->Direction = c.direction;
        d->ToroidalRadius = c.toroidalRadius;
        d->SecondOrderOn = 1;
        const double m = SettingFragment->IonMass(16);
        d->ElectricField = ErhoFromBeta(beta, m, 16) / 1 * 0.001;
        ASSERT_EQ(d->CalcMatrix(false), 1);
        ASSERT_EQ(d->Maps.SecondOrder, 1);

        IdealDeflector f;
        f.phi = 30 * Pi / 180;
        f.mass = m * AtomicMassUnitMeV;
        f.p0 = f.mass * beta / std::sqrt(1 - beta * beta);
        f.shape = c.shape;
        f.c = 1 / c.toroidalRadius;
        double T[4][6][6];
        FittedSecondOrder(f, T);
        // The tracer's bending plane is the block's x (direction 0) or y (1).
        const int map[6] = {
            c.direction ? 2 : 0, c.direction ? 3 : 1, c.direction ? 0 : 2, c.direction ? 1 : 3, 4, 5};
        for (int z = 0; z < 4; ++z) {
            double largest = 0;
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j <= i; ++j) largest = std::max(largest, std::fabs(T[z][i][j]));
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j <= i; ++j) {
                    const int bi = std::max(map[i], map[j]), bj = std::min(map[i], map[j]);
                    // 1e-8: the noise of the fitted terms.
                    EXPECT_NEAR(d->Maps.OwnSecond[map[z]](bi, bj), T[z][i][j], std::max(0.01 * largest, 1e-8))
                        << "output " << map[z] << " (" << bi << "," << bj << ")";
                }
        }
        delete d;
    }
}

// A field scaled with its radius gives scaled rays: at rho = 2.5 m every SI
// term of a spherical deflector is the term at 1 m times 2.5^(1 - n) for a
// position output and 2.5^(-n) for an angle output, n the number of position
// factors of the term. The maps hold their terms in the lower triangle only.
TEST_F(DeflectorTest, SecondOrderScalesWithTheRadiusAndKeepsTheLowerTriangle)
{
    auto make = [](double rho, int direction) {
        auto *d = new BLOCK_ED(nullptr, nullptr);
        d->Radius = rho;
        d->Angle = 30;
        d->BendType = 1;
        d->Direction = direction;
        d->SecondOrderOn = 1;
        d->ElectricField = ErhoFromBeta(0.05, SettingFragment->IonMass(16), 16) / rho * 0.001;
        EXPECT_EQ(d->CalcMatrix(false), 1);
        return d;
    };
    for (int direction : {0, 1}) {
        BLOCK_ED *one = make(1, direction), *big = make(2.5, direction);
        auto position = [](int i) { return i == 0 || i == 2 || i == 4 ? 1 : 0; };
        for (int z = 0; z < 4; ++z)
            for (int r = 0; r < 6; ++r)
                for (int k = 0; k < 6; ++k) {
                    const double a = one->Maps.OwnSecond[z](r, k), b = big->Maps.OwnSecond[z](r, k);
                    if (k > r) {
                        EXPECT_EQ(a, 0) << z << " " << r << " " << k;
                        continue;
                    }
                    const double factor = std::pow(2.5, position(z) - position(r) - position(k));
                    EXPECT_NEAR(b, a * factor, 1e-9 * std::fabs(a * factor) + 1e-15)
                        << z << " " << r << " " << k;
                }
        delete one;
        delete big;
    }
}
