// The settings of the AUTO mode of the de-excitation: the coefficients of
// the radius term dR = a0 + a1 Ax^(1/3) + a2 Ax^(2/3) of the effective
// Coulomb barrier of evaporation (shown for the mass Ax the opener passes),
// the mass below which unbound nuclei enter the cascade and the mass above
// which pairing and shell corrections count.
//
// The coefficients are written while the user types, so that every
// calculation sees them at once; Cancel puts back the values of opening,
// while Esc and the close button only close the window and leave the typed
// coefficients in effect. The two mass limits are written on OK.
#pragma once

#include <QDialog>

namespace Ui {
class TApfAutoDlg;
}

class TApfAutoDlg : public QDialog
{
    Q_OBJECT
public:
    TApfAutoDlg(QWidget *parent, double Ax);
    ~TApfAutoDlg() override;

    Ui::TApfAutoDlg *Form() const { return form; }

public slots:
    void ValidEff();
    void CmOk();
    void CmCancel();
    void CmHelp();

private:
    void ShowRadiusCorrection();

    Ui::TApfAutoDlg *form;
    double Ax;
    double saved[3] = {};
    bool ready = false;
};
