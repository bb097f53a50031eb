// Choosing the fragment of the rigidity scan, with its charge states, the
// rigidity range, and the chart rectangle whose nuclei give a background
// rate: two corner nuclei chosen with the plain chooser, a background switch
// and a primary-beam switch.
#pragma once

#include "core/nuclei/element.h"
#include "dialogs/nucleus/d_cn2_base_dlg.h"

class QCheckBox;
class QPushButton;

namespace Ui {
class TCNscanDlg;
}

class TCNscanDlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    // areaSettings: six ints, first corner Z and N, second corner Z and N,
    // background switch, primary-beam switch; written with the range on OK
    // only. With the background switch on, OK also sets the chart rectangle
    // (PreviousAreaLowest, PreviousAreaHighest).
    TCNscanDlg(QWidget *parent, Creglage *fragment, int *result, double *rangeMin, double *rangeMax,
               int *areaSettings);
    ~TCNscanDlg() override;

    int Zmin() const { return zMin; }
    int Zmax() const { return zMax; }
    int Nmin() const { return nMin; }
    int Nmax() const { return nMax; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmCorner1();
    void CmCorner2();
    void ShowHide();
    void CmTargetOptimization();

protected:
    // frame_base2 takes the rectangle of widget_cn, then the base frame
    // follows widget_cn2 inside it.
    void resizeEvent(QResizeEvent *event) override;

private:
    void EnableCornerWidgets();
    void ShowCorners();
    void ChooseCorner(int k);

    double *rangeMin, *rangeMax;
    Celement corner1, corner2;
    int settings[6] = {};
    int zMin = 0, nMin = 0, zMax = 0, nMax = 0;
    int *areaSettings;
    QCheckBox *backgroundBox = nullptr, *primaryBox = nullptr;
    QPushButton *cornerButton1 = nullptr, *cornerButton2 = nullptr;
    Ui::TCNscanDlg *form;
};
