#include "dialogs/blocks/block_dialogs.h"

#include "ui_td6_dlg.h"

TD6Dlg::TD6Dlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TD6Dlg::~TD6Dlg() = default;
