#include "optics/block_ed.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "files/globals.h"
#include "optics/dipole_geometry.h"

#include <algorithm>
#include <cmath>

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
    return SettingFragment ? SettingFragment->Z - electrons : 0;
}

double BLOCK_ED::SettingMass() const
{
    return SettingFragment ? SettingFragment->IonMass(SettingCharge()) : 0;
}

double BLOCK_ED::StoreErho()
{
    Erho = ElectricField * Radius * 1000;
    return Erho;
}

double BLOCK_ED::GetBrho()
{
    StoreErho();
    if (SettingFragment) Rigidity = BrhoFromErho(Erho, SettingMass(), SettingCharge());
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
    if (plane != Direction) {
        BLOCK *prev = PrevEnabled(this);
        return prev ? prev->CalcMomentum(ion, energy, searchAhead) : 0;
    }
    StoreErho();
    const int q = ChargeAtStage(ion, chargeStateIndex);
    return MomentumFromErho(Erho, ion.IonMass(q), q);
}

double BLOCK_ED::CalcMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return GetMomentumInPlane(ion, energy, Direction, searchAhead);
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
    const double beta = SettingFragment ? GetBeta(*SettingFragment) : 0;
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
    geometry.Radius = Radius;
    geometry.Angle = angle;
    geometry.IonBeta = SettingFragment ? GetBeta(*SettingFragment) : 0;
    geometry.ToroidalRadius = ToroidalRadius;
    geometry.Shape = BendType;
    geometry.Plane = Direction;
    geometry.Calculate(3);

    const double L = geometry.Length;
    const double rho = geometry.Radius;
    const double beta = geometry.IonBeta;
    const double w = 2 - beta * beta;
    const double zeta = angle >= 0 ? w : -w;

    const double k2x = GuardedK2(geometry.K2x), k2y = GuardedK2(geometry.K2y);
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

    // The second-order terms of the deflector are not computed yet: the map
    // is first order only.
    Maps.SetSecondOrder(false);
    for (OPTICAL_MATRIX &t : Maps.OwnSecond) {
        t.SetZero();
        t.Unit = 1;
    }
}
