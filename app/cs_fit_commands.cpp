// The commands of the abrasion-ablation cross-section fits: the grid
// analysis ("AA matrix") and the fit by minimisation.
#include "app/mainwindow.h"
#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "design/cs_fit.h"
#include "design/tdatafit_dlg.h"
#include "design/tdatafitminimization_dlg.h"
#include "files/project_keys.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The project's file name without folder and extension, or empty.
QString ProjectBaseName()
{
    return CurrentProjectPath.isEmpty() ? QString() : QFileInfo(CurrentProjectPath).completeBaseName();
}

// The project's file name without extension (folder kept), or empty.
QString ProjectPathWithoutSuffix()
{
    if (CurrentProjectPath.isEmpty()) return QString();
    const QFileInfo info(CurrentProjectPath);
    return info.path() + "/" + info.completeBaseName();
}

} // namespace

void MainWindow::RunAAMatrixFit()
{
    const QString base = ProjectPathWithoutSuffix();
    if (!base.isEmpty()) {
        DataFitNetFileName = base + "_net.fit";
        DataFitMinFileName = base + "_qMin.fit";
        StripBaseDirectory(DataFitNetFileName, WorkDir);
        StripBaseDirectory(DataFitMinFileName, WorkDir);
    }
    TDataFitDlg dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted) return;
    // The grid analysis itself comes with the matrix fit.
    qDebug() << "RunAAMatrixFit" << DataFitNetFileName << DataFitMinFileName;
}

// One fit window at a time: a second command raises the open one, so that a
// fit never runs on the state of another window.
void MainWindow::ShowDataFitMinimization()
{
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
