// What the optimum-target scan shares with the runs that drive it (the batch
// rate calculation): its mode, its rigidity limit, its charge-state switch
// and its answer.
#pragma once

// The scan's mode: 0 interactive, 1 the batch run (set by it before it
// calls the scan), 4 the third step of a charge-state optimisation; 0 again
// when the scan ends.
extern int OptimumTargetMode;
// 1: the scan keeps the first selecting block's rigidity at or below
// BatchBrhoLimit (Tm).
extern int BatchBrhoLimitOn;
extern double BatchBrhoLimit;
// 1: the scan runs with the fragment fully stripped, weighs its rates by the
// width of the charge-state distribution behind the target and then
// searches the best charge-state combination at the optimum; 0 not; -777
// not offered (a block keeps its rigidity). 0 again after the search.
extern int OptimumTargetChargeOpt;
// The target thickness in the target's own unit: the one in force before a
// scan, the optimum after it.
extern double OptimumTargetResult;
