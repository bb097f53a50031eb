/*
 * Turns finished calculation results into plot windows: block distributions, curves along the beam
 * line, nuclide charts and curve sets. A window is created and shown with its progress display,
 * the result is computed, and the progress display is hidden before sub-plots are created, given a
 * place and ranges, and handed their cells or curves. The helpers flatten result structures into
 * the parallel arrays that TMyPlot takes, where a weight of -777 marks a curve without data. The
 * Fill functions work on a window the caller has opened and leave ShowGraph to the caller, while
 * the Show functions for line plots, charts and transmission do the whole sequence. The Ask
 * functions run the dialogs whose answers steer the chart builders.
 */
#include "plots/analysis_windows.h"

#include "transmission/analysis/fission_kinematics.h"
#include "transmission/analysis/fragment_velocity.h"
#include "transmission/analysis/isomer_gamma.h"
#include "transmission/analysis/fragment_output.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chosen_block.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2base_dlg.h"
#include "plots/tplotcs2db_dlg.h"
#include "plots/tplotcstrans_dlg.h"
#include "transmission/nuclide_selection.h"
#include "core/distributions/nuclide_axes.h"
#include "transmission/analysis/beam_line_plots.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/analysis/cross_section_plots.h"
#include "transmission/analysis/excitation_function.h"
#include "transmission/analysis/nuclide_property_chart.h"
#include "transmission/analysis/transmission_characteristics.h"
#include "transmission/summaries.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Hands x-y curves (name, x, y, weight) to a sub-plot with the drawing
// arguments of TMyPlot::SetXYCurves; ends(curve) gives the grid's first and
// last abscissa (the points then take their own).
template <typename Curve, typename Ends>
void HandXYCurves(TMyPlot *target, const Curve *begin, const Curve *end, Ends ends, const char *name,
                  const char *unit, int legendMode, bool colourMode, int drawMethod, bool symbols)
{
    // Curve i occupies index i in each of these lists, which is what ties a legend and a weight to
    // its curve. The grids are owned by curves and the texts by names; pointers and legends only
    // refer to them. All of it is destroyed on return, so SetXYCurves has to take what it needs
    // during the call.
    std::vector<std::unique_ptr<distribution2>> curves;
    std::vector<const distribution2 *> pointers;
    std::vector<QByteArray> names;
    std::vector<const char *> legends;
    std::vector<double> weights;
    for (const Curve *c = begin; c != end; ++c) {
        const int n = static_cast<int>(c->x.size());
        const std::pair<double, double> span = ends(*c);
        // The third argument is one less than the number of points: a curve of 5 points passes 4
        // and then fills indices 0 to 4. An empty or one-point curve still passes 1, so the grid
        // never has zero or a negative number of steps.
        auto d = std::make_unique<distribution2>(span.first, span.second, n > 1 ? n - 1 : 1, name, unit);
        for (int i = 0; i < n; ++i) {
            d->SetX(i, c->x[i]);
            d->values[i] = c->y[i];
        }
        pointers.push_back(d.get());
        curves.push_back(std::move(d));
        names.push_back(c->name.toLatin1());
        weights.push_back(c->weight);
    }
    // Legends are collected in a second pass, once names has stopped growing and its elements have
    // their final place.
    for (const QByteArray &n : names) legends.push_back(n.constData());
    target->SetXYCurves(static_cast<int>(pointers.size()), pointers.data(), legends.data(), weights.data(), legendMode,
                        colourMode, drawMethod, symbols);
}
} // namespace

// Opens the window before the calculation so that progress can be shown in it;
// ShowBlockDistributionWindow later fills the same window. The title is the block's name, empty
// for a missing block or name, followed by an arrow and the layout's suffix for kinds other than
// 0. Only kinds 9 and 18 are marked as showing the previous state.
TGraph *OpenBlockDistributionWindow(int kind, const BLOCK *block, bool previous)
{
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    QString title = QString::fromLatin1(block && block->name ? block->name : "");
    if (kind != 0) title += QStringLiteral(" &rarr; ") + QString::fromLatin1(LayoutOfBlockPlot(kind).suffix);
    if (previous && (kind == 9 || kind == 18)) title += QStringLiteral("Previous");
    graph->SetTitleText(title);
    graph->ShowProgress();
    return graph;
}

// Fills a window from OpenBlockDistributionWindow with one sub-plot per layout entry, each showing
// the same rows of fragments with its own curves, weights and ranges. The result must still own
// its curves and rows while this runs, since only raw pointers to them are collected.
void ShowBlockDistributionWindow(TGraph *graph, BlockPlotResult &result)
{
    const BlockPlotLayout &layout = result.layout;
    const int S = layout.count;
    graph->HideProgress();
    // The sub-plots have to exist before anything below indexes graph->plots.
    graph->CreatePlots(S, true);
    // Line 0 marks the plotted block and lets go of the chosen block; the
    // plotted block stays the chosen one for the next block command.
    BLOCK *chosen = SelectedBlock;
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    SelectedBlock = chosen;
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    if (result.condition) graph->SetYieldBlock(result.condition);
    if (!result.info2.isEmpty()) graph->SetInfoLineText(result.info2, 2);
    // A space plot of a block with neither slit in use: its output before
    // the slits is not offered in the axis-settings dialog.
    if ((result.kind == 2 || result.kind == 3) && result.block && S > 1 && !result.block->ApertureX.Slits.Use &&
        !result.block->ApertureY.Slits.Use)
        graph->plots[1]->choosable = false;
    const int R = static_cast<int>(result.rows.size());
    for (int s = 0; s < S; ++s) {
        BlockPlotCurves &p = result.plots[s];
        // The layout's count is not taken as proof that the window has that many sub-plots;
        // surplus entries are left out.
        if (s >= static_cast<int>(graph->plots.size())) break;
        TMyPlot *plot = graph->plots[s];
        if (S > 1) plot->SetNote(layout.notes[s]);
        const double *r = layout.rects[s];
        graph->SetupPlot(s, r[0], r[1], r[2], r[3], 0, p.xmin, p.xmax, p.ymin, p.ymax, result.logY, true, false);
        // The three lists run parallel over the rows. A row without a curve in this sub-plot keeps
        // its place with weight -777, so the other rows stay matched to their fragments.
        std::vector<const distribution *> curves(R);
        std::vector<Ccalc *> rows(R);
        std::vector<double> weights(R);
        for (int k = 0; k < R; ++k) {
            curves[k] = p.curves[k].get();
            rows[k] = result.rows[k];
            weights[k] = curves[k] ? p.weights[k] : -777;
        }
        // Kinds 9, 10 and 18 are drawn in a mode of their own: the argument that is 1 for ordinary
        // kinds becomes 0, the debug flag is set, and no x marker is placed.
        const bool debug = result.kind == 9 || result.kind == 10 || result.kind == 18;
        plot->SetFragmentCurves(R, curves.data(), rows.data(), p.column, weights.data(), debug ? 0 : 1, debug, 0,
                                false);
        if (!debug) plot->SetXMarker(p.markerHalfWidth, p.markerCentre);
        // A layout may give a complete y title; otherwise the title is built from the sub-plot's
        // unit, so a unit of "mm" would give "Yield (pps/mm)".
        const QByteArray y = layout.yTitles[s] ? QByteArray(layout.yTitles[s])
                                               : QStringLiteral("Yield (pps/%1)")
                                                     .arg(QLatin1String(layout.yUnits[s]))
                                                     .toLatin1();
        plot->SetAxisTitles(layout.xTitles[s], y.constData());
    }
    // The size mode follows the number of sub-plots: 1 gives 0, 2 or 3 give 1, 4 or 5 give 2, and
    // 6 or more give 3. Exactly six also maximize the window.
    graph->ShowGraph(S == 1 ? 0 : S <= 3 ? 1 : S <= 5 ? 2 : 3);
    if (S == 6) graph->showMaximized();
}

// Builds the complete window for curves along the beam line from an already computed plot and
// returns it shown. The same bands are handed to each sub-plot, while curves, y range and note are
// its own.
TGraph *ShowLinePlotWindow(const LinePlot &plot)
{
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText(plot.title);
    graph->ShowProgress();
    // The vector is created at its full size because bandPointers refers to its elements; growing
    // it inside the loop would move them and leave earlier pointers dangling.
    std::vector<PlotBand> bands(plot.bands.size());
    std::vector<const PlotBand *> bandPointers;
    for (std::size_t i = 0; i < plot.bands.size(); ++i) {
        const LineBand &b = plot.bands[i];
        bands[i].Set(b.colour, b.label, b.x1, b.x2, -777, -777);
        bandPointers.push_back(&bands[i]);
    }
    graph->HideProgress();
    const int count = static_cast<int>(plot.plots.size());
    graph->CreatePlots(count, true);
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    if (!plot.info2.isEmpty()) graph->SetInfoLineText(plot.info2, 2);
    for (int s = 0; s < count; ++s) {
        const LineSubPlot &p = plot.plots[s];
        // Stops at the number of sub-plots actually created, so a longer list of results cannot
        // index past graph->plots.
        if (s >= static_cast<int>(graph->plots.size())) break;
        TMyPlot *target = graph->plots[s];
        target->SetBands(static_cast<int>(bandPointers.size()), bandPointers.data());
        if (count > 1) target->SetNoteText(p.note);
        // The axis reaches a little beyond the line on both sides, and the curves' grid lies
        // inside it. For a length of 10 the axis runs from -0.4 to 10.5 and the grid from -0.2 to
        // 10.2.
        graph->SetupPlot(s, p.rect[0], p.rect[1], p.rect[2], p.rect[3], 0, -0.4, plot.length + 0.5, p.ymin,
                         p.ymax, false, true, false);
        HandXYCurves(target, p.curves.data(), p.curves.data() + p.curves.size(),
                     [&plot](const LineCurve &) { return std::make_pair(-0.2, plot.length + 0.2); }, " ", " ",
                     plot.drawing[0], plot.drawing[1] != 0, plot.drawing[2], plot.drawing[3] != 0);
        const QByteArray y = p.yTitle.toLatin1();
        target->SetAxisTitles("Length [m]", y.constData());
        // A half-width of 0 or less means no marker; otherwise the band is centred on 0, so a
        // half-width of 3 covers -3 to 3.
        if (p.markerHalfWidth > 0) target->SetYMarker(p.markerHalfWidth, 0);
    }
    graph->ShowGraph(plot.sizeMode);
    return graph;
}

CrossSectionPlotMemoryRecord CrossSectionPlotMemory;

namespace {

// The cells of a chart map with their axis titles, the marker of the
// reference nucleus and the chart background of the two axis kinds.
void HandChartCells(TMyPlot *target, const PlotCellList &cells, bool flag, const QByteArray &xTitle,
                    const QByteArray &yTitle, double yMarker, const int axes[2])
{
    // The cell list stores both centres first and then both half-widths, whereas SetCells wants
    // each centre followed by its half-width. The order of arguments below therefore differs on
    // purpose from the column numbers.
    const std::vector<double> x = cells.Column(0), y = cells.Column(1), hx = cells.Column(2), hy = cells.Column(3),
                              v = cells.Column(4);
    target->SetCells(cells.Count(), x.data(), hx.data(), y.data(), hy.data(), v.data(), flag, 25, nullptr, nullptr);
    target->SetAxisTitles(xTitle.constData(), yTitle.constData());
    target->SetYMarker(0.5, yMarker);
    // Axis kinds are passed horizontal first, in the same order as the titles, to both the axes
    // and the background; swapping them in one call only would put the background out of step with
    // the cells.
    target->SetNuclideAxes(axes[0], axes[1]);
    target->SetNuclideBackground(axes[0], axes[1]);
}

// The one sub-plot of a chart plot window opened with its progress display:
// title, value unit, place and ranges (autoscale on, linear x).
template <class Plot> TMyPlot *SetUpSinglePlot(TGraph *graph, const Plot &plot, bool logY)
{
    // FillCrossSectionWindow and FillFissionKinematicsWindow both start here. The returned
    // sub-plot belongs to the window and still needs its cells or curves, titles and markers.
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    target->SetValueUnitText(plot.valueUnit);
    graph->SetupPlot(0, plot.rect[0], plot.rect[1], plot.rect[2], plot.rect[3], plot.yMode, plot.xmin, plot.xmax,
                     plot.ymin, plot.ymax, logY, true, false);
    return target;
}

} // namespace

// Shows either one chart map or a set of curves, depending on twoDimensional. Expects a window
// whose progress display is still up, and leaves ShowGraph to the caller.
void FillCrossSectionWindow(TGraph *graph, const CrossSectionPlot &plot)
{
    TMyPlot *target = SetUpSinglePlot(graph, plot, plot.logY);
    const QByteArray xTitle = plot.xTitle.toLatin1(), yTitle = plot.yTitle.toLatin1();
    if (plot.twoDimensional) {
        HandChartCells(target, plot.cells, true, xTitle, yTitle, plot.yMarker, plot.axes);
        target->ToggleScaledBoxes();
        graph->Redraw();
    } else {
        // Summary curves replace the individual ones; the two sets are not mixed in one window.
        const std::vector<CrossSectionCurve> &set = plot.summary ? plot.summaries : plot.curves;
        std::vector<const distribution *> curves;
        std::vector<QByteArray> names;
        std::vector<const char *> legends;
        std::vector<double> weights;
        std::vector<const distribution *> errors; // of the kept curves
        for (const CrossSectionCurve &c : set) {
            curves.push_back(c.values.get());
            names.push_back(c.name.toLatin1());
            // A curve is drawn only if it has values and a positive scale. A rejected one still
            // gets an entry in curves, names and weights, but none in errors, which therefore
            // counts drawn curves only.
            const bool kept = c.values && c.scale > 0;
            weights.push_back(kept ? c.scale : -777);
            if (kept) errors.push_back(c.errors.get());
        }
        for (const QByteArray &n : names) legends.push_back(n.constData());
        target->SetDistributions(static_cast<int>(curves.size()), curves.data(), legends.data(), weights.data(), 1,
                                 true, 1, true);
        target->SetAxisTitles(xTitle.constData(), yTitle.constData());
        // The index is the position among the drawn curves, not in the full set. With three curves
        // of which the second is rejected, errors holds two entries and the third curve's errors
        // are set under index 1. A drawn curve without errors keeps a null entry so that the later
        // ones do not shift.
        for (std::size_t i = 0; i < errors.size(); ++i)
            if (errors[i]) target->SetYErrors(static_cast<int>(i), errors[i]);
        if (plot.fit.shown)
            target->SetFitStatistics("CS file versus AA-\"WavFus\"", plot.fit.k, plot.fit.n, plot.fit.chiCurve,
                                     plot.fit.chiList, plot.fit.logCurve, plot.fit.logList);
    }
    // Applies to the map and to the curves alike: half a unit to each side of the reference value,
    // so a centre of 28 covers 27.5 to 28.5.
    target->SetXMarker(0.5, plot.xMarker);
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.info[line], line);
}

// Draws a fixed number of excitation curves, ExcitationFunctionCurveCount, in a single sub-plot
// whose energy axis starts at 0. Each curve keeps its own abscissas, which is why it goes through
// HandXYCurves and not through a common grid.
void FillExcitationFunctionWindow(TGraph *graph, const ExcitationFunctionPlot &plot)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, plot.xmax, plot.ymin, plot.ymax, plot.logY, true, false);
    HandXYCurves(target, plot.curves, plot.curves + ExcitationFunctionCurveCount,
                 [](const ExcitationFunctionCurve &c) {
                     // The grid spans the curve's first to last abscissa. An empty curve gets the
                     // span 0 to 1, because front and back must not be called on an empty vector.
                     return c.x.empty() ? std::make_pair(0.0, 1.0) : std::make_pair(c.x.front(), c.x.back());
                 },
                 "CS", "mb", 1, true, 1, true);
    const QByteArray xTitle = plot.xTitle.toLatin1();
    target->SetAxisTitles(xTitle.constData(), "Cross Section (mb)");
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.info[line], line);
    target->SetXMarker(plot.markerHalfWidth, plot.markerCentre);
}

namespace {

// Hands the cells of a chart plot to the sub-plot; half-life cells carry the
// abundance of a stable nucleus (its bits in the code field) and the data
// base's short notes.
void SetChartCells(TMyPlot *target, const std::vector<NuclideChartCell> &cells, bool logarithmic, int kind,
                   bool halfLives)
{
    // One entry per cell in each list, in the order of cells, since SetCells relates them by index
    // alone.
    std::vector<double> x, y, v;
    std::vector<int64_t> codes;
    std::vector<QByteArray> labelTexts;
    for (const NuclideChartCell &c : cells) {
        x.push_back(c.x);
        y.push_back(c.y);
        v.push_back(c.value);
        int64_t bits = 0;
        // The bits are copied unchanged; a numeric conversion would alter them. The copy reads
        // eight bytes, so the code field must not be made narrower than that.
        std::memcpy(&bits, &c.code, sizeof bits);
        codes.push_back(bits);
        labelTexts.push_back(c.label.toLatin1());
    }
    std::vector<const char *> labels;
    // An empty text becomes a null pointer, so a cell without a note is told apart from one that
    // has a note.
    for (const QByteArray &l : labelTexts) labels.push_back(l.isEmpty() ? nullptr : l.constData());
    // Cells are one unit wide and high, so a single list of half-widths serves both axes.
    const std::vector<double> half(x.size(), 0.5);
    target->halfLifeValues = halfLives;
    // Codes and notes are passed for half-life cells only; for other values both arguments are
    // null even though the lists were filled.
    target->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), v.data(), logarithmic, kind,
                     halfLives ? codes.data() : nullptr, halfLives ? labels.data() : nullptr);
}

// Hands the curves of a chart plot to the sub-plot (a row without values
// has weight -777) and returns the error curves of the drawn ones.
std::vector<const distribution *> SetChartCurves(TMyPlot *target, const std::vector<NuclideChartCurve> &rows,
                                                 int drawMethod)
{
    // Works like the curve branch of FillCrossSectionWindow, but a row needs only values to be
    // drawn and has weight 1. The returned pointers are not owned: they stay valid as long as rows
    // does, and may be null for a drawn row without errors.
    std::vector<const distribution *> curves;
    std::vector<QByteArray> names;
    std::vector<const char *> legends;
    std::vector<double> weights;
    std::vector<const distribution *> errors;
    for (const NuclideChartCurve &c : rows) {
        curves.push_back(c.values.get());
        names.push_back(c.legend.toLatin1());
        weights.push_back(c.values ? 1.0 : -777);
        if (c.values) errors.push_back(c.errors.get());
    }
    for (const QByteArray &n : names) legends.push_back(n.constData());
    target->SetDistributions(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, true, drawMethod,
                             true);
    return errors;
}

} // namespace

// Fills the window opened by ShowNuclideChart, as a map of cells or as one curve per row according
// to choice.chart. The window's kind was fixed from the same choice, so both must agree.
void FillNuclideChartWindow(TGraph *graph, const NuclideChartPlot &plot, const NuclideChartChoice &choice)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    // Both kinds index the axis name and title tables below, so values out of range are pulled to
    // the nearest valid entry.
    const int R = std::clamp(choice.rowKind, 0, ChartAxisNameCount - 1);
    const int X = std::clamp(choice.columnKind, 0, ChartAxisNameCount - 1);
    // Without any value the ranges fall back to the rows and a unit band.
    const double xmin = plot.anyValue ? plot.xmin : choice.rows.first, xmax = plot.anyValue ? plot.xmax : choice.rows.last;
    const double ymin = plot.anyValue ? plot.ymin : 0, ymax = plot.anyValue ? plot.ymax : 1;
    if (choice.chart) {
        // The colour board's chart map (painted from, when named) and its
        // description file.
        if (plot.kind == 35) {
            target->classMapFile = choice.mapFile;
            target->legendClassFile = choice.listFile;
        }
        // A chartTop of -777 means that no upper end was chosen, and the axis then ends 0.4 above
        // the highest value.
        const double top = choice.chartTop != -777 ? choice.chartTop : ymax + 0.4;
        // A board of named classes takes the scene's right part from
        // ClassBoardChartRight on, so that its names stay readable in the
        // window's opening size; every other chart ends at 900.
        graph->SetupPlot(0, 0, 1000, plot.kind == 35 ? TMyPlot::ClassBoardChartRight : 900, 0, 2, xmin - 0.4,
                         xmax + 0.4, ymin - 0.4, top, false, true, false);
        // A half-life difference comes with a linear colour scale: on a
        // logarithmic one its negative cells would have no colour.
        SetChartCells(target, plot.cells, plot.logY, plot.kind, plot.halfLifeCells);
        // In a chart the row kind runs along the horizontal axis and the column kind along the
        // vertical one. In the curve branch each row is a curve of its own and the column kind
        // labels the horizontal axis.
        target->SetAxisTitles(ChartAxisTitles[R], ChartAxisTitles[X]);
        target->SetNuclideAxes(R, X);
        target->SetNuclideBackground(R, X);
        target->SetValueUnitText(plot.valueUnit);
        graph->Redraw();
    } else {
        double low, high;
        if (plot.logY) {
            // A logarithmic axis cannot start at or below zero, so the minimum is raised to 1e-30
            // before the factor: a ymin of 0 gives 7e-31, a ymin of 10 gives 7.
            low = 0.7 * std::max(ymin, 1e-30);
            high = ymax + 5;
        } else if (choice.difference == 1 && plot.valueUnit == "sec") {
            // A difference of half-lives is often negative: its own range,
            // widened by 5 %, on a linear axis.
            const double margin = std::max(0.05 * (ymax - ymin), 1e-6 * std::max(std::abs(ymax), 1.0));
            // Values from -2 to 8 give a margin of 0.5 and an axis from -2.5 to 8.5. If all values
            // are equal the 5 % vanish and the other term takes over: for 3 it is 3e-6, so the
            // axis never has zero length.
            low = ymin - margin;
            high = ymax + margin;
        } else {
            low = ymin - 5;
            high = ymax + 5;
        }
        graph->SetupPlot(0, 0, 1000, 1000, 0, 1, xmin - 0.4, xmax + 0.4, low, high, plot.logY, true, false);
        const std::vector<const distribution *> errors =
            SetChartCurves(target, plot.curves, plot.curveDrawMethod);
        const QByteArray yTitle = plot.yTitle.toLatin1();
        target->SetAxisTitles(ChartAxisNames[X], yTitle.constData());
        // A practically zero-width marker at 0 acts as a zero line, which is useful where
        // differences change sign.
        target->SetYMarker(1e-6, 0);
        // As in FillCrossSectionWindow, the index counts drawn curves only.
        for (std::size_t i = 0; i < errors.size(); ++i)
            if (errors[i]) target->SetYErrors(int(i), errors[i]);
    }
    // Empty lines are skipped here, so they leave the window's own text untouched.
    for (int line = 0; line < 3; ++line)
        if (!plot.info[line].isEmpty()) graph->SetInfoLineText(plot.info[line], line);
}

// Asks for the axes, ranges and data sets of a chart and translates the answers into c. When the
// dialog is cancelled it returns false before c has been touched, so the caller's earlier choice
// survives.
bool AskNuclideChartChoice(int mode, NuclideChartChoice &c)
{
    // The dialog's base fills both records from the remembered answers.
    ChartAxisRange choice;
    ChartDataSetLimits limits;
    if (mode == 1) limits.extraOption = -777; // the barrier models have no extra option
    {
        // The dialog writes into choice and limits, which are declared outside this block so that
        // they outlive it.
        TPlotCS2DB_Dlg chooser(nullptr, mode, &choice, &limits);
        if (chooser.exec() != QDialog::Accepted) return false;
    }
    int rowKind = choice.kindX, second = 0;
    // rowKind is read back after the split; the other part, second, is not used further.
    SplitCombinedAxisKind(rowKind, second);
    c.rowKind = std::clamp(rowKind, 0, 4);
    c.columnKind = std::clamp(int(choice.kindY), 0, 4);
    c.rows = limits;
    c.difference = limits.difference;
    c.firstSet = limits.firstSet;
    c.secondSet = limits.secondSet;
    // Only the value 1 switches the option on, so the -777 set for mode 1 ends up as false.
    c.extra = limits.extraOption == 1;
    c.decayFilter = limits.decayFilter;
    c.chart = PlotDimension == 1;
    // The colour board needs a chart: with curves chosen, the colour source is ignored.
    c.colourBoard = c.chart && limits.colourSource == 1;
    c.mapFile = DataSetChartFile;
    c.listFile = TableIso25ListFile;
    return true;
}

// Runs a chart from the empty window to the finished plot. The builder is called once, before this
// function returns, and must keep calling the progress function, whose result true tells it to
// stop. Returns null if the window was closed meanwhile.
TGraph *ShowNuclideChart(const NuclideChartChoice &c, const QString &title, const NuclideChartBuilder &build,
                         const std::function<void()> &windowShown)
{
    // The window can be destroyed while the builder runs, and QPointer then turns null, where a
    // plain pointer would dangle. The window kind is 35 for a colour board, 25 for another chart
    // and 1 for curves.
    QPointer<TGraph> graph = new TGraph(nullptr, c.chart ? (c.colourBoard ? 35 : 25) : 1, c.chart ? 2 : 1);
    graph->show();
    if (windowShown) windowShown();
    graph->SetTitleText(title);
    graph->ShowProgress();
    NuclideChartPlot plot;
    // Cancel on the progress display stops; what was computed is shown.
    build(plot, [&graph](int percent) { return !graph || graph->UpdateProgress(percent); });
    // Cleared before the early return as well, so that a stop requested here does not carry over
    // into the next calculation.
    StopFlag = 0;
    if (!graph) return nullptr;
    FillNuclideChartWindow(graph, plot, c);
    graph->ShowGraph(0);
    return graph;
}

// Returns null both when the dialog is cancelled, in which case no window was opened, and when the
// window is closed during the calculation.
TGraph *PlotHalfLifeFormulas(bool fission)
{
    NuclideChartChoice c;
    if (!AskNuclideChartChoice(fission ? 4 : 3, c)) return nullptr;
    // Capturing by reference is sound only because ShowNuclideChart calls the builder before it
    // returns; keeping the builder for later would leave c and fission dangling.
    return ShowNuclideChart(c, HalfLifeFormulaPlotTitle(fission, c.difference == 1),
                            [&](NuclideChartPlot &plot, const std::function<bool(int)> &progress) {
                                ComputeHalfLifeFormulaChart(fission, c, plot, progress);
                            });
}

// The counterpart of AskNuclideChartChoice for transmission plots, with the same rule that a
// cancelled dialog returns false and leaves c as it was.
bool AskTransmissionChoice(TransmissionChoice &c)
{
    ChartAxisRange choice; // filled from the remembered answers by the dialog
    PlotLimits limits;
    {
        TPlotCStransDlg chooser(nullptr, &choice, &limits);
        if (chooser.exec() != QDialog::Accepted) return false;
    }
    c.column = limits.option;
    // Axis kinds are limited to 0 to 4 here because ShowTransmissionCharacteristics uses them as
    // table indices without a check of its own.
    c.rowKind = std::clamp(int(choice.kindX), 0, 4);
    c.columnKind = std::clamp(int(choice.kindY), 0, 4);
    c.rows = limits;
    c.chart = PlotDimension == 1;
    return true;
}

// Follows the same course as ShowNuclideChart, with its own fill step inside. Returns null if the
// window was closed during the calculation; after a cancel the part already computed is still
// shown.
TGraph *ShowTransmissionCharacteristics(const TransmissionChoice &c)
{
    QPointer<TGraph> graph = new TGraph(nullptr, c.chart ? 25 : 1, 1);
    graph->show();
    TransmissionPlot plot;
    plot.title = QString::asprintf("[%d] ", c.column) + TransmissionColumnText(c.column);
    graph->SetTitleText(plot.title);
    graph->ShowProgress();
    // Returning true stops the calculation, so a closed window ends it just as Cancel does.
    ComputeTransmissionCharacteristics(c, plot, [&graph](int percent) { return !graph || graph->UpdateProgress(percent); });
    StopFlag = 0;
    if (!graph) return nullptr;
    graph->HideProgress();
    graph->CreatePlots(1, true);
    TMyPlot *target = graph->plots[0];
    const int R = c.rowKind, X = c.columnKind;
    if (c.chart) {
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, plot.xmin - 0.4, plot.xmax + 0.4, plot.ymin - 0.4, plot.ymax + 0.4,
                         false, true, false);
        SetChartCells(target, plot.cells, plot.logY, 25, false);
        // The row kind is horizontal in the chart, while the curves below are labelled with the
        // column kind, as in FillNuclideChartWindow.
        target->SetAxisTitles(ChartAxisTitles[R], ChartAxisTitles[X]);
        target->SetYMarker(0.5, plot.markerY);
        target->SetNuclideAxes(R, X);
        target->SetValueUnitText(plot.valueUnit);
        target->SetNuclideBackground(R, X);
        graph->Redraw();
    } else {
        graph->SetupPlot(0, 0, 1000, 1000, 0, 1, plot.xmin - 0.4, plot.xmax + 0.4, plot.ymin, plot.ymax, plot.logY, true,
                         false);
        // The returned error curves are not used, so these curves are drawn without error bars.
        SetChartCurves(target, plot.curves, 0);
        target->SetAxisTitleTexts(ChartAxisNames[X], plot.title);
    }
    target->SetXMarker(0.5, plot.markerX);
    for (int line = 0; line < 3; ++line)
        if (!plot.info[line].isEmpty()) graph->SetInfoLineText(plot.info[line], line);
    graph->ShowGraph(0);
    return graph;
}

namespace {

// Hands curves with their legends and weights to a sub-plot (weight -777
// for a missing curve).
template <class Curve>
void HandCurves(TMyPlot *target, const std::vector<Curve> &set)
{
    // Serves both sets of FillFissionKinematicsWindow. Missing curves and those with a scale of 0
    // or less keep their place in the lists with weight -777.
    std::vector<const distribution *> curves;
    std::vector<QByteArray> names;
    std::vector<const char *> legends;
    std::vector<double> weights;
    for (const Curve &c : set) {
        curves.push_back(c.values.get());
        names.push_back(c.name.toLatin1());
        weights.push_back(c.values && c.scale > 0 ? c.scale : -777);
    }
    for (const QByteArray &n : names) legends.push_back(n.constData());
    target->SetDistributions(static_cast<int>(curves.size()), curves.data(), legends.data(), weights.data(), 1, true,
                             0, true);
}

} // namespace

// Has the same two forms as FillCrossSectionWindow, a map or curves, but with a linear y axis, the
// other flag value for the cells and no error bars.
void FillFissionKinematicsWindow(TGraph *graph, const FissionKinematicsPlot &plot)
{
    TMyPlot *target = SetUpSinglePlot(graph, plot, false);
    const QByteArray xTitle = plot.xTitle.toLatin1(), yTitle = plot.yTitle.toLatin1();
    if (plot.twoDimensional) {
        HandChartCells(target, plot.cells, false, xTitle, yTitle, plot.yMarker, plot.axes);
        graph->Redraw();
    } else {
        HandCurves(target, plot.summary ? plot.averages : plot.curves);
        target->SetAxisTitles(xTitle.constData(), yTitle.constData());
    }
    target->SetXMarker(0.5, plot.xMarker);
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.info[line], line);
}

// Places two sub-plots side by side with the same kinds of curves, each half with its own ranges,
// curves and legends. Expects the title to be set by the caller.
void FillFragmentVelocityWindow(TGraph *graph, const FragmentVelocityPlot &plot)
{
    graph->HideProgress();
    graph->CreatePlots(2, false);
    for (int side = 0; side < 2; ++side) {
        TMyPlot *target = graph->plots[side];
        const double *x = side == 0 ? plot.leftX : plot.rightX, *y = side == 0 ? plot.leftY : plot.rightY;
        // The window is 1000 units wide, so side 0 takes 0 to 500 and side 1 takes 500 to 1000.
        graph->SetupPlot(side, 500 * side, 1000, 500 * (side + 1), 0, 1, x[0], x[1], y[0], y[1], false, true, false);
        const QByteArray xTitle = side == 0 ? plot.leftXTitle.toLatin1() : QByteArray("Energy, MeV/u");
        target->SetAxisTitles(xTitle.constData(), "Velocities relation");
        const distribution *curves[FragmentVelocityCurveCount];
        // The texts are held in an array for the whole call, because legends only points into
        // them; a temporary QByteArray would be gone before SetDistributions reads it.
        QByteArray names[FragmentVelocityCurveCount];
        const char *legends[FragmentVelocityCurveCount];
        double weights[FragmentVelocityCurveCount];
        for (int i = 0; i < FragmentVelocityCurveCount; ++i) {
            curves[i] = side == 0 ? plot.left[i].get() : plot.right[i].get();
            names[i] = (side == 0 ? plot.leftLegends[i] : plot.rightLegends[i]).toLatin1();
            legends[i] = names[i].constData();
            weights[i] = curves[i] ? 1 : -777;
        }
        target->SetDistributions(FragmentVelocityCurveCount, curves, legends, weights, 1, true, 0, true);
        if (side == 0) target->SetXMarker(0.25, plot.xMarker);
    }
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.info[line], line);
}

// Draws the gamma spectra over a fixed range of 0 to 4000 keV on a logarithmic y axis, with the y
// limits taken from the spectrum and autoscale off.
void FillIsomerGammaWindow(TGraph *graph, const IsomerGammaSpectrum &spectrum)
{
    graph->HideProgress();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 4000, spectrum.YLow(), spectrum.YHigh(), true, false, false);
    TMyPlot *target = graph->plots[0];
    // The number of curves sets the length for all lists, so legends and weights of the spectrum
    // must have at least as many entries as curves.
    const int n = int(spectrum.curves.size());
    std::vector<const distribution *> curves(static_cast<size_t>(n));
    std::vector<QByteArray> names(static_cast<size_t>(n));
    std::vector<const char *> legends(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        curves[size_t(i)] = spectrum.curves[size_t(i)].get();
        names[size_t(i)] = spectrum.legends[size_t(i)].toLatin1();
        legends[size_t(i)] = names[size_t(i)].constData();
    }
    target->SetDistributions(n, curves.data(), legends.data(), spectrum.weights.data(), 1, true, 0, false);
    target->SetAxisTitles("Energy [keV]", "Gamma Yield [1/sec/keV]");
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(spectrum.info[line], line);
}

// Shows the output against target thickness in two halves: the setting fragment on the left, the
// sum of all fragments on the right. Both share the x range but have their own y range.
void FillFragmentOutputWindow(TGraph *graph, const FragmentOutputPlot &plot)
{
    graph->HideProgress();
    graph->CreatePlots(2, false);
    // Spelled out for five curves. If FragmentOutputCurveCount grew, C++ would fill the missing
    // weights with 0 without any message, so this list has to grow with it.
    const double weights[FragmentOutputCurveCount] = {1, 1, 1, 1, 1};
    for (int side = 0; side < 2; ++side) {
        const double *y = side == 0 ? plot.leftY : plot.rightY;
        // The left half is linear and only the right one logarithmic; autoscale is off for both.
        graph->SetupPlot(side, 500 * side, 1000, 500 * (side + 1), 0, 1, plot.x[0], plot.x[1], y[0], y[1], side == 1,
                         false, false);
        TMyPlot *target = graph->plots[side];
        const distribution *curves[FragmentOutputCurveCount];
        for (int i = 0; i < FragmentOutputCurveCount; ++i)
            curves[i] = side == 0 ? plot.fragmentCurves[i].get() : plot.allCurves[i].get();
        target->SetDistributions(FragmentOutputCurveCount, curves, FragmentOutputLegends, weights, 1, true, 0, false);
        target->SetAxisTitles("Thickness, mg/cm<sup>2</sup>", side == 0 ? "Probability to produce the setting fragment"
                                                                     : "Probability to produce fragments");
        target->SetNoteText(side == 0 ? plot.fragmentName : QStringLiteral("Sum of all calculated"));
    }
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.info[line], line);
    // Only the fragment's half gets the thickness marker.
    graph->plots[0]->SetXMarker(plot.markerHalfWidth, plot.markerCentre);
}

// Draws the chart that goes with FillFragmentOutputWindow from the same plot record, using its
// cells and chartInfo in place of the curves and info.
void FillParentNucleiWindow(TGraph *graph, const FragmentOutputPlot &plot)
{
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // The range reaches 1.4 beyond the outermost nuclei but not below 0: an Nmin of 20 starts the
    // axis at 18.6, an Nmin of 1 at 0 and not at -0.4.
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, std::max(plot.Nmin - 1.4, 0.0), plot.Nmax + 1.4,
                     std::max(plot.Zmin - 1.4, 0.0), plot.Zmax + 1.4, false, false, false);
    TMyPlot *target = graph->plots[0];
    std::vector<double> x, y, v;
    for (const FragmentOutputCell &c : plot.cells) {
        x.push_back(c.N);
        y.push_back(c.Z);
        v.push_back(c.value);
    }
    const std::vector<double> half(x.size(), 0.5);
    target->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), v.data(), true, 25, nullptr,
                     nullptr);
    target->SetAxisTitles("Neutrons(N)", "Protons(Z)");
    // The two kinds match the titles above, neutrons horizontal and protons vertical, and have to
    // be the same in SetNuclideBackground below.
    target->SetNuclideAxes(2, 0);
    target->SetValueUnit(" ");
    target->ToggleScaledBoxes();
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(plot.chartInfo[line], line);
    target->MarkNucleus(plot.beam.N, plot.beam.Z, 0.25);
    target->MarkNucleus(plot.fragment.N, plot.fragment.Z, 0.25);
    target->SetNuclideBackground(2, 0);
    graph->Redraw();
    // Each band is optional and has its own flag; its half-width and centre are used only when the
    // flag is set.
    if (plot.zBand) target->SetYMarker(plot.zBandHalf, plot.zBandCentre);
    if (plot.nBand) target->SetXMarker(plot.nBandHalf, plot.nBandCentre);
}
