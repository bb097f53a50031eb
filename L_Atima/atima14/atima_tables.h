// Constant tables of the energy-loss library.
#pragma once

// Standard atomic weights (u), index Z = 1..109; entry 0 is 0.
extern const double AtomicWeightTable[110];
// Mean excitation energies (eV), index Z = 1..120; entry 0 is 0.
extern const double MeanExcitationTable[121];

// Atomic weight of Z, 0 outside 1..109.
double AtimaAtomicWeight(int Z);

// Generated from data/sources/stopping by scripts/atima14 (do not edit the
// generated source by hand):
// proton electronic-stopping coefficients c0..c7 of Ziegler, Biersack and
// Littmark (1985), row Z-1 for Z = 1..92;
extern const double AtimaProtonCoefficients[92][8];
// heavy-ion screening factors lambda, row Z-1 for projectile Z = 1..92;
extern const double AtimaScreeningFactor[92];
// Fermi velocities of the target electrons (Bohr velocities), Z = 1..92;
extern const double AtimaFermiVelocity[92];
// Sternheimer density-effect parameters (X0, X1, Cbar, a, m, delta0),
// Z = 1..97.
extern const double AtimaDensityEffectTable[97][6];
