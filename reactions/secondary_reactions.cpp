#include "reactions/secondary_reactions.h"

#include <algorithm>
#include <cmath>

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
    const int i = Find(nucleus);
    return i >= 0 ? factors[i] : 1.0;
}

double SecondaryReactionCache::FactorAt(int i) const
{
    return i >= 0 && i <= Last() ? factors[i] : -777.0;
}

const Celement *SecondaryReactionCache::Nucleus(int i) const
{
    return i >= 0 && i <= Last() ? &nuclei[i] : nullptr;
}

int SecondaryReactionCache::Find(const Celement &nucleus) const
{
    if (nuclei.empty()) return -1;
    const auto it = index.find(Key(nucleus));
    return it == index.end() ? -2 : it->second;
}

int SecondaryReactionCache::Store(const Celement &nucleus, double factor)
{
    const int found = Find(nucleus);
    if (found >= 0) return found;
    if (Last() >= Capacity - 1) return -2;
    nuclei.push_back(nucleus);
    factors.push_back(std::max(factor, 1.0));
    index[Key(nucleus)] = Last();
    return Last();
}

void SecondaryReactionCache::ClearEntries()
{
    nuclei.clear();
    factors.clear();
    index.clear();
}

void SecondaryReactionCache::MakeBad()
{
    Mechanism = -777;
    ClearEntries();
}

void SecondaryReactionCache::Clear()
{
    ClearEntries();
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

namespace {
// The denominator of a two-member solution; 10 where the two reaction cross
// sections coincide (the numerator is then 0 to the same order).
double Denominator(double a, double b)
{
    return std::abs(a - b) < 1e-10 ? 10.0 : a - b;
}
} // namespace

bool AdvanceSecondaryReactions(std::vector<SecondaryReactionEntry> &entries, double K, double J, int fragment,
                               SecondaryCrossSection crossSection, SecondaryStepFilter accept, void *context,
                               const volatile int *stop)
{
    if (entries.empty()) return true;
    const int n = int(entries.size());
    const double R0 = entries[0].R;
    SecondaryReactionEntry &beam = entries[0];
    beam.B = std::exp(-K * R0);
    beam.D = 1 - beam.B;
    for (int i = 1; i < n; ++i) {
        SecondaryReactionEntry &e = entries[i];
        const double q = Denominator(R0, e.R);
        e.B = std::abs((1 - std::exp(-K * (R0 - e.R))) * std::exp(-K * e.R) * e.Sigma / q);
        e.D = R0 > 0 ? e.Sigma * (1 - std::exp(-K * R0)) / R0 - e.B : 0.0;
    }
    for (SecondaryReactionEntry &e : entries) e.L = e.S * (1 - std::exp(-e.R * J));

    bool stopped = false;
    // The totals of the previous depth feed this step.
    std::vector<double> previous(n);
    for (int u = 0; u < n; ++u) previous[u] = entries[u].T;
    for (int u = 1; u < n && !stopped; ++u) {
        if (u % 100 == 0 && stop && *stop) {
            stopped = true;
            break;
        }
        if (previous[u] < 1e-99) continue;
        const SecondaryReactionEntry &parent = entries[u];
        for (int i = 0; i < n; ++i) {
            SecondaryReactionEntry &e = entries[i];
            if (e.Z > parent.Z + 1 || e.N > parent.N + 2) continue;
            if (accept && !accept(parent, e, context)) continue;
            const double s = crossSection(entries, u, i, context);
            if (!(s > 1e-80)) continue;
            const double q = Denominator(e.R, parent.R);
            const double t = std::abs((1 - std::exp(-J * (e.R - parent.R))) * std::exp(-e.R * J) * s / q) *
                             previous[u];
            e.S += t;
            if (i == fragment) entries[u].F += t;
        }
    }
    for (int i = 0; i < n; ++i) {
        SecondaryReactionEntry &e = entries[i];
        e.S -= e.L;
        e.T = e.S + e.B;
        e.P = i == 0 ? 1.0 : e.Sigma * K;
    }
    return !stopped;
}

double SecondaryEnhancement(const SecondaryReactionEntry &entry, int i)
{
    double factor = entry.B > 1e-130 && entry.B < entry.T ? entry.T / entry.B : 1.0;
    if (i >= 1 && entry.SigmaDirect > 0 && entry.SigmaDirect < entry.Sigma)
        factor = (factor - 1) * entry.Sigma / entry.SigmaDirect + 1;
    return factor;
}
