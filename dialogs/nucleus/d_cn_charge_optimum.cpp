#include "dialogs/nucleus/d_cn_charge_optimum.h"

#include "core/nuclei/element.h"

#include "ui_d_cn_charge_optimum.h"

d_CN_chargeOptimum::d_CN_chargeOptimum(QWidget *parent, Creglage *fragment, const QString &title, int *result)
    : d_CN0_base_Dlg(parent, fragment, result, nullptr), form(new Ui::d_CN_chargeOptimum)
{
    form->setupUi(this);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowTitle(title);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &d_CN_chargeOptimum::CmOk);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &d_CN_chargeOptimum::CmCancel);
    ValidNucleus(false);
}

d_CN_chargeOptimum::~d_CN_chargeOptimum()
{
    delete form;
}

void d_CN_chargeOptimum::CmOk()
{
    d_CN0_base_Dlg::CmOk();
    if (accepted) accept();
}

void d_CN_chargeOptimum::CmCancel()
{
    reject();
}
