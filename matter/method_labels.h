// Names of the methods of the energy-loss, charge-state and straggling code,
// as the matter plots put them on their curves: the index, " - ", the
// method and the publication it was written from.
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
