/*
 * Leaves the window's set-up to its base class.
 */
#include "design/design_dialogs.h"


#include "ui_trangeoptim_dlg.h"

TRangeOptimDlg::TRangeOptimDlg(QWidget *parent) : LeastModelessDialog(parent) {}
// Defaulted here because the header only forward-declares Ui::TRangeOptimDlg.
TRangeOptimDlg::~TRangeOptimDlg() = default;
