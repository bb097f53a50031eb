// The main window's analysis-plot commands: the distributions after a block
// (with the Brho and wedge selection plots), the plots along the beam line,
// the reaction cross sections, the fusion excitation function, the fragment
// velocity after the reaction and the fission-fragment kinematics draw their
// windows; the other plots and the target-and-wedge scan so far only report
// themselves and their arguments on the debug stream (the target-and-wedge
// command first runs its choosers and the charge-state search). The
// separator scans are in separator_scan_commands.cpp.
#include "app/mainwindow.h"

#include "app/main_window_state.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/material.h"
#include "core/nuclei/element_tables.h"
#include "files/ini_settings.h"
#include "files/plot_type_records.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tfission_plot_dlg.h"
#include "plots/tfusion_plot_dlgs.h"
#include "plots/tplotcs2_dlg.h"
#include "plots/tke_plot_dlgs.h"
#include "plots/tplotcs1_dlg.h"
#include "dialogs/mechanisms/velocity_models.h"
#include "transmission/analysis/fission_kinematics.h"
#include "transmission/analysis/fragment_velocity.h"
#include "transmission/analysis/isomer_gamma.h"
#include "transmission/isomer.h"
#include "transmission/analysis/fragment_output.h"
#include "plot/plot_settings.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"
#include "transmission/analysis/cross_section_plots.h"
#include "transmission/analysis/excitation_function.h"
#include "transmission/analysis/nuclide_property_chart.h"
#include "transmission/analysis/transmission_characteristics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/t_tw_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/chosen_block.h"
#include "plot/tgraph.h"
#include "plots/analysis_windows.h"
#include "plots/charge_state_plots.h"
#include "plots/tdebug_plot_dlg.h"
#include "plots/tinput_after_material_dlg.h"
#include "plots/tmatrix_envelope_dlg.h"
#include "plots/toplot_dlg.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/beam_line_plots.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/charge_state_search.h"
#include "transmission/result_table.h"
#include "widgets/block_plot_kind.h"
#include "widgets/tmygauge.h"
#include <QCoreApplication>

#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdlib>
#include <memory>
#include <vector>
#include <utility>

void MainWindow::CmEnvelope()
{
    if (!CurrentFragment || !SettingFragment || !OptionsRecord) return;
    // With reaction 8 and charge-state mode 0 the current nucleus is kept and just its charges are
    // set, capped at Z since an ion cannot lose more electrons than it has protons: q = 30 with Z
    // = 26 gives 26. In other cases the setting fragment replaces it.
    if (OptionsRecord->Reaction == 8 && OptionsRecord->ChargeStateMode == 0)
        CurrentFragment->SetAllCharges(std::min(SettingFragment->q, CurrentFragment->Z));
    else
        *CurrentFragment = *SettingFragment;
    if (MainCN_Return("Choose nucleus") != 1) return;
    if (!WorkingRow) return;
    *WorkingRow = *CurrentFragment;
    // The row must carry nucleus and reaction before RecordEnvelope runs on it, and the recording
    // comes before EnvelopePlot, which is given just a name and the orientation.
    WorkingRow->SetReaction(OptionsRecord->Reaction);
    RecordEnvelope(*WorkingRow);
    const QString name = QString::fromLatin1(CurrentFragment->GetName(10 + 4 * OptionsRecord->ChargeStateMode));
    ShowLinePlotWindow(EnvelopePlot(name, OptionsRecord->XY_orientation));
}

void MainWindow::CmBeamSigmaPlot1()
{
    BeamSigmaPlot(1);
}

void MainWindow::CmBeamSigmaPlot2()
{
    BeamSigmaPlot(2);
}

void MainWindow::BeamSigmaPlot(int beam)
{
    // The leading :: selects the free function; without it the name would find this member.
    ShowLinePlotWindow(::BeamSigmaPlot(beam));
}

// Runs one cross-section plot from dialog to window. The reaction number picks the dialog: 0 has
// its own, 1 and 2 share the fusion path, 3 is fission and 4 to 6 abrasion-fission. The answers go
// into one request, which is computed under a progress display and then drawn. Returns the window,
// or null when the dialog is cancelled, nothing can be drawn, the window has gone or the
// excitation function was opened instead.
TGraph *MainWindow::PlotCrossSections(QWidget *parent, int mode)
{
    qDebug() << "PlotCrossSections" << mode;
    if (!OptionsRecord || !CurrentFragment || !SettingFragment || !Projectile) return nullptr;
    const int mech = OptionsRecord->Reaction;
    // Reaction 7 ends silently, whereas numbers outside 0..7 get a message. The clamp there keeps
    // the name lookup within 0..11: 15 reads entry 11 and -1 entry 0.
    if (mech == 7) return nullptr;
    if (mech < 0 || mech > 7) {
        Gui().ShowTitledMessage(MessageKind::Information, "Cross sections",
                                QString("%1: this mechanism has no cross-section plot.")
                                    .arg(QString::fromLatin1(ReactionCodeNames.Descriptive[std::clamp(mech, 0, 11)])),
                                parent);
        return nullptr;
    }
    *CurrentFragment = *SettingFragment;
    ChartAxisRange choice;
    PlotLimits limits;
    limits.initial = CrossSectionPlotMemory.initial;
    // The meaning of the first two elements depends on the reaction: lower and upper energy for 1
    // and 2, excitation energy and cross section for 3.
    PlotEnergyRange range = {0, 0, 0, 0, 0};
    // Declared outside the branches because the scope has to last through the computation; it is
    // released after the window is filled, or by this pointer on an early return.
    std::unique_ptr<FissionPlotScope> tables;
    if (mech == 0) {
        TPlotCS2Dlg dialog(nullptr, &choice, &limits, 0);
        if (dialog.exec() != 1) return nullptr;
    } else if (mech == 1 || mech == 2) {
        if (TargetBlock && TargetBlock->material) {
            FusionReaction reaction;
            reaction.InitFromBeam(TargetBlock->material->MainIngredient());
            if (reaction.projectile) {
                // The limits suggested to the dialog run from 0.8 of the lower of Vb and VC to ten
                // times VC: with 50 and 60 they are 40 and 600. Without a target material or
                // projectile they stay 0.
                range[0] = 0.8 * std::min(reaction.Vb, reaction.VC);
                range[1] = 10 * reaction.VC;
            }
        }
        // One assignment presets both switches with the reaction number, so fusion starts with 1
        // and fusion-fission with 2.
        limits.energyDependence = limits.fragment = mode;
        if (mech == 2) limits.subChoice = CrossSectionPlotMemory.differential;
        int result = 0;
        if (mech == 1) {
            TFusionPlotDlg dialog(nullptr, CurrentFragment, &choice, &limits, &range);
            result = dialog.exec();
        } else {
            TFusFissionPlotDlg dialog(nullptr, CurrentFragment, &choice, &limits, &range);
            result = dialog.exec();
        }
        if (result != 1) return nullptr;
        if (mech == 2) {
            CrossSectionPlotMemory.differential = limits.subChoice;
            CrossSectionPlotMemory.initial = limits.initial;
        }
        // Either switch at 1 leads to the excitation function, which opens its own window; the
        // caller then receives null, as after a cancel.
        if (limits.energyDependence == 1 || limits.fragment == 1) {
            PlotExcitationFunction(parent, limits.fragment, range, limits.oneBarn, limits.energyAxis, limits.writeFile);
            return nullptr;
        }
        if (mech == 2) {
            tables = std::make_unique<FissionPlotScope>(parent, 2, 0, 0, 0);
            // StopFlag is lowered on the way out, so a stop raised while the scope was built does
            // not carry over to the next calculation.
            if (!tables->Ready()) {
                StopFlag = 0;
                return nullptr;
            }
        }
    } else if (mech == 3) {
        limits.subChoice = CrossSectionPlotMemory.differential;
        range[0] = CrossSectionPlotMemory.excitation;
        range[1] = CrossSectionPlotMemory.crossSection;
        {
            TFissionPlotDlg dialog(nullptr, &choice, &limits, &range);
            if (dialog.exec() != 1) return nullptr;
        }
        CrossSectionPlotMemory.differential = limits.subChoice;
        CrossSectionPlotMemory.initial = limits.initial;
        // Values entered in the dialog are kept for sub-choice 1 alone. Otherwise both are zeroed
        // here, passed to the scope as 0 and filled further down with the values the plot reports.
        CrossSectionPlotMemory.excitation = limits.subChoice == 1 ? range[0] : 0;
        CrossSectionPlotMemory.crossSection = limits.subChoice == 1 ? range[1] : 0;
        tables = std::make_unique<FissionPlotScope>(parent, 3, 0, CrossSectionPlotMemory.excitation,
                                                    CrossSectionPlotMemory.crossSection);
        if (!tables->Ready()) {
            StopFlag = 0;
            return nullptr;
        }
    } else {
        {
            T_AF_PlotDlg dialog(nullptr, &choice, &limits);
            if (dialog.exec() != 1) return nullptr;
        }
        CrossSectionPlotMemory.initial = limits.initial;
        // Sub-choice 4 takes all regions together, so at least one excitation class must be
        // enabled; this is tested before the scope is built.
        if (limits.subChoice == 4 && EnabledAbrasionFissionClasses() == 0) {
            Gui().ShowTitledMessage(MessageKind::Information, "Cross sections",
                                    "Abrasion-Fission (all regions): no excitation class is enabled "
                                    "(low, middle and high are all switched off).",
                                    parent);
            return nullptr;
        }
        tables = std::make_unique<FissionPlotScope>(parent, mech, limits.subChoice, 0, 0);
        if (!tables->Ready()) {
            StopFlag = 0;
            return nullptr;
        }
    }
    // A running fit gets the one-dimensional plot whatever was chosen. PlotDimension is read into
    // the request below, so the override has to come first.
    if (FitRunFlag) PlotDimension = 0;
    // Clears a stop left over from the steps above, since the progress callback below raises the
    // flag but does not lower it.
    StopFlag = 0;
    if (limits.Count() <= 0) return nullptr; // no row between the limits

    CrossSectionPlotRequest request;
    request.mechanism = mech;
    request.type = choice.kindX;
    request.functionOf = choice.kindY;
    request.rows = limits;
    request.region = limits.subChoice;
    request.differential = mech == 3 && limits.subChoice == 1;
    request.initial = limits.initial > 0;
    request.twoDimensional = PlotDimension == 1;
    for (int m = 0; m < FragmentationModelCount; ++m) request.modelNames[m] = FragmentationModelNames[m];
    request.fusionCode = FusionCodeName;
    std::copy(range.begin(), range.end(), request.energyRange);
    request.differentialCS = CrossSectionPlotMemory.crossSection;
    request.differentialExcitation = CrossSectionPlotMemory.excitation;

    // Kind 25 serves the two-dimensional plot, 1 the curves. QPointer turns null when the window
    // is destroyed, which can happen while the computation reports its progress.
    QPointer<TGraph> graph = new TGraph(nullptr, request.twoDimensional ? 25 : 1, 1);
    graph->show();
    graph->SetTitleText(CrossSectionPlotTitle(request));
    graph->ShowProgress();
    CrossSectionSource source;
    // The callback captures the pointer by reference, so it notices a window closed in the
    // meantime and treats it like a cancel.
    const CrossSectionPlot plot = ComputeCrossSectionPlot(request, source, [&graph](int percent) {
        // Cancel on the progress display stops; what was computed is shown.
        if (!graph || graph->UpdateProgress(percent)) StopFlag = 1;
    });
    // Hiding the progress display ends a stop, except while a fit runs: the
    // fit sees the stop, and the window of the stopped plot goes.
    if (FitRunFlag && StopFlag && graph) delete graph.data();
    if (!FitRunFlag) StopFlag = 0;
    // After the delete above graph is null, so the stopped plot of a fit is not drawn and the
    // function returns null below.
    if (graph) FillCrossSectionWindow(graph, plot);
    CalculationState = 1;
    // Outside the differential case the values come from the plot itself; once remembered, they
    // are what the next fission dialog starts from.
    if (mech == 3 && !request.differential) {
        CrossSectionPlotMemory.crossSection = plot.shownCS;
        CrossSectionPlotMemory.excitation = plot.shownExcitation;
    }
    tables.reset();
    if (!graph) return nullptr;
    graph->ShowGraph(1);
    return graph;
}

// Called from the fusion branch of PlotCrossSections with the dialog's values. Of the range the
// first two elements are used, as lower and upper energy; point count, channel switch, file name
// and fusion code come from globals.
void MainWindow::PlotExcitationFunction(QWidget *, int fragment, const std::array<double, 5> &range, int oneBarn,
                                        int quantity, int file)
{
    ExcitationFunctionRequest request;
    request.fragment = fragment;
    request.low = range[0];
    request.high = range[1];
    request.oneBarn = oneBarn;
    request.quantity = quantity;
    request.writeFile = file;
    request.points = FusionPlotPointCount;
    request.showChannels = FusionPlotFissionChannels;
    request.filePath = ExcitationFunctionFile;
    MakeAbsolutePath(request.filePath, ExcitationFileFolder);
    request.fusionCode = FusionCodeName;
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    // The title it will keep, shown while the curves are computed.
    graph->SetTitleText(ExcitationFunctionTitle(request));
    graph->ShowProgress();
    ExcitationFunctionHooks hooks;
    hooks.progress = [&graph](int percent) {
        // Cancel stops the fragment part only.
        if (!graph || graph->UpdateProgress(percent)) StopFlag = 1;
    };
    const ExcitationFunctionPlot plot = ComputeExcitationFunction(request, hooks);
    // Lowered before the window is tested, so that closing the window does not leave the flag
    // raised.
    StopFlag = 0;
    if (!graph) return;
    FillExcitationFunctionWindow(graph, plot);
    graph->ShowGraph(1);
}

void MainWindow::CmMatrixEnvelope()
{
    {
        // The dialog lives in its own block and is gone before plotting; the choice is then read
        // from OptionsRecord, not from the dialog.
        TMatrixEnvelopeDlg dialog(nullptr);
        if (dialog.exec() != 1) return;
    }
    if (!OptionsRecord) return;
    MatrixPlotChoice choice;
    choice.xy = OptionsRecord->EnvelopeXY;
    choice.lengthRow = OptionsRecord->EnvelopeL;
    choice.matrix = OptionsRecord->EnvelopeMatrix;
    choice.dimension = OptionsRecord->EnvelopeDimension;
    choice.diagonal = OptionsRecord->EnvelopeDiagonal;
    const LinePlot matrices = MatrixElementPlot(choice);
    if (OptionsRecord->EnvelopePlotQuads == 1) ShowLinePlotWindow(QuadFieldPlot());
    ShowLinePlotWindow(matrices);
}

namespace {
// Position (counted from the head) of the block named by a plot option such
// as "D2": the first enabled, non-fitting block behind the stripper of that
// kind letter and ordinal; -1 when none.
int DesignatedPosition(const char *code, BLOCK *&found)
{
    // Written first, so the caller can test the pointer on every way out, including that of a null
    // or empty code.
    found = nullptr;
    if (!code || !code[0] || !StripperBlock) return -1;
    // atoi reads the digits behind the letter: D2 gives letter D and ordinal 2. A code without
    // digits gives ordinal 0.
    const int ordinal = std::atoi(code + 1);
    // Counting starts at 1 with the stripper, so the first block visited behind it is 2. If D2 is
    // the third one visited, the function returns 4.
    int position = 1;
    for (BLOCK *b = BLOCK::NextEnabledNonFit(StripperBlock); b; b = BLOCK::NextEnabledNonFit(b)) {
        ++position;
        if (b->letter == code[0] && b->OrdinalInKind(nullptr) == ordinal) {
            found = b;
            return position;
        }
    }
    return -1;
}
} // namespace

// Serves both selection plots: kind 11 uses the Brho block name, any other kind the wedge block
// name. A name that matches a block leads to CmPlotAll with that position; otherwise the user may
// correct the options, after which the name is read again.
void MainWindow::PlotAtDesignatedBlock(int kind)
{
    // Set before CmPlotAll, which takes the variant from this global instead of an argument.
    DistributionPlotKind = kind;
    const bool brho = kind == 11;
    const int option = brho ? PlotDetectorSettings::BrhoPlotBlock : PlotDetectorSettings::WedgePlotBlock;
    for (;;) {
        if (!PlotOptions) return;
        BLOCK *block = nullptr;
        const int position = DesignatedPosition(PlotOptions->names[option], block);
        if (block) {
            // A Faraday cup stops the beam, so a block behind it has no distribution to show; the
            // user is told and nothing is plotted.
            if (BLOCK::HasFaradayCupBefore(block)) {
                Gui().ShowTitledMessage(brho ? MessageKind::Warning : MessageKind::Critical, "Error!",
                                        "Selected block is after a Faraday-cup!", this);
                return;
            }
            CmPlotAll(position);
            return;
        }
        // With a count of 0 the command ends without asking, as correcting the name would not
        // help.
        if (CountSelectingBlocks(false) == 0) return;
        const char *title = brho ? "Wrong default Brho-plot block name!" : "Wrong default Wedge-plot block name!";
        // Only a Yes opens the plot options; a No ends the command (else a
        // chain without such a block would ask for ever).
        if (Gui().AskQuestion(title, "Do You want to correct it?", false, QuestionAnswer::No) !=
            QuestionAnswer::Yes)
            return;
        // The loop then looks the name up again, so a correction takes effect at once and a name
        // that still fits nothing brings the question back.
        TOplotDlg options(this);
        options.exec();
    }
}

void MainWindow::CmPlotBrho()
{
    PlotAtDesignatedBlock(11);
}

void MainWindow::CmPlotWedge()
{
    PlotAtDesignatedBlock(12);
}

// The charge-state plots: the layer, then the fragment with its charge
// states (from the setting fragment); Cancel in either ends the command.
void MainWindow::RunChargePlot(bool distributions)
{
    if (!CurrentFragment || !SettingFragment) return;
    BLOCK *block = nullptr;
    {
        TInputAfterMaterialDlg layer(nullptr, &block);
        // An accepted dialog without a chosen layer counts as a cancel, since the block is used
        // from here on.
        if (layer.exec() != 1 || !block) return;
    }
    BeginChargePlot(block, distributions);
    *CurrentFragment = *SettingFragment;
    if (MainCN_Return("Choose Fragment <Charge State Plot>") == 0) return;
    if (distributions)
        PlotChargeDistributions(block);
    else
        PlotMeanCharges(block);
}

void MainWindow::CmPlotCharge()
{
    RunChargePlot(true);
}

void MainWindow::CmPlotChargeAverage()
{
    RunChargePlot(false);
}

void MainWindow::PlotNuclideProperty(int code)
{
    NuclideChartChoice c;
    if (!AskNuclideChartChoice(0, c)) return;
    // The lambda refers to c and code on this stack frame, so ShowNuclideChart must be done with
    // it before returning.
    ShowNuclideChart(c, NuclidePropertyPlotTitle(code, c.difference == 1),
                     [&](NuclideChartPlot &plot, const std::function<bool(int)> &progress) {
                         ComputeNuclidePropertyChart(code, c, plot, progress);
                     });
}

namespace {

// The half-life chart: each row's span of known nuclei is found first, under
// a gauge of its own whose Cancel does not end the plot; the gauge stops once
// the plot window exists and goes when the window is filled.
void ShowHalfLifeChart(const NuclideChartChoice &c, const QString &title,
                       const std::function<void(NuclideChartPlot &)> &finish = {})
{
    // The gauge's upper limit is the row count, because the span search reports a row number and
    // not a percentage.
    TMyGauge gauge(nullptr, "Building distributions", "", 0, HalfLifeChartRowCount(c));
    gauge.Start();
    const std::vector<NuclideChartSpan> spans = FindHalfLifeChartSpans(c, [&gauge](int row) {
        gauge.SetValue(row);
        QCoreApplication::processEvents();
    });
    // The computation gets the spans by pointer, which is why the vector is kept here until the
    // chart is shown. finish runs last, on a plot already computed.
    ShowNuclideChart(
        c, title,
        [&](NuclideChartPlot &plot, const std::function<bool(int)> &progress) {
            ComputeHalfLifeChart(c, plot, progress, &spans);
            if (finish) finish(plot);
        },
        [&gauge] { gauge.Stop(true); });
}

} // namespace

// Mode 0 asks for the chart and plots it; any other mode draws the facility chart without that
// dialog, and there runDays and minimumEvents count.
void MainWindow::PlotHalfLives(int mode, double runDays, int minimumEvents)
{
    if (mode != 0) {
        // The nuclei a facility run would find: the compiled half-lives on a
        // fixed chart, coloured by the working map with the run's marks.
        PlotDimension = 1;
        // A negative result is reported as an absent rate file, yet the chart goes on, unlike with
        // the board file below, whose failure ends the command.
        if (MarkFacilityRateNuclei(runDays, minimumEvents) < 0)
            QMessageBox::warning(this, "No file!", "DOKA rate file is absent!");
        QString board = FacilityDecayBoardFile;
        MakeAbsolutePath(board, RatesFolder);
        TableIso25ListFile = board;
        // Opened just to test that it can be read; the temporary closes the file again at once.
        if (!QFile(board).open(QIODevice::ReadOnly)) {
            QMessageBox::warning(this, "Can't open ISOLIST-file!", QFileInfo(board).fileName());
            return;
        }
        const NuclideChartChoice c = FacilityChartChoice(board);
        ShowHalfLifeChart(c, HalfLifeChartTitle(true),
                          [&](NuclideChartPlot &plot) { SetFacilityChartInfo(plot, runDays, minimumEvents); });
        return;
    }
    NuclideChartChoice c;
    if (!AskNuclideChartChoice(2, c)) return;
    ShowHalfLifeChart(c, HalfLifeChartTitle(c.difference == 1));
}

void MainWindow::CmOutputSecondary()
{
    if (!CurrentFragment || !SettingFragment || !TargetBlock || !TargetBlock->material || cleanedUp) return;
    *CurrentFragment = *SettingFragment;
    if (MainCNS_Return("Choose Fragment") != 1) return;
    if (CurrentFragment->DecayModeCode() == 0) return; // not a known nucleus
    int count = 0;
    // The analysis cache (not the transmission runs' one); a stop leaves it
    // empty and is handled here.
    const int square = SecondaryReactionCaches[1].Calculate(this, *TargetBlock->material, 2, count);
    // A negative result marks a stop, for which the flag is lowered here. The value still goes to
    // the plot computation, whose shown member decides whether a window opens.
    if (square < 0) StopFlag = 0;
    const FragmentOutputPlot plot = ComputeFragmentOutputPlot(*CurrentFragment, square, count);
    if (!plot.shown) return;
    ContributionList.clear(); // the plot holds its own copies
    QPointer<TGraph> graph = new TGraph(nullptr, 3, 1);
    graph->show();
    graph->SetTitleText("Fragments output from a target");
    graph->ShowProgress();
    FillFragmentOutputWindow(graph, plot);
    graph->ShowGraph(1);
    // The chart of parent nuclei is optional and gets its own window; as it opens later, the first
    // window is activated again at the end.
    if (plot.chart) {
        auto *chart = new TGraph(nullptr, 25, 1);
        chart->show();
        chart->SetTitleText("Parent nuclei: multistep production probability");
        chart->ShowProgress();
        FillParentNucleiWindow(chart, plot);
        chart->ShowGraph(2);
    }
    if (graph) graph->activateWindow();
}

// Reactions 2 to 6 are handed to PlotFissionKinematics, whose window is returned. The others go
// through dialog, request, computation and window here. Null means that a needed object is absent,
// the dialog was cancelled or the window was closed. A composite target brings a notice but does
// not end the plot.
TGraph *MainWindow::PlotFragmentVelocity()
{
    qDebug() << "PlotFragmentVelocity";
    if (!OptionsRecord || !Projectile || !TargetBlock || !TargetBlock->material) return nullptr;
    if (OptionsRecord->Reaction >= 2 && OptionsRecord->Reaction <= 6) return PlotFissionKinematics();
    if (TargetBlock->material->IsMixture())
        Gui().ShowTitledMessage(MessageKind::Information, "Warning!", "The target is composite!", this);
    ChartAxisRange choice;
    FragmentVelocityRequest request;
    {
        TPlotCS1Dlg dialog(nullptr, &choice, &request.row, false);
        if (dialog.exec() != 1) return nullptr;
    }
    request.type = choice.kindX;
    request.functionOf = choice.kindY;
    request.velocityLabel = QString::fromLatin1(
        VelocityModelLabels[std::clamp(static_cast<int>(OptionsRecord->VelocityMethod), 0, VelocityModelCount - 1)]);
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText("Fragment Velocity after the reaction");
    graph->ShowProgress();
    // The result of UpdateProgress is dropped here, so a cancel does not set StopFlag as it does
    // in PlotFissionKinematics.
    const FragmentVelocityPlot plot = ComputeFragmentVelocityPlot(request, [&graph](int percent) {
        if (graph) graph->UpdateProgress(percent);
    });
    StopFlag = 0;
    if (!graph) return nullptr;
    FillFragmentVelocityWindow(graph, plot);
    graph->ShowGraph(0);
    return graph;
}

// Takes the same course as PlotCrossSections: dialog, scope, request, computation, window.
// Reactions 3 and 2 have dialogs of their own, the others share the abrasion-fission one. Accepted
// choices go to TkePlotMemory and preset the next call.
TGraph *MainWindow::PlotFissionKinematics()
{
    qDebug() << "PlotFissionKinematics";
    if (!OptionsRecord || !CurrentFragment || !SettingFragment || !Projectile) return nullptr;
    *CurrentFragment = *SettingFragment;
    const int mech = OptionsRecord->Reaction;
    ChartAxisRange choice;
    PlotLimits limits;
    limits.subChoice = TkePlotMemory.region;
    limits.quantity = TkePlotMemory.quantity;
    limits.fragmentMode = TkePlotMemory.mode;
    PlotEnergyRange range = {TkePlotMemory.excitation, TkePlotMemory.crossSection, 0, 0, 0};
    int result = 0;
    if (mech == 3) {
        TFissionPlotTKEDlg dialog(nullptr, &choice, &limits, &range);
        result = dialog.exec();
    } else if (mech == 2) {
        TFusFissionTKEPlotDlg dialog(nullptr, &choice, &limits, &range);
        result = dialog.exec();
    } else {
        T_AF_PlotTKEDlg dialog(nullptr, &choice, &limits);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted) return nullptr;
    TkePlotMemory.region = limits.subChoice;
    TkePlotMemory.quantity = limits.quantity;
    TkePlotMemory.mode = limits.fragmentMode;

    FissionKinematicsRequest request;
    request.mechanism = mech;
    request.region = limits.subChoice;
    double shown = 0;
    std::unique_ptr<FissionPlotScope> tables;
    if (mech == 3) {
        TkePlotMemory.excitation = range[0];
        TkePlotMemory.crossSection = range[1];
        const bool manual = limits.subChoice != 0;
        // A sub-choice other than 0 means values entered by hand: the scope gets them and range[0]
        // is shown. With 0 the scope gets zeros and the shown value is range[3], which starts at 0
        // and is thus left to the dialog to fill.
        shown = manual ? range[0] : range[3];
        tables = std::make_unique<FissionPlotScope>(this, 3, 0, manual ? TkePlotMemory.excitation : 0,
                                                    manual ? TkePlotMemory.crossSection : 0, false);
    } else {
        // Reaction 2 is passed as it is; the others are clamped to 4..6, the abrasion-fission
        // numbers.
        tables = std::make_unique<FissionPlotScope>(this, mech == 2 ? 2 : std::clamp(mech, 4, 6), limits.subChoice,
                                                    0, 0, false);
    }
    if (!tables->Ready()) {
        StopFlag = 0;
        return nullptr;
    }
    StopFlag = 0;
    // Without a row between the limits the function returns before a window is opened, and the
    // scope goes with its pointer.
    if (limits.Count() <= 0) return nullptr;
    request.type = choice.kindX;
    request.functionOf = choice.kindY;
    request.rows = limits;
    request.quantity = limits.quantity;
    request.mode = limits.fragmentMode;
    request.twoDimensional = PlotDimension == 1;
    SetFissionKinematicsSources(request, shown);

    QPointer<TGraph> graph = new TGraph(nullptr, request.twoDimensional ? 25 : 1, 1);
    graph->show();
    graph->SetTitleText(QString::fromLatin1(FissionQuantityTitles[std::clamp(request.quantity, 0, 8)]));
    graph->ShowProgress();
    const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(request, [&graph](int percent) {
        if (!graph || graph->UpdateProgress(percent)) StopFlag = 1;
    });
    // Lowered once the computation is over, so a cancel ends this plot alone; the result returned
    // is still drawn if the window is there.
    StopFlag = 0;
    if (graph) FillFissionKinematicsWindow(graph, plot);
    CalculationState = 1;
    tables.reset();
    if (!graph) return nullptr;
    graph->ShowGraph(0);
    return graph;
}

void MainWindow::PlotIsomerGammaSpectrum()
{
    // The nucleus a plot window's double click asked for serves this spectrum only.
    const std::unique_ptr<Creglage> only = std::move(GammaPlotNucleus);
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    // only is null when no nucleus was asked for. Moving it out has emptied GammaPlotNucleus, so
    // the next call does not repeat this nucleus.
    graph->SetTitleText(IsomerGammaSpectrumTitle(only.get()));
    graph->ShowProgress();
    const IsomerGammaSpectrum spectrum = ComputeIsomerGammaSpectrum(only.get(), [&graph](int percent) {
        if (graph) graph->UpdateProgress(percent);
    });
    // The progress display processes events: a window closed meanwhile is gone.
    if (!graph) return;
    graph->SetTitleText(spectrum.title);
    FillIsomerGammaWindow(graph, spectrum);
    graph->ShowGraph(0);
}

void MainWindow::SaveIsomerGammaFile()
{
    // A named project dictates the suggested file name at each call; without one the current
    // GammaFileName is offered.
    if (!files.NoName) GammaFileName = FileNameOfPath(files.ProjectFileName, 0) + ".gamma";
    QString start = GammaFileName;
    MakeAbsolutePath(start, FilesFolder);
    const QString chosen = SaveFileName("Save", start, "Gamma results files (*.gamma);;All files");
    if (chosen.isEmpty()) return;
    // Remembered before writing, so the name stays even when the write fails, in which case the
    // viewer is not opened.
    GammaFileName = chosen;
    if (!WriteIsomerGammaFile(chosen)) return;
    ViewFile(chosen);
}

void MainWindow::PlotTransmissionCharacteristics()
{
    TransmissionChoice c;
    if (!AskTransmissionChoice(c)) return;
    ShowTransmissionCharacteristics(c);
}

// Draws the distributions at the block of the given position, in the variant left in
// DistributionPlotKind. The order is to settle block and variant, run the transmissions that the
// charge-state variant needs, let the user choose fragments, sort the results, then compute and
// show one or two windows. Options altered for the debug variant are put back at the end.
void MainWindow::CmPlotAll(int position)
{
    qDebug() << "CmPlotAll" << position;
    if (!OptionsRecord) return;
    BLOCK *block = BlockAtPlotPosition(position);
    if (!block) return;
    SelectedBlock = block;
    int kind = ResolveBlockPlotKind(DistributionPlotKind, block);
    if (LayoutOfBlockPlot(kind).count == 0) return; // variants not drawn by this command
    // The charge-state variant computes the setting fragment and the beam
    // alone behind a temporary Faraday cup; the scope puts everything back.
    std::unique_ptr<ChargeStatePlotScope> chargeStates;
    if (kind == 8) {
        if (!CurrentFragment || !SettingFragment || !Projectile) return;
        // Created before the two transmissions, which run with its cup in place. As a local object
        // it also restores the chain when the fragment choice below returns early.
        chargeStates = std::make_unique<ChargeStatePlotScope>(block, [this] { CmRenewBlocks(); });
        *CurrentFragment = *SettingFragment;
        CurrentFragment->SetChargesFromZminusQ();
        TransmitForAllReactions(this);
        // The first transmission was for the setting fragment; the same object now becomes the
        // projectile for the second.
        CurrentFragment->Set(Projectile->Z, Projectile->N, Projectile->Z);
        TransmitForAllReactions(this);
    }
    const int chosen = ChooseFragmentsToPlot();
    if (chosen < 0) return;
    // Limits the choice to the configured maximum: 12 chosen with N_distributions = 8 gives 8
    // rows.
    const int rows = std::min(chosen, static_cast<int>(OptionsRecord->N_distributions));
    // The debug variant asks for its abscissa and set; the summed plot modes
    // are shown separately for its time.
    int argument = 0, previous = 0;
    bool spreads = false;
    // Saved before any change. A cancelled debug dialog returns ahead of the changes, so that path
    // has nothing to restore.
    const int savedChargeStates = OptionsRecord->ChargeStates, savedReactions = OptionsRecord->PlotReaction;
    if (kind == 9) {
        {
            TDebugPlotDlg dialog(nullptr, &argument, &previous);
            if (dialog.exec() != 1) return;
        }
        if (OptionsRecord->ChargeStates == 2) OptionsRecord->ChargeStates = 1;
        if (OptionsRecord->PlotReaction == 2) OptionsRecord->PlotReaction = 1;
        // The "Fission" mode draws the target's reaction-product map instead,
        // in a window of its own without the spreads.
        if (argument == 6)
            kind = 10;
        else
            spreads = DebugPlotDeltas != 0;
    }
    // Sorting comes before the computation, which receives a number of rows and not a list of
    // fragments.
    SortResultsByRateAtBlock(block, OptionsRecord->PlotSortSwitch == 1);
    PlotQuantityFlag = static_cast<uint8_t>(kind);
    // One pass as a rule; the debug variant with spreads adds a second, which draws variant 18 for
    // the same block and rows in another window. PlotQuantityFlag keeps the first variant
    // meanwhile.
    for (int pass = 0; pass < (spreads ? 2 : 1); ++pass) {
        const int drawn = pass == 0 ? kind : 18;
        QPointer<TGraph> graph = OpenBlockDistributionWindow(drawn, block, previous == 1);
        BLOCK *condition = PlotOptions ? ConditionBlockAfter(block, PlotOptions->UseCondition != 0,
                                                             PlotOptions->names[PlotDetectorSettings::ConditionBlock])
                                       : nullptr;
        BlockPlotResult result = ComputeBlockDistributions(
            drawn, block, rows, condition,
            [&graph](int percent) {
                if (graph) graph->UpdateProgress(percent);
                return false; // every fragment is transported to the end
            },
            argument + 1, previous == 1);
        YieldConditionBlock = result.condition;
        if (graph) ShowBlockDistributionWindow(graph, result);
    }
    // Variant 9 may have become 10 above, so both are tested; otherwise the altered options would
    // stay in force after a reaction-product map.
    if (kind == 9 || kind == 10) {
        OptionsRecord->ChargeStates = savedChargeStates;
        OptionsRecord->PlotReaction = savedReactions;
    }
    chargeStates.reset(); // the window copied what it shows
}
