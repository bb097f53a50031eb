#include "dialogs/blocks/lenses/lens_dialogs.h"

#include "ui_tdrift_dlg.h"

TDriftDlg::TDriftDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TDriftDlg::~TDriftDlg() = default;
