// The editor of a wedge (degrader) block: the material editor with a second
// panel for what makes a degrader a degrader: the thickness it presents at
// the slit edges around it, the thickness for which the setting fragment
// leaves it with the energy the next selecting block is set for, the (6,6)
// element of its own transport matrix, and its thickness profile (constant
// slope, homogeneous, curved, custom shape) with the dialogs that shape it.
// The wedge changes while the user edits; Cancel puts back what it had.
#pragma once

#include "dialogs/matter/thick_dlg.h"
#include "optics/block_wedge.h"

#include <QString>

class QRadioButton;
class QResizeEvent;
class QSignalMapper;

namespace Ui {
class TWedgeDlg;
}

class TWedgeDlg : public ThickDlg, public BLOCK_Wedge_Dlg
{
    Q_OBJECT

public:
    TWedgeDlg(QWidget *parent, BLOCK *block);
    ~TWedgeDlg() override;

    // State of the editor, read by the tests.
    int profileMode = 1;
    int savedProfileMode = 1;
    double savedWedgeAngle = 0;
    double savedElement66 = 1;
    QString savedCurvedFile, savedCustomFile;
    bool wedgeReady = false;
    bool angleTyped = false;
    bool thicknessSignOk = true;
    bool stopsInWedge = false;
    bool slitWiderThanProfile = false;
    bool profileUndefined = true;
    double rangeRatio = 777;

signals:
    void sendClearCalculation();

public slots:
    void CmOk() override;
    void CmCancel() override;
    void on_pB_wedgeCalc_clicked();
    void on_pB_curvedCalc_clicked();
    void on_pB_customCalc_clicked();
    void cmRBprofile(int index);
    void CmWedgeAngle();
    void on_pB_WedgeCalculateFromBrho_clicked();
    void on_pB_Help_clicked();

protected:
    void ThicknessChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowSlits();
    void ShowEdgeThicknesses();
    void ShowRangeRatio();
    void ShowMessage();
    // Runs a profile dialog on this record; true when it was accepted.
    template <class D> void RunProfileDialog();

    BLOCK_Wedge *wedge;
    Ui::TWedgeDlg *wedgeForm;
    QSignalMapper *mapper;
    QRadioButton *profileButtons[4] = {};
};
