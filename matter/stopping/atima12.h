#pragma once

// ATIMA 1.2 stopping of one projectile in one target element: a Ziegler-type electronic stopping below
// 10 MeV/u, the relativistic Bethe formula with shell, Barkas, density-effect and (optional)
// Lindhard-Sorensen corrections above 30 MeV/u and a linear blend in between; universal nuclear
// stopping; the energy-straggling and angular-straggling rates; radiation lengths.
//
// Units: E in MeV/u, T (total kinetic energy) in keV = 1000 E M1, masses in u, stopping powers in MeV per
// mg/cm2 for the whole ion, I in eV, straggling rates as variances per mg/cm2 (MeV^2 and rad^2).
// All functions are pure.

// One target row: atomic density / 1e22 (atoms/cm3), Fermi velocity (Bohr units), screening factor of
// the element as a projectile, mean ionisation potential (eV).
struct Atima12TargetRow
{
    double atomicDensity = 0;
    double fermiVelocity = 0;
    double screening = 0;
    double meanIonisation = 0;
};

// Rows Z = 1..100 (Z above 100 reads row 100, which repeats uranium; Z below 1 reads row 1).
const Atima12TargetRow &Atima12TargetData(int z);
// Low-energy proton-stopping coefficients p0..p7 of target Z2 (limited to 1..100).
const double *Atima12ProtonCoefficients(int z2);
// Density-effect parameters x0, x1, a, C, m, delta0 of Z2 (limited to 1..100).
const double *Atima12DensityParameters(int z2);

double Atima12Stopping(int z1, int z2, double m1, double m2, double &meanIonisation, double e, bool ls);
double Atima12LowEnergyStopping(int z1, int z2, double m1, double m2, double tKeV, double &meanIonisation,
                                double &chargeRatio);
double Atima12HighEnergyStopping(int z1, int z2, double m1, double m2, double tKeV, double meanIonisation,
                                 bool ls);
double Atima12NuclearStopping(int z1, int z2, double m1, double m2, double tKeV);
// eV per 1e15 atoms/cm2; e in keV/u.
double Atima12ProtonStopping(int z2, double eKeV);
double Atima12BarkasFactor(int z2, double betaGamma, double charge);
double Atima12DensityEffect(double beta, int z2);
// Additive correction to the stopping number; 0 outside beta 0.01..0.999998 or Z1 1..120.
double Atima12LindhardSorensen(int z1, double m1, double beta);
// Straggling factor X that multiplies gamma^2 in the Bohr term; 0 outside the same domain.
double Atima12StragglingFactor(int z1, double m1, double beta);
double Atima12StragglingRate(int z1, double m1, int z2, double m2, double e);
double Atima12AngularStragglingRate(int z1, double m1, int z2, double m2, double e);
// The same rate with the target element's radiation length x0 (mg/cm2, Atima12RadiationLength) given, for
// callers that take it once per material instead of once per energy.
double Atima12AngularStragglingRateOfLength(int z1, double m1, double x0, double e);
double Atima12RadiationLength(int z2, double m2);
