// Records and constants of the energy-loss library (the ATIMA 1.4 model of
// the slowing-down of ions in matter).
//
// Units inside the library: kinetic energy in MeV/u, areal density in g/cm2,
// stopping power in MeV/(g/cm2) for the whole ion, ionisation potentials in
// eV, energy-variance rates in MeV2/(g/cm2), angular-variance rates in
// rad2/(g/cm2).
#pragma once

#include <cstdint>
#include <vector>

// Physical constants with the exact values the model was tuned with.
constexpr double AtimaAtomicMassUnit = 931.4940954;      // MeV
constexpr double AtimaTwoAtomicMassUnits = 1862.9881908; // MeV
constexpr double AtimaTwoElectronMass = 1021997.856;     // eV, 2 me c2
constexpr double AtimaElectronMass = 510998.928;         // eV, me c2
constexpr double AtimaFineStructure = 0.007297352566354976;
constexpr double AtimaInverseFineStructure = 137.035999139;
constexpr double AtimaAvogadro = 6.022140857;                 // units of 1e23
constexpr double AtimaHbarC = 0.1 * 6.582119514 * 299.792458; // MeV fm
constexpr double AtimaPi = 3.141592653589793;
constexpr double AtimaLn10 = 2.302585092994046;

// Projectile: mass (u), atomic number, charge state, kinetic energy (MeV/u).
struct AtimaProjectile
{
    double A = 0;
    double Z = 0;
    double Q = 0;
    double T = 0;
};

// A fully stripped ion (Q = Z) of mass A, charge number Z and kinetic energy T.
inline AtimaProjectile AtimaBareIon(double A, double Z, double T = 0)
{
    AtimaProjectile p;
    p.A = A;
    p.Z = Z;
    p.Q = Z;
    p.T = T;
    return p;
}

// One element of a material. stn >= 1: atoms per molecule; stn < 1: mass
// fraction.
struct AtimaElement
{
    double A = 0;
    int32_t Z = 0;
    double stn = 0;
};

// A material: density (g/cm3), thickness (g/cm2), molar mass (g/mol), mean
// ionisation potential I (eV; 0 takes every element's tabulated value) and its
// elements.
struct AtimaMaterial
{
    double density = 0;
    double thickness = 0;
    double M = 0;
    double I = 0;
    std::vector<AtimaElement> elements;
};

// Five-byte settings record (see AtimaDefaultConfig for the meaning).
//  byte 0: effective-charge model (0 projectile Q, 1 Pierce-Blann,
//          2 Anthony-Landford, 3 Hubert, 4 Winger, 5 Schiwietz, 6 GLOBAL,
//          7 combined; others give 0)
//  byte 1: correction switches, a set bit leaves a term out (1 Barkas,
//          2 Lindhard-Sorensen, 4 shell, 8 pair production + bremsstrahlung)
//  byte 2: 0 adds the correction term of the straggling rate
//  byte 3: key only
//  byte 4: bit 1 leaves the time of flight out of layer results
struct AtimaConfig
{
    uint8_t bytes[5] = {7, 0, 1, 8, 0x80};
};

// The library's default settings record. Only the flat layer-result entry
// writes to it (bytes 0 and 4).
extern AtimaConfig AtimaDefaultConfig;

// Logarithmic energy grid: N increasing values, spacing `step` in log10.
struct AtimaGrid
{
    std::vector<double> values;
    double step = 0;
    unsigned count = 0;
};

// Builds a grid of n points from 10^log10First with the given log10 step
// (values[i] = exp((i*step + log10First) * ln 10)).
AtimaGrid MakeAtimaGrid(unsigned n, double step, double log10First);

// Cell of x on a logarithmic grid: 0 below the grid, N-1 at or above the last
// point, otherwise computed directly from the logarithm (no search).
unsigned AtimaGridCell(const AtimaGrid &grid, double x);

// Kinematics of an ion of kinetic energy T (MeV/u).
inline double AtimaGamma(double T)
{
    return 1.0 + T / AtimaAtomicMassUnit;
}
double AtimaBeta2(double T);
double AtimaBeta(double T);
// Momentum (MeV/c) of an ion of mass A (u) at T MeV/u.
double AtimaMomentum(double T, double A);

// Weight of an element in a material sum: stn for a mass fraction, otherwise
// stn*A/M.
double AtimaElementWeight(const AtimaElement &e, const AtimaMaterial &m);
