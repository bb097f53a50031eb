// The de-excitation and fission-model settings windows: the prefragment and
// evaporation settings (tapf_dlg.h) and the fission-fragment model
// (tfission_properties_dlg.h).
#pragma once

#include "dialogs/mechanisms/tapf_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
