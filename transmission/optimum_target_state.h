// What the optimum-target scan shares with the runs that drive it (the batch
// rate calculation): its mode, its rigidity limit, its charge-state switch
// and its answer.
#pragma once

// The scan's mode; the batch run sets 1 (the target thickness) before it
// calls the scan.
extern int OptimumTargetMode;
// 1: the scan keeps the first selecting block's rigidity at or below
// BatchBrhoLimit (Tm).
extern int BatchBrhoLimitOn;
extern double BatchBrhoLimit;
// 1: the scan optimises the charge-state combination of every point.
extern int OptimumTargetChargeOpt;
// The target thickness (mg/cm2 along the path): the one in force before a
// scan, the optimum after it.
extern double OptimumTargetResult;
