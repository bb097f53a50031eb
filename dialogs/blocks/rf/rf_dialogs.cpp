#include "dialogs/blocks/rf/rf_dialogs.h"

#include "ui_tbuncher_dlg.h"
#include "ui_tfit_dlg.h"

TBuncherDlg::TBuncherDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TBuncherDlg::~TBuncherDlg() = default;

TFitDlg::TFitDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TFitDlg::~TFitDlg() = default;
