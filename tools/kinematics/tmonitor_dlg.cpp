#include "tools/kinematics/tmonitor_dlg.h"

#include "ui_tmonitor_dlg.h"

TMonitorDlg::TMonitorDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TMonitorDlg::~TMonitorDlg() = default;
