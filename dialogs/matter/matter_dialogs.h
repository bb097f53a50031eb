// The editors of the matter blocks: the material editors of the target, the
// stripper, the material block and the Faraday cup (thick_dlg.h), and the
// wedge degrader's editor (twedge_dlg.h). Modal; accepted result 1.
#pragma once

#include "dialogs/matter/thick_dlg.h"
#include "dialogs/matter/twedge_dlg.h"
