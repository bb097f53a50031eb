/*
 * Drives the optics fit from a dialog that is itself the OpticsFit object, so the fit's state and
 * the window's state are one. CollectFitVariables gathers the parameters and constraints and shows
 * them in two lists; CmOk runs the fit on them, writes the log and shows it. The fit reports back
 * through the three gauge hooks set in the constructor. Whenever the optics editor or an accepted
 * beam edit may have changed the input, the arrays are freed and collected again. Results appear
 * in the main window through Refresh.
 */
#include "design/topticsfit_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "design/cs_fit.h"
#include "design/setupquad_dlg.h"
#include "design/topticfitsettings_dlg.h"
#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"
#include "optics/block_optic.h"
#include "widgets/get_main_window.h"
#include "widgets/list_windows.h"

#include "ui_topticsfit_dlg.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QVariant>

#include <algorithm>

namespace {

// The log's name: the project file's name without folder and extension
// ("noname" without a project file) with ".fit", in the working folder.
QString DefaultLogPath(QMainWindow *main)
{
    // The project name is read as a dynamic or declared property of the main window, so a missing
    // window or property simply gives an empty text. A name of a single character counts as
    // missing too.
    QString project = main ? main->property("ProjectFileName").toString() : QString();
    if (project.size() <= 1) project = "noname";
    QString path = FileNameOfPath(project, 0) + ".fit";
    MakeAbsolutePath(path, WorkDir);
    return path;
}

} // namespace

TOpticsFitDlg::TOpticsFitDlg(QWidget *parent)
    : QDialog(parent), form(new Ui_TOpticsFitDlg), gauge(nullptr, "Fitting", "", 0, 100)
{
    form->setupUi(this);
    collected = false;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    QMainWindow *main = GetMainWindow();
    logPath = DefaultLogPath(main);
    // Any negative result keeps the restore button disabled in UpdateInfo; this start value stands
    // until a fit has set another.
    fitResult = -777;
    ActiveOpticsFit = this;

    connect(form->pbOk, &QPushButton::clicked, this, &TOpticsFitDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOpticsFitDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TOpticsFitDlg::CmLink);
    connect(form->pB_OPTICFIT_SETTINGS, &QPushButton::clicked, this, &TOpticsFitDlg::FitSettings);
    connect(form->pB_FIT_BROWSE_FILE, &QPushButton::clicked, this, &TOpticsFitDlg::CmBrowseFit);
    connect(form->pB_FIT_RESTORE, &QPushButton::clicked, this, &TOpticsFitDlg::RestoreValues);
    connect(form->pB_FIT_ELEMENT_PLOT, &QPushButton::clicked, this, &TOpticsFitDlg::CmMatrixPlot);
    connect(form->pB_FIT_BEAM_PLOT, &QPushButton::clicked, this, &TOpticsFitDlg::CmBeamPlot);
    connect(form->pB_QUAD_RUN_OPTICS, &QPushButton::clicked, this, &TOpticsFitDlg::CmFastOptics);
    connect(form->pB_FIT_SHOW_INIT, &QPushButton::clicked, this, &TOpticsFitDlg::CmShowInit);
    connect(form->pB_FIT_BEAM_SIGMA_EDIT, &QPushButton::clicked, this, &TOpticsFitDlg::CmBeamSigmaEdit);
    if (main) {
        const QMetaObject *meta = main->metaObject();
        // The main window is known here only as a QMainWindow, so its slots are looked up by
        // signature. If one is absent, the signal stays unconnected and its button has no effect.
        if (meta->indexOfSlot("CmMatrixEnvelope()") >= 0)
            connect(this, SIGNAL(sendMatrixEnvelope()), main, SLOT(CmMatrixEnvelope()));
        if (meta->indexOfSlot("CmBeamSigmaPlot2()") >= 0)
            connect(this, SIGNAL(sendBeamSigmaPlot2()), main, SLOT(CmBeamSigmaPlot2()));
    }
    // The fit calls this hook while it runs: the gauge is redrawn first, then its cancel state
    // goes back to the fit as the return value. The hooks capture this and are valid only as long
    // as the window lives.
    gaugeUpdate = [this] {
        ShowProgress();
        return gauge.CheckCancel();
    };
    gaugeStart = [this](int maximum) {
        // The upper end is at least 1, so a maximum of 0 still gives the range 0 to 1 and not an
        // empty one.
        gauge.SetRange(0, std::max(maximum, 1));
        gauge.Start();
    };
    gaugeStop = [this] { gauge.Stop(true); };
    CollectFitVariables();
}

// FreeFitArrays clears the two list widgets, so it has to run while the form still exists.
TOpticsFitDlg::~TOpticsFitDlg()
{
    FreeFitArrays();
    delete form;
}

// Fills the lists from the lines that Collect prepared. Running the fit and showing the initial
// conditions are both allowed only if Collect left ready set; otherwise the message label appears
// instead.
void TOpticsFitDlg::CollectFitVariables()
{
    Collect();
    form->listWidget_FIT_LISTBOX_BLOCKS->clear();
    form->listWidget_FIT_LISTBOX_CONSTRAINT->clear();
    form->listWidget_FIT_LISTBOX_BLOCKS->addItems(parameterLines);
    form->listWidget_FIT_LISTBOX_CONSTRAINT->addItems(constraintLines);
    form->pbOk->setEnabled(ready);
    form->pB_FIT_SHOW_INIT->setEnabled(ready);
    form->label_FIT_MESSAGE_NO->setVisible(!ready);
    // Must be set before UpdateInfo, which returns at once while it is false.
    collected = true;
    UpdateInfo();
}

void TOpticsFitDlg::FreeFitArrays()
{
    form->listWidget_FIT_LISTBOX_BLOCKS->clear();
    form->listWidget_FIT_LISTBOX_CONSTRAINT->clear();
    Free();
}

void TOpticsFitDlg::UpdateInfo()
{
    if (!collected) return;
    form->label_FIT_FILE_STATIC->setText(FileNameOfPath(logPath, 1));
    form->pB_FIT_RESTORE->setEnabled(fitResult >= 0);
    form->label_FIT_NITER->setText(QString::number(LevmarSettings.Niter));
}

void TOpticsFitDlg::ShowProgress()
{
    // With 12 evaluations and a best value of 0.00345 the label reads "Evaluation # 12
    // (c1=3.450e-03)".
    gauge.SetLabelText(QString::asprintf("Evaluation # %d  (c1=%.3e)", FitEvaluationCount, bestChi1));
    gauge.SetValue(FitEvaluationCount);
    Gui().ProcessEvents(0);
}

void TOpticsFitDlg::Refresh()
{
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CmRefresh()") >= 0) QMetaObject::invokeMethod(main, "CmRefresh");
}

// The log window opens after a successful run only; a failed run shows its error text and leaves
// the labels and the main window as they are. The dialog is not accepted, so another fit can
// follow.
void TOpticsFitDlg::CmOk()
{
    if (m == 0 || n == 0) return;
    QString error;
    if (!Run(logPath, &error)) {
        Gui().ShowTitledMessage(MessageKind::Warning, FileNameOfPath(logPath, 1), error, this);
        return;
    }
    ShowLog(logPath);
    UpdateInfo();
    Refresh();
}

void TOpticsFitDlg::CmShowInit()
{
    // The suffix follows the whole name, so "a.fit" gives "a.fit_init" and the log of the fit
    // itself is not overwritten.
    const QString path = logPath + "_init";
    QString error;
    if (!WriteInitialLog(path, &error)) {
        Gui().ShowTitledMessage(MessageKind::Warning, FileNameOfPath(path, 1), error, this);
        return;
    }
    ShowLog(path);
    Refresh();
}

void TOpticsFitDlg::ShowLog(const QString &path)
{
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int cw = area.width() / 10, ch = area.height() / 14;
        window->setMinimumSize(5 * cw, 12 * ch);
        window->setGeometry(3 * cw, ch, 5 * cw, 12 * ch);
    }
    window->open();
    // Only the newest window is remembered. An earlier one stays open until the user closes it.
    logWindow = window;
}

void TOpticsFitDlg::RestoreValues()
{
    Restore();
    Refresh();
    UpdateInfo();
}

void TOpticsFitDlg::FitSettings()
{
    TOpticFitSettingsDlg settings(nullptr);
    settings.exec();
    // The iteration limit shown in this window comes from LevmarSettings, which the settings
    // dialog may have changed.
    UpdateInfo();
}

void TOpticsFitDlg::CmLink()
{
    OpenWebSitePage("9_10/9_10_minimization2.pdf");
}

// The arrays are freed here and once more in the destructor, so Free has to tolerate being called
// twice in a row.
void TOpticsFitDlg::CmCancel()
{
    FreeFitArrays();
    reject();
}

void TOpticsFitDlg::CmMatrixPlot()
{
    emit sendMatrixEnvelope();
}

void TOpticsFitDlg::CmBeamPlot()
{
    emit sendBeamSigmaPlot2();
}

// The editor's result is not looked at: the arrays are collected anew however it was closed.
// CmBeamSigmaEdit differs and does this only after an accepted edit.
void TOpticsFitDlg::CmFastOptics()
{
    SetupQuad_dlg editor(nullptr);
    editor.exec();
    FreeFitArrays();
    CollectFitVariables();
}

void TOpticsFitDlg::CmBeamSigmaEdit()
{
    TBeamOptimumDlg beam(nullptr, BeamSigmaVector);
    if (beam.exec() != QDialog::Accepted) return;
    FreeFitArrays();
    CollectFitVariables();
}

QString TOpticsFitDlg::AskFileName(const QString &start)
{
    return QFileDialog::getSaveFileName(nullptr, "Save", start, "Fit log-file (*.fit);;All files (*.*)");
}

void TOpticsFitDlg::CmBrowseFit()
{
    const QString name = AskFileName(logPath);
    // An empty name means that the file dialog was cancelled, and the old path stays. A new path
    // also moves the initial-conditions log, whose name is derived from it.
    if (name.isEmpty()) return;
    logPath = name;
    UpdateInfo();
}

