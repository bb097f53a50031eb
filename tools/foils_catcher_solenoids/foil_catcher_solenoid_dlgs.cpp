#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

#include "ui_tfoil_lifetime_dlg.h"
#include "ui_tisol_catcher_dlg.h"
#include "ui_twinsol_dlg.h"

TIsolCatcherDlg::TIsolCatcherDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsolCatcherDlg::~TIsolCatcherDlg() = default;

TwinsolDlg::TwinsolDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TwinsolDlg::~TwinsolDlg() = default;

TFoilLifeTimeDlg::TFoilLifeTimeDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TFoilLifeTimeDlg::~TFoilLifeTimeDlg() = default;
