// Lindhard-Sorensen relativistic corrections of the energy-loss library: the
// stopping correction dL_LS (added to the Bethe logarithm) and the
// straggling factor X_LS (multiplies gamma^2 in the straggling rate).
//
// At run time both come from precomputed tables (projectile Z = 1..108, two
// masses, 200 energies from 1 to 1e7 MeV/u); the tables are made by the exact
// partial-wave summation below (scripts/atima14/generate_ls_tables.cpp).
#pragma once

#include <complex>

#include "L_Atima/atima14/atima_records.h"

// The 200-point energy grid of the tables: 10^(i*7/199) MeV/u, i = 0..199.
const AtimaGrid &LsEnergyGrid();

// The four tables of the Lindhard-Sorensen terms. Rows: projectile Z = 1..108
// (row Z-1); 200 columns on LsEnergyGrid; the reference mass is
// AtomicWeightTable[Z], the heavy one 1.05 times it.
struct LsTableSet
{
    double correctionRef[108][200];   // dL_LS at the reference mass
    double correctionHeavy[108][200]; // dL_LS at 1.05 times it
    double stragglingRef[108][200];   // X_LS at the reference mass
    double stragglingHeavy[108][200]; // X_LS at 1.05 times it
};
extern const LsTableSet LsCorrectionTables;

// dL_LS from the tables (energies below 1 MeV/u use the 1 MeV/u value; 0
// above 1e7 MeV/u). Projectiles above Z = 108 use the Z = 108 rows; Z < 1
// gives 0.
double AtimaLsCorrection(const AtimaProjectile &p);
// X_LS from the tables (1 below 1 MeV/u; 0 above 1e7 MeV/u). Z < 1 gives 1.
double AtimaLsStragglingFactor(const AtimaProjectile &p);

// Exact values by partial-wave summation with the phase shifts of the Dirac
// equation in the field of a uniformly charged sphere.
double AtimaLsCorrectionExact(const AtimaProjectile &p);
double AtimaLsStragglingExact(const AtimaProjectile &p);
// Both at once (one set of phase shifts); returns dL_LS, writes X_LS.
double AtimaLsExact(const AtimaProjectile &p, double *straggling);

// Complex ln Gamma(z) (Lanczos series, reflection for Re z < 0).
std::complex<double> AtimaComplexLogGamma(std::complex<double> z);
// Confluent hypergeometric 1F1(a; b; z) by its power series (terms summed
// until the modulus of the last is at most 1e-6).
std::complex<double> AtimaHypergeometric1F1(std::complex<double> a, std::complex<double> b,
                                            std::complex<double> z);
