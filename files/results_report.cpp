// The calculation report. Lines are built with printf formats; the block
// table is built in fixed-column templates.
#include "files/results_report.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/block_reference.h"
#include "files/global_state.h"
#include "files/settings_keys.h"
#include "files/version.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "optics/block_wedge.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/reaction_settings.h"
#include "transmission/fragment_observables.h"
#include "transmission/result_table.h"

#include <QDateTime>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A free function, because the calculator type is a plain function pointer and cannot hold the
// member function itself.
void CalculateObservables(FragmentObservables &record)
{
    record.Calculate();
}
// Shared by all reports of the process. The three time-of-flight and energy tables compute through
// this pointer, so a replacement reaches each of them.
ObservablesCalculator observablesCalculator = CalculateObservables;

// printf into a byte array.
QByteArray Format(const char *format, ...)
{
    // Two passes: the first vsnprintf only measures, the second writes. The measuring pass uses up
    // its argument list, hence the copy. The second is given n + 1 bytes for the terminator, which
    // fits because a QByteArray of size n keeps one more byte behind its data. A format error
    // (negative n) yields an empty text.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    QByteArray text(std::max(n, 0), '\0');
    if (n > 0) std::vsnprintf(text.data(), size_t(n) + 1, format, args);
    va_end(args);
    return text;
}

// A count of 0 or less gives an empty text, so the tables can pass Q, Q - 1 or an empty block list
// without a special case.
QByteArray Repeat(const char *piece, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Places text into the template line from column on, never over its final
// character (the newline); a formatted text also blanks the position after it.
void Place(QByteArray &line, int column, const QByteArray &text, bool formatted)
{
    // Index of the newline, where both the copy and the extra blank stop. In a line of 91
    // characters plus newline last is 91, so a text placed at column 72 keeps at most 19
    // characters.
    const int last = line.size() - 1;
    int i = 0;
    for (; i < text.size() && column + i < last; ++i) line[column + i] = text[i];
    if (formatted && column + i < last) line[column + i] = ' ';
}

// A block name in exactly `width` characters: cut, or padded on the right.
QByteArray FixedName(const char *name, int width)
{
    // A null name counts as empty and comes out as `width` blanks.
    QByteArray text(name ? name : "");
    return text.left(width).leftJustified(width, ' ');
}

// A name centred in `width` characters; one of width or more characters is
// cut to width - 1 and followed by a blank.
QByteArray CentredName(const char *name, int width)
{
    // An odd remainder goes to the right: a name of 4 characters in a width of 13 gets 4 blanks
    // before it and 5 after. The result has exactly `width` characters on both paths, which keeps
    // the column bars aligned.
    QByteArray text(name ? name : "");
    if (text.size() >= width) return text.left(width - 1) + ' ';
    const int left = (width - text.size()) / 2;
    return QByteArray(left, ' ') + text + QByteArray(width - left - text.size(), ' ');
}

const char *YesNo(int value)
{
    return value ? "Yes" : "No";
}

// Indexed by the projectile's intensityUnit, the same index that picks the intensity value.
// Entries are three characters wide, hence the blank after kW.
const char *const IntensityUnits[4] = {"enA", "pnA", "pps", "kW "};
// Entry 0 stays empty because velocity method 0 prints the number V0 instead; the header clamps
// the index to 1..5 before it reads here.
const char *const VelocityModels[6] = {
    "", "[1] Borrel", "[2] Rami", "Convolution", "from 2-body reaction", "[5] Rami-Pfaff"};
const char *const MomentumModels[4] = {"[0] Goldhaber", "[1] Morrissey", "[2] Friedman", "[3] Convolution"};
// Used twice: by FriedmanMode for momentum method 2 and by ConvolutionMethod for method 3, both
// clamped to 0..2.
const char *const ExcitationModes[3] = {"Energy from Qg", "Excitation from dSurface",
                                        "Excitation from Abrasion Model"};
const char *const DriftTypes[5] = {"beam-line", "standard", "multipole", "e-quad", "finger"};

// Reads the current value of an option through the settings key table. The key's kind tells which
// type stands behind the untyped pointer, so it must match the variable's real type. A key without
// a variable, or of a kind not listed here, gives the table's fallback value.
double OptionValue(const char *group, const char *key)
{
    const SettingKey k = FindOptionKey(group, key);
    if (!k.variable) return k.fallback;
    switch (k.kind) {
    case KeyKind::Real:
        return *static_cast<double *>(k.variable);
    case KeyKind::Short:
        return *static_cast<int16_t *>(k.variable);
    case KeyKind::Int:
    case KeyKind::Truncated:
        return *static_cast<int32_t *>(k.variable);
    default:
        return k.fallback;
    }
}

// A null block or one without material counts as thickness 0, so callers can test the result
// directly to skip empty matter.
double BlockThickness(const BLOCK *block, int unit)
{
    return block && block->material ? block->material->Thickness(unit) : 0;
}

// The target or stripper line with its tilt angle.
QByteArray MatterLine(const char *title, BLOCK *block)
{
    // The block must not be null, but its material may be: then the label is blank and the
    // thicknesses and angle are 0.
    Compound *material = block->material;
    const double mg = material ? material->Thickness(1) : 0, microns = material ? material->Thickness(0) : 0;
    QByteArray line = Format("          %-11s: %s                  ", title,
                             material ? material->Label(0, false).toUtf8().constData() : " ");
    // Padding and then cutting to 40 makes the thickness start at column 40 whether the label is
    // short or long.
    line = line.leftJustified(40, ' ');
    line = line.left(40) + Format("%-7g mg/cm2 (%-7g microns)\n", mg, microns);
    // The tilt is kept in degrees; the report gives it in mrad.
    AppendAngleAtColumn(line, material ? material->angle * M_PI / 180 * 1000 : 0, 72);
    return line;
}

// Holds the state of one report run. Write fixes Q and SR first, since the table builders size
// their columns by them, and then calls the sections in print order. Rows come from the global
// result table and blocks from the global chain, so neither may change while a report is being
// written.
class Report
{
public:
    Report(QIODevice &file, const QString &project, int kind) : out(file), project(project), kind(kind) {}
    void Write();

private:
    // Held by reference: the device must be open and outlive the report.
    QIODevice &out;
    QString project;
    int kind;
    int Q = 0;       // charge-changing stages shown
    bool SR = false; // secondary reactions on
    // May stay null when the GUI services supply no gauge; each use checks for that.
    std::unique_ptr<ProgressGauge> gauge;
    // Counted over all tables of the run, so the gauge moves on from one table to the next instead
    // of starting again.
    int steps = 0;

    void Put(const QByteArray &text) { out.write(text); }
    void Step()
    {
        ++steps;
        if (gauge) gauge->SetValue(steps);
    }
    // The enabled blocks behind the stripper, in beam order and without the stripper itself. With
    // no stripper block the list is empty.
    std::vector<BLOCK *> AfterStripper() const
    {
        std::vector<BLOCK *> blocks;
        if (StripperBlock)
            for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b))
                blocks.push_back(b);
        return blocks;
    }
    // Unlike AfterStripper this includes its starting block, the target, and so also an enabled
    // stripper further on.
    std::vector<BLOCK *> FromTarget() const
    {
        std::vector<BLOCK *> blocks;
        for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabled(b)) blocks.push_back(b);
        return blocks;
    }
    // Starts a row with mass, name and exactly Q charge columns. Stages the row does not have
    // print as 0, so with Q = 3 a row of two stages still fills three columns.
    QByteArray NucleusStart(const Ccalc &row) const
    {
        QByteArray text = Format("|%3d%s|", row.A, row.GetName(7, true));
        for (int i = 0; i < Q; ++i)
            text += Format("%3d|", row.stageCharges && i < row.stageCount ? row.stageCharges[i] : 0);
        return text;
    }
    const char *ShortReaction(const Ccalc &row) const
    {
        const int r = row.GetReaction();
        return r >= 0 && r < ReactionCodeCount ? ReactionCodeNames.Short[r] : "??";
    }
    // Reads one result value; an index outside the row gives 0 rather than reading past its
    // values.
    static double Column(const Ccalc &row, int c) { return c >= 0 && c < row.valueCount ? row.values[c] : 0; }
    // Turns a block's own column j into a column of the row: with firstColumn 12, column 6 of the
    // block is value 18. The check against columnCount keeps j from running into the columns of
    // the next block, and a negative firstColumn means that the block has none.
    static double BlockColumn(const Ccalc &row, const BLOCK *b, int j)
    {
        return b->firstColumn >= 0 && j < b->columnCount ? Column(row, b->firstColumn + j) : 0;
    }

    void Header();
    void BlockTable();
    void TransmissionTable();
    bool TimeOfFlightTables();
    // A table of one pair of columns per block: the names centred in `width`
    // characters over each pair, then per row the pair of every block;
    // closed by the opening border and `closing`.
    void BlockPairTable(const std::vector<BLOCK *> &blocks, int width, const char *pairTitles,
                        const char *pairRule, const QByteArray &titles, const char *closing,
                        const std::function<QByteArray(Ccalc &, BLOCK *)> &pair);
    void ReactionSummary();
};

// Writes the set-up lines. Beam, target, stripper and settings fragment are each left out when
// their global pointer is null, while the options record is required.
void Report::Header()
{
    Put(Format("                    WAVO++ calculations     %s\n\n", "Version " WAVO_PROGRAM_VERSION));
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    Put(Format("  File : %s \nConfig : %s \nOption : %s \n  Date : %2d/%2d/%4d    Time : %02d:%02d:%02d \n "
               "Title : %s "
               "\n\n",
               project.toUtf8().constData(), CurrentConfigurationName.toUtf8().constData(),
               CurrentOptionsFileName.toUtf8().constData(), d.day(), d.month(), d.year(), t.hour(),
               t.minute(), t.second(), ProjectTitle.toUtf8().constData()));
    if (Projectile) {
        // Clamped because it indexes both the intensity array and the unit names.
        const int unit = std::clamp(Projectile->intensityUnit, 0, 3);
        QByteArray name(Projectile->GetName(2));
        Put(Format("          Projectile : %s at %g MeV/u - Intensity : %g %.3s\n", name.constData(),
                   Projectile->energy, Projectile->intensity[unit], IntensityUnits[unit]));
    }
    if (TargetBlock) Put(MatterLine("Target", TargetBlock));
    // A stripper of zero thickness is as good as absent here and gets no line.
    if (StripperBlock && BlockThickness(StripperBlock, 3) != 0) Put(MatterLine("Stripper", StripperBlock));
    const OptionsRecordType &o = *OptionsRecord;
    if (SettingFragment) {
        QByteArray name(SettingFragment->GetName(o.ChargeStateMode ? 4 : 0));
        Put(Format("          Settings on: %s\n\n", name.constData()));
    }
    // Only the name lookup uses the clamped code; the test below takes the raw one, so a negative
    // code prints the first name but none of the model details.
    const int mechanism = std::clamp(o.Reaction, 0, ReactionCodeCount - 1);
    Put(Format("            Reaction : %s\n", ReactionCodeNames.Descriptive[mechanism]));
    // The velocity and momentum models are listed for reaction code 0 alone. Lines inside begin
    // with a newline instead of ending with one, so that optional parts such as the prefragment
    // flag can still join the line before.
    if (o.Reaction == 0) {
        const int velocity = o.VelocityMethod, momentum = std::clamp(o.MomentumMethod, 0, 3);
        const QByteArray v =
            velocity == 0 ? Format("%.3f", V0) : QByteArray(VelocityModels[std::clamp(velocity, 1, 5)]);
        Put(Format("\n         Mechanism : Vopt/Vbeam=%s       Momentum=%s", v.constData(),
                   MomentumModels[momentum]));
        if (velocity == 1)
            Put(Format("\n                   : BindingEnergy=%.3f MeV    Shift of VV0 calc=%.4f",
                       BindingEnergyVV0, ShiftVV0));
        Put(Format("\n                   : Velocity options - Exceed=%s  g=%.3f MeV/fm^2",
                   YesNo(VelocityExceed), OptionValue("Evaporation", "Gamma_Surface")));
        if (velocity == 2) Put(Format("  prefragment=%s", YesNo(o.RamiPrefragment)));
        if (momentum == 0 || momentum == 1)
            Put(Format("\n                   : Momentum options - %s=%s       %s=%s", "Coulomb energy",
                       YesNo(o.sigma_corr[0]), "Projectile mass", YesNo(o.sigma_corr[1])));
        Put(Format("\n                   : Sigma0=%.1f  SigmaD=%.1f  SigmaM=%.1f Sigma0conv=%.1f MeV/c",
                   Sigma0, SigmaD, SigmaM, SigmaConvol));
        if (momentum == 2)
            Put(Format("\n                   : mode=%s   prefragment=%s   coulomb=%s",
                       ExcitationModes[std::clamp(o.FriedmanMode, 0, 2)], YesNo(o.Apf),
                       YesNo(o.Coulomb_Friedman)));
        if (momentum == 3) {
            // One index selects the mode's name and its coefficient and shift, so the three belong
            // together.
            const int k = std::clamp(o.ConvolutionMethod, 0, 2);
            Put(Format("\n                   : mode=%s     coef=%.4f     shift=%.4f", ExcitationModes[k],
                       o.Coef[k], o.Shift[k]));
        } else {
            Put(Format("\n                   : Asymmetry=%.3f %%", o.Asymmetry));
        }
    }
    Put(Format("\n           Methods : Cross Section=%d  Charge states=%d  EnergyLoss=%d  NP=%i  NPevap=%i\n",
               o.CrossSection, o.ChargeState, o.EnergyLoss, DistributionPointCount, NPevaporation));
    if (o.ChargeStateMode && o.ChargeState == 1)
        Put(Format("            Correction for charge state distribution - Width=%.3f   gZt=%.3f\n",
                   G_LeonD, G_LeonA));
    Put(Format("                   : Secondary reactions=%s\n", SR ? "On" : "Off"));
}

// Writes the chain's letters and momentum acceptance, then one table line per enabled block behind
// the stripper. Each line starts as a blank template and the fields are placed into it at fixed
// columns.
void Report::BlockTable()
{
    QByteArray letters;
    for (BLOCK *b : AfterStripper()) letters += b->letter;
    const QByteArray configuration =
        "\n" + QByteArray(12, ' ') + "Configuration : " + letters +
        Format("\n Momentum Acceptance dp/p : %.2f%% ", CalcMomentumAcceptance());
    const QByteArray border = QByteArray(91, '=') + "\n";
    Put(configuration + "\n\n" + border +
        "|     Block        |       Name      |            Principal characteristics               |\n" +
        border);
    for (BLOCK *b : AfterStripper()) {
        // 91 blanks plus the newline, as wide as the border. The bars at 0, 19, 37 and 90 match
        // those of the title line.
        QByteArray line(91, ' ');
        line += '\n';
        for (int c : {0, 19, 37, 90}) line[c] = '|';
        Place(line, 2, b->shortKindName ? b->shortKindName : "", false);
        Place(line, 21, b->name ? b->name : "", false);
        // The kind decides the cast, so each kind must go with its class. A block that fits no
        // branch, such as matter of zero thickness, keeps an empty characteristics field.
        if (b->kind == BLOCK::Wien) {
            auto *w = static_cast<BLOCK_Wien *>(b);
            Place(line, 39, Format("E=%-6g kV/m     B=%-6g G", w->ElectricField, w->MagneticField), true);
        } else if (b->kind == BLOCK::Drift) {
            // A drift of length 0 is shown as slits whatever its drift type.
            Place(line, 39,
                  b->GetLength(false) == 0 ? QByteArray("slits")
                                           : QByteArray(DriftTypes[std::clamp(b->driftType, 0, 4)]),
                  false);
        } else if (b->kind == BLOCK::Dipole) {
            auto *d = static_cast<BLOCK_D *>(b);
            Place(line, 39, Format("Brho=%.4f Tm   (B=%.4f T)", d->GetBrho(), d->CalcField()), true);
        } else if (b->IsMatter() && BlockThickness(b, 3) != 0) {
            Compound &m = *b->material;
            Place(line, 39, m.Label(0, false).toUtf8(), false);
            // Setting bit 1 turns unit 0 into 2 and unit 1 into 3, while the name printed beside
            // the number is looked up with the plain unit.
            Place(line, 56, Format("%-6g", m.Thickness(m.Unit() | 2)), true);
            Place(line, 64, m.UnitName(0, m.Unit()), false);
            if (b->kind == BLOCK::Wedge) {
                auto *w = static_cast<BLOCK_Wedge *>(b);
                DegraderProfile *profile = w->ProfileMode == BLOCK_Wedge::CurvedMode ? w->CurvedProfile.get()
                                           : w->ProfileMode == BLOCK_Wedge::CustomMode
                                               ? w->CustomProfile.get()
                                               : nullptr;
                // Rescales the profile in use to the present thickness before the angle is read.
                // This changes the block itself, not just the printout; in other profile modes
                // nothing is rescaled.
                if (profile) profile->ScaleToThickness(m.Thickness(2));
                Place(line, 72, Format("Angle=%.1fmrad ", w->WedgeAngle()), true);
            }
        }
        Put(line);
    }
    Put(border + "\n");
}

// Writes one line per result row, with a transmission column for each block from the target on. It
// expects a sorted table, since the sum lines depend on equal nuclei standing next to each other.
void Report::TransmissionTable()
{
    const std::vector<BLOCK *> blocks = FromTarget();
    const int n = int(blocks.size());
    // Border, titles, units, rule and rows repeat the same pieces: 4 characters per charge stage,
    // 9 for the secondary reaction column and 6 per block. A change of one column's width has to
    // be made in all of them.
    const QByteArray border = "==================" + Repeat("====", Q) + (SR ? "=========" : "") +
                              "===========================" + Repeat("======", n) + "=========\n";
    Put("\n                       Transmission and Rate calculations\n\n");
    Put("Calculated by \"Distribution\" method\n\n");
    Put(border);
    QByteArray titles = "| A El| A | Z |";
    for (int i = 1; i <= Q; ++i) titles += Format("Q%-2d|", i);
    titles += "Re|  Rate  | Total* |   CS   |";
    if (SR) titles += "SecReact|";
    for (BLOCK *b : blocks) titles += FixedName(b->name, 5) + "|";
    Put(titles + "  T 1/2 |\n");
    Put("|     |   |   |" + Repeat("   |", Q) + "  |  (pps) | Trans% |  (mb)  |" + (SR ? "  coef. |" : "") +
        Repeat("trans|", n) + "   sec  |\n");
    Put("|-----|---|---|" + Repeat("---|", Q) + "--|--------|--------|--------|" + (SR ? "--------|" : "") +
        Repeat("-----|", n) + "--------|\n");

    const int mechanism = OptionsRecord->Reaction;
    // In these cases one nucleus can take up several rows, and a sum line closes each group.
    const bool sums = OptionsRecord->ChargeStateMode || mechanism == 4 || mechanism == 5 || mechanism == 6;
    for (int i = 0; i <= ResultTableLast; ++i) {
        const Ccalc &row = *ResultTable[i];
        // Column 8 of the target block is taken as the secondary reaction coefficient; without a
        // target it counts as 1.
        const double coefficient = TargetBlock ? BlockColumn(row, TargetBlock, 8) : 1;
        // Never below 1, so a coefficient of 0 from an absent column cannot divide by zero. With
        // 1.25 a total transmission of 50 % prints as 40 %.
        const double divisor = coefficient > 1 ? coefficient : 1;
        QByteArray line = Format("|%3d%s|", row.A, row.GetName(7, true)) + Format("%3d|%3d|", row.A, row.Z);
        for (int s = 0; s < Q; ++s) line += Format("%3d|", s < row.stageCount ? row.stageCharges[s] : 0);
        line += Format("%.2s|", ShortReaction(row));
        line += Format("%8.2e|%8.2e|%8.2e|", Column(row, 0), Column(row, 6) * 100 / divisor, Column(row, 4));
        // Coefficients up to 1.005 are shown as a plain 1, although the division above still uses
        // the exact value.
        if (SR) line += coefficient > 1.005 ? Format("%8.2e|", coefficient) : QByteArray("       1|");
        for (BLOCK *b : blocks) {
            // Only the target's own transmission is divided by the coefficient. Exactly 0 or 100
            // prints as a whole number after a blank, and other values get as many decimals as
            // PercentDecimals allows in the five-character field.
            double t = BlockColumn(row, b, 0) * 100;
            if (b == TargetBlock) t /= divisor;
            line += t == 0 || t == 100 ? Format(" %-*.*f|", 4, 0, t)
                                       : Format("%-*.*f|", 5, PercentDecimals(t), t);
        }
        line += Format("%8.2e|\n", row.DataBaseHalfLife(nullptr));
        Put(line);
        // The test for the last row comes first, so the row after the end of the table is never
        // touched.
        const bool lastOfGroup =
            i == ResultTableLast || ResultTable[i + 1]->Z != row.Z || ResultTable[i + 1]->N != row.N;
        if (sums && lastOfGroup) {
            QByteArray sum =
                Format("|%3d%s|", row.A, row.GetName(7, true)) + Format("%3d|%3d|", row.A, row.Z);
            // Fills the charge columns and the reaction column in one piece: for Q = 2 that is 4 +
            // 7 = 11 characters, the same as two charge columns and "Re|".
            sum += OptionsRecord->ChargeStateMode ? Repeat("---|", Q - 1) + "-- Sum|" : QByteArray("Sum");
            // The sum is not added up here: it is read from column 3 of the group's last row.
            sum += Format("%8.2e|--------|--------|", Column(row, 3));
            if (SR) sum += "--------|";
            Put(sum + Repeat("-----|", n) + "--------|\n");
        }
        Step();
    }
    Put(border);
    Put(Format("\n                    ALMOST : %-7.2g pps", ResultRateSum));
    if (SR)
        Put("\n\n* - Total & Target transmissions are decreased by the Secondary Reactions coefficient\n");
}

// The matter block (not the stripper) that a detector code such as "W1"
// names: its letter and its ordinal among the blocks of its kind.
BLOCK *BlockOfCode(const char *code)
{
    // A null or empty code names no block. The search runs through to the end of the chain, so if
    // several blocks match, the last one counts.
    if (!code || !code[0]) return nullptr;
    BLOCK *found = nullptr;
    for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabled(b))
        if (b->IsMatter() && b != StripperBlock && BlockReferenceMatches(code, b))
            found = b;
    return found;
}

void Report::BlockPairTable(const std::vector<BLOCK *> &blocks, int width, const char *pairTitles,
                            const char *pairRule, const QByteArray &titles, const char *closing,
                            const std::function<QByteArray(Ccalc &, BLOCK *)> &pair)
{
    // For the bars to line up, pairTitles, pairRule and the text returned by pair must each be
    // width + 1 characters long. With width 13, "%7.*f|%5.*f|" gives 7 + 1 + 5 + 1 = 14.
    const int n = int(blocks.size());
    const QByteArray border = "==========" + Repeat("====", Q) + Repeat("=", (width + 1) * n);
    Put(border + "\n");
    QByteArray names = "|        " + Repeat("    ", Q) + "|";
    for (BLOCK *b : blocks) names += CentredName(b->name, width) + "|";
    Put(names + "\n");
    const QByteArray rule = QByteArray(width, '-') + "|";
    Put("|--------" + Repeat("----", Q) + "|" + Repeat(rule.constData(), n) + "\n");
    Put(titles + "Re|" + Repeat(pairTitles, n) + "\n");
    Put("|-----|" + Repeat("---|", Q) + "--|" + Repeat(pairRule, n) + "\n");
    for (int i = 0; i <= ResultTableLast; ++i) {
        Ccalc &row = *ResultTable[i];
        QByteArray line = NucleusStart(row) + Format("%.2s|", ShortReaction(row));
        // pair runs once for each row and block, row by row, so it has to set everything that
        // depends on the row or the block itself.
        for (BLOCK *b : blocks) line += pair(row, b);
        Put(line + "\n");
        Step();
    }
    Put(border + closing);
}

// Writes three tables from one working record: flight times, energies after the blocks, and energy
// losses. The record's setup selects what a table asks for and is switched between tables, while
// the ion's data are reloaded before each calculation. Returns false, with a note in the report,
// when the start or stop detector cannot be found; the two energy tables are then left out too.
bool Report::TimeOfFlightTables()
{
    const QByteArray indent(14, ' ');
    const QByteArray border106 = QByteArray(106, '=') + "\n";
    Put(Format("\n\n%s================== Time of flight, energy and energy loss calculations (3 tables) "
               "========================\n%s\n",
               border106.constData(), border106.constData()));
    Put("\n");
    Put("Calculated by \"Ellipse\" method\n\n");
    Put(indent + "     Table 1.     Time of flight, Energy after stripper\n");
    FragmentObservables record;
    record.setup.Clear();
    // Without plot options both pointers stay null, so passing the check below also proves that
    // PlotOptions may be dereferenced.
    BLOCK *start = PlotOptions ? BlockOfCode(PlotOptions->names[PlotDetectorSettings::TofStart]) : nullptr;
    BLOCK *stop = PlotOptions ? BlockOfCode(PlotOptions->names[PlotDetectorSettings::TofStop]) : nullptr;
    if (!start || !stop) {
        Put("\n  Start of TOF  or   Stop of TOF  is not defined!!!!");
        return false;
    }
    const bool rf = PlotOptions->AcquisitionStart == 1;
    // One extra nine-character column with its bar when the RF starts the acquisition; the border
    // and the rule count it through H.
    const int H = rf ? 1 : 0;
    Put("\n" + indent + Format("     Start of TOF = %s         Stop of TOF = %s\n", start->name, stop->name));
    Put(indent + Format("     Acquisition start = %s     Length = %.2f m\n\n", rf ? "RF      " : "Detector",
                        DistanceBetweenBlocks(start, stop)));
    // Indents the first border line of table 1, which is written below without an indent of its
    // own.
    Put(indent);

    // Reloads the ion's fields before each calculation, as the calculator gets the record by
    // reference and may change it. The setup is left alone.
    auto prepare = [&record](Ccalc &row) {
        record.ion = &row;
        record.reaction = row.GetReaction();
        record.energy = Column(row, Ccalc::EnergyAfterTargetColumn);
        record.energySpread = Column(row, Ccalc::EnergyDeviationColumn);
    };
    // At most two decimals, fewer for large numbers: in 7 characters 123.4 prints as 123.40, but
    // 12345.6 has room for one decimal only.
    auto decimals = [](double v, int width) { return v <= 0 ? 0 : std::min(2, DecimalsThatFit(v, width)); };

    // Table 1.
    const QByteArray border1 = "==========" + Repeat("====", Q) + Repeat("==========", 4 + H);
    Put(border1 + "\n");
    QByteArray titles = "| A Z |";
    for (int i = 1; i <= Q; ++i) titles += Format("Q%-2d|", i);
    Put(indent + titles + "Re|" + (rf ? " TOF HF  |" : "") + "   TOF   |  dTOF   |  Energy | dEnergy |\n");
    Put(indent + "|     |" + Repeat("   |", Q) + "  |" + (rf ? "  (ns)   |" : "") +
        "  (ns)   |  (ns)   | (MeV/u) | (MeV/u) |\n");
    Put(indent + "|-----|" + Repeat("---|", Q) + "--|" + Repeat("---------|", 4 + H) + "\n");
    // Start and stop hold for the whole of table 1, so they are set once outside the loop.
    record.setup.startBlock = start;
    record.setup.stopBlock = stop;
    for (int i = 0; i <= ResultTableLast; ++i) {
        Ccalc &row = *ResultTable[i];
        prepare(row);
        observablesCalculator(record);
        QByteArray line = indent + NucleusStart(row) + Format("%.2s|", ShortReaction(row));
        if (rf) line += Format(" %7.2f |", record.tof);
        line +=
            Format(" %7.2f | %7.2f | %7.2f | %7.2f |\n", record.flightTime, record.tofSigma,
                   Column(row, Ccalc::EnergyAfterTargetColumn), Column(row, Ccalc::EnergyDeviationColumn));
        Put(line);
        Step();
    }
    Put(indent + border1 + "\n\n\n");

    // Table 2.
    Put(indent + "     Table 2.     Energy after blocks\n\n");
    // Table 2 asks for energies only, so the flight path is cleared before the final block is set.
    record.setup.startBlock = record.setup.stopBlock = nullptr;
    const std::vector<BLOCK *> blocks = AfterStripper();
    BlockPairTable(blocks, 13, "E-MeV/u| dE  |", "-------|-----|", titles, "\n\n\n",
                   [&](Ccalc &row, BLOCK *b) {
                       // The final block changes with every column, so the record is prepared and
                       // calculated afresh for each block of each row.
                       prepare(row);
                       record.setup.finalBlock = b;
                       observablesCalculator(record);
                       const double e = record.finalEnergy, de = record.finalEnergySigma;
                       return Format("%7.*f|%5.*f|", decimals(e, 7), e, decimals(de, 5), de);
                   });

    // Table 3.
    Put(indent + "     Table 3.     Energy loss in materials (MeV)\n\n");
    // Cleared so that table 3 does not carry on with the last block of table 2.
    record.setup.finalBlock = nullptr;
    std::vector<BLOCK *> matter;
    // Only matter that has a thickness gets a column; if there is none, the table still lists the
    // nuclei without pairs.
    for (BLOCK *b : blocks)
        if (b->IsMatter() && BlockThickness(b, 3) > 0) matter.push_back(b);
    BlockPairTable(matter, 14, " Eloss |dEloss|", "-------|------|", titles, "\n", [&](Ccalc &row, BLOCK *b) {
        prepare(row);
        record.setup.dEBlock = b;
        observablesCalculator(record);
        return Format("%7.*f|%6.*f|", decimals(record.dE, 7), record.dE, decimals(record.dESigma, 6),
                      record.dESigma);
    });
    return true;
}

// Merges neighbouring rows of equal Z, N and first-stage charge into one tab-separated line. Rates
// and cross sections are added, and the two percentages are formed from weighted sums. The table
// must be sorted, because an equal row standing further away would start a group of its own.
void Report::ReactionSummary()
{
    Put(" A \t Z \t Q \tRate,pps\t Trans,%\t CS, mb \tq-trans,%\n");
    // The block whose column 6 gives the last percentage. The stripper takes the target's place
    // only if it has thickness and its ChargeStateFactor is exactly 1.
    BLOCK *reference = TargetBlock;
    if (StripperBlock && BlockThickness(StripperBlock, 3) > 0 &&
        static_cast<BLOCK_Compound *>(StripperBlock)->ChargeStateFactor == 1.0)
        reference = StripperBlock;
    // A row without charge stages is grouped by Z, as if fully stripped.
    auto firstCharge = [](const Ccalc &row) { return row.stageCount > 0 ? row.stageCharges[0] : row.Z; };
    // The loop has no step of its own: i jumps to the first row of the next group. It always moves
    // on, since a group's first row matches itself.
    for (int i = 0; i <= ResultTableLast;) {
        const Ccalc &first = *ResultTable[i];
        double S = 0, P = 0, C = 0, R = 0;
        int j = i;
        for (; j <= ResultTableLast; ++j) {
            const Ccalc &row = *ResultTable[j];
            if (row.Z != first.Z || row.N != first.N || firstCharge(row) != firstCharge(first)) break;
            // Rate divided by total transmission gives the rate before losses. Rates of 10 at 0.5
            // and 10 at 0.1 give S = 20 and P = 20 + 100 = 120, so the group prints 16.7 %, not
            // the plain mean of 30 %.
            const double rate = Column(row, 0), total = Column(row, 6);
            S += rate;
            // A row that nothing passes (rate and transmission 0) would add 0 / 0 and print the
            // group's transmission as "nan": it adds no production.
            if (total != 0) P += rate / total;
            C += Column(row, 4);
            // Weighted by rate, so that R / S is the mean over the group; without a reference
            // block it stays 0.
            R += rate * (reference ? BlockColumn(row, reference, 6) : 0);
            Step();
        }
        // Groups with Z of 0 are not printed, though their rows have already moved the gauge. The
        // lower bound of 1e-50 on P and S keeps an empty group from dividing by zero, and R * 1e52
        // is simply R * 100 / 1e-50.
        if (first.Z > 0)
            Put(Format("%3d\t%3d\t%3d\t", first.Z + first.N, first.Z, firstCharge(first)) +
                Format("%8.2e\t%8.2e\t%8.2e\t%8.2e\n", S, 100 * S / std::max(P, 1e-50), C,
                       S < 1e-50 ? R * 1e52 : R * 100 / S));
        i = j;
    }
}

// Runs the report in a fixed order: column settings, gauge, set-up sections, sorting, tables.
void Report::Write()
{
    // Zero without charge state mode, which removes the charge columns from each table.
    Q = OptionsRecord->ChargeStateMode ? std::max(Creglage::GlobalStageCount(), 0) : 0;
    SR = SecondaryReactions != 0;
    const int rows = ResultTableLast + 1;
    gauge.reset(Gui().NewProgressGauge());
    // The range is rows times tables: kind 0 passes over the rows four times (transmission and
    // three more), kind 2 three times, the others once.
    if (gauge) gauge->Start("Calculation results", "", 0, rows * (kind == 0 ? 4 : kind == 2 ? 3 : 1), 0, 0);
    if (kind != 3) {
        Header();
        BlockTable();
    }
    // With no rows the tables are skipped and just the rate line is written, for kind 3 as well.
    if (rows == 0) {
        Put(Format("\n                    ALMOST : %-7.2g pps\n", ResultRateSum));
    } else {
        // Must come before the tables, as both the sum lines and the summary groups compare
        // neighbouring rows.
        SortResultTable();
        if (kind == 0 || kind == 1) TransmissionTable();
        if (kind == 0 || kind == 2) TimeOfFlightTables();
        if (kind == 3) ReactionSummary();
    }
    if (gauge) gauge->Stop();
    // The gauge stops with the stop flag cleared: the report never reads it.
    StopFlag = 0;
}

} // namespace

int DecimalsThatFit(double x, int width)
{
    if (x <= 0) return 0;
    // Values below 1 still count one digit, for the leading zero: 0.05 in width 7 gives 7 - 2 = 5
    // decimals, and 123.4 gives 7 - 4 = 3.
    const int digits = std::max(1, int(std::log10(x)) + 1);
    return std::max(0, width - (digits + 1));
}

int PercentDecimals(double t)
{
    if (t == 0 || t == 100) return 0;
    // Tested before the 10 per cent case: 99.997 with two decimals would round to 100.00, six
    // characters in a field of five, while one decimal gives 100.0.
    if (t + 0.05 >= 100) return 1;
    if (t >= 10) return 2;
    return 3;
}

void AppendAngleAtColumn(QByteArray &line, double angle, int column)
{
    // The newline is taken off first and put back behind the angle, so the line still ends with
    // just one. Text of 60 characters gets 12 blanks to reach column 72, while text of 72 or more
    // gets two.
    if (line.endsWith('\n')) line.chop(1);
    if (line.size() < column)
        line = line.leftJustified(column, ' ');
    else
        line += "  "; // the newline and the terminator become blanks
    line += Format("angle=%.2f mrad\n", angle);
}

// The setting is global and lasts until the next call, so whoever installs a calculator for a
// while should restore the default afterwards.
void SetReportObservablesCalculator(ObservablesCalculator calculator)
{
    observablesCalculator = calculator ? calculator : CalculateObservables;
}

void WriteResultsReport(QIODevice &file, const QString &projectFileName, int kind)
{
    // Without an options record nothing is written and the caller is not told. This one check is
    // what lets the report dereference OptionsRecord everywhere else.
    if (!OptionsRecord) return;
    Report(file, projectFileName, kind).Write();
}
