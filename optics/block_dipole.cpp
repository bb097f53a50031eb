#include "optics/block_dipole.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/dipole_geometry.h"
#include "optics/magnet_matrices.h"

#include <cmath>

namespace {

constexpr double DegreeInRad = 0.017453292519943;

// Secant, its square and cube of a pole-face angle; a face at 90 degrees
// takes fixed large values instead of dividing by 0.
struct Secants
{
    double s1, s2, s3;
    explicit Secants(double angle)
    {
        const double c = std::cos(angle);
        if (std::fabs(c) < 1e-5) {
            s1 = 99999.99999999999;
            s2 = 9999999999.999996;
            s3 = 999999999999999.5;
        } else {
            s1 = 1 / c;
            s2 = s1 * s1;
            s3 = s2 * s1;
        }
    }
};

// T_ijk (TRANSPORT indices, 1-based, j <= k) into the six second-order maps.
void Set(OPTICAL_MATRIX *T, int i, int j, int k, double v)
{
    T[i - 1](k - 1, j - 1) = v;
}

} // namespace

BLOCK_D::BLOCK_D(int kind, const char *name, BLOCK *after) : BLOCK_Optic(kind, name, after)
{
    ConstructionMode = 0;
    length = 12;
    QuadsBefore = 2;
    QuadsAfter = 2;
    QuadsBeforeHidden = 0;
    QuadsAfterHidden = 0;
}

int BLOCK_D::ChargeAt(const Creglage &ion) const
{
    if (!OptionsOrDefaults().ChargeStateMode) return ion.Z;
    // An ion made before selecting blocks were added has fewer stage charges
    // than this block's index: reading on would run past its array. It
    // passes fully stripped then (test DipoleTest.TunedDipolePassesTheFragmentMomentum).
    if (ion.stageCharges && chargeStateIndex >= 0 && chargeStateIndex < ion.stageCount)
        return ion.stageCharges[chargeStateIndex];
    return ion.Z;
}

double BLOCK_D::CalcMomentum(const Creglage &ion, double, bool)
{
    return MomentumFromBrho(Rigidity, ChargeAt(ion));
}

double BLOCK_D::GetMomentum(const Creglage &ion, double energy, bool searchAhead)
{
    return CalcMomentum(ion, energy, searchAhead);
}

double BLOCK_D::GetBeta(const Creglage &ion)
{
    const int q = ChargeAt(ion);
    return BetaFromBrho(Rigidity, ion.IonMass(q), q);
}

void BLOCK_D::SetBrho(double brho)
{
    Rigidity = brho;
    CalcField();
}

double BLOCK_D::CalcField()
{
    if (Radius <= 0) Radius = 2;
    Field = Rigidity / Radius;
    return Field;
}

void BLOCK_D::TuneToMomentum(double p)
{
    const Creglage &f = *SettingFragment;
    // A setting fragment with fewer stage charges than this block's index
    // (made before selecting blocks were added) would be read past its
    // array: the block is tuned to the fragment's own charge then, fully
    // stripped when it has none (test DipoleTest.TunedDipolePassesTheFragmentMomentum).
    const int q = f.stageCharges && chargeStateIndex >= 0 && chargeStateIndex < f.stageCount
                      ? f.stageCharges[chargeStateIndex]
                      : (f.q > 0 ? f.q : f.Z);
    SetBrho(BrhoFromMomentum(p, q));
}

double BLOCK_D::CalcArcLength()
{
    const double arc = std::fabs(Radius * DegToRad(std::fabs(Angle)));
    if (ConstructionMode == 1) length = arc;
    return arc;
}

void BLOCK_D::SetConstructionMode(int mode)
{
    BLOCK_Optic::SetConstructionMode(mode);
    if (mode == 1) length = std::fabs(Radius * DegToRad(Angle));
}

int BLOCK_D::CalcMatrix(bool remote)
{
    if (remote && !AllowsRemoteCalc()) return 0;
    CalcDipoleMatrix(SecondOrderOn);
    return 1;
}

void BLOCK_D::CalcDipoleMatrix(int order)
{
    SecondOrderOn = order;
    const bool second = order != 0;
    Maps.SetSecondOrder(order > 0);
    Maps.SetHighOrder(false);
    Maps.Terms.clear();

    // Entrance edge E, body B, body after entrance M, exit edge X; in m, rad
    // and momentum fraction.
    OPTICAL_MATRIX E, B, M, X;
    OPTICAL_MATRIX TE[6], TB[6], TM[6], TX[6];
    for (OPTICAL_MATRIX *m : {&E, &B, &M, &X}) {
        m->SetIdentity();
        m->Unit = 1;
    }
    for (int i = 0; i < 6; ++i)
        for (OPTICAL_MATRIX *t : {TE, TB, TM, TX}) {
            t[i].SetZero();
            t[i].Unit = 1;
        }

    const double h = Radius < 0.001 ? 1000 : 1 / Radius;
    const double g = 2 * HalfGap / 100; // full gap, m
    const double n = FieldIndex;

    // Pole-face rotation with the fringe-field correction of the vertical
    // focusing (K. L. Brown, SLAC-75, 1972):
    //   (theta|x) = h tan(beta), (phi|y) = -h tan(beta - psi),
    //   psi = K1 g h (1 + sin^2 beta) / cos(beta) (1 - K1 K2 g h tan(beta)).
    if (EntranceFringe) {
        const double b1 = EntranceAngle * DegreeInRad;
        const double t = std::tan(b1), s = std::sin(b1);
        const Secants sec(b1);
        E(1, 0) = h * t;
        const double psi = K1 * g * h * sec.s1 * (1 + s * s) * (1 - K1 * K2 * g * h * t);
        E(3, 2) = -h * std::tan(b1 - psi);
        if (second) {
            const double a = (h / 2) * EntranceCurvature * sec.s3;
            Set(TE, 1, 1, 1, -(h / 2) * t * t);
            Set(TE, 1, 3, 3, (h / 2) * sec.s2);
            Set(TE, 2, 1, 1, a - n * h * h * t);
            Set(TE, 2, 1, 2, h * t * t);
            Set(TE, 2, 1, 6, -h * t);
            Set(TE, 2, 3, 3, (n + 0.5 + t * t) * h * h * t - a);
            Set(TE, 2, 3, 4, -h * t * t);
            Set(TE, 3, 1, 3, h * t * t);
            Set(TE, 4, 1, 3, -2 * a + 2 * n * h * h * t);
            Set(TE, 4, 1, 4, -h * t * t);
            Set(TE, 4, 2, 3, -h * sec.s2);
            Set(TE, 4, 3, 6, h * t);
        }
    }

    // Body: a sector magnet whose curvature carries the sign of the angle.
    DipoleGeometry geometry;
    geometry.length = std::fabs(Angle * DegreeInRad * Radius);
    geometry.n = n;
    geometry.beta = SecondIndex;
    geometry.angle = Angle;
    geometry.Calculate(0);
    CalcMagnetMatrix(MagnetBending, second, n, SecondIndex, geometry.k2x, geometry.k2y, geometry.k2s,
                     geometry.length, geometry.h, B, TB, false);

    if (ExitFringe) {
        const double b2 = ExitAngle * DegreeInRad;
        const double t = std::tan(b2), s = std::sin(b2);
        const Secants sec(b2);
        X(1, 0) = h * t;
        const double psi = (1 - g * K1 * K2 * h * t) * (1 + s * s) * K1 * g * h * sec.s1;
        X(3, 2) = -h * std::tan(b2 - psi);
        if (second) {
            const double b = (h / 2) * ExitCurvature * sec.s3;
            Set(TX, 1, 1, 1, (h / 2) * t * t);
            Set(TX, 1, 3, 3, -(h / 2) * sec.s2);
            Set(TX, 2, 1, 1, b - (n + t * t / 2) * h * h * t);
            Set(TX, 2, 1, 2, -h * t * t);
            Set(TX, 2, 1, 6, -h * t);
            Set(TX, 2, 3, 3, (n - t * t / 2) * h * h * t - b);
            Set(TX, 2, 3, 4, h * t * t);
            Set(TX, 3, 1, 3, -h * t * t);
            Set(TX, 4, 1, 3, t * (2 * n + sec.s2) * h * h - 2 * b);
            Set(TX, 4, 1, 4, h * t * t);
            Set(TX, 4, 2, 3, h * sec.s2);
            Set(TX, 4, 3, 6, h * t);
        }
    }

    // Body after the entrance edge, then the exit edge after both. The exit
    // edge's quadratic terms act on the coordinates that reach it, which the
    // entrance edge and the body have both transformed: its argument map is
    // M, not the body alone (the body alone drops the entrance face's focusing
    // from every exit-edge term: wrong second order for a rotated entrance face).
    B.ComposeSecondOrder(TB, M, TM, E, E, TE, second);
    X.ComposeSecondOrder(TX, Maps.Own, Maps.OwnSecond, M, M, TM, second);
    if (!second)
        for (OPTICAL_MATRIX &t : Maps.OwnSecond) t.SetZero();
    Maps.Own.FromSIUnits(second ? Maps.OwnSecond : nullptr);
}

// ---------------------------------------------------------------------------

BLOCK_D6::BLOCK_D6(const char *name, BLOCK *after)
    : BLOCK_D(CompensatingDipole, name, after), ClassCalculateForBlock(this)
{
    ConstructionMode = 1;
    QuadsBefore = QuadsAfter = QuadsBeforeHidden = QuadsAfterHidden = 0;
    length = 0.8;
    CalcGeometry();
}

void BLOCK_D6::CalcGeometry()
{
    double a = InclinationAngle;
    if (std::fabs(a) < 0.001) a = a < 0 ? -0.001 : 0.001;
    Angle = a;
    const double theta = DegToRad(a);
    const double d = FaceShape == 1 ? L2 * std::cos(theta) : L2;
    const double x = d * std::tan(theta), z = L1 + d;
    Radius = std::sqrt(x * x + z * z) * 0.5 / std::fabs(std::sin(theta / 2));
    length = CalcArcLength();
}
