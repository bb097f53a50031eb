// The charge-state plots of a fragment behind a matter block, built on the
// chain of rate_chain_fixture.h, and the chooser of that block.

#include "core/state/globals.h"
#include "matter/stopping/charge_states.h"
#include "plot/plot_data.h"
#include "plot/tmyplot.h"
#include "plots/charge_state_plots.h"
#include "plots/tinput_after_material_dlg.h"
#include "transmission/analysis/charge_state_scan.h"

#include "tests/support/graph_windows.h"
#include "tests/support/message_recorder.h"
#include "tests/transmission/rate_chain_fixture.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class ChargePlotTest : public RateChainTest
{
protected:
    TGraph *graph = nullptr;
    void SetUp() override
    {
        RateChainTest::SetUp();
        *CurrentFragment = Creglage(18, 28, 18);
        CurrentFragment->SetDecayModeCode(1);
        CurrentFragment->EnsureStages();
    }
    void TearDown() override
    {
        Dispose(graph);
        RateChainTest::TearDown();
    }
    static double Centre(const PlotCurve &c) { return c.curve->MaxPosition(); }
};

TEST_F(ChargePlotTest, ChargeDistributionsBehindTheStripper)
{
    OptionsRecord->ChargeState = 2;
    graph = PlotChargeDistributions(StripperBlock);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(OptionsRecord->ChargeState, 2);
    EXPECT_TRUE(graph->title.contains("equilibrium charge distribution after Stripper"))
        << graph->title.toStdString();
    ASSERT_EQ(graph->plots.size(), 2u);
    TMyPlot *left = graph->plots[0], *right = graph->plots[1];
    // Side by side, the left one from one energy step to 0.95 of the last
    // energy of the grid (a 140 MeV/u beam: up to 210 MeV/u).
    EXPECT_LE(left->frameRect[2], right->frameRect[0]);
    const ChargeScanGrid grid = ChargeScanGridFor(140, DistributionPointCount, 256);
    EXPECT_DOUBLE_EQ(left->homeXMin, grid.step);
    EXPECT_DOUBLE_EQ(left->homeXMax, 0.95 * grid.Last());
    EXPECT_TRUE(left->logY);
    EXPECT_EQ(left->xTitle, "Energy after material (MeV/u)");
    EXPECT_EQ(left->note, "Fraction versus fragment energy");
    EXPECT_DOUBLE_EQ(left->yMarkerCentre, 100);
    // The energy curve first, highlighted, at the fragment's energy behind
    // the stripper; then the charge states up to the cut, each to a peak of
    // 1 with 100 x its peak fraction as weight.
    const auto fractions = ScanChargeStateFractions(*CurrentFragment, *StripperBlock->material, grid);
    std::vector<double> weights;
    for (const auto &f : fractions) weights.push_back(100 * *std::max_element(f.begin(), f.end()));
    const int shown = ShownChargeStateCurves(weights);
    EXPECT_LT(shown, 18); // the states with hardly any electrons are cut
    ASSERT_EQ(left->curves.size(), size_t(1 + shown));
    for (int k = 0; k < shown; ++k) {
        EXPECT_NEAR(left->curves[size_t(1 + k)].weight, weights[size_t(k)], 1e-9 * weights[size_t(k)]) << k;
        EXPECT_NEAR(left->curves[size_t(1 + k)].curve->MaxValue(), 1, 1e-9) << k;
    }
    EXPECT_TRUE(left->curves[0].highlighted);
    EXPECT_EQ(left->curves[0].weight, 100);
    const double energy = Centre(left->curves[0]);
    EXPECT_GT(energy, 100);
    EXPECT_LT(energy, 140);
    EXPECT_NEAR(left->xMarkerCentre, energy, 2 * grid.step);
    EXPECT_EQ(left->curves[1].legend, "q=18  Z-q=0  ");

    // The models at that energy: charges around 18, y down to a fifth of the
    // smallest fraction.
    EXPECT_EQ(right->xTitle, "Charge state (q$+$)");
    EXPECT_DOUBLE_EQ(right->xMarkerCentre, 18);
    EXPECT_DOUBLE_EQ(right->homeXMax, 19); // q_max + 1
    EXPECT_LT(right->homeXMin, 17);
    EXPECT_TRUE(right->note.startsWith("Fragment energy = "));
    EXPECT_NEAR(right->note.mid(18).section(' ', 0, 0).toDouble(), energy, 2);
    EXPECT_EQ(right->curves.size(), 6u);
    EXPECT_EQ(right->curves[5].legend, "5-Schiwietz");
    // The information lines.
    EXPECT_TRUE(graph->infoLines[0].contains(" + "));
    EXPECT_TRUE(graph->infoLines[1].startsWith("Calculations for "));
}

TEST_F(ChargePlotTest, MethodLine)
{
    struct Case
    {
        int method;
        bool width, global;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, false},
                 {3, false, true},  {4, false, true}, {5, false, false}};
    for (const Case &c : cases) {
        OptionsRecord->ChargeState = c.method;
        graph = PlotChargeDistributions(StripperBlock);
        const QString line = graph->infoLines[2];
        EXPECT_TRUE(line.startsWith(QString("Charge Distribution Method is &lt;%1&gt;").arg(c.method)));
        EXPECT_EQ(line.contains("Coefficient Width="), c.width) << c.method;
        EXPECT_EQ(line.contains("\"GLOBAL\" options:  Upper Boundary=70.0"), c.global) << c.method;
        EXPECT_EQ(OptionsRecord->ChargeState, c.method);
        Dispose(graph);
        graph = nullptr;
    }
}

TEST_F(ChargePlotTest, MeanChargesBehindTheWedge)
{
    OptionsRecord->ChargeState = 4;
    OptionsRecord->EquilibriumMode = 1;
    graph = PlotMeanCharges(wedge);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(OptionsRecord->ChargeState, 4);
    EXPECT_TRUE(graph->title.contains("mean ionic charge <b>q</b> after W"));
    ASSERT_EQ(graph->plots.size(), 1u);
    TMyPlot *plot = graph->plots[0];
    const ChargeScanGrid grid = ChargeScanGridFor(140, DistributionPointCount, 128);
    EXPECT_DOUBLE_EQ(plot->homeXMin, 0.001);
    EXPECT_DOUBLE_EQ(plot->homeXMax, 0.95 * grid.Last());
    EXPECT_DOUBLE_EQ(plot->homeYMax, 1.05 * 19); // Z + 1, widened by the y autoscale mode 1
    EXPECT_FALSE(plot->logY);
    EXPECT_EQ(plot->yTitle, "<q>");
    EXPECT_DOUBLE_EQ(plot->yMarkerCentre, 18);
    // The energy curve peaks at Z; six model curves, every mean within 0..Z.
    ASSERT_EQ(plot->curves.size(), 7u);
    EXPECT_EQ(plot->curves[0].weight, 18);
    for (size_t m = 1; m < 7; ++m) {
        const distribution2 &c = *plot->curves[m].curve;
        for (int i = 0; i <= c.n; ++i) {
            EXPECT_GE(c.values[i], 0);
            EXPECT_LE(c.values[i], 18);
        }
    }
    EXPECT_TRUE(graph->infoLines[2].endsWith("use NonEquilibrium option"));
}

// A fragment that stops before the wedge gives no rate: the mean-charge
// plot then shows no energy curve, even though the wedge still holds the
// distribution of an earlier transport, and its marker does not point at
// that earlier energy.
TEST_F(ChargePlotTest, MeanChargesWithoutRateIgnoreAnEarlierDistributionInTheBlock)
{
    graph = PlotMeanCharges(wedge);
    ASSERT_NE(graph, nullptr);
    const double earlier = graph->plots[0]->xMarkerCentre;
    EXPECT_GT(earlier, 50); // behind the wedge, from a 140 MeV/u beam
    Dispose(graph);
    graph = nullptr;
    ASSERT_TRUE(wedge->ExitMomentum);
    ASSERT_GT(wedge->ExitMomentum->MaxValue(), 0);

    Stripper()->SetThickness(50000, 1); // 50 g/cm2 of carbon stops 46Ar
    graph = PlotMeanCharges(wedge);
    ASSERT_NE(graph, nullptr);
    ASSERT_GT(wedge->ExitMomentum->MaxValue(), 0); // the earlier distribution is still there
    const TMyPlot *plot = graph->plots[0];
    // Weight 0 is not drawn: the six models alone.
    ASSERT_EQ(plot->curves.size(), 6u);
    EXPECT_FALSE(plot->curves[0].highlighted);
    EXPECT_EQ(plot->curves[0].legend, "0-Winger");
    const ChargeScanGrid grid = ChargeScanGridFor(140, DistributionPointCount, 128);
    distribution empty(0.001, grid.Last(), grid.points, "Energy", "Reglage");
    EXPECT_DOUBLE_EQ(plot->xMarkerCentre, empty.PeakCentroid(1));
    EXPECT_NE(plot->xMarkerCentre, earlier);
}

TEST_F(ChargePlotTest, TheModelsSideBySideAreEquilibriumFractions)
{
    // The options switch the non-equilibrium path on for the GLOBAL models
    // above 10 MeV/u; the six models at the working energy behind a thin
    // stripper are still the equilibrium fractions the title names.
    OptionsRecord->ChargeState = 3;
    OptionsRecord->EquilibriumMode = 1;
    OptionsRecord->UB_Global = 10;
    OptionsRecord->MinZ_Global = 2;
    Stripper()->SetThickness(0.05, 1);
    graph = PlotChargeDistributions(StripperBlock);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(OptionsRecord->EquilibriumMode, 1);
    const TMyPlot *right = graph->plots[1];
    ASSERT_EQ(right->curves.size(), 6u);

    const ChargeScanGrid grid = ChargeScanGridFor(140, DistributionPointCount, 256);
    distribution energy(0.001, grid.Last(), grid.points, "Energy", "Reglage");
    double working = 0;
    ASSERT_TRUE(EnergyBehindLayer(StripperBlock->ExitMomentum, *CurrentFragment, 140, energy, working));
    ASSERT_GT(working, OptionsRecord->UB_Global);
    OptionsRecord->EquilibriumMode = 0;
    const ModelFractions equilibrium = FractionsByModel(*CurrentFragment, *StripperBlock->material, working, true);
    OptionsRecord->EquilibriumMode = 1;
    for (int m = 3; m <= 4; ++m) {
        const distribution2 &shown = *right->curves[size_t(m)].curve;
        ASSERT_EQ(shown.n, 18) << m;
        for (int q = 1; q <= 18; ++q)
            EXPECT_NEAR(shown.values[q], equilibrium.percent[size_t(m)][size_t(q)],
                        1e-9 * std::max(1.0, equilibrium.percent[size_t(m)][size_t(q)]))
                << "model " << m << " q=" << q;
    }
}

TEST_F(ChargePlotTest, ZeroThicknessWarnsAndStillPlots)
{
    MessageRecorder messages;
    Stripper()->SetThickness(0, 1);
    BeginChargePlot(StripperBlock, true);
    ASSERT_EQ(messages.titled.size(), 1);
    EXPECT_EQ(messages.titled[0], "Charge states plot|Thickness of selected \n\rmaterial is equal to 0!");
    graph = PlotChargeDistributions(StripperBlock);
    ASSERT_NE(graph, nullptr);
    EXPECT_GE(graph->plots[0]->curves.size(), 4u);
    // A layer with thickness: no warning.
    messages.titled.clear();
    BeginChargePlot(wedge, true);
    EXPECT_TRUE(messages.titled.isEmpty());
}

TEST_F(ChargePlotTest, AFragmentThatNeverReachesTheLayer)
{
    // D1's slits beside the beam: nothing reaches the wedge.
    dipole->ApertureX.Slits.SetEdges(50, 60, 0, 0);
    BeginChargePlot(wedge, true);
    graph = PlotChargeDistributions(wedge);
    ASSERT_NE(graph, nullptr);
    TMyPlot *left = graph->plots[0];
    ASSERT_FALSE(left->curves.empty());
    // No energy curve (weight 0 is not drawn): the charge states alone.
    EXPECT_FALSE(left->curves[0].highlighted);
    EXPECT_EQ(left->curves[0].legend, "q=18  Z-q=0  ");
    EXPECT_EQ(graph->plots[1]->note, "Fragment energy = 140.0 MeV/u");
}

TEST_F(ChargePlotTest, LayerChooser)
{
    wedge->enabled = false;
    BLOCK *block = d2;
    {
        TInputAfterMaterialDlg dialog(nullptr, &block);
        EXPECT_EQ(dialog.windowTitle(), "Charge Distribution plot AFTER:");
        QComboBox *box = dialog.findChild<QComboBox *>("cmb_MATERIAL_NUMBER");
        ASSERT_EQ(box->count(), 2); // the disabled wedge is not offered
        EXPECT_EQ(box->itemText(0), "Target");
        EXPECT_EQ(box->itemText(1), "Stripper");
        dialog.findChild<QPushButton *>("pbCancel")->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(block, d2);
    }
    wedge->enabled = true;
    TInputAfterMaterialDlg dialog(nullptr, &block);
    QComboBox *box = dialog.findChild<QComboBox *>("cmb_MATERIAL_NUMBER");
    ASSERT_EQ(box->count(), 3);
    box->setCurrentIndex(2);
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(block, wedge);
}

} // namespace
