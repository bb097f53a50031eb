/*
 * Builds the wedge editor by handing its parent window and block to BlockEditor.
 */
#include "dialogs/matter/matter_dialogs.h"

#include "ui_twedge_dlg.h"

TWedgeDlg::TWedgeDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TWedgeDlg::~TWedgeDlg() = default;
