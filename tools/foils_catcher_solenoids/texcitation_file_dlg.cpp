/*
 * Chooses, views or clears the excitation file of a catcher set-up. The constructor copies the
 * caller's record, the Open and Clear buttons change only that copy, and CmOk assigns it back as a
 * whole. After each change ShowFile brings the labels and buttons into line with hasFile. The
 * record is read at once and written on OK, so it must not be null and must outlive the dialog.
 */
#include "tools/foils_catcher_solenoids/texcitation_file_dlg.h"

#include "ui_texcitation_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "transmission/isol_catcher.h"
#include "widgets/list_windows.h"

#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

TExcitationFileDlg::TExcitationFileDlg(QWidget *parent, IsolCatcherSetup *record)
    : QDialog(parent), record(record), copy(std::make_unique<IsolCatcherSetup>(*record)),
      form(new Ui::TExcitationFileDlg)
{
    hasFile = !record->ExcitationFile.isEmpty();
    fileName = record->ExcitationFile;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    nameLabel = form->label_BLOCK_CALIBRATION_NAME_S;
    rowsLabel = form->label_BLOCK_CALIBRATION_ROW;
    viewButton = form->pB_BLOCK_CALIBRATION_VIEW_BUT;
    openButton = form->pB_BLOCK_CALIBRATION_OPEN_BUT;
    clearButton = form->pB_BLOCK_CALIBRATION_CLEAR_BUT;
    connect(form->pbOk, &QPushButton::clicked, this, &TExcitationFileDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TExcitationFileDlg::CmCancel);
    connect(openButton, &QPushButton::clicked, this, &TExcitationFileDlg::CmOpen);
    connect(viewButton, &QPushButton::clicked, this, &TExcitationFileDlg::CmView);
    connect(clearButton, &QPushButton::clicked, this, &TExcitationFileDlg::CmNofile);
    // The stored name is turned into a full path only when there is one, so an empty name stays
    // empty and CmOpen can recognise it.
    if (hasFile) fileName = ExcitationFilePath(fileName);
    ShowFile();
}

TExcitationFileDlg::~TExcitationFileDlg() = default;

void TExcitationFileDlg::ShowFile()
{
    if (hasFile) {
        nameLabel->setText(FileNameOfPath(fileName, 1));
        rowsLabel->setText(QString::number(copy->ExcitationPoints));
    } else {
        nameLabel->setText("--- absent ---");
        rowsLabel->setText(" ");
    }
    // View and Clear are enabled only while a file is loaded, so CmView is not reached from its
    // button without a usable name.
    viewButton->setEnabled(hasFile);
    clearButton->setEnabled(hasFile);
}

void TExcitationFileDlg::CmOpen()
{
    // A name shorter than two characters is treated as no name, and the chooser then starts in the
    // cross-section folder. Otherwise it starts at the last file chosen.
    const QString start = fileName.size() < 2 ? CrossSectionsFolder : fileName;
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Open", start, "Excitation energy files (*.exfunc);;WAVO Fusion ExEn files (*.wexf);;All files (*.*)");
    if (chosen.isEmpty()) return;
    fileName = chosen;
    int code = copy->SetExcitationFile(fileName);
    // Loading is tried only if the name was accepted. In both steps a positive code means success,
    // and any other code is kept for the text of the warning.
    if (code > 0) code = copy->LoadExcitationFile();
    hasFile = code > 0;
    if (!hasFile)
        QMessageBox::warning(this, "Excitation Energy file",
                             tr("%1\n%2").arg(ExcitationErrorText(code),
                                              FileNameOfPath(fileName, 1)));
    ShowFile();
}

void TExcitationFileDlg::CmView()
{
    fileName = ExcitationFilePath(fileName);
    auto *viewer = new TListWinFile(nullptr, fileName);
    // The viewer has no parent to delete it and open() returns without waiting, so it must free
    // itself when closed.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->open();
}

void TExcitationFileDlg::CmNofile()
{
    copy->SetExcitationFile(QString());
    // fileName is left as it was, so the next Open starts at the file just cleared.
    hasFile = false;
    ShowFile();
}

void TExcitationFileDlg::CmOk()
{
    record->Assign(*copy);
    accept();
}

void TExcitationFileDlg::CmCancel() { reject(); }
