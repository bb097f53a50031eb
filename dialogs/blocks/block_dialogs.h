// The editors of the dipoles (magnetic tbrho_dlg.h, electrostatic
// telec_dipole_dlg.h, gas-filled separator tgns_dlg.h, compensating dipole
// td6_dlg.h) and of the general settings of a block (tblock_option_dlg.h),
// run modally on the block (accepted result 1), and the matrix-element
// calculator of an ideal magnet (tideal_magnet_dlg.h).
#pragma once

#include "dialogs/blocks/tblock_option_dlg.h"
#include "dialogs/blocks/telec_dipole_dlg.h"
#include "dialogs/blocks/tbrho_dlg.h"
#include "dialogs/blocks/td6_dlg.h"
#include "dialogs/blocks/tgns_dlg.h"
#include "dialogs/blocks/tideal_magnet_dlg.h"
