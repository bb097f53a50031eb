#include "plots/toplot_dlg.h"

#include "ui_toplot_dlg.h"

TOplotDlg::TOplotDlg(QWidget *parent) : LeastDialog(parent) {}
TOplotDlg::~TOplotDlg() = default;
