/*
 * Turns a drift block's settings into its optical map, either by building the map in Maps or by
 * rescaling the magnet fields or voltage to a new rigidity. CalcMatrix is the hub: it picks the
 * path from driftType and UpdateMode, and takes the rigidity from the setting fragment's momentum
 * and its charge at this block. The matrix builders only read EffectiveLength, so
 * CalcEffectiveLength has to run before them. Standard drifts query their neighbours there, which
 * lets a multipole's extra length be taken out of the space beside it. The finger-slit mask at the
 * end is a free function that uses none of this state.
 */
#include "optics/block_drift.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/magnet_matrices.h"

#include <algorithm>
#include <cmath>

namespace {

void Set(OPTICAL_MATRIX *T, int i, int j, int k, double v)
{
    // The larger index is the row, so a cross term such as x times y is stored once and carries
    // the whole coefficient, not half of it.
    T[i - 1](k - 1, j - 1) = v;
}

// Returns the block only if it is a magnetic or electrostatic quadrupole-type drift whose
// effective length is calculated from its aperture. A null neighbour at the end of the line also
// gives null, since dynamic_cast passes null through.
BLOCK_Drift *AsMultipoleCalculated(BLOCK *b)
{
    auto *d = dynamic_cast<BLOCK_Drift *>(b);
    if (!d || b->kind != BLOCK::Drift) return nullptr;
    if ((d->Mode() == BLOCK_Drift::Multipole || d->Mode() == BLOCK_Drift::ElectrostaticQuad) &&
        d->LeffMode == 2)
        return d;
    return nullptr;
}

} // namespace

BLOCK_Drift::BLOCK_Drift(const char *name, BLOCK *after) : BLOCK_Optic(Drift, name, after)
{
    category = 2;
    driftType = StandardDrift;
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        a->Slits.Use = 0;
        a->AcceptanceOn = 0;
    }
    ConstructionMode = 1;
    // With update mode 1 a multipole follows a rigidity change by scaling its fields; mode 2 keeps
    // the fields and rebuilds the matrix.
    UpdateMode = 1;
    RemotePermission = 1;
}

void BLOCK_Drift::SetDriftKind(int mode)
{
    driftType = mode;
    ConstructionMode = mode == BeamLineSection ? 0 : 1;
    if (mode == StandardDrift) RemotePermission = 1;
    CalcMatrix(false);
}

int BLOCK_Drift::MultipoleType() const
{
    if (driftType != Multipole) return -1;
    // Written as a negated comparison so that a NaN length is also treated as no length.
    if (!(EffectiveLength > 0)) return 0;
    const bool quad = QuadRadius > 0 && QuadField != 0;
    const bool sext = SextField != 0 && SextRadius > 0;
    return (quad ? 1 : 0) + (sext ? 2 : 0);
}

// A drift asks its neighbours for their excess, which calls this method on them. The recursion
// stops there, because the multipole cases never look at their own neighbours. Modes 1 and 3 of
// LeffMode leave the stored length as it is.
int BLOCK_Drift::CalcEffectiveLength()
{
    NeighbourFlags = 0;
    const double L = GetLength(false);
    switch (driftType) {
    case BeamLineSection:
        EffectiveLength = L;
        return 0;
    case StandardDrift:
    case Fingers:
        EffectiveLength = L;
        if (BLOCK_Drift *p = AsMultipoleCalculated(PrevEnabled(this))) {
            const double half = p->HalfExtraLength();
            EffectiveLength -= half;
            if (half != 0) NeighbourFlags = 2;
        }
        // The flags add up: 3 means that both neighbours changed this drift's length.
        if (BLOCK_Drift *n = AsMultipoleCalculated(NextEnabled(this))) {
            const double half = n->HalfExtraLength();
            EffectiveLength -= half;
            if (half != 0) NeighbourFlags += 1;
        }
        return 0;
    case Multipole:
    case ElectrostaticQuad:
        if (LeffMode == 0) {
            if (EffectiveLength != L) {
                EffectiveLength = L;
                return 1;
            }
            return 0;
        }
        if (LeffMode == 2) {
            // An electrostatic quadrupole has type -1 and so uses QuadRadius. For L = 0.5 m, a 5
            // cm aperture and coefficient 0.7 the target is 0.5 + 0.05 * 0.7 = 0.535 m, and each
            // adjoining drift gives up 0.0175 m.
            const double aperture = MultipoleType() == 2 ? SextRadius : QuadRadius;
            const double target = L + (aperture / 100) * LeffCoef;
            NeighbourFlags = 1;
            if (EffectiveLength != target) {
                EffectiveLength = target;
                return 1;
            }
        }
        return 0;
    default:
        return 0;
    }
}

// Refreshes the effective length first, so a neighbouring drift does not subtract an outdated
// excess.
double BLOCK_Drift::HalfExtraLength()
{
    CalcEffectiveLength();
    return 0.5 * (EffectiveLength - GetLength(false));
}

// The nearest selecting block found backwards decides the number of electrons; only without one
// does the fragment's first stage charge, then its own q, then Z count. Without a setting fragment
// the result is 0.
int BLOCK_Drift::SettingCharge()
{
    if (BLOCK *s = FindSelectingBack(this))
        ZmQ = s->electrons;
    else if (SettingFragment) {
        const Creglage &f = *SettingFragment;
        const int q0 = f.stageCharges && f.stageCount > 0 ? f.stageCharges[0] : (f.q > 0 ? f.q : f.Z);
        ZmQ = f.Z - q0;
    }
    return SettingFragment ? SettingFragment->Z - ZmQ : 0;
}

double BLOCK_Drift::GetBrho()
{
    const int q = SettingCharge();
    return BrhoFromMomentum(SettingMomentum(), q);
}

double BLOCK_Drift::ElectricRigidity()
{
    if (!SettingFragment) return 0;
    const int q = SettingCharge();
    const double p = SettingMomentum();
    // Changes the shared setting fragment, so later readers of its q see this block's charge.
    SettingFragment->q = q;
    return ErhoFromMomentum(p, SettingFragment->IonMass(q), q);
}

// Returns 1 only when the map was rebuilt. A 0 can still mean that fields or voltage were
// rescaled.
int BLOCK_Drift::CalcMatrix(bool remote)
{
    if (MatrixFile) return 0;
    switch (driftType) {
    case StandardDrift:
        Maps.Reset();
        Maps.Own.SetIdentity();
        Maps.Own.Unit = 0;
        CalcEffectiveLength();
        // 1 m of drift is 1 mm per mrad.
        Maps.Own(0, 1) = Maps.Own(2, 3) = EffectiveLength;
        return 1;
    case Multipole:
        if (UpdateMode == 2 || (remote && AllowsRemoteCalc())) {
            CalcMultipoleMatrix();
            return 1;
        }
        // The focusing strength depends on field over rigidity, so scaling both together leaves
        // the map valid without a rebuild: going from 2 to 3 T m turns 4 kG into 6 kG. The 0.001
        // floor avoids dividing by zero and keeps a zero rigidity from wiping out the fields,
        // which no later ratio could restore.
        if (UpdateMode == 1) {
            double r = GetBrho();
            if (std::fabs(r) <= 0.001) r = 0.001;
            const double old = std::fabs(CorrespondBrho) <= 0.001 ? 0.001 : CorrespondBrho;
            QuadField *= r / old;
            SextField *= r / old;
            CorrespondBrho = r;
        }
        return 0;
    case ElectrostaticQuad:
        if (UpdateMode == 2 || (remote && AllowsRemoteCalc())) {
            CalcElectrostaticQuadMatrix();
            return 1;
        }
        if (UpdateMode == 1) {
            double e = ElectricRigidity();
            if (std::fabs(e) <= 0.01) e = 0.01;
            const double old = std::fabs(CorrespondErho) <= 0.01 ? 0.01 : CorrespondErho;
            Voltage *= e / old;
            CorrespondErho = e;
        }
        return 0;
    default:
        return 0;
    }
}

void BLOCK_Drift::CalcMultipoleMatrix()
{
    // The effective length follows its mode first: a multipole kept at its
    // length, or calculated from its aperture, is never computed with a
    // stale (initially zero) effective length.
    CalcEffectiveLength();
    const double r = GetBrho();
    MultipoleMatrix(r);
    // Records the rigidity these fields now belong to, the starting point for the next rescaling.
    CorrespondBrho = r;
}

void BLOCK_Drift::CalcElectrostaticQuadMatrix()
{
    CalcEffectiveLength();
    const double e = ElectricRigidity();
    ElectrostaticQuadMatrix(e);
    CorrespondErho = e;
}

void BLOCK_Drift::MultipoleMatrix(double chi)
{
    Maps.Reset();
    OPTICAL_MATRIX &R = Maps.Own;
    OPTICAL_MATRIX *T = Maps.OwnSecond;
    R.SetIdentity();
    R.Unit = 0;
    const bool second = SecondOrderOn != 0;
    if (second) Maps.SetSecondOrder(true);
    Maps.ChangeUnits(1);

    const double Leff = EffectiveLength;
    const double f = 0.1 * Leff; // cm per mrad of drift
    R(0, 1) = R(2, 3) = f;
    // Leaves the plain drift map set just above.
    if (chi < 1e-4 || Leff <= 0) return;

    const double B = QuadField, a = QuadRadius, Bs = SextField, as = SextRadius;
    const bool quad = B != 0 && a > 0;
    const bool sext = Bs != 0 && as > 0;
    if (quad) {
        if (a <= 1e-4) return;
        // The combined map is needed only in second order; in first order a sextupole adds nothing
        // and the quadrupole formulas below suffice. With B = 5 kG, a = 5 cm and chi = 2 T m, k is
        // 5 m^-2.
        if (sext && second && as > 1e-4) {
            // Quadrupole strength k = B/(a chi) (m^-2, kG and cm), sextupole
            // strength ks; with h = 1e-12 the field-index terms n h^2 and
            // beta h^3 of the bending-magnet map reproduce k and 100 ks.
            const double k = 10 * B / (a * chi);
            const double ks = 10 * Bs / (as * as * chi);
            CalcMagnetMatrix(MagnetQuadrupole, true, -k * 1e24, ks * 1e38, k, -k, ks, Leff, 1e-12, R, T,
                             true);
            return;
        }
        if (std::fabs(B) < 1e-20) return;
        // Thick quadrupole. In cm and mrad K = 10 sqrt(k) with k in m^-2,
        // so that psi = f K = Leff sqrt(k).
        const double K = std::sqrt(1000 * std::fabs(B) / (a * chi));
        // For k = 5 m^-2 and Leff = 0.5 m, K is 22.36 and f is 0.05, giving psi = 1.118.
        const double psi = f * K;
        // A positive field focuses x (indices 0 and 1) and defocuses y (2 and 3); a negative one
        // swaps the planes.
        const int p = B > 0 ? 0 : 2; // focusing plane
        const int q = B > 0 ? 2 : 0;
        const double c = std::cos(psi), s = std::sin(psi), ch = std::cosh(psi), sh = std::sinh(psi);
        R(p, p) = R(p + 1, p + 1) = c;
        R(p, p + 1) = s / K;
        R(p + 1, p) = -K * s;
        R(q, q) = R(q + 1, q + 1) = ch;
        R(q, q + 1) = sh / K;
        R(q + 1, q) = K * sh;
        // These are the derivatives of the entries above with respect to momentum: k falls as 1/(1
        // + delta), so K and psi each change by -delta/2 of themselves. The factor 0.01 turns a
        // fraction into per cent.
        if (second) {
            // Chromatic terms (delta in per cent), at row delta of each
            // output's map, column of the other factor.
            T[p](5, p) = (psi / 2) * s * 0.01;
            T[p + 1](5, p + 1) = (psi / 2) * s * 0.01;
            T[p](5, p + 1) = (s / K - f * c) * 0.5 * 0.01;
            T[p + 1](5, p) = (psi * c + s) * (K / 2) * 0.01;
            T[q](5, q) = -(psi / 2) * sh * 0.01;
            T[q + 1](5, q + 1) = -(psi / 2) * sh * 0.01;
            T[q](5, q + 1) = (sh / K - f * ch) * 0.5 * 0.01;
            T[q + 1](5, q) = -(K / 2) * (psi * ch + sh) * 0.01;
        }
        return;
    }
    // A lone sextupole has no linear effect, so its first-order map stays the drift.
    if (!sext || !second) return;
    const double s = std::fabs(Bs) < 1e-20 ? 0 : std::copysign(1000 * std::fabs(Bs) / (as * as * chi), Bs);
    if (as <= 1e-4) return;
    // The terms follow from the sextupole kick integrated along the length. With Bs = 1 kG, as = 5
    // cm, chi = 2 T m and Leff = 0.5 m, s is 20 and s * f is 1, so a particle at x = 1 cm is bent
    // by -1 mrad.
    const double f2 = f * f, f3 = f2 * f, f4 = f3 * f;
    Set(T, 1, 1, 1, -s * f2 / 2);
    Set(T, 1, 1, 2, -s * f3 / 3);
    Set(T, 1, 2, 2, -s * f4 / 12);
    Set(T, 1, 3, 3, s * f2 / 2);
    Set(T, 1, 3, 4, s * f3 / 3);
    Set(T, 1, 4, 4, s * f4 / 12);
    Set(T, 2, 1, 1, -s * f);
    Set(T, 2, 1, 2, -s * f2);
    Set(T, 2, 2, 2, -s * f3 / 3);
    Set(T, 2, 3, 3, s * f);
    Set(T, 2, 3, 4, s * f2);
    Set(T, 2, 4, 4, s * f3 / 3);
    Set(T, 3, 1, 3, s * f2);
    Set(T, 3, 1, 4, s * f3 / 3);
    Set(T, 3, 2, 3, s * f3 / 3);
    Set(T, 3, 2, 4, s * f4 / 6);
    Set(T, 4, 1, 3, 2 * s * f);
    Set(T, 4, 1, 4, s * f2);
    Set(T, 4, 2, 3, s * f2);
    Set(T, 4, 2, 4, 2 * s * f3 / 3);
}

void BLOCK_Drift::ElectrostaticQuadMatrix(double eps)
{
    Maps.Reset();
    Maps.SetSecondOrder(false);
    OPTICAL_MATRIX &R = Maps.Own;
    R.SetIdentity();
    R.Unit = 0;
    const double a = QuadRadius, V = Voltage, Leff = EffectiveLength;
    if (a < 1e-4 || eps < 1e-4) return;
    Maps.ChangeUnits(1);
    if (driftType != ElectrostaticQuad) return;
    // k^2 = 2 V / (a^2 eps) with V in kV and a in cm, in m^-2.
    const double k2 = 2 * 1000 * std::fabs(V) / (a * a * eps) * 10000;
    // Without voltage K would be 0 and s / K undefined, so the drift map is written directly.
    if (std::fabs(V) < 1e-20 || !(k2 > 0)) {
        R(0, 1) = R(2, 3) = 0.1 * Leff;
        return;
    }
    // K is in m^-1 here, unlike in MultipoleMatrix, hence the factors 0.1 and 10 below to reach cm
    // and mrad. With V = 10 kV, a = 5 cm and eps = 2e6 J/C, k2 is 4 and K is 2.
    const double K = std::sqrt(k2), psi = Leff * K;
    const int p = V >= 0 ? 0 : 2;
    const int q = V >= 0 ? 2 : 0;
    const double c = std::cos(psi), s = std::sin(psi), ch = std::cosh(psi), sh = std::sinh(psi);
    R(p, p) = R(p + 1, p + 1) = c;
    R(p, p + 1) = 0.1 * s / K;
    R(p + 1, p) = -10 * K * s;
    R(q, q) = R(q + 1, q + 1) = ch;
    R(q, q + 1) = 0.1 * sh / K;
    R(q + 1, q) = 10 * K * sh;
}

// Needs a > 0 for the exponent and b >= 1, since std::clamp requires its lower bound 1/b not to
// exceed 1.
void FingerProbabilityMask(const FingerRecord fingers[5], distribution &mask, double a, double b)
{
    double lo = -10, hi = 10;
    for (int k = 0; k < 5; ++k)
        if (fingers[k].Use) {
            lo = std::min(lo, fingers[k].Centre - fingers[k].Width / 2);
            hi = std::max(hi, fingers[k].Centre + fingers[k].Width / 2);
        }
    // Wider than the 3a reach of the finger edges, so the mask is still 1 at both ends of its
    // range.
    const double margin = 4 * a + 5;
    mask.SetRange(lo - margin, hi + margin);
    for (int j = 0; j <= mask.n; ++j) mask.values[j] = 1;
    const double floor = 1 / b;
    for (int k = 0; k < 5; ++k) {
        if (!fingers[k].Use) continue;
        const double c = fingers[k].Centre, left = c - fingers[k].Width / 2, right = c + fingers[k].Width / 2;
        for (int j = 0; j <= mask.n; ++j) {
            const double x = mask.Abscissa(j);
            if (!(x > left - 3 * a && x < right + 3 * a)) continue;
            const double l = x > c ? right - x : x - left; // distance to the nearer edge, positive inside
            // Gives 0.5 exactly at an edge and, for a = 0.5 mm, about 0.018 at 2 mm inside, unless
            // the floor is higher.
            mask.values[j] *= std::max(floor, 1 / (1 + std::exp(l / a)));
        }
    }
    // Overlapping fingers can multiply below the floor: with b = 10, 0.1 * 0.1 = 0.01 is raised
    // back to 0.1.
    for (int j = 0; j <= mask.n; ++j) mask.values[j] = std::max(0.0, std::clamp(mask.values[j], floor, 1.0));
    mask.ResetStatistics();
}
