/*
 * Constructs two settings dialogs, one of which tells the main window when its settings are
 * accepted.
 */
#include "dialogs/fission/fission_dialogs.h"

#include "views/main_window_link.h"

#include "ui_tsecondary_target_dlg.h"
#include "ui_tsecreact_dlg.h"


TSecReactDlg::TSecReactDlg(QWidget *parent) : LeastDialog(parent) {}
TSecReactDlg::~TSecReactDlg() = default;

TSecondaryTargetDlg::TSecondaryTargetDlg(QWidget *parent) : LeastDialog(parent)
{
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
}
TSecondaryTargetDlg::~TSecondaryTargetDlg() = default;

void TSecondaryTargetDlg::accept()
{
    QDialog::accept();
    // The clear signal goes out before the redraw one, after the dialog has closed as accepted.
    emit sendClearCalculation();
    emit sendRedrawSetup();
}
