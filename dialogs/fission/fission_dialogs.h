// The windows of the fission and secondary-reaction settings, for their
// callers: the secondary-reaction and fragment-production-in-material
// dialogs, the Coulomb-fission plots and the initial-fissile-nuclei analyser.
#pragma once

#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/fission/initfn_af_dlg.h"
#include "dialogs/fission/tsecondary_target_dlg.h"
#include "dialogs/fission/tsecreact_dlg.h"
