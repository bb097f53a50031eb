// The calculators opened from the main window: the physical calculator, the
// fusion-residue calculator, the ion-mass window and the radiation residue
// calculator (the error of the mean, the pocket, matrix and units calculators
// have headers of their own beside this file).
#pragma once

#include "tools/calculators/fusion_res_calculator.h"
#include "tools/calculators/tionisation_calcul_dlg.h"
#include "tools/calculators/tphyscalcul_dlg.h"
#include "tools/calculators/tradiation_calculator_dlg.h"
