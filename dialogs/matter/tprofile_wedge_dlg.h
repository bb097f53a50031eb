// The slope angle of a wedge with a constant slope: the base panel's angle
// calculation, four "Fix" buttons that take one of its answers, and the
// user's own angle. Every choice is written into the wedge at once; Cancel
// (also Esc and the close button) puts the angle and its mode back.
#pragma once

#include "dialogs/matter/tprofile_base_dlg.h"

namespace Ui {
class TProfileWedgeDlg;
}

class TProfileWedgeDlg : public TProfileBaseDlg
{
    Q_OBJECT

public:
    TProfileWedgeDlg(QWidget *parent, BLOCK_Wedge_Dlg *wedgeDlg);
    ~TProfileWedgeDlg() override;

public slots:
    void on_pB_fixAcalc_clicked() { Fix(0); }
    void on_pB_fixMcalc_clicked() { Fix(1); }
    void on_pB_fixAformula_clicked() { Fix(2); }
    void on_pB_fixMformula_clicked() { Fix(3); }
    void CmOk() override;
    void CmCancel() override;
    void CmUserChanged() override;

protected:
    // The base panel takes the geometry of widget_wedge.
    void resizeEvent(QResizeEvent *event) override;

private:
    // k: 0 achromatic scan, 1 monochromatic scan, 2 and 3 the formulas.
    void Fix(int k);
    void CheckMode(int mode);
    Ui::TProfileWedgeDlg *form;
};
