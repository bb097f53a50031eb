/*
 * Holds constant label tables indexed by method number; each text repeats its index as a typed
 * digit, so position and digit must change together.
 */
#include "matter/method_labels.h"

// Fewer texts than the declared count still compile and leave null pointers at the end.
const char *const StoppingMethodLabels[StoppingMethodCount] = {
    "0 - Hubert, ADNDT 46 (1990) 1",
    "1 - Ziegler, SRIM (ZBL 1985)",
    "2 - ATIMA 1.2 with LS, PRA 53 (1996) 2443",
    "3 - ATIMA 1.2 without LS, GSI",
    "4 - ATIMA 1.4, GSI (H. Weick)",
    "5 - Ziegler electronic, SRIM (ZBL 1985)",
    "6 - Ziegler nuclear, ZBL (1985)",
};

// The order matches EquilibriumThickness, where method 1 selects the cross sections.
const char *const EquilibriumMethodLabels[EquilibriumMethodCount] = {
    "0 - GLOBAL, NIM B 142 (1998) 441",
    "1 - Capture & ionisation cross sections",
};

const char *const AngularStragglingMethodLabels[AngularStragglingMethodCount] = {
    "0 - Formula, NIM B 34 (1988) 295",
    "1 - ATIMA 1.2, GSI",
    "2 - PDG, NIM 129 (1975) 497",
};
