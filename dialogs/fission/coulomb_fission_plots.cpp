/*
 * Draws the Coulomb fission plots, each in a window of its own. The plot functions take the same
 * path: test the globals they need, open a window with its gauge, let a Fill function compute
 * curves into a local structure, end the progress, then lay out the axes, curves, markers and
 * information lines and call ShowGraph. StopFlag is shared with the calculation, so it is cleared
 * on both sides of that step. The curve and legend pointers handed to a plot point into the local
 * data, which therefore lives until the function returns.
 */
#include "dialogs/fission/coulomb_fission_plots.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/coulomb_fission_plots.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The four quarters of the plot scene: upper left, lower left, upper right,
// lower right (corners in scene units, y upward).
constexpr double Quarter[4][4] = {
    {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};

// A new plot window, shown, titled and with its progress gauge up.
TGraph *NewPlotWindow(int mode, const QString &title)
{
    // The window is shown before the calculation so that the gauge is visible during it. Clearing
    // StopFlag keeps a stop left over from earlier work from ending the new run.
    auto *graph = new TGraph(nullptr, 1, mode);
    graph->show();
    graph->SetTitleText(title);
    graph->ShowProgress();
    StopFlag = 0;
    return graph;
}

// The progress callback of the engine: the window's gauge, which shows how
// far the calculation is and keeps the windows alive.
PlotProgress GaugeOf(TGraph *graph)
{
    // The callback keeps the bare window pointer, so it must not be called after the window is
    // gone.
    return [graph](int percent) { graph->SetProgress(percent); };
}

// Ends the progress bracket; a stop leaves no raised flag behind.
void EndProgress(TGraph *graph)
{
    graph->HideProgress();
    StopFlag = 0;
}

QString TargetLabel()
{
    return TargetBlock && TargetBlock->material ? TargetBlock->material->Label(0, true) : QString();
}

// "beam + target" with the beam's title in HTML.
QString ReactionLine()
{
    // Projectile is not tested here; callers have to do that first. A missing target merely leaves
    // the part after the plus sign empty.
    return QString("%1 + %2").arg(QString::fromLatin1(Projectile->Title(0)), TargetLabel());
}

QString HtmlName(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// The horizontal line at 1 suits an axis that shows probabilities; PlotEMExcitation asks for it in
// its fourth subplot alone.
void Markers(TMyPlot *plot, double x, bool horizontalAtOne)
{
    plot->SetXMarker(1e-4, x);
    if (horizontalAtOne) plot->SetYMarker(1e-4, 1);
}

// Builds a list of addresses into the caller's array, not copies, so the array has to outlive the
// list. count must not exceed K.
template <size_t K>
std::vector<const distribution2 *> Pointers(const distribution2 (&curves)[K], int count = K)
{
    std::vector<const distribution2 *> p;
    for (int i = 0; i < count; ++i) p.push_back(&curves[i]);
    return p;
}

const char *NormalizationText(int mode)
{
    return mode == 0 ? "Total fission cross section is normalized to 1 mb"
                     : "Normalized to fission deexcitation channel of EM excitation";
}

// The three information lines of the fragment plots: the reaction (only with
// the EM weights), the fissile nucleus and the setting fragment, and the
// normalisation.
void FragmentInfoLines(TGraph *graph, int mode, const char *separator)
{
    if (mode == 1) graph->SetInfoLineText(ReactionLine(), 0);
    graph->SetInfoLineText(QString("Fissile nucleus:  %1%2Setting fragment:  %3")
                               .arg(HtmlName(*Projectile), separator, HtmlName(*SettingFragment)),
                           1);
    graph->SetInfoLineText(NormalizationText(mode), 2);
}

const char *CrossSectionTitle(int mode)
{
    return mode == 0 ? "Cross section (mb)" : "d(CS)/d(Ex) [mb/MeV]";
}

} // namespace

// Returns without a window if the beam, the target block or its material is missing, as the
// excitation is computed from all of them.
void PlotEMExcitation()
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return;
    TGraph *graph = NewPlotWindow(1, "Electromagnetic excitation");
    EMExcitationCurves c;
    FillEMExcitationCurves(c, *Projectile, *TargetBlock->material, Projectile->energy,
                           [graph](int percent) { graph->SetProgress(percent); });
    EndProgress(graph);

    graph->CreatePlots(4, false);
    // One weight per curve. The curve count comes from each subplot's list, so a list of more than
    // six would need a longer array.
    const double ones[6] = {1, 1, 1, 1, 1, 1};
    const double Elo = 2, Ehi = 38;
    // One row per subplot, so that a single loop can draw all four. The lower limit of the
    // probability axis is the smallest positive cross section divided by the largest: 0.01 and 100
    // give 0.0001. If the largest is 0 the limit is 0, which avoids a division by zero.
    const struct
    {
        std::vector<const distribution2 *> curves;
        double xlo, xhi, ylo, yhi;
        bool log;
        const char *xTitle, *yTitle, *note;
        bool barrier;
    } subplots[4] = {
        {Pointers(c.resonances), Elo, Ehi, c.csMinPositive, c.csMax, true, "Energy (MeV)",
         "dSigma/dE (mb/MeV)", "Diff. cross section", true},
        {Pointers(c.photons), c.xiLow, c.xiHigh, c.photonMinPositive, c.photonMax, true, "X= E*R / G*h_bar*v",
         "E.Ph. number", "equivalent photons number", false},
        {Pointers(c.channels), Elo, Ehi, c.csMinPositive, c.csMax, true, "Energy (MeV)", "dSigma/dE (mb/MeV)",
         "deexcitation channels", true},
        {Pointers(c.probabilities), Elo, Ehi, c.csMax > 0 ? c.csMinPositive / c.csMax : 0, 1, false,
         "Energy (MeV)", "P<sub>f</sub>  or  P<sub>xn</sub>", "deexcitation probabilities", true},
    };
    // The row number also picks the quarter, and quarters run down the left side first: row 1, the
    // photon numbers, lies below row 0, and row 2 starts the right side.
    for (int p = 0; p < 4; ++p) {
        const auto &s = subplots[p];
        const double *q = Quarter[p];
        graph->SetupPlot(p, q[0], q[1], q[2], q[3], 0, s.xlo, s.xhi, s.ylo, s.yhi, s.log, true, false);
        TMyPlot *plot = graph->plots[p];
        // The curves carry their legends as their names.
        std::vector<const char *> legends;
        // The pointers lead to the names inside c, so c must stay unchanged until the curves are
        // set.
        for (const distribution2 *d : s.curves) legends.push_back(d->name);
        plot->SetXYCurves(int(s.curves.size()), s.curves.data(), legends.data(), ones, 1, true, 1, false);
        plot->SetAxisTitles(s.xTitle, s.yTitle);
        plot->SetNote(s.note);
        if (s.barrier) Markers(plot, c.barrier, p == 3);
    }
    graph->SetInfoLineText(ReactionLine(), 0);
    graph->SetInfoLineText(QString::asprintf("Total EM excitation cross section: %.3f barn", c.totalBarn), 1);
    graph->SetInfoLineText(
        QString::asprintf("Fission &rarr;  CS: %.1f mb;  &nbsp;  &lt;E&gt;: %.1f MeV;    &nbsp;   "
                          "sigma(E): %.1f MeV;  &nbsp;     Barrier(",
                          c.fissionCS, c.fissionMean, c.fissionSigma) +
            HtmlName(*Projectile) + QString::asprintf("): %.1f MeV", c.barrier),
        2);
    graph->ShowGraph(2);
}

void PlotEMCrossSectionsVsEnergy()
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return;
    TGraph *graph = NewPlotWindow(0, "Electromagnetic & EM Fission cross sections");
    EMCrossSectionCurves c;
    FillEMCrossSectionCurves(c, nullptr, [graph](int percent) { graph->SetProgress(percent); });
    EndProgress(graph);

    graph->CreatePlots(2, false);
    const double ones[2] = {1, 1};
    // Left half for the cross sections, right half for mean and width of the excitation energy,
    // both up to 3100 MeV/u. The headroom differs: a largest total of 5000 mb puts the left top at
    // 5500, a largest mean of 14 MeV puts the right top at 15.
    graph->SetupPlot(0, 0, 1000, 500, 0, 0, 0, 3100, c.fissionMin, 1.1 * c.totalMax, false, true, false);
    graph->SetupPlot(1, 500, 1000, 1000, 0, 0, 0, 3100, c.sigmaMin, c.meanMax + 1, false, true, false);
    const distribution2 *left[2] = {&c.totalEM, &c.emFission},
                        *right[2] = {&c.meanExcitation, &c.sigmaExcitation};
    static const char *const leftLegends[2] = {"total EM", "EM Fission"};
    static const char *const rightLegends[2] = {"<Ex> fission", "sigma (d_Ex)"};
    TMyPlot *p0 = graph->plots[0], *p1 = graph->plots[1];
    p0->SetXYCurves(2, left, leftLegends, ones, 1, true, 3, true);
    p0->SetAxisTitles("Projectile Energy (MeV/u)", "Cross section (mb)");
    p0->SetNote("cross sections");
    p0->SetXMarker(1e-4, c.barrier);
    p1->SetXYCurves(2, right, rightLegends, ones, 1, true, 3, true);
    p1->SetAxisTitleTexts("Projectile Energy (MeV/u)",
                          QString("%1 (MeV)").arg("Average fission deexcitation energy"));
    p1->SetNote("Average fission deexcitation energy");
    graph->SetInfoLineText(QString("%1 + %2").arg(HtmlName(*Projectile), TargetLabel()), 1);
    graph->ShowGraph(0);
}

// Form 0 draws summed cross sections, other forms the cut through the setting fragment. The result
// is null, with no window opened, if the beam or the setting fragment is missing. No target is
// demanded.
TGraph *PlotFissionFragmentCS(QObject *parent, int form)
{
    if (!Projectile || !SettingFragment) return nullptr;
    const int mode = FissionCSNormalizationMode;
    TGraph *graph = NewPlotWindow(1, "Fission fragment cross sections");
    FragmentCSPlotData d;
    FillFragmentCSPlot(d, parent, form, mode, GaugeOf(graph));
    EndProgress(graph);

    graph->CreatePlots(4, false);
    // legendTexts owns the bytes that legends points to, so it has to live until the last subplot
    // is set. The format pads to three places: a step of 5 reads dEx=5 followed by blanks. Steps
    // must have at least six entries for the loop below.
    std::vector<QByteArray> legendTexts;
    for (double step : FragmentCSPlotData::Steps)
        legendTexts.push_back(QString::asprintf("dEx=%-3.0f ", step).toLatin1());
    const char *legends[6];
    for (int k = 0; k < 6; ++k) legends[k] = legendTexts[k].constData();
    static const char *const summaryTitles[4] = {"Neutrons (Initial)", "Neutrons", "Protons", "Mass number"};
    static const char *const partialTitles[4] = {"Protons", "Protons", "Neutrons", "Protons"};
    static const char *const partialKeys[4] = {"Ninit", "N", "Z", "A"};
    // The fixed number named in each partial plot's note. For a fragment with Z = 50 and N = 82
    // the notes read Ninit = 82, N = 82, Z = 50 and A = 132.
    const int partialValues[4] = {SettingFragment->N, SettingFragment->N, SettingFragment->Z,
                                  SettingFragment->A};
    for (int p = 0; p < 4; ++p) {
        const double *q = Quarter[p];
        graph->SetupPlot(p, q[0], q[1], q[2], q[3], 0, d.xLow[p], d.xHigh[p], d.yLow[p], d.yHigh[p], true,
                         true, false);
        TMyPlot *plot = graph->plots[p];
        // The list made by Pointers is a temporary; it lasts until this call has returned, but its
        // data pointer must not be kept beyond that.
        plot->SetXYCurves(6, Pointers(d.curves[p]).data(), legends, d.weights, 1, true, form == 0 ? 1 : 0,
                          false);
        const char *xTitle = form == 0 ? summaryTitles[p] : partialTitles[p];
        plot->SetAxisTitles(xTitle, CrossSectionTitle(mode));
        plot->SetNoteText(form == 0 ? QString("CS versus %1").arg(xTitle)
                                    : QString("%1 = %2").arg(partialKeys[p]).arg(partialValues[p]));
        plot->SetXMarker(1e-4, d.markers[p]);
    }
    FragmentInfoLines(graph, mode, "     &nbsp;  ");
    graph->ShowGraph(2);
    return graph;
}

// Like the fragment plot it returns null without a beam or setting fragment. showMode 1 gives the
// logarithmic axis; other modes draw linearly.
TGraph *PlotFragmentExcitationFunctions(QObject *parent, int showMode, int count)
{
    if (!Projectile || !SettingFragment) return nullptr;
    const int mode = FissionCSNormalizationMode;
    TGraph *graph = NewPlotWindow(1, "Fission fragment excitation functions");
    FragmentExcitationPlotData d;
    FillFragmentExcitationPlot(d, parent, showMode, count, mode, GaugeOf(graph));
    EndProgress(graph);

    graph->CreatePlots(1, false);
    // The energy window follows the barrier and does not go below 0: a barrier of 6 MeV shows 5 to
    // 117, one of 0.4 MeV shows 0 to 111.4.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, std::max(0.0, d.barrier - 1), d.barrier + 111, d.yMin, d.yMax,
                     showMode == 1, true, false);
    std::vector<const distribution2 *> curves;
    std::vector<const char *> legends;
    // legends needs an entry for every curve, as one index runs over both. The c_str pointers hold
    // as long as d.legends is not changed.
    for (size_t k = 0; k < d.curves.size(); ++k) {
        curves.push_back(&d.curves[k]);
        legends.push_back(d.legends[k].c_str());
    }
    // The number of curves is known only after the calculation, so the weights are made to
    // measure.
    const std::vector<double> ones(curves.size(), 1.0);
    TMyPlot *plot = graph->plots[0];
    plot->SetXYCurves(int(curves.size()), curves.data(), legends.data(), ones.data(), showMode, true, 2,
                      showMode != 0);
    plot->SetAxisTitles("Excitation energy (MeV)", CrossSectionTitle(mode));
    plot->SetXMarker(1e-4, d.barrier);
    FragmentInfoLines(graph, mode, "   &nbsp;    ");
    graph->ShowGraph(0);
    return graph;
}

void PlotFissionBarrierPotential()
{
    BarrierPotentialCurves c;
    const Celement *nucleus = FissioningNucleus();
    // Tested before the window opens, because its title already needs the nucleus.
    if (!nucleus) return;
    TGraph *graph =
        NewPlotWindow(1, QString("Potential energy at fission barrier for %1").arg(HtmlName(*nucleus)));
    const bool filled = FillBarrierPotentialCurves(c, [graph](int percent) { graph->SetProgress(percent); });
    EndProgress(graph);
    // Without curves the window still opens fully, showing its title and no plot. The gauge has
    // been closed before this point on both paths.
    if (!filled) {
        graph->ShowGraph(0);
        return;
    }
    graph->CreatePlots(1, false);
    // The neutron axis stops 1.5 short of either end: N = 146 gives 1.5 to 144.5. The vertical
    // marker below then stands at 73, the equal split.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 1.5, c.N - 1.5, c.yMin - 1, c.yMax, false, true, false);
    const distribution2 *curves[2] = {&c.liquidDrop, &c.withShells};
    static const char *const legends[2] = {"V(LD)", "V(LD+shells)"};
    const double ones[2] = {1, 1};
    TMyPlot *plot = graph->plots[0];
    plot->SetXYCurves(2, curves, legends, ones, 1, true, 1, false);
    plot->SetAxisTitles("Neutron Number", "V (MeV)");
    plot->SetXMarker(1e-4, c.N / 2.0);
    plot->SetYMarker(1e-4, 0);
    const OptionsRecordType &o = *OptionsRecord;
    const FissionShell *shells[2] = {&o.FissionShell0, &o.FissionShell1};
    for (int i = 0; i < 2; ++i)
        graph->SetInfoLineText(
            QString::asprintf("shell #<b>%d</b>: &nbsp;   N = %d;  &nbsp;    dU = %.2f MeV;   &nbsp;    "
                              "2C = %.2f MeV",
                              i + 1, shells[i]->N, shells[i]->dU, shells[i]->C),
            i + 1);
    graph->ShowGraph(0);
}
