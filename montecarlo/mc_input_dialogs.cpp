/*
 * Two dialogs choose the input files of the Monte-Carlo calculation: a file of rays and a list of
 * isotopes. Each dialog works on its own path and a flag saying whether a file is in use, and
 * redraws its labels and buttons from them after a change. The file name reaches the shared state
 * only on OK. The counts and the isotope list are shared and can change while a dialog is still
 * open, so leaving by Cancel is not the same as never having opened it.
 */
#include "montecarlo/mc_input_dialogs.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/checked_save.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tmcinputlist_dlg.h"
#include "ui_tmcinputrays_dlg.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

namespace {

const char *const InputRaysHelpPage = "doc/manual.pdf";
const char *const ListFilter = "List of isotopes (*.listiso);;All files (*.*)";
const char *const ListTitle = "MC input list file";

QString Resolved(const QString &path)
{
    // MakeAbsolutePath changes its argument in place, so it gets a copy and the caller's string
    // stays as it was.
    QString p = path;
    MakeAbsolutePath(p, WorkDir);
    return p;
}

// A counter as the dialog shows it: empty while not counted.
QString CounterText(int value)
{
    // Zero is a real count and is shown as "0"; only a negative value gives an empty cell.
    return value < 0 ? QString() : QString::number(value);
}

// Where a file dialog starts: the dialog's file, else the working folder.
QString StartOf(const QString &path)
{
    return path.isEmpty() ? WorkDir : path;
}

// Resolves the dialog's path against the working folder (kept so) and shows
// the file in a window of its own.
void ViewResolved(QString &path)
{
    // The absolute path is written back to the dialog, so a later OK records it in that form.
    path = Resolved(path);
    // The viewer has no parent and can stay open after the dialog has closed; WA_DeleteOnClose is
    // what frees it.
    auto *viewer = new TListWinFile(nullptr, path);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
}

} // namespace

// ---------------------------------------------------------------------------
// Input rays file
// ---------------------------------------------------------------------------

TMCinputRaysDlg::TMCinputRaysDlg(QWidget *parent) : QDialog(parent), form(new Ui::TMCinputRaysDlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TMCinputRaysDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMCinputRaysDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TMCinputRaysDlg::CmHelp);
    connect(form->pB_BLOCK_CALIBRATION_OPEN_BUT, &QPushButton::clicked, this, &TMCinputRaysDlg::CmOpen);
    connect(form->pB_BLOCK_CALIBRATION_VIEW_BUT, &QPushButton::clicked, this, &TMCinputRaysDlg::CmView);
    connect(form->pB_BLOCK_CALIBRATION_CLEAR_BUT, &QPushButton::clicked, this, &TMCinputRaysDlg::CmNofile);
    // Reset before any counting, so that figures of an earlier file are not left when no file is
    // recorded.
    InputRaysStatistics = InputRaysCounters();
    if (!InputRaysFile.isEmpty()) {
        path = Resolved(InputRaysFile);
        const int counted = CountInputRays(path);
        rays = counted;
        InputRaysCount = counted;
        // A file that can't be counted (negative) and one with no rays (0) both show as absent,
        // though path still names the file and Open starts from it.
        present = counted > 0;
    }
    ready = true;
    Refresh();
}

TMCinputRaysDlg::~TMCinputRaysDlg()
{
    // Frees only the structure of widget pointers; the widgets are children of the dialog and go
    // with it.
    delete form;
}

void TMCinputRaysDlg::Refresh()
{
    // Does nothing until the constructor has settled path, present and the counts.
    if (!ready) return;
    form->pB_BLOCK_CALIBRATION_VIEW_BUT->setEnabled(present);
    form->pB_BLOCK_CALIBRATION_CLEAR_BUT->setEnabled(present);
    if (present) {
        form->label_BLOCK_CALIBRATION_NAME_S->setText(FileNameOfPath(path, 1));
        form->label_BLOCK_CALIBRATION_ROW->setText(CounterText(rays));
        form->label_INPUTRAYS_COMMENT_CELL->setText(CounterText(InputRaysStatistics.comments));
        form->label_INPUTRAYS_TOTAL_CELL->setText(CounterText(InputRaysStatistics.lines));
    } else {
        form->label_BLOCK_CALIBRATION_NAME_S->setText("--- absent ---");
        for (QLabel *l : {form->label_BLOCK_CALIBRATION_ROW, form->label_INPUTRAYS_COMMENT_CELL,
                          form->label_INPUTRAYS_TOTAL_CELL})
            l->setText(" ");
    }
}

// Counts the file in path and sets present and rays together: a count of 12 gives present with 12
// rays, while -1 gives absent with 0 rays, so a negative count can't reach InputRaysCount through
// OK.
void TMCinputRaysDlg::Count()
{
    const int counted = CountInputRays(path);
    present = counted > 0;
    rays = counted < 0 ? 0 : counted;
}

void TMCinputRaysDlg::CmOpen()
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", StartOf(path),
                                     "Input rays (*.inrays);;Input rays (*.inray);;Input rays (*.ray);;All files (*.*)");
    // The file dialog returns an empty string when cancelled; the current file and its counts then
    // stay.
    if (!chosen.isEmpty()) {
        path = chosen;
        Count();
    }
    Refresh();
}

void TMCinputRaysDlg::CmView()
{
    ViewResolved(path);
}

void TMCinputRaysDlg::CmNofile()
{
    // Only the flag is dropped. The path stays as the starting point of the next Open, and the
    // shared count becomes 0 only on OK.
    present = false;
    Refresh();
}

void TMCinputRaysDlg::CmHelp()
{
    OpenWebSitePage(InputRaysHelpPage);
}

void TMCinputRaysDlg::CmOk()
{
    if (present) {
        InputRaysFile = path;
        InputRaysCount = rays;
    } else {
        // InputRaysFile keeps its name here, so the next opening of the dialog counts that file
        // again.
        InputRaysCount = 0;
    }
    accept();
}

void TMCinputRaysDlg::CmCancel()
{
    // The stored file is counted again, a relative name against the working
    // folder as on opening (counted as it stands it would be looked for in
    // the process's folder and the count would be wrong); the isotope list
    // is not touched.
    const int counted = InputRaysFile.isEmpty() ? -1 : CountInputRays(Resolved(InputRaysFile));
    InputRaysCount = counted < 0 ? 0 : counted;
    reject();
}

// ---------------------------------------------------------------------------
// Isotope list file
// ---------------------------------------------------------------------------

int ReadIsotopeList(QWidget *dialog, const QString &path)
{
    // Returns -1 when the file can't be opened, 0 when it holds no usable isotope and 1 when a
    // list was read; CmOpen treats the three differently.
    const IsotopeListReading reading = ReadIsotopeListFile(path);
    if (reading.result < 0) {
        Gui().ShowTitledMessage(MessageKind::Information, ListTitle,
                                QString("Open file error\n%1").arg(FileNameOfPath(path, 1)), dialog);
        return -1;
    }
    if (reading.result == 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, ListTitle,
                                QString("%1\nholds no usable isotope (lines read: %2, of them not usable: %3).\n"
                                        "The isotope list stays as it was.")
                                    .arg(FileNameOfPath(path, 1))
                                    .arg(reading.total)
                                    .arg(reading.bad),
                                dialog);
        return 0;
    }
    // A warning doesn't stop the reading: the statistics follow and the result is still 1.
    const QString warning = IsotopeListWarning(reading);
    if (!warning.isEmpty()) Gui().ShowTitledMessage(MessageKind::Information, "Check Isolist file!", warning, dialog);
    const QString text = IsotopeListStatistics(path, reading);
    auto *window = new TListWinString(nullptr, "Information of MC isotope list reading", &text, 0);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the window must be on the heap and delete itself when closed.
    window->open();
    return 1;
}

TMCinputListDlg::TMCinputListDlg(QWidget *parent) : QDialog(parent), form(new Ui::TMCinputListDlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TMCinputListDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMCinputListDlg::CmCancel);
    connect(form->pB_CALIBR_TRANSFORM_ISO, &QPushButton::clicked, this, &TMCinputListDlg::CmSave);
    connect(form->pB_BLOCK_CALIBRATION_OPEN_BUT, &QPushButton::clicked, this, &TMCinputListDlg::CmOpen);
    connect(form->pB_BLOCK_CALIBRATION_VIEW_BUT, &QPushButton::clicked, this, &TMCinputListDlg::CmView);
    connect(form->pB_BLOCK_CALIBRATION_CLEAR_BUT, &QPushButton::clicked, this, &TMCinputListDlg::CmNofile);
    // A recorded name is enough to count as present; unlike the rays file, the list is not read
    // again here.
    present = !MCIsotopeListFile.isEmpty();
    if (present) path = Resolved(MCIsotopeListFile);
    // Decided once, at construction: saving needs at least one entry in the result table.
    form->pB_CALIBR_TRANSFORM_ISO->setEnabled(ResultTableLast >= 0);
    ready = true;
    Refresh();
}

TMCinputListDlg::~TMCinputListDlg()
{
    delete form;
}

void TMCinputListDlg::Refresh()
{
    if (!ready) return;
    form->pB_BLOCK_CALIBRATION_VIEW_BUT->setEnabled(present);
    form->pB_BLOCK_CALIBRATION_CLEAR_BUT->setEnabled(present);
    form->label_BLOCK_CALIBRATION_NAME_S->setText(present ? FileNameOfPath(path, 1) : QString("--- absent ---"));
    // The snapshot's last index counts from zero, so an index of 4 is shown as 5.
    form->label_BLOCK_CALIBRATION_ROW->setText(present ? QString::number(ResultSnapshotLast + 1) : QString(" "));
}

void TMCinputListDlg::CmOpen()
{
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", StartOf(path), ListFilter);
    if (!chosen.isEmpty()) {
        // A file without a usable isotope changes neither the list nor the file shown.
        const int read = ReadIsotopeList(this, chosen);
        // A file that failed to open (-1) does replace the path but shows as absent, and OK would
        // then empty the list.
        if (read != 0) {
            path = chosen;
            present = read == 1;
        }
    }
    Refresh();
}

void TMCinputListDlg::CmSave()
{
    const QString chosen = QFileDialog::getSaveFileName(this, "Save", StartOf(path), ListFilter);
    if (chosen.isEmpty()) {
        Refresh();
        return;
    }
    path = chosen;
    // Written through a temporary copy: a failed save leaves the old file
    // and the list as they were.
    QSaveFile file(path);
    const QByteArray text = IsotopeListText();
    // The order matters: the commit is reached only after a successful open and a write of the
    // full length. Otherwise the QSaveFile is destroyed uncommitted and drops its temporary copy.
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(text) == text.size() &&
                       CommitChecked(file);
    if (!saved) {
        Gui().ShowTitledMessage(MessageKind::Information, ListTitle,
                                QString("Open file error\n%1").arg(FileNameOfPath(path, 1)), this);
        present = false;
        Refresh();
        return;
    }
    // Taken only after the commit, and before Refresh, which reads the number of isotopes from the
    // snapshot.
    TakeResultSnapshot();
    present = true;
    Refresh();
}

void TMCinputListDlg::CmView()
{
    ViewResolved(path);
}

void TMCinputListDlg::CmNofile()
{
    // The list itself is kept until OK, so Clear followed by Cancel loses nothing.
    present = false;
    Refresh();
}

void TMCinputListDlg::CmOk()
{
    // Without a file (cleared or never chosen) no file is recorded and the
    // list is emptied, as the rays dialog's Clear leaves no rays.
    if (present) {
        MCIsotopeListFile = path;
    } else {
        MCIsotopeListFile.clear();
        ReleaseResultSnapshot();
    }
    accept();
}

void TMCinputListDlg::CmCancel()
{
    // MCIsotopeListFile keeps its earlier name, but a snapshot already taken by Save is not
    // undone.
    reject();
}
