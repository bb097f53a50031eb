#pragma once

// Energy loss of an ion in a layer of matter: stopping power by the method of option "EnergyLoss"
// (0 Hubert, 1 Ziegler, 2 ATIMA 1.2 with the Lindhard-Sorensen correction, 3 without it, 4 the ATIMA 1.4
// energy-loss library), summed over the material's ingredients by mass fraction, and ranges, residual
// energies and range straggling through a process-wide cache of range tables.
//
// Units: E in MeV/u, thicknesses and ranges in mg/cm2 along the ion's path, stopping powers in MeV per
// mg/cm2 for the whole ion, masses in u. The member functions of Celement and Creglage declared in
// core/nuclei/element.h are implemented here; they forward to the free functions below, which take the
// ion as a plain Celement so that every kind of nucleus shares one implementation.

#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"

// The fixed energy grid of the range tables: 268 points from 0.001 to 50000 MeV/u.
constexpr int RangeGridCount = 268;
extern const double RangeEnergyGrid[RangeGridCount];

// One range table: the cumulative range and range-straggling variance of the reference ion (the Hubert
// table's mass number for its Z) in one material by one method key.
struct RangeTableSlot
{
    int methodKey = 0;   // "EnergyLoss" + 10 x "EnergyStraggling" at build time
    int referenceZ = -1; // the ion Z of the build; -1 never matches
    int referenceA = 0;  // mass number of the reference ion
    unsigned build = 0;  // the number of the build that filled the slot (each build has its own)
    Compound *material = nullptr;
    double range[RangeGridCount] = {};      // mg/cm2
    double straggling[RangeGridCount] = {}; // (mg/cm2)^2
    bool rising = false;                    // range never falls from one point to the next (set by the build)
    // The three-point interpolation through points j-2, j-1, j (j >= 2) of range against energy and of
    // energy against range, prepared by the build; d = 0 where the interpolation is not the plain parabola.
    QuadraticPiece rangeOfEnergy[RangeGridCount];
    QuadraticPiece energyOfRange[RangeGridCount];
};

// The cache of range tables, filled on demand and replaced round robin (1, 2, ..., 99, 0, 1, ...): the
// 101st distinct (Z, material, key) table overwrites the slot that was filled first. All slots and their
// materials are made with the cache; a slot not yet built matches no lookup (referenceZ = -1).
class RangeTableCacheType
{
public:
    static constexpr int SlotCount = 100;
    RangeTableSlot *slotStore;
    // The referenceZ of each slot side by side, so that a lookup scans one small array instead of
    // touching every slot's table.
    int slotZ[SlotCount];
    int current = 0;   // slot selected by the last lookup; every lookup reads it
    int lastBuilt = 0; // slot written last; the first build goes to slot 1

    RangeTableCacheType();
    ~RangeTableCacheType();
    RangeTableCacheType(const RangeTableCacheType &) = delete;
    RangeTableCacheType &operator=(const RangeTableCacheType &) = delete;

    // Forgets every table (the next lookup of each builds it again).
    void Forget();
};

// The one cache (created by InitGlobalObjects; null before). The lookups create it on first use when
// start-up has not, so that a missing start-up step cannot crash a calculation.
extern RangeTableCacheType *RangeTableCache;
void CreateRangeTableCache();
void ReleaseRangeTableCache();

// The key of the options in force: "EnergyLoss" + 10 x "EnergyStraggling".
int CurrentRangeTableKey();

// ---- free forms of the member functions (the ion is passed explicitly) ----
double IonMassStripped(const Celement &ion);

// Sum over the material's used ingredient slots (slot 0 first) of mass fraction x f(Z2, M2). Stopping
// powers, the energy-loss variance per unit areal density and the range of the Hubert anchor all add
// over the elements this way (Bragg additivity: each element contributes its collisions in proportion
// to its share of the mass), so a material that lists one element twice acts like that element alone.
template <class F> double MassFractionSum(const Compound &target, F f)
{
    double s = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!target.IsIngredientUsed(i)) continue;
        const CIngradient &g = target.ingredients[i];
        s += g.massFraction * f(g.Z, g.mass);
    }
    return s;
}
double IonStoppingPower(const Celement &ion, const Compound &target, double E, int method);
// The stopping power of an ion of the ion's Z and charge state with the mass given in place of its own: the
// stripped mass in u for the methods 0 to 3, the mass number for ATIMA 1.4 (method 4), as
// IonStoppingMass gives them for the ion itself (which makes the two forms the same number).
double IonStoppingPowerOfMass(const Celement &ion, double mass, const Compound &target, double E, int method);
// The ion's mass as IonStoppingPowerOfMass takes it by the method (-1: the option in force), the ion's
// stripped mass (IonMassStripped) given.
double IonStoppingMass(const Celement &ion, double massStripped, int method);
double IonStoppingPowerHubert(const Celement &ion, double E, const Compound &target);
double IonElectronicStoppingZiegler(const Celement &ion, double E, const Compound &target);
double IonNuclearStoppingZiegler(const Celement &ion, double E, const Compound &target);
double IonStoppingPowerAtima12(const Celement &ion, double E, const Compound &target, bool ls);
double IonStoppingPowerAtima14(const Celement &ion, double E, const Compound &target);
void IonSelectRangeTable(const Celement &ion, const Compound &target);
double IonRangeFromTable(const Celement &ion, double E, const Compound &target);
double IonEnergyFromRangeTable(const Celement &ion, double R, const Compound &target);
double IonEnergyFromRangeHinted(const Celement &ion, double R, int &start);
double IonEnergyAfterFromTable(const Celement &ion, double E, const Compound &target, double t);
// Celement::EnergyAfter: 0 for E <= 0, E itself for t = 0 or Z <= 0, else from the range tables.
double IonEnergyAfter(const Celement &ion, double E, const Compound &target, double t);
// The lookups of one ion in one material, many at a time (the points of a set through a layer, the steps of
// the stepwise straggling): the range table is selected and the ion's stripped mass (IonMassStripped) found
// by the first lookup that needs them (or the mass is given), and the table is kept while the cache's tables
// stay as they are (a table built or forgotten in between makes the next lookup select again). Each gives
// the same number as the member of the same name on the ion, and leaves the same table selected.
class IonSlowingSteps
{
public:
    IonSlowingSteps(const Celement &ion, const Compound &target) : ion_(ion), target_(target) {}
    IonSlowingSteps(const Celement &ion, double massStripped, const Compound &target)
        : ion_(ion), mass_(massStripped), massKnown_(true), target_(target)
    {
    }
    double EnergyAfter(double E, double t);       // Celement::EnergyAfter
    double EnergyAfterSigned(double E, double t); // Creglage::EnergyAfterSigned
    double Range(double E);                       // Celement::Range
    double EnergyFromRange(double R);             // Creglage::EnergyFromRange
    double MassStripped();                        // IonMassStripped
    // The energies behind k = 0..n steps of dt > 0 from E > 0 along the path, as the range tables give them:
    // E_k = E - E(R) + E(R - k dt) with R = Range(E), 0 from the first step that reaches the range on
    // (energies[0] = E). One range lookup serves the whole path, and each step's search starts where the
    // previous one ended. range, when given, receives Range(E).
    void EnergiesAlongPath(double E, double dt, int n, double *energies, double *range = nullptr);
    // What EnergiesAlongPath looks up at E once for every path from it: the range R = Range(E), the
    // offset E - E(R) and where the searches of the energies along the path start. Paths of several
    // lengths from one energy (and the same energy again later, while the table stays) share it.
    struct PathStart
    {
        double E = 0, range = 0, offset = 0;
        int guess = 0;
    };
    PathStart StartOfPath(double E);
    // EnergiesAlongPath(start.E, dt, n, energies) from the lookups at its entrance.
    void EnergiesAlongPath(const PathStart &start, double dt, int n, double *energies);
    // The energies behind k = 1..n steps of dt, each EnergyAfter of the one before (energies[k], energies[0]
    // = E): the same numbers as n calls of EnergyAfter, with the table selected once. The walk ends at the
    // first energy not above 0 (kept); the number of steps walked is returned.
    int EnergiesStepped(double E, double dt, int n, double *energies);
    // Range(E[k]) and EnergyFromRange(R[k]) for k = 0..n-1 of rising E or R: the same numbers, with the table
    // selected once and each search starting where the previous one ended.
    void RangesOfRisingEnergies(const double *E, int n, double *ranges);
    void EnergiesOfRisingRanges(const double *R, int n, double *energies);
    // The range table selected for the ion and material, and the cache generation it was selected in: the
    // same pair stands for the same ion Z, material and method key (a table built or forgotten in between
    // changes the generation).
    const RangeTableSlot *SelectedTable(unsigned &generation);

private:
    const RangeTableSlot &Slot();
    double EnergyAfterFromTable(double E, double t);

    const Celement &ion_;
    double mass_ = 0;
    bool massKnown_ = false;
    const Compound &target_;
    const RangeTableSlot *slot_ = nullptr;
    int slotIndex_ = 0;
    unsigned generation_ = 0;
    int gridPoint_ = -1; // the energy grid point of the last energy looked up (where the next search starts)
    int rangePoint_ = -1; // the range point that EnergyFromRange found last (where its next search starts)
};
double IonRangeStragglingFromTable(const Celement &ion, double E, const Compound &target);
