/*
 * Chains the transfer matrices of the beam line and answers questions of position, momentum and
 * rigidity from them. RecalcBlockOptics walks the line in beam order; for each block Update
 * multiplies its own matrix by the cumulative one of the nearest block upstream that has matrices,
 * then repeats this to second order. Each result builds on the one before it, so an upstream block
 * must be current before those behind it are updated. The dispersion and envelope queries read the
 * stored results and are only as fresh as the last Update.
 */
#include "optics/block_optic.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_wien.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool OpticsRecalcPending = false;
// Cumulative matrix of the last optical block reached by RecalcBlockOptics; it keeps its former
// value when that walk finds none.
OPTICAL_MATRIX TotalMatrix;
// 0 for no error, 1 for a negative effective length, 2 or 3 for an unsuitable block before the
// drift, 4 or 5 for one after it.
int EffectiveLengthError = 0;
BEAM *BeamEmittance = nullptr;
BEAM BeamSigmaVector;
BEAM BeamAxisOffset;

namespace {

// Floor given to matrix elements that serve as divisors; several tests below treat a value of
// exactly this size as zero.
constexpr double Tiny = 1e-10;

// Position row of a plane: x (0) or y (2).
int PositionRow(int plane)
{
    return plane == 1 ? 2 : 0;
}

char *CopyLine(char *text)
{
    // Cuts the caller's text in place at the first line end, which is why the argument is not
    // const. The copy comes from new[] and belongs to the caller; null gives null.
    if (!text) return nullptr;
    if (char *end = std::strpbrk(text, "\r\n")) *end = '\0';
    const size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool IsWedgeWithThickness(const BLOCK *b)
{
    return b->kind == BLOCK::Wedge && BlockThickness(b) > 0;
}

} // namespace

int ChargeAtStage(const Creglage &ion, int stage)
{
    // A stage outside the list, such as the -1 of a block without one, falls back to the ion's
    // current charge, or to Z (fully stripped) when that is not positive.
    if (ion.stageCharges && stage >= 0 && stage < ion.stageCount) return ion.stageCharges[stage];
    return ion.q > 0 ? ion.q : ion.Z;
}

double CosOrCosh(double x, bool focusing)
{
    return focusing ? std::cos(x) : std::cosh(x);
}

double SinOrSinh(double x, bool focusing)
{
    return focusing ? std::sin(x) : std::sinh(x);
}

// ---------------------------------------------------------------------------
// BlockMatrixFeature

BlockMatrixFeature::BlockMatrixFeature(BLOCK *owner) : Owner(owner)
{
    Reset();
}

void BlockMatrixFeature::Reset()
{
    // Clears the second-order and higher terms only; the first-order matrices Own and Cumulative
    // keep their values.
    SecondOrder = 0;
    HighOrder = 0;
    for (int i = 0; i < 6; ++i) {
        OwnSecond[i].SetZero();
        CumulativeSecond[i].SetZero();
    }
    Terms.clear();
}

int BlockMatrixFeature::MaxOrder() const
{
    if (!HighOrder) return SecondOrder ? 2 : 1;
    // With high orders on, the answer is at least 3 even if Terms is empty; terms of order 2 and 5
    // give 5.
    int order = 3;
    for (const MapCoefficient &t : Terms) order = std::max(order, t.Order);
    return order;
}

void BlockMatrixFeature::ChangeUnits(int unit)
{
    // Laboratory and the cached single elements are not converted here; they stay in the units of
    // the last Update.
    Own.ChangeUnits(unit, 1, 0);
    Cumulative.ChangeUnits(unit, 1, 0);
    for (int i = 0; i < 6; ++i) {
        OwnSecond[i].ChangeUnits(unit, 2, i);
        CumulativeSecond[i].ChangeUnits(unit, 2, i);
    }
    if (HighOrder)
        for (MapCoefficient &t : Terms) t.ChangeUnits(unit);
    if (auto *deflector = dynamic_cast<BLOCK_ED *>(Owner)) deflector->RigidityMatrix.ChangeUnits(unit, 1, 0);
}

BEAM &BlockMatrixFeature::CalcEnvelope(const BEAM &beam)
{
    // Needs a current Cumulative. The returned reference is to a member, which the next call
    // overwrites.
    Envelope.SetQuadraticProduct(Cumulative, beam);
    EnvelopeRadius = Envelope.Radius();
    return Envelope;
}

void BlockMatrixFeature::Update()
{
    // The steps below depend on their order: units and diagonal first, then the cumulative matrix,
    // then the copies taken from it.
    if (Own.Unit == 1) ChangeUnits(0);
    // Keeps the diagonal usable as a divisor. Rotate blocks are exempt because a quarter turn has
    // true zeros there.
    if (!Owner || Owner->kind != BLOCK::Rotate)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(Own(i, i)) < Tiny) Own(i, i) = Tiny;

    BlockMatrixFeature *prev = Owner ? Owner->PrevMatrixFeature() : nullptr;
    if (prev) {
        prev->ChangeUnits(0);
        // The own matrix stands on the left because the ion passes the upstream blocks first; both
        // must be in the same units before the product.
        Cumulative.Assign(Own.Multiply(prev->Cumulative));
    } else {
        Cumulative.Assign(Own);
    }

    OPTICAL_MATRIX rotation;
    // Standing on the right, the rotation acts on the coordinates at the start of the line, before
    // the cumulative map does.
    rotation.SetRotation(Owner ? -Owner->frameRotation : 0.0);
    Laboratory.Assign(Cumulative.Multiply(rotation));

    // Copies for quick reading; a later change to Own, as in EnsureDispersion, does not reach them
    // until the next Update.
    OwnXX = Own(0, 0);
    OwnYY = Own(2, 2);
    OwnXD = Own(0, 5);
    OwnYD = Own(2, 5);
    OwnTT = Own(1, 1);
    OwnPP = Own(3, 3);
    OwnTD = Own(1, 5);
    OwnPD = Own(3, 5);
    LabXX = Laboratory(0, 0);
    LabYY = Laboratory(2, 2);
    LabXD = Laboratory(0, 5);
    LabYD = Laboratory(2, 5);

    UpdateSecondOrder();
}

void BlockMatrixFeature::UpdateSecondOrder()
{
    BlockMatrixFeature *prev = Owner ? Owner->PrevMatrixFeature() : nullptr;
    if (!prev) {
        // The first block of the chain has nothing to combine with, so its own second-order terms
        // are already the cumulative ones.
        for (int i = 0; i < 6; ++i) CumulativeSecond[i].Assign(OwnSecond[i]);
        return;
    }
    ChangeUnits(0);
    prev->ChangeUnits(0);
    // C_i(j, k) = Sum_l [R(i, l) U_l(j, k) + Sum_m T_i(l, m) M(l, j) M(m, k)], summed
    // in this order, on copies of the matrices in plain arrays; the product
    // T_i(l, m) M(l, j), the same for every k, is taken once per j.
    double R[6][6], M[6][6], U[6][6][6];
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            R[a][b] = Own(a, b);
            // M and U come from the upstream block, not from this one's Cumulative, which already
            // contains R.
            M[a][b] = prev->Cumulative(a, b);
            for (int l = 0; l < 6; ++l) U[l][a][b] = prev->CumulativeSecond[l](a, b);
        }
    for (int i = 0; i < 6; ++i) {
        OPTICAL_MATRIX &C = CumulativeSecond[i];
        C.SetZero();
        const OPTICAL_MATRIX &T = OwnSecond[i];
        double TM[6][6][6]; // TM[j][l][m] = T_i(l, m) M(l, j)
        for (int l = 0; l < 6; ++l)
            for (int m = 0; m < 6; ++m) {
                const double t = T(l, m);
                for (int j = 0; j < 6; ++j) TM[j][l][m] = t * M[l][j];
            }
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k) {
                double sum = 0;
                for (int l = 0; l < 6; ++l) {
                    sum += R[i][l] * U[l][j][k];
                    for (int m = 0; m < 6; ++m) sum += TM[j][l][m] * M[m][k];
                }
                C(j, k) = sum;
            }
        // The elements (j, k) and (k, j) multiply the same product of coordinates, so they are
        // gathered in the lower triangle: 0.3 at (0, 1) and 0.2 at (1, 0) become 0.5 at (1, 0) and
        // 0 at (0, 1).
        for (int j = 0; j < 6; ++j)
            for (int k = j + 1; k < 6; ++k) {
                C(k, j) += C(j, k);
                C(j, k) = 0;
            }
    }
}

// ---------------------------------------------------------------------------
// BLOCK_Optic

BLOCK_Optic::BLOCK_Optic(int kind, const char *name, BLOCK *after) : BLOCK(kind, name, after), Maps(this)
{
    category = CategoryOfKind(kind);
    // No charge stage yet, so SettingMomentum leaves the fragment's charge alone.
    chargeStateIndex = -1;
    for (SlitInterval *s : {&ApertureX.Slits, &ApertureY.Slits}) {
        s->Show = 1;
        s->Use = 1;
        s->Symmetric = 1;
    }
}

BLOCK_Optic::~BLOCK_Optic()
{
    delete[] CalibrationFile;
    delete[] MatrixFile;
}

int BLOCK_Optic::CalcMatrix(bool)
{
    return 0;
}

void BLOCK_Optic::SetConstructionMode(int mode)
{
    ConstructionMode = mode;
    // Element mode has no quadrupole counts, and going back to mode 0 does not restore the cleared
    // ones.
    if (mode == 1) QuadsBefore = QuadsAfter = QuadsBeforeHidden = QuadsAfterHidden = 0;
}

void BLOCK_Optic::TuneToMomentum(double) {}

void BLOCK_Optic::SetBrho(double) {}

double BLOCK_Optic::GetBrho()
{
    return 0;
}

double BLOCK_Optic::SaveSetting()
{
    // Holds one value only, so a second save replaces the first. A block whose setting is not a
    // rigidity has to override this together with RestoreSetting, as the kicker does for its
    // phase.
    SavedSetting = GetBrho();
    return SavedSetting;
}

void BLOCK_Optic::RestoreSetting()
{
    SetBrho(SavedSetting);
}

double BLOCK_Optic::SettingMomentum()
{
    if (!SettingFragment) return 0;
    if (kind == Drift || kind == Rotate || kind == RfBuncher || kind == Solenoid)
        return CalcMomentumBase(*SettingFragment, -1, false);
    Creglage &f = *SettingFragment;
    // Writes the charge at this block's stage into the global setting fragment itself, and it
    // stays there after the call.
    if (chargeStateIndex >= 0 && chargeStateIndex < f.stageCount && f.stageCharges)
        f.q = f.stageCharges[chargeStateIndex];
    return CalcMomentum(f, -1, false);
}

bool BLOCK_Optic::AllowsRemoteCalc() const
{
    return ConstructionMode == 1 && RemotePermission == 1 && !MatrixFile;
}

int BLOCK_Optic::VaryFlags(int group) const
{
    if (ConstructionMode != 1 || MatrixFile) return 0;
    switch (group) {
    case 0:
        return FieldFit.Use;
    case 1:
        return SecondFit.Use;
    case 2:
        // A count rather than a flag: 2 when both fits are in use.
        return FieldFit.Use + SecondFit.Use;
    default:
        return 0;
    }
}

void BLOCK_Optic::SetCalibrationFile(char *text)
{
    // The old string is freed before the new one is copied, so text must be a separate buffer.
    // Null just clears the name.
    delete[] CalibrationFile;
    CalibrationFile = CopyLine(text);
}

void BLOCK_Optic::SetMatrixFile(char *text)
{
    delete[] MatrixFile;
    MatrixFile = CopyLine(text);
}

double BLOCK_Optic::Dispersion(int plane, bool cumulative) const
{
    const OPTICAL_MATRIX &m = cumulative ? Maps.Cumulative : Maps.Own;
    return m(PositionRow(plane), 5);
}

void BLOCK_Optic::EnsureDispersion(int plane, bool cumulative)
{
    // Changes the stored matrix itself, so that a following division is finite. A tiny negative
    // value also becomes +1e-10.
    OPTICAL_MATRIX &m = cumulative ? Maps.Cumulative : Maps.Own;
    double &d = m(PositionRow(plane), 5);
    if (std::fabs(d) < Tiny) d = Tiny;
}

double BLOCK_Optic::PositionPerMomentum(int plane, const Creglage &ion, double p, double energy)
{
    // A p of 0 or less asks for the momentum to be worked out from the energy.
    if (p <= 0) p = CalcMomentum(ion, energy, false);
    if (std::fabs(p) <= 0.1) return 0;
    double d = plane == 1 ? Maps.OwnYD : Maps.OwnXD;
    // A Wien filter's velocity dispersion depends on the ion's mass and charge.
    if (auto *wien = dynamic_cast<BLOCK_Wien *>(this); wien && plane == wien->Plane) {
        const int q = ChargeAtStage(ion, chargeStateIndex);
        d = wien->CalcDispersion(ion.IonMass(q), q, false);
    }
    if (std::fabs(d) < Tiny) d = Tiny;
    // Dispersion is per percent of momentum, hence the 100: with 20 mm per percent at 5000 MeV/c,
    // one percent is 50 MeV/c and the result is 0.4 mm per MeV/c.
    return d * 100 / p;
}

double BLOCK_Optic::AnglePerMomentum(int plane, const Creglage &ion, double p, double energy)
{
    if (p <= 0) p = CalcMomentum(ion, energy, false);
    if (std::fabs(p) <= 0.1) return 0;
    double d = plane == 1 ? Maps.OwnPD : Maps.OwnTD;
    if (std::fabs(d) < Tiny) d = Tiny;
    return d * 100 / p;
}

double BLOCK_Optic::BrhoPerMillimetre(int plane, bool cumulative)
{
    EnsureDispersion(plane, cumulative);
    // The inverse relation, also per percent: 3 Tm with 20 mm per percent gives 0.0015 Tm per mm.
    // Zero dispersion gives a huge finite number instead of a division by zero.
    return GetBrho() / Dispersion(plane, cumulative) / 100;
}

double BLOCK_Optic::MomentumPerMillimetre(int plane, bool cumulative, const Creglage &ion, double p,
                                          double energy)
{
    EnsureDispersion(plane, cumulative);
    if (p <= 0) p = CalcMomentum(ion, energy, false);
    return p / Dispersion(plane, cumulative) / 100;
}

double BLOCK_Optic::MillimetrePerMomentum(int plane, bool cumulative, const Creglage &ion, double p,
                                          double energy)
{
    if (p <= 0) p = CalcMomentum(ion, energy, false);
    const double d = Dispersion(plane, cumulative);
    // The limit lies just above the 1e-10 that EnsureDispersion writes, so a dispersion raised to
    // that floor still counts as none and gives 0.
    if (std::fabs(d) < 1.1e-10 || std::fabs(p) < 1.1e-10) return 0;
    return 100 * d / p;
}

double BLOCK_Optic::EntrancePosition(double exitPosition, double delta, int plane, const Creglage &, double)
{
    const double own = plane == 1 ? Maps.OwnYY : Maps.OwnXX;
    // Solves exit = own * entrance + d * delta for the entrance: an exit of 24 with own 2, d 10
    // and delta 1 gives 7. The comparison is strict, so a diagonal that Update raised to the floor
    // is not divided by.
    if (std::fabs(own) > Tiny) {
        const double d = plane == 1 ? Maps.OwnYD : Maps.OwnXD;
        return (exitPosition - d * delta) / own;
    }
    BLOCK *b = FindOpticalBack(PrevEnabled(this));
    BlockMatrixFeature *prev = b ? b->MatrixFeature() : nullptr;
    if (!prev) return 0;
    const OPTICAL_MATRIX &C = prev->Cumulative;
    if (std::fabs(C(0, 0)) <= Tiny || std::fabs(C(2, 2)) <= Tiny) return 0;
    const int i = PositionRow(plane);
    const OPTICAL_MATRIX &Cn = Maps.Cumulative;
    return (exitPosition - C(i, 5) * delta) / C(i, i) * Cn(i, i) + delta * Cn(i, 5);
}

// ---------------------------------------------------------------------------
// Optics on the chain (members of BLOCK)

BlockMatrixFeature *BLOCK::PrevMatrixFeature() const
{
    // Passes over disabled blocks, matter other than a wedge with thickness, and blocks without
    // matrices; null means this block starts the chain.
    for (BLOCK *b = PrevEnabled(this); b; b = PrevEnabled(b)) {
        if (b->IsOptical() || IsWedgeWithThickness(b))
            if (BlockMatrixFeature *f = b->MatrixFeature()) return f;
    }
    return nullptr;
}

const OPTICAL_MATRIX *BLOCK::CumulativeMatrix(OPTICAL_MATRIX *out) const
{
    // The search starts at this block itself. With out the caller gets its own copy, and the
    // identity if nothing is found; without it, a pointer to the live matrix, which later updates
    // change, or null.
    for (const BLOCK *b = this; b; b = PrevEnabled(b)) {
        if (!b->IsOptical()) continue;
        BlockMatrixFeature *f = const_cast<BLOCK *>(b)->MatrixFeature();
        if (!f) continue;
        if (out) {
            out->Assign(f->Cumulative);
            return out;
        }
        return &f->Cumulative;
    }
    if (out) {
        out->SetIdentity();
        out->Unit = 0;
        return out;
    }
    return nullptr;
}

void BLOCK::UpdateMatricesFrom()
{
    // Carries a change in this block through to the end of the line. Everything upstream must
    // already be current, and TotalMatrix is left as it was.
    for (BLOCK *b = this; b; b = NextEnabled(b))
        if (b->IsSelecting() || IsWedgeWithThickness(b))
            if (BlockMatrixFeature *f = b->MatrixFeature()) f->Update();
}

double BLOCK::EnvelopeAt(int coordinate) const
{
    if (coordinate < 0 || coordinate > 5 || !BeamEmittance) return 0;
    // Starts at the block before, so this is the envelope on entry; with no optical block upstream
    // it is the starting beam's own size.
    for (BLOCK *b = PrevEnabled(this); b; b = PrevEnabled(b)) {
        if (!b->IsOptical()) continue;
        BlockMatrixFeature *f = b->MatrixFeature();
        if (!f) continue;
        double sum = 0;
        for (int k = 0; k < 6; ++k) {
            // The six beam sizes are taken as independent and added in quadrature: contributions
            // of 3 and 4 give 5.
            const double v = f->Cumulative(coordinate, k) * (*BeamEmittance)[k];
            sum += v * v;
        }
        return std::sqrt(sum);
    }
    return (*BeamEmittance)[coordinate];
}

bool BLOCK::CanHaveQuadrupoles() const
{
    switch (kind) {
    case Drift:
        if (driftType == 0 || driftType == 1) return true;
        break; // multipoles and fingers: as every other block, Section mode only
    case Rotate:
    case Shift:
    case RfSeparator:
    case RfBuncher:
    case Solenoid:
    case Delay:
    case Fit:
        return false;
    default:
        break;
    }
    auto *optic = dynamic_cast<const BLOCK_Optic *>(this);
    // A block that is no BLOCK_Optic, such as a matter layer, has no construction mode and answers
    // true.
    return !optic || optic->ConstructionMode == 0;
}

char BLOCK::SchemeLetter() const
{
    if (IsMatter()) return 'm';
    auto *optic = dynamic_cast<const BLOCK_Optic *>(this);
    // Only mode 1 counts as an element, so a dipole is 'E' in that mode and 'S' otherwise, while a
    // Rotate block is 'e' in both.
    const bool element = optic && optic->ConstructionMode == 1;
    switch (kind) {
    case Dipole:
    case Wien:
    case ElectrostaticDipole:
        return element ? 'E' : 'S';
    case Drift:
        return element ? 'e' : 's';
    case Rotate:
    case CompensatingDipole:
    case Solenoid:
    case Fit:
        return 'e';
    default:
        return 's';
    }
}

// ---------------------------------------------------------------------------

void RecalcBlockOptics()
{
    BlockMatrixFeature *last = nullptr;
    // Fit blocks are updated like every optical block: their maps are the
    // identity, so their cumulative maps carry the chain on unchanged to the
    // blocks behind them and to the fit constraints that read them.
    for (BLOCK *b = BLOCK::NextEnabled(FirstBlock); b; b = BLOCK::NextEnabled(b)) {
        // Nothing behind the cup is updated, so those blocks keep their earlier matrices.
        if (b->kind == BLOCK::FaradayCup) break;
        if (b->IsMatter()) {
            // A wedge with thickness joins the chain but does not become `last`, so TotalMatrix
            // comes from an optical block even when a wedge follows it.
            if (IsWedgeWithThickness(b))
                if (BlockMatrixFeature *f = b->MatrixFeature()) f->Update();
            continue;
        }
        if (!b->IsOptical()) continue;
        BlockMatrixFeature *f = b->MatrixFeature();
        if (!f) continue;
        f->ChangeUnits(0);
        if (auto *gfs = dynamic_cast<BLOCK_GFS *>(b))
            if (gfs->TuneWithMeanCharge == 1 && SettingFragment)
                gfs->RefreshExitMeanCharge(*SettingFragment, true);
        // Done before Update, so that a matrix computed here enters the cumulative product.
        if (b->kind == BLOCK::Solenoid || b->kind == BLOCK::Drift)
            if (auto *optic = dynamic_cast<BLOCK_Optic *>(b)) optic->CalcMatrix(false);
        f->Update();
        last = f;
    }
    if (last) TotalMatrix.Assign(last->Cumulative);
    OpticsRecalcPending = false;
}

BLOCK *CheckEffectiveLengths()
{
    EffectiveLengthError = 0;
    // A neighbour error code: 0 when the block is a standard drift, `notDrift`
    // when it is no drift at all, `notDrift + 1` for another sub-type.
    auto neighbour = [](BLOCK *b, int notDrift) {
        // A missing neighbour, at either end of the line, counts as no drift.
        if (!b || b->kind != BLOCK::Drift) return notDrift;
        return b->driftType == BLOCK_Drift::StandardDrift ? 0 : notDrift + 1;
    };
    for (BLOCK *b = FirstBlock ? BLOCK::NextEnabledNonFit(FirstBlock) : nullptr; b;
         b = BLOCK::NextEnabledNonFit(b)) {
        auto *d = dynamic_cast<BLOCK_Drift *>(b);
        if (!d || b->kind != BLOCK::Drift) continue;
        // Has to run before EffectiveLength is read. The walk ends at the first error, so drifts
        // behind that one are not recomputed.
        d->CalcEffectiveLength();
        int error = d->EffectiveLength < 0 ? 1 : 0;
        // A multipole or electrostatic quadrupole whose effective length differs from its
        // geometric one needs a standard drift on both sides. The side before is tested first: a
        // dipole there gives 2, a drift of another sub-type 3; behind the block they give 4 and 5.
        if (!error && (d->Mode() == BLOCK_Drift::Multipole || d->Mode() == BLOCK_Drift::ElectrostaticQuad) &&
            d->EffectiveLength != d->GetLength(false)) {
            error = neighbour(BLOCK::PrevEnabledNonFit(b), 2);
            if (!error) error = neighbour(BLOCK::NextEnabledNonFit(b), 4);
        }
        if (error) {
            EffectiveLengthError = error;
            return b;
        }
    }
    return nullptr;
}
