#include "design/aa_matrix_plots.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/aa_matrix_fit.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"

#include <algorithm>

QString AAMatrixWeightsLine(const AAMatrixScan &scan)
{
    const int kind = LocalLineKind;
    const char *name = kind >= 0 && kind < LocalLineKindCount ? LocalLineNames[kind] : "?";
    const AAMatrixSettings &s = scan.settings;
    return QString::asprintf("Local \"%s=%d\"     Weights: %.2f  %.2f  %.2f  %.2f       Correction: %s", name,
                             LocalLineFirst, s.coef[0], s.coef[1], s.coef[2], s.coef[3],
                             s.divide > 0 ? "Yes" : "No");
}

namespace {

QString ReactionLine()
{
    QString beam = Projectile ? QString::fromLatin1(Projectile->GetName(10)) : QString();
    QString target;
    if (TargetBlock && TargetBlock->material)
        target = QString::fromLatin1(TargetBlock->material->MainIngredientSymbol()).trimmed();
    return QString("ABRASION-ABLATION") + "   -   " + QString("%1 + %2").arg(beam, target);
}

} // namespace

std::vector<TGraph *> ShowAAMatrixPlots(const AAMatrixScan &scan)
{
    std::vector<TGraph *> windows;
    const AAMatrixGrid &g = scan.grid;
    const int total = g.Total();
    // The axes reach half a step beyond the grid's last values (a single
    // column at the first value still spans up to the last). A range too
    // small for its nodes takes steps of 1 and puts the nodes beyond the last
    // value: an axis ending at that value would leave them off the map.
    const double eTop = std::max(g.eMax, g.eMin + (g.eN - 1) * g.dE);
    const double sTop = std::max(g.sMax, g.sMin + (g.sN - 1) * g.dS);
    std::vector<char> settings(SummaryTextSize, 0);
    FormatReactionSettingsHtml(settings.data(), settings.size(), 7, ExcitationPolynomial, false, false);
    for (int m = 0; m < AAMatrixMeasureCount; ++m) {
        auto *graph = new TGraph(nullptr, 25, 1);
        graph->show();
        graph->SetTitleText(QString::asprintf("Fit plot: %s", AAMatrixMeasureNames[m]));
        graph->CreatePlots(1, false);
        TMyPlot *plot = graph->plots[0];
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, g.eMin - g.dE / 2, eTop + g.dE / 2, g.sMin - g.dS / 2,
                         sTop + g.dS / 2, false, false, false);
        plot->SetValueUnit(" ");
        plot->SetCells(total, scan.energy.data(), scan.halfE.data(), scan.sigma.data(), scan.halfS.data(),
                       scan.measure[m].data(), false, 25, nullptr, nullptr);
        plot->SetAxisTitles("<E*> (MeV)", "sigma (MeV)");
        plot->ToggleScaledBoxes();
        graph->SetInfoLineText(ReactionLine(), 0);
        graph->SetInfoLineText(AAMatrixWeightsLine(scan), 1);
        graph->SetInfoLineText(QString::fromLatin1(settings.data()), 2);
        const MinMaxTracker &t = scan.trackers[m];
        // Without one valid node there is no smallest value: a marker would
        // point at a node that does not exist.
        if (t.minimumIndex >= 0) {
            plot->SetXMarker(g.dE / 2, t.minimumParameter1);
            plot->SetYMarker(g.dS / 2, t.minimumParameter2);
        }
        // Every window ends its building state here, not only the last: a
        // window still building refuses its close button (taken as a stop of a
        // running calculation) and shows no title lines.
        graph->ShowGraph(1);
        windows.push_back(graph);
    }
    return windows;
}
