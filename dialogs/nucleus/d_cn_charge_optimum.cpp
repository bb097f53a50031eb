#include "dialogs/nucleus/d_cn_charge_optimum.h"

#include "ui_d_cn_charge_optimum.h"

d_CN_chargeOptimum::d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const QString &title, int *result)
    : ChargeStateChooser(parent, fragment, result), form(new Ui::d_CN_chargeOptimum)
{
    form->setupUi(this);
    Bind(form->spinZ, form->spinA, form->buttonPick, title);
    BindStages(form->formStages);
}

d_CN_chargeOptimum::~d_CN_chargeOptimum()
{
    delete form;
}
