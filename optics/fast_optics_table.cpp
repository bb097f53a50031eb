/*
 * Turns optical blocks into the rows of a table and writes the panel's edits back into them.
 * FastOpticsBlocks supplies the row order, and FastOpticsCellText renders one cell at a time by
 * first casting the block to the views its kind permits, then switching on the column. The edit
 * functions change the block's own records directly, so the next cell text read shows the change.
 * StoreFastOpticsValue and FastOpticsValue share one numbering of ten values and must be changed
 * together. KeepShapesConsistent is not called by the other functions here, so whoever switches a
 * use flag has to call it afterwards.
 */
#include "optics/fast_optics_table.h"

#include "core/distributions/text_tokens.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"

#include <algorithm>
#include <cstdio>

namespace {
// A huge value printed with %f can need over 300 characters; snprintf then cuts the text to 95 and
// still terminates it.
QString Format(const char *format, double v)
{
    char text[96];
    std::snprintf(text, sizeof text, format, v);
    return QString::fromLatin1(text);
}

QString Trimmed(const char *format, double v)
{
    char text[96];
    std::snprintf(text, sizeof text, format, v);
    // The trimming works on the char buffer, so it has to come before the conversion to QString.
    TrimNumberText(text, 0);
    return QString::fromLatin1(text);
}

// Electrostatic dipoles are left out on purpose: the cell code shows a voltage for them instead of
// a magnetic field.
bool IsDipole(const BLOCK *b)
{
    return b->kind == BLOCK::Dipole || b->kind == BLOCK::CompensatingDipole;
}

// Returns a reference, so a setter called on the result edits the block itself. Any plane other
// than 0 means Y.
SlitInterval &Slits(BLOCK *b, int plane)
{
    return plane == 0 ? b->ApertureX.Slits : b->ApertureY.Slits;
}

// The drift's count of effective-length corrections: 1 for a multipole or
// electrostatic quadrupole whose effective length takes in its fringe
// extension, the neighbour flags of any other drift.
int CorrectedLengthCount(const BLOCK_Drift *d)
{
    // With LeffMode 2, a length of 0.5 and an effective length of 0.62 this gives 1; equal lengths
    // give 0.
    if (d->driftType == BLOCK_Drift::Multipole || d->driftType == BLOCK_Drift::ElectrostaticQuad)
        return d->LeffMode == 2 && d->EffectiveLength > d->length ? 1 : 0;
    return d->NeighbourFlags;
}
} // namespace

std::vector<BLOCK *> FastOpticsBlocks()
{
    std::vector<BLOCK *> blocks;
    // Each search resumes at the enabled block after the last hit, so the loop advances and ends
    // when the search returns null.
    for (BLOCK *b = BLOCK::FindOpticalForward(FirstBlock, true); b;
         b = BLOCK::FindOpticalForward(BLOCK::NextEnabled(b), true)) {
        if (b->enabled) blocks.push_back(b);
    }
    return blocks;
}

bool IsFastMultipole(const BLOCK *block)
{
    // GetLength is not a const member, hence the cast. The kind is tested first, so the length is
    // asked of multipole drifts only.
    return block && block->kind == BLOCK::Drift && block->driftType == BLOCK_Drift::Multipole &&
           const_cast<BLOCK *>(block)->GetLength(false) > 0;
}

bool IsFastElectrostaticQuad(const BLOCK *block)
{
    return block && block->kind == BLOCK::Drift && block->driftType == BLOCK_Drift::ElectrostaticQuad &&
           const_cast<BLOCK *>(block)->GetLength(false) > 0;
}

QString FastOpticsCellText(BLOCK *b, int column)
{
    // This test must stay ahead of the casts below, which are unchecked and rely on the block
    // being an optical one.
    if (!b || !b->IsOptical()) return " ";
    auto *optic = static_cast<BLOCK_Optic *>(b);
    auto *drift = b->kind == BLOCK::Drift ? static_cast<BLOCK_Drift *>(b) : nullptr;
    // Covers electrostatic dipoles too, which is why columns 4 and 5 test IsDipole again while
    // columns 6 to 8 use this pointer for both sorts.
    auto *dipole = IsDipole(b) || b->kind == BLOCK::ElectrostaticDipole ? static_cast<BLOCK_D *>(b) : nullptr;
    auto *ed = b->kind == BLOCK::ElectrostaticDipole ? static_cast<BLOCK_ED *>(b) : nullptr;
    auto *sol = b->kind == BLOCK::Solenoid ? static_cast<BLOCK_Sol *>(b) : nullptr;
    auto *fit = b->kind == BLOCK::Fit ? static_cast<BLOCK_Fit *>(b) : nullptr;
    const bool multipole = IsFastMultipole(b);
    const bool equad = IsFastElectrostaticQuad(b);
    // Type 2 is the pure sextupole ("SEXT" in column 6). A mixed multipole, type 3, shows its
    // quadrupole field and radius.
    const bool sextOnly = multipole && drift->MultipoleType() == 2;
    switch (column) {
    case 1: return QString::fromUtf8(b->name ? b->name : "");
    case 2: return Trimmed("%.3f", b->DistanceToEntrance());
    case 3: return Trimmed("%.4f", b->GetLength(false));
    case 4:
        if (multipole) return Format("%+9.4f", sextOnly ? drift->SextField : drift->QuadField);
        if (equad) return Format("%+6.1f kV", drift->Voltage);
        if (ed) {
            // The gap is taken as at least 1e-4, so a gap of 0 still gives a nonzero voltage for a
            // nonzero field. The stored voltage is refreshed only when column 4 is read.
            ed->Voltage = ed->ElectricField * std::max(ed->Gap, 1e-4);
            return Format("*%.1f kV", ed->Voltage);
        }
        if (dipole && IsDipole(b)) {
            // Tesla to kilogauss; the sign shown follows the bending angle. A field of 1.2 with an
            // angle of -30 reads -12.0000.
            const double kG = dipole->CalcField() * 10;
            return Format("%+9.4f", dipole->Angle < 0 ? -kG : kG);
        }
        if (sol) return Format("%.4f T", sol->Coil.Field);
        return " ";
    case 5:
        if (multipole) return Format("  %.4f", drift->CorrespondBrho);
        if (equad) return Format("Er%.3f", drift->CorrespondErho * 1e-6);
        if (dipole && IsDipole(b)) return Format("* %.4f", optic->GetBrho());
        if (ed || sol) return Format("  %.4f", optic->GetBrho());
        return " ";
    case 6:
        if (drift) {
            // Tested before the length, so a finger drift of zero length is not labelled as slits.
            if (drift->driftType == BLOCK_Drift::Fingers) return "FiNgEr";
            if (b->length == 0) return "SLITS";
            if (drift->driftType == BLOCK_Drift::Multipole) {
                static const char *const types[4] = {"m-dr", "QUAD", "SEXT", "MULT"};
                const int t = drift->MultipoleType();
                return t >= 0 && t <= 3 ? types[t] : " ";
            }
            // Indexed by driftType, so the entries must keep the order of that enumeration; a
            // value outside 0..4 shows a blank.
            static const char *const kinds[5] = {"beam-line", "standard", "multipole", "e-quad", "finger"};
            return drift->driftType >= 0 && drift->driftType <= 4 ? kinds[drift->driftType] : " ";
        }
        if (dipole && b->kind != BLOCK::GasFilledSeparator) return Format("*  %+.1f", dipole->Angle);
        return " ";
    case 7:
        if (multipole) return Format("  %.4f", sextOnly ? drift->SextRadius : drift->QuadRadius);
        if (equad) return Format("  %.4f", drift->QuadRadius);
        if (dipole && b->kind != BLOCK::GasFilledSeparator) return Format("* %.4f", dipole->Radius);
        if (sol) return Format("Eff %.3f", sol->Coil.EffRadius);
        return " ";
    case 8:
        // A corrected length is marked: 0.62 shows as "c_0.6200", and a negative one gets the "N
        // ... !!!!" warning form. Without a correction, only multipoles and electrostatic
        // quadrupoles go on to show their effective length plainly.
        if (drift && CorrectedLengthCount(drift) > 0)
            return Format(drift->EffectiveLength < 0 ? "N  %.4f !!!!" : "c_%.4f", drift->EffectiveLength);
        if (multipole || equad) return Format("  %.4f", drift->EffectiveLength);
        if (dipole && b->kind != BLOCK::GasFilledSeparator) return Format("* %.4f", dipole->CalcArcLength());
        if (sol) return Format("Coil %.3f", sol->Coil.CoilLength);
        return " ";
    case 9: {
        QString text = " ";
        const bool second = optic->Maps.SecondOrder != 0;
        if (multipole || equad)
            text = drift->SecondOrderOn || second ? "yes" : "no";
        else if ((dipole && b->kind != BLOCK::GasFilledSeparator) || sol)
            text = second ? "yes" : "--";
        const int order = optic->Maps.MaxOrder();
        // Appended for every kind of block, even where the text so far is blank; a highest order
        // of 3 adds " (3)".
        if (order > 2) text += QString::asprintf(" (%d)", order);
        return text;
    }
    case 10: {
        QString text = " ";
        // Selection wins over the update mode. Blocks that are neither selecting nor a multipole
        // or electrostatic quadrupole return early and never get the "R" mark.
        if (b->IsSelecting())
            text = QString::asprintf("* %d", b->electrons);
        else if (multipole || equad)
            text = QString::number(optic->UpdateMode);
        else
            return text;
        if (optic->AllowsRemoteCalc()) text += " R";
        return text;
    }
    case 11: {
        if (b->kind == BLOCK::Rotate || b->kind == BLOCK::Delay || b->kind == BLOCK::Fit) return " ";
        const SlitInterval &x = b->ApertureX.Slits, &y = b->ApertureY.Slits;
        // The pairs are acceptance, aperture and slits, X before Y. "H-    HV    --" means X
        // acceptance on, both apertures used, no slits used.
        return QString::asprintf("%c%c    %c%c    %c%c", b->ApertureX.AcceptanceOn ? 'H' : '-',
                                 b->ApertureY.AcceptanceOn ? 'V' : '-', x.UseApp ? 'H' : '-', y.UseApp ? 'V' : '-',
                                 x.Use ? 'H' : '-', y.Use ? 'V' : '-');
    }
    case 12:
        // A linked map file hides the fit flags, and flag 2 in turn decides whether flags 0 and 1
        // are shown at all.
        if (optic->MatrixFile) return "vezi";
        if (optic->VaryFlags(2)) {
            QString text = "fit - ";
            if (optic->VaryFlags(0)) text += "Q";
            if (optic->VaryFlags(1)) text += "S";
            return text;
        }
        if (fit) {
            char text[128];
            return QString::fromLatin1(fit->ConstraintText(text));
        }
        return " ";
    case 13:
        if (fit) return fit->Active ? "e" : "no";
        return QString(QChar::fromLatin1(b->SchemeLetter()));
    default: return " ";
    }
}

double StoreFastOpticsValue(BLOCK *block, int index, double v)
{
    // Nothing is written for a null block or a bad index, yet v comes back, so a result equal to v
    // does not prove that it was stored.
    if (!block || index < 0 || index > 9) return v;
    if (index >= 8) {
        (index == 8 ? block->ApertureX : block->ApertureY).Acceptance = v;
        return v;
    }
    // Integer division picks the plane: indexes 0, 1, 4 and 5 give 0 (X), while 2, 3, 6 and 7 give
    // 1 (Y).
    SlitInterval &s = Slits(block, index < 4 ? index / 2 : (index - 4) / 2);
    switch (index) {
    case 0:
    case 2: s.SetMinusEdge(v, 3); break;
    case 1:
    case 3: s.SetPlusEdge(v, 2); break;
    case 4:
    case 6: s.SetLowerLimit(v, 3); break;
    default: s.SetUpperLimit(v, 2); break;
    }
    // Read back because the setter may have corrected the value. The opposite edge or limit may
    // have moved too, so a caller showing both must fetch the partner, such as index 1 after
    // storing index 0.
    return FastOpticsValue(block, index);
}

// A null block or an unknown index gives 0, which looks the same as a stored 0.
double FastOpticsValue(const BLOCK *block, int index)
{
    if (!block) return 0;
    const SlitInterval &x = block->ApertureX.Slits, &y = block->ApertureY.Slits;
    switch (index) {
    case 0: return x.MinusEdge;
    case 1: return x.PlusEdge;
    case 2: return y.MinusEdge;
    case 3: return y.PlusEdge;
    case 4: return x.LowerLimit;
    case 5: return x.UpperLimit;
    case 6: return y.LowerLimit;
    case 7: return y.UpperLimit;
    case 8: return block->ApertureX.Acceptance;
    case 9: return block->ApertureY.Acceptance;
    default: return 0;
    }
}

void KeepShapesConsistent(BLOCK *block)
{
    if (!block || !block->IsOptical()) return;
    auto *optic = static_cast<BLOCK_Optic *>(block);
    const SlitInterval &x = block->ApertureX.Slits, &y = block->ApertureY.Slits;
    // True only when exactly one flag is on. With both off the ellipse is kept, and a shape reset
    // to 0 is not restored when the second flag comes back on.
    auto oneOfTwo = [](bool a, bool b) { return a != b; };
    if (optic->AcceptanceShape == 1 && oneOfTwo(block->ApertureX.AcceptanceOn, block->ApertureY.AcceptanceOn))
        optic->AcceptanceShape = 0;
    if (block->ApertureShape.ApertureShape == 1 && oneOfTwo(x.UseApp, y.UseApp)) block->ApertureShape.ApertureShape = 0;
    if (block->ApertureShape.SlitsShape == 1 && oneOfTwo(x.Use, y.Use)) block->ApertureShape.SlitsShape = 0;
}

void SetFastFitFlags(BLOCK *block, bool first, bool second)
{
    if (!block || !block->IsOptical()) return;
    // A constraint block has a single flag, so second is ignored here.
    if (block->kind == BLOCK::Fit) {
        static_cast<BLOCK_Fit *>(block)->Active = first ? 1 : 0;
        return;
    }
    if (block->kind != BLOCK::Drift) return;
    auto *optic = static_cast<BLOCK_Optic *>(block);
    // Written for any drift, whatever its type or length, while the second flag below needs a
    // magnetic multipole of positive length.
    optic->FieldFit.Use = first ? 1 : 0;
    if (IsFastMultipole(block)) optic->SecondFit.Use = second ? 1 : 0;
}
