#include "optics/block_ed.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/dipole_geometry.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double DegreeInRad = 0.017453292519943;

// Focusing constant kept away from 0 (with its sign; 0 counts as positive).
double GuardedK2(double k2)
{
    if (std::fabs(k2) < 1e-24) return k2 < 0.0 ? -1e-24 : 1e-24;
    return k2;
}

} // namespace

BLOCK_ED::BLOCK_ED(const char *name, BLOCK *after) : BLOCK_D(ElectrostaticDipole, name, after)
{
    SecondOrderOn = 0;
    UpdateMode = 0;
    QuadsBefore = QuadsAfter = QuadsBeforeHidden = QuadsAfterHidden = 0;
    RigidityMatrix.SetIdentity();
}

int BLOCK_ED::SettingCharge() const
{
    return SettingFragment->Z - electrons;
}

double BLOCK_ED::SettingMass() const
{
    return SettingFragment->IonMass(SettingCharge());
}

double BLOCK_ED::StoreErho()
{
    Erho = ElectricField * Radius * 1000;
    return Erho;
}

double BLOCK_ED::GetBrho()
{
    StoreErho();
    Rigidity = BrhoFromErho(Erho, SettingMass(), SettingCharge());
    return Rigidity;
}

double BLOCK_ED::GetBeta(const Creglage &ion)
{
    StoreErho();
    const int q = ChargeAtStage(ion, chargeStateIndex);
    return BetaFromErho(Erho, ion.IonMass(q), q);
}

double BLOCK_ED::GetMomentumInPlane(const Creglage &ion, double energy, int plane, bool searchAhead)
{
    return CalcMomentumInPlane(ion, energy, plane, searchAhead);
}

double BLOCK_ED::CalcMomentumInPlane(const Creglage &ion, double energy, int plane, bool searchAhead)
{
    if (plane != Direction) {
        return PrevEnabled(this)->CalcMomentum(ion, energy, searchAhead);
    }
    StoreErho();
    const int q = ChargeAtStage(ion, chargeStateIndex);
    return MomentumFromErho(Erho, ion.IonMass(q), q);
}

double BLOCK_ED::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return CalcMomentumInPlane(ion, energy, Direction, searchAhead);
}

double BLOCK_ED::GetMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return CalcMomentum(ion, energy, searchAhead);
}

void BLOCK_ED::SetBrho(double brho)
{
    BLOCK_D::SetBrho(brho);
    Erho = ErhoFromBrho(brho, SettingMass(), SettingCharge());
    ElectricField = Erho / std::max(Radius, 1e-4) * 0.001;
    Voltage = ElectricField * std::max(Gap, 1e-4);
    if (UpdateMode != 1) {
        UpdateRigidityMatrix();
        return;
    }
    const double erho = std::fabs(Erho) <= 1e-5 ? 1e-5 : Erho;
    if (std::fabs(CorrespondErho / erho - 1) >= 1e-5) CalcMatrix(false);
}

void BLOCK_ED::UpdateRigidityMatrix()
{
    const double beta = GetBeta(*SettingFragment);
    RigidityFromOwn(2 - beta * beta);
}

void BLOCK_ED::RigidityFromOwn(double w)
{
    // An electric-rigidity deviation is (2 - beta^2) times the momentum
    // deviation: the horizontal dispersion terms scale with it.
    RigidityMatrix = Maps.Own;
    RigidityMatrix(0, 5) /= w;
    RigidityMatrix(1, 5) /= w;
    RigidityMatrix(4, 0) /= w;
    RigidityMatrix(4, 1) /= w;
    RigidityMatrix(4, 5) /= w * w;
}

int BLOCK_ED::CalcMatrix(bool remote)
{
    if (remote && !AllowsRemoteCalc()) return 0;
    DipoleGeometry geometry;
    CalcElectricMatrix(geometry);
    CorrespondErho = Erho;
    Maps.Own.ChangeUnits(0, 1, 0);
    RigidityMatrix.ChangeUnits(0, 1, 0);
    if (Maps.SecondOrder)
        for (int i = 0; i < 6; ++i) Maps.OwnSecond[i].ChangeUnits(0, 2, i);
    return 1;
}

void BLOCK_ED::CalcElectricMatrix(DipoleGeometry &geometry)
{
    // Geometry of the field shape at the setting fragment's velocity.
    double angle = std::fmod(Angle, 360.0);
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    geometry.elRadius = Radius;
    geometry.angle = angle;
    geometry.velocity = GetBeta(*SettingFragment);
    geometry.torRadius = ToroidalRadius;
    geometry.bendType = BendType;
    geometry.direction = Direction;
    geometry.Calculate(3);

    const double L = geometry.length;
    const double rho = geometry.radius;
    const double beta = geometry.velocity;
    const double w = 2 - beta * beta;
    const double zeta = angle >= 0 ? w : -w;

    const double k2x = GuardedK2(geometry.k2x), k2y = GuardedK2(geometry.k2y);
    const double kx = std::sqrt(std::fabs(k2x)), ky = std::sqrt(std::fabs(k2y));
    const bool focusX = k2x > 0, focusY = k2y > 0;
    const double cx = CosOrCosh(kx * L, focusX), sx = SinOrSinh(kx * L, focusX) / kx;
    const double cy = CosOrCosh(ky * L, focusY), sy = SinOrSinh(ky * L, focusY) / ky;

    Maps.SetHighOrder(false);
    Maps.Terms.clear();
    OPTICAL_MATRIX &R = Maps.Own;
    R.SetIdentity();
    R.Unit = 1;

    const int b = 2 * Direction, o = 2 - b;
    R(b, b) = R(b + 1, b + 1) = cx;
    R(b, b + 1) = sx;
    R(b, 5) = zeta * (1 - cx) / (k2x * rho);
    R(b + 1, b) = -k2x * sx;
    R(b + 1, 5) = zeta * sx / rho;
    R(o, o) = R(o + 1, o + 1) = cy;
    R(o, o + 1) = sy;
    R(o + 1, o) = -k2y * sy;
    R(4, b) = -zeta * sx / rho;
    R(4, b + 1) = -zeta * (1 - cx) / (k2x * rho);
    R(4, 5) = -(L - sx) * std::pow(w / (rho * kx), 2);

    // From m, rad and momentum fraction to cm, mrad and per cent.
    R(0, 1) *= 0.1;
    R(1, 0) *= 10;
    R(1, 5) *= 10;
    R(2, 3) *= 0.1;
    R(3, 2) *= 10;
    R(3, 5) *= 10;
    R(4, 1) *= 0.1;
    R(4, 3) *= 0.1;

    RigidityFromOwn(w);

    Maps.SetSecondOrder(SecondOrderOn != 0);
    for (OPTICAL_MATRIX &t : Maps.OwnSecond) {
        t.SetZero();
        t.Unit = 1;
    }
    if (SecondOrderOn) SecondOrderTerms(geometry, angle * DegreeInRad, w);
}

void BLOCK_ED::SecondOrderTerms(const DipoleGeometry &geometry, double phi, double w)
{
    // Dimensionless terms (positions and path in units of the radius,
    // delta the electric-rigidity deviation); H. Wollnik, Optics of Charged
    // Particles (1987), electrostatic sector fields with hard edges. Each
    // term is a real function of X^2 = kx^2 rho^2 and Y^2 = ky^2 rho^2; with
    // X and Y complex the same expressions hold for a defocusing plane
    // (X^2 or Y^2 negative: the cosines and sines become cosh and i sinh).
    using Complex = std::complex<double>;
    const double rho = geometry.radius;
    const double I = geometry.coef2y, J = geometry.coef2x;
    const Complex X = std::sqrt(Complex(GuardedK2(geometry.k2x) * rho * rho)),
                  Y = std::sqrt(Complex(GuardedK2(geometry.k2y) * rho * rho));
    const Complex X2 = X * X, Y2 = Y * Y;
    const double turn = std::fabs(phi); // the trigonometric terms take the length rho |phi|
    const Complex c = std::cos(X * turn), s = std::sin(X * turn), d = 1.0 - c;
    const Complex Cy = std::cos(Y * turn), Sy = std::sin(Y * turn);
    const Complex D = X2 - 4.0 * Y2, Q = (X2 + 5.0) * X2 / 2.0 + 3.0 * J, P2 = 2.0 * J + X2,
                  P3 = 2.0 * Y2 + I;
    const Complex A = s * Q * phi * X, G = (I + Y2) * X2 - 2.0 * I * Y2, H = (X2 - 2.0 * Y2) * I + X2 * Y2;
    const Complex M = X2 / 2.0 + I, N = 2.0 * I + X2, K = 2.0 * I + X2 * Y2;
    const Complex X3 = X2 * X, X4 = X2 * X2, X5 = X4 * X, X6 = X4 * X2;

    const int u = 2 * Direction, up = u + 1, v = 2 - u, vp = v + 1, e = 5;
    Complex terms[4][6][6] = {};
    auto output = [&terms](int z) {
        return [&terms, z](int r, int k) -> Complex & { return terms[z][r][k]; };
    };
    auto Tu = output(u), Tup = output(up), Tv = output(v), Tvp = output(vp);
    Tu(u, u) = (d * (J + X2) + J * s * s) / X2;
    Tu(up, u) = 2.0 * s * J * d / X3 + 2.0 * s / X;
    Tu(e, u) = (A - 2.0 * J * s * s - 2.0 * (J + X2) * d) / X4;
    Tu(up, up) = (d * P2 - J * s * s) / X4;
    Tu(e, up) = ((s - c * phi * X) * Q - 2.0 * J * s * d) / X5;
    Tu(v, v) = -((2.0 * I * Y2 - (I + Y2) * X2) * d + P3 * X2 * Sy * Sy) / (X2 * D);
    Tu(vp, v) = 2.0 * P3 * (Sy * X * Cy - s * Y) / (X * Y * D);
    Tu(vp, vp) = (P3 * X2 * Sy * Sy - d * N * Y2) / (X2 * Y2 * D);
    Tu(e, e) = ((5.0 * X2 + 4.0 * J + X4 / 4.0) * d - s * phi * X * Q + J * s * s) / X6;
    Tup(u, u) = (J + c * P2 + X2) * s / X;
    Tup(up, u) = (2.0 * s * s + c - 1.0) * P2 / X2 + c;
    // The table's (theta|delta x) lacks s (X^2 + 2) / (3 X): solving the
    // orbit equation to second order in a field E ~ 1/r^(1+n) (X^2 = 2 - n)
    // with the potential step at both edges gives
    // 2 s (X^2 (2 c + 1) - 2 c + 5) / (3 X) per momentum fraction at rest.
    // Its secular part, which only a toroidal field has (Q = 0 for 1/r and
    // 1/r^2), carries s/3 beside c phi X, not s (checked by rays through
    // toroidal fields).
    Tup(e, u) = (Q * (c * phi * X + s / 3.0) - 2.0 * c * s * P2) / X3 + s * (X2 + 2.0) / (3.0 * X);
    Tup(up, up) = s * P2 * d / X3;
    Tup(e, up) = (A - (2.0 * s * s + c - 1.0) * P2) / X4;
    // An electric-rigidity deviation is 2 delta + delta^2 (slow ions): the
    // delta^2 part of the first-order angle term (s/X per unit) belongs here
    // too, as it does in the position's (u|delta delta).
    Tup(e, e) = (P2 * s * c - (c * phi * X + s) * Q + 4.0 * (J + X2) * s) / X5 + s / (X * w * w);
    Tup(v, v) = (G * s - 2.0 * P3 * X * Y * Sy * Cy) / (X * D);
    Tup(vp, v) = 2.0 * P3 * (d - 2.0 * Sy * Sy) / D;
    Tup(vp, vp) = (2.0 * P3 * X * Sy * Cy - N * Y * s) / (X * Y * D);
    Tv(v, u) = -2.0 * (N * Y * s * Sy - Cy * P3 * X * d) / (X * D);
    Tv(v, up) = -2.0 * ((s * Y * Cy - Sy * X) * P3 * X + d * N * Y2 * Sy) / (Y * X2 * D);
    Tv(e, v) = (4.0 * Y2 * (N * Y * s * Sy - Cy * P3 * X * d) / (X * D) + K * Sy * phi * Y) / (2.0 * X2 * Y2);
    Tv(vp, u) = 2.0 * (N * (Cy * Y * s - Sy * X) + Sy * P3 * X * d) / (X * Y * D) + 2.0 * Sy / Y;
    Tv(vp, up) = 2.0 * (N * Y * Cy * d - s * P3 * X * Sy) / (Y * X2 * D);
    Tv(e, vp) =
        (((Sy * X - Cy * Y * s) * N - Sy * P3 * X * d) * 4.0 * Y2 / (X * D) + (Sy - phi * Cy * Y) * K) /
        (2.0 * X2 * Y2 * Y);
    Tvp(v, u) = -2.0 * (P3 * X * Y * Sy + c * X * M * Y * Sy - s * Cy * H) / (X * D);
    Tvp(v, up) = -2.0 * (s * X * M * Y * Sy - Cy * H * d) / (X2 * D);
    Tvp(e, v) = ((phi * Cy * Y + Sy) * K + 4.0 * Y * (Sy * X * M * Y * (c + 1.0) - s * Cy * H) / (X * D)) /
                (2.0 * X2 * Y);
    Tvp(vp, u) = 2.0 * (H * s * Sy - X * Y * M * Cy * d) / (X * Y * D) + Cy;
    Tvp(vp, up) = 2.0 * (X * M * Y * Cy * s - N * Y2 * Sy - G * c * Sy) / (Y * X2 * D);
    Tvp(e, vp) = (4.0 * Y * (X * Y * M * Cy * d - H * s * Sy) / (X * D) + K * Sy * phi * Y) / (2.0 * X2 * Y2);

    OPTICAL_MATRIX *T = Maps.OwnSecond;
    for (int z = 0; z < 4; ++z)
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 6; ++k) T[z](r, k) = terms[z][r][k].real();

    // To SI units: a position output scales with rho^(1 - n), an angle output
    // with rho^(-n), n the number of position factors (x, y, l) of the term;
    // so a field scaled with its radius gives scaled rays. Without a field in
    // the other plane (cylindrical) nothing depends on its position: those
    // terms are the remainders of the guarded ky and are cleared.
    const bool cylindrical = BendType == 0;
    auto isPosition = [](int i) { return i == 0 || i == 2 || i == 4; };
    for (int z = 0; z < 4; ++z)
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 6; ++k) {
                double &t = T[z](r, k);
                if (cylindrical && (r == v || k == v)) {
                    t = 0;
                    continue;
                }
                const int n = isPosition(r) + isPosition(k);
                t *= std::pow(rho, (isPosition(z) ? 1 : 0) - n);
                if (std::fabs(t) < 1e-15) t = 0;
                // From m, rad and momentum fraction to cm, mrad and per cent.
                t *= (z == 1 || z == 3 ? 1000.0 : 100.0) / (r == 1 || r == 3 ? 1000.0 : 100.0) /
                     (k == 1 || k == 3 ? 1000.0 : 100.0);
                // Per momentum deviation: an electric-rigidity deviation is w times it.
                if (r == 5) t *= w;
                if (k == 5) t *= w;
            }
    // The angles above are those inside the field at the exit edge. Leaving
    // the field the ion regains the potential energy of its position: its
    // momentum along the reference direction grows by the fraction x/rho
    // (x the bending-plane position, outward), so both angles shrink by it.
    const OPTICAL_MATRIX &R = Maps.Own; // cm, mrad, per cent
    const double rhoCm = 100 * rho * (phi >= 0 ? 1 : -1);
    for (int z : {up, vp})
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b <= a; ++b) {
                const double cross = a == b ? R(z, a) * R(u, a) : R(z, a) * R(u, b) + R(z, b) * R(u, a);
                T[z](a, b) -= cross / rhoCm;
            }
    // Every term in the lower triangle (row >= column), where the maps are read.
    for (int z = 0; z < 4; ++z)
        for (int r = 0; r < 6; ++r)
            for (int k = r + 1; k < 6; ++k) {
                T[z](k, r) += T[z](r, k);
                T[z](r, k) = 0;
            }
}
