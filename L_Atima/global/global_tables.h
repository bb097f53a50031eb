// Constant atomic data of the GLOBAL charge-state code: universal ionisation
// functions, projectile binding energies and target atom data.
#pragma once

// One universal ionisation function: 40 rows (reduced velocity grid) of 4
// values (binding-ratio grid). K and L rows run in ascending theta, M rows in
// descending theta.
struct IonisationTable
{
    const char *key; // "fk0", "fl1", "fl2", "fm1", "fm2", "fm3"
    double rows[40][4];
};

// Binding energies in eV of the projectile Z; 1 marks an absent shell.
struct ShellBindingRecord
{
    double Z;
    double B1, B2, B3, B4, B5, B6;
};

// Target Z, atom density in 1e22 atoms/cm3 (below 0.01: a gas), density in mg/cm3.
struct TargetAtomRecord
{
    double Z;
    double atomDensity;
    double density;
};

extern const IonisationTable IonisationTables[6];
// K-shell universal function at theta = 1 on the grid 10..100 read as eta/100,
// eta/10 and eta; the last value of the third table is unused.
extern const double KIonisationTables[3][23];
extern const ShellBindingRecord ShellBindingTable[121];
extern const TargetAtomRecord TargetAtomTable[98];
