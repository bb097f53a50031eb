// Choosing the fragment of the optimal-target utilities, with its charge
// states and three choices: secondary reactions in the target, cross
// sections recomputed with the energy, and a search for the charge-state
// combination of the maximum rate.
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"

namespace Ui {
class TCNoptimalDlg;
}

class TCNoptimalDlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    // The three choices are shown from and, on OK, written to the caller's
    // variables (0 or 1). A charge-state choice of -777 is offered disabled
    // and stays -777; the energy dependence is offered for Coulomb fission
    // only.
    TCNoptimalDlg(QWidget *parent, Creglage *fragment, const QString &title, int *result,
                  int &secondaryReactions, int &energyDependent, int &chargeOptimum);
    ~TCNoptimalDlg() override;

public slots:
    // The choices are written only when the nucleus is accepted.
    void CmOk() override;
    void CmCancel() override;

private:
    Ui::TCNoptimalDlg *form;
    int &secondaryReactions;
    int &energyDependent;
    int &chargeOptimum;
};
