/*
 * Appends the transmission results of one or more calculated rows to an HTML page, with one table
 * column per row after the label and unit columns. AppendTransmissionStatistics sets the order:
 * the zero-transmission notice, the totals, the charge states, the result lines and the closing
 * sentence on the blocks covered. What the result lines show is driven by the column descriptors
 * of the shared ResultColumnsLayout, and their numbers go through StatisticsValueText and Printed.
 * With a mode other than 0 just an empty table is appended.
 */
#include "views/transmission_statistics.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element_tables.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/fusion_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char *const SeparatorRed =
    "<hr style=\"text-align:left;margin-left:0;height:1px;border-width:1;color:red;background-color:green\">";
const char *const SeparatorBlue =
    "<hr "
    "style=\"text-align:left;margin-left:0;height:1px;border-width:0;color:blue;background-color:green\">";

// A printf format for one double: the given one when it is a single
// floating-point conversion, else "%g". A column's format comes from the
// result layout, and a text or integer conversion given a double is undefined
// behaviour in printf (a "%s" reads the number as an address and crashes).
const char *DoubleFormat(const char *format)
{
    if (!format) return "%g";
    const char *p = std::strchr(format, '%');
    if (!p || std::strchr(p + 1, '%')) return "%g";
    const size_t n = std::strcspn(p + 1, "diouxXeEfFgGaAcspn%");
    const char conversion = p[1 + n];
    // strchr also finds the terminating zero of its string, so a format that ends before any
    // conversion letter would pass without the second test. "%.2e" is returned as it is; "%d",
    // "%s" and a text with two percent signs become "%g".
    return std::strchr("eEfFgG", conversion) && conversion ? format : "%g";
}

// printf of one double, then the number shortened.
QString Printed(const char *format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, DoubleFormat(format), value);
    TrimNumberText(text, '\0');
    TrimExponentZero(text, false);
    return QString::fromLatin1(text);
}

double ValueOf(const Ccalc *row, int column)
{
    // A null row, missing values or a column outside the row's range reads as 0, so callers need
    // not check these first.
    return row && row->values && column >= 0 && column < row->valueCount ? row->values[column] : 0.0;
}

int StageCharge(const Ccalc *row, int stage)
{
    // Where no charge is stored for the stage, Z stands in, the charge of a bare nucleus. The row
    // itself must not be null.
    return row->stageCharges && stage >= 0 && stage < row->stageCount ? row->stageCharges[stage] : row->Z;
}

QString Row2Cells(int rows)
{
    // Spans the label, the unit and one cell per row, so 3 rows give a colspan of 5. Row and cell
    // are left open: the caller adds the content and the closing tags.
    return QString("<tr><td colspan=\"%1\">").arg(rows + 2);
}

void AppendZeroTransmission(QString &page, Ccalc *fragment)
{
    page += "<br><b><font color=\"blue\">Transmission of this isotope is 0!</b><br></font>";
    // Changes the fragment as well as the page: the stored rates are zeroed. This runs before
    // AppendTotals, which therefore prints the zeroed all-reactions rate.
    for (int column : {Ccalc::RateColumn, Ccalc::ReactionTotalColumn, Ccalc::AllReactionsColumn})
        if (fragment->values && column < fragment->valueCount) fragment->values[column] = 0;
    const int code = fragment->DecayModeCode();
    const char *special = nullptr;
    bool seeOptions = false;
    if (code < 1) {
        special = "Isotope does not exist!";
    } else if (code == 15 && !OptionsRecord->ShowUnbound) {
        special = "Unbound isotope!";
        seeOptions = true;
    } else if (code == 16 && !OptionsRecord->ShowUnknown) {
        special = "Unknown isotope!";
        seeOptions = true;
    }
    if (!special) return;
    page += QString("Special case: ") + special;
    if (seeOptions) page += "  See \"isotope show options\".";
    page += "\n";
}

void AppendTotals(QString &page, Ccalc *first, const ResultColumns &layout)
{
    const int all = Ccalc::AllReactionsColumn;
    const char *format = all < int(layout.descriptors.size()) ? layout.descriptors[all].Format : "%.2e";
    page += "<table border=0 cellspacing=2><tr>";
    page += "<td><font color=\"blue\"><b>All reactions total isotope rate &nbsp; </b></font></td>";
    page += "<td><font color=\"blue\"><b>" + Printed(format, ValueOf(first, all)) + "</b></font></td>";
    page += "<td><font color=\"blue\"><b>pps</b></font></td></tr>";
    const double t = first->MechanismSharePercent(true);
    if (t > 0) {
        page += "<tr><td>and Overall isotope transmission</td>";
        // Below 0.01 three decimals would lose the digits: 0.00042 would print as 0.000, so the
        // exponent form is used.
        page += "<td>" + Printed(t < 0.01 ? "%.3e" : "%.3f", t) + "</td>";
        page += "<td>%</td></tr>";
        if (t != first->MechanismSharePercent(false)) {
            page += "<tr><td colspan=\"3\"> Overall transmission value has been corrected</td></tr>";
            page +=
                "<tr><td colspan=\"3\"> for missing Abrasion-Fission Region(s) in transmission!!!</td></tr>";
        }
    }
    page += "</table>";
    page += SeparatorRed;
}

void AppendChargeStates(QString &page, const std::vector<Ccalc *> &rows, int stages)
{
    // Each stage is named after the next selecting block, searched from behind the one found
    // before. With three such blocks and five stages, Q1 to Q3 are listed and the fourth search
    // ends the loop. If the very first search finds none, a single line is written, named after
    // the stripper when it has a thickness and after the target otherwise.
    BLOCK *previous = FirstBlock;
    for (int k = 1; k <= stages; ++k) {
        BLOCK *next = previous ? BLOCK::NextEnabled(previous) : nullptr;
        BLOCK *block = next ? BLOCK::FindSelectingForward(next, false) : nullptr;
        QString name;
        if (block) {
            name = QString::fromLatin1(block->name ? block->name : "");
        } else if (k == 1) {
            name = BlockThickness(StripperBlock) > 0 ? "stripper" : "target";
        } else {
            break;
        }
        previous = block;
        page += QString("<tr><td width=\"135\"><b>Q%1</b> (%2)</td>").arg(k).arg(name);
        page += "<td width=\"60\">   </td>";
        for (const Ccalc *row : rows) {
            char text[32];
            std::snprintf(text, sizeof text, "%-3d ", StageCharge(row, k - 1));
            page += QString("<td width=\"70\">") + text + "</td>";
        }
        page += "</tr>";
        if (!block) break;
    }
}

QString CellText(const Ccalc *row, int column, const ColumnDescriptor &d)
{
    auto *r = const_cast<Ccalc *>(row);
    if (d.State == ColumnDescriptor::Text) {
        if (r->GetBeamFlag()) return "BEAM";
        const int code = row->GetReaction();
        return code >= 0 && code < ReactionCodeCount ? ReactionCodeNames.Long[code] : " ";
    }
    if (column == Ccalc::TargetCrossSectionColumn && r->GetBeamFlag()) return "beam";
    return StatisticsValueText(ValueOf(row, column), d.Format, d.Percent != 0);
}

void AppendResultLines(QString &page, const std::vector<Ccalc *> &rows, const ResultColumns &layout)
{
    static const int generalOrder[7] = {2, 0, 6, 1, 3, 4, 5};
    const int rowCount = int(rows.size());
    const int count = std::min(layout.columnCount, int(layout.descriptors.size()));
    bool pastCup = false;
    for (int k = 0; k < count; ++k) {
        if (k == 4 && rowCount > 1) continue;
        const int c = k <= 6 ? generalOrder[k] : k;
        const ColumnDescriptor &d = layout.descriptors[c];
        if (d.State == ColumnDescriptor::Inactive || !d.Visible) continue;
        // Behind the first Faraday cup only text columns are still listed. The cup's own line
        // carries its name without unit or values; a cup column that is hidden or inactive was
        // skipped above and cuts nothing off.
        if (pastCup && d.State != ColumnDescriptor::Text) continue;

        QString label;
        if (d.State == ColumnDescriptor::BlockTransmission)
            label = QString::fromLatin1(d.BlockName ? d.BlockName : "");
        else if (c == Ccalc::TargetCrossSectionColumn && OptionsRecord->Reaction == 8)
            label = "Intensity Coefficient";
        else
            label = QString::fromLatin1(d.Title ? d.Title : "");

        if (c == 0 || d.State == ColumnDescriptor::BlockTransmission) {
            page += Row2Cells(rowCount) + SeparatorBlue + "</tr></td>";
            page += "<tr style=\"color:#6171D3;font-weight:bold\">";
        } else {
            page += "<tr>";
        }
        // Splits a title at its last bracket: "Rate (pps)" has it at 5, giving the name "Rate "
        // and the unit " (pps)", which starts one character earlier to keep the blank. Without a
        // bracket, or with one at the very start, the whole label is the name.
        const int p = label.lastIndexOf('(');
        const QString name = p < 1 ? label : label.left(p);
        const QString unit = p < 1 ? QString(" ") : label.mid(p - 1);
        page += "<td>" + name + "</td>";

        const bool cup = c == layout.firstFaradayCupColumn;
        if (!cup) {
            page +=
                "<td>" + (d.State == ColumnDescriptor::BlockTransmission ? QString("(%)") : unit) + "</td>";
            for (const Ccalc *row : rows) page += "<td>" + CellText(row, c, d) + "</td>";
        }
        page += "</tr>";
        if (cup) pastCup = true;
    }
}

} // namespace

QString StatisticsValueText(double value, const char *format, bool percent)
{
    const char *used = format;
    // The limits apply to the value before it is multiplied by 100. As a percentage, 0.5 keeps the
    // given format and prints 50, 0.005 takes "%.3f" for 0.500, and 0.000005 takes "%.2e" for
    // 5.00e-04, all before Printed shortens them. A plain value gets here only above 1000 and then
    // takes "%.2e".
    if (percent || value > 1000) {
        if (value > 0 && value < 0.00001)
            used = "%.2e";
        else if (value < 0.01)
            used = "%.3f";
        else if (value > 1)
            used = "%.2e";
    }
    return Printed(used, value * (percent ? 100.0 : 1.0));
}

void AppendTransmissionStatistics(QString &page, const std::vector<Ccalc *> &rows, bool noRows, int mode)
{
    const ResultColumns *layout = ResultColumnsLayout;
    // Needs at least one row, even when noRows is set: the zero-transmission notice is about this
    // first row.
    Ccalc *first = rows.front();
    if (mode == 0 && noRows) AppendZeroTransmission(page, first);
    const bool abrasionFission = ReactionSetHasAbrasionFission();
    if (mode == 0 && layout && (rows.size() > 1 || abrasionFission)) AppendTotals(page, first, *layout);

    page += "<table border=0 cellspacing=4>";
    if (mode == 0) {
        const int stages = std::max(OptionsRecord->StageCount, 0);
        if (stages > 0) AppendChargeStates(page, rows, stages);
        if (first->folded)
            page += Row2Cells(int(rows.size())) +
                    "<b>Zero cross section has been changed due to secondary reactions!</b><br></td></tr>";
        if (layout && layout->columnCount > 0) AppendResultLines(page, rows, *layout);
    }
    page += "</table>";
    if (mode == 0) {
        const BLOCK *last = FinalBlock();
        page += "<br><br><b><font color=\"green\"> Total transmission includes blocks";
        page +=
            QString(" from Target up to %1").arg(QString::fromLatin1(last && last->name ? last->name : ""));
        page += "</font></b>";
    }
}
