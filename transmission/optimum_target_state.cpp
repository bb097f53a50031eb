/*
 * Holds the optimum-target scan's shared state, starting interactive, without rigidity limit or
 * charge-state search.
 */
#include "transmission/optimum_target_state.h"

int OptimumTargetMode = 0;
int BatchBrhoLimitOn = 0;
double BatchBrhoLimit = 0;
int OptimumTargetChargeOpt = 0;
double OptimumTargetResult = 0;
