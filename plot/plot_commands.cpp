// The plot window's tool bar: which commands a plot kind offers, and the
// command slots. Nearly every command acts on all sub-plots in turn, takes
// the current setting from the first one and repaints; without sub-plots the
// commands that need them do nothing.
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "plot/plot_settings.h"
#include "plots/contour_dialog.h"
#include "plots/plot_choice_dialogs.h"
#include "plots/plot_option_dialogs.h"
#include "show_mc_trans.h"
#include "transmission/isomer_list.h"
#include "transmission/mc_identification_sampler.h"
#include "widgets/list_windows.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

bool KindIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kinds 4, 20 and 25 to 30 inclusive count as maps for the contour and projection commands. Kind
// 35 does not, although it shares several other commands with kind 25.
bool MapKind(int kind)
{
    return kind == 4 || kind == 20 || (kind >= 25 && kind <= 30);
}

// One row per command. CreateActions walks the rows, asks KindHasAction about the id and turns
// each accepted row into a button, so a new command needs its row here and, if it is limited to
// some kinds, a case in KindHasAction.
struct ActionEntry
{
    // Serves both as the question put to KindHasAction and as the key under which the finished
    // action is stored in actions.
    TGraph::Action id;
    // Goes through tr() when the action is made, whereas the tool tip is shown exactly as written
    // in the table.
    const char *text;
    const char *icon;
    const char *toolTip;
    // Takes no argument, so the checked flag that QAction::triggered carries is dropped by the
    // connection.
    void (TGraph::*slot)();
};

// In the order of the tool bar.
const ActionEntry ActionTable[TGraph::ActionCount] = {
    {TGraph::CmPrintWholeAction, "CmPrintWholeAction", ":/plottool/print10.gif", "Print whole page, portrait",
     &TGraph::CmPrintWhole},
    {TGraph::CmPrintHalfAction, "CmPrintHalfAction", ":/plottool/print05.gif", "Print half page, landscape",
     &TGraph::CmPrintHalf},
    {TGraph::CmInvertAxisAction, "CmInvertAxisAction", ":/plottool/inverta.gif", "Invert X-axis",
     &TGraph::CmInvertAxis},
    {TGraph::CmSetAxisAction, "CmSetAxisAction", ":/plottool/xychange.gif", "Change axis scales",
     &TGraph::CmSetAxis},
    {TGraph::CmDoDifferentColorAction, "CmDoDifferentColorAction", ":/plottool/difcolor.gif",
     "Make different colors", &TGraph::CmDoDifferentColor},
    {TGraph::ChangeLogLinAction, "ChangeLogLinAction", ":/plottool/loglin.gif", "Log/Lin scale",
     &TGraph::ChangeLogLin},
    {TGraph::CmMethodsAction, "CmMethodsAction", ":/plottool/smooth.gif",
     "Choose a method to draw the plot: simple,\ninterpolation(2or 3 points), cubic spline",
     &TGraph::CmMethods},
    {TGraph::CmDoLegendAction, "CmDoLegendAction", ":/plottool/legend.gif", "Make a legend",
     &TGraph::CmDoLegend},
    {TGraph::CmSavePlotAction, "CmSavePlotAction", ":/plottool/saveplot.gif",
     "Save X-axis and plots to TXT-file", &TGraph::CmSavePlot},
    {TGraph::CmSetAction, "CmSetAction", ":/plottool/set.gif", "Put Optimal parameters to config",
     &TGraph::CmSet},
    {TGraph::CmSecReactAction, "CmSecReactAction", ":/plottool/secreact.gif",
     "Secondary reaction statistics\nRead file 'contribution.txt' from disk", &TGraph::CmSecReact},
    {TGraph::CmStatisticsAction, "CmStatisticsAction", ":/plottool/statistic.gif",
     "Get distribution statistics:\nmean, deviation, maximum, area", &TGraph::CmStatistics},
    {TGraph::CmFillCircleAction, "CmFillCircleAction", ":/plottool/fill.gif", "Fill Circles",
     &TGraph::CmFillCircle},
    {TGraph::CmIdentAction, "CmIdentAction", ":/plottool/ident.gif", "Identification", &TGraph::CmIdent},
    {TGraph::CmInvertXYAction, "CmInvertXYAction", ":/plottool/invertxy.gif", "Interchange X-axis and Y-axis",
     &TGraph::CmInvertXY},
    {TGraph::CmContourAction, "CmContourAction", ":/plottool/contour.gif", "Create Contour",
     &TGraph::CmContour},
    {TGraph::CmProjectionAction, "CmProjectionAction", ":/plottool/projection.gif", "Projection",
     &TGraph::CmProjection},
    {TGraph::CmSavePlotMCAction, "CmSavePlotMCAction", ":/plottool/saveplot.gif", "Save Monte Carlo Plot",
     &TGraph::CmSavePlotMC},
    {TGraph::CmShowMCtransmissionAction, "CmShowMCtransmissionAction", ":/plottool/trans0_MC.gif",
     "MC transmission statistics", &TGraph::CmShowMCtransmission},
    {TGraph::CmCalibrationAction, "CmCalibrationAction", ":/plottool/calibr.gif", "Calibration",
     &TGraph::CmCalibration},
    {TGraph::CmGammaAction, "CmGammaAction", ":/plottool/gamma.gif", "Gamma/isomer mode", &TGraph::CmGamma},
    {TGraph::CmSigmaAction, "CmSigmaAction", ":/plottool/sigma.gif",
     "Choose an ellipse width as number of sigmas", &TGraph::CmSigma},
    {TGraph::CmDoDifferentRectangleAction, "CmDoDifferentRectangleAction", ":/plottool/rectangl.gif",
     "Make Different Size Rectangles plot", &TGraph::CmDoDifferentRectangle},
    {TGraph::CmTableOfNuclidesAction, "CmTableOfNuclidesAction", ":/plottool/table_of_nuclides_icon.gif",
     "Table of Nuclides", &TGraph::CmTableOfNuclides},
    {TGraph::CmScaleEditAction, "CmScaleEditAction", ":/plottool/scale_ed.gif", "Edit Z-scale",
     &TGraph::CmScaleEdit},
    {TGraph::CmSaveFileBiResultAction, "CmSaveFileBiResultAction", ":/plottool/save_bi.gif",
     "Save peak charateristic changes to file", &TGraph::CmSaveFileBiResult},
    {TGraph::ClearZoomAction, "ClearZoomAction", ":/plottool/zoom_not.gif", "Restore original view",
     &TGraph::ClearZoom},
    {TGraph::CmZoomPlusAction, "CmZoomPlusAction", ":/plottool/zoomplus.gif", "Zoom plus",
     &TGraph::CmZoomPlus},
    {TGraph::CmZoomMinusAction, "CmZoomMinusAction", ":/plottool/zoomminus.gif", "Zoom minus",
     &TGraph::CmZoomMinus},
    {TGraph::CmHelpAction, "CmHelpAction", ":/plottool/help.gif", "Help", &TGraph::CmHelp},
};

// Whether a window of the kind offers the command.
bool KindHasAction(int kind, TGraph::Action a)
{
    // A command without a case of its own falls through to the default and appears in every
    // window, so a forgotten case shows up as an extra button, not as a missing one.
    switch (a) {
    case TGraph::CmInvertAxisAction:
        // This list names the kinds left out, unlike most of the others: a new kind gets the
        // command unless it is added here.
        return !KindIn(kind, {25, 29, 30, 35});
    case TGraph::CmDoDifferentColorAction:
        return kind != 35;
    case TGraph::ChangeLogLinAction:
        return KindIn(kind, {1, 2, 3, 4, 5, 7, 8, 25, 29});
    case TGraph::CmMethodsAction:
    case TGraph::CmDoLegendAction:
        return KindIn(kind, {1, 2, 3, 5, 7, 8});
    case TGraph::CmSavePlotAction:
        return KindIn(kind, {1, 2, 3, 5, 7, 8, 25, 35});
    case TGraph::CmSetAction:
        return kind == 2;
    case TGraph::CmSecReactAction:
        return kind == 3;
    case TGraph::CmStatisticsAction:
        return kind == 1 || kind == 8;
    case TGraph::CmFillCircleAction:
    case TGraph::CmSigmaAction:
        return kind == 6 || kind == 20;
    case TGraph::CmIdentAction:
        return KindIn(kind, {6, 20, 25, 28, 35});
    case TGraph::CmInvertXYAction:
        return KindIn(kind, {20, 25, 26, 27, 28, 35});
    case TGraph::CmContourAction:
    case TGraph::CmProjectionAction:
        return MapKind(kind);
    case TGraph::CmSavePlotMCAction:
        // Being offered does not yet mean being usable: for kinds 26 to 30 CreateActions disables
        // the button again, so only kind 20 starts with it enabled.
        return kind == 20 || (kind >= 26 && kind <= 30);
    case TGraph::CmShowMCtransmissionAction:
        return kind >= 28 && kind <= 30;
    case TGraph::CmCalibrationAction:
        return kind == 20;
    case TGraph::CmGammaAction:
        // The isomer list is looked at only while the tool bar is being built. A list filled later
        // does not add the button to a window that is already open.
        return kind == 20 && IsomerListLast >= 0;
    case TGraph::CmDoDifferentRectangleAction:
    case TGraph::CmTableOfNuclidesAction:
        return kind == 25 || kind == 35;
    case TGraph::CmScaleEditAction:
        return KindIn(kind, {4, 6, 20, 25, 29});
    case TGraph::CmSaveFileBiResultAction:
        return kind == 6;
    default: // print, axis scales and the zoom, restore and help commands
        return true;
    }
}

// Runs the dialog modally on a copy of a setting of the first sub-plot; when
// it is accepted, every sub-plot takes the new value and the window repaints.
template <class Dialog, class Value, class Apply>
void EditFromFirstPlot(TGraph &graph, Value value, Apply apply)
{
    // The dialog writes into this function's own copy, so cancelling leaves all sub-plots as they
    // were. Callers read plots[0] to supply the value and must therefore rule out an empty plots
    // first.
    Dialog dialog(nullptr, &value);
    // QDialog::exec returns 1 for an accepted dialog; the other commands here test for the same
    // number.
    if (dialog.exec() != 1) return;
    for (TMyPlot *plot : graph.plots) apply(plot, value);
    graph.RepaintPlots();
}

} // namespace

// Needs kind and toolBar to be set beforehand, because kind picks the rows and the buttons go
// straight into the bar. Buttons appear in the order of the table.
void TGraph::CreateActions()
{
    for (const ActionEntry &entry : ActionTable) {
        if (!KindHasAction(kind, entry.id)) continue;
        // The graph is the parent, so Qt deletes the action together with the window.
        auto *action = new QAction(QIcon(entry.icon), tr(entry.text), this);
        action->setToolTip(entry.toolTip);
        connect(action, &QAction::triggered, this, entry.slot);
        toolBar->addAction(action);
        // Only offered commands are stored here, so code that looks up an action must allow for
        // kinds that lack it.
        actions[entry.id] = action;
    }
    // Has to follow the loop, since the action to be disabled exists only after its row has been
    // handled.
    if (kind >= 26 && kind <= 30) EnableAction(CmSavePlotMCAction, false);
}

void TGraph::CmPrintWhole()
{
    // Only the layout choice is recorded, 1 for the whole page and 2 for the half page; the slot
    // itself starts no printing.
    PlotPrintLayout = 1;
}

void TGraph::CmPrintHalf()
{
    PlotPrintLayout = 2;
}

void TGraph::CmInvertAxis()
{
    for (TMyPlot *plot : plots) plot->InvertXAxis();
    RepaintPlots();
}

void TGraph::CmSetAxis()
{
    TSetAxisDlg dialog(nullptr, this);
    // ClearZoom resets the zoom of every sub-plot and also repaints, so no separate repaint is
    // needed here.
    if (dialog.exec() == 1) ClearZoom();
}

void TGraph::CmDoDifferentColor()
{
    for (TMyPlot *plot : plots) plot->ToggleColourMode();
    RepaintPlots();
}

void TGraph::ChangeLogLin()
{
    // Kind 8 lets the user set the two axes separately in a dialog, while the other kinds simply
    // flip their scale with each click.
    if (kind == 8) {
        if (plots.empty()) return;
        TMyPlot *first = plots[0];
        // Taken before the dialog opens, because the dialog works on the graph itself and the old
        // flags could not be recovered afterwards.
        const bool oldX = first->logX, oldY = first->logY;
        TPlotLinLogDlg dialog(nullptr, this);
        if (dialog.exec() == 1) {
            // The axes offer toggles, not setters, so what counts is whether a flag changed. If X
            // goes from linear to logarithmic and Y stays, each sub-plot gets one ToggleLogX and
            // no ToggleLogY. This relies on all sub-plots having agreed with the first one before.
            const bool xChanged = first->logX != oldX, yChanged = first->logY != oldY;
            for (TMyPlot *plot : plots) {
                plot->logX = first->logX;
                plot->logY = first->logY;
                if (xChanged) plot->axes.ToggleLogX();
                if (yChanged) plot->axes.ToggleLogY();
            }
            ClearZoom();
        }
    } else {
        for (TMyPlot *plot : plots) plot->ToggleLogScale();
    }
    RepaintPlots();
}

void TGraph::CmMethods()
{
    if (plots.empty()) return;
    const TMyPlot *first = plots[0];
    // The dialog edits these local copies, so the sub-plots change only after it is accepted.
    int method = first->drawMethod, thickness = first->lineThickness;
    bool symbols = first->drawSymbols, errors = first->drawErrors, markerLines = first->drawMarkerLines,
         grids = first->drawGrids;
    TMethodsDlg dialog(nullptr, &method, &symbols, &errors, &markerLines, &grids, &thickness, this);
    if (dialog.exec() == 1) {
        for (TMyPlot *plot : plots) {
            // A sub-plot with a locked method keeps its own way of drawing but still takes the
            // symbols, errors, marker lines, grids and thickness.
            if (!plot->methodLocked) plot->SetDrawMethod(method);
            plot->SetDrawSymbols(symbols);
            plot->SetDrawErrors(errors);
            plot->SetDrawMarkerLines(markerLines);
            plot->SetDrawGrids(grids);
            plot->lineThickness = thickness;
        }
        RepaintPlots();
    }
    PlotLineThickness = thickness;
}

void TGraph::CmSet()
{
    // Both optimal materials must be present; with only one of them nothing is copied.
    if (kind != 2 || !optimalTarget || !optimalStripper) return;
    // The contents are copied into the material the block already has, so pointers to that
    // material stay valid. A block that is absent or has no material is passed over.
    if (TargetBlock && TargetBlock->material) *TargetBlock->material = *optimalTarget;
    if (StripperBlock && StripperBlock->material) *StripperBlock->material = *optimalStripper;
    emit sendRefreshBlock();
}

void TGraph::CmSecReact()
{
    // WorkDir is joined to the name as it stands, so it must already end with a separator.
    auto *window = new TListWinFile(nullptr, WorkDir + "contribution.txt");
    // open() returns at once and the window has no parent, so it must live on the heap and delete
    // itself when closed. The transmission report works the same way.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TGraph::CmFillCircle()
{
    for (TMyPlot *plot : plots) plot->ToggleFillCircles();
    RepaintPlots();
}

void TGraph::CmContour()
{
    if (plots.empty()) return;
    TPlotContourDlg dialog(nullptr, this);
    if (dialog.exec() != 1) return;
    // Only the first sub-plot receives the contour. It starts without corners and takes the place
    // of an earlier one, which is why the dialog must be accepted first.
    plots[0]->contour = std::make_unique<PlotContour>();
    contourEntry = true;
    ShowTitleLabels();
}

void TGraph::CmShowMCtransmission()
{
    auto *report = new TShowMCtrans(nullptr, this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->open();
}

void TGraph::CmCalibration()
{
    TPlotCalibrationChoiceDlg dialog(nullptr, this);
    // The answer is not examined: the dialog has the graph itself to work on, and the repaint
    // follows however it was closed.
    dialog.exec();
    RepaintPlots();
}

// The events of a Monte-Carlo map are not kept one by one, so there is
// nothing to save beyond the map itself.
void TGraph::CmSavePlotMC() {}

void TGraph::CmSigma()
{
    if (plots.empty()) return;
    EditFromFirstPlot<TSigmaDlg>(*this, plots[0]->sigmaCount,
                                 [](TMyPlot *plot, int width) { plot->sigmaCount = width; });
}

void TGraph::CmGamma()
{
    if (plots.empty()) return;
    // The column goes through SelectIdentValue instead of a plain assignment, because the spot
    // values and the colour scale limits depend on it.
    EditFromFirstPlot<TGammaPlotDlg>(*this, plots[0]->identValueColumn,
                                     [](TMyPlot *plot, int column) { plot->SelectIdentValue(column); });
}

void TGraph::CmTableOfNuclides()
{
    if (plots.empty()) return;
    EditFromFirstPlot<TTableOfNuclidesOptDlg>(
        *this, plots[0]->backgroundBuilt,
        [](TMyPlot *plot, bool background) { plot->backgroundBuilt = background; });
}

void TGraph::CmScaleEdit()
{
    if (plots.empty()) return;
    TMyPlot *first = plots[0];
    int result;
    // Each scale type has its own start and step. The dialog edits them directly in the first
    // sub-plot, not in copies.
    if (first->logColourScale) {
        TZscaleDlg dialog(nullptr, &first->scaleStart, &first->scaleStep);
        result = dialog.exec();
    } else {
        TZscaleLinDlg dialog(nullptr, &first->linearStart, &first->linearStep);
        result = dialog.exec();
    }
    if (result != 1) return;
    // The first sub-plot is rebuilt here because the loop below skips it.
    first->BuildZScale();
    for (TMyPlot *plot : plots) {
        if (plot == first) continue;
        // Both pairs are copied although the dialog edited only one, so the others match the first
        // whichever scale type they use. Their own logColourScale is left alone.
        plot->scaleStart = first->scaleStart;
        plot->scaleStep = first->scaleStep;
        plot->linearStart = first->linearStart;
        plot->linearStep = first->linearStep;
        plot->BuildZScale();
    }
    RepaintPlots();
}

void TGraph::CmSaveFileBiResult()
{
    if (kind == 6 && !plots.empty()) plots[0]->SavePeakResults();
}

void TGraph::CmZoomPlus()
{
    // The cast drops the fraction, so plus and minus need not cancel: 15 becomes 16 (from 16.5),
    // and minus then gives 14 (from 14.5).
    PlotTextScale = static_cast<int>(PlotTextScale * 1.1);
    RescalePlots(true);
}

void TGraph::CmZoomMinus()
{
    PlotTextScale = static_cast<int>(PlotTextScale / 1.1);
    RescalePlots(true);
}

void TGraph::ClearZoom()
{
    for (TMyPlot *plot : plots) plot->ResetZoom();
    RepaintPlots();
}

void TGraph::CmHelp()
{
    OpenWebSitePage("doc/WAVO2000.pdf#page=21");
}

void TGraph::CmDoLegend()
{
    for (TMyPlot *plot : plots) plot->CycleLegendMode();
    RepaintPlots();
}

void TGraph::CmDoDifferentRectangle()
{
    for (TMyPlot *plot : plots) plot->ToggleScaledBoxes();
    RepaintPlots();
}

void TGraph::CmIdent()
{
    // Kinds 25 and 35 have label settings to edit, and these are read from and written to the
    // first sub-plot only. The remaining kinds just switch the labels of every sub-plot on or off.
    if (kind == 25 || kind == 35) {
        if (plots.empty()) return;
        // A copy, so a cancelled dialog changes nothing.
        ChartLabelSettings settings = plots[0]->LabelSettings();
        TIdentDlg dialog(nullptr, &settings);
        if (dialog.exec() != 1) return;
        plots[0]->SetLabelSettings(settings);
    } else {
        for (TMyPlot *plot : plots) plot->ToggleLabels();
    }
    RepaintPlots();
}

// ---- sub-plot operations of the commands ----

void TMyPlot::SavePeakResults()
{
    peaksChanged = false;
    FILE *file = std::fopen(peakResultFile.toUtf8().constData(), "w");
    if (!file) return;
    std::fputs(" N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good", file);
    // The peaks kept first, then the discarded ones.
    for (const bool good : {true, false})
        for (int i = 0; i < itemCount && i < int(spots.size()); ++i) {
            const PlotSpot &s = spots[i];
            // Each pass writes one group and keeps the order within it: with spots shown, not
            // shown, shown, the rows come out as 0, 2, 1.
            if (s.shown != good) continue;
            // The line feed comes first because the header was written without one; the file
            // therefore ends without a line feed. The last column is 1 for kept peaks and 0 for
            // discarded ones.
            std::fprintf(file, "\n%s,%10.1f,%9.1f,%8.1f,%8.1f,%8.2f,%8.2f,%3d, %s,  %d",
                         s.label.toUtf8().constData(), s.value, s.amplitude, s.x, s.y, s.xWidth, s.yWidth,
                         s.nb, s.name.toUtf8().constData(), good ? 1 : 0);
        }
    std::fclose(file);
}

void TMyPlot::SelectIdentValue(int column)
{
    // A spot's values are indexed by this number, so anything but 0, 1 or 2 is ignored and the old
    // column stays.
    if (column < 0 || column > 2) return;
    identValueColumn = column;
    double smallest = 1e50;
    for (PlotSpot &spot : spots) {
        spot.value = spot.values[column];
        // Zero and negative values are left out of the search, as a logarithmic scale has no place
        // for them.
        if (spot.value > 0) smallest = std::min(smallest, spot.value);
    }
    // Without plot options the threshold is 0, and the data alone set the limits.
    const double threshold = PlotOptions ? PlotOptions->Threshold2D : 0.0;
    // The two lower limits: the logarithmic scale starts just below the
    // smallest value, the linear one at it.
    scaleStart = std::max(threshold, smallest / 1.1);
    // With a smallest value of 11 and threshold 0 the scales start at about 10 and at 11; with
    // threshold 50 both start at 50.
    linearStart = std::max(threshold, smallest);
    // In every state but 1 the new scale is built at once and the map is kept.
    if (runState != 1) {
        BuildZScale();
        return;
    }
    // A stopped run: the events follow the new weights (when that column's
    // weights are usable) from the next paint on, in a fresh map.
    if (owner && owner->identSampler) owner->identSampler->SelectWeights(column);
    restart = true;
}
