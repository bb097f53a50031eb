/*
 * Builds the dialog's widgets from the generated form, which the dialog creates and deletes
 * itself.
 */
#include "plots/tshowrate_dlg.h"

#include "ui_tshowrate_dlg.h"
#include "widgets/platform.h"

TShowRateDlg::TShowRateDlg(QWidget *parent, Creglage *fragment)
    : QDialog(parent), form(new Ui::TShowRateDlg), fragment(fragment)
{
    InitAppResources();
    form->setupUi(this);
}

TShowRateDlg::~TShowRateDlg()
{
    delete form;
}
