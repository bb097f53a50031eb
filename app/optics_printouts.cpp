/*
 * Builds two plain-text reports by walking the enabled blocks after StripperBlock and appending
 * fixed-width lines to one string. The matrix report switches each block's own and cumulative
 * matrices to printing units in place, prints them beside the beam carried through the cumulative
 * one, and switches them back before moving on. The settings table builds each row by placing
 * texts at the offsets in ColumnStart, which headings and values share so that they line up. Both
 * read global state; without a StripperBlock they return only the fixed text around the rows.
 */
#include "app/optics_printouts.h"

#include "app/linked_map_reports.h"

#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_optic.h"

#include <algorithm>

namespace {

// As wide as a matrix row: 1 blank, 65 characters per matrix (five 12-wide fields and a 5-wide l
// field), two 5-wide dividers, a 12-wide sigma field and a 2-wide end give 1 + 65 + 5 + 65 + 5 +
// 12 + 2 = 155. Changing a format in Element changes this sum.
const QString MatrixSeparator = QString(155, '-') + '\n';

// A matrix element or half-width: a lone 0 in a blank field when exactly 0;
// the l column with one decimal.
QString Element(double value, bool lColumn)
{
    // The l field is 5 wide for 0 and for values from 0.0 to 9.9; a sign or another digit pushes
    // the rest of the row to the right.
    if (lColumn) return value == 0 ? QString("  0  ") : QString::asprintf("  %.1f", value);
    // Both forms fill 12 characters: 0.5 becomes two blanks and "+5.000e-01". Only an exact zero
    // takes the short form, so a tiny rounding residue still shows as a number.
    return value == 0 ? QString("   0        ") : QString::asprintf("  %+-10.3e", value);
}

// The last column starts at 171, so 176 dashes leave it five characters.
const QString TableSeparator = QString(176, '-') + '\n';
// Zero-based character offsets, while the column numbers in the printout start at 1: column 2 is
// ColumnStart[1] = 4 and has 17 characters before column 3 at 21.
const int ColumnStart[23] = {0,   4,   21,  32,  40,  48,  58,  68,  78,  87,  96, 103,
                             108, 115, 122, 128, 134, 140, 146, 153, 159, 165, 171};
const int HeadingWidth = 229;

// Places the value at the start of the column (1 .. 23).
void PlaceInColumn(QString &row, int column, const QString &value)
{
    PlaceInRow(row, ColumnStart[column - 1], value);
}

// One heading row of the table: the texts from the column starts (shifted
// right by shift), filled with blanks to the heading width.
QString HeadingRow(const char *const texts[23], int shift)
{
    QString row;
    for (int c = 0; c < 23; ++c)
        if (*texts[c]) PlaceInRow(row, ColumnStart[c] + shift, texts[c]);
    // The width is a minimum: a row already longer than HeadingWidth keeps its full length.
    return row.leftJustified(std::max(HeadingWidth, int(row.size())), ' ') + '\n';
}

// Lower and upper edge (mm) in the column and the next one, when switched on.
void PlaceEdges(QString &row, int column, bool on, double lower, double upper)
{
    if (!on) return;
    PlaceInColumn(row, column, QString::asprintf("%+.0f", lower));
    PlaceInColumn(row, column + 1, QString::asprintf("%+.0f", upper));
}

// Builds one table row from left to right. Columns 1-5 and 13-23 are handled alike for every
// block, columns 6-12 depend on its type, and whatever does not apply stays blank.
QString SettingsRow(int n, BLOCK *b)
{
    QString row = QString::asprintf("%d.", n);
    PlaceInColumn(row, 2, QString::fromLocal8Bit(b->name ? b->name : ""));
    PlaceInColumn(row, 3, QString::fromLocal8Bit(b->shortKindName ? b->shortKindName : ""));
    PlaceInColumn(row, 4, QString::asprintf("%.3f", b->DistanceToEntrance()));
    PlaceInColumn(row, 5, QString::asprintf("%.3f", b->GetLength(false)));
    if (auto *drift = dynamic_cast<BLOCK_Drift *>(b)) {
        // A drift of exactly zero length is treated as a pair of slits, so it gets no field or
        // effective length even if its mode is Multipole.
        const bool slit = drift->GetLength(false) == 0;
        const int mode = drift->Mode();
        PlaceInColumn(row, 6, slit ? QString("SLITS") : DriftSubTypeName(mode));
        if (!slit && mode == BLOCK_Drift::Multipole) {
            PlaceInColumn(row, 7, QString::asprintf("%+8.3f", drift->QuadField));
            PlaceInColumn(row, 8, QString::asprintf("%.4f", drift->CorrespondBrho));
            PlaceInColumn(row, 9, QString::asprintf("%.2f", drift->QuadRadius));
            PlaceInColumn(row, 10, QString::asprintf("%.2f", drift->EffectiveLength));
            PlaceInColumn(row, 11, drift->SecondOrderOn > 0 ? "yes" : "-");
            // Column 12, one character in from its start: 103 + 1 = 104.
            PlaceInRow(row, ColumnStart[11] + 1, QString::number(drift->UpdateMode));
        }
    } else if (auto *dipole = dynamic_cast<BLOCK_D *>(b);
               dipole && (b->kind == BLOCK::Dipole || b->kind == BLOCK::ElectrostaticDipole)) {
        // The "*" marks a dipole value, which belongs to the second row of titles; the notes under
        // the table explain it.
        PlaceInColumn(row, 6, QString::asprintf("%+.1f *", dipole->Angle));
        // An electrostatic dipole shows its voltage with the unit attached, because the column's
        // heading is for a field in kG. For the others the factor 10 turns tesla into kG, so 1.2
        // prints as +12.000.
        if (auto *ed = dynamic_cast<BLOCK_ED *>(b))
            PlaceInColumn(row, 7, QString::asprintf("%.1fkV", ed->Voltage));
        else
            PlaceInColumn(row, 7, QString::asprintf("%+8.3f", dipole->CalcField() * 10));
        PlaceInColumn(row, 8, QString::asprintf("%.4f*", dipole->GetBrho()));
        PlaceInColumn(row, 9, QString::asprintf("%.2f*", dipole->Radius));
        PlaceInColumn(row, 10, QString::asprintf("%.2f*", dipole->CalcArcLength()));
        PlaceInColumn(row, 11, dipole->SecondOrderOn ? "yes" : "-");
    }
    // The first letter is wrapped in QString so that + joins text; two bare characters would be
    // added as numbers. Horizontal acceptance alone gives "H-", both give "HV".
    PlaceInRow(row, ColumnStart[12] + 1,
               QString(b->ApertureX.AcceptanceOn ? 'H' : '-') + (b->ApertureY.AcceptanceOn ? 'V' : '-'));
    PlaceInColumn(row, 14, b->ApertureShape.SlitsShape == 0 ? "rectn" : "ellps");
    const SlitInterval &x = b->ApertureX.Slits, &y = b->ApertureY.Slits;
    PlaceEdges(row, 15, x.Use, x.MinusEdge, x.PlusEdge);
    PlaceEdges(row, 17, y.Use, y.MinusEdge, y.PlusEdge);
    PlaceInColumn(row, 19, b->ApertureShape.ApertureShape == 0 ? "rectn" : "ellps");
    PlaceEdges(row, 20, x.UseApp, x.LowerLimit, x.UpperLimit);
    PlaceEdges(row, 22, y.UseApp, y.LowerLimit, y.UpperLimit);
    return row + '\n';
}

// Detail line of a drift (after six blanks): its sub-type and settings.
QString DriftDetail(BLOCK_Drift &drift)
{
    // Multipoles and electrostatic quadrupoles list their fields and effective length; other modes
    // mention the effective length only when it differs from the geometric one.
    const int mode = drift.Mode();
    QString text = "   #" + DriftSubTypeName(mode);
    if (mode == BLOCK_Drift::Multipole || mode == BLOCK_Drift::ElectrostaticQuad)
        text += QString::asprintf(
            ":  B0 = %.3f kG; sext_B0 = %.3f kG;   Rapp = %.2f cm;  Leff = %.2f m;  Mode = %d",
            drift.QuadField, drift.SextField, drift.QuadRadius, drift.EffectiveLength, drift.UpdateMode);
    else if (drift.EffectiveLength != drift.GetLength(false))
        text += QString::asprintf(":  Leff = %.4f m", drift.EffectiveLength);
    return text;
}

} // namespace

QString FirstOrderMatrixText(const QString &projectPath)
{
    // Both texts go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    QString text = QString("FILE: %1;  %2, Transport format [cm-mrad]\n")
                       .arg(projectPath, "First order matrix elements");
    text += MatrixSeparator;
    text += "                      L O C A L        matrix                       |                   G L O B "
            "A L       "
            "matrix                          |  Beam (sigma) |\n";
    text += MatrixSeparator;

    // A local copy, so the change of units leaves the global BeamEmittance as it was. It must use
    // the same units as the cumulative matrix it is multiplied with below.
    BEAM emittance;
    if (BeamEmittance) emittance.Assign(*BeamEmittance);
    emittance.ChangeUnits(1, 1, 0);
    BEAM after;

    int n = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b;
         b = BLOCK::NextEnabled(b)) {
        if (!b->enabled || !b->IsOptical() || b->kind == BLOCK::Fit) continue;
        BlockMatrixFeature *maps = b->MatrixFeature();
        // Skipped blocks are passed over before n is raised, so the printed numbers have no gaps.
        // They can differ from the settings table, which also counts fitting blocks: a fit between
        // two quadrupoles makes the second one 2 here and 3 there.
        if (!maps) continue;
        ++n;
        // These are the block's live matrices, not copies. Every path from here to the end of the
        // loop body must reach the two calls that restore the units, so do not add a continue or
        // return in between.
        maps->Own.ChangeUnits(1, 1, 0);
        maps->Cumulative.ChangeUnits(1, 1, 0);

        QString heading = QString::asprintf("%2d.  Block \"%s\": %s,  Start: %.3f m,  Length : %.3f m", n,
                                            b->name ? b->name : "", b->shortKindName ? b->shortKindName : "",
                                            b->DistanceToEntrance(), b->GetLength(false));
        // Blocks that are neither drifts nor magnetic dipoles keep only these blanks as their
        // detail line.
        QString detail = "      ";
        bool slit = false;
        if (auto *drift = dynamic_cast<BLOCK_Drift *>(b)) {
            slit = drift->GetLength(false) == 0;
            if (slit)
                heading += "  --- SLITS --- ";
            else
                detail += DriftDetail(*drift);
        } else if (auto *dipole = dynamic_cast<BLOCK_D *>(b); dipole && b->kind == BLOCK::Dipole) {
            detail +=
                QString::asprintf(":  Brho = %.4f Tm;   B0 = %.3f kG;   R = %.3f m;  Angle = %.1f deg;  "
                                  "Length = %.2f m",
                                  dipole->GetBrho(), dipole->CalcField() * 10, dipole->Radius, dipole->Angle,
                                  dipole->CalcArcLength());
        }
        text += heading + '\n';
        // Slits get the heading alone, without matrices or beam.
        if (!slit) {
            text += detail + '\n';
            // Has to run while Cumulative is still in printing units.
            after.SetQuadraticProduct(maps->Cumulative, emittance);
            // Five of the six rows are printed, each with all six columns; index 4 is the l
            // column.
            for (int i = 0; i < 5; ++i) {
                text += ' ';
                for (int j = 0; j < 6; ++j) text += Element(maps->Own(i, j), j == 4);
                text += "  |  ";
                for (int j = 0; j < 6; ++j) text += Element(maps->Cumulative(i, j), j == 4);
                text += "  |  " + Element(after(i, 0), false) + " |\n";
            }
        }
        text += MatrixSeparator;
        // Back to mm, which the rest of the program expects after the printout.
        maps->Own.ChangeUnits(0, 1, 0);
        maps->Cumulative.ChangeUnits(0, 1, 0);
    }
    return text;
}

QString SettingsTableText(const QString &projectPath)
{
    static const char *const numbers[23] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                            "9",  "10", "11", "12", "13", "14", "15", "16",
                                            "17", "18", "19", "20", "21", "22", "23"};
    static const char *const titles1[23] = {
        "N",        "Block name", "Kind of", "Start", "Length", "DriftMode", " B0(kG)", "Br-corrsp",
        "Rapp(cm)", "L_eff(m)",   "2nd",     "Calc",  "AngAcc", "Slits",     "Xmin",    "Xmax",
        "Ymin",     "Ymax",       "Appert",  "Xmin",  "Xmax",   "Ymin",      "Ymax"};
    static const char *const titles2[23] = {"or",    "",        "Block", "(m)",     "(m)",   "Angle*",
                                            "    ",  "Br-dip*", "R(m)*", "Len(m)*", "order", "Mode",
                                            "mode",  "shape",   "slit",  "slit",    "slit",  "slit",
                                            "shape", "limit",   "limit", "limit",   "limit"};
    QString text = QString("! FILE: %1;  %2\n").arg(projectPath, "Quads & Dipoles settings") + TableSeparator;
    // The column numbers sit one character to the right of the titles: number 2 at offset 5,
    // "Block name" at 4.
    text += HeadingRow(numbers, 1) + HeadingRow(titles1, 0) + HeadingRow(titles2, 0) + TableSeparator;
    int n = 0;
    // Unlike the matrix printout, this does not leave out fitting blocks or those without
    // matrices.
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (b->enabled && b->IsOptical()) text += SettingsRow(++n, b);
    text += TableSeparator + '\n';
    text += "! symbol \"*\" after values denotes, that these values belongs to Dipole settings, where column "
            "names are "
            "found in the second row of titles, and also marked by \"*\"\n"
            "! Column 08: \"Br-corrsp\" - quadrupole(sextupole) field is scaled to this Brho-value; "
            "\"Br-dip*\" - "
            "dipole magnetic rigidity [T*m]\n"
            "! Column 09: \"Rapp(cm)\" - radius(half-aperture) of quadrupole(sextupole) in cm;  "
            "\"R(m)-dip*\" - dipole "
            "raidus [m]\n"
            "! Column 10: \"L_eff(m)\" - effective length of quadrupole(sextupole) in m, wich is used for "
            "Optical "
            "matrix calculations;  \"Len(m)*\" - dipole length at ther central axis [m]\n"
            "! Column 12: \"Calc mode\" - only for quadrupole(sextupole); 0 - no actions; 1 - recalculate "
            "automatically B(field), keep matrix;\n"
            "!                            2 - recalculate automatically the matrix, keep B(field)\n"
            "! Column 13: \"AngAcc mode\" - \"H(V)\" : horizontal(vertical) angular acceptance will be "
            "applied for "
            "this block\n"
            "! Columns 15-18,20-23: slits and aperture(limit) sizes in [mm]. If slit or aperture(limit) does "
            "not have "
            "action, then its size value is absent\n";
    return text;
}
