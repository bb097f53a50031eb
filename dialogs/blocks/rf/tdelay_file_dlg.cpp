/*
 * Loads one efficiency file into a working copy and shows its name, number of points and axis
 * scales. CmOpen and CmNofile change the copy and `hasFile` together and then call ShowFileState,
 * which decides from `hasFile` what is shown and which buttons work. Only CmOk writes the copy
 * back to the caller's term, which must therefore outlive the dialog.
 */
#include "dialogs/blocks/rf/tdelay_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tdelay_file_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// `term` must not be null, as it is read at once. The copy is filled before anything else because
// the file state below is taken from it.
TDelayFileDlg::TDelayFileDlg(QWidget *parent, EfficiencyTerm *term)
    : QDialog(parent), term(term), ui(new Ui::TDelayFileDlg)
{
    copy.Assign(*term);
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    hasFile = !copy.File.FileName.isEmpty();
    fullPath = copy.File.FileName;

    connect(ui->pbOk, &QPushButton::clicked, this, &TDelayFileDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TDelayFileDlg::CmCancel);
    connect(ui->pB_BlockCalibrationOpen, &QPushButton::clicked, this, &TDelayFileDlg::CmOpen);
    connect(ui->pB_BlockCalibrationView, &QPushButton::clicked, this, &TDelayFileDlg::CmView);
    connect(ui->pB_BlockCalibrationClear, &QPushButton::clicked, this, &TDelayFileDlg::CmNofile);
    // Return is OK, also while a button (the first one is Open) has the focus.
    GiveReturnToDialog(this);

    if (hasFile) {
        // The short name is cut from the stored file name before `fullPath` is replaced by what
        // Path() returns.
        shownName = FileNameOfPath(fullPath, 1);
        fullPath = copy.File.Path();
    }
    ShowFileState();
}

TDelayFileDlg::~TDelayFileDlg()
{
    delete ui;
}

void TDelayFileDlg::ShowFileState()
{
    if (hasFile) {
        ui->label_BlockCalibrationNameS->setText(shownName);
        ui->label_BlockCalibrationRow->setText(QString::number(copy.File.PointCount));
        ui->label_X_Scale->setText(copy.File.LogX ? "log10" : "lin");
        ui->label_Y_Scale->setText(copy.File.LogY ? "log10" : "lin");
    } else {
        ui->label_BlockCalibrationNameS->setText("--- absent ---");
        ui->label_BlockCalibrationRow->setText(" ");
        ui->label_X_Scale->setText(" ");
        ui->label_Y_Scale->setText(" ");
    }
    ui->pB_BlockCalibrationView->setEnabled(hasFile);
    ui->pB_BlockCalibrationClear->setEnabled(hasFile);
}

void TDelayFileDlg::CmOpen()
{
    QString folder;
    if (hasFile)
        ExtractDirectory(fullPath, folder);
    else
        folder = DelayCalibrationFolder;
    // The chooser starts beside the present file, or else in the folder used last; a folder that
    // no longer exists gives way to the current directory.
    if (!QDir(folder).exists()) folder = QDir::currentPath();
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", folder, "Calibration files (*.cal);;All files (*.*)");
    // A cancelled chooser changes nothing: the earlier file stays, shown as it
    // was. Clearing only the flag here would show "--- absent ---" and disable
    // View and Clear while the working copy keeps its file, which OK then
    // hands back: the window would show the opposite of what is kept.
    if (chosen.isEmpty()) return;

    fullPath = QDir::fromNativeSeparators(chosen);
    // The shared folder is updated before the file is read, so the next chooser starts here even
    // if this file turns out to be unusable.
    ExtractDirectory(fullPath, DelayCalibrationFolder);
    shownName = FileNameOfPath(fullPath, 1);
    // A code below 1 means failure. The copy is then emptied, not put back to the earlier file, so
    // OK would return a term without a file.
    const int code = copy.File.SetFileName(fullPath, true);
    if (code < 1) {
        hasFile = false;
        QMessageBox::warning(this, "Efficiency file", QString::fromLatin1(EfficiencyFile::ErrorText(code)));
        copy.File.SetFileName(QString(), false);
    } else {
        hasFile = true;
    }
    ShowFileState();
}

void TDelayFileDlg::CmView()
{
    if (!hasFile) return;
    TListWinFile view(nullptr, copy.File.Path());
    view.exec();
}

// The count and the scale flags are reset along with the name, so that nothing of the old file
// reaches the term on OK.
void TDelayFileDlg::CmNofile()
{
    copy.File.SetFileName(QString(), false);
    copy.File.PointCount = 0;
    copy.File.LogX = copy.File.LogY = 0;
    hasFile = false;
    ShowFileState();
}

void TDelayFileDlg::CmOk()
{
    term->Assign(copy);
    accept();
}

// There is nothing to undo, since the edits live in the copy. For the same reason the close button
// needs no handler of its own.
void TDelayFileDlg::CmCancel()
{
    reject();
}

void TDelayFileDlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }, true))
        QDialog::keyPressEvent(event);
}
