// The main window's separator scans: the optimum target, the rigidity scan
// and the gas-pressure scan. The scans themselves run in the engine
// (transmission/analysis/separator_scans.h); the main window answers their
// questions, runs its choosers, the area runs and the charge-state result
// dialog, and shows their windows.
#include "app/mainwindow.h"

#include "app/main_window_state.h"
#include "app/rate_runs.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/tcn_presure_dlg.h"
#include "dialogs/nucleus/topt_charge_show_results_dlg.h"
#include "optics/chain_queries.h"
#include "plot/tgraph.h"
#include "plots/separator_scan_windows.h"
#include "plots/toptimal_plot_dlg.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/analysis/separator_scans.h"
#include "transmission/optimum_target_state.h"
#include "widgets/tmygauge.h"

#include <QPointer>
#include <QStatusBar>
#include <QString>

#include <memory>

// Serves one scan: the engine calls back into it to ask for settings, report progress and hand
// over the finished plot. The choosers return false when the user backs out. An Open method sets
// up the windows and the progress target, Progress then tells the engine whether to stop, and the
// matching Show method ends the progress display and fills the windows. A host is built on the
// stack for each command, so no state passes from one scan to the next.
class MainWindowScanHost : public ScanHost
{
public:
    explicit MainWindowScanHost(MainWindow &window) : window(window) {}

    bool accepted = false; // a charge-state combination was accepted (interactive)

    bool ChooseOptimumTarget(OptimumTargetChoice &choice) override
    {
        BLOCK *keep = nullptr;
        int variable = 0;
        {
            TOptimalPlotDlg dialog(nullptr, &keep, &variable);
            if (dialog.exec() != 1) return false;
        }
        choice.variable = variable;
        choice.keep = keep;
        // With a block in keep the charge option enters the chooser as -777, otherwise as 0. If it
        // is still -777 afterwards, OptimumTargetChargeOpt gets 0; other values are stored as they
        // come back.
        int secondary = SecondaryReactions, energyDependent = 0, charges = keep ? -777 : 0;
        if (window.MainCNopt_Return("Choose nucleus for the optimal target utility", secondary,
                                    energyDependent, charges) != 1)
            return false;
        choice.secondary = secondary;
        choice.energyDependent = energyDependent;
        OptimumTargetChargeOpt = charges == -777 ? 0 : charges;
        return true;
    }
    bool ContinueWithBeam() override
    {
        SoundCue("monkey.wav");
        return Gui().AskQuestion("Continue?", "You have chosen the beam for optimal target calculation!",
                                 false, QuestionAnswer::No) == QuestionAnswer::Yes;
    }
    void Status(const QString &text) override
    {
        window.statusBar()->showMessage(text.isEmpty() ? " " : text);
    }
    void OpenOptimumTargetWindows(const QString &title, bool crossSection) override
    {
        windows = OptimumTargetWindows();
        windows.Open(title, "Transmission for optimal target plot", crossSection);
        progress = windows.rate;
        watching = true;
    }
    // True asks the scan to stop. A gauge, if there is one, decides by its cancel state. Otherwise
    // the progress window answers, and once that window is gone the null pointer makes watching
    // the answer: false before a window was opened, true after it was closed.
    bool Progress(int percent) override
    {
        if (gauge) {
            gauge->SetValue(percent);
            return gauge->CheckCancel();
        }
        if (!progress) return watching;
        return progress->UpdateProgress(percent);
    }
    void ProgressLabel(const QString &text) override
    {
        if (gauge) gauge->SetLabelText(text);
    }
    int ChargeResult(const Creglage &before, const Creglage &best, double rate, double thickness,
                     int preset) override
    {
        // The dialog gets pointers to these copies, so the caller's before and best stay as they
        // are.
        Creglage current(before), shown(best);
        int result = preset;
        TOptChargeShowResultsDlg dialog(&window, &current, &shown, &result, rate, thickness);
        dialog.exec();
        // A preset of 0 that comes back as 2 counts as accepted; with a preset of -777 nothing
        // does, whatever the result. OptimumTarget reads the flag after the scan.
        if (result > 0 && preset != -777) accepted = true;
        return result;
    }
    void ShowOptimumTarget(OptimumTargetPlot &plot) override
    {
        progress = nullptr;
        // Cleared along with progress, because a null progress with watching still set would read
        // as a window closed by the user.
        watching = false;
        if (plot.batch) {
            windows.Drop(true);
            return;
        }
        windows.Fill(plot);
        if (plot.chargeOptimisation) windows.Drop(false);
        SoundCue("optimum.wav");
        windows.Show();
    }

    bool ChooseBrhoScan() override
    {
        return window.ChooseBrhoScanNucleus(BrhoScanSettings.area) == 1;
    }
    void BeamChosenForBrhoScan() override
    {
        SoundCue("monkey.wav");
        Gui().ShowTitledMessage(MessageKind::Warning, "Brho scanning plot error!",
                                "You have chosen the beam\nfor optimal target calculation!", &window);
    }
    bool PrepareSecondary(const Creglage &nucleus) override
    {
        // The same nucleus serves as both corners, so the check covers it alone. False means that
        // the user declined the question or stopped the calculation.
        return window.PrepareSecondaryReactions(&window, nucleus, nucleus);
    }
    void AreaRates() override { window.CmTransPrev(); }
    void TransmitAllReactions() override { window.TransmitForAllReactions(&window); }
    void OpenBrhoScanWindow() override
    {
        graph = new TGraph(nullptr, 1, 1);
        graph->show();
        graph->SetTitleText("Brho Scanning Plot");
        gauge = std::make_unique<TMyGauge>(&window, "Brho Scanning Plot", " ", 0, 100);
        gauge->Start();
        watching = true;
    }
    void ShowBrhoScan(BrhoScanPlot &plot) override
    {
        if (gauge) gauge->Stop(true);
        gauge.reset();
        SoundCue("optimum.wav");
        if (!graph) return;
        FillBrhoScanWindow(graph, plot);
        graph->ShowGraph(0);
    }

    bool ChooseGasScan() override
    {
        for (;;) {
            // Reset on each pass, so that a 2 left from an earlier choice cannot reopen the
            // dialog. A 2 set by the dialog leads to the table and back here; the inner scope
            // destroys the dialog before the table opens.
            ChooseNucleusResult = 0;
            {
                TCNpresureDlg dialog(nullptr, CurrentFragment, &ChooseNucleusResult, &GasScanRange.min,
                                     &GasScanRange.max, &GasScanRange.separator);
                if (dialog.exec() == 1) return true;
            }
            if (ChooseNucleusResult != 2) return false;
            window.CM_ChooseFromIsoTable();
        }
    }
    void OpenGasScanWindow() override
    {
        graph = new TGraph(nullptr, 1, 1);
        graph->show();
        graph->SetTitleText("Gas pressure (GFS) plot");
        graph->ShowProgress();
        // The plot window is its own progress display here, so destroying it during the scan makes
        // Progress return true.
        progress = graph;
        watching = true;
    }
    void ShowGasScan(GasScanPlot &plot) override
    {
        progress = nullptr;
        SoundCue("optimum.wav");
        if (!graph) return;
        FillGasScanWindow(graph, plot);
        graph->ShowGraph(2);
    }

private:
    MainWindow &window;
    OptimumTargetWindows windows;
    // These pointers do not own the windows: a finished plot stays open after the host is gone,
    // and a window deleted earlier reads as null, which the Show methods test before filling it.
    QPointer<TGraph> graph, progress;
    std::unique_ptr<TMyGauge> gauge;
    bool watching = false; // a window was opened: its closing stops the scan
};

void MainWindow::OptimumTarget()
{
    MainWindowScanHost host(*this);
    RunOptimumTarget(host);
    // The separator follows an accepted combination, as after the charge-state chooser.
    if (host.accepted) CmNewSettings();
}

void MainWindow::BrhoScan()
{
    MainWindowScanHost host(*this);
    RunBrhoScan(host);
}

void MainWindow::GasPressureScan()
{
    MainWindowScanHost host(*this);
    RunGasPressureScan(host);
}
