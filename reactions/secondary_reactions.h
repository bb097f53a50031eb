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
// current target thickness, per nucleus, and the reaction mechanism the
// cache was built for (-1: never built).
class SecondaryReactionCache
{
public:
    int Mechanism = -1;

    explicit SecondaryReactionCache(int flag = 0) : flag(flag) {}

    // The factor of the nucleus; 1 when it is not cached.
    double Factor(const Celement &nucleus) const;
    // Stores a factor (values below 1 are kept as 1).
    void SetFactor(const Celement &nucleus, double factor);
    bool BuiltFor(int mechanism) const { return Mechanism >= 0 && Mechanism == mechanism; }
    // Forgets every factor; never built again.
    void Clear();

private:
    int flag;
    std::unordered_map<int, double> factors; // key Z * 1000 + N
};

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
