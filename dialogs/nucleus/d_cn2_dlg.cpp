#include "dialogs/nucleus/d_cn2_dlg.h"

#include "core/nuclei/element.h"

#include "ui_d_cn2_dlg.h"

d_CN2_Dlg::d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title)
    : NucleusChooser(parent, fragment, result), form(new Ui::d_CN2_Dlg), fragment(fragment)
{
    form->setupUi(this);
    Bind(form->spinZ, form->spinA, form->buttonPick, title);
}

d_CN2_Dlg::~d_CN2_Dlg()
{
    delete form;
}

void d_CN2_Dlg::TakeNucleus(int Z, int A)
{
    fragment->Set(Z, A - Z, Z);
}
