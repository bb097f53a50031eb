// The batch rate and transmission command: its dialog, the beams of the run
// and the windows the run reaches through its hooks (the optimum-target scan,
// the charge-state result dialog, the gauge, the table windows).
#include "app/mainwindow.h"
#include "app/rate_runs.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "design/tbatchfile_dlg.h"
#include "dialogs/nucleus/topt_charge_show_results_dlg.h"
#include "files/batch_run.h"
#include "transmission/optimum_target_state.h"
#include "widgets/list_windows.h"

#include <QEventLoop>
#include <QPointer>

void MainWindow::RunBatchRateCalculation()
{
    // A second command while a run goes on would give the first run's working
    // state back as the user's set-up.
    if (BatchRunInProgress() || cleanedUp || !Projectile || !TargetBlock || !OptionsRecord) return;
    PrepareBatchRun(files.NoName ? QString() : files.ProjectFileName);
    BatchRunSettings.result = 0;
    {
        // The run waits for the dialog's answer (OK, Cancel, the close button
        // or Esc all end the wait); the dialog is modal, so that nothing else
        // starts meanwhile.
        QPointer<TBatchFileDlg> dialog = new TBatchFileDlg(this, &BatchRunSettings, &BatchRigidityLimit);
        dialog->setWindowModality(Qt::ApplicationModal);
        QEventLoop wait;
        connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
        dialog->show();
        if (dialog->isVisible()) wait.exec();
        delete dialog;
    }
    const int count = BatchRunSettings.result;
    if (count <= 0) return;
    QList<BatchBeamRecord> beams;
    if (BatchRunSettings.mode == 1)
        beams << CurrentSetUpBeam(BatchResultTableFile);
    else
        beams = TakeBatchBeams(BatchResultsPath(BatchBeamListFile), count);
    if (beams.isEmpty()) return;

    BatchRunHooks hooks = DefaultBatchRunHooks();
    hooks.optimumTarget = [this] { OptimumTarget(); };
    hooks.chargeResult = [this](Creglage &setting, Creglage &best, double yield) {
        // Opened with the result -777 the dialog closes by itself.
        int result = -777;
        TOptChargeShowResultsDlg shown(this, &setting, &best, &result, yield, OptimumTargetResult);
        shown.exec();
    };
    hooks.newSettings = [this] { CmNewSettings(); };
    hooks.tune = [] { return SpectrometerTuning(); };
    hooks.transmit = [this] { RateRunTransmit(this, 0, false); };
    hooks.prepareSecondary = [this](const Celement &upper, const Celement &lower) {
        PrepareSecondaryReactions(this, upper, lower);
    };
    hooks.showTable = [](const QString &path) {
        auto *window = new TListWinFile(nullptr, path);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    };
    RunBatchBeams(beams, BatchRunSettings, hooks);
    ClearCalculation();
    RedrawSetup();
}
