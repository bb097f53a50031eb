// Monte-Carlo runs in the plot window, driven as the user drives them: the
// run states behind "Monte Carlo", "Stop" and "Continue", the run's loop
// with its global flag (also for a window that is not seen), the close and
// Esc handling, and the batch budget of the time slices measured with a test
// clock.
#include "mc_sources.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "plot/plot_settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <numeric>

namespace {

using namespace mc_sources;

struct Buttons
{
    bool mc, stop, resume, pseudo;
};

Buttons Shown(const TGraph &g)
{
    return {g.pb_MC->isVisible(), g.pb_Stop->isVisible(), g.pb_Continue->isVisible(),
            g.label_pseudo->isVisible()};
}

// Runs steps[i], then the rest, each `ms` milliseconds after the previous
// one. The pending timer holds the only reference to the steps.
void RunSteps(std::shared_ptr<std::vector<std::function<void()>>> steps, size_t i, int ms)
{
    if (i >= steps->size()) return;
    (*steps)[i]();
    QTimer::singleShot(ms, [steps, i, ms] { RunSteps(steps, i + 1, ms); });
}

// Runs the steps one after the other from inside the window's event loop,
// each `ms` milliseconds after the previous one.
void Schedule(std::vector<std::function<void()>> steps, int ms = 40)
{
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    QTimer::singleShot(ms, [shared, ms] { RunSteps(shared, 0, ms); });
}

long PixelSum(const TMyPlot &plot)
{
    return std::accumulate(plot.pixelCounts.begin(), plot.pixelCounts.end(), 0L);
}

} // namespace

TEST(MonteCarloRun, StatesButtonsAndTheLoopFlag)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(0, 0, 3, 3, 0.2)});
    TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(graph->mcState, -1);
    EXPECT_EQ(plot->runState, -1);
    {
        const Buttons b = Shown(*graph);
        EXPECT_TRUE(b.mc);
        EXPECT_FALSE(b.stop || b.resume || b.pseudo);
    }
    EXPECT_EQ(McLoopActive, 0);
    graph->CmButtonMonteCarloStop(); // stop from -1: nothing
    EXPECT_EQ(graph->mcState, -1);

    std::vector<int> states;
    long generatedAtStop = 0, pixelsAtStop = 0;
    Schedule({[&] {
                  states.push_back(graph->mcState);
                  EXPECT_EQ(plot->runState, 0);
                  EXPECT_EQ(McLoopActive, 1);
                  const Buttons b = Shown(*graph);
                  EXPECT_TRUE(b.stop);
                  EXPECT_FALSE(b.mc || b.resume || b.pseudo); // the label belongs to kind 20
                  EXPECT_FALSE(graph->toolBar->isEnabled());
                  EXPECT_TRUE(graph->ActionAt(TGraph::CmSavePlotMCAction)->isEnabled());
                  graph->CmButtonMonteCarlo();         // a second start does nothing
                  graph->CmButtonMonteCarloContinue(); // Continue while running does nothing
                  EXPECT_EQ(graph->mcState, 0);
                  EXPECT_GT(plot->GeneratedTotal(), 0);
              },
              [&] { QTest::mouseClick(graph->pb_Stop, Qt::LeftButton); }});
    QTest::mouseClick(graph->pb_MC, Qt::LeftButton); // returns when the loop ends
    states.push_back(graph->mcState);
    EXPECT_EQ(McLoopActive, 0);
    EXPECT_FALSE(graph->building);
    {
        const Buttons b = Shown(*graph);
        EXPECT_TRUE(b.resume);
        EXPECT_FALSE(b.mc || b.stop);
        EXPECT_TRUE(graph->toolBar->isEnabled());
    }
    generatedAtStop = long(plot->GeneratedTotal());
    pixelsAtStop = PixelSum(*plot);
    EXPECT_GT(pixelsAtStop, 0);
    graph->CmButtonMonteCarloStop(); // stop from 1: nothing
    graph->CmButtonMonteCarlo();     // "Monte Carlo" works once per window
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_EQ(McLoopActive, 0);

    // What was accumulated survives Stop and Continue.
    Schedule({[&] {
                  states.push_back(graph->mcState);
                  EXPECT_EQ(McLoopActive, 1);
                  EXPECT_GE(PixelSum(*plot), pixelsAtStop);
              },
              [&] {
                  EXPECT_GT(long(plot->GeneratedTotal()), generatedAtStop);
                  QTest::mouseClick(graph->pb_Stop, Qt::LeftButton);
              }});
    QTest::mouseClick(graph->pb_Continue, Qt::LeftButton);
    states.push_back(graph->mcState);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(McLoopActive, 0);
    EXPECT_GT(PixelSum(*plot), pixelsAtStop);
    delete graph;
}

// The run's loop generates the events, whether the window can be seen or
// not: hidden, minimised, or never shown at all.
TEST(MonteCarloRun, HiddenMinimisedOrNeverShownWindowRunsOn)
{
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        QPointer<TGraph> graph;
        if (how < 2) {
            graph = MonteCarloWindow(28, {new GaussianSource(0, 0, 3, 3, 0.2)});
            if (how == 0)
                graph->hide();
            else
                graph->showMinimized();
        } else {
            graph = new TGraph(nullptr, 28, 1);
            graph->CreatePlots(1, false);
            TMyPlot *plot = graph->plots[0];
            plot->Init2DMap(28);
            plot->mcSourceMode = 1;
            plot->AllocateMonteCarlo(1);
            plot->AddMonteCarloItem(new GaussianSource(0, 0, 3, 3, 0.2));
            plot->InitMonteCarloItems(graph);
            graph->SetupPlot(0, 0, 1000, 900, 0, 0, -12, 12, -12, 12, false, false, false);
            graph->ShowGraph(0);
        }
        TMyPlot *plot = graph->plots[0];
        double generated = 0;
        Schedule({[&] {
                     generated = plot->GeneratedTotal();
                     graph->CmButtonMonteCarloStop();
                 }},
                 300);
        graph->CmButtonMonteCarlo();
        EXPECT_GT(generated, 1000);
        EXPECT_GT(PixelSum(*plot), 0.5 * plot->AcceptedTotal()); // most points inside the +-12 frame
        EXPECT_EQ(graph->mcState, 1);
        delete graph;
    }
}

TEST(MonteCarloRun, IdentificationRunShowsThePseudoLabel)
{
    QPointer<TGraph> graph = MonteCarloWindow(20, {});
    EXPECT_FALSE(graph->label_pseudo->isVisible());
    bool shown = false;
    Schedule({[&] {
        shown = graph->label_pseudo->isVisible();
        EXPECT_FALSE(graph->ActionAt(TGraph::CmSigmaAction)->isVisible());
        graph->CmButtonMonteCarloStop();
    }});
    graph->CmButtonMonteCarlo();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(graph->label_pseudo->isVisible()); // state 1
    EXPECT_TRUE(graph->pb_Continue->isVisible());
    delete graph;
}

TEST(MonteCarloRun, CloseAndEscStopTheRun)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(0, 0, 3, 3, 0.2)});
    bool closed = true;
    Schedule({[&] { closed = graph->close(); }});
    graph->CmButtonMonteCarlo();
    ASSERT_TRUE(graph);
    EXPECT_FALSE(closed); // the close was ignored: the window stays
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_EQ(McLoopActive, 0);

    Schedule({[&] { QTest::keyClick(graph.data(), Qt::Key_Escape); }});
    graph->CmButtonMonteCarloContinue();
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_EQ(McLoopActive, 0);
    // Once the run has stopped, the window closes as usual.
    EXPECT_TRUE(graph->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(graph);
}

TEST(MonteCarloRun, TheGlobalStopFlagEndsTheLoop)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(0, 0, 3, 3, 0.2)});
    Schedule({[&] { StopFlag = 1; }});
    graph->CmButtonMonteCarlo();
    EXPECT_EQ(McLoopActive, 0);
    // The buttons tell that the run has stopped.
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_TRUE(graph->pb_Continue->isVisible());
    StopFlag = 0;
    delete graph;
}

// ---- batch budget ----

TEST(BatchBudget, AdaptsByTwoAndAHalf)
{
    const struct
    {
        int budget, events;
        double seconds;
        int expected;
    } cases[] = {
        {10, 11, 0.11, 25},   // R = 100: 10 < 100 / 2.5
        {100, 100, 1.0, 100}, // B = R stays
        {250, 100, 1.0, 100}, // B = 2.5 R is divided
        {40, 100, 1.0, 40},   // B = R / 2.5 stays
        {39, 100, 1.0, 97},   // just below R / 2.5
        {10, 0, 0.0, 4},      // no events: rate 0
    };
    for (const auto &c : cases) {
        int budget = c.budget;
        AdaptMcBudget(budget, c.events, c.seconds);
        EXPECT_EQ(budget, c.expected) << c.budget << " " << c.events << " " << c.seconds;
    }
    int budget = 10;
    EXPECT_DOUBLE_EQ(AdaptMcBudget(budget, 5, 0.0), 5 / 1e-4); // a time below 1e-4 s counts as 1e-4 s
}

TEST(BatchBudget, SlicesOfTheScatterMap)
{
    TestClockScope clock;
    auto *source = new GaussianSource(0, 0, 3, 3, 0.0);
    source->seconds = 0.01;
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    graph->SetMonteCarloState(0);

    const int saved = McBudgetScatter;
    McBudgetScatter = 10;
    plot->GenerateMonteCarloSlice();
    EXPECT_EQ(plot->generatedCount, 11); // the first slice ends after 11 events (0.11 s)
    EXPECT_EQ(McBudgetScatter, 25);      // R = 100 per second
    EXPECT_NEAR(plot->eventRate, 100, 1e-6);
    // The budget grows by 2.5 per slice until it lies within R / 2.5 .. 2.5 R.
    int slices = 0;
    while (McBudgetScatter < 40 && slices < 10) {
        plot->GenerateMonteCarloSlice();
        ++slices;
    }
    EXPECT_EQ(McBudgetScatter, 62); // 25 x 2.5, then R / 2.5 <= 62 < 2.5 R
    const int settled = McBudgetScatter;
    // No slice lasts much over one second, whatever the budget.
    McBudgetScatter = 1000000;
    source->seconds = 0.3;
    const double start = Now;
    plot->GenerateMonteCarloSlice();
    EXPECT_GT(Now - start, 1.0);
    EXPECT_LE(Now - start, 1.0 + 0.3 + 1e-9);
    EXPECT_GT(settled, 40);

    // A paint draws what was generated and makes no event of its own.
    const double generated = plot->GeneratedTotal();
    QImage image(1111, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    plot->PaintEventScatter(&painter);
    painter.end();
    EXPECT_EQ(plot->GeneratedTotal(), generated);
    // Nor does a stopped run's slice.
    graph->SetMonteCarloState(1);
    plot->GenerateMonteCarloSlice();
    EXPECT_EQ(plot->GeneratedTotal(), generated);
    EXPECT_EQ(plot->eventRate, 0);
    McBudgetScatter = saved;
    delete graph;
}

// ---- event sources ----

TEST(MonteCarloSources, AllocationAdditionAndSampler)
{
    TMyPlot plot;
    EXPECT_EQ(plot.AllocateMonteCarlo(0), 0);
    EXPECT_EQ(plot.AllocateMonteCarlo(-3), -3);
    ASSERT_EQ(plot.AllocateMonteCarlo(2), 1);
    EXPECT_EQ(plot.AddMonteCarloItem(nullptr), -2);
    EXPECT_EQ(plot.AddMonteCarloItem(new GaussianSource(0, 0, 1, 1, 0, 1, 3)), 1);
    EXPECT_EQ(plot.AddMonteCarloItem(new GaussianSource(0, 0, 1, 1, 0, 1, 1)), 2);
    EXPECT_EQ(plot.AddMonteCarloItem(new GaussianSource(0, 0, 1, 1, 0, 1, 1)), -1); // full: released
    EXPECT_EQ(plot.mcSources.size(), 2u);
    EXPECT_DOUBLE_EQ(plot.mcTotalWeight, 4);
    EXPECT_DOUBLE_EQ(plot.mcWeights->values[0], 0);
    EXPECT_DOUBLE_EQ(plot.mcWeights->values[1], 3);
    EXPECT_DOUBLE_EQ(plot.mcWeights->values[2], 1);
    EXPECT_DOUBLE_EQ(plot.mcSources[0]->sigmaTarget, 1); // result column 4 of the stand-in row
    EXPECT_EQ(plot.InitMonteCarloItems(nullptr), 2);

    // In turn: the generated counter modulo the count.
    plot.mcSampleByWeight = 0;
    for (int i = 1; i <= 4; ++i) {
        ++plot.generatedCount;
        EXPECT_EQ(plot.ChooseMonteCarloSource(), i % 2);
    }
    EXPECT_DOUBLE_EQ(plot.mcTried->values[1] + plot.mcTried->values[2], 4);
    // A draw at the very top of the sampler's range gives the count itself;
    // the choice maps it to the last source.
    EXPECT_DOUBLE_EQ(plot.mcSampler->ValueAt(1.0, 2, false, false), 2);
    plot.mcSampleByWeight = 1;
    int last = 0;
    for (int i = 0; i < 2000; ++i) {
        const int k = plot.ChooseMonteCarloSource();
        ASSERT_TRUE(k == 0 || k == 1) << k;
        last += k;
    }
    EXPECT_NEAR(last / 2000.0, 0.25, 0.04); // weights 3 : 1

    TMyPlot empty;
    empty.AllocateMonteCarlo(3);
    EXPECT_EQ(empty.InitMonteCarloItems(nullptr), 0);
    EXPECT_EQ(empty.ChooseMonteCarloSource(), -1); // a run without sources picks none
}

TEST(MonteCarloSources, FailedPreparationStopsTheInitialisation)
{
    struct Failing : GaussianSource
    {
        Failing() : GaussianSource(0, 0, 1, 1, 0) {}
        int Prepare() override { return -101; }
    };
    TMyPlot plot;
    plot.AllocateMonteCarlo(3);
    plot.AddMonteCarloItem(new GaussianSource(0, 0, 1, 1, 0));
    plot.AddMonteCarloItem(new Failing);
    plot.AddMonteCarloItem(new GaussianSource(0, 0, 1, 1, 0));
    QString title, text;
    // The gauge lets events run while it counts: wait for the box itself.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->close();
        }
    });
    watcher.start(5);
    EXPECT_EQ(plot.InitMonteCarloItems(nullptr), ~1);
    watcher.stop();
    EXPECT_EQ(title, "Error = -101");
    EXPECT_EQ(text, "MC array initalization error! \nPlease contact to WAVO++ authors. Sorry");
}
