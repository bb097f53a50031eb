#include "dialogs/nucleus/d_cn2_dlg.h"

#include "core/nuclei/element.h"

#include "ui_d_cn2_dlg.h"

d_CN2_Dlg::d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title)
    : QDialog(parent), form(new Ui::d_CN2_Dlg), fragment(fragment), result(result)
{
    form->setupUi(this);
    setWindowTitle(title);
    if (fragment) {
        form->spinZ->setValue(fragment->Z);
        form->spinA->setValue(fragment->A);
    }
    connect(form->buttonPick, &QPushButton::clicked, this, &d_CN2_Dlg::PickOnChart);
}

d_CN2_Dlg::~d_CN2_Dlg()
{
    delete form;
}

int d_CN2_Dlg::ChosenZ() const
{
    return form->spinZ->value();
}

int d_CN2_Dlg::ChosenA() const
{
    return form->spinA->value();
}

void d_CN2_Dlg::accept()
{
    const int Z = ChosenZ();
    const int A = ChosenA();
    if (A < Z) return; // no nucleus with fewer nucleons than protons
    if (fragment && (fragment->Z != Z || fragment->A != A)) fragment->Set(Z, A - Z, Z);
    if (result) *result = 1;
    done(1);
}

void d_CN2_Dlg::PickOnChart()
{
    if (result) *result = 2;
    done(0);
}
