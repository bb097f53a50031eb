// The solenoid editor's tuning plot: the tuning quantities at the reference
// block over a scan of the solenoid's field.
#include "dialogs/blocks/lenses/tsol_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "optics/block_sol.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "ui_tsol_dlg.h"

#include <QByteArray>
#include <QComboBox>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Row and column letters of the 4 x 4 tuning matrix, used only to name its curves: row 0, column 1
// becomes matr "X/T".
const char MatrixLetters[4] = {'X', 'T', 'Y', 'P'};
// Sub-plot that takes the matrix element of a row and column: X/X, T/T, Y/Y and P/P go to plot 0,
// X/Y and T/P to plot 3. Four elements fall to each of the four plots, so the display offsets end
// at 0.003.
const int MatrixPlot[4][4] = {{0, 1, 3, 1}, {2, 0, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
// Placement numbers handed to SetupPlot for the beam and ray groups, one row per sub-plot. Only
// the second row differs from MatrixPlace: the plot of the single tuned quantity gets 200 and 800
// where the matrix plot has 0 and 500.
const double PlotPlace[4][4] = {
    {0, 1000, 500, 500}, {200, 500, 800, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};
const double MatrixPlace[4][4] = {
    {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};
const char *const GroupNames[3] = {"Beam Sigma", "Matrix Rays", "Matrix coefficients"};

// Where each curve's value comes from: the element of the envelope or ray,
// or the matrix element (row, column) with its display offset.
struct Source
{
    // The beam and ray groups read only element; the matrix group reads row, column and offset and
    // leaves element at 0.
    int element, row, column;
    double offset;
};

} // namespace

// Writes each scan field into the block itself, has the block recompute its tuning results and
// copies them out. The sources and scan.plots lists must be filled in the same order, because the
// loop pairs them by the same p and c. Without a setting fragment the curves keep their 257 zeros.
SolenoidTuningScan TSolDlg::ScanTuning()
{
    SolenoidTuningScan scan;
    int index = 0;
    BLOCK_Sol::DecodeTuningParameter(block->TuningParameter, scan.group, index);
    const double B0 = block->Coil.Field;
    BLOCK_Sol::TuningScanRange(B0, scan.low, scan.high);

    std::vector<std::vector<Source>> sources;
    if (scan.group < 2) {
        // The combo box has to list the envelope items at 0 to 5 and the ray items from 6 on: ray
        // element 3 takes its name from item 9. An odd index labels the tuned quantity's plot
        // mrad, an even one mm.
        const int base = scan.group == 0 ? 0 : 6;
        sources = {{{0, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 0}},
                   {{index, 0, 0, 0}},
                   {{1, 0, 0, 0}, {3, 0, 0, 0}, {5, 0, 0, 0}}};
        scan.titles = {"mm", index % 2 == 0 ? "mm" : "mrad", "mrad"};
        scan.plots.resize(3);
        for (int p = 0; p < 3; ++p)
            for (const Source &s : sources[size_t(p)])
                scan.plots[size_t(p)].push_back(
                    {form->cmb_SOLENOID_TUNE_LIST->itemText(base + s.element).toStdString(), {}});
    } else {
        sources.resize(4);
        scan.plots.resize(4);
        scan.titles = {"X/X", "X/T [mm/mrad]", "T/X [mrad/mm]", "X/Y"};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                auto &plot = sources[size_t(MatrixPlot[r][c])];
                // The size is read before the new source is added, so the first curve is not
                // shifted and the next ones lie 0.001, 0.002 and 0.003 higher. Elements of equal
                // value, such as several zeros, then do not cover each other.
                plot.push_back({0, r, c, 0.001 * double(plot.size())});
                char name[50];
                std::snprintf(name, sizeof name, "matr \"%c/%c\"    ", MatrixLetters[r], MatrixLetters[c]);
                scan.plots[size_t(MatrixPlot[r][c])].push_back({name, {}});
            }
    }
    for (auto &plot : scan.plots)
        for (auto &curve : plot) curve.values.resize(SolenoidTuningScan::Points);

    if (SettingFragment) {
        // The calculations work on a copy, so the scan does not pass the global setting fragment
        // itself to the block.
        Creglage ion(*SettingFragment);
        for (int k = 0; k < SolenoidTuningScan::Points; ++k) {
            // Null unless CmTunePlot started the scan. The percentage is an integer: point 128
            // gives 50 and the last point, 256, gives 100.
            if (progress) progress->SetProgress(k * 100 / (SolenoidTuningScan::Points - 1));
            block->Coil.Field = scan.Field(k);
            block->CalcTuneMatrices(ion, meanEnergy, false, reference);
            for (size_t p = 0; p < sources.size(); ++p)
                for (size_t c = 0; c < sources[p].size(); ++c) {
                    const Source &s = sources[p][c];
                    double v = 0;
                    if (scan.group == 0)
                        v = block->OutputEnvelope[s.element];
                    else if (scan.group == 1)
                        v = block->OutputRay[s.element];
                    else
                        v = block->TuningMatrix(s.row, s.column) + s.offset;
                    scan.plots[p][c].values[size_t(k)] = v;
                }
        }
    }
    // The last pass leaves the field at scan.high; without this line the block would keep the end
    // of the scan as its setting.
    block->Coil.Field = B0;
    return scan;
}

void TSolDlg::CmTunePlot()
{
    const double B0 = block->Coil.Field;
    // The window has no parent and is not deleted here, so it stays open after this method
    // returns; each call opens another one.
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Solenoid block tuning");
    graph->ShowProgress();
    // Set only for the length of this scan, so that a later ScanTuning from elsewhere does not
    // report to a window that may be gone.
    progress = graph;
    const SolenoidTuningScan scan = ScanTuning();
    progress = nullptr;
    graph->HideProgress();
    const int n = int(scan.plots.size());
    graph->CreatePlots(n, false);
    for (int p = 0; p < n && p < int(graph->plots.size()); ++p) {
        const auto &curves = scan.plots[size_t(p)];
        double lo = 1e50, hi = -1e50;
        std::vector<distribution> d;
        std::vector<const distribution *> pointers;
        std::vector<const char *> names;
        std::vector<double> weights(curves.size(), 1.0);
        d.reserve(curves.size());
        for (const auto &c : curves) {
            d.emplace_back(scan.low, scan.high, SolenoidTuningScan::Points - 1);
            d.back().SetValues(c.values.data());
            d.back().ResetStatistics();
            for (double v : c.values) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Addresses are taken in a second loop, once d has all its curves, since a growing vector
        // may move its elements.
        for (size_t c = 0; c < curves.size(); ++c) {
            pointers.push_back(&d[c]);
            names.push_back(curves[c].name.c_str());
        }
        // Room of 5% of the span, but at least 0.1, so a flat curve still gets a range: all zeros
        // give -0.1 to 0.1. Positive data never pull the axis below zero: lo 0.05 and hi 1 would
        // start at -0.05 and start at 0 instead.
        const double margin = std::max(std::fabs(hi - lo) * 0.05, 0.1);
        double ymin = lo - margin;
        if (lo > 0 && ymin < 0) ymin = 0;
        const double *place = scan.group == 2 ? MatrixPlace[p] : PlotPlace[p];
        graph->SetupPlot(p, place[0], place[1], place[2], place[3], 1, 0.99 * scan.low, 1.01 * scan.high,
                         ymin, hi + margin, false, true, false);
        TMyPlot *plot = graph->plots[size_t(p)];
        plot->SetDistributions(int(curves.size()), pointers.data(), names.data(), weights.data(), 1, true, 3,
                               true);
        plot->SetXMarker(1e-5, B0);
        plot->SetYMarker(1e-5, 0);
        plot->SetAxisTitles("B_field max", scan.titles[size_t(p)].c_str());
        // Sub-plot 1 of the beam and ray groups holds one curve, so its note can name that curve;
        // the others show their unit or element title.
        plot->SetNote(scan.group < 2 && p == 1 ? curves[0].name.c_str() : scan.titles[size_t(p)].c_str());
    }

    const QString item = form->cmb_SOLENOID_TUNE_LIST->currentText();
    // The three-argument arg fills all places in one pass, so a percent sign in the item or block
    // title is not taken for a placeholder. The bytes stay in a named array because constData
    // points into them.
    const QByteArray line0 =
        QString("Tuning Parameter is  &lt;%1>: \"%2\";   &nbsp;&nbsp;    Tuning is after the \"%3\" block")
            .arg(GroupNames[scan.group], item, BlockTitle(reference))
            .toLocal8Bit();
    graph->SetInfoLine(line0.constData(), 0);
    if (SettingFragment) {
        auto numbers = [](const BEAM &b) {
            QString s;
            for (int i = 0; i < 4; ++i) {
                char t[32];
                std::snprintf(t, sizeof t, "%.2f", b[i]);
                TrimNumberText(t, 0);
                s += (i ? "," : "") + QString::fromLatin1(t);
            }
            return s;
        };
        char head[400];
        std::snprintf(
            head, sizeof head, "%s  &nbsp; (E=%.2f MeV/u or Ptrans=%.3f GeV/c); &nbsp;   Emittance: ",
            SettingFragment->GetName(11), meanEnergy, SettingFragment->MomentumPerCharge(meanEnergy));
        const QByteArray line1 = (QString::fromLatin1(head) + numbers(block->InputEnvelope) +
                                  "; &nbsp;  Init.Ray: " + numbers(block->InputRay))
                                     .toLatin1();
        graph->SetInfoLine(line1.constData(), 1);
    }
    char line2[400];
    const o_solenoid &c = block->Coil;
    std::snprintf(line2, sizeof line2,
                  "<small>SOLENOID: L1=%.3fm; &nbsp; L2=%.3fm; &nbsp; Coil=%.3fm; &nbsp; Eff.R=%.2fm; &nbsp; "
                  "B0=%.3fT; &nbsp;  EdgeCorrect=\"%s\"; &nbsp;  Direction=\"%c\"    &nbsp; "
                  "GlobalMatrix=\"%s\"</small>",
                  c.FirstHalf, c.SecondHalf, c.CoilLength, c.EffRadius, B0,
                  block->FringeCorrections == 1 ? "Yes" : "No", block->Direction == 1 ? '+' : '-',
                  block->UseGlobalMatrix == 1 ? "Yes" : "No");
    graph->SetInfoLine(line2, 2);
    graph->ShowGraph(2);
}
