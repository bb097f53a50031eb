// Editor of an axis shift block (kind 9): the offsets of the optical axis in
// position (x, y, shown in mm or cm) and direction (theta, phi in mrad, also
// shown in degrees). It edits a copy and writes the block only on OK, always
// in mm; Cancel, Esc and the close button leave the block as it was.
#pragma once

#include "optics/beam.h"

#include <QDialog>

class BLOCK_Shift;
namespace Ui {
class TShiftDlg;
}

class TShiftDlg : public QDialog
{
    Q_OBJECT
public:
    TShiftDlg(QWidget *parent, BLOCK_Shift *block);
    ~TShiftDlg() override;

    const BEAM &Offsets() const { return offsets; }
    int Unit() const { return unit; }

signals:
    void sendRefresh();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmGeneral();
    void CmOptic();
    void RBdim();
    void ValidAngle();

private:
    void ShowValues();
    void ReadPositions();

    BLOCK_Shift *block;
    BEAM offsets;
    int unit = 0;
    bool ready = false;
    Ui::TShiftDlg *form;
};
