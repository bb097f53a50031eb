/*
 * Chooses the calibration file of an optical block and shows its header's counts. The constructor
 * takes the name from the block and makes it a full path, CheckFile reads the header, and
 * ShowFileInfo brings labels and buttons in line with hasFile and formatError. CheckFile and
 * CmOpen call each other while the file is absent, until one is found or the chooser is cancelled.
 * The block is written in CmOk alone.
 */
#include "dialogs/blocks/tblock_calibration_dlg.h"

#include "core/distributions/calibration_table.h"
#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "optics/block_optic.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tblock_calibration_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The path as the block stores it: without the calibrations folder when the
// file lies in it (or below it), else whole. Only a whole folder counts: a
// folder whose name merely begins like it keeps the full path.
QString StoredName(const QString &path)
{
    QString folder = QDir::fromNativeSeparators(CalibrationFolder);
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    // With the folder C:/cal, C:/cal/sub/a.cal is stored as sub/a.cal, while C:/cal2/a.cal stays
    // whole because the slash is part of the comparison.
    if (folder.isEmpty() || !path.startsWith(folder + "/", Qt::CaseInsensitive)) return path;
    QString relative = path;
    relative.remove(0, folder.size());
    while (relative.startsWith('/')) relative.remove(0, 1);
    return relative;
}

} // namespace

TBlockCalibrationDlg::TBlockCalibrationDlg(QWidget *parent, BLOCK_Optic *block)
    : QDialog(parent), block(block), ui(new Ui::TBlockCalibrationDlg)
{
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    label_NAME_S = ui->label_NAME_S;
    label_Row = ui->label_Row;
    label_Column = ui->label_Column;

    formatError = false;
    // A null pointer and an empty string both mean that the block has no file.
    hasFile = block->CalibrationFile && *block->CalibrationFile;
    if (hasFile) filePath = QString::fromUtf8(block->CalibrationFile);

    connect(ui->pbOk, &QPushButton::clicked, this, &TBlockCalibrationDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TBlockCalibrationDlg::CmCancel);
    connect(ui->pB_Clear, &QPushButton::clicked, this, &TBlockCalibrationDlg::CmNofile);
    connect(ui->pB_Open, &QPushButton::clicked, this, &TBlockCalibrationDlg::CmOpen);
    connect(ui->pB_View, &QPushButton::clicked, this, &TBlockCalibrationDlg::CmView);

    if (hasFile) {
        fileName = FileNameOfPath(filePath, 1);
        MakeAbsolutePath(filePath, CalibrationFolder);
    }
    // If the block's file is absent, the message and the file chooser appear here, before the
    // dialog itself is shown.
    CheckFile();
}

TBlockCalibrationDlg::~TBlockCalibrationDlg()
{
    delete ui;
}

void TBlockCalibrationDlg::CmOk()
{
    // A refused header does not hold back OK: the name is stored all the same, and FormatError()
    // tells the caller.
    if (hasFile) {
        QByteArray stored = StoredName(filePath).toUtf8();
        block->SetCalibrationFile(stored.data());
    } else {
        block->SetCalibrationFile(nullptr);
    }
    accept();
}

void TBlockCalibrationDlg::CmCancel()
{
    reject();
}

void TBlockCalibrationDlg::CmOpen()
{
    QString folder;
    if (hasFile)
        ExtractDirectory(filePath, folder);
    else
        folder = CalibrationFolder;
    if (!QDir(folder).exists()) folder = QDir::currentPath();
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", folder, "Calibration files (*.cal);;All files (*.*)");
    if (!chosen.isEmpty()) {
        // StoredName compares with forward slashes, so the path is kept in that form.
        filePath = QDir::fromNativeSeparators(chosen);
        fileName = FileNameOfPath(filePath, 1);
        hasFile = true;
        CheckFile();
    } else {
        hasFile = false;
    }
    ShowFileInfo();
}

void TBlockCalibrationDlg::CmView()
{
    TListWinFile view(nullptr, filePath);
    view.exec();
}

void TBlockCalibrationDlg::CmNofile()
{
    // filePath keeps its old text; hasFile alone decides what CmOk stores and where CmOpen starts.
    hasFile = false;
    ShowFileInfo();
}

void TBlockCalibrationDlg::CheckFile()
{
    if (hasFile) {
        formatError = false;
        const int result = CalibrationTable::ReadHeader(filePath, headerColumns, headerRows);
        if (result == CalibrationTable::Absent) {
            QMessageBox::critical(this, "File is absent!", filePath);
            // Cleared first, so that CmOpen starts in CalibrationFolder and not in the folder of
            // the absent file. CmOpen also refreshes the display, hence the return after it.
            hasFile = false;
            CmOpen();
            return;
        }
        // Only the header here: the block's reader takes the points and
        // refuses a bad one with its line (LoadBlockCalibration).
        formatError = result != CalibrationTable::Loaded;
        // hasFile stays true here, so the refused file can still be viewed or cleared.
        if (formatError) QMessageBox::critical(this, "Wrong format!", filePath);
    }
    ShowFileInfo();
}

void TBlockCalibrationDlg::ShowFileInfo()
{
    label_NAME_S->setText(hasFile ? fileName : "absent");
    // The counts of a refused header are left blank.
    const bool counts = hasFile && !formatError;
    label_Column->setText(counts ? QString::number(headerColumns) : " ");
    label_Row->setText(counts ? QString::number(headerRows) : " ");
    ui->pB_View->setEnabled(hasFile);
    ui->pB_Clear->setEnabled(hasFile);
}
