#pragma once

// Tabulated stopping powers of one projectile in one element: the Hubert helium-based fits with a
// heavy-ion effective charge (stopping method 0) and the proton-based Ziegler (SRIM-95) stopping with its
// helium and heavy-ion branches, gas-phase rows and universal nuclear stopping (method 1).
//
// Units: the Hubert functions take E in MeV/u and return MeV per mg/cm2 for the whole ion; the Ziegler
// electronic functions take E in keV/u and return eV per 1e15 atoms/cm2 (multiply by 0.6022 / M2 for MeV
// per mg/cm2); ZieglerNuclearStopping takes MeV/u and returns MeV per mg/cm2. Masses in u.
// Non-physical input (E <= 0, Z <= 0) gives 0. All functions are pure apart from the lazily derived
// Hubert range records.

#include <cstdint>

// ---- Compiled tables --------------------------------------------------------------------------------

// Ziegler element table, 132 rows x 55 columns. Row Z (1..130): 1 Z, 2 mass number of the most abundant
// isotope, 3 its mass, 4 natural atomic weight, 5 density (g/cm3), 6 atoms/cm3, 7 Fermi velocity (Bohr
// units), 8 heat of sublimation, 9..16 proton coefficients A1..A8, 17..20 high-energy A9..A12,
// 22..39 screening lengths against fractional ionisation, 41..54 heavy-ion correction factors against
// energy. Row 131 holds the breakpoints of columns 22..39 and 41..54.
extern const double ZieglerElementTable[132][55];
// Gas-phase rows: 0 empty, 1..8 protons, 9..16 helium, 17..24 heavier ions (order of ZieglerGasList).
// Columns: 1 Z, 2 gas density (g/cm3), 3 atoms/cm3, 4..11 A1..A8.
extern const double ZieglerGasTable[25][12];
// The eight elements with gas-phase rows (gas index 1..8 = position + 1).
extern const int ZieglerGasList[8];

// Helium stopping fit coefficients A0..A3 per target Z2 (0..103).
extern const double HubertHeliumTable[104][4];
// Linear correction above 150 MeV/u: target Z2 and (slope per MeV/u, intercept).
extern const int HubertHighEnergyCount;
extern const int HubertHighEnergyElements[];
extern const double HubertHighEnergyTable[][2];

// One record of the 2.5 MeV/u range table: 372 bytes as stored.
struct HubertRangeRecord
{
    int16_t z = 0;
    int16_t massNumber = 0;
    float range[92] = {}; // mg/cm2 in the elements Z2 = 1..92
};

// The 2.5 MeV/u range table, read record by record: the record of projectile z (limited to 1..130). The
// ranges are derived once per record, on first use, by integrating this program's Ziegler stopping
// (method 1, solid targets) from zero to 2.5 MeV/u for the record's mass number; the published values
// at hand are held as published.
const HubertRangeRecord &HubertRangeTable(int z);

// ---- Hubert (method 0) --------------------------------------------------------------------------------

double HubertStopping(int z1, double m1, int z2, double m2, double e, bool gas);
double HubertHeliumStopping(double e, int z2, double m2);
int HubertReferenceMassNumber(int z);
double HubertRange25(int z1, int z2);

// ---- Ziegler (method 1) -------------------------------------------------------------------------------

double ZieglerElectronicStopping(int z1, double e, int z2, bool gas);
double ZieglerProtonStopping(double e, int z2);
double ZieglerGasProtonStopping(int z1, double e, int z2, int gasIndex);
double ZieglerHeliumStopping(double e, int z2, bool gas, int gasIndex);
double ZieglerHeavyIonStopping(int z1, double e, int z2, bool gas, int gasIndex);
// The ionisation of a heavy ion in the Brandt-Kitagawa picture as Ziegler scales it: z23 = z1^(2/3),
// yr the reduced relative velocity of ion and target electrons (never below yrMin), q the fractional
// ionisation. e in keV/u, vf the target's Fermi velocity (Bohr units).
struct ZieglerIonisation
{
    double z23, yrMin, yr, q;
};
ZieglerIonisation ZieglerFractionalIonisation(int z1, double e, double vf);
double ZieglerHeavyIonCorrection(double e, int z2);
double ZieglerNuclearStopping(int z1, double m1, int z2, double m2, double e);

// One value of the element table (z limited to 0..130; an unknown column gives 0).
double ZieglerElementValue(int z, int column);
// One value of the gas table (an unknown row or column gives 0).
double ZieglerGasValue(int row, int column);
// The gas index 1..8 of element z, or 0 when it has no gas-phase row.
int ZieglerGasIndex(int z);
