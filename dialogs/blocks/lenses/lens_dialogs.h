// The editors of the Wien filter, drift, rotation, shift and solenoid
// blocks. Modal; accepted result 1.
#pragma once

#include "dialogs/blocks/lenses/tdrift_dlg.h"
#include "dialogs/blocks/lenses/trotate_dlg.h"
#include "dialogs/blocks/lenses/tshift_dlg.h"
#include "dialogs/blocks/lenses/tsol_dlg.h"
#include "dialogs/blocks/lenses/twien_dlg.h"
