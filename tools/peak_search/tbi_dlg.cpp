#include "tools/peak_search/tbi_dlg.h"

#include "ui_tbi_dlg.h"

TBiDlg::TBiDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TBiDlg::~TBiDlg() = default;
