// The five maps of the grid analysis, offscreen: their order and titles,
// axes half a step beyond the grid, markers at each measure's minimum, the
// nodes left out, and the information line of the weights.
#include "design/aa_matrix_plots.h"

#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/aa_matrix_fit.h"
#include "tests/support/aa_fit_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

class AAMatrixPlotsTest : public AAFitTest
{
protected:
    void TearDown() override
    {
        for (TGraph *g : windows) delete g;
        AAFitTest::TearDown();
    }
    // A 5 x 4 grid of made-up measures with a single invalid node; each
    // measure has its minimum at another node.
    static std::unique_ptr<AAMatrixScan> MadeUpScan(int divide)
    {
        AAMatrixSettings s{12, 20, 5, 5, 11, 4};
        s.divide = divide;
        auto scan = std::make_unique<AAMatrixScan>(s);
        const AAMatrixGrid &g = scan->grid;
        for (MinMaxTracker &t : scan->trackers) t.Reset();
        for (int i = 0; i < g.sN; ++i)
            for (int j = 0; j < g.eN; ++j) {
                const int k = g.Index(i, j);
                scan->energy[size_t(k)] = g.Energy(j);
                scan->sigma[size_t(k)] = g.Sigma(i);
                scan->halfE[size_t(k)] = g.dE / 2;
                scan->halfS[size_t(k)] = g.dS / 2;
                if (i == 3 && j == 4) continue; // invalid: stays -777
                for (int m = 0; m < AAMatrixMeasureCount; ++m) {
                    const double v = 1 + std::abs(j - m % g.eN) + std::abs(i - m % g.sN);
                    scan->measure[m][size_t(k)] = v;
                    scan->trackers[m].Add(v, g.Energy(j), g.Sigma(i), k);
                }
            }
        return scan;
    }
    std::vector<TGraph *> windows;
};

TEST_F(AAMatrixPlotsTest, FiveMapsWithTheirAxesMarkersAndInformation)
{
    LocalLineKind = 0;
    LocalLineFirst = LocalLineLast = 18;
    const auto scan = MadeUpScan(1);
    windows = ShowAAMatrixPlots(*scan);
    QApplication::processEvents();
    ASSERT_EQ(windows.size(), 5u);
    const char *titles[] = {"Fit plot: Chi2 Local", "Fit plot: LogDif local", "Fit plot: Chi2 Total",
                            "Fit plot: LogDif Total", "Fit plot: Combined"};
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(titles[m]);
        TGraph *g = windows[size_t(m)];
        EXPECT_EQ(g->windowTitle(), titles[m]);
        EXPECT_TRUE(g->isVisible());
        ASSERT_EQ(g->plots.size(), 1u);
        const TMyPlot *p = g->plots[0];
        // Steps 2 in both: half a step beyond 12..20 and 5..11.
        EXPECT_DOUBLE_EQ(p->homeXMin, 11);
        EXPECT_DOUBLE_EQ(p->homeXMax, 21);
        EXPECT_DOUBLE_EQ(p->homeYMin, 4);
        EXPECT_DOUBLE_EQ(p->homeYMax, 12);
        // The measure's minimum lies at energy index m, width index m mod 4.
        EXPECT_DOUBLE_EQ(p->xMarkerCentre, 12 + 2 * m);
        EXPECT_DOUBLE_EQ(p->yMarkerCentre, 5 + 2 * (m % 4));
        EXPECT_DOUBLE_EQ(p->xMarkerHalfWidth, 1);
        EXPECT_DOUBLE_EQ(p->yMarkerHalfWidth, 1);
        EXPECT_TRUE(g->infoLines[0].startsWith("ABRASION-ABLATION   -   "));
        EXPECT_EQ(g->infoLines[1],
                  "Local \"Z=18\"     Weights: 3.00  2.00  0.50  1.00       Correction: Yes");
    }
    // The invalid node is no cell: 19 of the 20.
    EXPECT_EQ(windows[4]->plots[0]->cells.size(), 19u);
    // Every window, not only the last, is built to its end: each closes.
    for (TGraph *g : windows) {
        EXPECT_FALSE(g->building);
        EXPECT_TRUE(g->close());
    }
}

// A range too small for its nodes: steps of 1 put the nodes at 10, 11 and
// 12, which the axis still covers; a scan without a valid node sets no
// marker.
TEST_F(AAMatrixPlotsTest, NodesBeyondATinyRangeStayOnTheMap)
{
    AAMatrixSettings s{10, 10 + 1e-11, 3, 5, 11, 4};
    AAMatrixScan scan(s);
    windows = ShowAAMatrixPlots(scan);
    ASSERT_EQ(windows.size(), 5u);
    const TMyPlot *p = windows[0]->plots[0];
    EXPECT_DOUBLE_EQ(p->homeXMin, 9.5);
    EXPECT_DOUBLE_EQ(p->homeXMax, 12.5);
    EXPECT_DOUBLE_EQ(p->xMarkerHalfWidth, 0);
    EXPECT_DOUBLE_EQ(p->yMarkerHalfWidth, 0);
}

TEST_F(AAMatrixPlotsTest, NoCorrectionWithDivideZero)
{
    LocalLineKind = 1;
    LocalLineFirst = LocalLineLast = 44;
    EXPECT_EQ(AAMatrixWeightsLine(*MadeUpScan(0)),
              "Local \"A=44\"     Weights: 3.00  2.00  0.50  1.00       Correction: No");
}

TEST_F(AAMatrixPlotsTest, ASingleEnergyColumnStillSpansToTheLastEnergy)
{
    // One energy node: the step is Emax - Emin = 8, so the axis runs from
    // 12 - 4 to 20 + 4 with the column at 12.
    AAMatrixSettings s{12, 20, 1, 5, 11, 4};
    AAMatrixScan scan(s);
    windows = ShowAAMatrixPlots(scan);
    ASSERT_EQ(windows.size(), 5u);
    const TMyPlot *p = windows[0]->plots[0];
    EXPECT_DOUBLE_EQ(p->homeXMin, 8);
    EXPECT_DOUBLE_EQ(p->homeXMax, 24);
    EXPECT_DOUBLE_EQ(p->homeYMin, 4);
    EXPECT_DOUBLE_EQ(p->homeYMax, 12);
}

} // namespace
