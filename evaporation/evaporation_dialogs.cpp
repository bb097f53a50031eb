#include "evaporation/evaporation_dialogs.h"

#include "ui_tevaporation_dlg.h"

TEvaporationDlg::TEvaporationDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TEvaporationDlg::~TEvaporationDlg() = default;

