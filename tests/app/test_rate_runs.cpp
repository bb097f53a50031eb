// The main window's rate runs: the cells an area, the previous area and all
// nuclei walk, the per-nucleus step for every selected mechanism, the
// remaining-time estimate on a test clock, the recolouring counter, stops by
// Esc and from inside a nucleus, the secondary-reaction preparation and the
// chart's requests. The engine is replaced by a recording stand-in except
// where the rows of the real engine are compared.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/rate_runs.h"
#include "app/texp_time_dlg.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "evaporation/tlastz_sr_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/evaporation_calculator.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/production_records.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "tests/support/nucleus_cells.h"
#include "tests/support/screenshots.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"
#include "views/tshowcalc.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using gui_test::DialogScript;

namespace {

// What the stand-in engine saw at one call.
struct EngineCall
{
    int mode, Z, N, reaction, model;
    bool beamFlag;
    int gaugeValue, gaugeMaximum;
    QString gaugeLabel;
};

TMyGauge *VisibleGauge()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible()) return g;
    return nullptr;
}

// The stand-in engine: records each call, optionally adds one row per call
// and raises the stop flag at a given call.
struct StandIn
{
    std::vector<EngineCall> calls;
    bool addRows = false;
    int stopAtCall = 0;   // 1-based; 0 never
    QString grabbedGauge; // a picture of the gauge once it shows the remaining time
    bool grabGauge = false;
    std::function<void()> during; // runs inside every call

    static StandIn *active;
    static void Transmit(QObject *, int mode, bool)
    {
        StandIn &s = *active;
        EngineCall c{mode,
                     CurrentFragment->Z,
                     CurrentFragment->N,
                     OptionsRecord->Reaction,
                     OptionsRecord->CrossSection,
                     CurrentFragment->beamFlag,
                     -1,
                     -1,
                     QString()};
        if (TMyGauge *g = VisibleGauge()) {
            c.gaugeMaximum = g->Maximum();
            c.gaugeValue = g->findChild<QProgressBar *>("progressBar")->value();
            c.gaugeLabel = g->findChild<QLabel *>("label")->text();
            if (s.grabGauge && s.grabbedGauge.isEmpty() && !c.gaugeLabel.isEmpty())
                s.grabbedGauge = gui_test::SaveGrab(g, "rate_run_gauge");
        }
        s.calls.push_back(c);
        if (s.during) s.during();
        if (s.addRows) AppendToResultTable(new Ccalc(*CurrentFragment));
        if (s.stopAtCall == int(s.calls.size())) StopFlag = 1;
    }
};
StandIn *StandIn::active = nullptr;

// A clock that reads the given seconds, the last one for ever after.
std::vector<long long> ClockReadings;
size_t ClockIndex = 0;
long long TestClock()
{
    const long long t = ClockReadings[std::min(ClockIndex, ClockReadings.size() - 1)];
    ++ClockIndex;
    return t;
}

// Accepts a corner chooser with the nucleus (Z, N); a corner off the chart
// is taken after the warning "This isotope doesn't exist!".
std::function<void(d_CN0_Dlg *)> Corner(int Z, int N)
{
    return [Z, N](d_CN0_Dlg *d) {
        nucleus_cells::Type(d, Z, Z + N);
        auto warning = gui_test::AnswerMessageBox(QMessageBox::Ok);
        nucleus_cells::Press(d, "pbOk");
    };
}

class RateRunTest : public StartedWindowTest
{
protected:
    StandIn engine;
    uint32_t savedSet = 0;
    int savedSecondary = 0;
    long long (*savedClock)() = nullptr;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedSet = ReactionSet;
        savedSecondary = SecondaryReactions;
        ReactionSet = 1;
        SecondaryReactions = 0;
        StandIn::active = &engine;
        RateRunTransmit = StandIn::Transmit;
        ClockReadings = {1000};
        ClockIndex = 0;
        savedClock = RateRunClock;
        RateRunClock = TestClock;
        ClearResultTable();
    }
    void TearDown() override
    {
        RateRunTransmit = TransmitFragment;
        RateRunClock = savedClock;
        SecondaryReactionCaches[0].Clear();
        SecondaryReactionCaches[1].Clear();
        StandIn::active = nullptr;
        TIsoTable::PickHook = nullptr;
        LastZAutoCloseMs = 5000;
        ReactionSet = savedSet;
        SecondaryReactions = savedSecondary;
        StopFlag = 0;
        ClearResultTable();
        StartedWindowTest::TearDown();
    }
    void RunArea(int z1, int n1, int z2, int n2)
    {
        DialogScript<d_CN0_Dlg> corners({Corner(z1, n1), Corner(z2, n2)});
        window->CmTransArea();
    }
    std::vector<std::pair<int, int>> Computed() const
    {
        std::vector<std::pair<int, int>> out;
        for (const EngineCall &c : engine.calls) out.emplace_back(c.Z, c.N);
        return out;
    }
    // The cells of the rectangle in walking order that hold a nucleus.
    static std::vector<std::pair<int, int>> ExistingCells(int zHigh, int nHigh, int zLow, int nLow)
    {
        std::vector<std::pair<int, int>> out;
        for (int Z = zHigh; Z >= zLow; --Z)
            for (int N = nHigh; N >= nLow; --N)
                if (Celement(Z, N).DecayModeCode() > 0) out.emplace_back(Z, N);
        return out;
    }
};
// Its cases that leave the window as they found it share one.
using RateRunOnSharedWindow = RateRunTest;

} // namespace

TEST(RateRunHelpers, RectangleBetweenTwoCorners)
{
    struct Case
    {
        int z1, n1, z2, n2;
        AreaRectangle expected;
        long long cells;
    } cases[] = {
        {18, 21, 18, 10, {18, 21, 18, 10}, 12}, {18, 10, 18, 21, {18, 21, 18, 10}, 12},
        {14, 30, 18, 20, {18, 30, 14, 20}, 55}, {5, 5, 5, 5, {5, 5, 5, 5}, 1},
        {0, -3, 3, 4, {3, 4, 1, 0}, 15}, // Z 0 raised to 1, negative N to 0
    };
    for (const Case &c : cases) {
        Celement a, b;
        a.Z = c.z1, a.N = c.n1, b.Z = c.z2, b.N = c.n2;
        const AreaRectangle r = AreaBetween(a, b);
        EXPECT_EQ(std::tie(r.zHigh, r.nHigh, r.zLow, r.nLow),
                  std::tie(c.expected.zHigh, c.expected.nHigh, c.expected.zLow, c.expected.nLow))
            << c.z1 << "," << c.n1 << " " << c.z2 << "," << c.n2;
        EXPECT_EQ(r.Cells(), c.cells);
    }
}

TEST(RateRunHelpers, RemainingTime)
{
    // (M - j) * elapsed / j: (100 - 20) * 40 / 20 = 160 s.
    EXPECT_EQ(RemainingTimeText(100, 20, 40), "it remains 00:02:40");
    // 9 * 100000 s = 250 h: hours are not wrapped at a day.
    EXPECT_EQ(RemainingTimeText(10, 1, 100000), "it remains 250:00:00");
    // More done than planned never gives a negative time.
    EXPECT_EQ(RemainingTimeText(5, 6, 10), "it remains 00:00:00");
    EXPECT_EQ(RemainingTimeText(3, 1, 7), "it remains 00:00:14"); // 2 * 7 / 1, truncated
    EXPECT_FALSE(RemainingTimeDue(100, 10, 0.1));
    EXPECT_TRUE(RemainingTimeDue(100, 11, 0.1));
    EXPECT_FALSE(RemainingTimeDue(100, 30, 0.3));
    EXPECT_TRUE(RemainingTimeDue(100, 31, 0.3));
}

TEST(RateRunHelpers, ElapsedTimeWindowShowsClockAndSeconds)
{
    TExpTimeDlg window(nullptr, 3725); // 1 h 2 min 5 s
    EXPECT_EQ(window.ClockLabel()->text(), "01:02:05");
    EXPECT_EQ(window.SecondsLabel()->text(), "3725");
    EXPECT_EQ(window.windowTitle(), "Expended time to calculate all nuclei");
    TExpTimeDlg long_(nullptr, 90061); // 25 h 1 min 1 s
    EXPECT_EQ(long_.ClockLabel()->text(), "25:01:01");
}

// ---------------------------------------------------------------------------
// Area runs
// ---------------------------------------------------------------------------

TEST_F(RateRunOnSharedWindow, AreaWalksItsCellsFromTheUpperCornerInEitherOrder)
{
    for (bool swapped : {false, true}) {
        engine.calls.clear();
        if (swapped)
            RunArea(18, 10, 18, 21);
        else
            RunArea(18, 21, 18, 10);
        EXPECT_EQ(Computed(), ExistingCells(18, 21, 18, 10));
        ASSERT_FALSE(engine.calls.empty());
        EXPECT_EQ(engine.calls.front().gaugeMaximum, 12);
        EXPECT_EQ(engine.calls.front().gaugeValue, 1); // the first cell is (18, 21)
        EXPECT_EQ(std::tie(PreviousAreaHighest->Z, PreviousAreaHighest->N), std::make_tuple(18, 21));
        EXPECT_EQ(std::tie(PreviousAreaLowest->Z, PreviousAreaLowest->N), std::make_tuple(18, 10));
        // Left at the centre of the area.
        EXPECT_EQ(std::tie(CurrentFragment->Z, CurrentFragment->N), std::make_tuple(18, 15));
        EXPECT_EQ(LastZAskMode, 1);
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    }
}

TEST_F(RateRunTest, CornersPickedOnTheChart)
{
    // (14, 30) and (18, 20): Z 18 down to 14, each from N 30 down to 20.
    std::vector<std::pair<int, int>> picks = {{14, 30}, {18, 20}};
    size_t next = 0;
    TIsoTable::PickHook = [&](TIsoTable &) {
        CurrentFragment->Set(picks[next].first, picks[next].second, -1);
        ++next;
        return true;
    };
    auto pick = [](d_CN0_Dlg *d) { nucleus_cells::Press(d, "pushButton_Nuclides"); };
    auto ok = [](d_CN0_Dlg *d) { nucleus_cells::Press(d, "pbOk"); };
    DialogScript<d_CN0_Dlg> script({pick, ok, pick, ok});
    window->CmTransArea();
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(Computed(), ExistingCells(18, 30, 14, 20));
    ASSERT_FALSE(engine.calls.empty());
    EXPECT_EQ(engine.calls.front().gaugeMaximum, 55);
    EXPECT_EQ(LastZToCalculate, 14);
}

TEST_F(RateRunTest, CancelledCornerEndsBeforeAnyChange)
{
    PreviousAreaHighest->Set(30, 40, -1);
    const int repaints = window->ChartRepaintCount();
    DialogScript<d_CN0_Dlg> script(
        {Corner(18, 21), [](d_CN0_Dlg *d) { nucleus_cells::Press(d, "pbCancel"); }});
    window->CmTransArea();
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(PreviousAreaHighest->Z, 30);
    EXPECT_EQ(window->ChartRepaintCount(), repaints);
}

TEST_F(RateRunTest, EmptyCellsCountForTheGaugeAndTheRefreshButComputeNothing)
{
    // Oxygen: fourteen empty cells above the heaviest known isotope, which
    // is the one computed nucleus; counting the empty cells, the refresh
    // counter passes 9 right after it.
    int heaviest = 40;
    while (heaviest > 0 && Celement(8, heaviest).DecayModeCode() <= 0) --heaviest;
    ASSERT_GT(heaviest, 8);
    const int before = window->ChartRepaintCount();
    RunArea(8, heaviest + 14, 8, heaviest);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].gaugeValue, 15);
    EXPECT_EQ(engine.calls[0].gaugeMaximum, 15);
    EXPECT_EQ(window->ChartRepaintCount() - before, 2); // after it and at the end
}

TEST_F(RateRunTest, ChartIsRecolouredByVisitedCellsAndNewRows)
{
    // Potassium from N 27 down to 16: twelve existing nuclei.
    ASSERT_EQ(ExistingCells(19, 27, 19, 16).size(), 12u);
    int before = window->ChartRepaintCount();
    RunArea(19, 27, 19, 16);
    EXPECT_EQ(window->ChartRepaintCount() - before, 2); // after the 10th cell and at the end

    // One new row per nucleus: the counter passes 9 after cells 5 and 10.
    engine.calls.clear();
    engine.addRows = true;
    before = window->ChartRepaintCount();
    RunArea(19, 27, 19, 16);
    EXPECT_EQ(window->ChartRepaintCount() - before, 3);
    EXPECT_EQ(ResultTableLast + 1, 12);
}

TEST_F(RateRunTest, RemainingTimeShowsAfterTheFirstTenthAndTheElapsedTimeAtTheEnd)
{
    OptionsRecord->ShowTime = 1;
    // Start at 1000 s; every later reading 3725 s on.
    ClockReadings = {1000, 4725};
    engine.grabGauge = true;
    RunArea(20, 30, 11, 21); // 10 x 10 = 100 cells
    EXPECT_FALSE(engine.grabbedGauge.isEmpty());
    ASSERT_FALSE(engine.calls.empty());
    bool before = false, after = false;
    for (const EngineCall &c : engine.calls) {
        EXPECT_EQ(c.gaugeMaximum, 100);
        if (c.gaugeValue <= 10) {
            before = true;
            EXPECT_TRUE(c.gaugeLabel.isEmpty()) << c.gaugeValue;
        } else {
            after = true;
            // (100 - j) * 3725 / j
            EXPECT_EQ(c.gaugeLabel, RemainingTimeText(100, c.gaugeValue, 3725)) << c.gaugeValue;
        }
    }
    EXPECT_TRUE(before && after);
    TExpTimeDlg *shown = window->LastElapsedTimeWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->ClockLabel()->text(), "01:02:05");
    EXPECT_EQ(shown->SecondsLabel()->text(), "3725");
}

TEST_F(RateRunTest, EscOnTheFirstCellKeepsTheUpperCornerAndShowsNoElapsedTime)
{
    OptionsRecord->ShowTime = 1;
    // Esc on the gauge as soon as it shows; Yes to its question.
    auto esc = gui_test::WhenShown<TMyGauge>(
        [&](TMyGauge *g) {
            auto yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
            QTest::keyClick(g, Qt::Key_Escape);
        },
        false, 0);
    RunArea(18, 21, 18, 10);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(window->LastElapsedTimeWindow(), nullptr);
    EXPECT_EQ(std::tie(PreviousAreaLowest->Z, PreviousAreaLowest->N), std::make_tuple(18, 21));
    EXPECT_EQ(StopFlag, 0); // cleared when the gauge stops
}

// The chart is recoloured every ten cells or rows, but between two turns of
// the event loop nothing is painted: the view scrolls to the run's nucleus
// only at a turn (scrolling moves the view's pixels at once).
TEST_F(RateRunTest, ChartScrollsToTheNucleusOnlyAtTheTurnsOfTheEventLoop)
{
    const int savedInterval = RateRunEventIntervalMs;
    RateRunEventIntervalMs = 3600 * 1000; // turns at the first and the last cell only
    TIsoTable *chart = window->Chart();
    ASSERT_NE(chart, nullptr);
    QScrollBar *h = chart->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0); // the chart is wider than its view
    // Calcium from N 45 down to 21: the view would follow N across the chart.
    // The corner chosen last is (20, 45), where the chooser leaves the view.
    ASSERT_GT(ExistingCells(20, 45, 20, 21).size(), 15u);
    std::vector<int> seen; // the view's position at every nucleus computed
    engine.addRows = true;
    engine.during = [&] { seen.push_back(h->value()); };
    const int before = window->ChartRepaintCount();
    RunArea(20, 21, 20, 45);
    ASSERT_GT(seen.size(), 15u);
    EXPECT_GT(window->ChartRepaintCount() - before, 2); // recoloured during the run
    // Unmoved up to the turn at the last cell, which scrolls to it.
    EXPECT_EQ(std::count(seen.begin(), seen.end() - 1, seen.front()), long(seen.size()) - 1);
    EXPECT_NE(seen.back(), seen.front());
    RateRunEventIntervalMs = savedInterval;
}

TEST_F(RateRunTest, EscIsAnsweredAtTheCellAfterTheNextTurnOfTheEventLoop)
{
    const int savedInterval = RateRunEventIntervalMs;
    // Esc pressed while the first nucleus computes; Yes to its question.
    auto pressEsc = [] {
        QTimer::singleShot(0, [] {
            if (TMyGauge *g = VisibleGauge()) QTest::keyClick(g, Qt::Key_Escape);
        });
    };
    // Potassium from N 27 down to 16: twelve nuclei, no empty cell.
    const size_t cells = ExistingCells(19, 27, 19, 16).size();
    ASSERT_EQ(cells, 12u);
    ASSERT_GT(ExistingCells(30, 45, 21, 31).size(), 60u);

    // Without a turn in between, the last cell turns the loop and stops
    // before its nucleus.
    RateRunEventIntervalMs = 3600 * 1000;
    engine.during = [&] {
        if (engine.calls.size() == 1) pressEsc();
    };
    {
        auto yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
        RunArea(19, 27, 19, 16);
    }
    EXPECT_EQ(engine.calls.size(), cells - 1);

    // Paced by wall time: a turn is due at most half a second after the
    // last one, so with every nucleus taking at least 10 ms the Esc is seen
    // within 51 nuclei after the first.
    engine.calls.clear();
    RateRunEventIntervalMs = 20;
    engine.during = [&] {
        if (engine.calls.size() == 1) pressEsc();
        QThread::msleep(10);
    };
    {
        auto yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
        RunArea(30, 45, 21, 31);
    }
    EXPECT_GE(engine.calls.size(), 1u);
    EXPECT_LE(engine.calls.size(), 52u);
    EXPECT_EQ(StopFlag, 0); // cleared when the gauge stops
    RateRunEventIntervalMs = savedInterval;
}

TEST_F(RateRunTest, StopRaisedInsideANucleusEndsTheWalkAfterIt)
{
    OptionsRecord->ShowTime = 1;
    engine.addRows = true;
    engine.stopAtCall = 3;
    RunArea(19, 27, 19, 16);
    EXPECT_EQ(engine.calls.size(), 3u);
    EXPECT_EQ(ResultTableLast + 1, 3);
    EXPECT_EQ(window->LastElapsedTimeWindow(), nullptr);
    EXPECT_EQ(std::tie(PreviousAreaLowest->Z, PreviousAreaLowest->N), std::make_tuple(19, 25));
}

TEST_F(RateRunTest, BeamNucleusInTheArea)
{
    // Fragmentation: the beam nucleus once, as the unreacted beam.
    RunArea(20, 28, 20, 28);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_TRUE(engine.calls[0].beamFlag);

    // Another mechanism: first as the unreacted beam before the gauge, then
    // in the walk as the beam and as a product.
    engine.calls.clear();
    OptionsRecord->Reaction = 3;
    ReactionSet = 1u << 3;
    RunArea(20, 28, 20, 28);
    ASSERT_EQ(engine.calls.size(), 3u);
    EXPECT_EQ(engine.calls[0].reaction, 0);
    EXPECT_TRUE(engine.calls[0].beamFlag);
    EXPECT_EQ(engine.calls[0].gaugeMaximum, -1); // before the gauge shows
    EXPECT_TRUE(engine.calls[1].beamFlag);
    EXPECT_FALSE(engine.calls[2].beamFlag);
    EXPECT_EQ(engine.calls[2].reaction, 3);
}

// ---------------------------------------------------------------------------
// Previous area and all nuclei
// ---------------------------------------------------------------------------

TEST_F(RateRunTest, PreviousAreaReusesTheStoredCornersAndWalksFromZ1)
{
    PreviousAreaHighest->Set(3, 4, -1);
    PreviousAreaLowest->Z = 0; // as a project file may hold it
    PreviousAreaLowest->N = 0;
    PreviousAreaLowest->A = 0;
    window->CmTransPrev();
    EXPECT_EQ(Computed(), ExistingCells(3, 4, 1, 0));
    ASSERT_FALSE(engine.calls.empty());
    EXPECT_EQ(engine.calls.front().gaugeMaximum, 15);
    EXPECT_EQ(std::tie(PreviousAreaHighest->Z, PreviousAreaHighest->N), std::make_tuple(3, 4));
    EXPECT_EQ(PreviousAreaLowest->Z, 0);

    // Corners stored the wrong way round span the same rectangle.
    engine.calls.clear();
    PreviousAreaHighest->Set(1, 0, -1);
    PreviousAreaLowest->Set(3, 4, -1);
    window->CmTransPrev();
    EXPECT_EQ(Computed(), ExistingCells(3, 4, 1, 0));
}

TEST_F(RateRunTest, AllNucleiBelowTheBeamInFragmentation)
{
    // 48Ca: Z 21 down to 1, N 30 down to 0: 21 x 31 = 651 cells; the
    // estimate starts after three tenths of them.
    ClockReadings = {0, 10};
    window->CmTransAll();
    EXPECT_EQ(Computed(), ExistingCells(21, 30, 1, 0));
    for (const EngineCall &c : engine.calls) {
        EXPECT_EQ(c.gaugeMaximum, 651);
        EXPECT_EQ(c.gaugeLabel.isEmpty(), c.gaugeValue <= 195) << c.gaugeValue;
    }
    EXPECT_EQ(std::tie(PreviousAreaHighest->Z, PreviousAreaHighest->N), std::make_tuple(21, 30));
    EXPECT_EQ(std::tie(PreviousAreaLowest->Z, PreviousAreaLowest->N), std::make_tuple(1, 0));
    EXPECT_EQ(std::tie(CurrentFragment->Z, CurrentFragment->N),
              std::tie(SettingFragment->Z, SettingFragment->N));

    // 238U: 93 x 149 = 13,857 cells (stopped after the first nucleus).
    engine.calls.clear();
    engine.stopAtCall = 1;
    Projectile->Set(92, 146, 92);
    window->CmTransAll();
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].gaugeMaximum, 13857);
}

TEST_F(RateRunTest, AllNucleiUnderFusionResiduesAsksAndStartsFromTheCompound)
{
    ASSERT_NE(FusionCompound, nullptr);
    OptionsRecord->Reaction = 1;
    ReactionSet = 1u << 1;
    gui.answers = {QuestionAnswer::No};
    window->CmTransAll();
    ASSERT_EQ(gui.questions.size(), 1);
    EXPECT_EQ(gui.questions[0], "Fusion-Residual mode|Are You sure to perform\ncalculations for all nuclei?");
    EXPECT_TRUE(engine.calls.empty());

    for (int m : {1, 2, 7}) {
        engine.calls.clear();
        OptionsRecord->Reaction = m;
        ReactionSet = 1u << m;
        gui.answers = {QuestionAnswer::Yes};
        // The beam as itself and for the mechanism, then the first cell.
        engine.stopAtCall = 3;
        window->CmTransAll();
        ASSERT_EQ(engine.calls.size(), 3u) << m;
        const int Z = FusionCompound->Z, N = FusionCompound->N;
        EXPECT_EQ(std::tie(engine.calls[0].Z, engine.calls[0].reaction), std::make_tuple(Projectile->Z, 0));
        EXPECT_EQ(std::tie(engine.calls[1].Z, engine.calls[1].reaction), std::make_tuple(Projectile->Z, m));
        EXPECT_EQ(engine.calls[2].gaugeMaximum, Z * (N + 1)) << m;
        EXPECT_EQ(std::tie(PreviousAreaHighest->Z, PreviousAreaHighest->N), std::tie(Z, N));
    }
}

// ---------------------------------------------------------------------------
// Secondary reactions
// ---------------------------------------------------------------------------

TEST_F(RateRunTest, UncoveredCornerAsksDownToWhichNucleus)
{
    SecondaryReactions = 1;
    SecondaryReactionCaches[0].MakeBad();
    SecondaryReactionCaches[1].MakeBad();
    PreviousAreaHighest->Set(19, 27, -1);
    PreviousAreaLowest->Set(18, 26, -1);
    {
        DialogScript<TLastZ_SR_Dlg> refuse({[](TLastZ_SR_Dlg *d) { d->CmCancel(); }});
        window->CmTransPrev();
        EXPECT_EQ(refuse.Shown(), 1u);
    }
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(StopFlag, 1); // the previous-area run leaves it raised

    // While it is raised the question declines at once, unseen.
    {
        DialogScript<TLastZ_SR_Dlg> unseen({[](TLastZ_SR_Dlg *d) { d->CmCancel(); }});
        RunArea(19, 27, 18, 26);
        EXPECT_EQ(unseen.Shown(), 0u);
    }
    EXPECT_TRUE(engine.calls.empty());
    StopFlag = 0;
    {
        DialogScript<TLastZ_SR_Dlg> refuse({[](TLastZ_SR_Dlg *d) { d->CmCancel(); }});
        RunArea(19, 27, 18, 26);
        EXPECT_EQ(refuse.Shown(), 1u);
    }
    EXPECT_TRUE(engine.calls.empty());

    // Accepted with 40S as the lowest nucleus: the cache reaches down to it.
    SummaryRefreshPending = 0;
    // Down to Z 16, every isotope (the third choice: N 0).
    DialogScript<TLastZ_SR_Dlg> accept({[](TLastZ_SR_Dlg *d) {
        d->findChild<QRadioButton *>("rB_LASTZ_RB_CHOOSE_LEFT")->click();
        d->findChild<QLineEdit *>("edit_LASTZ_EDIT")->setText("16");
        d->findChild<QPushButton *>("pB_LASTZ_CALCULATE")->click();
    }});
    EXPECT_TRUE(window->PrepareSecondaryReactions(window.get(), Celement(19, 27), Celement(18, 26)));
    EXPECT_EQ(accept.Shown(), 1u);
    EXPECT_EQ(SummaryRefreshPending, 1);
    SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
    EXPECT_GE(cache.Find(Celement(16, 24)), 0);
    EXPECT_GE(cache.Find(Celement(19, 27)), 0);
}


// ---------------------------------------------------------------------------
// One nucleus for every reaction
// ---------------------------------------------------------------------------

TEST_F(RateRunTest, EverySelectedMechanismOnceWithTheFissionRegionsAsOne)
{
    ReactionSet = (1u << 0) | (1u << 4) | (1u << 5) | (1u << 6);
    OptionsRecord->Reaction = 5;
    CurrentFragment->Set(40, 60, -1);
    window->TransmitForAllReactions(window.get());
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[0].reaction, 0);
    EXPECT_EQ(engine.calls[1].reaction, 5);
    EXPECT_EQ(OptionsRecord->Reaction, 5);
    EXPECT_EQ(LastZToCalculate, 40);
}

TEST_F(RateRunOnSharedWindow, ProductsOfAnAdditionalProductionBlock)
{
    // The wedge made a production block; 42S was made in it (a yield of 5
    // from one parent), 41S only listed without parents.
    auto *wedge = dynamic_cast<BLOCK_Compound_CS *>(BLOCK::FindOfKind(BLOCK::Wedge, 1));
    ASSERT_NE(wedge, nullptr);
    ASSERT_GT(wedge->Thickness(3), 0);
    wedge->ReactionMaterial = 1;
    ASSERT_EQ(ReactionMaterialIndex(nullptr), 2);
    D2calc made(16, 26);
    made.entries.emplace_back(nullptr, 5.0, 100.0, 1.0, 1.0);
    ProductLists[0].AppendCopy(made);
    ProductLists[0].AppendCopy(D2calc(16, 25));

    CurrentFragment->Set(16, 26, -1);
    CurrentFragment->SetBeamFlag(true);
    window->TransmitForAllReactions(window.get());
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[0].reaction, 0);
    EXPECT_EQ(engine.calls[1].reaction, 9);
    EXPECT_FALSE(engine.calls[1].beamFlag);
    EXPECT_EQ(OptionsRecord->Reaction, 0);

    engine.calls.clear();
    CurrentFragment->Set(16, 25, -1);
    window->TransmitForAllReactions(window.get());
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].reaction, 0);

    // A run goes through every reaction (the engine's mode 0) as soon as a
    // production block exists; alone it computes in mode 1.
    engine.calls.clear();
    window->CmTransPrev(); // the stored corners: Z 18, N 21 down to 10
    ASSERT_FALSE(engine.calls.empty());
    for (const EngineCall &c : engine.calls) EXPECT_EQ(c.mode, 0);
    wedge->ReactionMaterial = 0;
    engine.calls.clear();
    window->CmTransPrev();
    ASSERT_FALSE(engine.calls.empty());
    for (const EngineCall &c : engine.calls) EXPECT_EQ(c.mode, 1);
    ProductLists[0].Clear();
}

TEST_F(RateRunTest, ChargeStateModeWithoutChargeChangingLayersWarnsEachTime)
{
    OptionsRecord->ChargeStateMode = 1;
    for (BLOCK *b : {TargetBlock, StripperBlock}) dynamic_cast<BLOCK_Compound &>(*b).ChargeStage = 0;
    CurrentFragment->Set(16, 26, -1);
    window->TransmitForAllReactions(window.get());
    window->TransmitForAllReactions(window.get());
    const QString expected = "Check Target settings!: In this charge state mode your target\nand stripper do "
                             "not work for\ncharge states "
                             "production!|";
    EXPECT_EQ(gui.messages.count(expected), 2);
    EXPECT_EQ(engine.calls.size(), 2u);

    // A target used for charge states ends the warning.
    gui.messages.clear();
    auto &target = dynamic_cast<BLOCK_Compound &>(*TargetBlock);
    target.ChargeStage = 1;
    if (BlockThickness(TargetBlock) > 0) {
        window->TransmitForAllReactions(window.get());
        EXPECT_EQ(gui.messages.count(expected), 0);
    }
}

TEST_F(RateRunTest, BeamItselfAsFragmentationWithEpaxAndOptionsRestored)
{
    OptionsRecord->Reaction = 8; // ISOL
    CurrentFragment->SetNucleus(*Projectile);
    window->TransmitBeamItself(window.get());
    EXPECT_TRUE(engine.calls.empty());

    OptionsRecord->Reaction = 3;
    OptionsRecord->CrossSection = 4;
    window->TransmitBeamItself(window.get());
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].reaction, 0);
    EXPECT_EQ(engine.calls[0].model, 2);
    EXPECT_TRUE(engine.calls[0].beamFlag);
    EXPECT_EQ(OptionsRecord->Reaction, 3);
    EXPECT_EQ(OptionsRecord->CrossSection, 4);
}

TEST_F(RateRunOnSharedWindow, ChartRequestsComputeShowAndClearOneNucleus)
{
    struct Case
    {
        int Z, N;
        bool page;
    } cases[] = {{1, 0, true}, {130, 200, true}, {131, 10, false}, {50, 201, false}, {20, 28, true}};
    for (const Case &c : cases) {
        CurrentFragment->Set(c.Z, c.N, -1);
        const int before = int(window->NucleusPages().size());
        window->tableCallTransmissionShow();
        const auto pages = window->NucleusPages();
        EXPECT_EQ(int(pages.size()) - before, c.page ? 1 : 0) << c.Z << "," << c.N;
        for (TShowCalc *p : pages) delete p;
    }
    // A nucleus with a row is not computed again; clearing removes it.
    engine.calls.clear();
    engine.addRows = true;
    CurrentFragment->Set(16, 26, -1);
    window->tableCallTransmissionNoshow();
    window->tableCallTransmissionNoshow();
    EXPECT_EQ(engine.calls.size(), 1u);
    window->tableCallTransmissionClear();
    EXPECT_EQ(ResultTableLast, -1);

    window->tableCallDatabaseShow();
    const auto pages = window->NucleusPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->PageMode(), 1);
    EXPECT_EQ(pages[0]->windowTitle(), "Database information:  42S");
    delete pages[0];
}

// A right press on the chart opens the nucleus's page as a window of its own
// beside the main window (not a child drawn over its panels); clearing the
// results, removing those of a nucleus and opening a project close it.
TEST_F(RateRunTest, NucleusPageIsAWindowOfItsOwnAndGoesWithTheResults)
{
    engine.addRows = true;
    TIsoTable *chart = window->Chart();
    ASSERT_NE(chart, nullptr);
    auto pressOnChart = [&](int Z, int N) {
        CurrentFragment->Set(Z, N, -1);
        chart->locateAff();
        const QPoint at = chart->mapFromScene(TIsoTable::CellCorner(Z, N) + QPointF(40, 60));
        QTest::mousePress(chart->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(chart->viewport(), Qt::RightButton, {}, at);
    };
    pressOnChart(16, 26);
    QList<TShowCalc *> pages = window->NucleusPages();
    ASSERT_EQ(pages.size(), 1);
    QPointer<TShowCalc> page = pages[0];
    EXPECT_EQ(page->windowTitle(), "Transmission statistics:  42S");
    EXPECT_TRUE(page->isWindow());
    EXPECT_EQ(page->windowType(), Qt::Dialog);
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(window->isAncestorOf(page));
    EXPECT_TRUE(window->findChildren<TShowCalc *>().isEmpty());
    EXPECT_TRUE(window->isVisible());

    window->ClearCalculation();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(window->NucleusPages().isEmpty());

    // Removing the rows of one nucleus (a middle double click) moves the
    // others: the pages close too.
    QTest::qWait(450); // past the chart's lock after a press
    pressOnChart(16, 26);
    page = window->NucleusPages().value(0);
    ASSERT_FALSE(page.isNull());
    window->tableCallTransmissionClear();
    EXPECT_TRUE(page.isNull());

    window->files.NoName = false;
    window->files.ProjectFileName = tmp.filePath("pages.wpp");
    window->files.SaveProjectFile();
    window->tableCallDatabaseShow();
    page = window->NucleusPages().value(0);
    ASSERT_FALSE(page.isNull());
    window->files.OpenProjectFile();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(window->NucleusPages().isEmpty());
}

// ---------------------------------------------------------------------------
// With the real engine
// ---------------------------------------------------------------------------

namespace {

using RowKey = std::tuple<int, int, int, std::vector<int>>;

std::map<RowKey, double> RowRates()
{
    std::map<RowKey, double> rows;
    for (int i = 0; i <= ResultTableLast; ++i) {
        const Ccalc &r = *ResultTable[i];
        std::vector<int> charges(r.stageCharges, r.stageCharges + std::max(0, r.stageCount));
        rows[{r.Z, r.N, r.GetReaction(), charges}] = r.values[0];
    }
    return rows;
}

} // namespace

TEST_F(RateRunTest, AreaRunGivesTheRowsOfTheEngineCellByCell)
{
    RateRunTransmit = TransmitFragment;
    RunArea(14, 20, 18, 30);
    const std::map<RowKey, double> run = RowRates();
    ASSERT_FALSE(run.empty());
    // Kept as a project for the pictures of the recoloured chart.
    window->files.ProjectFileName = ScreenshotFolder() + "/area_run.wpp";
    window->files.NoName = false;
    window->files.SaveProjectFile();
    EXPECT_TRUE(QFileInfo::exists(window->files.ProjectFileName));

    // Rows already in the table are not recomputed by a second run.
    std::vector<const Ccalc *> kept(ResultTable, ResultTable + ResultTableLast + 1);
    RunArea(14, 20, 18, 30);
    EXPECT_EQ(std::vector<const Ccalc *>(ResultTable, ResultTable + ResultTableLast + 1), kept);

    ClearResultTable();
    for (int Z = 18; Z >= 14; --Z)
        for (int N = 30; N >= 20; --N) {
            CurrentFragment->Set(Z, N, -1);
            TransmitFragment(nullptr, 1, false);
        }
    const std::map<RowKey, double> direct = RowRates();
    ASSERT_EQ(run.size(), direct.size());
    for (const auto &[key, rate] : direct) {
        ASSERT_TRUE(run.count(key)) << std::get<0>(key) << "," << std::get<1>(key);
        EXPECT_DOUBLE_EQ(run.at(key), rate) << std::get<0>(key) << "," << std::get<1>(key);
    }
}
