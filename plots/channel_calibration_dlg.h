// The channel calibration of one measured quantity: the linear relation
// between a detector's channels and the physical value, in either direction.
// Edits a copy of the record; OK writes the copy back.
#pragma once

#include "core/numerics/phys_value.h"

#include <QDialog>

namespace Ui {
class TChannelCalibrationDlg;
}

class TChannelCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    // Window title "<title> calibration :  Channels <-> Physical values".
    TChannelCalibrationDlg(QWidget *parent, PhysValue *record, const QString &title);
    ~TChannelCalibrationDlg() override;

public slots:
    void CmOk();
    void CmCancel() { reject(); }

private slots:
    void CmDirection();
    void CmTyped();

private:
    void ShowPairs();

    PhysValue *record;
    PhysValue copy;
    bool ready = false;
    Ui::TChannelCalibrationDlg *ui;
};
