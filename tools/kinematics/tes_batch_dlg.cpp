/*
 * Collects the ZN list, the output table and the event count of a batch and keeps all three in
 * program-wide variables. A chosen file name is stored there at once, the event count only when
 * CmOk accepts it. The constructor and CmBrowse lead to ReadInput, which counts the nuclei, passes
 * the number to the caller and ends in UpdateView. UpdateView derives labels and buttons from
 * inputValid and the stored names, so these must be set before it runs.
 */
#include "tools/kinematics/tes_batch_dlg.h"

#include "ui_tes_batch_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "plot/mc_run.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "transmission/two_fragment_batch.h"
#include "widgets/list_windows.h"

#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
const char HelpDocument[] = "doc/two_fragment_batch.pdf";
const char ListFilter[] = "ZN list file (*.ZN);;All files (*.*)";
} // namespace

TES_BatchDlg::TES_BatchDlg(QWidget *parent, int *countIn) : QDialog(parent), form(new Ui::TES_BatchDlg), count(countIn)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // UpdateView returns at once while this is false, so the labels and buttons are not touched
    // until the form is filled.
    ready = false;
    inputValid = !ZNInputFile.isEmpty();
    if (inputValid) MakeAbsolutePath(ZNInputFile, CrossSectionsFolder);

    auto *validator = new QDoubleValidator(0, 1e20, 8, form->edit_ESB_Nevents);
    validator->setLocale(QLocale::c());
    form->edit_ESB_Nevents->setValidator(validator);
    connect(form->pB_ESB_BROWSE, &QPushButton::clicked, this, &TES_BatchDlg::CmBrowse);
    connect(form->pB_ESB_BROWSE_OUTPUT, &QPushButton::clicked, this, &TES_BatchDlg::CmBrowseO);
    connect(form->pB_ESB_VIEW_FILE, &QPushButton::clicked, this, &TES_BatchDlg::CmView);
    connect(form->pbOk, &QPushButton::clicked, this, &TES_BatchDlg::CmOk);
    connect(form->pbHelp, &QPushButton::clicked, this, &TES_BatchDlg::CmHelp);
    connect(form->pbCancel, &QPushButton::clicked, this, &TES_BatchDlg::CmCancel);

    form->edit_ESB_Nevents->setText(QString::asprintf("%.2e", TwoBodyMaxEvents));
    ready = true;
    ReadInput();
}

TES_BatchDlg::~TES_BatchDlg()
{
    delete form;
}

void TES_BatchDlg::ReadInput()
{
    nuclei = 0;
    if (inputValid) {
        QFile probe(ZNInputFile);
        if (probe.open(QIODevice::ReadOnly)) {
            probe.close();
            // The null arrays and the size 0 ask for the count alone; a negative result is taken
            // as 0 nuclei.
            nuclei = std::max(0, ReadZNFile(ZNInputFile, nullptr, nullptr, 0));
            // Only an empty name is replaced, so a table the user chose survives another reading
            // of the list.
            if (ZNOutputFile.isEmpty()) ZNOutputFile = BatchOutputName(ZNInputFile);
        } else {
            inputValid = false;
        }
    }
    if (count) *count = nuclei;
    UpdateView();
}

void TES_BatchDlg::UpdateView()
{
    if (!ready) return;
    form->pbOk->setEnabled(inputValid);
    form->pB_ESB_VIEW_FILE->setEnabled(inputValid);
    form->pB_ESB_BROWSE_OUTPUT->setEnabled(inputValid);
    form->label_ESB_N->setText(QString::number(nuclei));
    if (inputValid) {
        form->label_ESB_START->setText(FileNameOfPath(ZNInputFile, 1));
        if (!ZNOutputFile.isEmpty()) form->label_ESB_END->setText(FileNameOfPath(ZNOutputFile, 1));
    } else {
        form->label_ESB_START->setText(" ");
        form->label_ESB_END->setText(" ");
    }
}

void TES_BatchDlg::CmBrowse()
{
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", ZNInputFile, ListFilter);
    if (chosen.isEmpty()) return;
    ZNInputFile = chosen;
    // With the old name gone, ReadInput derives one from the new list; otherwise the new batch
    // would keep the table name of the previous list.
    ZNOutputFile.clear();
    inputValid = true;
    ReadInput();
}

void TES_BatchDlg::CmBrowseO()
{
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", ZNOutputFile, ListFilter);
    if (chosen.isEmpty()) return;
    ZNOutputFile = chosen;
    UpdateView();
}

void TES_BatchDlg::CmView()
{
    if (!inputValid) return;
    // The path is completed in a copy, so viewing leaves the stored name as it is.
    QString path = ZNInputFile;
    MakeAbsolutePath(path, CrossSectionsFolder);
    auto *viewer = new TListWinFile(this, path);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
}

void TES_BatchDlg::CmHelp()
{
    OpenWebSitePage(HelpDocument);
}

void TES_BatchDlg::CmOk()
{
    bool ok = false;
    double events = form->edit_ESB_Nevents->text().trimmed().toDouble(&ok);
    // Unreadable or infinite text counts as 0 events and goes through the same acceptance test as
    // a typed number. On refusal the dialog stays open and TwoBodyMaxEvents keeps its value.
    if (!ok || !std::isfinite(events)) events = 0;
    if (!BatchEventCountAcceptable(events)) {
        QMessageBox::warning(this, BatchEventCountWarningTitle, BatchEventCountWarning);
        return;
    }
    TwoBodyMaxEvents = events;
    accept();
}

// Drops only the typed event count: file names picked by browsing are already stored and stay.
void TES_BatchDlg::CmCancel()
{
    reject();
}
