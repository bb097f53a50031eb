// The main window's systematics, range-distribution and matter plots: each
// asks its dialog, computes through the engine and shows a plot window.
#include "app/mainwindow.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "evaporation/csev_dialogs.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/matter_plot_dlgs.h"
#include "plots/matter_windows.h"
#include "plots/tinput_after_material_dlg.h"
#include "plots/tplotcs2qg_dlg.h"
#include "plots/tplotcs_systematics_dlg.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/rutherford.h"
#include "transmission/analysis/matter_plots.h"
#include "transmission/analysis/systematics_plots.h"
#include "transmission/range_distribution.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"

#include <QByteArray>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {
void Warn(QObject *parent, const QString &title, const QString &text)
{
    Gui().ShowTitledMessage(MessageKind::Warning, title, text, parent);
}

// The quantity index, the odd-even switches and the rows of a dialog's answer.
template <typename Request>
void TakeRows(Request &r, int quantity, const ChartAxisRange &choice, const PlotLimits &limits, int neutron,
              int proton)
{
    // A template because the two request types are filled through the same field names.
    r.quantity = quantity;
    r.type = choice.kindX;
    r.functionOf = choice.kindY;
    // The cast copies just the ParityRange part of the limits; their other fields are not carried
    // over by this function.
    r.rows = static_cast<const ParityRange &>(limits);
    // Only the value 1 switches a correction on, so 0 or 2 both give false.
    r.neutron = neutron == 1;
    r.proton = proton == 1;
}

// The ion and material copies of the matter plots: the setting fragment and
// the target's material (an empty one without a target).
struct MatterCopies
{
    // Without a setting fragment the ion stays default-constructed, and without a target the
    // material keeps the initial value given below. The dialog edits these copies, so the global
    // fragment and the target block do not change.
    Creglage ion;
    Compound material{4, 0, 1};
    MatterCopies()
    {
        if (SettingFragment) ion = *SettingFragment;
        if (TargetBlock && TargetBlock->material) material = *TargetBlock->material;
    }
};

using MatterComputation = MatterPlot (*)(const Creglage &, Compound &, const MatterProgress &);
using MatterTitle = QString (*)(const Creglage &, Compound &);

// The copies edited in the dialog, then the curves in a window of the kind
// that bears the plot's title from the start; null on Cancel.
template <typename Dialog> TGraph *AskAndRunMatterPlot(MatterComputation compute, MatterTitle title, int kind)
{
    // Declared outside the dialog's scope because the dialog edits it through pointers and the
    // computation uses it afterwards.
    MatterCopies c;
    {
        Dialog dialog(nullptr, &c.ion, &c.material);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
    }
    // The title is built after the dialog closes, so it reflects the edited copies. QPointer turns
    // null if the window is destroyed while the curves are being computed.
    QPointer<TGraph> graph = OpenProgressWindow(kind, 1, title(c.ion, c.material));
    // The callback returns nothing, so it cannot ask the computation to stop; once the window is
    // gone it merely skips the progress update.
    const MatterPlot plot = compute(c.ion, c.material, [&graph](int percent) {
        if (graph) graph->SetProgress(percent);
    });
    // The window was closed during the computation, so the finished plot has nowhere to go and is
    // dropped.
    if (!graph) return nullptr;
    ShowMatterPlotWindow(graph, plot);
    return graph;
}
} // namespace

TGraph *MainWindow::PlotSystematics(int code)
{
    if (!OptionsRecord) return nullptr;
    // An out-of-range code is moved to the nearest valid index, for example -1 to 0, so
    // SystematicsTitles[q] below stays within its table.
    const int q = std::clamp(code, 0, SystematicsCount - 1);
    // Just a notice for quantity 0: the plot continues after it.
    if (q == 0 && TargetBlock && TargetBlock->material && TargetBlock->material->IsMixture())
        Warn(this, "Warning!", "The target is composite!\nFirst ingradient will be used");
    const int mechanism = OptionsRecord->Reaction;
    // Values 2 to 6 are refused, while 1 and 7 would pass.
    if (mechanism >= 2 && mechanism <= 6) {
        Warn(this, "Warning!", "No fission reactions!");
        return nullptr;
    }
    ChartAxisRange choice;
    SystematicsPlotLimits limits;
    // Set before the dialog opens, since the dialog receives the limits by pointer.
    limits.systematics = q;
    {
        TPlotCS2QgDlg dialog(nullptr, &choice, &limits);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
    }
    SystematicsRequest request;
    TakeRows(request, q, choice, limits, limits.neutronCorrections, limits.protonCorrections);
    // The same flag picks the window kind below, 25 for two dimensions and 1 otherwise, so the
    // window and the computed plot agree.
    request.twoDimensional = PlotDimension == 1;
    QPointer<TGraph> graph =
        OpenProgressWindow(request.twoDimensional ? 25 : 1, 1, QString::fromLatin1(SystematicsTitles[q]));
    const SystematicsPlot plot = ComputeSystematicsPlot(request, [&graph](int percent) {
        if (graph) graph->SetProgress(percent);
    });
    if (!graph) return nullptr;
    // The request goes along with the plot because the window needs to know what was asked for.
    ShowSystematicsWindow(graph, plot, request);
    return graph;
}

TGraph *MainWindow::PlotSystematicsVsCS(int code)
{
    if (!OptionsRecord) return nullptr;
    const int q = std::clamp(code, 0, SystematicsCount - 1);
    if (OptionsRecord->Reaction != 0) {
        Warn(this, "Warning!", "Temporary only for projectile\nfragmentation reaction!");
        return nullptr;
    }
    // Changes the global setting, and it stays 0 afterwards even if the dialog is cancelled.
    PlotDimension = 0;
    ChartAxisRange choice;
    SystematicsVsCSLimits limits;
    limits.systematics = q;
    bool userOffered = false;
    {
        TPlotCS_SystematicsDlg dialog(nullptr, &choice, &limits, 0);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
        // Read while the dialog still exists, as it is destroyed at the end of this block. Seven
        // methods mean the six named models copied below plus the user's own.
        userOffered = dialog.MethodCount() == 7;
    }
    SystematicsVsCSRequest request;
    TakeRows(request, q, choice, limits, limits.neutronCorrections, limits.protonCorrections);
    request.userMethod = userOffered;
    for (int i = 0; i < 6; ++i) request.modelNames[i] = FragmentationModelNames[i];
    QPointer<TGraph> graph = OpenProgressWindow(8, 1, SystematicsVsCSTitle(q));
    CrossSectionSource source;
    // Cancel on the progress display raises the stop flag.
    const SystematicsVsCSPlot plot = ComputeSystematicsVsCSPlot(request, source, [&graph](int percent) {
        if (graph && graph->UpdateProgress(percent)) StopFlag = 1;
    });
    // A closed window leaves nothing to draw on. The stop flag is lowered here so that it does not
    // carry over into the next calculation, and CalculationState is set to 1 as on the normal
    // exit.
    if (!graph) {
        StopFlag = 0;
        CalculationState = 1;
        return nullptr;
    }
    ShowSystematicsVsCSWindow(graph, plot);
    CalculationState = 1;
    return graph;
}

TGraph *MainWindow::PlotRangeDistribution()
{
    if (!OptionsRecord) return nullptr;
    // Filled in by the dialog through its address; it may still be null after OK, hence the check
    // on it.
    BLOCK *block = nullptr;
    {
        TInputAfterMaterialDlg dialog(nullptr, &block);
        if (dialog.exec() != QDialog::Accepted || !block || !block->material) return nullptr;
    }
    if (block == TargetBlock || !BLOCK::PrevEnabled(block)) {
        Warn(this, "Range distribution",
             "The fragments are made in the target: choose a block behind it\nto see where they stop.");
        return nullptr;
    }
    const int chosen = ChooseFragmentsToPlot();
    if (chosen < 1) return nullptr;
    // The choice is capped by N_distributions: 12 chosen with a limit of 8 gives 8 curves.
    const int count = std::min(chosen, static_cast<int>(OptionsRecord->N_distributions));
    QPointer<TGraph> graph =
        OpenProgressWindow(1, 1, QStringLiteral("Range distribution in %1").arg(QString::fromLatin1(block->name)));
    // Has to precede the loop, which takes the fragments by row index from 0 to count - 1.
    SortResultsByRateAtBlock(block, OptionsRecord->PlotSortSwitch == 1);

    std::vector<std::unique_ptr<distribution>> curves;
    std::vector<double> weights;
    std::vector<QByteArray> names;
    double largest = 0, lowest = 1e10;
    for (int i = 0; i < count; ++i) {
        // Cancel ends the loop but not the plot: curves finished so far are still drawn if the
        // window exists. With count 4 the progress goes 0, 25, 50, 75.
        if (graph && graph->UpdateProgress(100 * i / count)) break;
        auto d = std::make_unique<distribution>(-1, 0, -1);
        double rate = 0;
        // f is the stopped fraction, and the rate comes back through the pointer.
        const double f = CalcRangeDistributionInBlock(block, i, d.get(), &rate, 0, 0, RangeStragglingMode);
        double weight = 0;
        if (f > 0) {
            // With a rate of 200 pps and f = 0.25 the integral becomes 50 pps. This must come
            // before NormalizeToMax, whose result is used as the weight, so that the weight is on
            // the yield scale.
            d->NormalizeIntegral(rate * f); // the stopped yield, pps
            weight = d->NormalizeToMax(false);
        }
        largest = std::max(largest, weight);
        if (largest > 0) lowest = std::min(lowest, largest);
        // ResultTableLast is the last valid index, not a count; a row beyond it gets an empty
        // name.
        const Ccalc *row = i <= ResultTableLast ? ResultTable[i] : nullptr;
        const QString name = row ? QString::fromLatin1(row->GetName(10 + OptionsRecord->ChargeStateMode)) : QString();
        names.push_back(QString::asprintf("%s: %.1f%%", name.toLatin1().constData(), f > 0 ? 100 * f : 0.0).toLatin1());
        curves.push_back(std::move(d));
        // A curve without a positive weight is kept and marked with -777. Curves, names and
        // weights thus grow together, and one index means the same fragment in all three.
        weights.push_back(weight > 0 ? weight : -777);
    }
    if (!graph) return nullptr;
    graph->HideProgress();
    graph->CreatePlots(1, true);
    const Compound &material = *block->material;
    const double T = material.Thickness(material.Unit() | 2);
    // With no positive curve the start values would give a yield axis from 1e7 to 0. Setting both
    // to 1 gives 0.001 to 1 instead.
    if (!(largest > 0)) {
        largest = 1;
        lowest = 1;
    }
    // The depth axis ends just short of the full thickness T: for T = 100 it runs from 0 to 99.99.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 0.9999 * T, 0.001 * lowest, largest, true, true, false);
    // These raw pointers borrow from curves and names, so both vectors must stay alive and
    // unchanged until SetDistributions has returned.
    std::vector<const distribution *> pointers;
    std::vector<const char *> legends;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        pointers.push_back(curves[i].get());
        legends.push_back(names[i].constData());
    }
    TMyPlot *target = graph->plots[0];
    target->SetDistributions(static_cast<int>(pointers.size()), pointers.data(), legends.data(), weights.data(), 1,
                             true, 1, false);
    const QByteArray unit = QByteArray(material.UnitName(2, -1));
    target->SetAxisTitles(QByteArray("Depth (" + unit + ")").constData(),
                          QByteArray("Yield (pps/" + unit + ")").constData());
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    // Label is called on a copy, which leaves the block's own material alone.
    Compound label(material);
    // QString::arg does not treat "%%" as an escape the way printf does, so the last replace turns
    // "100%%" into "100%".
    graph->SetInfoLineText(QStringLiteral("Material: %1; &nbsp;  Straggling method: %2  <small>(%% stopped in "
                                          "detector [100%% incomed into it])</small>")
                               .arg(label.Label(3, true))
                               .arg(RangeStragglingMode)
                               .replace(QStringLiteral("%%"), QStringLiteral("%")),
                           2);
    graph->ShowGraph(0);
    return graph;
}

TGraph *MainWindow::PlotRangeVsEnergy()
{
    // The dialog class is shared with the stopping-power plot; only the computation and the title
    // differ.
    return AskAndRunMatterPlot<TURangePlotDlg>(ComputeRangePlot, RangePlotTitle, 8);
}

TGraph *MainWindow::PlotStoppingPowerVsEnergy()
{
    return AskAndRunMatterPlot<TURangePlotDlg>(ComputeStoppingPowerPlot, StoppingPowerPlotTitle, 8);
}

TGraph *MainWindow::PlotEquilibriumThicknessVsEnergy()
{
    // Uses the same dialog as the range plot, but window kind 1 instead of 8.
    return AskAndRunMatterPlot<TURangePlotDlg>(ComputeEquilibriumThicknessPlot, EquilibriumThicknessPlotTitle, 1);
}

TGraph *MainWindow::PlotAngularStragglingVsEnergy()
{
    return AskAndRunMatterPlot<TAngStrPlotDlg>(ComputeAngularStragglingPlot, AngularStragglingPlotTitle, 8);
}

TGraph *MainWindow::PlotScatteringInCompound()
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return nullptr;
    const Compound &material = *TargetBlock->material;
    RuthDistr scattering(*Projectile, Projectile->energy, material, material.Thickness(3), 90, 2);
    static const char *const refusals[4] = {"Wrong beam energy!", "Zero thickness target!",
                                            "The target is too thick!", "Wrong AngStraggling!\n not used, or factor 0?"};
    // Codes -1 to -4 map to entries 0 to 3 of the table, so -3 gives "The target is too thick!".
    // Widening this range requires more entries.
    if (scattering.status <= -1 && scattering.status >= -4) {
        Warn(this, "Check settings!", refusals[-scattering.status - 1]);
        return nullptr;
    }
    // Code -5 is let through and still plotted; other negative codes are refused with their
    // number.
    if (scattering.status < 0 && scattering.status != -5) {
        Warn(this, "Check settings!", QStringLiteral("No scattering distribution (code %1)").arg(scattering.status));
        return nullptr;
    }
    TGraph *graph = ShowScatteringWindow(scattering);
    const double S = scattering.limits[21], R = scattering.limits[20];
    // The Rutherford part of the sum: R = 1 and S = 3 give 0.25, which raises no warning. The test
    // avoids dividing by zero when both are 0, and the share of 0 then leads to the first message
    // below.
    const double share = S + R > 0 ? R / (S + R) : 0;
    if (share == 0)
        Warn(this, "Check energy",
             "No Rutherford scattering is\nused at these settings!\nSmall grazing angle?\nhigh energy??");
    else if (share > 0.5)
        Warn(this, "Error!", "Very large Rutherford scattering contribution!\nCheck Angular straggling model");
    // The two messages above are advice only: the window is already shown and is returned either
    // way.
    return graph;
}

TGraph *MainWindow::OpenEvaporationCodeResults()
{
    const QString name =
        OpenFileName("Open", WorkDir, "PACE4 & GEMINI cross section files (*.cs4);;All files (*.*)");
    if (name.isEmpty()) return nullptr;
    // Held in a variable so that the pointer from constData stays valid throughout the call below.
    const QByteArray file = name.toLocal8Bit();
    return PlotCrossSectionFile(this, file.constData(), 1, 0);
}
