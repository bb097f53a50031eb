#include "dialogs/fission/abrasion_fission_dlg.h"

#include "ui_abrasion_fission_dlg.h"

bool AbrasionFissionDialogOpen = false;

TAbrasionFissionDlg::TAbrasionFissionDlg(QWidget *parent) : QDialog(parent), form(new Ui::TAbrasionFissionDlg)
{
    form->setupUi(this);
    AbrasionFissionDialogOpen = true;
}

TAbrasionFissionDlg::~TAbrasionFissionDlg()
{
    AbrasionFissionDialogOpen = false;
    delete form;
}
