// The editors of the dipoles (magnetic, electrostatic (telec_dipole_dlg.h),
// gas-filled separator, compensating dipole) and the general settings of a block
// (tblock_option_dlg.h), run
// modally on the block (accepted result 1), and the matrix-element
// calculator of an ideal magnet (tideal_magnet_dlg.h).
#pragma once

#include "dialogs/blocks/block_editor.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "dialogs/blocks/telec_dipole_dlg.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "dialogs/blocks/tgns_dlg.h"
#include "dialogs/blocks/tideal_magnet_dlg.h"

namespace Ui {
class TD6Dlg;
} // namespace Ui

class TD6Dlg : public BlockEditor<Ui::TD6Dlg>
{
    Q_OBJECT
public:
    TD6Dlg(QWidget *parent, BLOCK *block);
    ~TD6Dlg() override;
};
