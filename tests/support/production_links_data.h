// Production lists filled by hand for the tests and pictures of the link
// tables (two charge-changing stages expected in the options record):
//   parents  36Ar 18+ 17+ (mechanism 0, 1e6 pps), 40Ar 18+ (one charge state
//            of the two stages, 5e5 pps), 36Ar 18+ 16+ (mechanism 3, 2e5 pps),
//            38Ar (mechanism 0, 1e5 pps, no products);
//   products 34S from the first two (100 and 50 pps, 2 and 4 mb), 9Be from
//            the third (10 pps, 0.5 mb);
// three links in all. The products' totals start at 0.
#pragma once

#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "reactions/production_records.h"

#include <cmath>
#include <initializer_list>

namespace production_links {

inline P2calc *AddParent(int k, int Z, int N, std::initializer_list<int> charges, int stages, int mechanism,
                         double rate)
{
    Creglage f(Z, N, Z);
    f.ResizeStages();
    int i = 0;
    for (int q : charges)
        if (i < f.stageCount) f.stageCharges[i++] = q;
    P2calc p(f, mechanism, stages);
    p.rate = rate;
    return ParentLists[k].AppendCopy(p);
}
// A link with its energy summary (mean, sigma) and the position and angle summaries.
inline void AddLink(D2calc *d, P2calc *parent, double yield, double cs, double energy, double sigma, double x)
{
    P2D link(parent, yield, energy, sigma, cs);
    link.distributions.summary[SlotEnergy].Set(energy, sigma, energy - sigma, energy + sigma);
    link.distributions.summary[SlotPositionX].Set(x, 0.5, x - 1, x + 1);
    link.distributions.summary[SlotPositionY].Set(0.2, 0.4, -1, 1);
    link.distributions.summary[SlotAngleX].Set(2, 0, 2, 2);
    d->entries.push_back(link);
    ++parent->products;
}
// The lists of production block k (0..2) filled as above.
inline void FillProductionLinks(int k)
{
    P2calc *a = AddParent(k, 18, 18, {18, 17}, 2, 0, 1e6);
    a->energy = 100;
    a->energySpread = 2;
    a->exitEnergy = 90;
    a->exitSpread = 3;
    P2calc *b = AddParent(k, 18, 22, {18, 18}, 1, 0, 5e5);
    P2calc *c = AddParent(k, 18, 18, {18, 16}, 2, 3, 2e5);
    AddParent(k, 18, 20, {18, 18}, 2, 0, 1e5);
    D2calc *s = ProductLists[k].AppendCopy(D2calc(16, 18));
    AddLink(s, a, 100, 2.0, 92, 3, 1.5);
    AddLink(s, b, 50, 4.0, 86, 3, -3);
    D2calc *be = ProductLists[k].AppendCopy(D2calc(4, 5));
    AddLink(be, c, 10, 0.5, 70.25, 2.5, 0);
}

// A correlated set of the dispersion method over x = -6..6 mm: intensity
// Gaussian in x (sigma 2 mm), energy rising by 0.5 MeV/u per mm from
// `energy` at x = 0 with spreads of 1 MeV/u, y = yPerX times x.
inline void FillCorrelatedSet(DistributionSet &s, double energy, double yPerX)
{
    s.SetArgument(ColumnX, false);
    distribution2 &x = s.Column(ColumnX);
    x.SetRange(-6, 6);
    s.SyncGrids();
    for (int i = 0; i <= x.n; ++i) {
        s.Column(ColumnIntensity).values[i] = std::exp(-0.5 * x.x[i] * x.x[i] / 4);
        s.Column(ColumnEnergy).values[i] = energy + 0.5 * x.x[i];
        s.Column(ColumnEnergyDown).values[i] = s.Column(ColumnEnergyUp).values[i] = 1;
        s.Column(ColumnY).values[i] = yPerX * x.x[i];
    }
}

} // namespace production_links
