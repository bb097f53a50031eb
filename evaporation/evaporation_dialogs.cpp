#include "evaporation/evaporation_dialogs.h"

#include "ui_tevaporation_dlg.h"
#include "ui_tpickup_dlg.h"

TEvaporationDlg::TEvaporationDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TEvaporationDlg::~TEvaporationDlg() = default;

TPickupDlg::TPickupDlg(QWidget *parent) : LeastDialog(parent) {}
TPickupDlg::~TPickupDlg() = default;
