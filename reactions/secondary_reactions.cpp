#include "reactions/secondary_reactions.h"

#include <algorithm>

SecondaryReactionCache SecondaryReactionCaches[2] = {SecondaryReactionCache(1), SecondaryReactionCache(0)};
int SecondaryCacheSelector = 0;
std::vector<P2calc> ParentLists[ProductionBlockCount];
std::vector<D2calc> ProductLists[ProductionBlockCount];

namespace {
int Key(const Celement &nucleus)
{
    return nucleus.Z * 1000 + nucleus.N;
}
} // namespace

double SecondaryReactionCache::Factor(const Celement &nucleus) const
{
    const auto it = factors.find(Key(nucleus));
    return it == factors.end() ? 1.0 : it->second;
}

void SecondaryReactionCache::SetFactor(const Celement &nucleus, double factor)
{
    factors[Key(nucleus)] = std::max(factor, 1.0);
}

void SecondaryReactionCache::Clear()
{
    factors.clear();
    Mechanism = -1;
}

SecondaryReactionCache &CurrentSecondaryReactionCache()
{
    return SecondaryReactionCaches[SecondaryCacheSelector == 1 ? 1 : 0];
}

const D2calc *FindProductOf(const std::vector<D2calc> &list, const Celement &nucleus)
{
    for (const D2calc &d : list)
        if (d.Nucleus.IsSameNucleus(nucleus)) return &d;
    return nullptr;
}

void ClearProductionLists()
{
    for (auto &list : ParentLists) list.clear();
    for (auto &list : ProductLists) list.clear();
}

bool P2calc::IsSameParent(const P2calc &other) const
{
    if (!Fragment.IsSameNucleus(other.Fragment) || Mechanism != other.Mechanism) return false;
    for (int i = 0; i < Stage; ++i) {
        const int a = i < Fragment.stageCount ? Fragment.stageCharges[i] : Fragment.q;
        const int b = i < other.Fragment.stageCount ? other.Fragment.stageCharges[i] : other.Fragment.q;
        if (a != b) return false;
    }
    return true;
}

P2calc *FindParentOf(std::vector<P2calc> &list, const P2calc &parent)
{
    for (P2calc &p : list)
        if (p.IsSameParent(parent)) return &p;
    return nullptr;
}

double SumProductCS(const std::vector<P2calc> &list, bool all)
{
    double s = 0;
    for (const P2calc &p : list)
        if (all || p.Products > 0) s += p.Rate;
    return s;
}

ProductionProductsFunction ProductionProductsService = nullptr;

int MakeProductionProducts(P2calc &parent, int k)
{
    return ProductionProductsService ? ProductionProductsService(parent, k) : 0;
}
