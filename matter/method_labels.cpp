#include "matter/method_labels.h"

const char *const StoppingMethodLabels[StoppingMethodCount] = {
    "0 - Hubert (F. Hubert et al., At. Data Nucl. Data Tables 46 (1990) 1)",
    "1 - Ziegler (J.F. Ziegler et al., The Stopping and Range of Ions in Solids, 1985)",
    "2 - ATIMA 1.2 with LS (J. Lindhard, A.H. Sorensen, Phys. Rev. A 53 (1996) 2443)",
    "3 - ATIMA 1.2 without LS (Bethe with shell, Barkas and density corrections)",
    "4 - ATIMA 1.4 (H. Weick et al., GSI energy-loss library)",
    "5 - Ziegler electronic (J.F. Ziegler et al., 1985)",
    "6 - Ziegler nuclear (universal potential, J.F. Ziegler et al., 1985)",
};

const char *const EquilibriumMethodLabels[EquilibriumMethodCount] = {
    "0 - GLOBAL (C. Scheidenberger et al., Nucl. Instr. Meth. B 142 (1998) 441)",
    "1 - Capture & ionisation cross sections (Stobbe radiative capture, eikonal capture, K ionisation)",
};

const char *const AngularStragglingMethodLabels[AngularStragglingMethodCount] = {
    "0 - Parametrized formula",
    "1 - ATIMA 1.2 (H. Weick et al., GSI)",
    "2 - PDG (V.L. Highland, Nucl. Instr. Meth. 129 (1975) 497)",
};
