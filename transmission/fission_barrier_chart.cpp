/*
 * Turns a choice of rows, models and filters into barrier curves or chart-map cells, together with
 * the value ranges and the information lines a plot needs. Each row is fitted to its span of known
 * nuclei. Every position in it becomes a nuclide key, then Z and A, and its barrier passes the
 * optional difference and decay filter before it reaches the curve, the ranges and the cells. The
 * value -777 marks a missing barrier at every one of these steps. The in/out option is read once,
 * so legends and information lines agree.
 */
#include "transmission/fission_barrier_chart.h"

#include "core/nucleardata/chart_maps.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_barrier_curves.h"
#include "transmission/nuclide_selection.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// BarrierAllModels lies just past the last model and fails this test, which is why the information
// text shows it as "All methods" and Barrier gives no value for it.
bool IsModel(int set)
{
    return set >= 0 && set < FissionBarrierModelCount;
}

// Barrier of model m at L = 0 without fallback; -777 when not positive.
double Barrier(int A, int Z, int m)
{
    if (!IsModel(m)) return -777;
    const double v = FissionBarrier(A, Z, 0, -1, m, true);
    return v > 0 ? v : -777;
}

QString RowRangeText(const BarrierChartChoice &c, const char *rowName)
{
    QString s = c.rows.first == c.rows.last ? QString::asprintf("%s=%d", rowName, c.rows.first)
                                            : QString::asprintf("%s=%d-%d", rowName, c.rows.first, c.rows.last);
    if (c.rows.filter == 1) s += " odd";
    if (c.rows.filter == 2) s += " even";
    if (c.decayFilter > 0 && c.decayFilter <= DecayModeCount)
        s += QString(";  &nbsp;   decay mode: ") + DecayModeNames[c.decayFilter - 1];
    return s;
}

} // namespace

void ComputeBarrierChart(const BarrierChartChoice &c, BarrierChart &out, const std::function<void(int)> &progress)
{
    // Both kinds index ChartAxisNames, so they are clamped to the table; an out-of-range choice
    // falls back to the nearest quantity.
    const int R = std::clamp(c.rowKind, 0, ChartAxisNameCount - 1);
    const int X = std::clamp(c.columnKind, 0, ChartAxisNameCount - 1);
    const int inOut = std::clamp(int(OptionsOrDefaults().FB_InOutMax), 0, 2);
    out = BarrierChart();
    out.allModels = c.setA == BarrierAllModels && c.difference == 0;

    std::vector<int> rowValues;
    if (out.allModels) {
        // The same row value is repeated once per model, so that r serves as both row and model
        // index in the loop below; the rest of the range is ignored.
        rowValues.assign(FissionBarrierModelCount, c.rows.first);
    } else {
        rowValues.resize(size_t(std::max(c.rows.Count(), 0)));
        if (!rowValues.empty()) c.rows.List(rowValues.data(), 1);
    }

    double sumSquares = 0;
    const int count = int(rowValues.size());
    for (int r = 0; r < count; ++r) {
        if (progress) progress(100 * r / count);
        ChartAxisRange range;
        range.kindX = R;
        range.kindY = X;
        range.FitToKnownNuclides(rowValues[size_t(r)], 0, false);
        // A row without a known nucleus has no point to draw: it gets no
        // curve and no legend. Its span -298 .. -299 would make a curve of
        // no intervals, whose step is a division by zero.
        if (range.end <= range.first) continue;
        BarrierChartRow row;
        row.value = rowValues[size_t(r)];
        row.first = range.first;
        row.end = range.end;
        if (out.allModels) {
            row.model = r;
            row.legend = BarrierModelShortNames[r];
            if (r == 3 || r == 4) row.legend += QString(" - \"%1\"").arg(BarrierInOutWords[inOut]);
        } else {
            row.legend = QString::asprintf("%s=%d", ChartAxisNames[R], row.value);
        }
        // One interval per position makes p - row.first the index of the value: positions 10 to 14
        // give 4 intervals and 5 points.
        row.curve = distribution(row.first, row.end, row.end - row.first, " ", "MeV");
        for (int p = row.first; p <= row.end; ++p) {
            double v = -777;
            // The span ends one past the last known nucleus: that point has no
            // value, else the plot would show a barrier for a nucleus the chart
            // does not hold (beyond the last known isotope of the row).
            const int key = p < row.end ? AxisPairToNuclideKey(R, X, row.value, p) : -777;
            if (key != -777) {
                // The key is 1000 Z + N, so 92143 gives Z = 92, N = 143 and A = 235.
                const int Z = key / 1000, A = Z + key % 1000;
                if (out.allModels) {
                    v = Barrier(A, Z, r);
                } else {
                    v = Barrier(A, Z, c.setA);
                    if (c.difference == 1 && v != -777) {
                        const double w = Barrier(A, Z, c.setB);
                        // A difference needs both barriers; if the second is missing the point
                        // becomes a gap, not the bare first value.
                        if (w == -777) {
                            v = -777;
                        } else {
                            ++out.pairs;
                            v -= w;
                            sumSquares += v * v;
                        }
                    }
                }
                // The filter is one above the mode code because 0 means no filter: 1 keeps the
                // nuclei of code 0.
                if (v != -777 && c.decayFilter > 0 && DecayModeCode(Z, key % 1000) != c.decayFilter - 1) v = -777;
            }
            row.curve.values[p - row.first] = v;
            // A gap stays in the curve as -777 but must not reach the ranges, or it would stretch
            // the axes down to -777.
            if (v == -777) continue;
            const double x = c.chartMap ? row.value : p, y = c.chartMap ? p : v;
            if (!out.anyValue) {
                out.xmin = out.xmax = x;
                out.ymin = out.ymax = y;
                out.anyValue = true;
            }
            out.xmin = std::min(out.xmin, x);
            out.xmax = std::max(out.xmax, x);
            out.ymin = std::min(out.ymin, y);
            out.ymax = std::max(out.ymax, y);
            if (c.chartMap) {
                out.cellX.push_back(row.value);
                out.cellY.push_back(p);
                out.cellValue.push_back(v);
            }
        }
        row.curve.ResetStatistics();
        out.rows.push_back(std::move(row));
    }
    // The spread is taken about zero, not about the mean: differences of 0.3 and 0.4 sum to 0.25
    // in squares and give 0.5. A single pair divides by 1.
    if (c.difference == 1 && out.pairs > 0) out.sigma = std::sqrt(sumSquares / std::max(out.pairs - 1, 1));

    // Line 0: the data sets; line 1: the rows and the filter; line 2: the
    // settings that the shown models depend on, and the spread of a difference.
    auto text = [](int set) { return IsModel(set) ? BarrierModelTexts[set] : "All methods"; };
    if (c.difference == 1)
        out.info[0] = QString("Difference between: &nbsp; &lt;") + text(c.setA) + "&gt;  and  &lt;" + text(c.setB) +
                      "&gt;";
    else if (!out.allModels)
        out.info[0] = QString("&lt;") + text(c.setA) + "&gt;";
    out.info[1] = RowRangeText(c, ChartAxisNames[R]);
    // Models 0 to 2 bring in the formula settings and the higher ones the in/out mode; a
    // difference of models 1 and 5 shows both.
    const bool formulaShown = c.setA <= 2 || out.allModels || (c.difference == 1 && c.setB <= 2);
    const bool tableShown = c.setA > 2 || out.allModels || (c.difference == 1 && c.setB > 2);
    QString line;
    if (formulaShown) line += BarrierSettingsText(" &nbsp;  ", "&nbsp;  ") + "  ";
    if (tableShown) line += QString::asprintf("Mode=\"%s\" &nbsp;  ", BarrierInOutWords[inOut]);
    if (out.sigma > 0) line += QString::asprintf("sigma=%.3f; &nbsp;   Npoints=%d", out.sigma, out.pairs);
    out.info[2] = line;
}
