#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

#include "ui_tfoil_lifetime_dlg.h"
#include "ui_tisol_catcher_dlg.h"

TIsolCatcherDlg::TIsolCatcherDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsolCatcherDlg::~TIsolCatcherDlg() = default;

TFoilLifeTimeDlg::TFoilLifeTimeDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TFoilLifeTimeDlg::~TFoilLifeTimeDlg() = default;
