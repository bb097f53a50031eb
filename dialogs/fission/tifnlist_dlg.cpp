/*
 * Keeps a path, a row count and an in-use flag for the nucleus list, and shows them in the form.
 * The constructor starts from the global ZNListFileName, and the open and clear slots change just
 * the dialog's own copy. OK alone writes back the global name and the caller's count, so Cancel
 * leaves both as they were.
 */
#include "dialogs/fission/tifnlist_dlg.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "reactions/initial_fissile_nuclei.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "widgets/list_windows.h"

#include "ui_tifnlist_dlg.h"

#include <QFileDialog>

void BuildIsotopeListForm(QDialog *dialog)
{
    Ui::TIFNlistDlg form; // only pointers: the widgets belong to the dialog
    form.setupUi(dialog);
}

TIFNlistDlg::TIFNlistDlg(QWidget *parent, int *count) : QDialog(parent), form(new Ui::TIFNlistDlg), count(count)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    hasFile = !ZNListFileName.isEmpty();
    if (hasFile) fileName = ZNListFileName;
    connect(form->pbOk, &QPushButton::clicked, this, &TIFNlistDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TIFNlistDlg::CmCancel);
    connect(form->pB_BLOCK_CALIBRATION_OPEN_BUT, &QPushButton::clicked, this, &TIFNlistDlg::CmOpen);
    connect(form->pB_BLOCK_CALIBRATION_VIEW_BUT, &QPushButton::clicked, this, &TIFNlistDlg::CmView);
    connect(form->pB_BLOCK_CALIBRATION_CLEAR_BUT, &QPushButton::clicked, this, &TIFNlistDlg::CmNofile);
    if (hasFile) {
        // The stored name may be relative; it is completed before the count, so OK later stores
        // the completed path. The null arrays and zero capacity make the read a pure count.
        MakeAbsolutePath(fileName, CrossSectionsFolder);
        rowCount = ReadZNFile(fileName, nullptr, nullptr, 0);
    }
    UpdateListLabels();
}

TIFNlistDlg::~TIFNlistDlg()
{
    delete form;
}

void TIFNlistDlg::UpdateListLabels()
{
    form->label_BLOCK_CALIBRATION_NAME_S->setText(hasFile ? FileNameOfPath(fileName, 1) : QString("--- absent ---"));
    form->label_BLOCK_CALIBRATION_ROW->setText(hasFile ? QString::number(rowCount) : QString(" "));
    form->pB_BLOCK_CALIBRATION_VIEW_BUT->setEnabled(hasFile);
    form->pB_BLOCK_CALIBRATION_CLEAR_BUT->setEnabled(hasFile);
}

void TIFNlistDlg::CmOpen()
{
    const QString start = fileName.isEmpty() ? CrossSectionsFolder : fileName;
    const QString name =
        QFileDialog::getOpenFileName(this, "Open", start, "ZN list file (*.ZN);;All files (*.*)");
    // A cancelled file dialog returns an empty name, so the old path stays and is counted afresh.
    if (!name.isEmpty()) fileName = name;
    rowCount = ReadZNFile(fileName, nullptr, nullptr, 0);
    hasFile = rowCount > 0;
    UpdateListLabels();
}

void TIFNlistDlg::CmView()
{
    QString path = fileName;
    MakeAbsolutePath(path, CrossSectionsFolder);
    (new TListWinFile(nullptr, path))->show();
}

void TIFNlistDlg::CmNofile()
{
    // Lowers only the flag; path and row count stay, so the next open dialog starts from the same
    // file.
    hasFile = false;
    UpdateListLabels();
}

void TIFNlistDlg::CmOk()
{
    ZNListFileName = fileName;
    // A list of 12 rows hands back 12; with the flag down, or a negative row count, the caller
    // gets 0.
    if (count) *count = hasFile && rowCount >= 0 ? rowCount : 0;
    accept();
}

void TIFNlistDlg::CmCancel()
{
    reject();
}
