/*
 * Builds the generated form, then hands its nucleus, pick and stage widgets to the
 * ChargeStateChooser base through Bind and BindStages.
 */
#include "dialogs/nucleus/d_cn2_dlg.h"

#include "ui_d_cn2_dlg.h"

d_CN2_Dlg::d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title)
    : ChargeStateChooser(parent, fragment, result), form(new Ui::d_CN2_Dlg)
{
    form->setupUi(this);
    Bind(form->spinZ, form->spinA, form->buttonPick, title);
    BindStages(form->formStages);
}

d_CN2_Dlg::~d_CN2_Dlg()
{
    delete form;
}
