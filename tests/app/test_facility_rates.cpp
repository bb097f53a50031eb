// Facility rate tables drawn on the chart of nuclides, from small hand-made
// sets in a rates folder of the test's own.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/chart_maps.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2base_dlg.h"

#include <QColor>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class FacilityRatesTest : public StartedWindowTest
{
protected:
    QString savedRates;
    QSet<QWidget *> before;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedRates = RatesFolder;
        RatesFolder = tmp.filePath("rates");
        QDir().mkpath(RatesFolder);
        for (QWidget *w : QApplication::topLevelWidgets()) before.insert(w);
    }
    void TearDown() override
    {
        for (TGraph *graph : Graphs()) delete graph;
        RatesFolder = savedRates;
        StartedWindowTest::TearDown();
    }
    void Put(const QString &name, const QByteArray &text)
    {
        QFile file(RatesFolder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QList<TGraph *> Graphs() const
    {
        QList<TGraph *> graphs;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && !before.contains(w)) graphs << g;
        return graphs;
    }
    // The reachable-isotope chart of a 1-day run with 5 events, answering
    // (and recording) a warning box.
    gui_test::BoxSeen PlotReachable()
    {
        gui_test::BoxSeen seen;
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        window->PlotHalfLives(1, 1.0, 5);
        return seen;
    }
    // Runs the command, answering (and recording) a warning box.
    gui_test::BoxSeen Plot(int set, int mode)
    {
        gui_test::BoxSeen seen;
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        window->PlotFacilityRates(set, mode);
        return seen;
    }
};
// Its cases that leave the window as they found it share one.
using FacilityRatesOnSharedWindow = FacilityRatesTest;

TEST_F(FacilityRatesOnSharedWindow, RatePlotSpansTheNucleiOfTheTable)
{
    Put("BRAL_rate.cs", "! rates in pps\n50 82 1.5e3\n28 50 20\n40 60 3e5\n");
    const gui_test::BoxSeen seen = Plot(0, 0);
    EXPECT_FALSE(seen.shown);
    ASSERT_EQ(Graphs().size(), 1);
    TGraph *graph = Graphs()[0];
    EXPECT_EQ(graph->kind, 25);
    EXPECT_EQ(graph->windowTitle(), "BRAL PAC35 rates");
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(plot->cells.size(), 3u);
    EXPECT_DOUBLE_EQ(plot->homeXMin, 50 - 0.6);
    EXPECT_DOUBLE_EQ(plot->homeXMax, 82 + 0.6);
    EXPECT_DOUBLE_EQ(plot->homeYMin, 28 - 0.6);
    EXPECT_DOUBLE_EQ(plot->homeYMax, 50 + 0.6);
    EXPECT_EQ(plot->valueUnit, "pps");
    EXPECT_EQ(plot->xTitle, "Neutrons (N)");
    EXPECT_EQ(plot->yTitle, "Protons (Z)");
    EXPECT_EQ(plot->classMapFile, RatesFolder + "/BRAL_rate.iso");
    EXPECT_EQ(plot->legendClassFile, RatesFolder + "/BRAL_rate.isolist");
    EXPECT_TRUE(graph->infoLines[0].startsWith("<small>https://"));
    EXPECT_TRUE(graph->infoLines[0].endsWith("</small>; &nbsp;   The rates are estimated based on"));
    // What the installed set is: the program's own estimates, no in-flight fission.
    EXPECT_EQ(graph->infoLines[1], "the EPAX 2.15 cross section parameterization for fragmentation "
                                   "(this program's own estimates; in-flight fission is not included).");
    EXPECT_EQ(graph->infoLines[2],
              "Primary beam intensities and energies have been used from the PAC35 beam list");
    gui_test::SaveGrab(graph, "facility_rate_plot_test_set");
}

TEST_F(FacilityRatesOnSharedWindow, OneNucleusAndTheIsolSet)
{
    Put("ISOL_rate.cs", "50 82 7.5e6\n");
    Plot(3, 0);
    ASSERT_EQ(Graphs().size(), 1);
    const TGraph *graph = Graphs()[0];
    const TMyPlot *plot = graph->plots[0];
    EXPECT_DOUBLE_EQ(plot->homeXMin, 81.4);
    EXPECT_DOUBLE_EQ(plot->homeXMax, 82.6);
    EXPECT_DOUBLE_EQ(plot->homeYMin, 49.4);
    EXPECT_DOUBLE_EQ(plot->homeYMax, 50.6);
    EXPECT_EQ(plot->classMapFile, "");
    EXPECT_EQ(plot->legendClassFile, "");
    EXPECT_EQ(graph->infoLines[0],
              "p (70MeV,1 mA) + <sup>238</sup>U,     with 10 ms extraction and 5% efficiency");
    EXPECT_TRUE(graph->infoLines[1].startsWith("Use \"https://"));
}

TEST_F(FacilityRatesOnSharedWindow, BeamPlotReadsTheLegendClasses)
{
    Put("DOKA_rate108.cs", "50 82 1.5e3\n28 50 20\n");
    Put("DOKA_rate108.iso", "0\n0\n");
    Put("DOKA_rate108.isolist", "\"238U\" 255 0 0\n\"124Xe\" 0 0 255\n");
    EXPECT_FALSE(Plot(1, 1).shown);
    ASSERT_EQ(Graphs().size(), 1);
    TGraph *graph = Graphs()[0];
    EXPECT_EQ(graph->kind, 35);
    EXPECT_EQ(graph->windowTitle(), "DOKA fast beam rates (v.1.08) : 400 kW");
    const TMyPlot *plot = graph->plots[0];
    // The chart leaves the scene's right part to the board of named beams,
    // wide enough for their names at a readable size.
    EXPECT_EQ(plot->frameRect[0], 0);
    EXPECT_EQ(plot->frameRect[2], TMyPlot::ClassBoardChartRight);
    ASSERT_EQ(plot->legendClasses.size(), 2u);
    EXPECT_EQ(plot->legendClasses[0].name, "238U");
    EXPECT_EQ(plot->legendClasses[1].name, "124Xe");
    gui_test::SaveGrab(graph, "facility_beam_plot_test_set");
    EXPECT_EQ(graph->infoLines[2], "Primary beam intensities and energies based on 400 kW and 200 MeV/u for "
                                   "<sup>238</sup>U");
}

// The sets installed by the build (the program's own estimates): the rate
// plot and the beam plot of the 400 kW set, one cell per listed nucleus.
class InstalledFacilityRatesTest : public FacilityRatesTest
{
protected:
    void SetUp() override
    {
        FacilityRatesTest::SetUp();
        RatesFolder = savedRates;
    }
    int ListedNuclei(const QString &name) const
    {
        CrossSectionList list;
        list.SetFileName((RatesFolder + "/" + name).toLocal8Bit().constData(), nullptr);
        return list.Load(1) == 1 ? list.Count() : -1;
    }
};
// Its cases that leave the window as they found it share one.
using InstalledFacilityRatesOnSharedWindow = InstalledFacilityRatesTest;

TEST_F(InstalledFacilityRatesOnSharedWindow, RateAndBeamPlotsOfTheFacilitySet)
{
    const int listed = ListedNuclei("DOKA_rate108.cs");
    ASSERT_GT(listed, 1000);
    for (int mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(Plot(1, mode).shown);
        ASSERT_EQ(Graphs().size(), 1);
        TGraph *graph = Graphs()[0];
        EXPECT_EQ(graph->kind, mode == 0 ? 25 : 35);
        EXPECT_EQ(graph->windowTitle(), "DOKA fast beam rates (v.1.08) : 400 kW");
        const TMyPlot *plot = graph->plots[0];
        EXPECT_EQ(int(plot->cells.size()), listed);
        // From lithium (Z = 3) to uranium, neutron numbers from 0 up.
        EXPECT_DOUBLE_EQ(plot->homeYMin, 3 - 0.6);
        EXPECT_LE(plot->homeYMax, 92 + 0.6);
        EXPECT_GE(plot->homeXMin, -0.6);
        if (mode == 1) {
            ASSERT_EQ(plot->legendClasses.size(), 13u);
            EXPECT_EQ(plot->legendClasses[12].name, "238U");
        }
        gui_test::SaveGrab(graph,
                           mode == 0 ? "facility_rate_plot_doka_400kW" : "facility_beam_plot_doka_400kW");
        delete graph;
    }
}

struct WarningCase
{
    int set, mode;
    const char *title;
    const char *text;
};

// Each warning names the bare file, and no window opens.
TEST_F(FacilityRatesOnSharedWindow, MissingOrEmptyFilesWarn)
{
    Put("DOKA_rate107.cs", "! no rates yet\n");
    Put("DOKA_rate108b.cs", "50 82 1.5e3\n");
    for (const WarningCase &c : {WarningCase{0, 0, "File is absent!", "BRAL_rate.cs"},
                                 WarningCase{2, 0, "No data in the file!!", "DOKA_rate107.cs"},
                                 WarningCase{5, 1, "Can't open ISO-file!", "DOKA_rate108b.iso"}}) {
        const gui_test::BoxSeen seen = Plot(c.set, c.mode);
        EXPECT_TRUE(seen.shown) << c.title;
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_TRUE(Graphs().isEmpty()) << c.title;
    }
}

// The chart of the nuclei a facility run would find (half-lives, mode 1):
// rates of the test's own for two nuclei of unknown decay mode and a known
// one, the colour board installed by the build. 1 day x 86400 s x 2e-4 pps /
// 5 events = 3.5 > 1 marks the first; 1e-5 pps gives 0.17 and a known
// nucleus is never marked, whatever its rate.
TEST_F(FacilityRatesOnSharedWindow, ReachableIsotopesChart)
{
    const QString savedBoard = TableIso25ListFile;
    const int savedDimension = PlotDimension;
    const std::vector<char> savedWorking(WorkingChartMap, WorkingChartMap + ChartMapSize);
    PlotDimension = 0;
    std::vector<std::pair<int, int>> unknown;
    for (int Z = 30; Z <= 90 && unknown.size() < 2; ++Z)
        for (int N = 0; N <= 130 && unknown.size() < 2; ++N)
            if (DecayModeMap[Z * ChartRowLength + N] == '@') unknown.push_back({Z, N});
    ASSERT_EQ(unknown.size(), 2u);
    ASSERT_EQ(DecayModeCode(50, 82), DecayBetaMinus);
    Put("DOKA_rate.cs", QString("%1 %2 2e-4\n%3 %4 1e-5\n50 82 1e9\n")
                            .arg(unknown[0].first)
                            .arg(unknown[0].second)
                            .arg(unknown[1].first)
                            .arg(unknown[1].second)
                            .toLatin1());
    ASSERT_TRUE(QFile::copy(savedRates + "/DOKA_decay.isolist", RatesFolder + "/DOKA_decay.isolist"));
    EXPECT_FALSE(PlotReachable().shown);
    EXPECT_EQ(WorkingMapCode(unknown[0].first, unknown[0].second), FacilityMarkCode);
    EXPECT_EQ(WorkingMapCode(unknown[1].first, unknown[1].second), DecayUnknown);
    EXPECT_EQ(WorkingMapCode(50, 82), DecayBetaMinus);
    EXPECT_EQ(PlotDimension, 1);
    EXPECT_EQ(TableIso25ListFile, RatesFolder + "/DOKA_decay.isolist");
    ASSERT_EQ(Graphs().size(), 1);
    TGraph *graph = Graphs()[0];
    EXPECT_EQ(graph->kind, 35);
    const TMyPlot *plot = graph->plots[0];
    // N 0..130 along x against Z, the top fixed at 93.4.
    EXPECT_EQ(plot->xTitle, "Neutrons (N)");
    EXPECT_EQ(plot->yTitle, "Protons (Z)");
    EXPECT_DOUBLE_EQ(plot->homeYMax, 93.4);
    EXPECT_GE(plot->homeXMin, -0.4);
    EXPECT_LE(plot->homeXMax, 130.4);
    EXPECT_GT(plot->cells.size(), 1000u);
    EXPECT_EQ(plot->classMapFile, "");
    EXPECT_EQ(plot->legendClassFile, RatesFolder + "/DOKA_decay.isolist");
    // One board entry per decay-mode code 1..18, then the mark.
    ASSERT_EQ(plot->legendClasses.size(), 19u);
    EXPECT_EQ(plot->legendClasses[0].name, "Stable");
    EXPECT_EQ(plot->legendClasses[16].name, "Beta- & Beta-n decay");
    EXPECT_EQ(plot->legendClasses[FacilityMarkCode - 1].name, "A: new isotope within reach");
    // The chart's own red for beta+ (stored blue-green-red as 255).
    EXPECT_EQ(plot->legendClasses[1].colour, QColor(255, 0, 0));
    EXPECT_EQ(graph->infoLines[0],
              "using the installed DOKA rates (v.1.08, 400 kW), this program's own estimates based on");
    EXPECT_EQ(graph->infoLines[1], "EPAX 2.15 for projectile fragmentation; in-flight fission is not included");
    EXPECT_EQ(graph->infoLines[2], "for \"new\" isotopes    &rarr;    Number of days to run: 1;     Minimum number "
                                   "of events: 5");
    delete graph;

    // Without a rate file: a warning, then the chart without marks.
    QFile::remove(RatesFolder + "/DOKA_rate.cs");
    const gui_test::BoxSeen absent = PlotReachable();
    EXPECT_EQ(absent.title + "|" + absent.text, "No file!|DOKA rate file is absent!");
    EXPECT_EQ(WorkingMapCode(unknown[0].first, unknown[0].second), DecayUnknown);
    ASSERT_EQ(Graphs().size(), 1);
    delete Graphs()[0];

    // Without the board: its warning and no plot.
    Put("DOKA_rate.cs", "50 82 1e9\n");
    QFile::remove(RatesFolder + "/DOKA_decay.isolist");
    const gui_test::BoxSeen board = PlotReachable();
    EXPECT_EQ(board.title + "|" + board.text, "Can't open ISOLIST-file!|DOKA_decay.isolist");
    EXPECT_TRUE(Graphs().isEmpty());
    TableIso25ListFile = savedBoard;
    PlotDimension = savedDimension;
    std::copy(savedWorking.begin(), savedWorking.end(), WorkingChartMap);
}

} // namespace
