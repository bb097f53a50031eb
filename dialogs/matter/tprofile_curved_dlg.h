// The curved profile of a wedge block: a bent plate of constant thickness E0
// whose local tilt gives, at every position x across the dispersive focal
// plane, the thickness T(x) that a wedge of the chosen slope would have there
// (cos phi = E0 / T). The dialog calculates the bending for an angle mode and
// the profile's extent, plots it, makes it the wedge's current profile, kept
// inside the project or in a ".degra" file, and hands it to the wedge on OK.
#pragma once

#include "dialogs/matter/tprofile_file_dlg.h"

#include <QString>

#include <memory>

class DegraderProfile;

namespace Ui {
class TProfileCurvedDlg;
}

class TProfileCurvedDlg : public TProfileFileDlg
{
    Q_OBJECT

public:
    TProfileCurvedDlg(QWidget *parent, BLOCK_Wedge_Dlg *wedgeDlg);
    ~TProfileCurvedDlg() override;

    // The dialog's working values, read by the tests.
    int &curvedMode = profileMode; // 0 achromatic, 1 monochromatic, 2 user-defined, 3 current profile
    double fixedAngle = 0;   // mrad
    double modeAngle = 0;    // mrad: the slope the profile is calculated from
    double profileE0 = 0;    // micrometres: the plate's thickness
    double profileH = 50;    // mm: the height of the bent plate; -777 after a failure
    // The last profile plot (null once closed).
    TGraph *ProfilePlot() const { return profilePlot; }

public slots:
    void ShowProfileMode() override;
    void CmOk() override;
    void CmCancel() override;
    void CmUserChanged() override;
    void CmPlot();
    void CmCalc();
    void CmMakeCurrent();

protected:
    // The base panel takes the geometry of widget_wedge.
    void resizeEvent(QResizeEvent *event) override;
    QComboBox *ModeBox() const override;
    QRadioButton *InsideButton() const override;
    bool TakeProfileNumbers() override;

private:
    Ui::TProfileCurvedDlg *form;
    QPointer<TGraph> profilePlot;
};
