// Editor of a Wien velocity filter (kind 6) on the common optical block
// panel: the electric and magnetic fields (which one stays when the
// rigidity changes, or the dispersion), the separation plane, the bending
// direction, the length relation and dispersion coefficient, and the
// filter's length. Edits reach the block at once and the selected rigidity,
// the dispersion and the "classical" coefficient are shown again; Cancel
// gives back the values of the opening. The matrix button computes the
// filter's first-order map and offers it and its coefficient to take.
#pragma once

#include "dialogs/blocks/block_base_dlg.h"

class BLOCK_Wien;
class QResizeEvent;
namespace Ui {
class TWienDlg;
}

class TWienDlg : public TBlockBaseDlg
{
    Q_OBJECT
public:
    TWienDlg(QWidget *parent, BLOCK_Wien *block);
    ~TWienDlg() override;

    // Warns (without refusing) when the length relation is outside 0 < r < 100.
    void CheckLengthRelation();

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void ValidFilter();
    void Valid_L_Filter();
    void CmRB();
    void CmRBXY();
    void RBBending();
    void CmHelpMatrix();
    void CmCoefFromDrelk();

public:
    void CmGeneral() override;
    void CmDipoleTransport() override;
    void RBmethod() override;

protected:
    void ShowMatrixMode() override;
    void ReloadFromBlock() override;
    void RecalculateRows(int row) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowCoefficient();

    struct Saved
    {
        double E, B, C, r, length;
        int plane, keep, bending;
    } saved;
    BLOCK_Wien *wien;
    Ui::TWienDlg *form;
};
