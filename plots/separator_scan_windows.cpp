/*
 * Builds the windows of the separator scans and fills them from finished scan records. For the
 * optimum-target scan, Open creates the windows before the results exist, Fill draws the record
 * into those still alive, and Show or Drop ends the step. The windows are held in QPointer
 * members, which turn null when a window is deleted, so each later step tests them or deletes
 * through them without further bookkeeping. The two free functions fill a window supplied by the
 * caller. All of them set up a sub-plot first and then hand it curves, titles and markers.
 */
#include "plots/separator_scan_windows.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/analysis/separator_scans.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstddef>
#include <vector>

namespace {

// Hands curves of one grid to a sub-plot with their legends and weights.
void HandCurves(TMyPlot *target, const ScanCurve *curves, int count)
{
    // SetDistributions takes parallel C arrays, so entry k of each vector must describe the same
    // curve. The curves array must hold at least count entries.
    std::vector<const distribution *> pointers;
    std::vector<QByteArray> legends;
    std::vector<const char *> texts;
    std::vector<double> weights;
    for (int k = 0; k < count; ++k) {
        pointers.push_back(&curves[k].values);
        legends.push_back(curves[k].legend.toLatin1());
        weights.push_back(curves[k].weight);
    }
    // The text pointers lead into the byte arrays in legends, so they are collected once that
    // vector is complete, and legends must live until the call below returns.
    for (const QByteArray &l : legends) texts.push_back(l.constData());
    target->SetDistributions(count, pointers.data(), texts.data(), weights.data(), 1, true, 1, false);
}

// Reads exactly three strings, so info must point to at least three.
void SetInfoLines(TGraph *graph, const QString *info)
{
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(info[line], line);
}

} // namespace

void OptimumTargetWindows::Open(const QString &rateTitle, const QString &transmissionTitle,
                                bool withCrossSection)
{
    // Without the cross section this member is not assigned, and Fill, Show and Drop then pass
    // over it as long as it is null.
    if (withCrossSection) {
        crossSection = new TGraph(nullptr, 1, 1);
        crossSection->SetTitleText(transmissionTitle);
        crossSection->show();
    }
    transmission = new TGraph(nullptr, 1, 1);
    transmission->SetTitleText(transmissionTitle);
    transmission->show();
    rate = new TGraph(nullptr, 2, 1);
    rate->SetTitleText(rateTitle);
    rate->show();
    // The gauge is shown while the points are calculated; Fill hides it again.
    rate->ShowProgress();
}

// Each window is tested by itself, so one that is gone does not keep the others from being filled.
// All the plots share the x range and title of the record.
void OptimumTargetWindows::Fill(const OptimumTargetPlot &plot)
{
    const QByteArray xTitle = plot.xTitle.toLatin1();
    const double x0 = plot.xLow, x1 = plot.xHigh;
    if (rate) {
        rate->HideProgress();
        rate->SetTitleText(plot.rateTitle);
        rate->CreatePlots(1, false);
        // The four numbers after the sub-plot index are left, top, right and bottom on a scale of
        // 0 to 1000 with y counted upwards, so 0, 1000, 1000, 0 covers the whole window.
        rate->SetupPlot(0, 0, 1000, 1000, 0, 1, x0, x1, plot.rateLow, plot.rateHigh, false, true, false);
        TMyPlot *p = rate->plots[0];
        HandCurves(p, plot.rates, 4);
        // The temporary byte array lives until the end of this statement, so its pointer is valid
        // during the call but must not be kept in a variable.
        p->SetAxisTitles(xTitle.constData(), plot.rateYTitle.toLatin1().constData());
        p->SetXMarker(0.001, plot.optimum);
        SetInfoLines(rate, plot.info);
        // Both materials are dereferenced, so the call is made only when neither pointer is null.
        if (plot.target && plot.stripper) rate->SetOptimalMaterials(*plot.target, *plot.stripper);
    }
    if (transmission) {
        transmission->SetTitleText(plot.transmissionTitle);
        transmission->CreatePlots(3, false);
        // Left half at full height; sub-plot 1 takes the upper right quarter and sub-plot 2 the
        // lower right one.
        transmission->SetupPlot(0, 0, 1000, 500, 0, 0, x0, x1, 0.1, plot.transmissionHigh, true, true, false);
        TMyPlot *t = transmission->plots[0];
        // The number of transmission curves comes from the record, while the other groups have
        // fixed counts.
        HandCurves(t, plot.transmissions, plot.transmissionCurves);
        t->SetAxisTitles(xTitle.constData(), "Transmission, %");
        t->SetXMarker(0.001, plot.optimum);
        transmission->SetupPlot(1, 500, 1000, 1000, 500, 1, x0, x1, 0, plot.brhoHigh, false, true, false);
        TMyPlot *b = transmission->plots[1];
        HandCurves(b, plot.rigidities, 2);
        b->SetAxisTitles(xTitle.constData(), "Brho, Tm");
        b->SetXMarker(0.001, plot.optimum);
        transmission->SetupPlot(2, 500, 500, 1000, 0, 1, x0, x1, 0, plot.energyHigh, true, true, false);
        TMyPlot *e = transmission->plots[2];
        HandCurves(e, plot.energies, 2);
        e->SetAxisTitles(xTitle.constData(), "Energy after stripper, MeV/u");
        SetInfoLines(transmission, plot.info);
    }
    if (crossSection) {
        crossSection->SetTitleText(plot.transmissionTitle);
        crossSection->CreatePlots(1, false);
        crossSection->SetupPlot(0, 0, 1000, 1000, 0, 0, x0, x1, plot.csLow, plot.csHigh, true, true, false);
        TMyPlot *c = crossSection->plots[0];
        HandCurves(c, &plot.crossSection, 1);
        c->SetAxisTitles(xTitle.constData(), "Cross section (mb)");
        c->SetXMarker(0.001, plot.optimum);
        SetInfoLines(crossSection, plot.info);
    }
}

// Deleting a null pointer does nothing, so windows already gone need no test. Each QPointer
// becomes null by the deletion, and a later Fill or Show skips it.
void OptimumTargetWindows::Drop(bool all)
{
    delete crossSection.data();
    delete transmission.data();
    if (all) delete rate.data();
}

void OptimumTargetWindows::Show()
{
    if (crossSection) crossSection->ShowGraph(1);
    if (rate) rate->ShowGraph(1);
    if (transmission) {
        transmission->ShowGraph(1);
        // 30 px left of and 50 px above the place it was shown at (the rate
        // window's place), so that neither hides the other.
        const QRect r = transmission->geometry();
        // A window at x 200, y 120 moves to 170, 70.
        transmission->setGeometry(r.x() - 30, r.y() - 50, r.width(), r.height());
    }
}

// Unlike Fill, this uses the graph without a test, so the caller must pass a live window. The
// record must hold three curves and three info lines.
void FillBrhoScanWindow(TGraph *graph, const BrhoScanPlot &plot)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, plot.xLow, plot.xHigh, plot.yLow, plot.yHigh, plot.logY, true,
                     false);
    TMyPlot *p = graph->plots[0];
    HandCurves(p, plot.curves, 3);
    p->SetAxisTitles("Brho (Tm)", "Rate (pps)");
    p->SetXMarker(0.001, plot.optimum);
    SetInfoLines(graph, plot.info);
}

void FillGasScanWindow(TGraph *graph, const GasScanPlot &plot)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(4, false);
    // Charge upper left, momentum lower left, rate upper right, spatial lower right.
    const double corners[4][4] = {
        {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};
    // Index of the last point, not the number of points: five pressures give n = 4 and the loop
    // below runs j from 0 to 4. At least one pressure is needed, since front() and back() are read
    // for each curve, and each y must be as long as the pressure list.
    const int n = int(plot.pressures.size()) - 1;
    for (int g = 0; g < 4; ++g) {
        const GasScanGroup &group = plot.groups[g];
        graph->SetupPlot(g, corners[g][0], corners[g][1], corners[g][2], corners[g][3], 0, plot.xLow,
                         plot.xHigh, group.low, group.high, true, true, false);
        std::vector<distribution2> curves;
        curves.reserve(group.y.size());
        for (const std::vector<double> &y : group.y) {
            curves.emplace_back(plot.pressures.front(), plot.pressures.back(), n, "P", "Torr");
            distribution2 &d = curves.back();
            for (int j = 0; j <= n; ++j) {
                // Each point gets its own pressure, so the steps of the scan need not be equal.
                d.SetX(j, plot.pressures[j]);
                d.values[j] = y[j];
            }
        }
        std::vector<const distribution2 *> pointers;
        std::vector<QByteArray> legends;
        std::vector<const char *> texts;
        // Pointers to the curves are taken only after the last one has been added, because a
        // growing vector may move its elements. The group needs one name for each curve.
        for (std::size_t k = 0; k < curves.size(); ++k) {
            pointers.push_back(&curves[k]);
            legends.push_back(group.names[k].toLatin1());
        }
        for (const QByteArray &l : legends) texts.push_back(l.constData());
        // Every curve has the same weight of 1.
        const std::vector<double> weights(curves.size(), 1.0);
        TMyPlot *p = graph->plots[g];
        p->SetXYCurves(int(curves.size()), pointers.data(), texts.data(), weights.data(), 1, true, 1, true);
        p->SetAxisTitles("Pressure [Torr]", group.yTitle.toLatin1().constData());
        p->SetNoteText(group.note);
    }
    SetInfoLines(graph, plot.info);
}
