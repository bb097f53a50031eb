#include "dialogs/blocks/lenses/lens_dialogs.h"

#include "ui_tdrift_dlg.h"
#include "ui_tsol_dlg.h"
#include "ui_twien_dlg.h"

TWienDlg::TWienDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TWienDlg::~TWienDlg() = default;

TDriftDlg::TDriftDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TDriftDlg::~TDriftDlg() = default;

TSolDlg::TSolDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TSolDlg::~TSolDlg() = default;
