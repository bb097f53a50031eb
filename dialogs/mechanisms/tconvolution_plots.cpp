// The two plots of the convolution dialog: "Momentum distributions" of the
// settings fragment and "Convolution Analysis" over rows of the chart. The
// numbers come from transmission/convolution_scan; here they are handed to
// a plot window.
#include "dialogs/mechanisms/tconvolution_dlg.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs_velocity_convolution_dlg.h"
#include "transmission/convolution_scan.h"

#include <QByteArray>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

// Opens the window first and computes afterwards, so that progress can be shown in it. The curves
// come from the stored settings, which is why values out of range are refused at the start.
void TConvolutionDlg::CmPlot()
{
    if (!valid) {
        QMessageBox::warning(this, "Error!", "Check cells!", QMessageBox::Ok);
        return;
    }
    if (!Projectile || !SettingFragment) return;
    auto *graph = new TGraph(nullptr, 1, 1);
    // The user may close the window while the computation runs. The guarded pointer then becomes
    // null, the callback stops touching the window, and the check after the computation leaves
    // before the raw pointer is used again.
    QPointer<TGraph> alive(graph);
    graph->show();
    graph->SetTitleText("Momentum distributions");
    graph->ShowProgress();
    graph->SetProgress(0);
    MomentumDistributionPlot plot;
    ComputeMomentumDistributionPlot(*Projectile, *SettingFragment,
                                    TargetBlock ? TargetBlock->material : nullptr, plot, [&alive](int p) {
                                        if (alive) alive->SetProgress(p);
                                    });
    if (!alive) return;
    graph->HideProgress();

    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, plot.xmin, plot.xmax, 1e-6, 102, true, true, false);
    // The byte arrays own the legend texts, and legends holds only raw pointers into them, so
    // names must stay unchanged until SetDistributions has been called. The curve pointers
    // likewise refer to the local plot.
    QByteArray names[4];
    const char *legends[4];
    const distribution *curves[4];
    for (int k = 0; k < 4; ++k) {
        names[k] = plot.legends[k].toLatin1();
        legends[k] = names[k].constData();
        curves[k] = &plot.curves[k];
    }
    TMyPlot *sub = graph->plots[0];
    sub->SetDistributions(4, curves, legends, plot.weights, 1, true, 1, false);
    sub->SetAxisTitles("P [MeV/c]", "Yields [%]");
    sub->SetXMarker(0.1, plot.P0);
    for (int i = 0; i < 3; ++i) graph->SetInfoLineText(plot.info[i], i);
    graph->ShowGraph(0);
}

// Asks for the axes and limits, plans the scan, runs it, and draws either one curve per row or a
// map of cells. Cancelling the chooser leaves before a window is created.
void TConvolutionDlg::CmPlotCon()
{
    if (!valid) {
        QMessageBox::warning(this, "Convolution plots", "Error!\nCheck cells!", QMessageBox::Ok);
        return;
    }
    if (!Projectile || !SettingFragment) return;
    ChartAxisRange choice;
    PlotLimits limits;
    {
        // The chooser fills choice and limits through the pointers. The inner block destroys it
        // before the scan starts, and its answers remain.
        auto chooser = std::make_unique<TPlotCS_VelocityConvolution_Dlg>(nullptr, &choice, &limits);
        if (chooser->exec() != QDialog::Accepted) return;
    }
    ConvolutionScanChoice c;
    // A sum type remembered from another plot (5..8) names its rows by its first quantity.
    int rowKind = choice.kindX, second = 0;
    SplitCombinedAxisKind(rowKind, second);
    c.rowKind = std::clamp(rowKind, 0, 4);
    // Unlike the row kind, this one is not split but only limited: a remembered 6 becomes 4.
    c.positionKind = std::clamp(int(choice.kindY), 0, 4);
    c.rows = limits;
    c.parameter = limits.option;
    c.chartMap = PlotDimension == 1;

    auto *graph = new TGraph(nullptr, c.chartMap ? 25 : 1, 1);
    QPointer<TGraph> alive(graph);
    graph->show();
    ConvolutionScan scan;
    // Planning comes before the run because it supplies the title shown while the scan is in
    // progress.
    PlanConvolutionScan(c, scan);
    // Falls back to the first characteristic when the option is out of range, since k indexes the
    // tables of units and names.
    const int k = c.parameter >= 0 && c.parameter < ConvolutionCharacteristicCount ? c.parameter : 0;
    graph->SetTitleText(scan.title);
    graph->ShowProgress();
    QString target = " ";
    if (TargetBlock && TargetBlock->material)
        target = QString::fromLatin1(Celement(*TargetBlock->material).GetName(10));
    // The scan runs to its end; the progress display keeps the windows alive
    // between points.
    RunConvolutionScan(*Projectile, target, c, scan, [&alive](int percent) {
        if (alive) alive->SetProgress(percent);
    });
    if (!alive) return;
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    const char *unit = ConvolutionCharacteristicUnits[k];
    const int R = c.rowKind, Q = c.positionKind;
    if (!c.chartMap) {
        // The margin keeps end points off the frame: positions 20 to 30 give an axis from 19.9 to
        // 30.1.
        graph->SetupPlot(0, 0, 1000, 1000, 0, 0, scan.xmin - 0.1, scan.xmax + 0.1, scan.ymin - 0.1,
                         scan.ymax + 0.1, false, true, false);
        std::vector<const distribution *> curves;
        std::vector<QByteArray> names;
        std::vector<const char *> legends;
        std::vector<double> weights(scan.rows.size(), 1);
        // The pointers in legends refer to the strings in names. Reserving the full count keeps
        // the vector from reallocating while they are collected.
        names.reserve(scan.rows.size());
        for (const ConvolutionScanRow &row : scan.rows) {
            curves.push_back(&row.curve);
            names.push_back(row.legend.toLatin1());
            legends.push_back(names.back().constData());
        }
        plot->SetDistributions(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, true, 0,
                               true);
        plot->SetAxisTitles(ChartAxisNames[Q], ConvolutionCharacteristicNames[k]);
        plot->SetXMarker(0.5, scan.beamPosition);
    } else {
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, scan.xmin - 0.4, scan.xmax + 0.4, scan.ymin, scan.ymax + 0.2,
                         false, true, false);
        // Half-size of a cell along both axes: a cell centred on 20 reaches from 19.5 to 20.5 and
        // touches its neighbour at 21.
        const std::vector<double> half(scan.cellX.size(), 0.5);
        plot->SetCells(int(scan.cellX.size()), scan.cellX.data(), half.data(), scan.cellY.data(), half.data(),
                       scan.cellValue.data(), false, 25, nullptr, nullptr);
        plot->SetAxisTitles(ChartAxisTitles[R], ChartAxisTitles[Q]);
        // Here the position runs along y and the row along x, so the beam position marks the y
        // axis; in the curve plot above it marks x.
        plot->SetYMarker(0.5, scan.beamPosition);
        plot->SetXMarker(0.5, scan.beamRow);
        plot->SetNuclideAxes(R, Q);
        plot->SetValueUnit(unit);
        plot->SetNuclideBackground(R, Q);
        graph->Redraw();
    }
    for (int i = 0; i < 3; ++i) graph->SetInfoLineText(scan.info[i], i);
    graph->ShowGraph(0);
}
