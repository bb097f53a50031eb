/*
 * Varies one setting of the system over a grid and samples a family of results at one path length.
 * ScanTwinSol decodes the two list items, takes the range from TwinSolScanRange, then for
 * successive grid values writes the setting, recalculates the path and stores the samples in the
 * panels. The system is changed in place during the scan, so the solenoid is copied beforehand and
 * put back at the end, followed by an update of the positions. The tables of panel and curve
 * counts must agree with the places the sampling loop fills.
 */
#include "optics/twinsol_scan.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "optics/solenoid.h"
#include "optics/twinsol_calculation.h"
#include "optics/twinsol_plot_data.h"

#include <algorithm>

namespace {

// The panel of each element of the X, T, Y, P block (rows, then columns).
const int ElementPanels[4][4] = {{0, 1, 3, 1}, {2, 0, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
const int PanelCounts[5] = {3, 3, 3, 4, 1};
// Curves per panel, by group. The first three groups show X, Y, R in panel 0, the chosen quantity
// alone in panel 1 and T, P, A in panel 2; the four panels of matrix elements take four each, as
// often as each number occurs in ElementPanels.
const int CurveCounts[5][4] = {{3, 1, 3, 0}, {3, 1, 3, 0}, {3, 1, 3, 0}, {4, 4, 4, 4}, {2, 0, 0, 0}};

// Returns a reference into the system, used for reading and writing alike. Parameter 6 must be
// handled first, because its solenoid index is -1.
double &Parameter(TwinSolSystem &s, const TwinSolScanParameter &p)
{
    if (p.parameter == 6) return s.Ion->energy;
    o_solenoid &sol = s.Solenoids[p.solenoid];
    double *const fields[6] = {&sol.Field, &sol.Current, &sol.CoilLength, &sol.EffRadius, &sol.FirstHalf,
                               &sol.SecondHalf};
    return *fields[p.parameter];
}

// Writes x, and for a part the other part that keeps the length.
void Write(TwinSolSystem &s, const TwinSolScanParameter &p, double x, double length)
{
    Parameter(s, p) = x;
    if (p.parameter == 4) s.Solenoids[p.solenoid].SecondHalf = length - x;
    if (p.parameter == 5) s.Solenoids[p.solenoid].FirstHalf = length - x;
}

} // namespace

bool DecodeTwinSolParameter(const TwinSolSystem &s, int item, TwinSolScanParameter &out)
{
    if (item < 0) return false;
    int inUse = 0;
    for (int i = 0; i < 3; ++i) {
        if (!s.Solenoids[i].Use) continue;
        // With solenoids 0 and 2 in use, item 8 fails 8 < 6, skips solenoid 1 and passes 8 < 12,
        // giving solenoid 2 and parameter 2; item 12 is the energy.
        if (item < 6 * (inUse + 1)) {
            out.solenoid = i;
            out.parameter = item - 6 * inUse;
            return true;
        }
        ++inUse;
    }
    if (item != 6 * inUse) return false;
    out.solenoid = -1;
    out.parameter = 6;
    return true;
}

void TwinSolScanRange(const TwinSolSystem &s, const TwinSolScanParameter &p, double &start, double &end,
                      double &present)
{
    // The cast only lets Parameter be shared; the value is read, not written.
    present = Parameter(const_cast<TwinSolSystem &>(s), p);
    start = 0.2 * present;
    end = 4 * present;
    if (p.parameter != 2 && p.parameter != 4 && p.parameter != 5) return;
    const o_solenoid &sol = s.Solenoids[p.solenoid];
    if (p.parameter == 2) {
        start = 0.001;
        end = std::min(sol.FirstHalf, sol.SecondHalf) - 0.001;
        return;
    }
    const double length = sol.FirstHalf + sol.SecondHalf;
    // Parts of 0.5 and 0.5 with a coil of 0.4 give a range from 0.21 to 0.5.
    start = sol.CoilLength / 2 + 0.01;
    end = length - sol.CoilLength - 0.1;
}

bool DecodeTwinSolFunction(int item, int &group, int &quantity)
{
    if (item < 0 || item > 35) return false;
    if (item < 18) {
        group = item / 6;
        quantity = item % 6;
    } else if (item < 34) {
        group = 3;
        // For a matrix element the quantity is its row: item 23 gives (23 - 18) / 4 = 1, the T
        // row.
        quantity = (item - 18) / 4;
    } else {
        group = 4;
        quantity = item - 34;
    }
    return true;
}

int TwinSolElementPanel(int row, int column)
{
    return ElementPanels[row][column];
}

bool ScanTwinSol(TwinSolSystem &s, TwinSolPlotData &data, int parameterItem, int functionItem, double z,
                 TwinSolScan &out, void (*progress)(int percent, void *context), void *context)
{
    TwinSolScanParameter p;
    int group = 0, quantity = 0;
    if (!DecodeTwinSolParameter(s, parameterItem, p) || !DecodeTwinSolFunction(functionItem, group, quantity))
        return false;
    out.group = group;
    out.quantity = quantity;
    TwinSolScanRange(s, p, out.start, out.end, out.present);

    // The whole solenoid is kept: its state and its derived values too.
    o_solenoid kept;
    if (p.solenoid >= 0) {
        o_solenoid &sol = s.Solenoids[p.solenoid];
        // Copied before Mode is changed, so that the final Assign brings the old mode back too.
        kept.Assign(sol);
        if (p.parameter == 0) sol.Mode = 0;
        if (p.parameter == 1) sol.Mode = 1;
    }
    // Taken once, before the first Write; the scanned part and its partner are both derived from
    // this fixed sum.
    const double length =
        p.solenoid >= 0 ? s.Solenoids[p.solenoid].FirstHalf + s.Solenoids[p.solenoid].SecondHalf : 0;

    out.panels.clear();
    out.panels.resize(PanelCounts[group]);
    for (int j = 0; j < PanelCounts[group]; ++j)
        for (int c = 0; c < CurveCounts[group][j]; ++c)
            out.panels[j].curves.push_back(std::make_unique<distribution>(out.start, out.end, TwinSolScan::Intervals));

    // The curve gets the shown value, while the panel's limits follow the true one, so a display
    // offset doesn't widen them.
    auto put = [&](int panel, int curve, int k, double value, double shown) {
        out.panels[panel].curves[curve]->values[k] = shown;
        out.panels[panel].lowest = std::min(out.panels[panel].lowest, value);
        out.panels[panel].highest = std::max(out.panels[panel].highest, value);
    };
    const distribution &grid = *out.panels[0].curves[0];
    for (int k = 0; k <= TwinSolScan::Intervals; ++k) {
        if (progress) progress(k * 100 / TwinSolScan::Intervals, context);
        Write(s, p, grid.first + k * grid.step, length);
        // Only what is sampled, but the whole path at the last point, which
        // data keeps.
        if (k == TwinSolScan::Intervals)
            CalculateTwinSolPath(s, data);
        else
            CalculateTwinSolPathAround(s, data, z, group <= 1, group == 2 || group == 4);
        if (group <= 2) {
            const int f = TwinSolPlotData::Family(group);
            auto at = [&](int q) { return data.Curves[f + q]->ValueAt(z, 1, false); };
            for (int c = 0; c < 3; ++c) {
                put(0, c, k, at(2 * c), at(2 * c));
                put(2, c, k, at(2 * c + 1), at(2 * c + 1));
            }
            put(1, 0, k, at(quantity), at(quantity));
        } else if (group == 3) {
            const OPTICAL_MATRIX &m = s.MatrixUpTo(z);
            int filled[4] = {0, 0, 0, 0};
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column) {
                    const int panel = ElementPanels[row][column];
                    // Counts the elements already put in the panel, in row order: element (1, 1)
                    // is the second of panel 0 and gets curve 1.
                    const int c = filled[panel]++;
                    // Curves of equal elements are drawn 0.001 apart, so they don't hide one
                    // another.
                    put(panel, c, k, m(row, column), m(row, column) + 0.001 * c);
                }
        } else {
            for (int c = 0; c < 2; ++c) {
                const double v = data.Curves[TwinSolPlotData::FieldR + c]->ValueAt(z, 1, false);
                put(0, c, k, v, v);
            }
        }
    }
    for (TwinSolScanPanel &panel : out.panels)
        for (auto &c : panel.curves) c->ResetStatistics();

    // This restores the energy, which the solenoid copy doesn't hold; for a solenoid setting the
    // Assign after it brings back the rest. The positions come last, as they depend on the
    // restored values.
    Write(s, p, out.present, length);
    if (p.solenoid >= 0) s.Solenoids[p.solenoid].Assign(kept);
    s.UpdatePositions();
    return true;
}
