// Records of fragment production in the production blocks (the first three
// reaction materials behind the stripper): the fragments that reach a block
// (parents, P2calc), what each parent makes of one nucleus there (P2D), and
// the nuclei made (products, D2calc, one entry per contributing parent), with
// the distributions and shape summaries each carries, and the per-block
// lists. The production settings choose how energies, angles and positions
// travel: method 0 distributions, 1 Gaussian summaries, 2 the whole
// correlated set (dispersion).
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/element.h"

#include <memory>
#include <vector>

class Ccalc;

// The distributions a production record carries, by slot: 0 and 1 the X
// and Y angles (mrad), 2 and 3 the X and Y positions (mm), 4 the energy (MeV/u).
constexpr int ProductionSlotCount = 5;
enum ProductionSlot { SlotAngleX = 0, SlotAngleY, SlotPositionX, SlotPositionY, SlotEnergy };

// Mean, width and extent of a distribution.
struct DistributionSummary
{
    double mean = 0, sigma = 1, low = 0, high = 0;
    // low and high become the smaller and the larger of a and b.
    void Set(double mean, double sigma, double a, double b);
    // Adds w to sigma in quadrature and widens the extent by w on each side.
    void Widen(double w);
};

// The summary of a distribution: mean, sigma, first and last abscissa with a
// positive value.
DistributionSummary SummaryOf(const distribution &d);

// The distributions of one record, shaped by the method at construction:
// method 0 all five slots; 1 the energy only (all five for a product, `full`);
// 2 the correlated set and the two angles.
class ProductionDistributions
{
public:
    std::unique_ptr<DistributionSet> set;
    std::unique_ptr<distribution> dist[ProductionSlotCount];
    DistributionSummary summary[ProductionSlotCount];

    explicit ProductionDistributions(bool full);
    ProductionDistributions(const ProductionDistributions &other);
    ProductionDistributions &operator=(const ProductionDistributions &other);
    ~ProductionDistributions() = default;

    // The slot's distribution (when it exists) becomes the source over its
    // non-zero range with its own point count and the source's integral; the
    // summary becomes the source's (an x-angle upper limit above 1e10 becomes
    // 1000). Returns 1, or -1 for a slot outside 0..4 (nothing changed).
    int TakeFromBlock(const distribution &source, int slot);
};

// A fragment as it reaches a production block: the nucleus with its charge in
// each stage, the mechanism that made it, the number of leading stages that
// identify it, its mean energy at the block's entrance and exit with their
// spreads (MeV/u, from the momentum distribution's mean and mean + sigma),
// its rate there (pps), the position widths the engine keeps at the block
// (mm), the number of products stored for it, its distributions, and the
// energy behind the target with its deviation (MeV/u) from its row.
class P2calc : public Creglage
{
public:
    int mechanism = -777;
    int stages = 0;
    double energy = 0, energySpread = 0;
    double exitEnergy = 0, exitSpread = 0;
    double rate = 0;
    double xSpread = 0, ySpread = 0;
    int products = 0;
    ProductionDistributions distributions{false};
    double targetExitEnergy = 0, targetExitDeviation = 0;

    P2calc() = default;
    P2calc(const Creglage &fragment, int mechanism, int stages);
    P2calc(const P2calc &other) = default;
    P2calc &operator=(const P2calc &other) = default;
    ~P2calc() override = default;

    // Same Z and A, same mechanism and the same charges in the first
    // `stages` stages (this record's count).
    bool IsSameParent(const P2calc &other) const;
};

// One parent's contribution to a product: the parent (stored in its list,
// not owned), the product's mean exit energy and its sigma (MeV/u), its
// yield (pps) and cross section (mb) from this parent, and its distributions.
class P2D
{
public:
    P2calc *parent = nullptr;
    double energy = 0, energySigma = 0;
    double yield = -1;
    double crossSection = 0;
    ProductionDistributions distributions{false};

    P2D() = default;
    P2D(P2calc *parent, double yield, double energy, double energySigma, double crossSection);
};

// The yield density of a product over position (across the block) and exit
// energy: cell (a, e) at index a + e (n + 1), a the position point, e the
// energy point (MeV/u).
class EXMatrix
{
public:
    std::vector<double> cells;
    distribution positionAxis, energyAxis;
    int cellCount = 4;
    int n = 1;

    // n is kept at least 1; both axes with n intervals; all cells 0.
    EXMatrix(int n, double x0, double x1, double e0, double e1);
    double &Cell(int a, int e) { return cells[size_t(a + e * (n + 1))]; }
    double Sum() const;
    // Scales the cells to the total when it and their sum are positive.
    void NormalizeTo(double total);
};

// A nucleus made in a production block with the contributions of its
// parents; the combined values follow the last combination: the best
// parent's position widths (mm), the entry with the largest yield, the
// energy and its sigma (MeV/u), the yield-weighted cross section (mb) and the
// total yield (pps).
class D2calc : public Celement
{
public:
    std::vector<P2D> entries;
    double bestXSpread = 0, bestYSpread = 0;
    const P2D *best = nullptr;
    std::unique_ptr<EXMatrix> matrix; // dispersion method only; copied deeply by assignment
    double energy = 0, energySigma = 0;
    double meanCrossSection = 0;
    double yield = 0;
    ProductionDistributions distributions{true};

    D2calc() : Celement(14, -1, -1, true) {}
    explicit D2calc(const Celement &nucleus) : Celement(nucleus) {}
    D2calc(int Z, int N) : Celement(Z, N) {}
    // Copies numbers, distributions and entries; `best` and `matrix` are not copied.
    D2calc(const D2calc &other);
    D2calc &operator=(const D2calc &other);
    ~D2calc() override = default;

    // Total yield and yield-weighted cross section of the entries; the total.
    double SumParents();
    // Combines the entries into the product's totals and distributions;
    // returns the total yield (0 without entries, nothing changed). Under the
    // dispersion method the product's set is built from the entries' sets
    // (entries built under another method, without a set, are left out) and,
    // with reset, its energy-position matrix anew.
    double CalculateAfterMaterial(bool reset);

private:
    void CombineDispersion(bool reset);
};

// A list that stores every record as its own heap copy, so that pointers to
// stored records stay valid while it grows, and counts the records appended
// since it was made (clearing does not reset the count).
template <class T> class RecordList
{
public:
    T *AppendCopy(const T &record)
    {
        items.push_back(std::make_unique<T>(record));
        ++appended;
        return items.back().get();
    }
    int Size() const { return int(items.size()); }
    bool Empty() const { return items.empty(); }
    T &operator[](int i) { return *items[i]; }
    const T &operator[](int i) const { return *items[i]; }
    void Clear() { items.clear(); }
    int Appended() const { return appended; }

    template <class Item> struct Iterator
    {
        typename std::vector<std::unique_ptr<T>>::const_iterator it;
        Item &operator*() const { return **it; }
        Iterator &operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return it != other.it; }
    };
    Iterator<T> begin() { return {items.cbegin()}; }
    Iterator<T> end() { return {items.cend()}; }
    Iterator<const T> begin() const { return {items.cbegin()}; }
    Iterator<const T> end() const { return {items.cend()}; }

private:
    std::vector<std::unique_ptr<T>> items;
    int appended = 0;
};
using ParentList = RecordList<P2calc>;
using ProductList = RecordList<D2calc>;

constexpr int ProductionBlockCount = 3;
// Per production block (index 0..2 for the first to third).
extern ParentList ParentLists[ProductionBlockCount];
extern ProductList ProductLists[ProductionBlockCount];

// The first stored parent equal to the parent (the stored record's stage
// count decides), or null.
P2calc *FindParentOf(ParentList &list, const P2calc &parent);
// The product of the nucleus (same Z and A), or null.
D2calc *FindProductOf(ProductList &list, const Celement &nucleus);
const D2calc *FindProductOf(const ProductList &list, const Celement &nucleus);
// Sum of the parents' rates; with all false only those that made products.
double SumProductCS(const ParentList &list, bool all);
// Sum over the products of their SumParents.
double SumProductYields(ProductList &list);
// Number of parent entries over all products.
int CountProductParents(const ProductList &list);
// Number of parent entries whose parent is the nucleus: same Z and A, or
// with strict the same charge states under the parent's mechanism and stages.
int CountParentEntries(const ProductList &list, const Ccalc &nucleus, bool strict);
// The parent of the first entry, over the products in order, whose parent is
// the nucleus (same Z and A) and, for a mechanism of 0 or more, of that
// mechanism; null when none.
const P2calc *FindParentRecord(const ProductList &list, const Celement &nucleus, int mechanism);

// Makes the products of a parent in production block k into its products
// list; returns their number (0 while no reaction code is installed).
using ProductionProductsFunction = int (*)(P2calc &parent, int k);
extern ProductionProductsFunction ProductionProductsService;
int MakeProductionProducts(P2calc &parent, int k);
// Empties the parent and product lists of the three production blocks.
void ClearProductionLists();
