// The channel calibration of one measured quantity: physical value = A x
// channel + B and channel = A' x physical value + B', A' = 1/A, B' = -B/A.
// The user types one pair (the other follows) or derives the forward pair
// from two measured points. Edits a working copy; OK writes it into the
// caller's calibration, Cancel and closing leave it untouched.
#pragma once

#include "core/numerics/phys_value.h"

#include <QDialog>

namespace Ui {
class TChannelCalibrationDlg;
class TInputDataDlg;
} // namespace Ui

class TChannelCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    // Window title "<quantity> calibration :  Channels <-> Physical values".
    TChannelCalibrationDlg(QWidget *parent, PhysValue *calibration, QString *quantity);
    ~TChannelCalibrationDlg() override;

    Ui::TChannelCalibrationDlg *Form() const { return ui; }
    const PhysValue &Working() const { return working; }

    void ShowEditMode();
    void ShowCalibration();

public slots:
    void RB();
    void CmInputData();
    void ValidEditPV();
    void ValidPV();
    void ValidCH();
    void CmOk();
    void CmCancel();

private:
    PhysValue *calibration; // the caller's; written only by CmOk
    PhysValue working;
    bool physicalMode = true; // the forward pair (row 0) is typed
    bool ready = false;
    Ui::TChannelCalibrationDlg *ui;
};

// The two measured points (value and channel each) shared by every opening
// for the whole run: V1, C1, V2, C2; at first 0, 2, 10, 12.
struct CalibrationPointsRecord
{
    double V1 = 0, C1 = 2, V2 = 10, C2 = 12;
};
extern CalibrationPointsRecord CalibrationPoints;

// "Experimental points for calibration": the forward pair through two points.
class TInputDataDlg : public QDialog
{
    Q_OBJECT
public:
    TInputDataDlg(QWidget *parent, PhysValue *calibration);
    ~TInputDataDlg() override;

    Ui::TInputDataDlg *Form() const { return ui; }

public slots:
    void CmOk();
    void CmCancel();

private:
    PhysValue *calibration;
    Ui::TInputDataDlg *ui;
};
