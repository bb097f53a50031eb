#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

#include "ui_tisol_catcher_dlg.h"

TIsolCatcherDlg::TIsolCatcherDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsolCatcherDlg::~TIsolCatcherDlg() = default;
