// The two plots of the secondary-reactions dialog: the coefficients of the
// transmission runs' cache on the nuclide chart, and the reduced cross
// sections as curves per line or as a chart.
#include "dialogs/fission/tsecreact_dlg.h"

#include "core/distributions/nuclide_axes.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2_dlg.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reaction_views.h"
#include "reactions/secondary_reactions.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The dialog's main source has the same accessor. Both must name element 0, or the entry count
// that enables the plot buttons would belong to another cache than the one drawn.
SecondaryReactionCache &TransmissionCache()
{
    return SecondaryReactionCaches[0];
}

// "beam + target &rarr; fragment": the start of the first information line.
QString ReactionStart()
{
    // A missing part is left blank instead of stopping the line: no projectile gives an empty
    // beam, no target material a space, and without a current fragment the line ends at the arrow.
    QString beam = Projectile ? QString::fromLatin1(Projectile->Title(0)) : QString();
    QString target = " ";
    if (TargetBlock && TargetBlock->material) target = TargetBlock->material->Label(3, true);
    QString line = QString("%1 + %2 &rarr; ").arg(beam, target);
    if (CurrentFragment) line += QString::fromLatin1(CurrentFragment->GetName(10));
    return line;
}

// "1st reaction: mechanism; 2nd reaction: model".
QString ReactionsLine()
{
    // Without an option record code 0 is named. A code outside the name table gives an empty name,
    // so the table is not read past its ends.
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    const char *first =
        mechanism >= 0 && mechanism < ReactionCodeCount ? ReactionCodeNames.Descriptive[mechanism] : "";
    return QString::asprintf("1<sup>st</sup> reaction: %s; &nbsp; 2<sup>nd</sup> reaction: %s", first,
                             SecondaryCrossSectionName(OptionsRecord ? OptionsRecord->CrossSectionSR : -1));
}

} // namespace

// Draws each coefficient above zero as a cell at its N and Z, in a graph window without a parent.
// Nothing opens when the cache is empty or there is no projectile.
void TSecReactDlg::CmCoefPlot()
{
    SecondaryReactionCache &cache = TransmissionCache();
    const int entries = cache.Last() + 1;
    if (entries <= 0 || !Projectile) return;
    std::vector<double> values(static_cast<size_t>(entries));
    // values[i] belongs to cache.Nucleus(i); the loop below pairs coefficient and nuclide by this
    // common index.
    SecondaryReactionValues(1, values.data(), cache);

    auto *graph = new TGraph(nullptr, 25, 1);
    graph->show();
    graph->SetTitleText("Secondary reactions coefficients for transmission calculations");
    graph->ShowProgress();
    const int Zb = Projectile->Z, Nb = Projectile->N;
    std::vector<double> x, y, value;
    // The search for the lowest Z and N starts at the upper corner used by CalculateAll, so the
    // axes stay valid even if no entry is drawn: for a projectile with N = 28 the N axis then runs
    // from 28.6 to 31.4.
    int lowZ = Zb + 1, lowN = Nb + 2;
    for (int i = 0; i < entries; ++i) {
        const Celement *n = cache.Nucleus(i);
        // Written as "not above zero" so that a NaN is skipped too; a test for <= 0 would let it
        // through.
        if (!n || !(values[size_t(i)] > 0)) continue;
        x.push_back(n->N);
        y.push_back(n->Z);
        value.push_back(values[size_t(i)]);
        lowZ = std::min(lowZ, n->Z);
        lowN = std::min(lowN, n->N);
    }
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    // The frame goes 1.4 beyond the outermost nuclides. A cell takes 0.5 of that, so 0.9 stays
    // free around it; the lower ends are cut at 0.
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, std::max(0.0, lowN - 1.4), Nb + 2 + 1.4, std::max(0.0, lowZ - 1.4),
                     Zb + 1 + 1.4, false, true, false);
    // A nuclide's cell is one unit wide and high, so one array of halves serves both axes.
    const std::vector<double> half(x.size(), 0.5);
    plot->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), false, 25, nullptr,
                   nullptr);
    plot->SetAxisTitles("Neutrons(N)", "Protons(Z)");
    plot->SetNuclideAxes(2, 0);
    plot->SetValueUnit(" ");
    graph->SetInfoLineText(ReactionStart() + QString::asprintf("   (NPsec=%d); &nbsp; <small>Coefficients for "
                                                               "fragments with NONZERO primary production cross "
                                                               "section</small>",
                                                               SecondaryReactionPoints),
                           0);
    graph->SetInfoLineText(ReactionsLine(), 1);
    // The first number counts the whole cache, the second only the drawn cells; the difference is
    // what the loop skipped.
    graph->SetInfoLineText(QString::asprintf("Total number of SR coefficients = %d; &nbsp;&nbsp;   Number with "
                                             "nonzero primary cross sections = %d",
                                             entries, int(x.size())),
                           2);
    // The order is N, then Z, following the axes and not the Z, N order of Celement.
    plot->MarkNucleus(Nb, Zb, 0.25);
    plot->SetNuclideBackground(2, 0);
    graph->Redraw();
    graph->ShowGraph(0);
    graph->move(graph->pos() - QPoint(50, 50));
}

// The chooser yields the axes and the limits, ReducedCrossSectionLines gathers the values, and one
// of three drawings follows: a chart of cells, a single derived curve, or one curve per line.
// PlotDimension is read only after the chooser was accepted. The information lines at the end are
// common to all three.
void TSecReactDlg::CmReducedPlot()
{
    SecondaryReactionCache &cache = TransmissionCache();
    const int entries = cache.Last() + 1;
    if (entries <= 0 || !Projectile) return;
    ChartAxisRange choice;
    PlotLimits limits;
    {
        auto chooser = std::make_unique<TPlotCS2Dlg>(nullptr, &choice, &limits, -777);
        if (chooser->exec() != QDialog::Accepted) return;
    }
    const bool chart = PlotDimension == 1;
    const int type = choice.kindX;
    std::vector<double> reduced(static_cast<size_t>(entries));
    SecondaryReactionValues(0, reduced.data(), cache);

    auto *graph = new TGraph(nullptr, chart ? 25 : 1, 1);
    // A QPointer turns null when the graph is deleted. The progress callback and the code after
    // the gathering test it before they touch the window, so a graph that is gone by then ends the
    // method quietly.
    QPointer<TGraph> alive(graph);
    graph->show();
    graph->SetTitleText("Reduced cross sections");
    graph->ShowProgress();
    const ReducedPlotData d = ReducedCrossSectionLines(
        type, choice.kindY, limits, chart, reduced.data(), cache, [&alive](int j, int n) {
            // Integer arithmetic on a scale of 25: j = 100 of n = 200 gives 12. The test of n
            // keeps the division from a zero divisor.
            if (alive && n > 0) alive->UpdateProgress(j * 25 / n);
        });
    if (!alive) return;
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    // These are the axis codes the data came back with. For the derived types 5 to 8 the requested
    // type names the y axis and t the x axis, so type and t are not interchangeable below.
    const int t = d.type, k = d.kind;
    const bool derived = type >= 5 && type <= 8;
    // The beam's values on the two axes.
    int beamLine = 0, beamX = 0;
    NuclideAxisValues(Projectile->Z, Projectile->N, t, k, true, beamLine, beamX);

    if (chart) {
        std::vector<double> x, y, value;
        for (const ReducedPlotCell &c : d.cells) {
            x.push_back(c.x);
            y.push_back(c.y);
            value.push_back(c.value);
        }
        // The range 0 to 1 serves an empty chart, where the minimum and maximum of the vectors do
        // not exist and must not be dereferenced.
        double xlo = 0, xhi = 1, ylo = 0, yhi = 1;
        if (!x.empty()) {
            xlo = *std::min_element(x.begin(), x.end()) - 1;
            xhi = *std::max_element(x.begin(), x.end()) + 1;
            ylo = *std::min_element(y.begin(), y.end()) - 1;
            yhi = *std::max_element(y.begin(), y.end()) + 1;
        }
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, xlo, xhi, ylo, yhi, false, true, false);
        const std::vector<double> half(x.size(), 0.5);
        plot->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), false, 25,
                       nullptr, nullptr);
        plot->SetAxisTitles(ChartAxisTitles[t], ChartAxisTitles[k]);
        plot->SetNuclideAxes(t, k);
        plot->SetValueUnit("mb");
        // On the chart the lines lie along x, so beamLine is the x value and beamX the y value. In
        // the plot of curves per line, beamX is the value along x.
        plot->MarkNucleus(beamLine, beamX, 0.4);
        plot->SetNuclideBackground(t, k);
        plot->ToggleScaledBoxes();
        graph->Redraw();
        plot->SetYMarker(0.5, beamX);
        plot->SetXMarker(0.5, beamLine);
    } else if (derived && d.derived) {
        // This branch needs a derived type and a curve that was really built; without the curve
        // the lines are drawn one by one below. The x range comes from the first and last line,
        // which relies on the lines being ordered by value.
        const double first = d.lines.empty() ? 0 : d.lines.front().value;
        const double last = d.lines.empty() ? 0 : d.lines.back().value;
        // Type 5 gets a fixed margin, the others a factor that keeps the low end above zero: a
        // smallest value of 2 starts the axis at 1.9 for type 5 and at 1.8 otherwise.
        double low = type == 5 ? d.derivedMinPositive - 0.1 : 0.9 * d.derivedMinPositive, high = d.derivedMax;
        if (!(d.derivedMinPositive <= d.derivedMax)) { // no positive point: an empty frame
            low = type == 5 ? 0 : 0.1;
            high = 1;
        }
        graph->SetupPlot(0, 0, 1000, 1000, 0, 1, first - 0.4, last + 0.6, low, high, type != 5, true, false);
        const distribution *curve = d.derived.get();
        // The array has to be a named variable: a pointer taken from a temporary would dangle
        // before SetDistributions reads it.
        const QByteArray legend = d.derivedLabel.toLatin1();
        const char *legends[1] = {legend.constData()};
        const double weight = 1;
        plot->SetDistributions(1, &curve, legends, &weight, 1, true, 0, true);
        const QString yTitle = QString(ChartAxisTitles[type]) + (type == 5 ? "" : "[mb]");
        // Along x the lines: the quantity the type is summed or averaged at.
        plot->SetAxisTitles(ChartAxisTitles[t], yTitle.toLatin1().constData());
        plot->SetXMarker(0.5, beamLine);
    } else {
        // The low end is taken from the smallest positive value, so points at zero do not pull it
        // down to zero.
        double xlo = d.xMin - 0.4, xhi = d.xMax + 0.6, ylo = 0.9 * d.valueMinPositive, yhi = 1.01 * d.valueMax;
        if (d.count == 0) { // nothing on the lines: an empty frame
            xlo = 0;
            xhi = 1;
            ylo = 0.1;
            yhi = 1;
        }
        graph->SetupPlot(0, 0, 1000, 1000, 0, 0, xlo, xhi, ylo, yhi, true, true, false);
        std::vector<const distribution *> curves;
        std::vector<QByteArray> names;
        std::vector<const char *> legends;
        std::vector<double> weights;
        // legends holds pointers into these strings, so names must live until SetDistributions has
        // been called. Reserving the full size avoids regrowth while the pointers are collected.
        names.reserve(d.lines.size());
        for (const ReducedPlotLine &line : d.lines) {
            curves.push_back(line.points.get());
            names.push_back(line.label.toLatin1());
            legends.push_back(names.back().constData());
            weights.push_back(line.weight);
        }
        plot->SetDistributions(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, true, 0,
                               true);
        plot->SetAxisTitles(ChartAxisTitles[k], "Cross Section (mb)");
        plot->SetXMarker(0.5, beamX);
    }
    graph->SetInfoLineText(ReactionStart() + QString::asprintf("   (NP<sub>sec</sub>=%d)", SecondaryReactionPoints),
                           0);
    graph->SetInfoLineText(ReactionsLine(), 1);
    graph->SetInfoLineText(QString::asprintf("Total number of SR coefficients = %d; &nbsp;  Number of reduced CS = "
                                             "%d  <sup>(bad1=%d;  bad2=%d;  bad3=%d)</sup>",
                                             entries, d.count, d.bad1, d.bad2, d.bad3),
                           2);
    graph->ShowGraph(1);
}
