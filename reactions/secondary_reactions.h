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

// A fragment that reached a production block: the fragment with its stage
// charges, the mechanism that made it and the stage index at the block.
struct P2calc
{
    Creglage Fragment{1, -1, -1};
    int Mechanism = 0;
    int Stage = 0;
};

// A product of a production block: the nucleus, its cross section (mb) or
// yield, and its production energy (MeV/u).
struct D2calc
{
    Celement Nucleus;
    double CrossSection = 0;
    double Energy = 0;
};

constexpr int ProductionBlockCount = 3;
// Per production block (index 0..2 for the first to third).
extern std::vector<P2calc> ParentLists[ProductionBlockCount];
extern std::vector<D2calc> ProductLists[ProductionBlockCount];

// The product entry of the nucleus (same Z and A) in a products list, or null.
const D2calc *FindProductOf(const std::vector<D2calc> &list, const Celement &nucleus);
// Empties the primaries and products lists of the three production blocks.
void ClearProductionLists();
