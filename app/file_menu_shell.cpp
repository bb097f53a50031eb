// The main window's side of the File menu's recent-files list and comments
// editor.
#include "app/mainwindow.h"
#include "app/recent_files.h"
#include "dialogs/comments_dlg.h"

bool MainWindow::EditComments(QString &text)
{
    // The dialog edits this copy; text is written back only when exec returns 1, so a cancelled
    // dialog leaves the caller's comments as they were.
    QString edited = text;
    auto *dialog = new TCommentsDlg(nullptr, &edited);
    const int result = dialog->exec();
    delete dialog;
    if (result != 1) return false;
    text = edited;
    return true;
}

void MainWindow::on_actionFileComments_triggered()
{
    files.EditComments();
}

void MainWindow::AddRecentFile(const QString &nativePath)
{
    // Without a recentFiles object the path is simply not recorded.
    if (recentFiles) recentFiles->addFile(nativePath.toUtf8());
}

void MainWindow::CmFileOpenfromRecent()
{
    if (recentFiles) files.OpenFromRecent(recentFiles->ChosenFile());
}
