// Commands of the optics menu that print the optical blocks' matrices and
// settings, re-read linked transfer maps and recompute the maps of the
// element-built blocks, each with its report window.
#include "app/mainwindow.h"

#include "app/linked_map_reports.h"
#include "app/optics_printouts.h"
#include "core/state/globals.h"
#include "files/separator_printout.h"
#include "optics/block_optic.h"
#include "widgets/list_windows.h"

#include <QDateTime>
#include <QDir>

namespace {

// The project's file path as the window holds it (empty or one character
// while there is none), copied unchanged into the printouts' heads.
QString ProjectPathOf(const FileCommands &files)
{
    return files.ProjectFileName;
}

TListWinString *ShowReport(const QString &title, const QString &text)
{
    auto *window = new TListWinString(nullptr, title, &text, 0);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
    return window;
}

} // namespace

void MainWindow::CmMatrixFile()
{
    ShowReport("First order matrix elements", FirstOrderMatrixText(ProjectPathOf(files)))->showMaximized();
}

void MainWindow::CmQuadExport()
{
    ShowReport("Quads & Dipoles settings", SettingsTableText(ProjectPathOf(files)))->showMaximized();
}

void MainWindow::UploadLinkedVeziMatrices()
{
    int links = 0, good = 0;
    const QString text = UploadLinkedMapsReport(windowTitle(), QDateTime::currentDateTime(), links, good);
    ShowReport(" Upload linked VEZI matrices", text);
    ClearCalculation();
    RecalcBlockOptics();
    RedrawSetup();
}

void MainWindow::CmEBlockRecalculate()
{
    EBlockRecalculationCounts counts;
    const QString text = EBlockRecalculationReport(windowTitle(), QDateTime::currentDateTime(), counts);
    if (eBlockReportOn)
        ShowReport(" Manual recalculation of optical matrices of e-blocks (approved blocks for extended "
                   "configurations)",
                   text);
    ClearCalculation();
    RecalcBlockOptics();
    RedrawSetup();
    eBlockReportOn = true;
}

void MainWindow::CmEBlockRecalculate1()
{
    eBlockReportOn = false;
    CmEBlockRecalculate();
}

void MainWindow::CmFileOpenQ5800()
{
    files.OpenFromRecent(QDir(WorkDir).filePath("files/examples/BRAL/extended/e_Q5800_WAVO_2018.wpp"));
}

void MainWindow::CmFileSaveAs()
{
    files.SaveProjectAs();
}

void MainWindow::CmSaveQuadFields()
{
    SaveQuadFieldsToScratch();
}

void MainWindow::on_action_FirstOrder_View_triggered()
{
    CmMatrixFile();
}

void MainWindow::on_actionQuad_Dipole_setting_View_Print_triggered()
{
    CmQuadExport();
}

void MainWindow::on_action_ManualRecalculation_triggered()
{
    CmEBlockRecalculate();
}

void MainWindow::on_action_UpdateCOSYmatrices_triggered()
{
    UploadLinkedVeziMatrices();
}
