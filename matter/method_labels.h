// Names of the methods of the energy-loss, charge-state and straggling code,
// as the matter plots put them on their curves: the index, " - ", the
// method and the publication it was written from:
//   Hubert: F. Hubert, R. Bimbot, H. Gauvin, At. Data Nucl. Data Tables 46 (1990) 1;
//   Ziegler: J.F. Ziegler, J.P. Biersack, U. Littmark, The Stopping and Range of Ions in Solids (1985);
//   ATIMA: H. Weick et al., GSI; the Lindhard-Sorensen correction: J. Lindhard, A.H. Sorensen,
//   Phys. Rev. A 53 (1996) 2443;
//   GLOBAL: C. Scheidenberger et al., Nucl. Instr. Meth. B 142 (1998) 441;
//   the angular-straggling formula: R. Anne et al., Nucl. Instr. Meth. B 34 (1988) 295;
//   PDG: V.L. Highland, Nucl. Instr. Meth. 129 (1975) 497.
#pragma once

// Stopping powers 0..6: the five methods of option "EnergyLoss", then the
// electronic and the nuclear part of the Ziegler stopping.
constexpr int StoppingMethodCount = 7;
extern const char *const StoppingMethodLabels[StoppingMethodCount];
// Equilibrium thickness of the charge states: 0 GLOBAL, 1 the estimate from
// capture and ionisation cross sections.
constexpr int EquilibriumMethodCount = 2;
extern const char *const EquilibriumMethodLabels[EquilibriumMethodCount];
// Angular straggling 0..2 of option "AngularStraggling".
constexpr int AngularStragglingMethodCount = 3;
extern const char *const AngularStragglingMethodLabels[AngularStragglingMethodCount];
