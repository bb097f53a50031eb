#include "dialogs/blocks/lenses/lens_dialogs.h"

#include "ui_trotate_dlg.h"
#include "ui_tshift_dlg.h"
#include "ui_tsol_dlg.h"
#include "ui_twien_dlg.h"

TWienDlg::TWienDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TWienDlg::~TWienDlg() = default;

TRotateDlg::TRotateDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TRotateDlg::~TRotateDlg() = default;

TShiftDlg::TShiftDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TShiftDlg::~TShiftDlg() = default;

TSolDlg::TSolDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TSolDlg::~TSolDlg() = default;
