// The fission barrier over rows of the chart of nuclides without a window:
// one model, all seven models at one row, the difference of two models with
// its spread, the decay-mode filter, the chart-map cells and the information
// lines. The chart holds only the nuclei each test names.
#include "transmission/fission_barrier_chart.h"

#include "support/settings_fragment_fixture.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Options with the corrections off, tables 3 and 4 holding 232U..238U and
// 240U only, and the uranium isotopes N = 140..146 on the chart (238U
// stable, the others beta-minus).
class BarrierChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->ShellCorrections = 0;
        OptionsRecord->OddEvenCorrections = 0;
        OptionsRecord->FB_InOutMax = 2;
        BarrierTableModel3 = new BarrierTable();
        BarrierTableModel4 = new BarrierTable();
        for (int A = 232; A <= 238; ++A) {
            BarrierTableModel3->Set(A, 92, 5 + 0.1 * (A - 232), 5.5);
            BarrierTableModel4->Set(A, 92, 6, 4 + 0.2 * (A - 232));
        }
        for (int N = 140; N <= 146; ++N) KnownNuclei::Mark(92, N);
        Celement(92, 146).SetDecayModeCode(DecayStable);
    }
    void TearDown() override
    {
        delete BarrierTableModel3;
        delete BarrierTableModel4;
        BarrierTableModel3 = BarrierTableModel4 = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // Rows of Z from first to last, N along them.
    static BarrierChartChoice Uranium(int setA, int setB, int difference, bool map = false)
    {
        BarrierChartChoice c;
        c.rowKind = 0;
        c.columnKind = 2;
        c.rows = ParityRange{92, 92, 0, 0};
        c.setA = setA;
        c.setB = setB;
        c.difference = difference;
        c.chartMap = map;
        return c;
    }
    KnownNuclei chart{};
};

TEST_F(BarrierChartTest, OneModelAndTheDifferenceOfTwo)
{
    BarrierChart one;
    ComputeBarrierChart(Uranium(1, 0, 0), one);
    ASSERT_EQ(one.rows.size(), 1u);
    const BarrierChartRow &row = one.rows[0];
    EXPECT_EQ(row.first, 140);
    EXPECT_EQ(row.end, 147);
    EXPECT_EQ(row.legend, "Z=92");
    for (int N = 140; N <= 146; ++N)
        EXPECT_DOUBLE_EQ(row.curve.values[N - 140], FissionBarrier(92 + N, 92, 0, -1, 1, true)) << N;
    EXPECT_EQ(row.curve.values[7], -777); // one past the last known nucleus
    EXPECT_EQ(one.info[0], QString("&lt;") + BarrierModelTexts[1] + "&gt;");
    EXPECT_EQ(one.info[1], "Z=92");
    EXPECT_TRUE(one.info[2].startsWith("Barfac=1.00;"));
    EXPECT_FALSE(one.info[2].contains("Mode="));

    // A model with itself: 0 wherever it has a barrier, no spread shown.
    BarrierChart self;
    ComputeBarrierChart(Uranium(4, 4, 1), self);
    EXPECT_EQ(self.pairs, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(self.rows[0].curve.values[i], 0.0);
    EXPECT_EQ(self.sigma, 0.0);
    EXPECT_FALSE(self.info[2].contains("sigma"));

    // Model 4 - model 3 (both tables, the larger barrier): only the table
    // mode in line 2, with the spread sqrt(sum d^2 / (n - 1)).
    BarrierChart d;
    ComputeBarrierChart(Uranium(4, 3, 1), d);
    double sum = 0;
    for (int A = 232; A <= 238; ++A) {
        const double diff = std::max(6.0, 4 + 0.2 * (A - 232)) - std::max(5 + 0.1 * (A - 232), 5.5);
        EXPECT_NEAR(d.rows[0].curve.values[A - 232], diff, 1e-12) << A;
        sum += diff * diff;
    }
    EXPECT_NEAR(d.sigma, std::sqrt(sum / 6), 1e-12);
    EXPECT_FALSE(d.info[2].contains("Barfac"));
    EXPECT_TRUE(d.info[2].startsWith("Mode=\"qMax\""));
    EXPECT_TRUE(d.info[2].contains(QString::asprintf("sigma=%.3f; &nbsp;   Npoints=7", d.sigma)));
    EXPECT_EQ(d.info[0], QString("Difference between: &nbsp; &lt;") + BarrierModelTexts[4] + "&gt;  and  &lt;" +
                             BarrierModelTexts[3] + "&gt;");

    // Model 1 - model 4: both parts.
    BarrierChart mixed;
    ComputeBarrierChart(Uranium(1, 4, 1), mixed);
    EXPECT_TRUE(mixed.info[2].startsWith("Barfac="));
    EXPECT_TRUE(mixed.info[2].contains("Mode=\"qMax\""));

    // "All methods" in a difference has no barrier anywhere.
    BarrierChart none;
    ComputeBarrierChart(Uranium(BarrierAllModels, 1, 1), none);
    EXPECT_FALSE(none.anyValue);
    EXPECT_EQ(none.pairs, 0);
}

// A row of the range without any known nucleus (Z = 93 here) would span
// -298 .. -299, a curve of no intervals: it is left out, legend and all.
TEST_F(BarrierChartTest, ARowWithoutKnownNucleiGetsNoCurve)
{
    BarrierChartChoice c = Uranium(1, 0, 0);
    c.rows = ParityRange{92, 93, 0, 0};
    BarrierChart chart;
    ComputeBarrierChart(c, chart);
    ASSERT_EQ(chart.rows.size(), 1u);
    EXPECT_EQ(chart.rows[0].legend, "Z=92");
    EXPECT_TRUE(chart.anyValue);
    for (const BarrierChartRow &row : chart.rows) EXPECT_TRUE(std::isfinite(row.curve.step));
}

TEST_F(BarrierChartTest, AllModelsOnTheLowerRow)
{
    BarrierChartChoice c = Uranium(BarrierAllModels, 0, 0);
    c.rows.last = 94; // only the lower row is drawn; line 1 keeps the range
    BarrierChart all;
    ComputeBarrierChart(c, all);
    EXPECT_TRUE(all.allModels);
    ASSERT_EQ(all.rows.size(), size_t(FissionBarrierModelCount));
    for (int m = 0; m < FissionBarrierModelCount; ++m) {
        const BarrierChartRow &row = all.rows[size_t(m)];
        EXPECT_EQ(row.value, 92);
        EXPECT_EQ(row.model, m);
        QString legend = BarrierModelShortNames[m];
        if (m == 3 || m == 4) legend += " - \"qMax\"";
        EXPECT_EQ(row.legend, legend);
        const double v = FissionBarrier(238, 92, 0, -1, m, true);
        EXPECT_EQ(row.curve.values[6], v > 0 ? v : -777) << m; // no file for models 5 and 6
    }
    EXPECT_TRUE(all.info[0].isEmpty());
    EXPECT_EQ(all.info[1], "Z=92-94");
    EXPECT_TRUE(all.info[2].startsWith("Barfac="));
    EXPECT_TRUE(all.info[2].contains("Mode="));
}

TEST_F(BarrierChartTest, DecayFilterAndChartMap)
{
    BarrierChartChoice c = Uranium(1, 0, 0, true);
    c.rows = ParityRange{90, 93, 0, 2}; // even rows: 90 and 92; 90 has no known nucleus
    c.decayFilter = DecayStable + 1;
    BarrierChart map;
    ComputeBarrierChart(c, map);
    ASSERT_EQ(map.cellX.size(), 1u);
    EXPECT_EQ(map.cellX[0], 92);
    EXPECT_EQ(map.cellY[0], 146);
    EXPECT_DOUBLE_EQ(map.cellValue[0], FissionBarrier(238, 92, 0, -1, 1, true));
    EXPECT_EQ(map.info[1], QString("Z=90-93 even;  &nbsp;   decay mode: ") + DecayModeNames[DecayStable]);
    EXPECT_EQ(map.xmin, 92);
    EXPECT_EQ(map.xmax, 92);
    EXPECT_EQ(map.ymin, 146);

    // Without the filter every known nucleus with a barrier is a cell.
    c.decayFilter = 0;
    ComputeBarrierChart(c, map);
    EXPECT_EQ(map.cellX.size(), 7u);
    EXPECT_EQ(map.ymin, 140);
    EXPECT_EQ(map.ymax, 146);
}

} // namespace
