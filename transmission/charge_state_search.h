// The charge-state combination search: for one fragment, the charge state at
// every selecting stage behind the stripper that gives the highest rate at
// the end of the chain. Charge states are enumerated stage by stage in beam
// order, each weighed by its probability behind the charge-changing matter
// before the stage; improbable branches are pruned by an individual and a
// total (path) cut-off, and every surviving combination is transported.
#pragma once

class BLOCK;
class Ccalc;
class Creglage;
class ProgressGauge;

// 1 while the batch rate calculation runs: the search then shows no gauge
// unless its caller forces one.
extern int BatchModeFlag;

// Finds the best combination for the fragment and writes it (nucleus, stage
// charges, beam flag) into the fragment when its rate is above 0; returns
// that rate (pps), 0 when no combination gave a rate, when cancelled before
// one did, or when the chain has no selecting block behind the stripper. The
// charge-state mode, the per-stage electron list, the setting fragment and
// the Z - q and setting of the selecting blocks are restored; the result
// table is left empty. The gauge (from the installed GUI services) is shown
// unless BatchModeFlag is set and forceGauge is false; its Cancel keeps the
// best combination found so far.
double OptimizeChargeStateCombination(Creglage *fragment, bool forceGauge);

// What the last search did: the number of combinations transported.
int LastChargeSearchTransports();
