// The common editor of the magnetic dipole family (magnetic dipole,
// gas-filled separator, compensating dipole): three linked value rows,
// magnetic rigidity Brho, field B = Brho / radius and, with the block's
// calibration table, the coil current I; the bend's radius and angle with the
// arc length they give, and a warning when the arc is longer than the block.
// The common panel of the base lies over the dipole panel's right-hand
// placeholder and is placed over it at every resize. Cancel puts back the angle, the radius and
// Brho the block had at opening.
#pragma once

#include "dialogs/blocks/block_base_dlg.h"

class BLOCK_D;
namespace Ui {
class TBrhoBaseDlg;
}

class TBrhoBaseDlg : public TBlockBaseDlg
{
    Q_OBJECT
public:
    // Kind 1 magnetic dipole, 4 compensating dipole, 11 gas-filled separator.
    TBrhoBaseDlg(QWidget *parent, BLOCK_D *block, int kind);
    ~TBrhoBaseDlg() override;

    BLOCK_D *Dipole() const { return dipole; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void RB2() override;
    void ValidRadius();
    void ValidAngle();

protected:
    // The common panel over the placeholder: its left edge (plus a shift
    // used once), its width, and the dipole panel's top and bottom.
    void resizeEvent(QResizeEvent *event) override;
    // The common panel follows the placeholder whenever the dipole panel's
    // layout moves it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialog one pixel wider: one more resize after the first layout.
    void NudgeSize();
    // Lays the dipole panel over a subclass's placeholder (a child of the
    // dialog), the common panel on top; the placeholder is never smaller
    // than the panels need.
    void StackDipolePanel(QWidget *placeholder);
    void ShowMatrixMode() override;
    void ReloadFromBlock() override;
    void RecalculateRows(int row) override;
    // Mode -1 empties the length label; otherwise it shows the arc length.
    void ShowArcLength(int mode);
    // The information box "Check cells!" when the arc is longer than 1.001
    // times the block (a disabled block counts as length 0); never stops.
    void CheckDipoleLength();

    // Pixels added once to the common panel's left edge at the next resize.
    int panelShift = 0;
    BLOCK_D *dipole;
    double savedAngle;
    double savedRadius;
    double savedBrho;
    QLineEdit *edit_Radius = nullptr;
    QLineEdit *edit_Angle = nullptr;
    QLabel *label_Length = nullptr;
    QLabel *label_ERROR = nullptr;
    QWidget *widget_dipole = nullptr;

private:
    void PlaceCommonPanel();
    // The subclass's placeholder never smaller than the dipole panel.
    void FitDipolePlaceholder();

    Ui::TBrhoBaseDlg *form;
    QWidget *dipolePlaceholder = nullptr;
};
