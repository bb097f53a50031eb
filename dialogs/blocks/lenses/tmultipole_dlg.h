// The magnetic multipole (quadrupole plus sextupole) of a drift block: pole-
// tip fields and half-apertures, effective length, the rigidity the fields
// were set for and what the block does when the rigidity changes, the fit
// variables of both fields, the coil current through the calibration table,
// and the block's matrix computed or edited. Every edit goes into the block
// at once; Cancel puts back the values of the opening (the effective-length
// mode chosen in its own dialog stays) and its matrix, unless a matrix was
// computed or accepted here (then with a warning). Result 1 after OK.
#pragma once

#include "core/distributions/calibration_table.h"
#include "dialogs/blocks/lenses/lens_editing.h"
#include "optics/block_optic.h"

#include <QDialog>

class BLOCK_Drift;
class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TMultipoleDlg;
}

class TMultipoleDlg : public QDialog
{
    Q_OBJECT
public:
    TMultipoleDlg(QWidget *parent, BLOCK_Drift *block);
    ~TMultipoleDlg() override;

    bool Edited() const { return edited; }
    bool MatrixChanged() const { return matrixChanged; }
    double CurrentBrho() const { return currentBrho; }
    const CalibrationTable &Table() const { return table; }

signals:
    void sendRefresh();

public slots:
    void CmCalcMatr();
    void CmCalcB();
    void CmEditMatrix();
    void CmFixBrho();
    void CmLeffButton();
    void CmOk();
    void CmCancel();
    void ReadEdit();
    void ValidValue();
    void ValidFit();
    void ValidFitS();
    void CmCalibration();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadCalibration();
    // Releases the table (no rows, no columns, no status).
    void FreeCalibration();
    void UpdateControls();
    void CellsEdited();
    void RefreshEffectiveLength();
    void ShowNumber(QLineEdit *edit, double x);

    BLOCK_Drift *block;
    Ui::TMultipoleDlg *ui;
    bool ready = false;
    bool edited = false;
    bool fresh = true;
    bool matrixChanged = false;
    bool linked = false;
    double currentBrho = 0;
    CalibrationTable table;
    QRadioButton *updateButtons[3];
    // The opening.
    double savedLeff = 0, savedLength = 0, savedQuadField = 0, savedQuadRadius = 0, savedBrho = 0;
    double savedSextField = 0, savedSextRadius = 0;
    int savedSecondOrder = 0, savedUpdateMode = 0;
    FitVariable savedFieldFit, savedSecondFit;
    // The own maps of the opening, put back by a Cancel unless a matrix was
    // computed or accepted here.
    OwnMapsCopy savedMaps;
};
