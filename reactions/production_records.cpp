/*
 * Holds what reaches each production block and what is made there, with the copying, matching and
 * summing those records need. Parents and products sit in per-block global lists that own heap
 * copies, while a product's entries only point at parents. Products are therefore usable only as
 * long as the parent list they refer to is not cleared. Production itself is reached through a
 * replaceable function pointer. The shape of a record's distributions follows the production
 * method in force when it is constructed, so null slots are a normal state throughout.
 */
#include "reactions/production_records.h"

#include "core/distributions/math_helpers.h"
#include "optics/calculated_fragment.h"
#include "reactions/production_products.h"
#include "reactions/secondary_reaction_settings.h"

#include <algorithm>
#include <cmath>

ParentList ParentLists[ProductionBlockCount];
ProductList ProductLists[ProductionBlockCount];
ProductionProductsFunction ProductionProductsService = ProductsOfBlock;

void DistributionSummary::Set(double mean_, double sigma_, double a, double b)
{
    mean = mean_;
    sigma = sigma_;
    low = std::min(a, b);
    high = std::max(a, b);
}

void DistributionSummary::Widen(double w)
{
    // The width grows in quadrature but the extent linearly: sigma 3 over 0..10, widened by 4,
    // becomes sigma 5 over -4..14.
    sigma = QuadratureSum(sigma, w, 0, 0);
    low -= w;
    high += w;
}

DistributionSummary SummaryOf(const distribution &d)
{
    distribution copy(d); // the statistics caches of the source stay as they are
    double record[4];
    copy.MeanSigmaRange(record);
    DistributionSummary s;
    s.Set(record[0], record[1], record[2], record[3]);
    return s;
}

namespace {
// Which slots exist for a method: 0 all, 1 the energy (all when full), 2 the angles.
bool SlotExists(int method, bool full, int slot)
{
    if (method == 2) return slot == SlotAngleX || slot == SlotAngleY;
    if (method == 1 && !full) return slot == SlotEnergy;
    return true;
}

// Copies the object rather than the pointer, so two records never share a distribution; a null
// slot stays null.
template <class T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T> &p)
{
    return p ? std::make_unique<T>(*p) : nullptr;
}
} // namespace

ProductionDistributions::ProductionDistributions(bool full)
{
    const int method = ProductionMaterialSettings.method;
    const int n = ProductionMaterialSettings.NP2;
    if (method == 2) set = std::make_unique<DistributionSet>(15, 2);
    // The method is read only here. Changing the setting later leaves existing records in their
    // old shape, so users must test a slot for null before reading it.
    for (int s = 0; s < ProductionSlotCount; ++s)
        if (SlotExists(method, full, s)) dist[s] = std::make_unique<distribution>(0, 1, n);
}

ProductionDistributions::ProductionDistributions(const ProductionDistributions &other)
    : set(CopyOf(other.set))
{
    for (int s = 0; s < ProductionSlotCount; ++s) {
        dist[s] = CopyOf(other.dist[s]);
        summary[s] = other.summary[s];
    }
}

ProductionDistributions &ProductionDistributions::operator=(const ProductionDistributions &other)
{
    if (this == &other) return *this;
    // Afterwards the set exists exactly when the source has one. An object already held is
    // overwritten in place, and a new one is allocated only when there was none; the slots below
    // follow the same three cases.
    if (!other.set)
        set.reset();
    else if (set)
        set->CopyFrom(*other.set);
    else
        set = CopyOf(other.set);
    for (int s = 0; s < ProductionSlotCount; ++s) {
        if (!other.dist[s])
            dist[s].reset();
        else if (dist[s])
            dist[s]->CopyFrom(*other.dist[s]);
        else
            dist[s] = CopyOf(other.dist[s]);
        summary[s] = other.summary[s];
    }
    return *this;
}

int ProductionDistributions::TakeFromBlock(const distribution &source, int slot)
{
    if (slot < 0 || slot >= ProductionSlotCount) return -1;
    // A missing slot skips only the interpolation. The summary is still taken, so a record that
    // carries just the energy distribution keeps usable figures for its angles and positions.
    if (dist[slot]) dist[slot]->InterpolateFrom(source, true, 2, false);
    summary[slot] = SummaryOf(source);
    if (slot == SlotAngleX && summary[slot].high > 1e10) summary[slot].high = 1000;
    return 1;
}

P2calc::P2calc(const Creglage &fragment, int mechanism_, int stages_)
    : Creglage(fragment), mechanism(mechanism_), stages(stages_)
{
}

bool P2calc::IsSameParent(const P2calc &other) const
{
    if (!IsSameNucleus(other) || mechanism != other.mechanism) return false;
    // The comparison is not symmetric, since the loop runs over this record's stages. A stage
    // beyond the recorded charges counts as q: with stages 2, one recorded charge of 20 and q 18,
    // the charges compared are 20 and 18.
    for (int i = 0; i < stages; ++i) {
        const int a = i < stageCount ? stageCharges[i] : q;
        const int b = i < other.stageCount ? other.stageCharges[i] : other.q;
        if (a != b) return false;
    }
    return true;
}

P2D::P2D(P2calc *parent_, double yield_, double energy_, double energySigma_, double crossSection_)
    : parent(parent_), energy(energy_), energySigma(energySigma_), yield(yield_), crossSection(crossSection_)
{
}

// RecordList::AppendCopy stores records through this constructor, so a product enters its list
// with null `best` and `matrix` even when the source had them.
D2calc::D2calc(const D2calc &other)
    : Celement(other), entries(other.entries), bestXSpread(other.bestXSpread), bestYSpread(other.bestYSpread),
      energy(other.energy), energySigma(other.energySigma), meanCrossSection(other.meanCrossSection),
      yield(other.yield), distributions(other.distributions)
{
}

D2calc &D2calc::operator=(const D2calc &other)
{
    if (this == &other) return *this;
    Celement::operator=(other);
    entries = other.entries;
    bestXSpread = other.bestXSpread;
    bestYSpread = other.bestYSpread;
    // `best` points into the entries. Copied as it is, it would point into the
    // other product's entries and dangle once that product is deleted (a
    // list cleared, a product replaced): it takes the assigned product's own
    // entry of the same place (test AssignedProductOwnsItsBestAndMatrix).
    best = nullptr;
    // Only a pointer inside the other product's entries can be carried over, by its index: the
    // third entry there becomes the third here. Otherwise `best` stays null.
    if (other.best && !other.entries.empty() && other.best >= other.entries.data() &&
        other.best < other.entries.data() + other.entries.size())
        best = entries.data() + (other.best - other.entries.data());
    energy = other.energy;
    energySigma = other.energySigma;
    meanCrossSection = other.meanCrossSection;
    yield = other.yield;
    distributions = other.distributions;
    matrix = other.matrix ? std::make_unique<EXMatrix>(*other.matrix) : nullptr;
    return *this;
}

double D2calc::SumParents()
{
    double total = 0, weighted = 0;
    // Yields 3 and 1 with cross sections 10 and 20 give a total of 4 and a mean of (30 + 20) / 4 =
    // 12.5. Each entry needs its yield set first, because the default of -1 would be added too.
    for (const P2D &e : entries) {
        total += e.yield;
        weighted += e.yield * e.crossSection;
    }
    yield = total;
    meanCrossSection = total > 0 ? weighted / total : 0;
    return total;
}

// Members are initialised in declaration order, the axes before n, so the axes repeat the raised
// count instead of reading n.
EXMatrix::EXMatrix(int n_, double x0, double x1, double e0, double e1)
    : positionAxis(x0, x1, std::max(n_, 1)), energyAxis(e0, e1, std::max(n_, 1)), n(std::max(n_, 1))
{
    // The count follows the raised n: cells are filled and drawn at
    // a + e (n + 1) for a, e up to n, so (given n + 1)^2 cells for a given n
    // below 1 (1 cell for 0, none for -1) would be written past their end
    // and the sampler would never reach the grid's other cells.
    cellCount = (n + 1) * (n + 1);
    // For n = 2 this makes 9 cells, and the last one, a = 2 and e = 2, has index 2 + 2 * 3 = 8.
    cells.assign(size_t(cellCount), 0.0);
}

double EXMatrix::Sum() const
{
    double s = 0;
    for (double c : cells) s += c;
    return s;
}

void EXMatrix::NormalizeTo(double total)
{
    const double sum = Sum();
    // Written as negations so that a NaN total or sum also leaves the cells untouched, as zero and
    // negative ones do.
    if (!(total > 0) || !(sum > 0)) return;
    for (double &c : cells) c *= total / sum;
}

P2calc *FindParentOf(ParentList &list, const P2calc &parent)
{
    // The returned pointer refers to the stored record itself: it survives later appends but not
    // Clear.
    for (P2calc &p : list)
        if (p.IsSameParent(parent)) return &p;
    return nullptr;
}

D2calc *FindProductOf(ProductList &list, const Celement &nucleus)
{
    for (D2calc &d : list)
        if (d.IsSameNucleus(nucleus)) return &d;
    return nullptr;
}

const D2calc *FindProductOf(const ProductList &list, const Celement &nucleus)
{
    for (const D2calc &d : list)
        if (d.IsSameNucleus(nucleus)) return &d;
    return nullptr;
}

double SumProductCS(const ParentList &list, bool all)
{
    double s = 0;
    for (const P2calc &p : list)
        if (all || p.products > 0) s += p.rate;
    return s;
}

double SumProductYields(ProductList &list)
{
    double s = 0;
    // This is more than a read: SumParents rewrites the yield and mean cross section of every
    // product in the list.
    for (D2calc &d : list) s += d.SumParents();
    return s;
}

int CountProductParents(const ProductList &list)
{
    int n = 0;
    for (const D2calc &d : list) n += int(d.entries.size());
    return n;
}

int CountParentEntries(const ProductList &list, const Ccalc &nucleus, bool strict)
{
    int n = 0;
    for (const D2calc &d : list)
        for (const P2D &e : d.entries) {
            // An entry may have no parent, as a default-constructed P2D does, and then cannot
            // match.
            if (!e.parent) continue;
            const bool match = strict ? nucleus.MatchStates(*e.parent, e.parent->mechanism, e.parent->stages)
                                      : e.parent->IsSameNucleus(nucleus);
            n += match;
        }
    return n;
}

const P2calc *FindParentRecord(const ProductList &list, const Celement &nucleus, int mechanism)
{
    for (const D2calc &d : list)
        for (const P2D &e : d.entries)
            if (e.parent && e.parent->IsSameNucleus(nucleus) &&
                (mechanism < 0 || e.parent->mechanism == mechanism))
                return e.parent;
    return nullptr;
}

int MakeProductionProducts(P2calc &parent, int k)
{
    return ProductionProductsService ? ProductionProductsService(parent, k) : 0;
}

// Both kinds of list must go together. After the first loop the product entries point at deleted
// parents, so nothing may follow those pointers before the second loop ends. Pointers kept
// elsewhere to stored records become invalid as well.
void ClearProductionLists()
{
    for (ParentList &list : ParentLists) list.Clear();
    for (ProductList &list : ProductLists) list.Clear();
}
