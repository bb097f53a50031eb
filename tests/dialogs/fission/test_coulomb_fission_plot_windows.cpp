// The plot windows of Coulomb fission as the user sees them: their
// sub-plots, ranges, curves with their weights, markers and information
// lines, the electromagnetic plots running to their end through Esc with
// the settings as they were, a stop with Esc of the fragment plots, and the
// dispatcher's cached table untouched by the fragment plots.
#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"

#include "core/nuclei/element.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/coulomb_fission_plots.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "support/fission_fixture.h"
#include "support/graph_windows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Presses Esc in the progress gauge of the first plot window that shows one
// and answers Yes to the question that follows. The answer needs a timer of
// its own: a timer does not fire again inside its own handler, where the
// question waits.
class EscapeInPlot
{
public:
    bool pressed = false;
    EscapeInPlot()
    {
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        QObject::connect(&press, &QTimer::timeout, [this] {
            if (pressed) return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *graph = qobject_cast<TGraph *>(w); graph && graph->progressActive) {
                    pressed = true;
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(&graph->gauge, &esc);
                    return;
                }
        });
        answer.start(5);
        press.start(0);
    }

private:
    QTimer answer, press;
};

// 238U at 500 MeV/u on gold.
using EMExcitationWindowTest = UraniumOnGoldTest;

// The window the plot opened and left open.
template <class Plot>
TGraph *Opened(Plot plot)
{
    const QList<TGraph *> before = GraphWindows();
    plot();
    return NewGraphWindow(before);
}

TEST_F(EMExcitationWindowTest, FourSubPlotsWithTheirCurvesAndLines)
{
    TGraph *graph = Opened(PlotEMExcitation);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Electromagnetic excitation");
    EXPECT_EQ(graph->mode, 1);
    ASSERT_EQ(graph->plotCount, 4);
    const size_t counts[4] = {4, 3, 6, 5};
    for (int p = 0; p < 4; ++p) {
        TMyPlot *plot = graph->plots[p];
        ASSERT_EQ(plot->curves.size(), counts[p]) << p;
        EXPECT_EQ(plot->curves[0].curve->n, 32);
    }
    EXPECT_EQ(graph->plots[2]->curves[5].legend, "dSigma/dE");
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMin, 2);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 38);
    const Compound &gold = *TargetBlock->material;
    EXPECT_DOUBLE_EQ(graph->plots[1]->homeXMin, AdiabaticityParameterChecked(2, *Projectile, gold, 500));
    EXPECT_DOUBLE_EQ(graph->plots[1]->homeXMax, AdiabaticityParameterChecked(38, *Projectile, gold, 500));
    const double B = CoulombFissionBarrier(*Projectile);
    for (int p : {0, 2, 3}) EXPECT_DOUBLE_EQ(graph->plots[p]->xMarkerCentre, B) << p;
    EXPECT_EQ(graph->plots[1]->xMarkerHalfWidth, 0);
    EXPECT_DOUBLE_EQ(graph->plots[3]->yMarkerCentre, 1);
    EXPECT_TRUE(graph->plots[0]->logY);
    EXPECT_FALSE(graph->plots[3]->logY);
    // Line 1: the Simpson integral of the sum, as the engine gives it.
    EMExcitationCurves c;
    FillEMExcitationCurves(c, *Projectile, gold, 500, {});
    EXPECT_EQ(graph->infoLines[1],
              QString::asprintf("Total EM excitation cross section: %.3f barn", c.totalBarn));
    EXPECT_TRUE(
        graph->infoLines[2].startsWith(QString::asprintf("Fission &rarr;  CS: %.1f mb;", c.fissionCS)));
    EXPECT_TRUE(graph->infoLines[2].endsWith(QString::asprintf("): %.1f MeV", B)));
    EXPECT_TRUE(graph->infoLines[0].contains(" + "));
    Dispose(graph);
}

TEST_F(EMExcitationWindowTest, EscInTheGaugeDoesNotStopThePlotAndTheSettingsComeBack)
{
    NPevaporation = 11;
    for (int i = 0; i < DecayChannelCount; ++i) ChannelSwitches[i] = int16_t(i % 3 == 0);
    const DeexcitationSettings before = DeexcitationSettings::Current();
    TGraph *graph = nullptr;
    {
        EscapeInPlot escape;
        graph = Opened(PlotEMExcitation);
        EXPECT_TRUE(escape.pressed);
    }
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    EXPECT_EQ(StopFlag, 0);
    EXPECT_FALSE(graph->progressActive);
    // Every one of the 33 points was computed: the sum and the fission
    // channel at 38 MeV, far above the barrier of 238U, are not 0.
    EXPECT_GT(graph->plots[0]->curves[3].curve->values[32], 0);
    EXPECT_GT(graph->plots[2]->curves[0].curve->values[32], 0);
    Dispose(graph);
}

TEST_F(EMExcitationWindowTest, CrossSectionsAgainstBeamEnergy)
{
    TGraph *graph = Opened(PlotEMCrossSectionsVsEnergy);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Electromagnetic & EM Fission cross sections");
    EXPECT_EQ(graph->mode, 0);
    ASSERT_EQ(graph->plotCount, 2);
    for (TMyPlot *plot : graph->plots) {
        ASSERT_EQ(plot->curves.size(), 2u);
        EXPECT_EQ(plot->curves[0].curve->n + 1, 7);
        EXPECT_EQ(plot->curves[1].curve->x[6], 3000);
        EXPECT_EQ(plot->homeXMax, 3100);
    }
    EXPECT_EQ(graph->plots[1]->yTitle, "Average fission deexcitation energy (MeV)");
    EXPECT_TRUE(graph->infoLines[0].isEmpty());
    EXPECT_TRUE(graph->infoLines[2].isEmpty());
    Dispose(graph);
}

// 238U at 1 GeV/u on lead, fragments without post-scission evaporation where
// the options decide, and the dispatcher's table of manual Coulomb fission.
class FragmentWindowTest : public CoulombFissionFragmentTest
{
protected:
    void SetUp() override
    {
        CoulombFissionFragmentTest::SetUp();
        OptionsRecord->FisDeexcitFunctionPoints = 2;
        savedMode = FissionCSNormalizationMode;
        CreateCrossSectionDispatcher(nullptr);
    }
    void TearDown() override
    {
        FissionCSNormalizationMode = savedMode;
        CoulombFissionFragmentTest::TearDown();
    }
    std::vector<double> DispatcherValues()
    {
        std::vector<double> v;
        for (int A : {100, 132, 140, 146})
            v.push_back(CrossSectionDispatcher->CoulombFissionCS(A, 54 - (140 - A) / 3, false));
        return v;
    }
    int savedMode = 1;
};

TEST_F(FragmentWindowTest, EscInTheGaugeDoesNotStopTheSummary)
{
    FissionCSNormalizationMode = 0;
    TGraph *graph = nullptr;
    {
        EscapeInPlot escape;
        graph = PlotFissionFragmentCS(nullptr, 0);
        EXPECT_TRUE(escape.pressed);
    }
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(StopFlag, 0);
    // All six steps were computed: the mass yield of the last one (70 MeV
    // above the barrier) is not 0 at the setting fragment's A = 140.
    const distribution2 &last = *graph->plots[3]->curves[5].curve;
    EXPECT_GT(last.values[140 - 4], 0);
    Dispose(graph);
}

TEST_F(FragmentWindowTest, SummaryWithBothNormalisations)
{
    const std::vector<double> before = DispatcherValues();
    const FissionCS *table = CoulombFissionTable;
    FissionCSNormalizationMode = 0;
    TGraph *graph = PlotFissionFragmentCS(nullptr, 0);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Fission fragment cross sections");
    ASSERT_EQ(graph->plotCount, 4);
    for (TMyPlot *plot : graph->plots) {
        ASSERT_EQ(plot->curves.size(), 6u);
        for (const PlotCurve &c : plot->curves) EXPECT_EQ(c.weight, 1);
        EXPECT_TRUE(plot->logY);
    }
    EXPECT_EQ(graph->plots[0]->curves[2].legend, "dEx=7   ");
    EXPECT_EQ(graph->plots[2]->xTitle, "Protons");
    EXPECT_EQ(graph->plots[3]->note, "CS versus Mass number");
    EXPECT_EQ(graph->plots[3]->xMarkerCentre, 140);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMin, 1.5);
    EXPECT_DOUBLE_EQ(graph->plots[0]->homeXMax, 144.5);
    // The lower y limit is 1 % of the middle value of the 1 MeV curve (the
    // frame's autoscale lowers it to 1 % of the raised top when that is less).
    for (TMyPlot *plot : graph->plots) {
        const distribution2 &first = *plot->curves[0].curve;
        double top = 0;
        for (const PlotCurve &c : plot->curves) top = std::max(top, c.weight * c.curve->MaxValue());
        EXPECT_DOUBLE_EQ(plot->homeYMin, std::min(0.01 * first.values[first.n / 2], 0.01 * 1.15 * top));
    }
    EXPECT_EQ(graph->infoLines[2], "Total fission cross section is normalized to 1 mb");
    EXPECT_TRUE(graph->infoLines[0].isEmpty());
    Dispose(graph);

    // Weighted by the EM-fission function: the steps beyond it are not drawn.
    FissionCSNormalizationMode = 1;
    graph = PlotFissionFragmentCS(nullptr, 0);
    ASSERT_NE(graph, nullptr);
    distribution function(0, 1, 16);
    FissionProbabilityVsExcitation(nullptr, function, MidTargetBeamEnergy(), 70);
    const double B = CoulombFissionBarrier(*Projectile);
    size_t drawn = 0;
    for (double step : FragmentCSPlotData::Steps)
        if (B + step <= function.last) ++drawn;
    ASSERT_LT(drawn, 6u);
    for (TMyPlot *plot : graph->plots) {
        ASSERT_EQ(plot->curves.size(), drawn);
        for (const PlotCurve &c : plot->curves) EXPECT_GT(c.weight, 0);
        EXPECT_EQ(plot->yTitle, "d(CS)/d(Ex) [mb/MeV]");
    }
    EXPECT_EQ(graph->infoLines[2], "Normalized to fission deexcitation channel of EM excitation");
    EXPECT_FALSE(graph->infoLines[0].isEmpty());
    Dispose(graph);
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(DispatcherValues(), before);
}

TEST_F(FragmentWindowTest, PartialFormAndExcitationFunctions)
{
    const std::vector<double> before = DispatcherValues();
    FissionCSNormalizationMode = 0;
    TGraph *graph = PlotFissionFragmentCS(nullptr, 1);
    ASSERT_NE(graph, nullptr);
    const char *notes[4] = {"Ninit = 86", "N = 86", "Z = 54", "A = 140"};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(graph->plots[p]->note, notes[p]);
    EXPECT_EQ(graph->plots[2]->xTitle, "Neutrons");
    EXPECT_EQ(graph->plots[2]->xMarkerCentre, 86);
    EXPECT_EQ(graph->plots[0]->drawMethod, 0);
    Dispose(graph);

    graph = PlotFragmentExcitationFunctions(nullptr, 0, 4);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Fission fragment excitation functions");
    ASSERT_EQ(graph->plotCount, 1);
    TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(plot->curves.size(), 5u); // 138Xe to 142Xe
    EXPECT_FALSE(plot->logY);
    const double B = CoulombFissionBarrier(*Projectile);
    EXPECT_DOUBLE_EQ(plot->xMarkerCentre, B);
    EXPECT_DOUBLE_EQ(plot->homeXMin, std::max(0.0, B - 1));
    EXPECT_DOUBLE_EQ(plot->homeXMax, B + 111);
    EXPECT_EQ(plot->xTitle, "Excitation energy (MeV)");
    // y from the smallest positive value of the curves (or 1 % of the raised
    // top, when that is less) to the largest.
    double smallest = 0, largest = 0;
    for (const PlotCurve &c : plot->curves)
        for (int i = 0; i <= c.curve->n; ++i) {
            const double v = c.curve->values[i];
            largest = std::max(largest, v);
            if (v > 0 && (smallest == 0 || v < smallest)) smallest = v;
        }
    ASSERT_GT(smallest, 0);
    EXPECT_DOUBLE_EQ(plot->homeYMin, std::min(smallest, 0.01 * 1.15 * largest));
    Dispose(graph);
    EXPECT_EQ(DispatcherValues(), before);
}

TEST_F(FragmentWindowTest, BarrierPotential)
{
    FusionFissionCompound(146);
    TGraph *graph = Opened(PlotFissionBarrierPotential);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->windowTitle().startsWith("Potential energy at fission barrier for "));
    ASSERT_EQ(graph->plotCount, 1);
    TMyPlot *plot = graph->plots[0];
    ASSERT_EQ(plot->curves.size(), 2u);
    EXPECT_EQ(plot->curves[0].legend, "V(LD)");
    EXPECT_EQ(plot->curves[1].curve->n + 1, 143);
    EXPECT_EQ(plot->xMarkerCentre, 73);
    EXPECT_EQ(plot->yMarkerCentre, 0);
    EXPECT_DOUBLE_EQ(plot->homeXMin, 1.5);
    EXPECT_DOUBLE_EQ(plot->homeXMax, 144.5);
    EXPECT_EQ(plot->xTitle, "Neutron Number");
    // The stored C values, not doubled.
    EXPECT_TRUE(graph->infoLines[1].contains("N = 82;")) << graph->infoLines[1].toStdString();
    EXPECT_TRUE(graph->infoLines[1].contains("2C = 1.40 MeV"));
    EXPECT_TRUE(graph->infoLines[2].contains("dU = -5.50 MeV"));
    EXPECT_TRUE(graph->infoLines[2].contains("2C = 0.16 MeV"));
    Dispose(graph);
}

} // namespace
