/*
 * Turns finished calculation records into filled plot windows. A window first shows its progress
 * display; the fill functions then hide it, create the sub-plots, set the axis frame, hand over
 * the data and add titles, markers and information lines before ShowGraph. The systematics and
 * matter functions fill a window that was opened earlier, whereas the scattering function opens
 * its own. Axis ranges get margins and fallback values, so that a record without data still yields
 * a usable frame.
 */
#include "plots/matter_windows.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/nuclide_axes.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/rutherford.h"
#include "transmission/analysis/matter_plots.h"
#include "transmission/analysis/systematics_plots.h"
#include "transmission/summaries.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Legends as the plot window takes them.
struct Legends
{
    // Owns the bytes behind the pointers, so the Legends object must outlive their use.
    std::vector<QByteArray> names;
    std::vector<const char *> pointers;
    void Add(const QString &text) { names.push_back(text.toLatin1()); }
    const char *const *Data()
    {
        // Rebuilding from scratch lets Data() be called repeatedly, as the scattering window does,
        // without doubling the entries. The result holds until the next Add or Data.
        pointers.clear();
        for (const QByteArray &n : names) pointers.push_back(n.constData());
        return pointers.data();
    }
};

// Guards the axis name tables against an index out of range: -1 becomes 0, and ChartAxisNameCount
// becomes the last entry.
int Clamped(int kind)
{
    return std::clamp(kind, 0, ChartAxisNameCount - 1);
}

// Expects an array of at least three strings. An empty one leaves the window's line as it is.
void SetInfoLines(TGraph *graph, const QString *info)
{
    for (int line = 0; line < 3; ++line)
        if (!info[line].isEmpty()) graph->SetInfoLineText(info[line], line);
}
} // namespace

// Shown before the calculation so that the progress is visible; the Show functions for systematics
// and matter plots later take the same window and hide the progress.
TGraph *OpenProgressWindow(int kind, int mode, const QString &title)
{
    auto *graph = new TGraph(nullptr, kind, mode);
    graph->show();
    graph->SetTitleText(title);
    graph->ShowProgress();
    return graph;
}

// Draws either a map of cells or a set of curves, depending on the request; the beam marker and
// information lines at the end serve both forms.
void ShowSystematicsWindow(TGraph *graph, const SystematicsPlot &plot, const SystematicsRequest &request)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    const int q = request.quantity;
    const int T = Clamped(request.type), X = Clamped(request.functionOf);
    const QByteArray yTitle = plot.yTitle.toLatin1();
    if (request.twoDimensional) {
        // Without a value the map spans the requested rows and 0 to 1, so the axes still have a
        // width. Rows 20 to 30 give an axis from 19.6 to 30.4.
        const double x0 = plot.anyValue ? plot.rowMin : request.rows.first;
        const double x1 = plot.anyValue ? plot.rowMax : request.rows.last;
        const double y0 = plot.anyValue ? plot.runMin : 0, y1 = plot.anyValue ? plot.runMax : 1;
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, x0 - 0.4, x1 + 0.4, y0, y1 + 0.2, false, true, false);
        // The columns hold x, y, half-width x, half-width y and value, but SetCells takes each
        // coordinate followed by its half-width, hence the different order in the call.
        const std::vector<double> x = plot.cells.Column(0), y = plot.cells.Column(1), hx = plot.cells.Column(2),
                                  hy = plot.cells.Column(3), v = plot.cells.Column(4);
        target->SetCells(plot.cells.Count(), x.data(), hx.data(), y.data(), hy.data(), v.data(), false, 25, nullptr,
                         nullptr);
        target->SetAxisTitles(ChartAxisTitles[T], ChartAxisTitles[X]);
        if (q <= 1) target->SetYMarker(0.5, plot.beamY);
        target->SetNuclideAxes(T, X);
        target->SetValueUnitText(QStringLiteral("MeV"));
    } else {
        const double x0 = plot.anyValue ? plot.runMin : 0, x1 = plot.anyValue ? plot.runMax : 1;
        const double y0 = plot.anyValue ? plot.valueMin : 0, y1 = plot.anyValue ? plot.valueMax : 1;
        graph->SetupPlot(0, 0, 1000, 1000, 0, 0, x0 - 0.4, x1 + 0.6, y0 - 5, y1 + 10, false, true, false);
        std::vector<const distribution *> curves;
        std::vector<double> weights;
        Legends legends;
        for (const SystematicsCurve &c : plot.curves) {
            curves.push_back(c.values.get());
            // A curve without values keeps its place with a null pointer and the weight -777.
            // Dropping it would shift the indices that SetYErrors uses below.
            weights.push_back(c.values ? 1.0 : -777);
            legends.Add(c.legend);
        }
        target->SetDistributions(static_cast<int>(curves.size()), curves.data(), legends.Data(), weights.data(), 1,
                                 true, 1, true);
        target->SetAxisTitles(ChartAxisNames[X], yTitle.constData());
        for (std::size_t i = 0; i < plot.curves.size(); ++i)
            if (plot.curves[i].errors) target->SetYErrors(static_cast<int>(i), plot.curves[i].errors.get());
    }
    // The first argument is the half-width and the second the centre, so the beam marker covers
    // beamX - 0.5 to beamX + 0.5. Quantities above 1 get a narrow band around y = 0 instead.
    if (q <= 1)
        target->SetXMarker(0.5, plot.beamX);
    else
        target->SetYMarker(0.005, 0);
    SetInfoLines(graph, plot.info);
    graph->ShowGraph(0);
}

// The vertical axis is logarithmic, so its margins are factors rather than offsets: cross sections
// from 1 to 100 mb give an axis from 0.9 to 101.
void ShowSystematicsVsCSWindow(TGraph *graph, const SystematicsVsCSPlot &plot)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    target->SetValueUnitText(QStringLiteral("mb"));
    double x0 = plot.anyPoint ? plot.xMin - 0.4 : 0, x1 = plot.anyPoint ? plot.xMax + 0.6 : 1;
    if (plot.logX && x0 <= 0) x0 = 0.01; // a logarithmic axis starts above 0
    // Must follow the correction of x0, from which it derives x1. With xMax = -0.7, x1 is -0.1; x0
    // has become 0.01, so x1 becomes 0.1 and the axis spans one decade.
    if (plot.logX && x1 <= x0) x1 = 10 * x0;
    const double y0 = plot.anyPoint ? 0.9 * plot.csMin : 1e-10, y1 = plot.anyPoint ? 1.01 * plot.csMax : 1;
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, x0, x1, y0, y1, true, true, plot.logX);
    std::vector<const distribution2 *> curves;
    std::vector<double> weights;
    Legends legends;
    for (const SystematicsVsCSCurve &c : plot.curves) {
        curves.push_back(c.values.get());
        // A missing curve and one with a weight of zero or less are both marked by -777, again
        // keeping their index for the error bars.
        weights.push_back(c.values && c.weight > 0 ? c.weight : -777);
        legends.Add(c.legend);
    }
    target->SetXYCurves(static_cast<int>(curves.size()), curves.data(), legends.Data(), weights.data(), 1, true, 1,
                        true);
    const QByteArray xTitle = plot.xTitle.toLatin1();
    target->SetAxisTitles(xTitle.constData(), "Cross Section (mb)");
    for (std::size_t i = 0; i < plot.curves.size(); ++i)
        if (plot.curves[i].errors) target->SetYErrors(static_cast<int>(i), plot.curves[i].errors.get());
    SetInfoLines(graph, plot.info);
    graph->ShowGraph(0);
}

// Takes the axis limits and scales ready-made from the record and converts its plain point lists
// into distribution2 objects.
void ShowMatterPlotWindow(TGraph *graph, const MatterPlot &plot)
{
    graph->HideProgress();
    graph->SetTitleText(plot.title);
    graph->CreatePlots(1, false);
    TMyPlot *target = graph->plots[0];
    graph->SetupPlot(0, 0, 1000, 1000, 0, plot.yMode, plot.xmin, plot.xmax, plot.ymin, plot.ymax, plot.logY, true,
                     plot.logX);
    std::vector<std::unique_ptr<distribution2>> curves;
    std::vector<const distribution2 *> pointers;
    std::vector<double> weights;
    Legends legends;
    for (const MatterCurve &c : plot.curves) {
        const int n = static_cast<int>(c.x.size());
        // Needs at least one point, since front() and back() are undefined on an empty vector, and
        // as many y as x values. Five points make four intervals; a single point still gets one
        // interval.
        auto d = std::make_unique<distribution2>(c.x.front(), c.x.back(), std::max(n - 1, 1), " ", " ");
        for (int i = 0; i < n; ++i) {
            // Puts each node at its own x, so the points need not be evenly spaced.
            d->SetX(i, c.x[i]);
            d->values[i] = c.y[i];
        }
        // The values were written directly into the array, so the statistics are reset once the
        // last one is in place.
        d->ResetStatistics();
        // Taken before the move, yet still good afterwards: moving a unique_ptr does not move the
        // object, and curves keeps it alive until the function returns.
        pointers.push_back(d.get());
        curves.push_back(std::move(d));
        weights.push_back(1.0);
        legends.Add(c.name);
    }
    target->SetXYCurves(static_cast<int>(pointers.size()), pointers.data(), legends.Data(), weights.data(), 1, true, 1,
                        false);
    const QByteArray x = plot.xTitle.toLatin1(), y = plot.yTitle.toLatin1();
    target->SetAxisTitles(x.constData(), y.constData());
    SetInfoLines(graph, plot.info);
    graph->ShowGraph(0);
}

// The record must hold its total and gaussian distributions, since total is read directly for the
// axis limits.
TGraph *ShowScatteringWindow(const RuthDistr &s)
{
    auto *graph = new TGraph(nullptr, 8, 1);
    graph->show();
    graph->SetTitleText(QStringLiteral("Angular Straggling & Rutherford scattering probabilities in compound"));
    graph->ShowProgress();

    std::vector<const distribution *> probabilities, energies;
    Legends probabilityNames, energyNames;
    // Unused ingredient slots are skipped in both lists, so a probability curve and its energy
    // curve share position and name.
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!s.IsIngredientUsed(i)) continue;
        const QString name = QStringLiteral("scattering in ") + QString::fromLatin1(s.ingredients[i].GetName(10));
        probabilities.push_back(s.singleScattering[i].get());
        probabilityNames.Add(name);
        energies.push_back(s.energyAtAngle[i].get());
        energyNames.Add(name);
    }
    // These two have no energy counterpart: three used ingredients give five probability curves
    // but three energy curves, hence the separately sized weight vectors below.
    probabilities.push_back(s.gaussian.get());
    probabilityNames.Add(QStringLiteral("Angular Straggling in Compound"));
    probabilities.push_back(s.total.get());
    probabilityNames.Add(QStringLiteral("Final total"));
    graph->SetProgress(50);
    graph->SetProgress(100);
    graph->HideProgress();
    graph->CreatePlots(4, false);

    const distribution &total = *s.total;
    const double lastAngle = total.MaxX();
    const double sigma = s.gaussWidth;
    double smallest = 1e300, largest = 0;
    for (int i = 0; i <= total.n; ++i) {
        // Zeros are left out of the minimum because a logarithmic axis cannot start at 0.
        if (total.values[i] > 0) smallest = std::min(smallest, total.values[i]);
        largest = std::max(largest, total.values[i]);
    }
    // With no positive value, smallest would still be 1e300, so a plain 1e-10 to 1 range replaces
    // both limits.
    if (!(largest > 0)) {
        smallest = 1e-10;
        largest = 1;
    }
    // Narrows the view to the region set by the straggling width: sigma = 4 and a last angle of
    // 180 give min(181, 8) = 8 degrees.
    const double zoom = std::min(lastAngle + 1, 1.5 * sigma + 2);
    // The curve's value at the right edge sets the floor of the zoomed plot; smallest stands in if
    // that value is lower, which keeps the logarithmic axis above 0.
    const double atZoom = std::max(total.ValueAt(zoom, 2, false), smallest);
    // Starting both limits at the mean energy keeps it in range and gives a usable frame even if
    // no energy curve exists.
    double eLow = s.meanEnergy, eHigh = s.meanEnergy;
    for (const distribution *e : energies) {
        if (!e) continue;
        for (int i = 0; i <= e->n; ++i) {
            // Zero entries do not pull the lower limit down to 0.
            if (e->values[i] > 0) eLow = std::min(eLow, e->values[i]);
            eHigh = std::max(eHigh, e->values[i]);
        }
    }
    // Each rectangle takes one quarter of the 1000 by 1000 area. The probability plots start at
    // 0.009 rather than 0, which the logarithmic angle axis of the first one requires.
    struct SubPlot
    {
        const char *note;
        double rect[4];
        double x0, x1, y0, y1;
        bool logX, logY;
    } const sub[4] = {
        {"P: log-log", {0, 1000, 500, 500}, 0.009, lastAngle + 1, 0.9 * smallest, 1.1 * largest, true, true},
        {"P: lin-log", {0, 500, 500, 0}, 0.009, lastAngle + 1, 0.9 * smallest, 1.1 * largest, false, true},
        {"P: lin-log zoom", {500, 1000, 1000, 500}, 0.009, zoom, 0.9 * atZoom, 1.1 * largest, false, true},
        {"Energy after Scattering", {500, 500, 1000, 0}, 0, lastAngle + 1, 0.9 * eLow, 1.1 * eHigh, false, false},
    };
    const double grazing = s.limits[0];
    for (int k = 0; k < 4; ++k) {
        const SubPlot &p = sub[k];
        if (k >= static_cast<int>(graph->plots.size())) break;
        TMyPlot *target = graph->plots[k];
        target->SetNoteText(QString::fromLatin1(p.note));
        graph->SetupPlot(k, p.rect[0], p.rect[1], p.rect[2], p.rect[3], 0, p.x0, p.x1, p.y0, p.y1, p.logY, true,
                         p.logX);
        // The first three sub-plots show the same probability curves on different scales; the last
        // one shows the energies.
        if (k < 3) {
            std::vector<double> weights(probabilities.size(), 1.0);
            target->SetDistributions(static_cast<int>(probabilities.size()), probabilities.data(),
                                     probabilityNames.Data(), weights.data(), 1, true, 1, false);
            target->SetAxisTitles("Angle [Lab-deg]", "Probability [1/deg]");
        } else {
            std::vector<double> weights(energies.size(), 1.0);
            target->SetDistributions(static_cast<int>(energies.size()), energies.data(), energyNames.Data(),
                                     weights.data(), 1, true, 1, false);
            target->SetAxisTitles("Angle [Lab-deg]", "Energy in the middle of the compound [MeV/u]");
        }
        // Half-width and centre of the band between the grazing angle of slot 0 and 1.18 sigma,
        // whichever is larger. Grazing 2 and sigma 5 give 1.95 around 3.95, that is 2 to 5.9
        // degrees.
        target->SetXMarker(std::fabs(grazing - 1.18 * sigma) / 2, (grazing + 1.18 * sigma) / 2);
    }

    graph->SetInfoLine(FormatSettingsSummaryHtml(0, false), 0);
    QString line1 = QStringLiteral("Grazing & maximum kinematic angles (in degrees) @ middle of material:");
    for (int i = 0; i < Compound::SlotCount; ++i)
        if (s.IsIngredientUsed(i))
            line1 += QString::asprintf("   [%d] %s : %.1f  &  %.2f;", i, s.ingredients[i].GetName(10), s.limits[i],
                                       s.limits[5 + i]);
    graph->SetInfoLineText(line1, 1);
    // The shares are relative to the sum: S = 0.9 and R = 0.3 give 75% and 25%, with IRatio =
    // 1.200. A sum of 0 prints zero shares instead of dividing by it.
    const double S = s.limits[21], R = s.limits[20], sum = S + R;
    graph->SetInfoLineText(
        QString::asprintf("RMS<sub>Straggling</sub><sup>space</sup> : %.2f deg;   &nbsp; Contribution:  &nbsp; "
                          "Straggling %.1f%% &nbsp; & &nbsp; Rutherford scattering tail %.2g%%; &nbsp; IRatio=%.3f",
                          sigma, sum > 0 ? 100 * S / sum : 0.0, sum > 0 ? 100 * R / sum : 0.0, sum),
        2);
    graph->ShowGraph(2);
    return graph;
}
