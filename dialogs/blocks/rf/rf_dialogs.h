// The editors of the RF devices, the delay block and the fitting-constraint
// block, for the main window's block-edit command.
#pragma once

#include "dialogs/blocks/rf/tbuncher_dlg.h"
#include "dialogs/blocks/rf/tdelay_dlg.h"
#include "dialogs/blocks/rf/tfit_dlg.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"
