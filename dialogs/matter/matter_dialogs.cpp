#include "dialogs/matter/matter_dialogs.h"

#include "ui_thick_mat_block_dlg.h"
#include "ui_ttarget_dlg.h"
#include "ui_ttarget_fusion_dlg.h"
#include "ui_twedge_dlg.h"

TTargetDlg::TTargetDlg(QWidget *parent, BLOCK *block, int flag) : BlockEditor(parent, block, flag) {}
TTargetDlg::~TTargetDlg() = default;

TTargetFusionDlg::TTargetFusionDlg(QWidget *parent, BLOCK *block, int mode) : BlockEditor(parent, block, mode)
{
}
TTargetFusionDlg::~TTargetFusionDlg() = default;

TWedgeDlg::TWedgeDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TWedgeDlg::~TWedgeDlg() = default;

ThickMatBlockDlg::ThickMatBlockDlg(QWidget *parent, BLOCK *block, int mode) : BlockEditor(parent, block, mode)
{
}
ThickMatBlockDlg::~ThickMatBlockDlg() = default;
