// The report "Monte Carlo transmission statistics by blocks" on runs whose
// counters are set by hand: the chain Target, Stripper (no thickness), the
// dipole D1 and the material M1, the last block of the run. Every expected
// number below is worked by hand from the counters the test sets.
#include "plot/show_mc_trans.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "transmission/mc_transmission.h"

#include "support/chain_fixture.h"
#include "support/graph_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A run that is never traced: the report reads only its ion, its gates and
// its last block.
class CountedRun : public MCtransmission
{
public:
    // Builds just enough of an ion for a row of the report. The nuclide (Z, N), the reaction
    // number and the charges become cells of the isotope table, and the last block tells the
    // report where its walk along the chain ends.
    CountedRun(int Z, int N, int reaction, BLOCK *last) : MCtransmission(Ccalc(Z, N), 0, 2)
    {
        ion->valueCount = 40;
        // The trailing parentheses zero the array, so columns no test sets read as 0 instead of
        // leftover memory.
        ion->values = new double[40]();
        ion->values[Ccalc::ReactionColumn] = reaction;
        ion->ResizeStages();
        // Sets the charge equal to Z at the stages, which the report prints as 6+ and 6+ for
        // carbon and as 5+ and 5+ for boron.
        ion->SetAllCharges(Z);
        lastBlock = last;
        for (MCgate &g : gate) g = MCgate();
    }
    int Prepare() override { return 1; }
    int TraceEvent(double &x, double &y) override
    {
        x = y = 0;
        return 1;
    }
};

// Fills a block's or gate's counters through the same AddParticle and AddLoss calls, one particle
// at a time. A pair is (loss reason, number lost): {1000, {{4, 10}}} means 1000 entered and 10
// were lost for reason 4, leaving 990. Losses are part of the entered number, so their sum must
// not exceed it.
void Count(BlockMcCounters &c, int entered, const std::vector<std::pair<int, int>> &losses)
{
    // Starting from zero lets a test overwrite what SetUp counted, as the bore test does for D1.
    c.Reset();
    for (int i = 0; i < entered; ++i) c.AddParticle();
    for (auto [reason, n] : losses)
        for (int i = 0; i < n; ++i) c.AddLoss(reason);
}

// Holds a chain with known counters and one plot window. SetUp fills the block counters, a test
// then calls Window to attach its runs, and the report is built from both. Block counters feed the
// All row and the block table, while the per-run counts feed only the isotope rows.
class McStatisticsTest : public FactoryChainTest
{
protected:
    BLOCK *D1 = nullptr, *M1 = nullptr;
    std::unique_ptr<TGraph> graph;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        // The whole-report test relies on two stages: it expects exactly the charge columns q1 and
        // q2.
        OptionsRecord->StageCount = 2;
        D1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        M1 = MakeBlock(BLOCK::Material, "M1", nullptr);
        // 1000 ions enter; the zero-thickness stripper's slits take 10, D1
        // loses 3 to its angular acceptance and 7 to its slits, M1 stops 98.
        Count(TargetBlock->McCounters, 1000, {});
        // The stripper gets no row of its own in the expected report, yet its 990/1000 still
        // enters the total transmission.
        Count(StripperBlock->McCounters, 1000, {{4, 10}});
        // The entered number is what the block before let through: 1000 - 10 = 990 here, then 990
        // - 3 - 7 = 980 for M1, of which 980 - 98 = 882 remain.
        Count(D1->McCounters, 990, {{2, 3}, {4, 7}});
        Count(M1->McCounters, 980, {{6, 98}});
        // Gate counters sit in the target block, whereas the switches that make a gate act sit in
        // the run. A test has to set both.
        auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
        for (BlockMcCounters &c : target->GateCounters) c.Reset();
    }
    void TearDown() override
    {
        // The window goes first because its runs still point to blocks of the chain. Pending
        // deferred deletions are then carried out by hand, since no event loop is running, and
        // only after that is the chain taken down.
        graph.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FactoryChainTest::TearDown();
    }

    // A kind-28 window holding the runs, with their generated and passed
    // event counts.
    TMyPlot *Window(const std::vector<CountedRun *> &runs, const std::vector<std::pair<int, int>> &counts)
    {
        // Assigning the new window destroys the one from an earlier call, together with its plot,
        // so a test may call this twice.
        graph = std::make_unique<TGraph>(nullptr, 28, 1);
        graph->SetTitleText("Transmission");
        graph->CreatePlots(1, false);
        TMyPlot *plot = graph->plots[0];
        plot->mcSourceMode = 1; // rows of calculated fragments, as the runs carry
        // Sized to the number of runs, so that no run is refused: a full plot releases the item it
        // is handed. The plot takes over the runs, and the tests do not delete them.
        plot->AllocateMonteCarlo(int(runs.size()));
        for (CountedRun *r : runs) plot->AddMonteCarloItem(r);
        // The counter tables are one-based, so run k has its counts in entry k + 1. The first
        // number of a pair is the events passed, the second the events tried.
        for (size_t k = 0; k < counts.size(); ++k) {
            plot->mcAccepted->values[k + 1] = counts[k].first;
            plot->mcTried->values[k + 1] = counts[k].second;
        }
        return plot;
    }
};

} // namespace

// Checks that the total comes from the block counters. The run's own counts are 0 of 0 here, and
// the total is still 88.2%.
TEST_F(McStatisticsTest, AllRowIsTheProductOfBlocksAndActiveGates)
{
    auto *run = new CountedRun(6, 6, 0, M1);
    Window({run}, {{0, 0}});
    {
        TShowMCtrans report(nullptr, graph.get());
        // 990/1000 x 980/990 x 882/980 = 882/1000.
        EXPECT_NEAR(report.Transmission(), 88.2, 1e-9);
        EXPECT_EQ(report.Initial(), 1000);
        EXPECT_EQ(report.Passed(), 882);
        EXPECT_TRUE(report.Report().contains("<td colspan=\"2\"><font color=\"red\"><b>88.20%</b></font></td>"));
    }
    // Gate 1 (AND) lets half of its 882 pass; gate 2 has no condition and
    // gate 3 is off: neither acts.
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    // Half of the 882 are lost, so the total becomes 88.2 x 0.5 = 44.1% and 441 ions pass.
    Count(target->GateCounters[0], 882, {{1, 441}});
    // Gates 2 and 3 are given counters that lose everything. If either one acted by mistake, the
    // total would fall to 0, so the 44.1 below proves that both are skipped.
    Count(target->GateCounters[1], 882, {{1, 882}});
    Count(target->GateCounters[2], 882, {{1, 882}});
    run->gate[0].enabled = true;
    run->gate[0].condition = 1;
    run->gate[1].enabled = true;
    run->gate[1].condition = 0;
    run->gate[2].enabled = false;
    run->gate[2].condition = 2;
    TShowMCtrans report(nullptr, graph.get());
    EXPECT_NEAR(report.Transmission(), 44.1, 1e-9);
    EXPECT_EQ(report.Passed(), 441);
    EXPECT_TRUE(report.Report().contains("<tr><td>Filter-gate1</td><td>50.00%</td></tr>"));
    EXPECT_FALSE(report.Report().contains("Filter-gate2"));
    EXPECT_FALSE(report.Report().contains("Filter-gate3"));
}

// With D1 as the last block the product is 990/1000 x 980/990 = 98.0%. M1 keeps its 98 losses in
// the counters, so including it would give 88.2%.
TEST_F(McStatisticsTest, WalkStopsAtTheRunsLastBlock)
{
    // A last block D1: M1's losses neither enter T nor get a row.
    Window({new CountedRun(6, 6, 0, D1)}, {{0, 0}});
    TShowMCtrans report(nullptr, graph.get());
    EXPECT_NEAR(report.Transmission(), 98.0, 1e-9);
    EXPECT_TRUE(report.Report().contains(">D1<"));
    EXPECT_FALSE(report.Report().contains(">M1<"));
}

TEST_F(McStatisticsTest, IsotopeTransmissionsAndErrors)
{
    // (passed, initial) -> transmission and error, worked by hand:
    // T = p/i x 100, dT = sqrt(p)/i x 100 with 1 for sqrt(p) when p < 2.
    struct Case
    {
        int passed, initial;
        const char *T, *dT;
    } cases[] = {
        {0, 200, "0%", "0.50%"},      // dT = 1/200: at or below 1 two decimals
        {1, 100, "1.0000%", "1.00%"}, // T = 1 exactly is not above 1
        {100, 100, "100.0%", "10.0%"},
        {50, 400, "12.50%", "1.8%"},     // dT = 7.0711/400 = 1.768
        {3, 1000, "0.3000%", "0.17%"},   // dT = 1.7321/1000 = 0.1732
        {2, 3, "66.67%", "47.1%"},       // dT = 1.4142/3 = 0.4714
        {1, 1, "100.0%", "100%"},        // dT = 1/1 = 100: "%.0f%%"
        {9801, 10000, "98.01%", "0.99%"} // dT = 99/10000
    };
    // Runs and counts are filled in step, since Window matches them by position.
    std::vector<CountedRun *> runs;
    std::vector<std::pair<int, int>> counts;
    for (const Case &c : cases) {
        runs.push_back(new CountedRun(6, 6, 0, M1));
        counts.push_back({c.passed, c.initial});
    }
    Window(runs, counts);
    TShowMCtrans report(nullptr, graph.get());
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case &c = cases[k];
        // The pattern starts at the passed cell and leaves out the row number and ion, which
        // precede it. Percent signs inside the inserted texts are followed by "<" or ")", not by a
        // digit, so later arg calls do not take them for place markers.
        const QString row = QString("<td>%1</td><td>%2</td><td>%3</td><td>(+/-%4)</td>")
                                .arg(c.passed)
                                .arg(c.initial)
                                .arg(c.T)
                                .arg(c.dT);
        EXPECT_TRUE(report.Report().contains(row)) << row.toStdString();
    }
}

// Both formats use four decimals up to and including 1 and two above it; they differ only at
// exactly 100. The format follows the unrounded value: 99.996 is not 100, so it prints as
// "100.00%" even as a transmission. 1.005 prints as 1.00 because its nearest double lies slightly
// below 1.005.
TEST_F(McStatisticsTest, NumberFormatsAtTheirEdges)
{
    struct Case
    {
        double v;
        const char *transmission, *reason;
    } cases[] = {
        {0, "0.0000%", "0.0000%"},         {100, "100.0%", "100.00%"},   {1, "1.0000%", "1.0000%"},
        {0.5, "0.5000%", "0.5000%"},       {1.005, "1.00%", "1.00%"},    {99.996, "100.00%", "100.00%"},
        {47.126, "47.13%", "47.13%"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TShowMCtrans::TransmissionText(c.v).toStdString(), c.transmission) << c.v;
        EXPECT_EQ(TShowMCtrans::ReasonText(c.v).toStdString(), c.reason) << c.v;
    }
    // The isotope texts treat zero apart and give a bare "0%", where TransmissionText gives
    // "0.0000%".
    EXPECT_EQ(TShowMCtrans::IsotopeText(0).toStdString(), "0%");
    EXPECT_EQ(TShowMCtrans::IsotopeErrorText(0).toStdString(), "0%");
}

// Compares the complete HTML, so a change of wording, order or markup in the report shows up here.
TEST_F(McStatisticsTest, WholeReportOfATwoIsotopeRun)
{
    graph.reset();
    auto *carbon = new CountedRun(6, 6, 0, M1);
    auto *boron = new CountedRun(5, 6, 1, M1);
    Window({carbon, boron}, {{0, 200}, {1, 100}});
    graph->SetInfoLineText("line 0", 0);
    graph->SetInfoLineText("line 2", 2);
    TShowMCtrans report(nullptr, graph.get());
    const QString rule = "<hr style=\"text-align:left;margin-left:0;height:1px;border-width:1;color:red;"
                         "background-color:green\">";
    // Separator put before a block's cells. It ends by opening the next table row, which is why
    // the block texts below begin with a cell, and it also appears once after the last block.
    const QString blue = "<tr><td colspan=\"2\"><hr style=\"text-align:left;margin-left:0;height:1px;"
                         "border-width:0;color:blue;background-color:blue\"></td></tr><tr>";
    // Reasons within a block are taken one after the other, relative to what the previous reason
    // left. For D1 the angular acceptance is 987/990 = 99.70% and the slits are 980/987 = 99.29%;
    // their product is the block's 980/990 = 98.99%.
    const QString expected =
        "<br><b> &nbsp;   <font color=\"green\"><font size=3>Transmission</font></font></b><br><br>"
        "line 0<BR><font color=\"blue\">line 2</font><BR>" +
        rule +
        "<table border=0 cellspacing=6><tr>"
        "<td width=\"30\"><font color=\"green\">#</font></td>"
        "<td width=\"50\"><font color=\"green\">Ion</font></td>"
        "<td width=\"50\"><font color=\"green\">N of<br>Passed</font></td>"
        "<td width=\"50\"><font color=\"green\">N of<br>Initial</font></td>"
        "<td width=\"100\" colspan=\"2\"><font color=\"green\">Transmission</font></td>"
        "<td width=\"30\"><font color=\"green\">Z</font></td>"
        "<td width=\"30\"><font color=\"green\">N</font></td>"
        "<td width=\"40\"><font color=\"green\">Reac-<br>tion</font></td>"
        "<td width=\"30\"><font color=\"green\">q1</font></td>"
        "<td width=\"30\"><font color=\"green\">q2</font></td>"
        "<td><font color=\"green\">...</font></td></tr>"
        "<tr><td><font color=\"red\">All</font></td><td> </td>"
        "<td><font color=\"red\">882</font></td><td><font color=\"red\">1000</font></td>"
        "<td colspan=\"2\"><font color=\"red\"><b>88.20%</b></font></td></tr>"
        "<tr><td>1</td><td><b><sup>12 </sup>C</b></td><td>0</td><td>200</td><td>0%</td><td>(+/-0.50%)</td>"
        "<td>6</td><td>6</td><td> R0</td><td>6+</td><td>6+</td></tr>"
        "<tr><td>2</td><td><b><sup>11 </sup>B</b></td><td>1</td><td>100</td><td>1.0000%</td><td>(+/-1.00%)</td>"
        "<td>5</td><td>6</td><td> R1</td><td>5+</td><td>5+</td></tr>"
        "</table>"
        "<BR>" +
        rule + "<table border=0 cellspacing=4>" + blue +
        "<td width=\"130\"><font  color=\"blue\"><b>Target</b></font></td>"
        "<td><font  color=\"blue\"><b>100.0%</b></font></td></tr>" +
        blue +
        "<td width=\"130\"><font  color=\"blue\"><b>D1</b></font></td>"
        "<td><font  color=\"blue\"><b>98.99%</b></font></td></tr>"
        "<tr><td>Angular acceptance</td><td>99.70%</td></tr>"
        "<tr><td>Slits</td><td>99.29%</td></tr>" +
        blue +
        "<td width=\"130\"><font  color=\"blue\"><b>M1</b></font></td>"
        "<td><font  color=\"blue\"><b>90.00%</b></font></td></tr>"
        "<tr><td>NoStopped</td><td>90.00%</td></tr>" +
        blue + "</table>";
    EXPECT_EQ(report.Report().toStdString(), expected.toStdString());
    EXPECT_EQ(report.windowTitle(), " Monte Carlo transmission statistics by blocks");
}

TEST_F(McStatisticsTest, BoreRowsOnlyWithTheBoreOption)
{
    // Replaces D1's losses with 99 for reason 8. The counters stay the same for both reports, so
    // the option alone decides whether the row appears.
    Count(D1->McCounters, 990, {{8, 99}});
    Window({new CountedRun(6, 6, 0, M1)}, {{0, 0}});
    {
        OptionsRecord->Use_bore = 0;
        TShowMCtrans report(nullptr, graph.get());
        EXPECT_FALSE(report.Report().contains("Inside of bounds"));
    }
    OptionsRecord->Use_bore = 1;
    TShowMCtrans report(nullptr, graph.get());
    // 891 of the 990 that reached the bore check stayed inside.
    EXPECT_TRUE(report.Report().contains("<tr><td>Inside of bounds</td><td>90.00%</td></tr>"));
}

// The action opens the report on the window's run without blocking; a plot
// that has no run yet gets the report of its empty tables.
TEST_F(McStatisticsTest, ActionOpensTheReportWithOrWithoutARun)
{
    // The action hands back no pointer, so the report is looked up by type among the top-level
    // widgets. The last match wins, so an earlier report must be gone before the next is opened.
    const auto openedReport = [] {
        QPointer<TShowMCtrans> report;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<TShowMCtrans *>(w)) report = r;
        return report;
    };
    // Closing only schedules the deletion, so it is carried out here at once. The QPointer turning
    // null then proves that the report deletes itself on close.
    const auto closeReport = [](QPointer<TShowMCtrans> &report) {
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(report);
    };

    // No runs at all: the tables are allocated for zero sources, and the report must still open
    // with its All row.
    Window({}, {});
    graph->CmShowMCtransmission();
    QPointer<TShowMCtrans> report = openedReport();
    // Ends the test if no report was found, before the pointer is used below.
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(report->Report().contains("All")) << report->Report().toStdString();
    closeReport(report);

    Window({new CountedRun(6, 6, 0, M1)}, {{0, 0}});
    graph->CmShowMCtransmission();
    report = openedReport();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    closeReport(report);
}
