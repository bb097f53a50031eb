// Per-element tables indexed by Z = 0..200, and the names of the reaction
// mechanisms.
#pragma once

#include <functional>

// Packed two-character symbols of Z = 0..200 (402 characters, no separators):
// "n " for the neutron, the chemical symbols of Z = 1..118 (one-letter symbols
// padded with a blank), then a capital letter and a digit for Z = 119..200
// (letter 'A' + Z div 10 - 10, digit Z mod 10: "B9", "C0", ..., "K0").
extern const char ElementSymbols[403];

// Natural atomic weight in u (Z 0 holds 1.0; Z 104..200 estimates).
extern double ElementAtomicMass[201];
// Density of the element as a solid or liquid, g/cm3 (Z 0 holds 0; Z 104..200 hold 1).
extern double ElementDensity[201];

// English element names, Z 0 ("Neutron") to 120 ("Unbinilium"); a single blank above.
extern const char *const ElementNames[201];

// Number of reaction-mechanism codes (0 fragmentation .. 11 third production block).
constexpr int ReactionCodeCount = 12;
struct ReactionCodeNameLists
{
    const char *Short[ReactionCodeCount];       // "FA", "FR", ... "T3"
    const char *Long[ReactionCodeCount];        // "ProjFrag", "FusRes", ... "SecTarg3"
    const char *Descriptive[ReactionCodeCount]; // "Projectile Fragmentation", ...
};
extern const ReactionCodeNameLists ReactionCodeNames;

// Replaces the atomic weights and densities of Z = 1..103 by the values of the
// given table (the start-up takes them from the stopping-power element table).
void FillElementTablesFrom(const std::function<double(int z)> &atomicWeight,
                           const std::function<double(int z)> &density);

// Restores the compiled-in atomic weights and densities of Z = 1..103
// (standard atomic weights of IUPAC 2007; densities of the NIST X-ray tables).
void ResetElementTablesToCompiled();
