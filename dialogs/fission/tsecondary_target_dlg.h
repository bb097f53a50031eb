// Fragment production in the reaction materials after the target: the point
// count of the production distributions, the use of products as parents in
// the following materials, the kinematics method, the rate threshold of a
// parent-daughter link and the rectangle of daughters, with the "Accurate"
// and "Fast" presets and the statistics of the productions.
//
// Nothing is written before OK but the current fragment, which the corner
// buttons choose through; Cancel, Esc and the close button write nothing.
#pragma once

#include "core/nuclei/element.h"

#include <QDialog>

class QResizeEvent;
namespace Ui {
class TSecondaryTargetDlg;
}

// Builds the dialog's Designer form alone on a dialog, as designed (nothing
// filled, no connection); the widgets belong to the dialog.
void SetupSecondaryTargetForm(QDialog &dialog);

class TSecondaryTargetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSecondaryTargetDlg(QWidget *parent);
    ~TSecondaryTargetDlg() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmSecondTargetStat();
    void CmSetAccurate();
    void CmSetFast();
    void CmCorner1();
    void CmCorner2();
    void CmShowNP();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowCorners();
    void UpdateDimensionEnabled();
    void ChooseCorner(int k);

    Ui::TSecondaryTargetDlg *form;
    Celement corner[2];
    int minZ = 0, maxZ = 0, minN = 0, maxN = 0;
    bool ready = false;
};
