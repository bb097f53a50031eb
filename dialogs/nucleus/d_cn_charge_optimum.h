// Choosing the fragment, with its charge states, whose charge-state
// combination is to be optimised.
#pragma once

#include "dialogs/nucleus/charge_state_chooser.h"

namespace Ui {
class d_CN_chargeOptimum;
}

class d_CN_chargeOptimum : public ChargeStateChooser
{
    Q_OBJECT
public:
    d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const QString &title, int *result);
    ~d_CN_chargeOptimum() override;

private:
    Ui::d_CN_chargeOptimum *form;
};
