// A column of the result table over the calculated nuclei: which rows take
// part, the scaling of the percentage columns, the axis ranges, rows without
// a nucleus, the reference marker and the plot options put back.
#include "transmission/analysis/transmission_characteristics.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion.h"
#include "transmission/result_table.h"

#include "support/result_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The current mechanism is fragmentation (0).
//   132Sn mechanism 0: rate 100 pps, all reactions 150 pps, 2 mb, 25 %
//   133Sn mechanism 0: rate 10 pps, 50 %
//   134Sn mechanism 1 (fusion residues) only: rate 50 pps, all 50 pps, 50 %
//   130Cd mechanism 0: rate 1e-3 pps, 0.05 %
// No indium (Z = 49) was calculated.
class TransmissionCharacteristicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = std::make_unique<TargetStripperLayout>();
        OptionsRecord->ChargeStates = 2;
        OptionsRecord->PlotReaction = 1;
        Add(50, 82, 0, 100, 150, 2, 0.25);
        Add(50, 83, 0, 10, 10, 1, 0.5);
        Add(50, 84, 1, 50, 50, 1, 0.5);
        Add(48, 82, 0, 1e-3, 1e-3, 1, 0.0005);
        savedProjectile = Projectile;
        beam = std::make_unique<Cproj>(54, 82, 54, 500, 1, 0);
        Projectile = beam.get();
    }
    void TearDown() override
    {
        Projectile = savedProjectile;
        layout.reset();
    }
    std::unique_ptr<TargetStripperLayout> layout;
    static void Add(int Z, int N, int mechanism, double rate, double all, double sigma, double transmission)
    {
        Ccalc *row = new Ccalc(Z, N);
        row->SetReaction(mechanism);
        row->values[Ccalc::RateColumn] = rate;
        row->values[Ccalc::AllReactionsColumn] = all;
        row->values[Ccalc::TargetCrossSectionColumn] = sigma;
        row->values[Ccalc::TotalTransmissionColumn] = transmission;
        ASSERT_GE(AppendToResultTable(row), 0);
    }
    // Z 48..50 along N.
    static TransmissionChoice Tin(int column, bool chart = false)
    {
        TransmissionChoice c;
        c.column = column;
        c.rowKind = 0;
        c.columnKind = 2;
        c.rows.first = 48;
        c.rows.last = 50;
        c.chart = chart;
        return c;
    }
    std::unique_ptr<Cproj> beam;
    Cproj *savedProjectile = nullptr;
};

TEST_F(TransmissionCharacteristicsTest, TotalTransmissionInPercentOnALinearAxisFromZero)
{
    TransmissionPlot plot;
    ComputeTransmissionCharacteristics(Tin(6), plot);
    EXPECT_EQ(plot.title, "[6] Total  ION  transmission for selected reaction [%]");
    EXPECT_FALSE(plot.logY);
    // Indium has no calculated nucleus: no curve, the others keep their names.
    ASSERT_EQ(plot.curves.size(), 2u);
    EXPECT_EQ(plot.curves[0].legend, "Z=48");
    EXPECT_EQ(plot.curves[1].legend, "Z=50");
    // Tin of the current mechanism only: N 82 and 83, not the fusion row.
    const distribution &tin = *plot.curves[1].values;
    EXPECT_DOUBLE_EQ(tin.first, 82);
    EXPECT_DOUBLE_EQ(tin.last, 83);
    EXPECT_DOUBLE_EQ(tin.values[0], 25);
    EXPECT_DOUBLE_EQ(tin.values[1], 50);
    // The smallest value 0.05 % less 0.1 is below 0: the axis starts at 0.
    EXPECT_DOUBLE_EQ(plot.ymin, 0);
    EXPECT_DOUBLE_EQ(plot.ymax, 50.1);
    EXPECT_DOUBLE_EQ(plot.xmin, 82);
    EXPECT_DOUBLE_EQ(plot.xmax, 83);
    EXPECT_EQ(plot.info[2], "Z=48-50");
    // The last nucleus looked up (133Sn) stays in the work fragment, with
    // the charge states of the settings.
    ASSERT_NE(WorkFragment, nullptr);
    EXPECT_EQ(WorkFragment->Z, 50);
    EXPECT_EQ(WorkFragment->N, 83);
    Creglage settled(50, 83, 0);
    settled.SetChargesFromZminusQ();
    EXPECT_TRUE(WorkFragment->MatchStates(settled, WorkFragment->GetReaction(), 0));
    // The plot options are as before.
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(OptionsRecord->PlotReaction, 1);
}

// Column 2 counts rows of every mechanism: the share of the nucleus's total
// yield, all reactions / (rate / transmission) x 100, by hand: 132Sn 150 /
// (100 / 0.25) = 37.5 %, 134Sn (fusion residues only) 50 / (50 / 0.5) = 50 %.
TEST_F(TransmissionCharacteristicsTest, ShareOverRowsOfEveryMechanism)
{
    TransmissionPlot plot;
    ComputeTransmissionCharacteristics(Tin(2), plot);
    EXPECT_TRUE(plot.logY);
    EXPECT_EQ(plot.valueUnit, "%");
    ASSERT_EQ(plot.curves.size(), 2u);
    const distribution &tin = *plot.curves[1].values;
    EXPECT_DOUBLE_EQ(tin.first, 82);
    EXPECT_DOUBLE_EQ(tin.last, 84);
    EXPECT_DOUBLE_EQ(tin.values[0], 37.5);
    EXPECT_DOUBLE_EQ(tin.values[2], 50);
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(OptionsRecord->PlotReaction, 1);
}

// A rate on the chart: cells of the calculated nuclei only, a logarithmic
// colour scale in pps, and the beam (54Xe, N 82) marked.
TEST_F(TransmissionCharacteristicsTest, RateChartMarksTheBeam)
{
    TransmissionPlot plot;
    ComputeTransmissionCharacteristics(Tin(0, true), plot);
    EXPECT_TRUE(plot.logY);
    EXPECT_EQ(plot.valueUnit, "pps");
    ASSERT_EQ(plot.cells.size(), 3u); // 130Cd, 132Sn, 133Sn
    EXPECT_DOUBLE_EQ(plot.cells[0].x, 48);
    EXPECT_DOUBLE_EQ(plot.cells[0].y, 82);
    EXPECT_DOUBLE_EQ(plot.cells[0].value, 1e-3);
    EXPECT_DOUBLE_EQ(plot.cells[2].value, 10);
    EXPECT_DOUBLE_EQ(plot.xmin, 48);
    EXPECT_DOUBLE_EQ(plot.xmax, 50);
    EXPECT_DOUBLE_EQ(plot.ymin, 82);
    EXPECT_DOUBLE_EQ(plot.ymax, 83);
    EXPECT_DOUBLE_EQ(plot.markerX, 54);
    EXPECT_DOUBLE_EQ(plot.markerY, 82);
    // Curves of a rate: from half the smallest to 1.2 x the largest.
    TransmissionPlot curves;
    ComputeTransmissionCharacteristics(Tin(0), curves);
    EXPECT_DOUBLE_EQ(curves.ymin, 0.5e-3);
    EXPECT_DOUBLE_EQ(curves.ymax, 120);
    EXPECT_DOUBLE_EQ(curves.markerX, 82); // along N on the curves' x axis
}

// With fusion to residues the marker is the compound: 136Xe + 9Be gives
// 145Ce (Z 54 + 4 = 58, N 82 + 5 = 87); the rows are those of mechanism 1.
TEST_F(TransmissionCharacteristicsTest, FusionResiduesMarkTheCompound)
{
    OptionsRecord->Reaction = 1;
    Compound beryllium(4, 100, 1);
    FusionCompound = new C_fusion_compound(*Projectile, beryllium);
    TransmissionPlot plot;
    ComputeTransmissionCharacteristics(Tin(0, true), plot);
    delete FusionCompound;
    FusionCompound = nullptr;
    EXPECT_DOUBLE_EQ(plot.markerX, 58);
    EXPECT_DOUBLE_EQ(plot.markerY, 87);
    ASSERT_EQ(plot.cells.size(), 1u); // 134Sn, the one fusion row
    EXPECT_DOUBLE_EQ(plot.cells[0].y, 84);
}

// A chart keeps at most 10000 cells: 25 rows of 440 nuclei (11000) give
// 10000, the rows in order, so the last row is cut.
TEST_F(TransmissionCharacteristicsTest, ChartCellCap)
{
    ClearResultTable();
    for (int Z = 1; Z <= 25; ++Z)
        for (int N = 0; N < 440; ++N) Add(Z, N, 0, 1, 1, 1, 0.5);
    TransmissionChoice c = Tin(0, true);
    c.rows.first = 1;
    c.rows.last = 25;
    TransmissionPlot plot;
    ComputeTransmissionCharacteristics(c, plot);
    ASSERT_EQ(int(plot.cells.size()), TransmissionChartCellLimit);
    EXPECT_DOUBLE_EQ(plot.cells.back().x, 23); // 22 full rows hold 9680 cells
    EXPECT_DOUBLE_EQ(plot.cells.back().y, 319);
}

// A row holding one calculated nucleus (cadmium: 130Cd only) keeps its
// point at its own position. A grid of no width would be moved to a span
// around 0 by the distribution, and the point drawn at N = 0.
TEST_F(TransmissionCharacteristicsTest, OneNucleusRowIsDrawnAtItsPosition)
{
    const distribution widthless(82, 82, 0, "trans", "***");
    EXPECT_LT(widthless.last, 1); // the fault a plain lo..hi grid would give
    for (const int column : {0, 6}) {
        TransmissionPlot plot;
        ComputeTransmissionCharacteristics(Tin(column), plot);
        ASSERT_EQ(plot.curves.size(), 2u);
        ASSERT_EQ(plot.curves[0].legend, "Z=48");
        const distribution &cadmium = *plot.curves[0].values;
        EXPECT_DOUBLE_EQ(cadmium.first, 82) << column;
        EXPECT_DOUBLE_EQ(cadmium.values[0], column == 0 ? 1e-3 : 0.05) << column;
        EXPECT_DOUBLE_EQ(cadmium.values[1], -777) << column; // not drawn
        EXPECT_DOUBLE_EQ(plot.xmin, 82) << column;
    }
}

// An empty table: rows without curves, the plot options as before, and the
// ranges at their starting extremes widened as with values: curves from
// 1000 to -1000 along the row, values from 1e45 to -1e45 (x 0.5 and x 1.2 on
// a log axis; -0.1 and +0.1 on a linear one, the bottom at least 0 for a
// percentage); the chart's rows from 1000 to -1000 and positions from 1e15
// to 0.
TEST_F(TransmissionCharacteristicsTest, EmptyTable)
{
    ClearResultTable();
    struct Case {
        int column;
        bool chart;
        double xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {0, false, 1000, -1000, 0.5e45, -1.2e45},
        {6, false, 1000, -1000, 1e45, -1e45 + 0.1},
        {7, false, 1000, -1000, 1e45 - 0.1, -1e45 + 0.1},
        {0, true, 1000, -1000, 1e15, 0},
    };
    for (const Case &k : cases) {
        TransmissionPlot plot;
        ComputeTransmissionCharacteristics(Tin(k.column, k.chart), plot);
        EXPECT_TRUE(plot.curves.empty()) << k.column;
        EXPECT_TRUE(plot.cells.empty()) << k.column;
        EXPECT_FALSE(plot.anyValue) << k.column;
        EXPECT_DOUBLE_EQ(plot.xmin, k.xmin) << k.column;
        EXPECT_DOUBLE_EQ(plot.xmax, k.xmax) << k.column;
        EXPECT_DOUBLE_EQ(plot.ymin, k.ymin) << k.column;
        EXPECT_DOUBLE_EQ(plot.ymax, k.ymax) << k.column;
        EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    }
}

} // namespace
