// Choosing the fragment of the optimal-target utilities, with its charge
// states and three choices: the contribution of secondary reactions in the
// target, cross sections fixed or recomputed with the energy, and a search
// for the charge-state combination of the maximum rate.
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"

class QCheckBox;
class QRadioButton;

namespace Ui {
class TCNoptimalDlg;
}

class TCNoptimalDlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    // Secondary reactions start on (and the caller's variable becomes 1)
    // above 200 MeV/u of the beam, else from the option "SecondaryReactions"
    // (written into the caller's variable at once). A charge choice of -777
    // is not offered and OK writes 0. "Energy dependent" only for Coulomb
    // fission. title null: the form's title.
    TCNoptimalDlg(QWidget *parent, Creglage *fragment, const char *title, int *result, int *secondaryReactions,
                  int *energyDependent, int *optimiseCharges);
    ~TCNoptimalDlg() override;

public slots:
    // The choices are written only when the nucleus is accepted.
    void CmOk() override;
    void CmCancel() override;
    void CmTargetOptimization();
    void CmChargeBox();

private:
    // Set is offered only with the charge-state mode on and no search asked for.
    void UpdateSetButton();
    void resizeEvent(QResizeEvent *event) override;

    int *secondaryReactions;
    int *energyDependent;
    int *optimiseCharges;
    QCheckBox *secondaryBox, *chargeBox;
    QRadioButton *fixed, *dependent;
    Ui::TCNoptimalDlg *form;
};
