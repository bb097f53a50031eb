#include "dialogs/nucleus/tcs_dlg.h"

#include "ui_tcs_dlg.h"

TCSDlg::TCSDlg(QWidget *parent, Celement *) : QDialog(parent), form(new Ui::TCSDlg)
{
    form->setupUi(this);
}

TCSDlg::~TCSDlg()
{
    delete form;
}
