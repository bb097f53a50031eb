// The search of particle-bound nuclei on a small hand-made chart: which
// energetic codes become "Unknown", the proton emitters under the switch and
// threshold, cells already coded; its undo; and the decay-mode table reader.
#include "core/nucleardata/bound_search.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"

#include "tests/support/bound_search_chart.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

using bound_search_chart::Cells;

BoundSearchSources TestSources()
{
    return bound_search_chart::Sources();
}

char Cell(int Z, int N)
{
    return DecayModeMap[Z * ChartRowLength + N];
}

class BoundSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        std::memset(DecayModeMap, '0', ChartMapSize);
        Cells.clear();
    }
    void TearDown() override { std::memcpy(DecayModeMap, saved.data(), ChartMapSize); }
    std::vector<char> saved;
};

} // namespace

TEST_F(BoundSearchTest, EnergeticCodesDecideWhichEmptyCellsBecomeUnknown)
{
    struct Case
    {
        int energetic;
        bool unknown;
    } cases[] = {{EnergeticStable, true},
                 {EnergeticNeutronUnbound, false},
                 {EnergeticTwoNeutronUnbound, false},
                 {EnergeticProtonAboveBarrier, false},
                 {EnergeticTwoProtonAboveBarrier, false},
                 {EnergeticAlphaAboveBarrier, false},
                 {EnergeticAlpha, true},
                 {EnergeticBetaMinus, true},
                 {EnergeticBetaPlus, true},
                 {809, true},
                 {910, true},
                 {80910, true}};
    int N = 0;
    for (const Case &c : cases) Cells[{30, N++}] = {c.energetic, -777};
    EXPECT_EQ(SearchUnknownRow(30, BoundSearchOptions(), TestSources()), 7);
    N = 0;
    for (const Case &c : cases) EXPECT_EQ(Cell(30, N++), c.unknown ? '0' + DecayUnknown : '0') << c.energetic;
}

// Proton emitters below the barrier: only with the switch on and a proton
// half-life of at least the threshold (one exactly at it included).
TEST_F(BoundSearchTest, ProtonEmittersNeedTheSwitchAndTheThreshold)
{
    Cells[{70, 10}] = {EnergeticProtonEmission, 1e-3};
    Cells[{70, 11}] = {EnergeticTwoProtonEmission, 1e-6}; // exactly the threshold
    Cells[{70, 12}] = {EnergeticProtonEmission, 9.99e-7};
    Cells[{70, 13}] = {EnergeticTwoProtonEmission, -777}; // no half-life at all
    BoundSearchOptions options;
    options.protonThreshold = 1e-6;
    options.includeProtonEmitters = false;
    EXPECT_EQ(SearchUnknownRow(70, options, TestSources()), 0);
    for (int N = 10; N <= 13; ++N) EXPECT_EQ(Cell(70, N), '0') << N;

    options.includeProtonEmitters = true;
    EXPECT_EQ(SearchUnknownRow(70, options, TestSources()), 2);
    EXPECT_EQ(Cell(70, 10), '0' + DecayUnknown);
    EXPECT_EQ(Cell(70, 11), '0' + DecayUnknown);
    EXPECT_EQ(Cell(70, 12), '0');
    EXPECT_EQ(Cell(70, 13), '0');
}

// Coded cells are never touched, whatever their masses say; a second search
// finds nothing new and leaves the first one's marks.
TEST_F(BoundSearchTest, CodedCellsAndEarlierMarksStay)
{
    for (int N = 0; N <= 500; ++N) Cells[{50, N}] = {EnergeticStable, -777};
    const char codes[] = {'0' + DecayBetaMinus, '0' + DecayUnbound, '0' + DecayStable, '0' + 18};
    for (int i = 0; i < 4; ++i) DecayModeMap[50 * ChartRowLength + 100 + i] = codes[i];
    EXPECT_EQ(SearchUnknownRow(50, BoundSearchOptions(), TestSources()), 501 - 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(50, 100 + i), codes[i]);
    const std::vector<char> after(DecayModeMap, DecayModeMap + ChartMapSize);
    EXPECT_EQ(SearchUnknownRow(50, BoundSearchOptions(), TestSources()), 0);
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), after);
    // Rows of other Z are not walked.
    EXPECT_EQ(Cell(49, 0), '0');
    EXPECT_EQ(Cell(51, 0), '0');
}

TEST_F(BoundSearchTest, UndoTurnsEveryUnknownBackToDoesntExist)
{
    const char unknown = '0' + DecayUnknown;
    for (int Z : {0, 1, 100, 200})
        for (int N : {0, 7, 500}) DecayModeMap[Z * ChartRowLength + N] = unknown;
    DecayModeMap[5 * ChartRowLength + 5] = '0' + DecayAlpha;
    DecayModeMap[6 * ChartRowLength + 6] = '0' + DecayUnbound;
    std::vector<char> expected(DecayModeMap, DecayModeMap + ChartMapSize);
    for (char &c : expected)
        if (c == unknown) c = '0';
    EXPECT_EQ(TransformUnknownToNone(), 12);
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), expected);
}

TEST_F(BoundSearchTest, DecayModeTableReadsUntilBlankLineSkippingBadKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nubtab03_mode.txt");
    DecayModeMap[26 * ChartRowLength + 30] = '0' + DecayStable; // cleared by the reading
    WriteText(path, "! decay modes of NUBASE\n"
                    "82126 1\n"
                    "201001 3\n"   // Z above 200
                    "82501 3\n"    // N above 500
                    "83129 -777\n" // no value
                    "5 3\n"        // Z = 0
                    "84128 5.9\n"  // truncated to 5
                    "84129 19\n"   // not a code
                    "! a comment between\n"
                    "200500 16\n"
                    "\n"
                    "85100 3\n");
    const DecayModeTableRead read = ReadDecayModeTableFile(path);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.stored, 3);
    EXPECT_EQ(read.outOfRange, 1);
    EXPECT_EQ(DecayModeCode(82, 126), DecayStable);
    EXPECT_EQ(DecayModeCode(84, 128), DecayAlpha);
    EXPECT_EQ(DecayModeCode(200, 500), DecayUnknown);
    EXPECT_EQ(DecayModeCode(83, 129), DecayNone);
    EXPECT_EQ(DecayModeCode(84, 129), DecayNone);
    EXPECT_EQ(DecayModeCode(85, 100), DecayNone); // after the blank line
    EXPECT_EQ(DecayModeCode(26, 30), DecayNone);
    EXPECT_EQ(DecayModeCode(1, 1), DecayNone);

    // A key of 0 stops the reading as well.
    WriteText(path, "82126 1\n0 3\n82125 2\n");
    EXPECT_EQ(ReadDecayModeTableFile(path).stored, 1);
    EXPECT_EQ(DecayModeCode(82, 125), DecayNone);

    // A file that cannot be opened leaves the map as it was.
    const std::vector<char> before(DecayModeMap, DecayModeMap + ChartMapSize);
    EXPECT_FALSE(ReadDecayModeTableFile(dir.filePath("absent.txt")).opened);
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), before);
}
