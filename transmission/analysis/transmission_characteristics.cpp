/*
 * Turns one column of the result table into plot data, either one curve per chosen row of nuclei
 * or the cells of a nuclide chart. A first pass over the table finds the span of calculated nuclei
 * in each row; a second walks these spans, looks each nucleus up and stores its value while the
 * axis limits grow. The column also decides the title, the unit, the scale and two plot options,
 * which are changed in the global options record for the duration of the call. The limits, the
 * reference marker and the information lines come last.
 */
#include "transmission/analysis/transmission_characteristics.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion.h"
#include "transmission/nuclide_selection.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"

#include <algorithm>
#include <memory>

// Created at the first lookup and then reused for each nucleus, so its contents last only until
// the next one. Two computations must not run at the same time.
Ccalc *WorkFragment = nullptr;

QString TransmissionColumnText(int c)
{
    // The two special columns are answered before the range check, so they have a text even when
    // no column layout exists.
    if (c == Ccalc::ReactionColumn) return "Global ISOTOPE transmission for all reactions [%]";
    if (c == Ccalc::TotalTransmissionColumn) return "Total  ION  transmission for selected reaction [%]";
    if (c < 0 || c >= TransmissionColumnCount()) return QString();
    const ColumnDescriptor &d = ResultColumnsLayout->descriptors[std::size_t(c)];
    QString text;
    if (d.BlockName) text = QString::fromLatin1(d.BlockName) + " - ";
    return text + QString::fromLatin1(d.Title ? d.Title : "");
}

// The smaller of the stated count and the real number of descriptors, so an index below it can be
// used on the descriptors.
int TransmissionColumnCount()
{
    if (!ResultColumnsLayout) return 0;
    return std::clamp(ResultColumnsLayout->columnCount, 0, int(ResultColumnsLayout->descriptors.size()));
}

namespace {

// The plot options of the column while the plot is built, put back after.
class PlotOptionsScope
{
public:
    // Must be built before the table is read. Example: column 3 sets ChargeStates to 1 and
    // PlotReaction to 2, column 4 sets 1 and 0, column 7 sets both to 0.
    explicit PlotOptionsScope(int c)
    {
        if (!OptionsRecord) return;
        chargeStates = OptionsRecord->ChargeStates;
        reaction = OptionsRecord->PlotReaction;
        OptionsRecord->ChargeStates = c >= 1 && c <= 5 ? 1 : 0;
        OptionsRecord->PlotReaction = c == 2 || c == 3 ? 2 : 0;
    }
    ~PlotOptionsScope()
    {
        if (!OptionsRecord) return;
        OptionsRecord->ChargeStates = chargeStates;
        OptionsRecord->PlotReaction = reaction;
    }
    // A copy would write the old options back too early, when it is destroyed.
    PlotOptionsScope(const PlotOptionsScope &) = delete;
    PlotOptionsScope &operator=(const PlotOptionsScope &) = delete;

private:
    int32_t chargeStates = 0, reaction = 0;
};

bool IsPercentColumn(int c)
{
    // Tested before the range check, so the answer does not depend on the layout.
    if (c == Ccalc::TotalTransmissionColumn) return true;
    if (c < 0 || c >= TransmissionColumnCount()) return false;
    return ResultColumnsLayout->descriptors[std::size_t(c)].Percent != 0;
}

const char *UnitOfColumn(int c)
{
    if (c == 0 || c == 1 || c == 3) return "pps";
    if (c == 4 || c == 5) return "mb";
    if (c == 7 || c == 8) return "MeV/u";
    return "%";
}

} // namespace

void ComputeTransmissionCharacteristics(const TransmissionChoice &choice, TransmissionPlot &out,
                                        const std::function<bool(int)> &progress)
{
    out = TransmissionPlot();
    const int c = choice.column;
    // The clamp keeps the first kind a valid index for the axis names used in the legends.
    const int k1 = std::clamp(choice.rowKind, 0, 4), k2 = std::clamp(choice.columnKind, 0, 4);
    const int mechanism = OptionsOrDefaults().Reaction;
    const bool anyMechanism = c == 2 || c == 3;
    const bool abrasionFission = mechanism >= 4 && mechanism <= 6;
    // Column 2 is computed as a percentage already, so it keeps factor 1. Other percent columns
    // are stored as fractions: 0.25 becomes 25.
    const bool percent = c == 2 || IsPercentColumn(c);
    const double factor = c != 2 && IsPercentColumn(c) ? 100 : 1;
    out.title = QString::asprintf("[%d] ", c) + TransmissionColumnText(c);
    out.valueUnit = UnitOfColumn(c);
    out.logY = c <= 5;
    PlotOptionsScope options(c);

    // Rows, and the span of calculated nuclei along each.
    const int rowCount = std::max(choice.rows.Count(), 0);
    // One spare element gives List a valid buffer even for an empty choice; it is trimmed off
    // afterwards.
    std::vector<int> rows(std::size_t(rowCount) + 1);
    choice.rows.List(rows.data(), 1);
    rows.resize(std::size_t(rowCount));
    // The span starts reversed, so a row that no nucleus touches still has lo > hi and is skipped
    // later. Nuclei at 20 and 23 give lo = 20 and hi = 23.
    std::vector<int> lo(rows.size(), 300), hi(rows.size(), -300);
    const int tableRows = ResultTableLast + 1;
    for (int r = 0; r < tableRows; ++r) {
        const Ccalc *row = ResultTable[r];
        if (!row || !RowMatchesChargeSelection(r, tableRows)) continue;
        // Columns 2 and 3 accept rows of any mechanism; the others keep to the selected one.
        if (!anyMechanism && row->GetReaction() != mechanism) continue;
        int x = 0, y = 0;
        NuclideAxisValues(row->Z, row->N, k1, k2, true, x, y);
        const auto at = std::find(rows.begin(), rows.end(), x);
        // A nucleus outside the chosen rows does not widen any span.
        if (at == rows.end()) continue;
        const std::size_t j = std::size_t(at - rows.begin());
        lo[j] = std::min(lo[j], y);
        hi[j] = std::max(hi[j], y);
    }

    // The limits start reversed as well, so the first value sets them. If none arrives they stay
    // reversed, and anyValue remains false to tell the caller.
    double rowMin = 1000, rowMax = -1000, kMin = 1e15, kMax = 0, vMin = 1e45, vMax = -1e45;
    if (!choice.chart) kMin = 1000, kMax = -1000;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // Reports the percentage of rows begun, 25 for j = 3 of 12. A true answer ends the loop,
        // and the plot is finished with the curves gathered so far.
        if (progress && progress(int(j * 100 / rows.size()))) break;
        if (lo[j] > hi[j]) continue; // no calculated nucleus in this row
        NuclideChartCurve curve;
        curve.value = rows[j];
        curve.legend = QString::asprintf("%s=%d", ChartAxisNames[k1], rows[j]);
        if (!choice.chart) {
            // A row of one nucleus (lo = hi) would get a grid of no width,
            // which the distribution moves to a tiny span around 0: its one
            // point would be drawn at position 0 instead of at lo. A missing
            // (-777) second point at lo + 1 keeps the point in its place.
            const int last = std::max(hi[j], lo[j] + 1);
            curve.values = std::make_unique<distribution>(lo[j], last, last - lo[j], "trans", "***");
            if (last > hi[j]) curve.values->values[last - lo[j]] = -777;
        }
        // Steps through the gaps of the span too, so nuclei without a table row are also looked
        // up.
        for (int k = lo[j]; k <= hi[j]; ++k) {
            const int point = k - lo[j];
            const int key = AxisPairToNuclideKey(k1, k2, rows[j], k);
            // This pair of axis values gives no nucleus, so the curve gets the missing-value mark
            // and not a zero.
            if (key == -777) {
                if (curve.values) curve.values->values[point] = -777;
                continue;
            }
            Celement nucleus;
            nucleus.SetFromCode(key);
            if (!WorkFragment) WorkFragment = new Ccalc(nucleus.Z, nucleus.N);
            Ccalc &work = *WorkFragment;
            work = nucleus;
            work.SetChargesFromZminusQ();
            const int found = LookUpResult(work, anyMechanism ? 0 : 3, mechanism);
            if (found < 0 || !ResultTable[found]) continue; // counts as 0, no cell
            const Ccalc &row = *ResultTable[found];
            double value;
            // The share is computed from the work fragment, the rest is read from the row found. A
            // column past the end of that row counts as 0.
            if (c == 2)
                value = work.MechanismSharePercent(abrasionFission);
            else
                value = c < row.valueCount ? row.values[c] * factor : 0;
            if (value == -777) { // nothing of the nucleus counts
                if (curve.values) curve.values->values[point] = -777;
                continue;
            }
            if (curve.values) curve.values->values[point] = value;
            if (choice.chart) {
                // Past the limit further cells are dropped, and they do not widen the axes either,
                // which therefore fit the stored cells.
                if (int(out.cells.size()) >= TransmissionChartCellLimit) continue;
                out.cells.push_back({double(rows[j]), double(k), value});
                rowMin = std::min(rowMin, double(rows[j]));
                rowMax = std::max(rowMax, double(rows[j]));
            } else {
                vMin = std::min(vMin, value);
                vMax = std::max(vMax, value);
            }
            kMin = std::min(kMin, double(k));
            kMax = std::max(kMax, double(k));
            out.anyValue = true;
        }
        // The values were written straight into the array, so the statistics have to be renewed
        // before the curve is handed over.
        if (curve.values) curve.values->ResetStatistics();
        out.curves.push_back(std::move(curve));
    }

    // A chart has the row quantity on x and the column quantity on y. Curves have the column
    // quantity on x and the value on y.
    if (choice.chart) {
        out.xmin = rowMin;
        out.xmax = rowMax;
        out.ymin = kMin;
        out.ymax = kMax;
    } else {
        out.xmin = kMin;
        out.xmax = kMax;
        // The margin is a factor on a logarithmic axis, so values of 2 to 50 give 1 to 60, and a
        // fixed 0.1 on a linear one.
        if (out.logY) {
            out.ymin = 0.5 * vMin;
            out.ymax = 1.2 * vMax;
        } else {
            out.ymin = vMin - 0.1;
            out.ymax = vMax + 0.1;
        }
        // Stops the margin from taking a percentage axis below zero: a lowest value of 0.05 would
        // give -0.05.
        if (percent) out.ymin = std::max(out.ymin, 0.0);
    }

    // The compound for fusion residues, else the beam.
    const Celement *reference = Projectile;
    if (mechanism == 1 && FusionCompound) reference = FusionCompound;
    // Without a beam or compound the marker keeps the defaults set by the reset at the top.
    if (reference) {
        int x = 0, y = 0;
        NuclideAxisValues(reference->Z, reference->N, k1, k2, choice.chart, x, y);
        out.markerX = x;
        out.markerY = y;
    }

    // Formatted while the column's plot options are still in force, since the scope object lives
    // until the function returns.
    out.info[0] = QString::fromUtf8(FormatSettingsSummaryHtml(0, true));
    out.info[1] = QString::fromUtf8(FormatSettingsSummaryHtml(1, true));
    NuclideChartChoice range;
    range.rowKind = k1;
    range.rows = choice.rows;
    out.info[2] = ChartRowRangeText(range, "");
}
