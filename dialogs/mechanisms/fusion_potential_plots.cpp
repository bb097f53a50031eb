// The fusion dialog's potential and barrier plots: the curves and cells come
// from reactions/fusion_plots; here they are handed to a new plot window
// with their ranges, markers and texts.
#include "dialogs/mechanisms/fusion_mechanism.h"

#include "core/distributions/distribution.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fusion_plots.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Sub-plot places in the 1000 x 1000 scene (y upward).
void SetupLeftHalf(TGraph *w, double xmin, double xmax, double ymin, double ymax)
{
    // The four numbers after the plot index are left, top, right and bottom in scene units. Here
    // the plot spans x 0 to 500 over the full height, with bottom 0 below top 1000 because y grows
    // upward.
    w->SetupPlot(0, 0, 1000, 500, 0, 1, xmin, xmax, ymin, ymax, false, true, false);
}
void SetupRightHalf(TGraph *w, double xmin, double xmax, double ymin, double ymax)
{
    w->SetupPlot(1, 500, 1000, 1000, 0, 1, xmin, xmax, ymin, ymax, false, true, false);
}

// The vertical marker pair at a and b, and the horizontal one.
void MarkX(TMyPlot *p, double a, double b, double leastHalfWidth = 0)
{
    // SetXMarker takes a half-width and a centre, not two positions. For a = 10 and b = 12 it gets
    // 1 and 11, which puts the lines back at 10 and 12; fabs makes the order of a and b
    // irrelevant. leastHalfWidth keeps nearly equal values apart, while its default of 0 lets
    // equal values give a zero half-width.
    p->SetXMarker(std::max(leastHalfWidth, std::fabs(a - b) / 2), (a + b) / 2);
}
void MarkY(TMyPlot *p, double a, double b, double leastHalfWidth = 0)
{
    p->SetYMarker(std::max(leastHalfWidth, std::fabs(a - b) / 2), (a + b) / 2);
}

// The window's progress while the data are made; it may be closed meanwhile.
std::function<void(int)> ProgressOf(const QPointer<TGraph> &window)
{
    // The lambda holds a reference to the caller's QPointer, so that variable must outlive the
    // returned function; passing a raw pointer would bind a temporary and leave the reference
    // dangling. The QPointer turns null once the window is destroyed, and later progress calls
    // then do nothing. The callback returns nothing, so it cannot tell the calculation to stop.
    return [&window](int percent) {
        if (window) window->SetProgress(percent);
    };
}

// After the data: progress hidden, two sub-plots; false when the window was closed.
bool StartTwoPlots(TGraph *window)
{
    // A QPointer argument converts to null when its window was destroyed during the calculation,
    // and the caller must then return without touching the window.
    if (!window) return false;
    window->HideProgress();
    // The sub-plots have to exist before the plot commands call SetupPlot or index window->plots.
    window->CreatePlots(2, false);
    return true;
}

// The plot commands use row 0 for the reaction, row 1 for the numbers and row 2 for what the
// marker lines mean.
void SetInfoLines(TGraph *window, const QString &line0, const QString &line1, const QString &line2)
{
    window->SetInfoLineText(line0, 0);
    window->SetInfoLineText(line1, 1);
    window->SetInfoLineText(line2, 2);
}

void SetCurves(TMyPlot *p, int n, const distribution *const *curves, const char *const *names, int method)
{
    // Every curve gets weight 1. The array has eight entries, so n must stay at or below 8, which
    // also limits PotentialComponentCount and PotentialTotalCount.
    const double weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    p->SetDistributions(n, curves, names, weights, 1, true, method, false);
}

} // namespace

FusionPlotMomenta FusionMechanism::PlotMomenta() const
{
    // lCrit is the stored member, whereas Lmax is taken from Momenta() at each call.
    return {lCrit, Momenta().Lmax()};
}

// The parameter kind hides the dialog's member of the same name: here it selects the plot window's
// kind, not residues or fission.
TGraph *FusionMechanism::OpenPlotWindow(int kind, const char *title, bool progress)
{
    // Without a parent the window is not deleted with the dialog. lastPlot is a QPointer and does
    // not keep it alive either; it becomes null when the window goes.
    auto *window = new TGraph(nullptr, kind, 1);
    lastPlot = window;
    window->show();
    window->SetTitleText(title);
    if (progress) window->ShowProgress();
    return window;
}

void FusionMechanism::Cm_PLOT_Bass()
{
    if (!HasReaction()) return;
    const BassPlotData d = MakeBassPlot(reaction);
    // The data are made before any window is opened, so an unusable result leaves no empty window
    // behind.
    if (!d.Usable()) return;
    TGraph *window = OpenPlotWindow(1, "Fusion Cross Section from Bass", false);
    // The result needs no test, as no calculation runs between opening the window and this call.
    StartTwoPlots(window);
    SetupLeftHalf(window, d.xmin, d.xmax, 0, 2.5 * std::max(d.sigmaClassical, d.sigmaQuantum));
    SetupRightHalf(window, d.xmin, d.xmax, d.potentialMin - 5, d.potentialMax + 5);

    TMyPlot *left = window->plots[0], *right = window->plots[1];
    const distribution *cs[2] = {d.classical.get(), d.quantum.get()};
    const char *csNames[2] = {"Classical", "Quantum-Mechanical"};
    // When both cross sections are equal only the first curve, the classical one, is drawn, since
    // the count limits how much of both arrays is used.
    SetCurves(left, d.sigmaClassical == d.sigmaQuantum ? 1 : 2, cs, csNames, 1);
    left->SetAxisTitleTexts("Distance between centers, fm", "Fusion Cross Section, mb");
    left->SetNoteText("CS");
    MarkY(left, d.sigmaClassical, d.sigmaQuantum, 0.01);

    const distribution *potential[1] = {d.potential.get()};
    const char *potentialNames[1] = {"Potential energy (L=0)"};
    SetCurves(right, 1, potential, potentialNames, 1);
    right->SetAxisTitleTexts("Distance between centers, fm", "Potential Energy, MeV");
    right->SetNoteText("Barrier");
    // A single value is marked by a very narrow pair, 0.01 MeV either side of the barrier.
    right->SetYMarker(0.01, d.barrier);
    for (TMyPlot *p : {left, right}) MarkX(p, d.radiusClassical, d.barrierRadius, 0.01);

    SetInfoLines(
        window, FormatReactionLine(true),
        QString::asprintf("CS<sub>fusion</sub><sup>classical</sup>=%.1f mb;  &nbsp;  "
                          "CS<sub>fusion</sub><sup>Q-M</sup>=%.1f mb;  &nbsp;  B<sub>fusion</sub>=%.1f MeV; "
                          "&nbsp;   R<sub>fusion</sub>=%.2f fm; &nbsp;   R<sub>barrier</sub>=%.2f fm",
                          d.sigmaClassical, d.sigmaQuantum, d.barrier, d.radiusQuantum, d.barrierRadius),
        "Vertical lines correspond to R<sub>fusion</sub>   &   R<sub>barrier</sub>; &nbsp;  "
        "Horizontal: Left plot to CS<sub>fusion</sub>   &   Right plot for B<sub>fusion</sub>");
    window->ShowGraph(1);
}

void FusionMechanism::Cm_PLOT_VR_fromL()
{
    if (!HasReaction()) return;
    // The momenta are read once, so the curves and the vertical markers below use the same values.
    const FusionPlotMomenta m = PlotMomenta();
    QPointer<TGraph> window = OpenPlotWindow(1, "Barrier amplitude and position as f(L)", true);
    const BarrierVsLData d = MakeBarrierVsL(reaction, m, ProgressOf(window));
    if (!StartTwoPlots(window)) return;
    // The axis starts at -0.2 so that L = 0 does not lie on the frame. Barriers from 50 to 100 MeV
    // would give a range of 45 to 101 MeV.
    SetupLeftHalf(window, -0.2, d.Ltop, 0.9 * d.vMin, 1.01 * d.vMax);
    SetupRightHalf(window, -0.2, d.Ltop, 0, 1.01 * d.rMax + 2);

    TMyPlot *left = window->plots[0], *right = window->plots[1];
    const distribution *barriers[3] = {d.vFix.get(), d.vCalc.get(), d.vBass.get()};
    const char *barrierNames[3] = {"Barrier (R-fixed @ Rint)", "Barrier (R-calc)",
                                   "Barrier (Bass, R-fixed @ Rint)"};
    SetCurves(left, 3, barriers, barrierNames, 1);
    left->SetAxisTitleTexts("Angular Momentum, hbar", "Barrier, MeV");
    left->SetNoteText("Barrier value");
    // Where a barrier curve crosses this line, the barrier for that L equals the centre-of-mass
    // energy.
    left->SetYMarker(0.001, reaction.Ecm);

    const distribution *positions[4] = {d.rCalc.get(), d.x.get(), d.b.get(), d.rTurn.get()};
    // Names belong to curves by index, so both arrays must be reordered together; d.b, for
    // instance, gets the "Y" label.
    const char *positionNames[4] = {"R - Barrier position", "X - Barrier position", "Y - Barrier position",
                                    "R - Max approach"};
    SetCurves(right, 4, positions, positionNames, 5);
    right->SetAxisTitleTexts("Angular Momentum, hbar", "Barrier position with R-calc, fm");
    right->SetNoteText("Barrier position");
    MarkY(right, reaction.Csum, reaction.Rint, 0.01);
    for (TMyPlot *p : {left, right}) MarkX(p, m.lcrit, m.Lmax, 0.01);

    SetInfoLines(window, FormatReactionLine(true), FormatAngularMomentumInfo(2),
                 "Vertical lines correspond to L<sub>critical</sub>  &  L<sub>maximum</sub>, Horizontal "
                 "left line to E<sub>CM</sub> , H.right to  (C<sub>p</sub> + C<sub>t</sub>)  &  "
                 "R<sub>interaction</sub>");
    window->ShowGraph(1);
}

void FusionMechanism::Cm_PLOT_E()
{
    if (!HasReaction()) return;
    const FusionPlotMomenta m = PlotMomenta();
    QPointer<TGraph> window = OpenPlotWindow(1, "Potential energy plot", true);
    const PotentialPlotData d = MakePotentialPlot(reaction, m, ProgressOf(window));
    if (!StartTwoPlots(window)) return;
    SetupLeftHalf(window, d.rFirst, d.rLast, d.componentMin - 25, d.componentMax + 1);
    // The upper limit includes E_cm, so its marker stays in view even above all curves: with E_cm
    // = 120 and totalMax = 95 the axis ends at 121 MeV.
    SetupRightHalf(window, d.rFirst, d.rLast, d.totalMin - 25, std::max(reaction.Ecm, d.totalMax) + 1);

    TMyPlot *left = window->plots[0], *right = window->plots[1];
    const distribution *components[PotentialComponentCount];
    // The plot call wants plain pointers, and their order must match PotentialComponentNames.
    for (int c = 0; c < PotentialComponentCount; ++c) components[c] = d.component[c].get();
    SetCurves(left, PotentialComponentCount, components, PotentialComponentNames, 1);
    left->SetAxisTitleTexts("Distance between centers, fm", "Potential Energy, MeV");
    left->SetNoteText("Components");
    left->SetYMarker(0.01, 0);

    const distribution *totals[PotentialTotalCount];
    for (int c = 0; c < PotentialTotalCount; ++c) totals[c] = d.total[c].get();
    SetCurves(right, PotentialTotalCount, totals, PotentialTotalNames, 1);
    right->SetAxisTitleTexts("Distance between centers, fm", "Total Potential Energy, MeV");
    right->SetNoteText("Total");
    right->SetYMarker(0.001, reaction.Ecm);
    for (TMyPlot *p : {left, right}) MarkX(p, reaction.Csum, reaction.Rint);

    SetInfoLines(window, FormatReactionLine(false), FormatAngularMomentumInfo(2),
                 "Vertical lines correspond to  (C<sub>p</sub> + C<sub>t</sub>)  and  "
                 "R<sub>interaction</sub>, Right horizontal line to E<sub>CM</sub>");
    window->ShowGraph(1);
}

void FusionMechanism::Cm_PLOT_VL()
{
    if (!HasReaction()) return;
    const FusionPlotMomenta m = PlotMomenta();
    QPointer<TGraph> window = OpenPlotWindow(25, "2D Potential plots as f(R,L) & df(R,L)/dR", true);
    const PotentialMapData d = MakePotentialMap(reaction, m, ProgressOf(window));
    if (!StartTwoPlots(window)) return;
    // The range reaches one step dR past both ends: Rstart = 2, Rint = 12 and dR = 0.1 give 1.9 to
    // 15.1 fm.
    const double xmin = d.Rstart - d.dR, xmax = d.Rint + 3 + d.dR;
    // The two maps are stacked, not side by side, and their frames share the strip from 490 to
    // 510. Their L ranges differ, so equal heights do not mean equal L.
    window->SetupPlot(0, 0, 1000, 900, 490, 2, xmin, xmax, -0.5, 1.1 * d.Llast, false, true, false);
    window->SetupPlot(1, 0, 510, 900, 0, 2, xmin, xmax, -0.5, d.A + 2, false, true, false);

    TMyPlot *upper = window->plots[0], *lower = window->plots[1];
    const int n = d.Cells();
    // Both maps use the same grid of centres and half-sizes and differ only in the value array, so
    // index i means the same cell in each.
    upper->SetCells(n, d.x.data(), d.halfX.data(), d.y.data(), d.halfY.data(), d.potential.data(), false, 25,
                    nullptr, nullptr);
    lower->SetCells(n, d.x.data(), d.halfX.data(), d.y.data(), d.halfY.data(), d.difference.data(), false, 25,
                    nullptr, nullptr);
    upper->SetAxisTitleTexts(" ", "Angular Momentum, hbar");
    upper->SetNoteText(" V = f(R,L)");
    lower->SetAxisTitleTexts("Distance between centers, fm", "Angular Momentum, hbar");
    lower->SetNoteText(" dV/dR = df(R,L)/dR");
    for (TMyPlot *p : {upper, lower}) {
        p->SetValueUnitText("MeV");
        p->mapOptions[6] = 2; // the marker lines are drawn on the map
        MarkX(p, reaction.Csum, reaction.Rint);
        p->SetYMarker(0.001, m.lcrit);
    }
    // Start and step must be set before BuildZScale for the upper map to use the scale that came
    // with the data.
    upper->linearStart = d.scaleStart;
    upper->linearStep = d.scaleStep;
    upper->BuildZScale();
    // The lower map starts from its own scale values, and its scale is rebuilt only when
    // LiftDifferenceScale returns true.
    if (LiftDifferenceScale(lower->linearStart, lower->linearStep)) lower->BuildZScale();

    SetInfoLines(window, FormatReactionLine(false), FormatAngularMomentumInfo(2),
                 "Vertical lines correspond to  (C<sub>p</sub> + C<sub>t</sub>)  and "
                 "R<sub>interaction</sub>, Horizontal line to L<sub>critical</sub>");
    window->ShowGraph(7);
}
