// The result table: storing rows, lookups by nucleus, charges and mechanism,
// removal, sorting and the rates up to a block.
#include "optics/block_dipole.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

namespace {

class ResultTableTest : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        MakeBlock(BLOCK::Dipole, "D1", nullptr);
        MakeBlock(BLOCK::Material, "M1", nullptr);
        Layout();
    }
    // Stores a fragment with the given rate under the current mechanism.
    static void Store(int Z, int N, double rate, int charge = 0)
    {
        Ccalc f = Fragment(Z, N, 1);
        f.values[Ccalc::RateColumn] = rate;
        if (charge > 0) f.SetAllCharges(charge);
        f.StoreResult();
    }
    static double RateOf(int i) { return ResultTable[i]->values[Ccalc::RateColumn]; }
};

TEST_F(ResultTableTest, TheSameFragmentTwiceKeepsTheFirstRowAndCountsItsRateOnce)
{
    Store(16, 26, 5);
    Store(16, 26, 7); // same nucleus, charges and mechanism
    ASSERT_EQ(ResultTableLast, 0);
    EXPECT_EQ(RateOf(0), 5);
    EXPECT_EQ(ResultRateSum, 5);
    // Another charge state or another mechanism is another row.
    Store(16, 26, 3, 15);
    OptionsRecord->Reaction = 1;
    Store(16, 26, 2);
    EXPECT_EQ(ResultTableLast, 2);
    EXPECT_EQ(ResultRateSum, 10);
    EXPECT_EQ(ResultTable[2]->GetReaction(), 1);
}

TEST_F(ResultTableTest, ValuesJustBelowOneAreStoredAsOne)
{
    // [0.999, 1.0001) becomes exactly 1 from column 6 on: the energy after the
    // target as well as the block values; the columns before 6 and values
    // outside the interval stay.
    Ccalc f = Fragment(16, 26, 0.9995);
    BLOCK *d = BLOCK::NextEnabled(StripperBlock);
    struct Case
    {
        int column;
        double given, stored;
    };
    const Case cases[] = {{Ccalc::EnergyAfterTargetColumn, 0.9995, 1},
                          {Ccalc::EnergyDeviationColumn, 1.0001, 1.0001},
                          {Ccalc::TotalTransmissionColumn, 0.999, 1},
                          {d->firstColumn, 0.9989, 0.9989},
                          {d->firstColumn + 1, 1.00009, 1},
                          {Ccalc::TargetCrossSectionColumn, 0.9995, 0.9995}};
    for (const Case &c : cases) f.values[c.column] = c.given;
    f.StoreResult();
    for (const Case &c : cases)
        EXPECT_EQ(ResultTable[0]->values[c.column], c.stored) << "column " << c.column;
}

TEST_F(ResultTableTest, AFullTableRefusesFurtherRowsAndSaysSoOnce)
{
    // 60000 distinct fragments fill the table; the 60001st and 60002nd are
    // refused with one message, and the sum stays that of the stored rows.
    int stored = 0;
    for (int mechanism = 0; mechanism < 12 && stored < ResultTableCapacity + 2; ++mechanism) {
        OptionsRecord->Reaction = mechanism;
        for (int Z = 1; Z <= 100 && stored < ResultTableCapacity + 2; ++Z)
            for (int N = 1; N <= 60 && stored < ResultTableCapacity + 2; ++N, ++stored) Store(Z, N, 1);
    }
    EXPECT_EQ(ResultTableLast, ResultTableCapacity - 1);
    EXPECT_EQ(ResultRateSum, ResultTableCapacity);
    EXPECT_EQ(gui.messages, 1);
    // A stored fragment is still found, and a clear allows the message again.
    Ccalc last = Fragment(100, 60, 1);
    EXPECT_EQ(FindInResultTable(last, 2, 9), ResultTableCapacity - 1);
    ClearResultTable();
    EXPECT_EQ(ResultTableLast, -1);
}

TEST_F(ResultTableTest, RemovingANucleusMovesTheLastRowIntoEachHole)
{
    Store(16, 26, 1); // A
    Store(17, 27, 2); // B
    Store(16, 26, 4, 15);
    Store(18, 28, 8); // C
    Ccalc A = Fragment(16, 26, 1), B = Fragment(17, 27, 1), C = Fragment(18, 28, 1);
    EXPECT_EQ(RemoveResultsOf(A), 2);
    ASSERT_EQ(ResultTableLast, 1);
    EXPECT_TRUE(ResultTable[0]->IsSameNucleus(C));
    EXPECT_TRUE(ResultTable[1]->IsSameNucleus(B));
    EXPECT_EQ(ResultRateSum, 10);
    // The lookups follow the moved rows.
    EXPECT_EQ(FindNucleusRow(C), 0);
    EXPECT_EQ(FindNucleusRow(B), 1);
    EXPECT_EQ(FindNucleusRow(A), -1);
}

TEST_F(ResultTableTest, LookupModes)
{
    Ccalc f = Fragment(16, 26, 1);
    EXPECT_EQ(LookUpResult(f, 0, 0), -1);
    EXPECT_EQ(CountInResultTable(f, 0, 0), -1);
    Store(17, 27, 9);
    Store(16, 26, 2);     // row 1: fully stripped, mechanism 0
    Store(16, 26, 2, 15); // row 2: charge 15, same rate
    OptionsRecord->Reaction = 1;
    Store(16, 26, 1); // row 3: mechanism 1
    struct Case
    {
        int mode, reaction, found, count;
    };
    const Case cases[] = {
        {0, 7, 1, 3},  // same Z and A, whatever else
        {1, 0, 1, 2},  // same charges (rows 1 and 3)
        {2, 1, 3, 1},  // mechanism 1
        {3, 0, 1, 1},  // charges and mechanism 0
        {3, 1, 3, 1},  // charges and mechanism 1
        {4, 0, 1, 0},  // the largest rate, the first of equals; not counted
        {2, 5, -1, 0}, // no row of mechanism 5
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FindInResultTable(f, c.mode, c.reaction), c.found) << "mode " << c.mode;
        EXPECT_EQ(CountInResultTable(f, c.mode, c.reaction), c.count) << "mode " << c.mode;
    }
    // Other variants: another charge state (mode 1), another mechanism (mode 2).
    EXPECT_EQ(FindOtherVariant(f, 1, 0), 2);
    EXPECT_EQ(FindOtherVariant(f, 2, 0), 3);
    EXPECT_EQ(FindOtherVariant(f, 0, 0), -1);
    Ccalc absent = Fragment(50, 70, 1);
    EXPECT_EQ(FindInResultTable(absent, 0, 0), -1);
    EXPECT_EQ(FindOtherVariant(absent, 1, 0), -1);
}

TEST_F(ResultTableTest, SortingOrdersByNucleusChargesAndMechanismKeepingEqualRowsInOrder)
{
    // Decreasing Z, then N, then charge, then mechanism.
    Store(16, 24, 1);
    Store(17, 20, 2);
    Store(16, 26, 3, 14);
    Store(16, 26, 4);
    OptionsRecord->Reaction = 2;
    Store(16, 26, 5, 14);
    // A row equal to the first in every key (written past the store's identity check).
    Ccalc twin = Fragment(16, 24, 1);
    twin.SetReaction(0);
    twin.values[Ccalc::RateColumn] = 6;
    AppendToResultTable(new Ccalc(twin));
    SortResultTable();
    const double expectedRates[] = {2, 4, 5, 3, 1, 6};
    ASSERT_EQ(ResultTableLast, 5);
    for (int i = 0; i <= ResultTableLast; ++i) EXPECT_EQ(RateOf(i), expectedRates[i]) << "row " << i;
    Ccalc f = Fragment(16, 24, 1);
    EXPECT_EQ(FindNucleusRow(f), 4);
}

TEST_F(ResultTableTest, SortingByRateAtABlockPutsTheCurrentFragmentFirst)
{
    *CurrentFragment = Creglage(16, 26, -1);
    BLOCK *m = LastBlock;
    // Rates at M1 come from the cross section (column 4) and the block
    // transmissions in front of it.
    auto store = [](int Z, int N, double sigma, double dipoleFactor, int charge) {
        Ccalc f = Fragment(Z, N, sigma);
        f.values[BLOCK::NextEnabled(StripperBlock)->firstColumn] = dipoleFactor;
        if (charge > 0) f.SetAllCharges(charge);
        f.StoreResult();
    };
    store(18, 28, 1, 0.5, 0);  // 0: rate 0.5
    store(16, 26, 1, 0.1, 15); // 1: the current nucleus, other charge
    store(19, 30, 2, 1, 0);    // 2: rate 2
    store(16, 26, 1, 0.1, 0);  // 3: the current fragment
    store(20, 30, 2, 1, 0);    // 4: rate 2, after row 2
    SortResultsByRateAtBlock(m, false);
    const int expectedZ[] = {16, 16, 19, 20, 18};
    for (int i = 0; i <= ResultTableLast; ++i) EXPECT_EQ(ResultTable[i]->Z, expectedZ[i]) << "row " << i;
    EXPECT_EQ(ResultTable[0]->stageCharges[0], 16);
    EXPECT_EQ(FindNucleusRow(*CurrentFragment), 0);
}

TEST_F(ResultTableTest, RateUpToABlockAndStoppedRate)
{
    // 1 pnA = 1e-9 A / 1.602176634e-19 C = 6.2415e9 particles per second.
    EXPECT_NEAR(Projectile->intensity[2], 6.2415e9, 1e5);
    // 180 mg/cm2 of beryllium (9.012182 u): 0.180 g / 9.012182 g/mol x
    // 6.02214e23 / mol x 1e-27 cm2/mb = 1.2028e-5 atoms per millibarn.
    const double atoms = 0.180 / 9.012182 * 6.02214076e23 * 1e-27;
    EXPECT_NEAR(Target()->AtomsPerMillibarn(), atoms, atoms * 1e-4);
    Ccalc f = Fragment(16, 26, 10);
    BLOCK *d = BLOCK::NextEnabled(StripperBlock);
    BLOCK *m = BLOCK::NextEnabled(d);
    f.values[d->firstColumn] = 0.5;
    f.values[m->firstColumn] = 0.25;
    f.values[m->firstColumn + 5] = 0.8; // unreacted
    f.values[m->firstColumn + 7] = 0.3; // unstopped
    f.StoreResult();
    const double P = 10 * Target()->AtomsPerMillibarn() * Projectile->intensity[2];
    EXPECT_NEAR(P, 7.507e5, 1e2); // 10 mb x 1.2028e-5 / mb x 6.2415e9 / s
    EXPECT_NEAR(RateUpToBlock(TargetBlock, 0, false), P, P * 1e-12);
    EXPECT_NEAR(RateUpToBlock(m, 0, false), P * 0.5, P * 1e-12);
    EXPECT_NEAR(RateUpToBlock(m, 0, true), P * 0.5 * 0.25, P * 1e-12);
    EXPECT_NEAR(RateUpToBlock(nullptr, 0, true), P * 0.5 * 0.25, P * 1e-12); // the whole chain
    EXPECT_NEAR(StoppedRateInBlock(m, 0), P * 0.5 * (1 - 0.3) * 0.8, P * 1e-12);
    // Row -1 and rows beyond the table are the working row.
    *WorkingRow = f;
    WorkingRow->values[Ccalc::TargetCrossSectionColumn] = 20;
    EXPECT_NEAR(RateUpToBlock(TargetBlock, -1, false), 2 * P, P * 1e-12);
    EXPECT_NEAR(RateUpToBlock(TargetBlock, 7, false), 2 * P, P * 1e-12);
    // The unreacted beam has the production factor 1 whatever its cross section.
    Ccalc beam = Fragment(20, 28, 123);
    beam.StoreResult();
    EXPECT_NEAR(RateUpToBlock(d, 1, false), Projectile->intensity[2], 1);
}

TEST_F(ResultTableTest, ClearingEmptiesTheIsomerAndProductionLists)
{
    Store(16, 26, 1);
    Ccalc f = Fragment(16, 26, 1);
    AppendToIsomerList(new Cisomer(f, 0, 0, 0));
    ProductLists[1].AppendCopy(D2calc(Celement(16, 26)));
    ParentLists[2].AppendCopy(P2calc{});
    EXPECT_EQ(FindInIsomerList(f), 0);
    ClearResultTable();
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(ResultRateSum, 0);
    EXPECT_EQ(FindInIsomerList(f), -1);
    EXPECT_TRUE(ProductLists[1].Empty());
    EXPECT_TRUE(ParentLists[2].Empty());
}

TEST_F(ResultTableTest, SnapshotCopiesTheRows)
{
    Store(16, 26, 1);
    Store(17, 27, 2);
    TakeResultSnapshot();
    ASSERT_EQ(ResultSnapshotLast, 1);
    ClearResultTable();
    EXPECT_EQ(ResultSnapshot[1]->values[Ccalc::RateColumn], 2);
    EXPECT_EQ(AddToResultSnapshot(Fragment(18, 28, 1)), 2);
    ReleaseResultSnapshot();
    EXPECT_EQ(ResultSnapshotLast, -1);
}

} // namespace
