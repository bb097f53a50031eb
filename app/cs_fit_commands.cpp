// The commands of the abrasion-ablation cross-section fits: the grid
// analysis ("AA matrix") and the fit by minimisation.
#include "app/mainwindow.h"
#include "app/rate_runs.h"
#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "design/aa_matrix_plots.h"
#include "design/cs_fit.h"
#include "design/tdatafit_dlg.h"
#include "design/tdatafitminimization_dlg.h"
#include "files/global_state.h"
#include "files/project_keys.h"
#include "reactions/aa_matrix_fit.h"
#include "reactions/reaction_settings.h"
#include "widgets/tmygauge.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace {

// The project's file name without folder and extension, or empty.
QString ProjectBaseName()
{
    return CurrentProjectPath.isEmpty() ? QString() : QFileInfo(CurrentProjectPath).completeBaseName();
}

} // namespace

void MainWindow::RunAAMatrixFit()
{
    const QString base = ProjectBaseName();
    if (!base.isEmpty()) {
        DataFitNetFileName = base + "_net.fit";
        DataFitMinFileName = base + "_qMin.fit";
    }
    TDataFitDlg dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted) return;
    QString table = DataFitNetFileName, summary = DataFitMinFileName;
    MakeAbsolutePath(table, FitResultsFolder);
    MakeAbsolutePath(summary, FitResultsFolder);
    AAMatrixSettings settings;
    if (const DataFitRecord *d = DataFitSettings)
        settings = {d->Emin, d->Emax, d->E_N, d->Smin, d->Smax, d->S_N, {d->coef0, d->coef1, d->coef2, d->coef3},
                    d->Divide};
    AAMatrixScan scan(settings);
    const int total = scan.grid.Total();
    TMyGauge gauge(this, "Data Matrix Fit", "", 0, total);
    QElapsedTimer clock;
    scan.progress = [&gauge, &clock, total](int done) {
        // The pace so far: elapsed x (T - c + 1) / c.
        gauge.SetLabelText(RemainingTimeText(total + 1, done, clock.elapsed() / 1000));
        gauge.SetValue(done);
        return !gauge.CheckCancel();
    };
    // The gauge starts once both files are created: a file that cannot be
    // created ends the command before anything is shown.
    scan.started = [&gauge, &clock] {
        gauge.Start();
        clock.start();
    };
    const AAMatrixScan::Result result = scan.Run(table, summary, LastZToCalculate);
    gauge.Stop(false);
    if (result == AAMatrixScan::FileError) {
        Gui().ShowTitledMessage(MessageKind::Warning, "AA matrix fit", "Error of file creation!", this);
        return;
    }
    if (result == AAMatrixScan::WriteError) {
        Gui().ShowTitledMessage(MessageKind::Warning, "AA matrix fit",
                                QString("The results were not written whole:\n%1\n%2").arg(table, summary), this);
        return;
    }
    if (result == AAMatrixScan::Completed) ShowAAMatrixPlots(scan);
}

// One fit window at a time: a second command raises the open one, so that a
// fit never runs on the state of another window.
void MainWindow::ShowDataFitMinimization()
{
    // One dialog at a time: the fit's objective reaches its dialog through
    // FitDialog, which a second dialog would take over from a running fit.
    if (FitDialog) {
        FitDialog->show();
        FitDialog->raise();
        FitDialog->activateWindow();
        return;
    }
    const QString base = ProjectBaseName();
    if (!base.isEmpty()) MinimizationLogFileName = base + ".mfit";
    auto *dialog = new TDataFitMinimizationDlg(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
