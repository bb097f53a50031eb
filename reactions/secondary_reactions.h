// Secondary reactions as the transport of one fragment sees them: the
// enhancement factors of fragments made in two steps inside the thick target,
// and the lists of the production blocks (the first three reaction materials
// behind the stripper): the fragments that reached each block (primaries) and
// the products made there from them.
//
// What is here is the part the transport reads. Until the calculators that
// fill them exist, a cache is never built (every factor 1) and the lists stay
// empty; both can be filled by hand.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/element.h"

#include <unordered_map>
#include <vector>

// Enhancement factors (>= 1) of secondary reactions in the target for the
// current target thickness, per nucleus, in the order they were stored, and
// the reaction mechanism the cache was built for (-1: never built, -777: made
// bad by a change that invalidates the factors).
class SecondaryReactionCache
{
public:
    // Entries 0..20000.
    static constexpr int Capacity = 20001;
    int Mechanism = -1;

    explicit SecondaryReactionCache(int flag = 0) : flag(flag) {}

    // The factor of the nucleus; 1 when it is not cached.
    double Factor(const Celement &nucleus) const;
    // The factor of entry i; -777 for an index outside 0..Last().
    double FactorAt(int i) const;
    // The nucleus of entry i, or null.
    const Celement *Nucleus(int i) const;
    // The entry of the nucleus (same Z and A): -1 when the cache is empty,
    // -2 when the nucleus is absent.
    int Find(const Celement &nucleus) const;
    // Stores a factor (values below 1 are kept as 1) and returns the entry's
    // index; an existing entry keeps its factor. -2 when the cache is full.
    int Store(const Celement &nucleus, double factor);
    // Index of the last entry, -1 when empty.
    int Last() const { return int(nuclei.size()) - 1; }
    bool BuiltFor(int mechanism) const { return Mechanism >= 0 && Mechanism == mechanism; }
    // Deletes every entry; the key stays.
    void ClearEntries();
    // Deletes every entry and marks the cache as built for no mechanism.
    void MakeBad();
    // Forgets every factor; never built again.
    void Clear();

private:
    int flag;
    std::vector<Celement> nuclei;
    std::vector<double> factors;
    std::unordered_map<int, int> index; // key Z * 1000 + N -> entry
};

// One nucleus of a secondary-reaction computation in the target. Entry 0
// is the beam. Sigma is its production cross section from the beam (mb; the
// total abrasion-fission one for the fission mechanisms), SigmaDirect the
// direct one, R its reaction cross section in the target material (mb). The
// outputs per beam particle at the current depth: T total, B primary (made
// directly from the beam), S secondary, D lost primary, L secondary lost in
// the last step, F contribution into the fragment, P uncorrected (Sigma times
// the depth in atoms per mb).
struct SecondaryReactionEntry
{
    int Z = 0, N = 0;
    double SigmaDirect = 0, Sigma = 0, R = 0;
    double T = 0, B = 0, S = 0, D = 0, L = 0, F = 0, P = 0;
};

// Cross section (mb) of making entry i from entry u taken as the projectile.
using SecondaryCrossSection = double (*)(const std::vector<SecondaryReactionEntry> &entries, int u, int i,
                                         void *context);

// Advances the chain to the depth K (atoms per mb) in steps of J: the
// primary outputs by the two-member solution
//   B(i) = Sigma(i) (exp(-K R(i)) - exp(-K R0)) / (R0 - R(i)),
// the secondary outputs by the production, within one step, from every
// entry u of the total output at the previous depth (only daughters at most
// one proton and two neutrons above u; cross sections of 1e-80 mb or less
// are ignored), less the secondary output's own losses in the step. The
// contributions into the entry `fragment` (-1: none) are summed into F of
// their parents. `accept` (may be null) filters the parent-daughter steps.
// Returns false when `stop` was raised (polled every hundred parents).
using SecondaryStepFilter = bool (*)(const SecondaryReactionEntry &u, const SecondaryReactionEntry &i,
                                     void *context);
bool AdvanceSecondaryReactions(std::vector<SecondaryReactionEntry> &entries, double K, double J, int fragment,
                               SecondaryCrossSection crossSection, SecondaryStepFilter accept, void *context,
                               const volatile int *stop = nullptr);

// The enhancement factor of an entry (index i) at the current depth: T / B
// when 1e-130 < B < T, else 1; where the entry's production cross section
// includes more than the direct one (0 < SigmaDirect < Sigma), the excess
// over 1 is scaled to the direct cross section.
double SecondaryEnhancement(const SecondaryReactionEntry &entry, int i);

// The two caches and the selector (0 or 1) of the one in use.
extern SecondaryReactionCache SecondaryReactionCaches[2];
extern int SecondaryCacheSelector;
SecondaryReactionCache &CurrentSecondaryReactionCache();

// The distributions a production record carries, by slot: 0 and 1 the X
// and Y angles (mrad), 2 and 3 the X and Y positions (mm), 4 the energy
// (MeV/u); with the dispersion method a whole correlated set as well.
constexpr int ProductionSlotCount = 5;
enum ProductionSlot { SlotAngleX = 0, SlotAngleY, SlotPositionX, SlotPositionY, SlotEnergy };

// A fragment that reached a production block (a primary there): the
// fragment with its stage charges, the mechanism that made it, the stage
// index at the block, its estimated rate there (pps), its mean energies and
// spreads at the block's entrance and exit (MeV/u), the block's position
// widths (mm), the energy behind the target and its deviation from its row,
// its distributions at the block and the number of products made from it.
struct P2calc
{
    Creglage Fragment{1, -1, -1};
    int Mechanism = 0;
    int Stage = 0;
    double Rate = 0;
    double Energy = 0, EnergySpread = 0;
    double ExitEnergy = 0, ExitSpread = 0;
    double XSpread = 0, YSpread = 0;
    double TargetExitEnergy = 0, TargetExitDeviation = 0;
    int Products = 0;
    std::vector<distribution> Slots = std::vector<distribution>(ProductionSlotCount);
    DistributionSet Set = DistributionSet();

    // Same nucleus and mechanism, and the same charges in the first Stage stages.
    bool IsSameParent(const P2calc &other) const;
};

// A product of a production block: the nucleus, its cross section (mb), its
// production energy (MeV/u), its yield (particles per second), the position
// widths (mm) of its best parent and its distributions.
struct D2calc
{
    Celement Nucleus;
    double CrossSection = 0;
    double Energy = 0;
    double Yield = 0;
    double XSpread = 0, YSpread = 0;
    std::vector<distribution> Slots = std::vector<distribution>(ProductionSlotCount);
    DistributionSet Set = DistributionSet();
};

constexpr int ProductionBlockCount = 3;
// Per production block (index 0..2 for the first to third).
extern std::vector<P2calc> ParentLists[ProductionBlockCount];
extern std::vector<D2calc> ProductLists[ProductionBlockCount];

// The product entry of the nucleus (same Z and A) in a products list, or null.
const D2calc *FindProductOf(const std::vector<D2calc> &list, const Celement &nucleus);
// The stored primary equal to the parent (the stored record's stage count
// decides), or null.
P2calc *FindParentOf(std::vector<P2calc> &list, const P2calc &parent);
// Sum of the primaries' rates; with all false only those that made products.
double SumProductCS(const std::vector<P2calc> &list, bool all);
// Makes the products of a primary in production block k into its products
// list; returns their number. Until the reaction code that makes them is
// installed, nothing is made (0).
using ProductionProductsFunction = int (*)(P2calc &parent, int k);
extern ProductionProductsFunction ProductionProductsService;
int MakeProductionProducts(P2calc &parent, int k);
// Empties the primaries and products lists of the three production blocks.
void ClearProductionLists();
