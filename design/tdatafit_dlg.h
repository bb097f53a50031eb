// "User Cross-Section analysis Abrasion-Ablation model: MATRIX": the settings
// of the grid analysis that compares the user's cross sections with
// abrasion-ablation cross sections over a grid of <E*> per abraded nucleon
// and its width: the grid, the four weights of the figure of merit, the
// point-count correction, the lowest Z and the local line, and the names of
// the analysis log and statistics files. It computes nothing; the main
// window runs the analysis when it ends with "Make Analysis".
#pragma once

#include "plots/tplotcs1_dlg.h"

#include <QDialog>

class QLineEdit;
class Ui_TDataFitDlg;

class TDataFitDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TDataFitDlg(QWidget *parent);
    ~TDataFitDlg() override;

    bool AnalysisPossible() const { return analysisPossible; }
    int FailedCondition() const { return failedCondition; }
    int LocalLineValue() const { return localLineValue; }
    void CheckConditions();

signals:
    void sendNewSettings();

public slots:
    void CmOk();
    void CmCancel();
    void CmLocal();
    void CmBrowseMin();
    void CmBrowseNet();
    void CmMakeItems();
    void CmLink();

private:
    void Browse(QString &name, const char *filter);

    Ui_TDataFitDlg *form;
    bool ready = false;
    bool analysisPossible = false;
    int failedCondition = 0;
    int localLineValue = 1;
    int lineKind = 0; // the chain of the local analysis: 0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z
};
