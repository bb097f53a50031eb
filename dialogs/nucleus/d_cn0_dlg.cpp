#include "dialogs/nucleus/d_cn0_dlg.h"

#include "ui_d_cn0_dlg.h"

d_CN0_Dlg::d_CN0_Dlg(QWidget *parent, Celement *nucleus, int *result, const QString &title)
    : NucleusChooser(parent, nucleus, result), form(new Ui::d_CN0_Dlg)
{
    form->setupUi(this);
    Bind(form->spinZ, form->spinA, form->buttonPick, title);
}

d_CN0_Dlg::~d_CN0_Dlg()
{
    delete form;
}
