// The branching table as the branching dialog keeps it: written by SaveAll,
// read back at start-up, the share of a nucleus clamped, and the Z-wallet
// text of an element over a hand-coded chart row.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_branching.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"

#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class BranchingTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedTable = BranchingRatioTable;
        table = std::make_unique<NuclideValueTable>(nullptr, 0, false);
        table->extrapolate = false;
        BranchingRatioTable = table.get();
        savedFile = BranchingRatioFile;
        BranchingRatioFile = dir.filePath("branching_ratio.wbase");
        savedMap.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr; // no abundances: every stable row says so
    }
    void TearDown() override
    {
        NuclideDataBase = savedNuclides;
        std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
        BranchingRatioFile = savedFile;
        BranchingRatioTable = savedTable;
        InitLevel = savedLevel;
    }
    QTemporaryDir dir;
    std::unique_ptr<NuclideValueTable> table;
    NuclideValueTable *savedTable = nullptr;
    DBaseFile *savedNuclides = nullptr;
    QString savedFile;
    std::vector<char> savedMap;
    int savedLevel = 0;
};

} // namespace

TEST(DecayKinds, TenNamesOfEightCharactersInTypeOrder)
{
    const char *const expected[DecayTypeCount] = {"Unbound ", "Stable  ", "Beta +  ", "Beta + p", "Beta -  ",
                                                  "Beta - n", "Alpha   ", "Proton  ", "SFission", "Unknown "};
    for (int k = 0; k < DecayTypeCount; ++k) {
        EXPECT_STREQ(DecayKindNames[k], expected[k]);
        EXPECT_EQ(std::strlen(DecayKindNames[k]), 8u);
    }
}

// What Save writes comes back at the next start: the same cells, the same
// values (printed with seven digits, so equal as floats), nothing more.
TEST_F(BranchingTableTest, SavedTableIsReadBackWhole)
{
    table->SetValue(212, 83, 0.6406, -777);   // 212Bi: 64.06 % beta-, 35.94 % alpha (NUBASE2016)
    table->SetValue(40, 19, 0.8928, -777);    // 40K: 89.28 % beta-
    table->SetValue(180, 80, 0.48, 0.05);     // a value with an error column
    table->SetValue(209, 84, 0, -777);        // a stored 0 is an entry too
    ASSERT_EQ(table->SaveAll(BranchingRatioFile), 1);
    EXPECT_EQ(ReadText(BranchingRatioFile), "19021 8.928000e-01\n"
                                            "80100 4.800000e-01 5.000000e-02\n"
                                            "83129 6.406000e-01\n"
                                            "84125 0.000000e+00\n");

    NuclideValueTable restarted(nullptr, 0, false);
    restarted.extrapolate = false;
    BranchingRatioTable = &restarted;
    int outOfRange = -1;
    ASSERT_EQ(LoadBranchingRatioTable(&outOfRange), 1);
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(restarted.values, table->values);
    EXPECT_EQ(restarted.errors, table->errors);
    EXPECT_EQ(restarted.entryCount, 4);
    EXPECT_FLOAT_EQ(float(FirstBranchShare(Celement(83, 129))), 0.6406f);
}

TEST_F(BranchingTableTest, StartUpReadSkipsBranchesOutsideZeroToOneAndStopsAtKeyZero)
{
    WriteText(BranchingRatioFile, "! saved branchings\n"
                                  "19021 0.8928\n"
                                  "83129 1.7\n"
                                  "84125 -0.1\n"
                                  "84128 nan\n" // a word: no value
                                  "201001 0.5\n"
                                  "82126 0.25 inf\n"
                                  "0 0.5\n"
                                  "83130 0.3\n");
    int outOfRange = 0;
    ASSERT_EQ(LoadBranchingRatioTable(&outOfRange), 1);
    EXPECT_EQ(outOfRange, 2);
    EXPECT_FLOAT_EQ(float(table->ValueOf(Celement(19, 21))), 0.8928f);
    EXPECT_EQ(table->ValueOf(Celement(83, 129)), -777);
    EXPECT_EQ(table->ValueOf(Celement(84, 128)), -777);
    double error = 0;
    EXPECT_FLOAT_EQ(float(table->ValueOf(Celement(82, 126), &error)), 0.25f);
    EXPECT_EQ(error, -777); // an infinite error is no error
    EXPECT_EQ(table->ValueOf(Celement(83, 130)), -777); // after the key 0
    EXPECT_EQ(table->entryCount, 2);
}

// An absent file leaves the table as it is (empty at start-up); no table,
// nothing read.
TEST_F(BranchingTableTest, AbsentFileOrTableReadsNothing)
{
    table->SetValue(212, 83, 0.6406, -777);
    EXPECT_EQ(LoadBranchingRatioTable(), 0);
    EXPECT_FLOAT_EQ(float(table->ValueOf(Celement(83, 129))), 0.6406f);
    BranchingRatioTable = nullptr;
    EXPECT_EQ(LoadBranchingRatioTable(), -1);
    EXPECT_DOUBLE_EQ(FirstBranchShare(Celement(83, 129)), 0.5);
}

TEST_F(BranchingTableTest, ShareIsHalfWithoutEntryAndClampedToZeroOne)
{
    struct Case
    {
        double stored, share;
    } cases[] = {{-777, 0.5}, {0.25, 0.25}, {1.5, 1}, {0, 0}, {-0.3, 0}, {1, 1}};
    for (const Case &c : cases) {
        table->Clear();
        if (c.stored != -777) table->SetValue(212, 83, c.stored, -777);
        EXPECT_DOUBLE_EQ(FirstBranchShare(Celement(83, 129)), float(c.share)) << c.stored;
    }
}

namespace {

// Half-lives of the hand-coded row: 1e-20 s exactly for A = 203, none for
// A = 208, A seconds otherwise.
double RowHalfLife(int Z, int N, int &)
{
    if (Z + N == 203) return 1e-20;
    if (Z + N == 208) return -777;
    return Z + N;
}

} // namespace

// A hand-coded row of bismuth: every kind of row once, the codes 0 and 15
// left out. Without the nuclide data base a stable row has no abundance.
TEST_F(BranchingTableTest, WalletRowsFollowTheChartCodes)
{
    std::memset(DecayModeMap + 83 * ChartRowLength, '0', ChartRowLength);
    const struct
    {
        int N, code;
    } row[] = {{119, DecayAlphaBetaPlus}, {120, DecayBetaPlus},  {121, DecayUnbound},
               {122, DecayNone},          {125, DecayUnknown},   {126, DecayStable},
               {129, DecayAlphaBetaMinus}, {130, DecayBetaMinusDelayedN}};
    for (const auto &r : row) Celement(83, r.N).SetDecayModeCode(r.code);
    table->SetValue(212, 83, 0.6406, -777);

    const QString text = BranchingWalletText(83, "Decay Branching Ratio", RowHalfLife);
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Decay Branching Ratio ");
    EXPECT_EQ(lines[1], "  Z=83  (Bismuth) ");
    EXPECT_EQ(lines[2], QString(71, '-'));
    EXPECT_EQ(lines[3], "| A  |  decay1  |branch,%|  decay2  |branch,%|  T 1/2, s  |Abundance,%|");
    EXPECT_EQ(lines[4], "|----|----------|--------|----------|--------|------------|-----------|");
    const QStringList expected = {
        // 6 "Alpha & Beta+", no entry: 50 and 50; 1e-20 s exactly.
        "|202 | Alpha    |  50.00 | Beta +   |  50.00 | 2.020e+02 |...........| ",
        "|203 | Beta +   |..100...|..........|........|...<.1e-20..|...........| ",
        "|208 | Unknown  |..100...|..........|........|....none....|...........| ",
        "|209 | Stable   |..100...|..........|........|............|.........| ",
        "|212 | Alpha    |  64.06 | Beta -   |  35.94 | 2.120e+02 |...........| ",
        "|213 | Beta -   |  50.00 | Beta - n |  50.00 | 2.130e+02 |...........| ",
    };
    ASSERT_EQ(lines.size(), 5 + expected.size() + 4);
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[5 + i], expected[i]);
    EXPECT_TRUE(text.endsWith(QString(71, '-') + " \n \nT 1/2 : compilation of experimental and calculated "
                                                   "values.\nSee the AME dialog for details"));
}
