// Choosing the fragment whose charge-state combination is to be optimised,
// on the nucleus-choosing base; the search itself comes with the
// charge-state optimisation.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class Creglage;

namespace Ui {
class d_CN_chargeOptimum;
}

class d_CN_chargeOptimum : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const QString &title, int *result);
    ~d_CN_chargeOptimum() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

private:
    Ui::d_CN_chargeOptimum *form;
};
