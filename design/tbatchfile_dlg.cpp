/*
 * Sets up a batch run on a private copy of the settings, which goes back to the caller's record
 * only at OK. make_mode and make_static carry the mode's result value and the corner nuclei into
 * that copy, and the constructor calls both once so that copy and labels agree from the start.
 * CmOk adds the check boxes, the mode and the limit. The two file names are globals outside the
 * copy and change as soon as they are chosen.
 */
#include "design/tbatchfile_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "design/topttarget_dlg.h"
#include "files/batch_run.h"
#include "widgets/get_main_window.h"

#include "ui_tbatchfile_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

// settings must point to a record, while limit may be null: the edit then starts at 0 and CmOk
// hands no limit back. The parameters hide the members of the same name, so the body needs
// this->limit to reach the number.
TBatchFileDlg::TBatchFileDlg(QWidget *parent, BatchRunSettingsRecord *settings, double *limit)
    : QDialog(parent), settings(settings), working(new BatchRunSettingsRecord(*settings)), limitSettings(limit),
      limit(limit ? *limit : 0), corner1(settings->corner1Z, settings->corner1N),
      corner2(settings->corner2Z, settings->corner2N), form(new Ui::TBatchFileDlg)
{
    form->setupUi(this);
    // Title bar and close button only. The dialog type stays: the batch run
    // gives the main window as parent, and a child without it would be drawn
    // inside the main window, where the run would wait for an answer from a
    // dialog nobody sees.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The flag lists in the constructor and in CmOk follow the order of this array; a box moved
    // here alone would switch a different option.
    options[0] = form->cB_BATCH_CB_OPTIMUM;
    options[1] = form->cB_BATCH_CB_CHARGE;
    options[2] = form->cB_BATCH_CB_WEDGE;
    options[3] = form->cB_BATCH_CB_SPECTROMETER;
    options[4] = form->cB_BATCH_CB_RATE;
    options[5] = form->cB_BATCH_CB_BRHO1;
    modeButtons[0] = form->rB_BATCH_RB_FILE;
    modeButtons[1] = form->rB_BATCH_RB_SINGLE;
    limitEdit = form->edit_BATCH_EDIT_BR1;
    auto *validator = new QDoubleValidator(0, 1000, 4, limitEdit);
    validator->setLocale(QLocale::c());
    limitEdit->setValidator(validator);
    connect(form->pbOk, &QPushButton::clicked, this, &TBatchFileDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TBatchFileDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TBatchFileDlg::CmHelp);
    connect(form->pB_DATAFIT_FILE_MIN_CHOOSE, &QPushButton::clicked, this, &TBatchFileDlg::CmBrowse);
    connect(form->pB_BATCH_FILE_BUTTON1, &QPushButton::clicked, this, &TBatchFileDlg::CmCorner1);
    connect(form->pB_BATCH_FILE_BUTTON2, &QPushButton::clicked, this, &TBatchFileDlg::CmCorner2);
    connect(form->pB_BATCH_TARGET_OPTIONS, &QPushButton::clicked, this, &TBatchFileDlg::CmTargetOptimization);
    connect(form->cB_BATCH_CB_BRHO1, &QCheckBox::clicked, this, &TBatchFileDlg::make_static);
    connect(form->rB_BATCH_RB_FILE, &QRadioButton::clicked, this, &TBatchFileDlg::make_mode);
    connect(form->rB_BATCH_RB_SINGLE, &QRadioButton::clicked, this, &TBatchFileDlg::make_mode);
    // The slot is given as text because QMainWindow itself does not declare MainCNS; the name is
    // resolved at run time, so a misspelling still compiles.
    if (QMainWindow *main = GetMainWindow()) connect(this, SIGNAL(sendMainCNS()), main, SLOT(MainCNS()));
    const int flags[6] = {working->optimumTarget, working->chargeStates, working->wedge,
                          working->tune,          working->rate,         working->brhoLimit};
    for (int i = 0; i < 6; ++i) options[i]->setChecked(flags[i] == 1);
    modeButtons[working->mode == 0 ? 0 : 1]->setChecked(true);
    limitEdit->setText(numberZero(this->limit, 'f', 4, 10));
    ready = true;
    make_mode();
    make_static();
}

TBatchFileDlg::~TBatchFileDlg()
{
    delete form;
    delete working;
}

const BatchRunSettingsRecord &TBatchFileDlg::WorkingCopy() const
{
    return *working;
}

// Sets the working result along with the labels: 1 for a single run, the number of beams for a
// list, and 0 when the list cannot be opened or holds no beams. A list with 12 beams, 3 comments
// and 1 bad line shows "N of beams = 12  (3,1)" and stores 12.
void TBatchFileDlg::make_mode()
{
    if (!ready) return;
    mode = modeButtons[1]->isChecked() ? 1 : 0;
    QString text = "\"" + FileNameOfPath(mode == 0 ? BatchBeamListFile : BatchResultTableFile, 1) + "\"";
    if (mode == 1) {
        working->result = 1;
    } else {
        working->result = 0;
        const BatchBeamCount count = CountBatchBeams(BatchResultsPath(BatchBeamListFile));
        if (count.opened) {
            text += QString(" : N of beams = %1  (%2,%3)").arg(count.beams).arg(count.comments).arg(count.bad);
            if (count.beams > 0) working->result = count.beams;
        } else {
            text += " :  file is absent!";
        }
    }
    form->label_DATAFIT_NAME_MIN_FILE->setText(text);
    const bool single = mode == 1;
    for (QWidget *w : {static_cast<QWidget *>(form->pB_BATCH_FILE_BUTTON1),
                       static_cast<QWidget *>(form->pB_BATCH_FILE_BUTTON2),
                       static_cast<QWidget *>(form->label_BATCH_LOW_Z), static_cast<QWidget *>(form->label_BATCH_LOW_N),
                       static_cast<QWidget *>(form->label_BATCH_HIGH_Z),
                       static_cast<QWidget *>(form->label_BATCH_HIGH_N)})
        w->setEnabled(single);
    form->label_BATCH_BROWSE_NAME->setText(single ? "Result file" : "Beam list file");
}

void TBatchFileDlg::make_static()
{
    if (!ready) return;
    form->pB_BATCH_FILE_BUTTON1->setText(QString::fromUtf8(corner1.GetName(0)).trimmed());
    form->pB_BATCH_FILE_BUTTON2->setText(QString::fromUtf8(corner2.GetName(0)).trimmed());
    working->corner1Z = corner1.Z;
    working->corner1N = corner1.N;
    working->corner2Z = corner2.Z;
    working->corner2N = corner2.N;
    // Z and N are ordered separately, so any two opposite corners describe the same rectangle: Z
    // 50, N 70 and Z 40, N 80 show Z 40 to 50 and N 70 to 80. The working copy keeps the corners
    // as picked.
    form->label_BATCH_LOW_Z->setText(QString::number(std::min(corner1.Z, corner2.Z)));
    form->label_BATCH_HIGH_Z->setText(QString::number(std::max(corner1.Z, corner2.Z)));
    form->label_BATCH_LOW_N->setText(QString::number(std::min(corner1.N, corner2.N)));
    form->label_BATCH_HIGH_N->setText(QString::number(std::max(corner1.N, corner2.N)));
    limitEdit->setEnabled(form->cB_BATCH_CB_BRHO1->isChecked());
}

// Uses CurrentFragment as the carrier: it receives the corner, the main window's slot works on it,
// and the corner is read back from it. The read follows the signal directly, so it relies on the
// slot having finished the choice when emit returns.
void TBatchFileDlg::PickCorner(Celement &corner)
{
    if (!CurrentFragment) return;
    hide();
    CurrentFragment->SetNucleus(corner);
    Q_EMIT sendMainCNS();
    corner = Celement(CurrentFragment->Z, CurrentFragment->N);
    show();
    activateWindow();
    make_static();
}

void TBatchFileDlg::CmCorner1()
{
    PickCorner(corner1);
}

void TBatchFileDlg::CmCorner2()
{
    PickCorner(corner2);
}

void TBatchFileDlg::CmBrowse()
{
    if (mode == 1) {
        BatchResultTableFile = BatchResultsPath(BatchResultTableFile);
        const QString chosen = QFileDialog::getSaveFileName(this, "Save", BatchResultTableFile,
                                                            "Result file (*.txt);;All files (*.*)");
        if (!chosen.isEmpty()) BatchResultTableFile = chosen;
    } else {
        BatchBeamListFile = BatchResultsPath(BatchBeamListFile);
        const QString chosen = QFileDialog::getOpenFileName(this, "Open", BatchBeamListFile,
                                                            "Beam list file (*.batch);;All files (*.*)");
        if (!chosen.isEmpty()) BatchBeamListFile = chosen;
    }
    // Renews the shown name and, for a beam list, counts again, since the working result belongs
    // to the file chosen before.
    make_mode();
}

void TBatchFileDlg::CmTargetOptimization()
{
    TOptTargetDlg dialog(nullptr);
    dialog.exec();
}

void TBatchFileDlg::CmHelp()
{
    OpenWebSitePage("10_1/batch/10_1_90_Batch.pdf");
}

void TBatchFileDlg::CmOk()
{
    int *flags[6] = {&working->optimumTarget, &working->chargeStates, &working->wedge,
                     &working->tune,          &working->rate,         &working->brhoLimit};
    // The boxes and the mode must reach the working copy before it is copied to the caller's
    // record as a whole.
    for (int i = 0; i < 6; ++i) *flags[i] = options[i]->isChecked() ? 1 : 0;
    working->mode = mode;
    *settings = *working;
    // A limit that is not a number becomes 0.
    bool ok = false;
    const double value = limitEdit->text().trimmed().toDouble(&ok);
    limit = ok && std::isfinite(value) ? value : 0;
    if (limitSettings) *limitSettings = limit;
    done(1);
}

void TBatchFileDlg::CmCancel()
{
    // The -1 marks a cancelled dialog and differs from the 0 or positive count that make_mode
    // sets. The other settings keep their values, as the edits went to the working copy.
    settings->result = -1;
    done(0);
}
