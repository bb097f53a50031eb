/*
 * Links the fission properties dialog to the main window: once accept has closed the dialog, the
 * setup is redrawn and then the calculated results are cleared.
 */
#include "dialogs/mechanisms/deexcitation_dialogs.h"

#include "views/main_window_link.h"

#include "ui_tfission_properties_dlg.h"

TFissionPropertiesDlg::TFissionPropertiesDlg(QWidget *parent) : LeastDialog(parent)
{
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
}
TFissionPropertiesDlg::~TFissionPropertiesDlg() = default;

void TFissionPropertiesDlg::accept()
{
    QDialog::accept();
    emit sendRedrawSetup();
    emit sendClearCalculation();
}
