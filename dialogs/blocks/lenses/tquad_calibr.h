// A quadrupole's pole-tip field against its coil current through the
// block's calibration table, both ways: the user types the field (kG) or the
// current (A) and the other follows. "Accept value & Exit" hands the field
// back through the caller's pointer (result 1). The calibration file can be
// changed here; the block keeps a new file even when this dialog is quit.
#pragma once

#include "core/distributions/calibration_table.h"

#include <QDialog>

class BLOCK_Drift;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TQuadCalibr;
}

class TQuadCalibr : public QDialog
{
    Q_OBJECT
public:
    TQuadCalibr(QWidget *parent, BLOCK_Drift *block, double *field);
    ~TQuadCalibr() override;

    const CalibrationTable &Table() const { return table; }
    int Selected() const { return selected; }
    double Value(int row) const { return rows[row].value; }

public slots:
    void CmOk();
    void CmCancel();
    void CmRB();
    void CmValue0();
    void CmValue1();
    void CmCalibr();

private:
    struct Row
    {
        QRadioButton *selector;
        QLineEdit *cell;
        QLabel *unit;
        double value = 0;
        bool available = true;
    };
    void LoadCalibration();
    void ValueChanged(int row);
    void UpdateRows();

    BLOCK_Drift *block;
    double *field;
    Ui::TQuadCalibr *ui;
    bool ready = false;
    CalibrationTable table;
    int selected = -1;
    Row rows[2];
};
