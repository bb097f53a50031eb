// The records of production in the production blocks: parents, products and
// their lists, the distributions each carries, and the products a parent
// makes in a block with their combination.
#include "reactions/production_products.h"
#include "reactions/production_records.h"

#include "core/distributions/random.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/secondary_reaction_settings.h"
#include "tests/support/decay_mode_map.h"
#include "tests/support/mass_beam_line_fixture.h"
#include "tests/support/production_links_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The production settings back as they were after each test.
// Three charge stages in the chain.
class ProductionRecordTest : public ::testing::Test
{
protected:
    ProductionMaterialRecord saved = ProductionMaterialSettings;
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->StageCount = 3;
    }
    void TearDown() override
    {
        ProductionMaterialSettings = saved;
        ClearProductionLists();
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

// A parent 42S (q 16) of mechanism 0 with the (three) stage charges given.
P2calc Parent(std::initializer_list<int> charges, int stages, int mechanism = 0)
{
    Creglage f(16, 26, 16);
    f.ResizeStages();
    int i = 0;
    for (int q : charges) f.stageCharges[i++] = q;
    return P2calc(f, mechanism, stages);
}

} // namespace

TEST_F(ProductionRecordTest, SameParentComparesOnlyTheLeadingStages)
{
    const P2calc a = Parent({16, 15, 14}, 2);
    EXPECT_TRUE(a.IsSameParent(Parent({16, 15, 16}, 3))); // third stage beyond a's two
    EXPECT_FALSE(a.IsSameParent(Parent({16, 14, 14}, 2)));
    EXPECT_FALSE(Parent({16, 15, 16}, 3).IsSameParent(a)); // the comparing record's count decides
    EXPECT_FALSE(a.IsSameParent(Parent({16, 15, 14}, 2, 9)));
    EXPECT_TRUE(Parent({16, 1, 1}, 0).IsSameParent(Parent({10, 2, 2}, 0)));
    ParentList list;
    list.AppendCopy(a);
    EXPECT_EQ(FindParentOf(list, Parent({16, 15, 3}, 2)), &list[0]);
    EXPECT_EQ(FindParentOf(list, Parent({16, 13, 14}, 2)), nullptr);
    const P2calc fresh;
    EXPECT_EQ(fresh.mechanism, -777);
    EXPECT_EQ(fresh.stages, 0);
}

TEST_F(ProductionRecordTest, StoredRecordsStayPutWhileTheListGrows)
{
    ParentList parents;
    P2calc *first = parents.AppendCopy(Parent({16, 16, 16}, 1));
    for (int i = 0; i < 1000; ++i) parents.AppendCopy(Parent({16, 16, 16}, 1, 1 + i % 8));
    EXPECT_EQ(first, &parents[0]);
    EXPECT_EQ(first->mechanism, 0);
    ProductList products;
    D2calc *product = products.AppendCopy(D2calc(12, 20));
    product->entries.emplace_back(first, 5, 80, 2, 1.5);
    for (int Z = 1; Z < 500; ++Z) products.AppendCopy(D2calc(Z % 90 + 1, 20));
    EXPECT_EQ(product, &products[0]);
    EXPECT_EQ(product->entries[0].parent, first);
    // Clearing keeps the count of appended records.
    products.Clear();
    EXPECT_TRUE(products.Empty());
    EXPECT_EQ(products.Appended(), 500);
}

TEST_F(ProductionRecordTest, ListQueries)
{
    ParentList parents;
    P2calc *s42 = parents.AppendCopy(Parent({16, 16, 16}, 1, 0));
    P2calc *s42fission = parents.AppendCopy(Parent({16, 16, 16}, 1, 4));
    P2calc *ar = parents.AppendCopy(P2calc(Creglage(18, 26, 18), 0, 1));
    s42->rate = 10, s42fission->rate = 20, ar->rate = 40;
    s42->products = 2;
    EXPECT_EQ(SumProductCS(parents, true), 70);
    EXPECT_EQ(SumProductCS(parents, false), 10);

    ProductList products;
    D2calc *mg = products.AppendCopy(D2calc(12, 20));
    mg->entries.emplace_back(ar, 3, 80, 2, 1.0);
    mg->entries.emplace_back(s42fission, 1, 80, 2, 4.0);
    D2calc *na = products.AppendCopy(D2calc(11, 20));
    na->entries.emplace_back(s42, 6, 70, 2, 2.0);
    EXPECT_EQ(FindProductOf(products, Celement(11, 20)), na);
    EXPECT_EQ(FindProductOf(products, Celement(11, 21)), nullptr);
    EXPECT_EQ(CountProductParents(products), 3);
    const Ccalc s(16, 26);
    EXPECT_EQ(CountParentEntries(products, s, false), 2);
    // Mechanism -1: the first parent of the nucleus in product order (the
    // fission one of 32Mg), whatever its mechanism.
    EXPECT_EQ(FindParentRecord(products, Celement(16, 26), -1), s42fission);
    EXPECT_EQ(FindParentRecord(products, Celement(16, 26), 0), s42);
    EXPECT_EQ(FindParentRecord(products, Celement(17, 26), -1), nullptr);
    // Yields summed, cross sections weighted by yield: (3 * 1 + 1 * 4) / 4.
    EXPECT_DOUBLE_EQ(SumProductYields(products), 10);
    EXPECT_DOUBLE_EQ(mg->yield, 4);
    EXPECT_DOUBLE_EQ(mg->meanCrossSection, 7.0 / 4);
    ProductList none;
    EXPECT_EQ(SumProductYields(none), 0);
    EXPECT_EQ(CountProductParents(none), 0);
}

// The distributions a record carries by method and `full`.
TEST_F(ProductionRecordTest, SlotShapesOfTheThreeMethods)
{
    struct Case
    {
        int method;
        bool full;
        bool set;
        bool exists[ProductionSlotCount];
    } cases[] = {
        {0, false, false, {true, true, true, true, true}},
        {0, true, false, {true, true, true, true, true}},
        {1, false, false, {false, false, false, false, true}},
        {1, true, false, {true, true, true, true, true}},
        {2, false, true, {true, true, false, false, false}},
        {2, true, true, {true, true, false, false, false}},
    };
    ProductionMaterialSettings.NP2 = 8;
    for (const Case &c : cases) {
        ProductionMaterialSettings.method = c.method;
        const ProductionDistributions d(c.full);
        EXPECT_EQ(bool(d.set), c.set) << c.method << c.full;
        // The correlated set has the settings' point count too, like the slots.
        if (d.set) {
            EXPECT_EQ(d.set->pointCount, 8) << c.full;
        }
        for (int s = 0; s < ProductionSlotCount; ++s) {
            EXPECT_EQ(bool(d.dist[s]), c.exists[s]) << c.method << c.full << s;
            if (d.dist[s]) {
                EXPECT_EQ(d.dist[s]->n, 8);
            }
            EXPECT_EQ(d.summary[s].sigma, 1);
        }
        // Records built under another method keep their shape through copies.
        ProductionMaterialSettings.method = (c.method + 1) % 3;
        ProductionDistributions copy(true);
        copy = d;
        for (int s = 0; s < ProductionSlotCount; ++s) EXPECT_EQ(bool(copy.dist[s]), c.exists[s]);
        EXPECT_EQ(bool(copy.set), c.set);
    }
    ProductionMaterialSettings.method = 1;
    EXPECT_TRUE(D2calc(12, 20).distributions.dist[SlotAngleX]);
    EXPECT_FALSE(P2calc().distributions.dist[SlotAngleX]);
}

TEST_F(ProductionRecordTest, TakeFromBlock)
{
    ProductionMaterialSettings.method = 0;
    ProductionMaterialSettings.NP2 = 16;
    ProductionDistributions d(false);
    distribution source(0, 1, 40);
    source.SetGaussian(-10, 10, 2, 1.5);               // -8 .. 12 around 2
    for (int i = 0; i <= 8; ++i) source.values[i] = 0; // zero up to -4
    source.ResetStatistics();
    EXPECT_EQ(d.TakeFromBlock(source, 5), -1);
    EXPECT_EQ(d.TakeFromBlock(source, -1), -1);
    EXPECT_EQ(d.summary[SlotAngleY].sigma, 1); // unchanged
    ASSERT_EQ(d.TakeFromBlock(source, SlotAngleY), 1);
    const distribution &taken = *d.dist[SlotAngleY];
    EXPECT_EQ(taken.n, 16);
    EXPECT_NEAR(taken.first, -3.5, 1e-12); // the source's non-zero range
    EXPECT_NEAR(taken.last, 12, 1e-12);
    EXPECT_NEAR(taken.Integral(), source.Integral(), 1e-9 * source.Integral());
    EXPECT_NEAR(d.summary[SlotAngleY].mean, 2, 1e-3);
    EXPECT_NEAR(d.summary[SlotAngleY].sigma, 1.5, 1e-2);
    EXPECT_NEAR(d.summary[SlotAngleY].low, -3.5, 1e-12);
    EXPECT_NEAR(d.summary[SlotAngleY].high, 12, 1e-12);
    // An x-angle upper limit above 1e10 mrad is kept as 1000.
    distribution wide(0, 2e10, 4);
    for (int i = 0; i <= 4; ++i) wide.values[i] = 1;
    wide.ResetStatistics();
    d.TakeFromBlock(wide, SlotAngleX);
    EXPECT_EQ(d.summary[SlotAngleX].high, 1000);
    EXPECT_EQ(d.summary[SlotAngleX].low, 0);
}

TEST_F(ProductionRecordTest, SummarySetAndWiden)
{
    DistributionSummary s;
    s.Set(5, 3, 9, 1);
    EXPECT_EQ(s.low, 1);
    EXPECT_EQ(s.high, 9);
    s.Widen(4);
    EXPECT_DOUBLE_EQ(s.sigma, 5); // 3-4-5
    EXPECT_EQ(s.low, -3);
    EXPECT_EQ(s.high, 13);
}

TEST_F(ProductionRecordTest, ProductCopiesAreDeepAndForgetTheBest)
{
    P2calc parent = Parent({16, 16, 16}, 1);
    D2calc d(12, 20);
    d.entries.emplace_back(&parent, 2, 80, 2, 1.0);
    d.best = &d.entries[0];
    d.yield = 2;
    const D2calc copy(d);
    EXPECT_EQ(copy.best, nullptr);
    EXPECT_EQ(copy.entries.size(), 1u);
    EXPECT_EQ(copy.entries[0].parent, &parent); // the parent pointer is shared
    EXPECT_NE(copy.distributions.dist[SlotEnergy].get(), d.distributions.dist[SlotEnergy].get());
    EXPECT_EQ(copy.yield, 2);
    const P2D fresh;
    EXPECT_EQ(fresh.parent, nullptr);
    EXPECT_EQ(fresh.yield, -1);
}

// Assignment copies everything, the best entry and the matrix too, but as the
// assigned product's own: a pointer into the source's entries or a shared
// matrix would dangle once the source is gone.
TEST_F(ProductionRecordTest, AssignedProductOwnsItsBestAndMatrix)
{
    P2calc parent = Parent({16, 16, 16}, 1);
    D2calc assigned(11, 20);
    {
        D2calc d(12, 20);
        d.entries.emplace_back(&parent, 2, 80, 2, 1.0);
        d.entries.emplace_back(&parent, 5, 90, 3, 1.5);
        d.best = &d.entries[1];
        d.matrix = std::make_unique<EXMatrix>(4, -10, 10, 70, 110);
        d.matrix->Cell(2, 3) = 7;
        assigned = d;
        ASSERT_NE(assigned.matrix, nullptr);
        EXPECT_NE(assigned.matrix.get(), d.matrix.get());
        EXPECT_NE(assigned.best, d.best);
    }
    EXPECT_EQ(assigned.Z, 12);
    ASSERT_EQ(assigned.entries.size(), 2u);
    EXPECT_EQ(assigned.best, &assigned.entries[1]);
    EXPECT_EQ(assigned.best->yield, 5);
    EXPECT_EQ(assigned.matrix->Cell(2, 3), 7);
    EXPECT_EQ(assigned.matrix->Sum(), 7);
    // Without a best entry or a matrix the assigned product has none either.
    assigned = D2calc(12, 20);
    EXPECT_EQ(assigned.best, nullptr);
    EXPECT_EQ(assigned.matrix, nullptr);
}

namespace {

// A 48Ca parent at 200 MeV/u with 1e6 pps in front of a 100 mg/cm2 aluminium
// production block (the stripper serves as the block).
class ProductsTest : public MassBeamLineTest
{
protected:
    InstalledDecayModeMap chart;
    ProductionMaterialRecord saved = ProductionMaterialSettings;
    ProductList list;
    P2calc parent;

    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        ASSERT_TRUE(chart.loaded);
        ProductionMaterialSettings = ProductionMaterialRecord();
        ProductionMaterialSettings.threshold = 1e-3;
        ProductionMaterialSettings.SetDaughterLimits(20, 28, 1, 0);
        Block().SetIngredientZ(0, 13, true);
        Block().SetThickness(100, 3);
        parent = MakeParent(Creglage(20, 28, 20), 1e6);
        OptionsRecord->VelocityMethod = 3;
        OptionsRecord->MomentumMethod = 3;
    }
    void TearDown() override
    {
        ProductionMaterialSettings = saved;
        MassBeamLineTest::TearDown();
    }
    static Compound &Block() { return *StripperBlock->material; }
    static P2calc MakeParent(const Creglage &nucleus, double rate)
    {
        P2calc p(nucleus, 0, 0);
        p.energy = 200, p.energySpread = 1, p.rate = rate;
        p.xSpread = 2, p.ySpread = 3;
        // Energy 200 +- 1 MeV/u, angles 0 +- 3 mrad, positions 0 +- 2 mm.
        const double centre[ProductionSlotCount] = {0, 0, 0, 0, 200},
                     sigma[ProductionSlotCount] = {3, 3, 2, 2, 1};
        for (int s = 0; s < ProductionSlotCount; ++s) {
            distribution shape(0, 1, 32);
            shape.SetGaussian(-5 * sigma[s], 5 * sigma[s], centre[s], sigma[s]);
            p.distributions.TakeFromBlock(shape, s); // only the slots of the method hold a distribution
        }
        return p;
    }
    int Make() { return ProductsOfParent(list, parent, StripperBlock); }
    // A dispersion parent: intensity Gaussian in x (sigma 2 mm), energy rising
    // by 0.5 MeV/u per mm, spreads 1 MeV/u.
    static P2calc WithSet(const Creglage &nucleus, double rate, double energy)
    {
        P2calc p = MakeParent(nucleus, rate);
        p.energy = energy;
        production_links::FillCorrelatedSet(*p.distributions.set, energy, 0.1);
        return p;
    }
};

} // namespace

TEST_F(ProductsTest, YieldsAreRateTimesEpaxTimesAtoms)
{
    for (int method : {0, 1}) {
        ProductionMaterialSettings.method = method;
        list.Clear();
        parent = MakeParent(Creglage(20, 28, 20), 1e6);
        const int count = Make();
        ASSERT_GT(count, 20) << method;
        EXPECT_EQ(CountProductParents(list), count);
        const double atoms = Block().AtomsPerMillibarn();
        // 100 mg/cm2 of aluminium: 100e-3 / 26.98 * 6.022e23 * 1e-27 atoms per mb.
        EXPECT_NEAR(atoms, 0.1 / 26.9815 * 6.02214e23 * 1e-27, 1e-4 * atoms);
        for (const D2calc &d : list) {
            EXPECT_FALSE(d.Z == 20 && d.N == 28); // never the parent itself
            EXPECT_GT(DecayModeCode(d.Z, d.N), 0);
            ASSERT_EQ(d.entries.size(), 1u);
            const P2D &e = d.entries[0];
            // EPAX 2.15, the published parametrisation, for 48Ca on 27Al.
            const double sigma = Epax2CrossSection(48, 20, 27, 13, d.A, d.Z, 0);
            EXPECT_NEAR(e.crossSection, sigma, 1e-9 * sigma) << d.Z << " " << d.N;
            EXPECT_NEAR(e.yield, 1e6 * sigma * atoms, 1e-9 * e.yield);
            EXPECT_GT(e.yield, ProductionMaterialSettings.threshold);
            // Made inside the block and slowed down in it: below the entrance energy.
            EXPECT_GT(e.energy, 0);
            EXPECT_LT(e.energy, parent.energy) << d.Z << " " << d.N;
            EXPECT_LT(e.distributions.summary[SlotEnergy].mean, parent.energy);
            EXPECT_EQ(e.parent, &parent);
        }
    }
    // Everything back as before.
    EXPECT_EQ(OptionsRecord->VelocityMethod, 3);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 3);
    EXPECT_EQ(Projectile->Z, 20);
    EXPECT_EQ(Projectile->N, 28);
    EXPECT_EQ(Projectile->energy, 140);
}

TEST_F(ProductsTest, LimitsThresholdAndTheParentItself)
{
    // Daughter limits Z 1..1, N 0..0 (given in either order): only protons.
    ProductionMaterialSettings.SetDaughterLimits(1, 0, 1, 0);
    EXPECT_EQ(Make(), 1);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0].Z, 1);
    EXPECT_EQ(list[0].N, 0);
    // A threshold above every yield: nothing.
    list.Clear();
    ProductionMaterialSettings.SetDaughterLimits(20, 28, 1, 0);
    ProductionMaterialSettings.threshold = 1e6;
    EXPECT_EQ(Make(), 0);
    // The limits hold at both ends; nothing outside them.
    ProductionMaterialSettings.threshold = 1e-3;
    ProductionMaterialSettings.SetDaughterLimits(19, 27, 17, 25);
    const int count = Make();
    EXPECT_GT(count, 0);
    for (const D2calc &d : list) {
        EXPECT_TRUE(d.Z >= 17 && d.Z <= 19 && d.N >= 25 && d.N <= 27) << d.Z << " " << d.N;
    }
    // A parent below Z 1 makes nothing.
    list.Clear();
    parent = MakeParent(Creglage(0, 1, 0), 1e6);
    EXPECT_EQ(Make(), 0);
    EXPECT_TRUE(list.Empty());
}

// Two parents of one daughter: one product with two entries, the yields
// summed and the cross section weighted by yield.
TEST_F(ProductsTest, TwoParentsOfOneDaughterCombine)
{
    ProductionMaterialSettings.method = 1;
    ProductionMaterialSettings.SetDaughterLimits(18, 26, 18, 26); // 44Ar only
    ASSERT_EQ(Make(), 1);
    P2calc second = MakeParent(Creglage(19, 28, 19), 3e6);
    second.energy = 180;
    ASSERT_EQ(ProductsOfParent(list, second, StripperBlock), 1);
    ASSERT_EQ(list.Size(), 1);
    D2calc &d = list[0];
    ASSERT_EQ(d.entries.size(), 2u);
    const P2D &a = d.entries[0], &b = d.entries[1];
    const double total = d.CalculateAfterMaterial(false);
    EXPECT_DOUBLE_EQ(total, a.yield + b.yield);
    EXPECT_DOUBLE_EQ(d.yield, total);
    EXPECT_NEAR(d.meanCrossSection, (a.yield * a.crossSection + b.yield * b.crossSection) / total,
                1e-12 * d.meanCrossSection);
    // The best entry is the larger yield, and its parent's widths follow it.
    const P2D &larger = a.yield >= b.yield ? a : b;
    EXPECT_EQ(d.best, &larger);
    EXPECT_EQ(d.bestXSpread, larger.parent->xSpread);
    // The energy is the yield-weighted mean of the entries'.
    EXPECT_NEAR(d.energy, (a.yield * a.energy + b.yield * b.energy) / total, 1e-9 * d.energy);
    EXPECT_GT(d.energySigma, 0);
    // No entries: 0, nothing changed.
    D2calc empty(12, 20);
    empty.energy = 7;
    EXPECT_EQ(empty.CalculateAfterMaterial(false), 0);
    EXPECT_EQ(empty.energy, 7);
}

// With the distribution method the product's energy spectrum is the sum of
// its entries' spectra, each scaled to its yield.
TEST_F(ProductsTest, DistributionMethodSumsTheSpectra)
{
    ProductionMaterialSettings.method = 0;
    ProductionMaterialSettings.SetDaughterLimits(18, 26, 18, 26);
    parent = MakeParent(Creglage(20, 28, 20), 1e6);
    ASSERT_EQ(Make(), 1);
    P2calc second = MakeParent(Creglage(19, 28, 19), 3e6);
    ASSERT_EQ(ProductsOfParent(list, second, StripperBlock), 1);
    D2calc &d = list[0];
    const double total = d.CalculateAfterMaterial(true);
    ASSERT_GT(total, 0);
    const distribution &energy = *d.distributions.dist[SlotEnergy];
    EXPECT_NEAR(energy.Integral(), total, 1e-3 * total);
    EXPECT_GT(d.energy, 0);
    EXPECT_LT(d.energy, 200);
    EXPECT_NEAR(d.energy, d.distributions.summary[SlotEnergy].mean, 1e-12);
}

// Dispersion: each entry carries the parent's correlated set with the
// daughter's exit energies; the product's energy-position matrix holds the
// total yield, and entries built under another method are left out.
TEST_F(ProductsTest, DispersionBuildsTheMatrixOfTheTotalYield)
{
    ProductionMaterialSettings.method = 2;
    ProductionMaterialSettings.SetDaughterLimits(18, 26, 18, 26); // 44Ar only
    parent = WithSet(Creglage(20, 28, 20), 1e6, 200);
    ASSERT_EQ(Make(), 1);
    P2calc second = WithSet(Creglage(19, 28, 19), 3e6, 190);
    ASSERT_EQ(ProductsOfParent(list, second, StripperBlock), 1);
    D2calc &d = list[0];
    ASSERT_EQ(d.entries.size(), 2u);
    const DistributionSet &entrySet = *d.entries[0].distributions.set;
    EXPECT_TRUE(entrySet.nucleus->IsSameNucleus(Celement(18, 26)));
    // Slowed in the block at every point: below the parent's energy there.
    for (int i = 0; i <= entrySet.Column(ColumnEnergy).n; ++i)
        EXPECT_LT(entrySet.Column(ColumnEnergy).values[i], 200 + 0.5 * entrySet.Column(ColumnX).x[i]);
    // An entry of a parent built under the Gaussian method, without a set.
    ProductionMaterialSettings.method = 1;
    d.entries.emplace_back(&parent, 5e-3, 150, 1, 1.0);
    ProductionMaterialSettings.method = 2;

    const double total = d.CalculateAfterMaterial(true);
    EXPECT_DOUBLE_EQ(total, d.entries[0].yield + d.entries[1].yield + 5e-3);
    ASSERT_NE(d.matrix, nullptr);
    EXPECT_NEAR(d.matrix->Sum(), d.entries[0].yield + d.entries[1].yield, 1e-9 * total);
    EXPECT_EQ(d.matrix->cellCount, (d.matrix->n + 1) * (d.matrix->n + 1));
    // The product's set follows the entries: energies between theirs, and rising with x.
    const distribution2 &E = d.distributions.set->Column(ColumnEnergy);
    EXPECT_GT(E.values[E.n], E.values[0]);
    EXPECT_GT(E.values[E.n / 2], 100);
    EXPECT_LT(E.values[E.n / 2], 200);
    // Without reset the matrix stays.
    const EXMatrix *kept = d.matrix.get();
    d.CalculateAfterMaterial(false);
    EXPECT_EQ(d.matrix.get(), kept);
}

// A matrix asked for fewer than one interval keeps one, and its cell count
// follows the kept n: every cell of its 2 x 2 grid lies inside the array (a
// count from the given n, 1 or 0 cells, would be written past its end).
TEST(EXMatrixTest, FewerThanOneIntervalKeepsEveryCellOfTheGridInside)
{
    for (int given : {0, -1}) {
        EXMatrix m(given, -5, 5, 100, 120);
        EXPECT_EQ(m.n, 1) << given;
        EXPECT_EQ(m.cellCount, 4) << given;
        EXPECT_EQ(m.cells.size(), 4u) << given;
        EXPECT_EQ(m.positionAxis.n, 1) << given;
        EXPECT_EQ(m.energyAxis.n, 1) << given;
        EXPECT_LT(&m.Cell(m.n, m.n), m.cells.data() + m.cells.size()) << given;
    }
}

TEST(EXMatrixTest, ShapeAndNormalization)
{
    EXMatrix m(0, -5, 5, 100, 120); // n kept at least 1
    m.NormalizeTo(10); // all cells 0: nothing
    EXPECT_EQ(m.Sum(), 0);
    m.Cell(1, 0) = 1, m.Cell(0, 1) = 3;
    EXPECT_EQ(m.cells[1], 1);
    EXPECT_EQ(m.cells[2], 3);
    m.NormalizeTo(8);
    EXPECT_DOUBLE_EQ(m.Sum(), 8);
    EXPECT_DOUBLE_EQ(m.Cell(0, 1), 6);
    m.NormalizeTo(-1); // not positive: nothing
    EXPECT_DOUBLE_EQ(m.Sum(), 8);
}

namespace {
// Pearson's chi-square of counts against expected probabilities.
double ChiSquare(const std::vector<double> &counts, const std::vector<double> &p, double draws)
{
    double chi2 = 0;
    for (size_t b = 0; b < counts.size(); ++b) {
        const double expected = p[b] * draws;
        if (expected > 0) chi2 += (counts[b] - expected) * (counts[b] - expected) / expected;
    }
    return chi2;
}
} // namespace

// 1e5 draws reproduce the matrix's position and energy marginals and the
// product's angle distributions (chi-square at the 1 % level; critical values
// from the chi-square table: 32.00 for 16 and 24.72 for 11 degrees of freedom).
TEST_F(ProductsTest, SamplerReproducesTheMatrixAndTheAngles)
{
    ProductionMaterialSettings.method = 2;
    ProductionMaterialSettings.SetDaughterLimits(18, 26, 18, 26);
    parent = WithSet(Creglage(20, 28, 20), 1e6, 200);
    ASSERT_EQ(Make(), 1);
    D2calc &d = list[0];
    d.CalculateAfterMaterial(true);
    ASSERT_NE(d.matrix, nullptr);
    const EXMatrix &m = *d.matrix;
    ProductSampler sampler(&m, d.distributions, d.bestXSpread, d.bestYSpread);
    ASSERT_FALSE(sampler.Empty());
    EXPECT_EQ(d.distributions.set->argument, ColumnY);
    // The cell choice: without the jitters every draw sits on a grid point.
    sampler.positionJitter = sampler.energyJitter = 0;
    RandomState = 4711;
    RandomDrawCounter = 0;
    const int draws = 100000, n = m.n;
    std::vector<double> position(size_t(n) + 1), energy(size_t(n) + 1), pPosition(size_t(n) + 1),
        pEnergy(size_t(n) + 1);
    for (int a = 0; a <= n; ++a)
        for (int e = 0; e <= n; ++e) {
            pPosition[size_t(a)] += m.cells[size_t(a + e * (n + 1))] / m.Sum();
            pEnergy[size_t(e)] += m.cells[size_t(a + e * (n + 1))] / m.Sum();
        }
    const distribution &ax = *d.distributions.dist[SlotAngleX];
    const double mean = const_cast<distribution &>(ax).Mean(), sigma = const_cast<distribution &>(ax).Sigma();
    std::vector<double> edges = {ax.MinX()};
    for (int b = 0; b <= 10; ++b) edges.push_back(mean - 3 * sigma + 0.6 * sigma * b);
    edges.push_back(ax.MaxX());
    std::vector<double> angle(edges.size() - 1), pAngle(edges.size() - 1);
    for (size_t b = 0; b + 1 < edges.size(); ++b)
        pAngle[b] = ax.IntegralBetween(edges[b], edges[b + 1], false) / ax.IntegralBetween(edges.front(), edges.back(), false);
    for (int i = 0; i < draws; ++i) {
        double tx, ty, x, y, E;
        ASSERT_EQ(sampler.Draw(tx, ty, x, y, E), 1);
        const int a = int(std::lround((x - m.positionAxis.first) / m.positionAxis.step));
        const int e = int(std::lround((E - m.energyAxis.first) / m.energyAxis.step));
        ASSERT_TRUE(a >= 0 && a <= n && e >= 0 && e <= n);
        position[size_t(a)] += 1;
        energy[size_t(e)] += 1;
        const auto bin = std::upper_bound(edges.begin() + 1, edges.end() - 1, tx) - edges.begin() - 1;
        angle[size_t(bin)] += 1;
    }
    const double chi2[3] = {ChiSquare(position, pPosition, draws), ChiSquare(energy, pEnergy, draws),
                            ChiSquare(angle, pAngle, draws)};
    std::printf("sampler chi2: position %.1f, energy %.1f (16 dof), x angle %.1f (11 dof)\n", chi2[0], chi2[1],
                chi2[2]);
    EXPECT_LT(chi2[0], 32.00);
    EXPECT_LT(chi2[1], 32.00);
    EXPECT_LT(chi2[2], 24.72);
    // Some of the matrix is spread over several cells in each direction.
    EXPECT_LT(*std::max_element(pPosition.begin(), pPosition.end()), 0.5);
    EXPECT_LT(*std::max_element(pEnergy.begin(), pEnergy.end()), 0.5);
    // An empty sampler draws nothing.
    ProductSampler none(nullptr, d.distributions, 0, 0);
    double tx, ty, x, y, E;
    EXPECT_EQ(none.Draw(tx, ty, x, y, E), 0);
}
