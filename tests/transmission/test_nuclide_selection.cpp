// Selection of result rows by charge states, mechanism and nucleus, grouping
// of rows for plots, and the span of known nuclei along a chart-plot row.
#include "transmission/nuclide_selection.h"

#include "core/nucleardata/chart_maps.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/result_table.h"

#include "support/result_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// A small result table: the selected combination is 0 electrons at stage 0
// and 1 electron at stage 1; the current mechanism is 0.
//   row 0: 132Sn 50+ 49+ mechanism 0   (selected charges)
//   row 1: 132Sn 50+ 50+ mechanism 0
//   row 2: 132Sn 50+ 49+ mechanism 1   (selected charges)
//   row 3: 130Cd 48+ 47+ mechanism 0   (selected charges)
class SelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = std::make_unique<TargetStripperLayout>();
        OptionsRecord->ResizeStageChargeChoices(2);
        OptionsRecord->StageChargeChoices[1] = 1;
        Add(50, 82, 50, 49, 0);
        Add(50, 82, 50, 50, 0);
        Add(50, 82, 50, 49, 1);
        Add(48, 82, 48, 47, 0);
    }
    void TearDown() override { layout.reset(); }
    std::unique_ptr<TargetStripperLayout> layout;
    static void Add(int Z, int N, int q0, int q1, int mechanism)
    {
        Ccalc *row = new Ccalc(Z, N);
        row->stageCharges[0] = q0;
        row->stageCharges[1] = q1;
        row->SetReaction(mechanism);
        ASSERT_GE(AppendToResultTable(row), 0);
    }
    static void Plot(int C, int S, int R)
    {
        OptionsRecord->ChargeStateMode = C;
        OptionsRecord->ChargeStates = S;
        OptionsRecord->PlotReaction = R;
    }
};
} // namespace

TEST_F(SelectionTest, ChargeSelection)
{
    ASSERT_EQ(ResultTable[0]->stageCount, 2);
    Plot(0, 0, 0); // charge-state mode off: every row matches
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(MatchesChargeSelection(*ResultTable[i])) << i;
    EXPECT_EQ(CountRowsMatchingChargeSelection(4), 4);

    Plot(1, 1, 0); // charge states not told apart on plots
    EXPECT_TRUE(MatchesChargeSelection(*ResultTable[1]));

    Plot(1, 0, 0);
    const bool expected[4] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MatchesChargeSelection(*ResultTable[i]), expected[i]) << i;
    EXPECT_EQ(CountRowsMatchingChargeSelection(4), 3);
    EXPECT_FALSE(RowMatchesChargeSelection(5, 4)); // 5 mod 4 = row 1
    EXPECT_TRUE(RowMatchesChargeSelection(6, 4));
    EXPECT_FALSE(RowMatchesChargeSelection(0, 0));
}

TEST_F(SelectionTest, SelectionByNucleusChargesAndMechanism)
{
    Plot(1, 0, 0);
    // The same nucleus as row 0 is asked unless any nucleus will do.
    EXPECT_FALSE(MatchesSelection(*ResultTable[3], false, false, false));
    EXPECT_TRUE(MatchesSelection(*ResultTable[3], true, true, true));
    EXPECT_FALSE(MatchesSelection(*ResultTable[2], false, true, false)); // mechanism 1
    EXPECT_FALSE(MatchesSelection(*ResultTable[1], true, false, false)); // 50+ at stage 1

    struct Case
    {
        bool charges, reaction, any;
        int count;
    } cases[] = {
        {false, false, false, 3}, // the three 132Sn rows
        {true, true, false, 1},   // row 0
        {true, false, true, 3},   // rows 0, 2, 3
        {false, true, true, 3},   // rows 0, 1, 3
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountRowsMatchingSelection(c.charges, c.reaction, 1, c.any), c.count)
            << c.charges << c.reaction << c.any;
    EXPECT_EQ(CountRowsMatchingSelection(false, false, 0, true), 0);
    EXPECT_TRUE(RowMatchesSelection(4, true, true, 1, false)); // 4 mod 4 rows = row 0
    EXPECT_FALSE(RowMatchesSelection(0, true, true, 0, false));

    // list[i mod 4] for i = 0..5 is rows 0, 1, 2, 3, 0, 1; mechanism 0 in all but row 2.
    EXPECT_EQ(CountMatching(6, ResultTable, false, true, true), 5);
    std::vector<Ccalc *> withGap = {ResultTable[0], nullptr, ResultTable[2], ResultTable[3]};
    EXPECT_EQ(CountMatching(4, withGap.data(), false, false, true), 3);

    ClearResultTable(); // an empty table matches no nucleus
    Ccalc sn(50, 82);
    EXPECT_FALSE(MatchesSelection(sn, false, false, false));
    EXPECT_TRUE(MatchesSelection(sn, false, false, true));
    EXPECT_FALSE(RowMatchesSelection(0, false, false, 1, true));
    EXPECT_EQ(CountMatching(3, ResultTable, false, false, true), 0);
}

TEST_F(SelectionTest, GroupsForPlots)
{
    int32_t groups[4][3];
    struct Case
    {
        int C, S, R;
        int count;
        int group[4];
        int rowCount[4]; // per group
    } cases[] = {
        // Mechanisms summed, charges identical (rows 0 and 2); row 1 has other charges.
        {0, 1, 2, 3, {0, 1, 0, 2}, {2, 1, 1, 0}},
        // Mechanisms kept apart: no two rows of 132Sn join.
        {0, 1, 1, 4, {0, 1, 2, 3}, {1, 1, 1, 1}},
        // Only the current mechanism takes part; charge combinations summed.
        {1, 2, 0, 2, {0, 0, -1, 1}, {2, 1, 0, 0}},
        // Charge combinations shown apart, only the selected one takes part.
        {1, 0, 0, 2, {0, -1, -1, 1}, {1, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        Plot(c.C, c.S, c.R);
        ASSERT_EQ(GroupRowsForPlot(4, ResultTable, groups), c.count) << c.C << c.S << c.R;
        for (int j = 0; j < 4; ++j) EXPECT_EQ(groups[j][0], c.group[j]) << c.C << c.S << c.R << " row " << j;
        for (int k = 0; k < c.count; ++k) EXPECT_EQ(groups[k][2], c.rowCount[k]) << c.C << c.S << c.R;
    }
    // An empty slot in the list is in no group; the others group as before.
    Plot(0, 1, 2);
    Ccalc *withGap[4] = {ResultTable[0], nullptr, ResultTable[2], ResultTable[3]};
    ASSERT_EQ(GroupRowsForPlot(4, withGap, groups), 2);
    EXPECT_EQ(groups[1][0], -1);
    EXPECT_EQ(groups[2][0], 0);
    EXPECT_EQ(GroupRowsForPlot(4, nullptr, groups), 0);
}

TEST_F(SelectionTest, SpanOfKnownNucleiAlongARow)
{
    std::vector<char> saved(DecayModeMap, DecayModeMap + ChartMapSize);
    std::memset(DecayModeMap, '0', ChartMapSize);
    // Calcium: 40Ca to 50Ca known (N 20..30), 51Ca marked unbound (N 31).
    for (int N = 20; N <= 30; ++N) Celement(20, N).SetDecayModeCode(DecayBetaMinus);
    Celement(20, 31).SetDecayModeCode(DecayUnbound);

    struct Case
    {
        int kindX, kindY, row, type;
        bool keepUnbound;
        int first, end;
    } cases[] = {
        {0, 2, 20, 0, false, 20, 31}, // Z = 20, scanned over N
        {0, 2, 20, 0, true, 20, 32},  // with the unbound 51Ca
        {5, 9, 20, 0, false, 20, 31}, // combined kind 5: Z and N
        {1, 0, 40, 0, false, 20, 21}, // A = 40, scanned over Z: only 40Ca
        {0, 3, 20, 0, false, 0, 11},  // over N - Z: 0..10
        {0, 2, 21, 0, false, -298, -299},
        {0, 2, 20, 1, false, 20, 32}, // production status: every positive code
        {0, 2, 20, 2, false, 20, 32}, // half-life source: on the chart map
    };
    for (const Case &c : cases) {
        ChartAxisRange range;
        range.kindX = c.kindX;
        range.kindY = c.kindY;
        range.FitToKnownNuclides(c.row, c.type, c.keepUnbound);
        EXPECT_EQ(range.first, c.first) << c.kindX << " " << c.kindY << " " << c.type;
        EXPECT_EQ(range.end, c.end) << c.kindX << " " << c.kindY << " " << c.type;
    }
    std::copy(saved.begin(), saved.end(), DecayModeMap);
}
