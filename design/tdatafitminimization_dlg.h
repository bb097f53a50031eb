// "User Cross-Section analysis using the Abrasion-Ablation model :
// MINIMIZATION": the window of the cross-section fit, whose state and steps
// (CrossSectionFit: PrepareFit, EvaluateTarget, the run) are its own. It
// edits the eight fitted abrasion-ablation values with their use and bound
// settings, the weights of the figure of merit, the lowest Z of the
// calculation and the local line; checks that the program is in a state
// where the fit makes sense; opens the de-excitation and minimiser settings;
// runs the initial evaluation and the fit; and saves and loads fit settings
// files. Modeless; the main window keeps one at a time (FitDialog).
#pragma once

#include "design/cs_fit.h"
#include "plots/tplotcs1_dlg.h"
#include "widgets/tmygauge.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class TListWinFile;
class Ui_TDataFitMinimizationDlg;

class TDataFitMinimizationDlg : public QDialog, public CrossSectionFit
{
    Q_OBJECT

public:
    explicit TDataFitMinimizationDlg(QWidget *parent);
    ~TDataFitMinimizationDlg() override;

    CrossSectionFit &Fit() { return *this; }
    bool AnalysisPossible() const { return analysisPossible; }
    int FailedCondition() const { return failedCondition; }
    const QString &SettingsFileName() const { return settingsFileName; }
    // The log window the last fit or "show" opened, while it is open.
    TListWinFile *LogWindow() const;

    // Takes the cells into the model values, the bounds, the weights and
    // LastZToCalculate (clamped to 1 .. the beam's Z). A cell that holds no
    // number is named in one message and its value stays; false then.
    bool ReadCells();
    void ReadChecks();
    void CheckConditions();
    void ShowModelValues();
    void ShowSettings();

signals:
    void sendClearCalculationReaction();
    void sendNewSettings();

public slots:
    void CmLocal();
    void CmOk();
    void CmLink();
    void CmCancel();
    void CmFit();
    void CmFitInitial();
    void CmCB();
    void CmBrowseNet();
    void CmMakeItems();
    void CmPrefragment();
    void CmExE();
    void CmFitOptions();
    void CmSettingsSave();
    void CmSettingsLoad();
    void CmRestore();
    void CmFileShow();
    void CmGaugeAnalysis();

private:
    void ShowTargetLabels(double target);
    bool RunDeexcitationDialog(bool excitation);
    void ShowLog(const QString &path);

    Ui_TDataFitMinimizationDlg *form;
    TMyGauge gauge;
    bool ready = false;
    bool analysisPossible = false;
    int failedCondition = 0;
    int lineKind = 0; // the chain of the local analysis: 0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z
    QString settingsFileName;
    QLineEdit *edits[25] = {};   // edit_DFM_EDIT1..24 at 1..24
    QCheckBox *checks[17] = {};  // cB_DFM_CB1..16 at 1..16
    QLineEdit *weights[4] = {};
    QPointer<TListWinFile> logWindow;
};

// The one open cross-section fit window, or null.
extern TDataFitMinimizationDlg *FitDialog;
