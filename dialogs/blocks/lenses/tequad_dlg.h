// The electrostatic quadrupole of a drift block: length, aperture radius,
// voltage, effective length, the electric rigidity the voltage was set for
// and what the block does when the rigidity changes, the voltage as a fit
// variable, and the block's first-order matrix computed or edited. Every
// edit goes into the block at once; Cancel puts back the values of the
// opening (the effective-length mode chosen in its own dialog stays) and its
// matrix, unless a matrix was accepted here (then with a warning).
// Rigidities are shown in MJ/C, the block keeps J/C.
#pragma once

#include "dialogs/blocks/lenses/lens_editing.h"
#include "optics/block_optic.h"

#include <QDialog>

class BLOCK_Drift;
class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TEQuadDlg;
}

class TEQuadDlg : public QDialog
{
    Q_OBJECT
public:
    TEQuadDlg(QWidget *parent, BLOCK_Drift *block);
    ~TEQuadDlg() override;

    bool Edited() const { return edited; }
    bool MatrixAccepted() const { return matrixAccepted; }
    double CurrentErho() const { return currentErho; }

signals:
    void sendRefresh();

public slots:
    void CmOk();
    void CmCancel();
    void ReadEdit();
    void ValidValue();
    void Valid_Leff();
    void ValidFit();
    void CmCalcMatr();
    void CmEditMatrix();
    void CmCalcU();
    void CmFixErho();
    void CmLeffButton();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateControls();
    void ShowNumber(QLineEdit *edit, double x, int digits = 9);

    BLOCK_Drift *block;
    Ui::TEQuadDlg *ui;
    bool ready = false;
    bool matrixAccepted = false;
    bool edited = false;
    bool firstCalculation = true;
    bool linked = false;
    double currentErho = 0; // J/C
    QRadioButton *updateButtons[3];
    // The opening.
    double savedLeff = 0, savedLength = 0, savedVoltage = 0, savedRadius = 0, savedErho = 0;
    int savedUpdateMode = 0;
    FitVariable savedFit;
    // The own maps of the opening, put back by a Cancel unless a matrix was
    // computed or accepted here.
    OwnMapsCopy savedMaps;
};
