#include "design/design_dialogs.h"

#include "views/main_window_link.h"

#include "ui_setupquad_dlg.h"
#include "ui_topticsfit_dlg.h"
#include "ui_topttarget_dlg.h"
#include "ui_trangeoptim_dlg.h"

TOpticsFitDlg::TOpticsFitDlg(QWidget *parent) : LeastDialog(parent) {}
TOpticsFitDlg::~TOpticsFitDlg() = default;

SetupQuad_dlg::SetupQuad_dlg(QWidget *parent) : LeastDialog(parent)
{
    // Each request returns after the main window has answered it.
    ConnectToMainWindow(this, SIGNAL(sendCmMatrixFile()), SLOT(CmMatrixFile()), Qt::DirectConnection);
}
SetupQuad_dlg::~SetupQuad_dlg() = default;

TRangeOptimDlg::TRangeOptimDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TRangeOptimDlg::~TRangeOptimDlg() = default;

TOptTargetDlg::TOptTargetDlg(QWidget *parent) : LeastDialog(parent) {}
TOptTargetDlg::~TOptTargetDlg() = default;
