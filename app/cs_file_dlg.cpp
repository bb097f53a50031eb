#include "app/cs_file_dlg.h"

#include "ui_cs_file_dlg.h"

TCSfileDlg::TCSfileDlg(QWidget *parent) : LeastDialog(parent) {}
TCSfileDlg::~TCSfileDlg() = default;
