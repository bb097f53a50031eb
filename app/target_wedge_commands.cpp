// The main window's target-and-wedge optimisation: the nucleus chooser, the
// settings dialog and the log's name here; the run itself in the engine
// (transmission/analysis/target_wedge_run.h), whose questions the main
// window answers: the gauge, the area runs, the wedge-angle formulas, the
// log window and the five maps.
#include "app/mainwindow.h"

#include "app/main_window_state.h"
#include "app/rate_runs.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/t_tw_dlg.h"
#include "dialogs/matter/tprofile_base_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/chain_queries.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/target_wedge_run.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Adapter between the engine's run and the main window. Each override turns one callback into
// window commands, plots or dialogs. The object keeps references, not copies, so the window and
// the setup must outlive it, and it must not be used after the run that it was built for.
class MainWindowTargetWedgeHost : public TargetWedgeHost
{
public:
    MainWindowTargetWedgeHost(MainWindow &window, const TargetWedgeSetup &setup, bool charges)
        : window(window), setup(setup), charges(charges)
    {
    }
    MainWindow &window;
    const TargetWedgeSetup &setup;
    bool charges;
    // Null until the first Progress call creates it, so ShowLog and Refresh test it before
    // stopping it.
    std::unique_ptr<TMyGauge> gauge;
    // Filled once at the start of ShowMaps; the same three lines then go under every map.
    QString info[3];

    // Creates the gauge on the first call, whatever k is, and hands the gauge's cancel state back
    // to the engine as the return value.
    bool Progress(int k, int N, const QString &label) override
    {
        if (!gauge) {
            // The upper end is at least 1, so an N of 0 still gives the gauge a non-empty range.
            gauge = std::make_unique<TMyGauge>(
                &window, setup.mode == 1 ? "Wedge1 & Wedge2" : "Target & Wedge", "", 0, std::max(N, 1));
            gauge->Start();
            gauge->MoveBy(-gauge->width(), -gauge->height());
        }
        // Step 0 only opens the gauge: label and value stay as created, and cancelling is not
        // looked at until a later step.
        if (k == 0) return false;
        gauge->SetLabelText(label);
        gauge->SetValue(k);
        return gauge->CheckCancel();
    }
    void SetAreaCorners(const TargetWedgeArea &a) override
    {
        // Each corner is guarded on its own, so a missing fragment leaves the other one still set.
        if (PreviousAreaHighest) PreviousAreaHighest->Set(a.zHigh, a.nHigh, -1);
        if (PreviousAreaLowest) PreviousAreaLowest->Set(a.zLow, a.nLow, -1);
    }
    void AreaRates() override
    {
        window.ClearCalculation();
        window.CmRefresh();
        window.CmTransPrev();
    }
    void NewSettings() override { window.CmNewSettings(); }
    void RedrawSetup() override
    {
        // The grid size follows the charge-state option and has to be right before the set-up is
        // redrawn. The setter is called only when the count really changes.
        const int32_t points = OptionsRecord->ChargeStateMode ? NPcharge_states : NPsimple;
        if (points != DistributionPointCount) SetDistributionPointCount(points);
        window.RedrawSetup();
    }
    // Works on a local dialog record made from the wedge: the formulas write their results into
    // that record, from which both angles are read.
    void WedgeAngles(BLOCK_Wedge &wedge, double &achromatic, double &monochromatic) override
    {
        // Both outputs hold -777 from the start, so a wedge without a last block returns with
        // defined values.
        achromatic = monochromatic = -777;
        BLOCK *last = wedge.FindBlock(); // the wedge's stated last block
        if (!last) return;
        BLOCK_Wedge_Dlg record(&wedge);
        record.CalcLimits();
        // Has to be set before the formulas are called, as they receive nothing but the record.
        record.LastBlock = last;
        TProfileBaseDlg::FormulaWedgeAngles(record);
        achromatic = record.achromaticFormula;
        monochromatic = record.monochromaticFormula;
    }
    void LogCreationFailed(const QString &) override
    {
        // The run goes on without a log; an earlier log stays as it was.
        QMessageBox::information(&window, "Error of file creation!", "Target and Wedge optimization");
    }
    void ShowLog(const QString &path) override
    {
        if (gauge) gauge->Stop(true);
        window.ViewFile(path);
    }
    // Opens one separate plot window per measure, each built from the same finished scan.
    void ShowMaps(const TargetWedgeScan &scan) override
    {
        TargetWedgeInfoLines(setup, scan, charges, info);
        for (int m = 0; m < TWMeasureCount; ++m) {
            const TargetWedgeMap map = TargetWedgeMapOf(scan, m, setup.mode);
            // Five parallel arrays, because SetCells takes plain pointers and one count: index i
            // must mean the same cell in all of them, so every push belongs to one pass of the
            // loop.
            std::vector<double> x, hx, y, hy, v;
            for (const TargetWedgeCell &c : map.cells) {
                x.push_back(c.x1);
                hx.push_back(c.h1);
                y.push_back(c.x2);
                hy.push_back(c.h2);
                v.push_back(c.value);
            }
            auto *graph = new TGraph(nullptr, 25, 1);
            graph->show();
            graph->SetTitleText(map.title);
            graph->CreatePlots(1, false);
            TMyPlot *plot = graph->plots[0];
            graph->SetupPlot(0, 0, 0, 900, 1000, 2, map.xLow, map.xHigh, map.yLow, map.yHigh, false, true,
                             false);
            plot->SetCells(int(x.size()), x.data(), hx.data(), y.data(), hy.data(), v.data(), map.logarithmic,
                           25, nullptr, nullptr);
            plot->SetAxisTitles(map.xTitle.toLatin1().constData(), map.yTitle.toLatin1().constData());
            plot->ToggleScaledBoxes();
            plot->SetXMarker(map.xMarkerHalf, map.xMarker);
            plot->SetYMarker(map.yMarkerHalf, map.yMarker);
            plot->SetValueUnit(" ");
            for (int line = 0; line < 3; ++line) graph->SetInfoLineText(info[line], line);
            // Every map is finished, not only the last one: a plot window
            // stays in its building state until ShowGraph ends it, and in
            // that state it refuses to close and ignores the mouse, so the
            // first four maps could never be closed by the user and would
            // show neither their title nor their information lines.
            graph->ShowGraph(0);
        }
    }
    void Refresh() override
    {
        if (gauge) gauge->Stop(true);
        window.ClearCalculation();
        window.CmRefresh();
    }
};

} // namespace

// Runs from choice to result in one call: nucleus, settings, then the scan. Leaving either dialog
// without accepting ends it before anything is calculated, though CurrentFragment has by then been
// overwritten with the setting fragment.
void MainWindow::OptimizeTargetWedge()
{
    if (!CurrentFragment || !SettingFragment || !TargetWedgeSettings || cleanedUp) return;
    *CurrentFragment = *SettingFragment;
    // The chooser hands its choices back through these locals. The secondary-reactions choice
    // starts from the global value and reaches the run as an argument; the global is not assigned
    // here.
    int secondary = SecondaryReactions, energyDependent = 0, charges = 0;
    if (MainCNopt_Return("Choose Fragment", secondary, energyDependent, charges) != 1) return;
    if (CurrentFragment->DecayModeCode() == 0) return;
    // Choosing the beam itself only brings up a notice; the optimisation still goes on afterwards.
    if (Projectile && CurrentFragment->Z == Projectile->Z && CurrentFragment->A == Projectile->A) {
        SoundCue("monkey.wav");
        QMessageBox::information(this, "You have chosen the beam for optimal target calculation!",
                                 "WAVO++ attention!");
    }
    // A named project gives the log its own name, set before the settings dialog opens. An unnamed
    // project keeps whatever name was there.
    if (!files.NoName) TargetWedgeLogFile = FileNameOfPath(files.ProjectFileName, 0) + "_TW.fit";
    {
        // The inner scope destroys the dialog before the long run begins.
        T_TW_Dlg settings(nullptr, charges == 1);
        if (settings.exec() != 1) return;
    }
    // A copy is made absolute, so TargetWedgeLogFile keeps its stored form.
    QString log = TargetWedgeLogFile;
    MakeAbsolutePath(log, OptimisationResultsFolder);
    // Read only after the dialog was accepted. The engine gets a separate setup, filled field by
    // field, instead of the stored record.
    const TargetWedgeRecord &r = *TargetWedgeSettings;
    TargetWedgeSetup setup;
    setup.mode = r.mode;
    setup.target = {r.Tmin, r.Tmax, r.T_N};
    setup.wedge1 = {r.Wmin, r.Wmax, r.W_N};
    setup.wedge2 = {r.W2min, r.W2max, r.W2_N};
    setup.dP = r.dP;
    setup.dN = r.dN;
    setup.w0 = r.coef0;
    setup.w1 = r.coef1;
    setup.w2 = r.coef2;
    setup.keepBlock = r.keepBlock;
    setup.firstWedge = r.firstWedge;
    setup.secondWedge = r.secondWedge;
    setup.primaryBeam = r.PrimaryBeam;
    setup.wedgeAngle = r.WedgeAngle;
    // Declared after setup, which it refers to, so it is destroyed first.
    MainWindowTargetWedgeHost host(*this, setup, charges == 1);
    TargetWedgeScan scan;
    RunTargetWedge(host, setup, secondary != 0, charges == 1, log, scan);
}
