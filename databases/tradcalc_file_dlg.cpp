/*
 * Works on an implanted-isotope list that stays apart from the calculator's own until OK. fileName
 * and hasFile belong to the dialog, but RadListCount is shared by the program and changes with
 * each file read or saved here. OK therefore only hands over the name, while Cancel and the close
 * button read the calculator's file again to bring its count back. Open, Clear and Save end in
 * ShowState, which redraws the labels and buttons from the working state.
 */
#include "databases/tradcalc_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/numerics/decay_network.h"
#include "core/numerics/implantation_engine.h"
#include "core/state/globals.h"
#include "files/checked_save.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"

#include "ui_tradcalc_file_dlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QSaveFile>
#include <algorithm>

namespace {
const char *const ListFilter = "List of implanted isotopes (*.radlist);;All files (*.*)";

// Works on a copy because MakeAbsolutePath changes its argument in place; the stored name keeps
// the form it had.
QString Resolved(const QString &name)
{
    QString path = name;
    MakeAbsolutePath(path, RadListFolder());
    return path;
}
} // namespace

TRadCalcFileDlg::TRadCalcFileDlg(QWidget *parent, const DecayNetwork *network, const std::vector<double> *rates)
    : QDialog(parent), form(new Ui::TRadCalcFileDlg), network(network), rates(rates)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &TRadCalcFileDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TRadCalcFileDlg::CmCancel);
    connect(form->pB_BLOCK_CALIBRATION_OPEN_BUT, &QPushButton::clicked, this, &TRadCalcFileDlg::CmOpen);
    connect(form->pB_BLOCK_CALIBRATION_VIEW_BUT, &QPushButton::clicked, this, &TRadCalcFileDlg::CmView);
    connect(form->pB_BLOCK_CALIBRATION_CLEAR_BUT, &QPushButton::clicked, this, &TRadCalcFileDlg::CmNofile);
    connect(form->pB_CALIBR_TRANSFORM_ISO, &QPushButton::clicked, this, &TRadCalcFileDlg::CmSave);
    // CmSave dereferences both pointers without a test, so this disabled button is what keeps it
    // from running without them.
    form->pB_CALIBR_TRANSFORM_ISO->setEnabled(network && rates);
    fileName = Resolved(RadListFileName);
    RadListCount = ReadRadiationListFile(this, fileName, false);
    // A read that yields no isotopes counts as having no file, whatever the name says.
    hasFile = RadListCount > 0;
    ShowState();
}

TRadCalcFileDlg::~TRadCalcFileDlg()
{
    // The form holder is not a QObject child of the dialog, so it must be deleted here.
    delete form;
}

QString TRadCalcFileDlg::StartFolder() const
{
    // A name shorter than two characters counts as none and gives the list folder; a folder that
    // does not exist is replaced by FilesFolder.
    QString folder = fileName.size() >= 2 ? QFileInfo(fileName).absolutePath() : RadListFolder();
    if (!QDir(folder).exists()) folder = FilesFolder;
    return folder;
}

// Relies on RadListCount belonging to fileName whenever hasFile is set, so both must be updated
// before the call.
void TRadCalcFileDlg::ShowState()
{
    form->label_BLOCK_CALIBRATION_NAME_S->setText(hasFile ? FileNameOfPath(fileName, 1) : QString("--- absent ---"));
    form->label_BLOCK_CALIBRATION_ROW->setText(hasFile ? QString::number(RadListCount) : QString(" "));
    form->pB_BLOCK_CALIBRATION_VIEW_BUT->setEnabled(hasFile);
    form->pB_BLOCK_CALIBRATION_CLEAR_BUT->setEnabled(hasFile);
}

void TRadCalcFileDlg::CmOpen()
{
    const QString name = QFileDialog::getOpenFileName(this, "Open", StartFolder(), ListFilter);
    if (!name.isEmpty()) {
        // The new name is kept even if the file holds no isotopes: the next file box then opens in
        // its folder, while hasFile keeps OK from taking it.
        fileName = name;
        RadListCount = ReadRadiationListFile(this, fileName, true);
        hasFile = RadListCount > 0;
    }
    ShowState();
}

void TRadCalcFileDlg::CmView()
{
    // Without a parent the viewer can outlive this dialog, so it has to free itself when closed.
    auto *window = new TListWinFile(nullptr, Resolved(fileName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TRadCalcFileDlg::CmNofile()
{
    // Only the flag is dropped: the file on disk stays, and fileName still gives the next file box
    // its folder.
    hasFile = false;
    ShowState();
}

void TRadCalcFileDlg::CmSave()
{
    const QString name = QFileDialog::getSaveFileName(this, "Save", StartFolder(), ListFilter);
    if (name.isEmpty()) {
        ShowState();
        return;
    }
    // Zeroed before writing, so a failed save leaves no count or total of an earlier list behind.
    RadListCount = 0;
    RadListTotalRate = 0;
    fileName = name;
    int count = 0;
    double total = 0;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing list as it was.
    QSaveFile file(name);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
        file.write("; Z\tN\tRate\n");
        // Rates given for fewer nodes than the network has (a network grown
        // since they were computed) would be read past their end.
        const int nodes = std::min<int>(network->nodeCount, static_cast<int>(rates->size()));
        for (int i = 0; i < nodes; ++i) {
            const double rate = (*rates)[i];
            // Written as a negation so that a NaN rate is skipped along with zero and negative
            // ones.
            if (!(rate > 0)) continue;
            const int key = network->keys[i];
            // A node with Z = 26, N = 30 and rate 1234.5 gives the line "26, 30, 1.2345e+03",
            // separated by tabs. The total below adds the unrounded rate.
            file.write(QString::asprintf("%d\t%d\t%.4e\n", DecayKeyToZ(key), DecayKeyToN(key), rate).toLatin1());
            ++count;
            total += rate;
        }
        ok = CommitChecked(file);
    }
    if (ok) {
        RadListCount = count;
        RadListTotalRate = total;
        hasFile = true;
    } else {
        Gui().ShowTitledMessage(MessageKind::Warning, "Radiation list file",
                                QStringLiteral("File save error!\n %1").arg(name), this);
        hasFile = false;
    }
    ShowState();
}

void TRadCalcFileDlg::CmOk()
{
    // No new read is needed: whatever set hasFile has also counted this file.
    if (hasFile) RadListFileName = fileName;
    accept();
}

void TRadCalcFileDlg::CmCancel()
{
    // Open and Save may have left the count of another file in RadListCount.
    RadListCount = ReadRadiationListFile(this, Resolved(RadListFileName), true);
    reject();
}

void TRadCalcFileDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc goes through CmCancel: the dialog's own Esc would reject without
    // recounting, leaving RadListCount with the count of a file the
    // calculator does not use.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TRadCalcFileDlg::closeEvent(QCloseEvent *event)
{
    // The close button cancels: the count belongs again to the calculator's file.
    if (isVisible()) RadListCount = ReadRadiationListFile(this, Resolved(RadListFileName), true);
    // The base handler ends in reject(), not in CmCancel, so the recount above has to be done
    // here.
    QDialog::closeEvent(event);
}
