/*
 * Runs the window in which an abrasion-ablation cross-section fit is set up, evaluated once or
 * fitted. The cells and check boxes are views of shared global settings: ShowSettings and
 * ShowModelValues copy the globals into the widgets, ReadCells and ReadChecks copy them back, and
 * CheckConditions enables what the present state allows. A calculation must therefore read the
 * cells first, then hand the local line to the globals, run, and show the results. During a run,
 * progress comes back through the gauge callbacks, and a cancel is passed on through global flags.
 */
#include "design/tdatafitminimization_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/topticfitsettings_dlg.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "files/cs_fit_settings.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/reaction_settings.h"
#include "widgets/get_main_window.h"
#include "widgets/list_windows.h"

#include "ui_tdatafitminimization_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <memory>

// Points at the dialog constructed last, or is null; the dialog sets and clears it itself.
TDataFitMinimizationDlg *FitDialog = nullptr;

namespace {

const char *const SettingsFilter = "AA-fit settings (*.fitset);;All files (*.*)";

// One format for the cells and for the refusal messages, so that a value named as kept reads as it
// does in its cell.
QString Shown(double v)
{
    return numberZero(v, 'f', 3);
}

// The upper limit for the lowest Z of the cascade; without a projectile it falls back to 130.
int BeamZ()
{
    return Projectile ? Projectile->Z : 130;
}

} // namespace

// Collects and connects the widgets first, then prepares the fit, then fills the widgets from the
// globals. The flag ready is set only after that, so the closing CheckConditions is the first one
// that has an effect.
TDataFitMinimizationDlg::TDataFitMinimizationDlg(QWidget *parent)
    : QDialog(parent), form(new Ui_TDataFitMinimizationDlg), gauge(nullptr, "Fitting", "", 0, 100),
      settingsFileName(DefaultFitSettingsFile)
{
    form->setupUi(this);
    // While this is false, CheckConditions returns at once and CmCB ignores clicks, so half-filled
    // widgets are not read back into the globals.
    ready = false;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    FitDialog = this;
    MakeAbsolutePath(MinimizationLogFileName, WorkDir);
    MakeAbsolutePath(settingsFileName, WorkDir);

    // The arrays count from 1 to match the numbers in the form's object names. The form must hold
    // all of edit_DFM_EDIT1 to edit_DFM_EDIT24, because findChild gives null for a name it does
    // not find and the pointer is used at once.
    for (int i = 1; i <= 24; ++i) {
        edits[i] = findChild<QLineEdit *>(QString("edit_DFM_EDIT%1").arg(i));
        // The validator only limits typing: an empty cell or a lone "-" can remain, which is why
        // ReadCells judges the text again. Negative numbers are let in here, unlike in the weights
        // below.
        edits[i]->setValidator(new QDoubleValidator(-1000, 1e10, 3, edits[i]));
    }
    QLineEdit *const w[4] = {form->edit_DATAFIT_COEF1, form->edit_DATAFIT_COEF2, form->edit_DATAFIT_COEF3,
                             form->edit_DATAFIT_COEF4};
    for (int k = 0; k < 4; ++k) {
        weights[k] = w[k];
        weights[k]->setValidator(new QDoubleValidator(0, 1e10, 3, weights[k]));
    }
    // The signal is clicked, not toggled: setChecked in ShowSettings does not emit it, so only a
    // user's click leads to ReadChecks.
    for (int i = 1; i <= 16; ++i) {
        checks[i] = findChild<QCheckBox *>(QString("cB_DFM_CB%1").arg(i));
        connect(checks[i], &QCheckBox::clicked, this, &TDataFitMinimizationDlg::CmCB);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmLink);
    connect(form->pB_DATAFIT_MAKE_LOCAL, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmLocal);
    connect(form->pB_DFM_SHOW_INITIAL, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmFitInitial);
    connect(form->pB_DFM_FIT, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmFit);
    connect(form->pB_DATAFIT_FILE_NET_CHOOSE, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmBrowseNet);
    connect(form->pB_DATAFIT_FILE_NET_SHOW, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmFileShow);
    connect(form->pB_DATAFIT_MAKE_ITEMS, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmMakeItems);
    connect(form->pB_DFM_BUT_EVAP, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmPrefragment);
    connect(form->pB_DFM_BUT_EX, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmExE);
    connect(form->pB_DFM_BUT_FIT_OPT, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmFitOptions);
    connect(form->pB_DFM_RESTORE, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmRestore);
    connect(form->pB_DFM_SETTINGS_SAVE, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmSettingsSave);
    connect(form->pB_DFM_SETTINGS_LOAD, &QPushButton::clicked, this, &TDataFitMinimizationDlg::CmSettingsLoad);
    // These connections go by name, so the main window's own class need not be known here; a
    // renamed slot shows up only at run time, as a failed connect.
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendNewSettings()), main, SLOT(CmNewSettings()));
        connect(this, SIGNAL(sendClearCalculationReaction()), main, SLOT(ClearCalculationReaction()));
    }
    // The fit reports through these three callbacks. They capture this dialog and must not be
    // called once it is gone. The upper end of the gauge is at least 1, so a maximum of 0 gives
    // the range 0 to 1 instead of an empty one.
    gaugeUpdate = [this] { CmGaugeAnalysis(); };
    gaugeStart = [this](int maximum) {
        gauge.SetRange(0, std::max(maximum, 1));
        gauge.raiseStopFlag = true;
        gauge.Start();
        gauge.MoveBy(-300, 250);
    };
    gaugeStop = [this] { gauge.Stop(true); };

    initialTarget = -777;
    PrepareFit();
    // Here -777 marks a local line not chosen yet: it becomes the setting fragment's Z, or 1
    // without a fragment. Any other value is kept from earlier use, and the last line is set equal
    // to the first, so the local analysis covers a single chain.
    if (LocalLineFirst == -777) LocalLineFirst = SettingFragment ? SettingFragment->Z : 1;
    localLineValue = LocalLineFirst;
    LocalLineLast = LocalLineFirst;
    if (LocalLineKind > 4) LocalLineKind = 0;
    lineKind = LocalLineKind;
    localLineKind = LocalLineKind;

    form->cbDefault->setChecked(false);
    // This order matters: ShowModelValues clears TCoefFitUse when thermalization is off, and
    // ShowSettings then shows the flag as it stands.
    ShowModelValues();
    ShowSettings();
    ready = true;
    CheckConditions();
}

TDataFitMinimizationDlg::~TDataFitMinimizationDlg()
{
    // Another dialog may have taken over the pointer since; it is cleared only if it still means
    // this one.
    if (FitDialog == this) FitDialog = nullptr;
    delete form;
}

// The window ShowLog opened last. It deletes itself when closed, so a caller should not keep the
// pointer.
TListWinFile *TDataFitMinimizationDlg::LogWindow() const
{
    return logWindow.data();
}

// Stores the cells one by one in the globals. A refused cell keeps its old value while the good
// ones are still stored, so false does not mean that nothing changed. CmOk, CmFit and CmFitInitial
// stop on false; CmSettingsSave and RunDeexcitationDialog go on with the values as they stand.
bool TDataFitMinimizationDlg::ReadCells()
{
    QStringList refused;
    auto number = [&](QLineEdit *edit, double &value, const char *name) {
        bool ok = false;
        const double v = edit->text().trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            value = v;
        else
            refused << QString("%1: \"%2\" (stays %3)").arg(name, edit->text(), Shown(value));
    };
    // A cell that holds no number is not read as 0 (a zero bound or weight
    // would silently change the fit): it is named and its value stays, as
    // every value typed into a dialog is checked where it enters.
    bool ok = false;
    const double z = form->edit_DATAFIT_DOWNTO_Z->text().trimmed().toDouble(&ok);
    // The number is limited to +-1e6 before the conversion, since turning a double beyond the
    // range of int into an int is undefined. So 5.9 becomes 5, and 1e9 becomes 1000000, which the
    // limits below bring down to the beam's Z.
    if (ok && std::isfinite(z))
        LastZToCalculate = int(std::trunc(std::max(-1e6, std::min(z, 1e6))));
    else
        refused << QString("Calculate down to Z: \"%1\" (stays %2)")
                       .arg(form->edit_DATAFIT_DOWNTO_Z->text())
                       .arg(LastZToCalculate);
    // The cascade follows the elements from the beam down to this Z: it is
    // kept within 1 .. the beam's Z where a plain truncation would let any
    // integer in (below 1 the cascade would run below the chart; above the
    // beam no element is calculated, and the settings file reads no Z
    // beyond 130 back).
    if (LastZToCalculate < 1) LastZToCalculate = 1;
    if (LastZToCalculate > BeamZ()) LastZToCalculate = BeamZ();
    lastZ = LastZToCalculate;
    DataFitRecord &d = *DataFitSettings;
    d.Divide = form->cB_DATAFIT_CHECKBOX_DIVIDE->isChecked() ? 1 : 0;
    double *const w[4] = {&d.coef0, &d.coef1, &d.coef2, &d.coef3};
    const char *const weightNames[4] = {"Weight of the local chi-square", "Weight of the local LoD",
                                        "Weight of the global chi-square", "Weight of the global LoD"};
    for (int k = 0; k < 4; ++k) {
        // The weight is read into a copy because a finite number may still be refused for being
        // negative: "-2" parses, fails the test for v >= 0 and leaves the stored weight alone.
        // Text that is no number leaves v at the stored weight, so for a weight of 0 or more it is
        // listed only once.
        double v = *w[k];
        number(weights[k], v, weightNames[k]);
        if (v >= 0)
            *w[k] = v;
        else
            refused << QString("%1: \"%2\" (stays %3)").arg(weightNames[k], weights[k]->text(), Shown(*w[k]));
    }
    // The model values are fetched, changed in this array and written back together after the last
    // cell, so a refused cell hands back its present value. Indices 0 to 2 are the <E*>
    // coefficients, 3 to 5 those of sigma, 6 the amplitude factor and 7 the time coefficient.
    double model[CsFitValueCount];
    CrossSectionFit::ModelValues(model);
    const char *const names[3] = {"a0", "a1", "a2"};
    // Each coefficient has its cells at a distance of three: for i = 1 they are 2 (value), 5 and 8
    // (bounds) for <E*>, and 11, 14 and 17 for sigma. The text behind qPrintable lives only until
    // the call ends, so the lambda must not keep the pointer.
    for (int i = 0; i < 3; ++i) {
        number(edits[1 + i], model[i], qPrintable(QString("<E*> %1").arg(names[i])));
        number(edits[4 + i], EBounds[0][i], qPrintable(QString("Lower bound of <E*> %1").arg(names[i])));
        number(edits[7 + i], EBounds[1][i], qPrintable(QString("Upper bound of <E*> %1").arg(names[i])));
        number(edits[10 + i], model[3 + i], qPrintable(QString("Sigma %1").arg(names[i])));
        number(edits[13 + i], SigBounds[0][i], qPrintable(QString("Lower bound of sigma %1").arg(names[i])));
        number(edits[16 + i], SigBounds[1][i], qPrintable(QString("Upper bound of sigma %1").arg(names[i])));
    }
    number(edits[19], model[6], "Amplitude factor");
    number(edits[20], AAFactorBounds[0], "Lower bound of the amplitude factor");
    number(edits[21], AAFactorBounds[1], "Upper bound of the amplitude factor");
    number(edits[22], model[7], "Thermalization time coefficient");
    number(edits[23], TCoefBounds[0], "Lower bound of the time coefficient");
    number(edits[24], TCoefBounds[1], "Upper bound of the time coefficient");
    CrossSectionFit::SetModelValues(model);
    if (refused.isEmpty()) return true;
    Gui().ShowMessage(MessageKind::Warning, "These cells hold no usable number; their values stay:",
                      refused.join("\n"));
    return false;
}

// Reads every check box again, whichever was clicked: 1 to 3 and 7 to 9 choose the fitted <E*> and
// sigma coefficients, 4 to 6 and 10 to 12 their bounds. CheckConditions then enables the widgets
// that depend on them.
void TDataFitMinimizationDlg::ReadChecks()
{
    for (int i = 0; i < 3; ++i) {
        EFitUse[i] = checks[1 + i]->isChecked();
        EBoundUse[i] = checks[4 + i]->isChecked();
        SigFitUse[i] = checks[7 + i]->isChecked();
        SigBoundUse[i] = checks[10 + i]->isChecked();
    }
    AAFactorFitUse = checks[13]->isChecked();
    AAFactorBoundUse = checks[14]->isChecked();
    // The time coefficient is fitted only with thermalization on, even if its box is ticked.
    TCoefFitUse = checks[15]->isChecked() && ExcitationOptions.Thermalization != 0;
    TCoefBoundUse = checks[16]->isChecked();
    CheckConditions();
}

// Brings the buttons, labels and enabled cells in line with the globals, so it must follow each
// change to them. It also sets analysisPossible, which CmFit and CmFitInitial test before a run; a
// failed condition is shown by its number, 0 meaning that none failed.
void TDataFitMinimizationDlg::CheckConditions()
{
    if (!ready) return;
    failedCondition = FirstUnmetCsFitCondition();
    analysisPossible = failedCondition == 0;
    form->pbOk->setEnabled(analysisPossible);
    form->pB_DFM_FIT->setEnabled(analysisPossible);
    form->pB_DFM_SHOW_INITIAL->setEnabled(analysisPossible);
    form->label_DATAFIT_ERROR_MESSAGE->setVisible(!analysisPossible);
    if (!analysisPossible)
        form->label_DATAFIT_ERROR_MESSAGE->setText(
            QString("Error! It is impossible to make analysis! See condition #%1").arg(failedCondition));
    // An index outside 0 to 4 would read past the names, so the label falls back to kind 0;
    // lineKind itself is left unchanged.
    const int kind = lineKind >= 0 && lineKind <= 4 ? lineKind : 0;
    form->label_DATAFIT_LOCAL_LINE_STATIC->setText(
        QString("%1 = %2").arg(LocalLineNames[kind]).arg(localLineValue));
    form->label_DataFit_Name_NET_FILE->setText(FileNameOfPath(MinimizationLogFileName, 0));

    // A bound can be edited only if its coefficient is fitted and its bounds are in use; the
    // bounds box needs just the first. Disabling does not exclude a cell from ReadCells, which
    // still reads its text.
    for (int i = 0; i < 3; ++i) {
        checks[4 + i]->setEnabled(EFitUse[i]);
        edits[4 + i]->setEnabled(EFitUse[i] && EBoundUse[i]);
        edits[7 + i]->setEnabled(EFitUse[i] && EBoundUse[i]);
        checks[10 + i]->setEnabled(SigFitUse[i]);
        edits[13 + i]->setEnabled(SigFitUse[i] && SigBoundUse[i]);
        edits[16 + i]->setEnabled(SigFitUse[i] && SigBoundUse[i]);
    }
    checks[14]->setEnabled(AAFactorFitUse);
    edits[20]->setEnabled(AAFactorFitUse && AAFactorBoundUse);
    edits[21]->setEnabled(AAFactorFitUse && AAFactorBoundUse);
    // Tested on each call and not only at a click, so thermalization switched off elsewhere also
    // takes the time coefficient out of the fit.
    if (ExcitationOptions.Thermalization == 0) TCoefFitUse = false;
    checks[16]->setEnabled(TCoefFitUse);
    edits[23]->setEnabled(TCoefFitUse && TCoefBoundUse);
    edits[24]->setEnabled(TCoefFitUse && TCoefBoundUse);
}

void TDataFitMinimizationDlg::ShowModelValues()
{
    double model[CsFitValueCount];
    CrossSectionFit::ModelValues(model);
    // Maps the model array to the cells and must agree with the order in ReadCells: value 3, the
    // first sigma coefficient, goes to cell 10, value 6 to cell 19 and value 7 to cell 22.
    const int cells[CsFitValueCount] = {1, 2, 3, 10, 11, 12, 19, 22};
    for (int k = 0; k < CsFitValueCount; ++k) edits[cells[k]]->setText(Shown(model[k]));
    const bool thermal = ExcitationOptions.Thermalization != 0;
    checks[15]->setEnabled(thermal);
    if (!thermal) {
        TCoefFitUse = false;
        checks[15]->setChecked(false);
    }
}

void TDataFitMinimizationDlg::ShowSettings()
{
    // The old state is put back at the end instead of simply setting true: the constructor calls
    // this while ready is still false, and it must stay so until the constructor has finished.
    const bool wasReady = ready;
    ready = false;
    form->label_DFM_STAT_ITER->setText(QString::number(LevmarSettings.Niter));
    const DataFitRecord &d = *DataFitSettings;
    const double w[4] = {d.coef0, d.coef1, d.coef2, d.coef3};
    for (int k = 0; k < 4; ++k) weights[k]->setText(Shown(w[k]));
    for (int i = 0; i < 3; ++i) {
        edits[4 + i]->setText(Shown(EBounds[0][i]));
        edits[7 + i]->setText(Shown(EBounds[1][i]));
        edits[13 + i]->setText(Shown(SigBounds[0][i]));
        edits[16 + i]->setText(Shown(SigBounds[1][i]));
        checks[1 + i]->setChecked(EFitUse[i]);
        checks[4 + i]->setChecked(EBoundUse[i]);
        checks[7 + i]->setChecked(SigFitUse[i]);
        checks[10 + i]->setChecked(SigBoundUse[i]);
    }
    edits[20]->setText(Shown(AAFactorBounds[0]));
    edits[21]->setText(Shown(AAFactorBounds[1]));
    edits[23]->setText(Shown(TCoefBounds[0]));
    edits[24]->setText(Shown(TCoefBounds[1]));
    checks[13]->setChecked(AAFactorFitUse);
    checks[14]->setChecked(AAFactorBoundUse);
    checks[15]->setChecked(TCoefFitUse);
    checks[16]->setChecked(TCoefBoundUse);
    form->cB_DATAFIT_CHECKBOX_DIVIDE->setChecked(d.Divide > 0);
    // Comes before the cell is filled, so that the cell shows the lowest Z after this adjustment.
    ClampLastZToLine(lineKind, localLineValue);
    form->edit_DATAFIT_DOWNTO_Z->setText(QString::number(LastZToCalculate));
    // Notes the model values each time the settings are shown, that is, at opening and after a
    // load.
    CrossSectionFit::ModelValues(previousValues);
    ready = wasReady;
}

void TDataFitMinimizationDlg::CmLocal()
{
    // The choice goes into a copy, so localLineValue changes only when the choice is accepted.
    // Members and globals are then set together, with first and last equal for a single chain.
    int value = localLineValue;
    if (!ChooseChainOfNuclei(lineKind, value)) return;
    localLineValue = value;
    localLineKind = lineKind;
    LocalLineKind = lineKind;
    LocalLineFirst = LocalLineLast = localLineValue;
    CheckConditions();
}

void TDataFitMinimizationDlg::CmOk()
{
    // A refused cell keeps the dialog open, so that the user can correct it; the cells that were
    // good are already stored by then.
    if (!ReadCells()) return;
    if (form->cbDefault->isChecked()) MarkOptionsChanged(23);
    accept();
}

void TDataFitMinimizationDlg::CmLink()
{
    OpenWebSitePage("10_1/11_0_45_AA_min.pdf");
}

// Only closes the dialog: whatever ReadCells, ReadChecks or a fit has already stored in the
// globals stays.
void TDataFitMinimizationDlg::CmCancel()
{
    reject();
}

void TDataFitMinimizationDlg::ShowTargetLabels(double target)
{
    form->label_DFM_STAT_TARGET->setText(numberZero(target, 'e', 2));
}

// Evaluates the model with the values now in the cells and shows initialTarget. Unlike after
// CmFit, the model cells are not filled again.
void TDataFitMinimizationDlg::CmFitInitial()
{
    if (!analysisPossible) return;
    if (!ReadCells()) return;
    // The local line's globals are shared with the matrix analysis dialog, which sets them too, so
    // this dialog's own choice is handed over again before each run.
    localLineKind = lineKind;
    LocalLineKind = lineKind;
    LocalLineFirst = LocalLineLast = localLineValue;
    RunInitial();
    // Local count first, total in brackets: 12 local out of 40 reads "12(40)".
    form->label_DFM_STAT_NCS->setText(
        QString("%1(%2)").arg(currentStats.nLocal).arg(currentStats.nTotal));
    ShowTargetLabels(initialTarget);
}

// Takes the cells, runs the fit and shows the new model values, the final target and the log. The
// cells must be refilled afterwards, or the next ReadCells would put the old numbers back into the
// model.
void TDataFitMinimizationDlg::CmFit()
{
    if (!analysisPossible) return;
    if (!ReadCells()) return;
    localLineKind = lineKind;
    LocalLineKind = lineKind;
    LocalLineFirst = LocalLineLast = localLineValue;
    QString error;
    const bool done = RunFit(MinimizationLogFileName, &error);
    // This result means that the log file could not be opened. It is tested before anything is
    // shown, so the cells and labels stay as they were.
    if (fitResult == -2) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Couldn't open file!", error, this);
        return;
    }
    form->label_DFM_STAT_NCS->setText(
        QString("%1(%2)").arg(currentStats.nLocal).arg(currentStats.nTotal));
    ShowModelValues();
    ShowTargetLabels(finalTarget);
    // Here the log is incomplete, but the new values and target are already shown; only the log
    // window is left out.
    if (!done) {
        Gui().ShowMessage(MessageKind::Warning, "The fit's log could not be written completely!", error);
        return;
    }
    ShowLog(MinimizationLogFileName);
}

// The window has no parent that would free it, hence WA_DeleteOnClose. Each call opens another
// window, and logWindow follows only the newest.
void TDataFitMinimizationDlg::ShowLog(const QString &path)
{
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    logWindow = window;
}

void TDataFitMinimizationDlg::CmGaugeAnalysis()
{
    // For evaluation 12 with a target of 3.456 the label reads "Evaluation # 12  (c2=3.46e+00)".
    gauge.SetLabelText(QString::asprintf("Evaluation # %d  (c2=%.2e)", FitEvaluationCount, currentTarget));
    gauge.SetValue(FitEvaluationCount);
    // A cancel only raises the two flags and returns; the run ends where they are tested, not
    // here.
    if (gauge.CheckCancel()) {
        FitUserBreak = true;
        StopFlag = 1;
    }
}

void TDataFitMinimizationDlg::CmCB()
{
    if (ready) ReadChecks();
}

void TDataFitMinimizationDlg::CmBrowseNet()
{
    const QString name = QFileDialog::getSaveFileName(this, "Save", MinimizationLogFileName,
                                                      "Analysis log-file (*.mfit);;All files (*.*)");
    // An empty name means that the user cancelled, and the old log name stays. The file itself is
    // not created here; CheckConditions just renews the label.
    if (name.isEmpty()) return;
    MinimizationLogFileName = name;
    CheckConditions();
}

void TDataFitMinimizationDlg::CmMakeItems()
{
    // The items are made and announced first, so that the conditions are judged with them in
    // place.
    MakeCsFitItems();
    emit sendNewSettings();
    CheckConditions();
}

// The de-excitation dialogs work on the setting fragment, with the cells
// taken first; true when the dialog was accepted (the reaction results are
// then stale).
bool TDataFitMinimizationDlg::RunDeexcitationDialog(bool excitation)
{
    // Overwrites the current fragment with a copy of the setting fragment; both must exist,
    // otherwise the current one is left as it is.
    if (CurrentFragment && SettingFragment) *CurrentFragment = *SettingFragment;
    // The result is not tested: a refused cell brings a warning, and the dialog still opens with
    // the values that were kept.
    ReadCells();
    int result = 10;
    std::unique_ptr<QDialog> dialog;
    if (excitation)
        dialog = std::make_unique<TApfExDlg>(nullptr, CurrentFragment, &result);
    else
        dialog = std::make_unique<TApfDlg>(nullptr, CurrentFragment, &result, 1);
    if (dialog->exec() != QDialog::Accepted) return false;
    // The connected slot runs within this emit, so the conditions are judged after it has
    // returned.
    emit sendClearCalculationReaction();
    CheckConditions();
    return true;
}

void TDataFitMinimizationDlg::CmPrefragment()
{
    RunDeexcitationDialog(false);
}

void TDataFitMinimizationDlg::CmExE()
{
    if (RunDeexcitationDialog(true)) ShowModelValues(); // that dialog edits the model values
}

void TDataFitMinimizationDlg::CmFitOptions()
{
    TOpticFitSettingsDlg dialog(nullptr);
    if (dialog.exec() == QDialog::Accepted) form->label_DFM_STAT_ITER->setText(QString::number(LevmarSettings.Niter));
}

void TDataFitMinimizationDlg::CmSettingsSave()
{
    const QString name = QFileDialog::getSaveFileName(this, "Save", settingsFileName, SettingsFilter);
    if (name.isEmpty()) return;
    settingsFileName = name;
    // Read after the name is chosen, so that the file gets what the window shows; a refused cell
    // is saved with its kept value.
    ReadCells();
    if (ready) ReadChecks();
    QString error;
    if (!SaveFitSettingsFile(settingsFileName, lineKind, localLineValue, &error))
        Gui().ShowMessage(MessageKind::Warning, "The fit settings were not saved!", error);
}

void TDataFitMinimizationDlg::CmSettingsLoad()
{
    const QString name = QFileDialog::getOpenFileName(this, "Open", settingsFileName, SettingsFilter);
    if (name.isEmpty()) return;
    settingsFileName = name;
    // Both start from the present line, so whatever the loader leaves untouched stays as it was.
    // They are then copied to the members and the globals, which must agree before ShowSettings
    // uses them.
    int kind = lineKind, value = localLineValue;
    QStringList problems;
    LoadFitSettingsFile(settingsFileName, kind, value, &problems);
    lineKind = kind;
    localLineKind = kind;
    localLineValue = value;
    LocalLineFirst = LocalLineLast = value;
    LocalLineKind = kind;
    ShowSettings();
    CheckConditions();
    // Reported last, when the window already shows the settings that are in force.
    if (!problems.isEmpty())
        Gui().ShowMessage(MessageKind::Warning, "Some fit settings could not be used; they stay as they were:",
                          problems.join("\n"));
}

void TDataFitMinimizationDlg::CmRestore()
{
    Restore();
    ShowModelValues();
}

void TDataFitMinimizationDlg::CmFileShow()
{
    // Opened only to find out whether the file can be read, so that a missing log gives a message
    // instead of a window; it is closed again before ShowLog gets the path.
    QFile file(MinimizationLogFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Couldn't open file!",
                                FileNameOfPath(MinimizationLogFileName, 1), this);
        return;
    }
    file.close();
    ShowLog(MinimizationLogFileName);
}
