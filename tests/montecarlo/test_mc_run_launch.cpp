// The Monte-Carlo run's launch from the transmission dialog, headless, on the
// chain of McChainTest (Target, Stripper, D1, M1, W1, FC, M2): the checks in
// their order (each refusal makes no run and no window), one run per isotope
// of each source, the progress texts, the new window's titles, information
// lines, markers and ranges from a pilot of stand-in runs whose x and y are
// known, and the re-used window. The event generation itself is not started
// (the plot window's own tests cover it).
#include "montecarlo/mc_run_launch.h"
#include "montecarlo/tcn_mc_dlg.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"
#include "optics/block.h"
#include "optics/beam.h"
#include "optics/block_drift.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/tmygauge.h"
#include "reactions/production_records.h"
#include "reactions/two_body_reaction.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_transmission.h"
#include "transmission/ray_file_settings.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"

#include "app/gui_test_support.h"
#include "montecarlo/mc_chain_fixture.h"
#include "support/ame2016_mass_fixture.h"
#include "support/graph_windows.h"
#include "support/irwin_hall.h"
#include "support/quiet_tracing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gui_test::Answer;
using gui_test::WhenShown;

// A run whose events are known: x and y go through the given values in
// turn; every `failEvery`-th event (when above 0) is lost. `atStop` runs at
// event `stopAt`.
class StandInRun : public MCtransmission
{
public:
    // TraceEvent takes these modulo their size, so neither list may be empty. With xs = {1, 3} the
    // events give 1, 3, 1, 3 and so on; x and y cycle independently.
    std::vector<double> xs{0}, ys{0};
    bool lost = false;
    // events counts the calls of TraceEvent, lost ones included. It is at least 1 when compared
    // with stopAt, so the default -1 matches no event.
    long long events = 0, stopAt = -1;
    // Called inside TraceEvent, before that event's outcome is decided, so a test can act while
    // the pilot is still looping.
    std::function<void()> atStop;
    // A negative value means no limit.
    long long successLimit = -1; // events after this many are lost
    // Keeps the constructor's argument, so a test can check which reaction the launch chose for
    // the run.
    int reaction;
    int prepared = 1; // what Prepare answers

    // Passes the launch's own fragment and locations on to the real base class, so that the plot
    // code finds a complete run; just preparation and tracing are replaced.
    StandInRun(const Ccalc &fragment, int reactionIn, const MClocation &x, const MClocation &y, bool rays)
        : MCtransmission(fragment, reactionIn, x, y, nullptr, false, rays), reaction(reactionIn)
    {
        // A result row (the plot weighs runs by it).
        if (ion->valueCount < 40) {
            // The row owns a plain array, so the old one is released first and valueCount is set
            // together with the new size. Without the 40 entries the fill below would write past
            // the end of a shorter row.
            delete[] ion->values;
            ion->valueCount = 40;
            ion->values = new double[40];
        }
        std::fill(ion->values, ion->values + 40, 1.0);
        // Must follow the fill, which would otherwise overwrite the reaction with 1.
        ion->values[Ccalc::ReactionColumn] = reactionIn;
    }
    int Prepare() override { return prepared; }
    int TraceEvent(double &x, double &y) override
    {
        // k is the index before the increment and counts from 0, while events now holds the
        // event's number and counts from 1. So stopAt = 60000 fires in the 60000th call, which
        // reads value 59999 modulo the list size.
        const size_t k = size_t(events++);
        if (events == stopAt && atStop) atStop();
        // A negative answer marks a lost event, and x and y stay untouched. With successLimit = 1
        // the first event passes (1 > 1 is false) and the second is lost.
        if (lost || (successLimit >= 0 && events > successLimit)) return -5;
        x = xs[k % xs.size()];
        y = ys[k % ys.size()];
        return 1;
    }
};

// The real dialog with its four overridable steps replaced: making a run, showing progress,
// opening the production options and starting the event generation. The checks, the pilot and the
// window set-up remain the dialog's own code, and the replaced steps leave a record for the tests.
class LaunchDialog : public TCN_MC_Dlg
{
public:
    using TCN_MC_Dlg::TCN_MC_Dlg;
    // Pointers for looking at the runs, not owning them: a launched run is held by the plot's
    // mcSources. They dangle once the window is disposed of or the runs are replaced, so tests
    // clear the list before launching again.
    std::vector<StandInRun *> runs;
    QStringList progress;
    // Counters are not reset between launches of the same dialog; a second successful launch
    // brings started to 2.
    int productionDialogs = 0, started = 0;
    // Set on every new stand-in run.
    std::vector<double> xs{0}, ys{0};
    // These values are copied into a run when it is made, so a test has to set them after Open and
    // before Launch. Changing them later does not reach runs that already exist.
    bool lost = false;
    long long stopAt = -1, successLimit = -1;
    std::function<void()> atStop;
    int prepared = 1;
    // When set, MakeRun hands over to the base class and events are really traced. Such runs are
    // not entered in the runs list; they are reached through the plot's mcSources.
    bool realRuns = false;

protected:
    MCtransmission *MakeRun(const Ccalc &fragment, int reaction, bool rays, bool newWindow) override
    {
        if (realRuns) return TCN_MC_Dlg::MakeRun(fragment, reaction, rays, newWindow);
        auto *run = new StandInRun(fragment, reaction, locationX, locationY, rays);
        run->xs = xs;
        run->ys = ys;
        run->lost = lost;
        run->stopAt = stopAt;
        run->atStop = atStop;
        run->successLimit = successLimit;
        run->prepared = prepared;
        runs.push_back(run);
        return run;
    }
    void ShowLaunchProgress(const QString &text) override { progress << text; }
    void RunProductionOptions() override { ++productionDialogs; }
    // Does nothing but count, so a test sees the window as the pilot left it.
    void StartEventGeneration(TGraph *) override { ++started; }
};

// Makes a result row of 40 ones with the given reaction in its column. The second argument is the
// neutron number, not the mass number: Row(20, 28, 0) is 48Ca.
Ccalc Row(int Z, int N, int reaction)
{
    // The array is replaced whatever its size, with valueCount kept in step, so the reaction
    // column exists even if the constructor gave the row fewer values.
    Ccalc row(Z, N);
    delete[] row.values;
    row.valueCount = 40;
    row.values = new double[40];
    std::fill(row.values, row.values + 40, 1.0);
    row.values[Ccalc::ReactionColumn] = reaction;
    return row;
}

// Fixture for launches through the real widgets: Open makes the dialog, Choose, Source and Block
// click it into a state, and Launch runs CmMC and answers its message boxes. Global state changed
// here is put back in TearDown; what a single test changes beyond that is reset by the test or by
// the base fixture.
class LaunchTest : public McDialogStateTest
{
public:
    int savedMethod = 0;
    // The dialog receives the address of this member, so it has to outlive the dialog. Open sets
    // it back to 1 for each new dialog.
    int mode = 1;
    // Becomes null by itself when the dialog is deleted, so Open and TearDown may both delete it
    // without knowing whether one is still there.
    QPointer<LaunchDialog> dialog;

    void SetUp() override
    {
        McDialogStateTest::SetUp();
        savedMethod = ProductionMaterialSettings.method;
        Projectile = new Cproj(20, 28, 20, 100, 1, 1);
        ClearResultTable();
        ReleaseResultSnapshot();
        StopFlag = 0;
    }
    // The dialog goes first, while the tables and settings it may refer to still exist. The base
    // class is torn down last, after this fixture's own state is back.
    void TearDown() override
    {
        delete dialog.data();
        // No event loop runs between tests, so objects released with deleteLater would stay alive.
        // This delivers their deferred deletion before the result table is emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearResultTable();
        ReleaseResultSnapshot();
        ProductionMaterialSettings.method = savedMethod;
        for (ProductList &list : ProductLists) list.Clear();
        StopFlag = 0;
        McDialogStateTest::TearDown();
    }
    LaunchDialog &Open(int position = 1)
    {
        delete dialog.data();
        mode = 1;
        dialog = new LaunchDialog(nullptr, SettingFragment, &mode, position);
        dialog->show();
        return *dialog;
    }
    template <class T> T *Find(const QString &name)
    {
        T *found = dialog->findChild<T *>(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a pointer. The message names the widget that was not found.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Side 1 is the X axis and side 2 the Y axis; Choose("EN", 1) presses rB_CN_MC_EN1. A click is
    // used because setChecked would not emit the clicked signal.
    void Choose(const char *suffix, int side) { Find<QRadioButton>(QString("rB_CN_MC_%1%2").arg(suffix).arg(side))->click(); }
    void Source(const char *name) { Find<QRadioButton>(QString("rB_MC_RB_") + name)->click(); }
    void Block(int side, const char *name)
    {
        auto *combo = Find<QComboBox>(QString("cmb_CN_MC_BLOCK%1").arg(side));
        // An unknown name gives index -1, which clears the selection instead of choosing a block.
        combo->setCurrentIndex(combo->findText(name));
    }
    // CmMC with every box answered by `button` (Ok where a box has no such
    // button): the boxes "title|text" in the order they came.
    QStringList Launch(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        QStringList boxes;
        // A message box runs its own event loop inside CmMC and blocks it, so the answer has to
        // come from a timer firing in that loop. The timer and the list are local and captured by
        // reference, and both last until CmMC has returned.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible()) continue;
                // Recorded before the click, since the click closes the box.
                boxes << box->windowTitle() + "|" + box->text();
                // button() gives null when the box lacks the wanted button; the fallback then
                // needs an Ok button. A launch that meets both an Ok box and a Yes/No question can
                // therefore be answered with one argument.
                if (QAbstractButton *b = box->button(button))
                    b->click();
                else
                    box->button(QMessageBox::Ok)->click();
                // One box per tick: the click may change the windows, so the list walked here is
                // not used further. A following box is met at a later tick.
                return;
            }
        });
        poll.start(10);
        dialog->CmMC();
        return boxes;
    }
    // The titles of the progress gauges seen while `run` runs.
    QStringList GaugesDuring(const std::function<void()> &run)
    {
        QStringList titles;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The timer finds a gauge again and again while it is visible, so a title is added
            // just once. The result is a list of different titles in the order they were first
            // seen.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible() && !titles.contains(g->windowTitle()))
                    titles << g->windowTitle();
        });
        // An interval of 0 fires each time the event loop has handled its other events, so a gauge
        // is noticed if events are processed while it is visible.
        poll.start(0);
        run();
        return titles;
    }
    // Finds the window that was not open when the fixture took graphsBefore; null means that the
    // launch opened none.
    TGraph *NewWindow() { return NewGraphWindow(graphsBefore); }
};

} // namespace

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

TEST_F(LaunchTest, ChecksRefuseInTheirOrderWithoutARunOrAWindow)
{
    struct Case
    {
        const char *name;
        // The fixture is passed as an argument because the table's lambdas capture nothing. Each
        // of them has to open its dialog itself, after setting the globals the dialog should start
        // with.
        std::function<void(LaunchTest &)> setUp;
        QMessageBox::StandardButton answer;
        QStringList boxes;
    };
    const Case cases[] = {
        {"empty result table", [](LaunchTest &t) { t.Open(); t.Source("GROUP"); }, QMessageBox::Ok,
         {"Error!|There are not fragments with\ncalculated transmission!\nCheck file!"}},
        {"empty list", [](LaunchTest &t) { t.Open(); t.Source("LIST_FILE"); }, QMessageBox::Ok,
         {"Error!|There are not fragments\n the List of isotopes!\nCheck file!"}},
        {"no rays", [](LaunchTest &t) { t.Open(); t.Source("OUTSIDE"); }, QMessageBox::Ok,
         {"Error!|There are not rays in the file!\nCheck file!"}},
        {"deposition with envelope",
         [](LaunchTest &t) {
             // Place 3 puts both axes on M1, a matter block. The envelope on X and the deposition
             // on Y are each allowed alone; their combination is refused.
             t.Open(3);
             t.Choose("EN", 1);
             t.Choose("ED", 2);
         },
         QMessageBox::Ok, {"check settings!|Energy deposition and envelope modes cannot work with each other!"}},
        {"envelope with Energy Loss",
         [](LaunchTest &t) {
             t.Open(3);
             t.Choose("EN", 1);
             t.Choose("L", 2);
         },
         QMessageBox::Ok,
         {"check settings!|The envelope mode can work only with some parameters.\nUse one "
          "of\nX,X',Y,Y',P,R,\nA,E,TKE,M,Br,v"}},
        {"no conjugate fragment",
         [](LaunchTest &t) {
             // Without a beam no partner can be formed for mechanism 2. The end of the loop makes
             // a new Projectile for the cases after this one.
             delete Projectile;
             Projectile = nullptr;
             MCDialogMechanism = 2;
             t.Open();
         },
         QMessageBox::Ok, {"Error!|There is not a conjugate fission fragment for this case!"}},
        {"selected block before the secondary target",
         [](LaunchTest &t) {
             // Method 2 is what the Dispersion question would set, so that question does not come
             // up and the block's place is what refuses the launch.
             MakeReactionMaterial(t.M1);
             ProductionMaterialSettings.method = 2;
             MCDialogMechanism = 9;
             t.Open(); // X and Y at the Stripper, before M1
         },
         QMessageBox::Ok, {"Wrong settings!|Selected block\ncan not be before\nthe secondary target!"}},
        {"Dispersion question, No",
         [](LaunchTest &t) {
             // Place 4 lies behind M1, so the check of the block's place passes and method 0 alone
             // brings up the question.
             MakeReactionMaterial(t.M1);
             ProductionMaterialSettings.method = 0;
             MCDialogMechanism = 9;
             t.Open(4);
         },
         QMessageBox::No,
         {"Fragment production in materials|\"Dispersion\" method should\nbe set for fragment production\nin "
          "material for the MC case.\nDo you want to correct that?"}},
        {"missing yield, No",
         [](LaunchTest &t) {
             // Material, method and place are all in order here. What is missing is an entry for
             // the fragment in ProductLists, so the launch gets as far as the yield question.
             MakeReactionMaterial(t.M1);
             ProductionMaterialSettings.method = 2;
             MCDialogMechanism = 9;
             t.Open(4); // W1, behind M1
         },
         QMessageBox::No,
         {"No yield for setting fragment!|For fragment production in material\npreliminary it is necessary to "
          "calculate\nparent nucleus intesities.\nCalculate them now?"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The selections are global and carry over from one dialog to the next. Without this reset
        // the envelope chosen in one case would still be set in the following one.
        std::copy(McSelectionDefaults, McSelectionDefaults + 7, McSelectionSettings);
        c.setUp(*this);
        const QStringList boxes = Launch(c.answer);
        // Joining the boxes compares their number, order and text in one step and prints the whole
        // sequence when it differs.
        EXPECT_EQ(boxes.join("\n---\n").toStdString(), c.boxes.join("\n---\n").toStdString());
        EXPECT_TRUE(dialog->runs.empty());
        EXPECT_EQ(NewWindow(), nullptr);
        EXPECT_EQ(dialog->started, 0);
        // The prefix "Frag" picks out the Dispersion question, since the yield question starts
        // with "No yield". Answering No there must leave the method at the 0 that the case set.
        EXPECT_EQ(ProductionMaterialSettings.method, c.answer == QMessageBox::No && c.boxes[0].startsWith("Frag") ? 0 : ProductionMaterialSettings.method);
        EXPECT_EQ(dialog->productionDialogs, 0);
        // The cases share one fixture, so SetUp does not run between them. M1 loses its reaction
        // material, and the mechanism and the beam return to their start values; the method is set
        // by those cases that depend on it.
        M1->McCounters.Reset();
        static_cast<BLOCK_Compound_CS *>(M1)->ReactionMaterial = 0;
        MCDialogMechanism = 0;
        if (!Projectile) Projectile = new Cproj(20, 28, 20, 100, 1, 1);
    }
}

TEST_F(LaunchTest, DispersionQuestionYesSetsTheMethodAndOpensTheOptions)
{
    MakeReactionMaterial(M1);
    ProductionMaterialSettings.method = 0;
    MCDialogMechanism = 9;
    Open(4);
    int cleared = 0;
    // The signal is emitted within CmMC and the connection is direct, so the count is complete
    // when Launch returns.
    QObject::connect(dialog.data(), &TCN_MC_Dlg::sendClearCalculation, [&] { ++cleared; });
    const QStringList boxes = Launch(QMessageBox::Yes);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Fragment production in materials|"));
    EXPECT_EQ(ProductionMaterialSettings.method, 2);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(dialog->productionDialogs, 1);
    // The launch ends there: no run.
    EXPECT_TRUE(dialog->runs.empty());
    EXPECT_EQ(NewWindow(), nullptr);
}

TEST_F(LaunchTest, MissingYieldYesCalculatesFromTheBeamDownToTheFragment)
{
    MakeReactionMaterial(M1);
    ProductionMaterialSettings.method = 2;
    MCDialogMechanism = 9;
    *SettingFragment = Creglage(16, 26, 16);
    // The launch writes the two corners through global pointers that may still be null here. These
    // holders supply elements in that case and must live until the pointers are set back at the
    // end of the test.
    std::unique_ptr<Celement> high, low;
    if (!PreviousAreaHighest) PreviousAreaHighest = (high = std::make_unique<Celement>(18, 21)).get();
    if (!PreviousAreaLowest) PreviousAreaLowest = (low = std::make_unique<Celement>(18, 10)).get();
    const Celement savedHigh = *PreviousAreaHighest, savedLow = *PreviousAreaLowest;
    // Starts at 1 so that both steps can be seen: the launch switches it to 0 for the calculation
    // and back to 1 afterwards.
    OptionsRecord->ShowTime = 1;
    Open(4);
    // The main window's previous-area run, as the main window sees it: the
    // two corners and the elapsed-time switch; it makes the product.
    int runs = 0, showTime = -1;
    Celement upper, lower;
    // Captured by reference, so the second launch can set it to false and play a calculation that
    // yields nothing.
    bool makes = true;
    // Stands for the main window's calculation. It runs inside CmMC while the temporary settings
    // are in force, which is why they are copied here and checked after the launch.
    QObject::connect(dialog.data(), &TCN_MC_Dlg::sendCmTransPrev, [&] {
        ++runs;
        upper = *PreviousAreaHighest;
        lower = *PreviousAreaLowest;
        showTime = OptionsRecord->ShowTime;
        // Z 16 and N 26 match SettingFragment, so the yield that was missing is found when the
        // launch looks again.
        if (makes) ProductLists[0].AppendCopy(D2calc(Celement(16, 26)));
    });
    const QStringList boxes = Launch(QMessageBox::Yes);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("No yield for setting fragment!|")) << boxes[0].toStdString();
    EXPECT_EQ(runs, 1);
    // The corners span the area from the beam, Z 20 and N 28, down to the fragment, Z 16 and N 26,
    // so the parents in between are covered.
    EXPECT_EQ(upper.Z, 20); // the beam, 48Ca
    EXPECT_EQ(upper.N, 28);
    EXPECT_EQ(lower.Z, 16); // the fragment, 42S
    EXPECT_EQ(lower.N, 26);
    EXPECT_EQ(showTime, 0);
    EXPECT_EQ(OptionsRecord->ShowTime, 1);
    EXPECT_EQ(dialog->runs.size(), 1u);
    EXPECT_NE(NewWindow(), nullptr);

    // Still no product after the calculation: "Check settings!", no run.
    for (ProductList &list : ProductLists) list.Clear();
    // The first launch's window has to go, or the last check would find it and take it for a
    // window of the second launch. Its runs go with it, hence the cleared list below.
    for (TGraph *g : GraphWindows())
        if (!graphsBefore.contains(g)) Dispose(g);
    makes = false;
    dialog->runs.clear();
    const QStringList again = Launch(QMessageBox::Yes);
    // First the question, answered with Yes, then the refusal because the list is still empty.
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1].toStdString(), "No yield for setting fragment!|Check settings!");
    EXPECT_TRUE(dialog->runs.empty());
    EXPECT_EQ(NewWindow(), nullptr);

    *PreviousAreaHighest = savedHigh;
    *PreviousAreaLowest = savedLow;
    // A holder is filled just when the global was null before, so this returns the pointer to null
    // before the holder's element is destroyed.
    if (high) PreviousAreaHighest = nullptr;
    if (low) PreviousAreaLowest = nullptr;
    OptionsRecord->ShowTime = 0;
    static_cast<BLOCK_Compound_CS *>(M1)->ReactionMaterial = 0;
}

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

TEST_F(LaunchTest, GroupMakesOneRunPerRowWithItsReactionAndTheProgressTexts)
{
    // Twelve rows with N from 20 to 31 and reactions alternating 0, 1, 0, so that a swapped row or
    // a reaction taken from the dialog would show.
    for (int i = 0; i < 12; ++i) AppendToResultTable(new Ccalc(Row(16, 20 + i, i % 2)));
    Open();
    Source("GROUP");
    EXPECT_TRUE(Launch().isEmpty());
    ASSERT_EQ(dialog->runs.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(dialog->runs[size_t(i)]->ion->N, 20 + i);
        EXPECT_EQ(dialog->runs[size_t(i)]->reaction, i % 2);
    }
    // The text comes with the first run and then with every tenth further one: for 12 rows at
    // numbers 1 and 11.
    EXPECT_EQ(dialog->progress, QStringList({"Construction: 1 from 12", "Construction: 11 from 12"}));
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plots[0]->mcSources.size(), 12u);
    // Mode 1 is the group of isotopes, the same numbering as the source argument of McPlotTitle.
    EXPECT_EQ(graph->plots[0]->mcSourceMode, 1);
    EXPECT_EQ(dialog->plotWindow.data(), graph);
    EXPECT_EQ(dialog->started, 1);

    // Again into the same window: two blanks, the same title and ranges,
    // new runs.
    auto *replot = Find<QCheckBox>("cB_MCTRANS_REPLOT");
    EXPECT_TRUE(replot->isEnabled());
    EXPECT_FALSE(replot->isChecked());
    const QString title = graph->title;
    TMyPlot *plot = graph->plots[0];
    // Copied before the second launch, because the same plot object is used again.
    const double range[4] = {plot->axes.xLow, plot->axes.xHigh, plot->axes.yLow, plot->axes.yHigh};
    replot->setChecked(true);
    dialog->runs.clear();
    dialog->progress.clear();
    // Far away from the 0 of the first pilot. Ranges taken from these values would lie about 500
    // and 700, so equal ranges below prove that the old ones were kept.
    dialog->xs = {500};
    dialog->ys = {700};
    EXPECT_TRUE(Launch().isEmpty());
    EXPECT_EQ(dialog->progress, QStringList({"Construction:  1 from 12", "Construction:  11 from 12"}));
    EXPECT_EQ(NewWindow(), graph);
    // One window more than before the test, not two: the second launch did not open its own.
    EXPECT_EQ(GraphWindows().size(), graphsBefore.size() + 1);
    EXPECT_EQ(graph->title, title);
    EXPECT_EQ(plot->axes.xLow, range[0]);
    EXPECT_EQ(plot->axes.xHigh, range[1]);
    EXPECT_EQ(plot->axes.yLow, range[2]);
    EXPECT_EQ(plot->axes.yHigh, range[3]);
    ASSERT_EQ(plot->mcSources.size(), 12u);
    // The window now holds the second launch's runs; the first ones have been replaced, not added
    // to.
    EXPECT_EQ(plot->mcSources[0].get(), dialog->runs[0]);
    // The box clears itself after the launch, so another launch opens a new window unless the user
    // ticks it again.
    EXPECT_FALSE(replot->isChecked());
    EXPECT_EQ(dialog->started, 2);
}

TEST_F(LaunchTest, ListSkipsAnEntryWithoutCrossSectionAndMarksTheBeam)
{
    // Without a cross-section model a fragment gets 1e-99 mb; the beam's own
    // entry counts one atom per target area (its cross section is 1 /
    // atoms per mb).
    ResultColumnsLayout = new ResultColumns(); // rows know their reaction
    // Without a cross-section model this entry gets 1e-99 mb, which counts as none, so no run is
    // made for it.
    AddToResultSnapshot(Row(16, 20, 0));
    AddToResultSnapshot(Row(20, 28, 0)); // the beam 48Ca
    Open();
    Source("LIST_FILE");
    EXPECT_EQ(dialog->isoMode, 2);
    EXPECT_TRUE(Launch().isEmpty());
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_EQ(dialog->runs[0]->ion->Z, 20);
    EXPECT_TRUE(dialog->runs[0]->ion->GetBeamFlag());
    // The text counts entries of the list, not runs: it comes for entry 1 of 2 although that entry
    // is skipped.
    EXPECT_EQ(dialog->progress, QStringList({"Construction: 1 from 2"}));
}

TEST_F(LaunchTest, RaysAndOneFragmentMakeOneRun)
{
    InputRaysCount = 3;
    InputRaysFile = "/nowhere/three.inrays";
    Open();
    Source("OUTSIDE");
    EXPECT_TRUE(Launch().isEmpty());
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_TRUE(dialog->runs[0]->raysFromFile);
    EXPECT_EQ(dialog->runs[0]->reaction, 0);

    Dispose(NewWindow());
    // For a single fragment the run's reaction is the dialog's mechanism, here 1, whereas the rays
    // above had reaction 0.
    MCDialogMechanism = 1;
    Open();
    dialog->runs.clear();
    EXPECT_TRUE(Launch().isEmpty());
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_FALSE(dialog->runs[0]->raysFromFile);
    EXPECT_EQ(dialog->runs[0]->reaction, 1);
    EXPECT_EQ(dialog->runs[0]->ion->Z, SettingFragment->Z);
    EXPECT_EQ(dialog->runs[0]->ion->N, SettingFragment->N);
}

// ---------------------------------------------------------------------------
// New window: titles, information lines, markers, ranges
// ---------------------------------------------------------------------------

TEST(McRunLaunch, PlotTitles)
{
    struct Case
    {
        // source is 0 for one fragment, 1 for the group, 2 for the list and 3 for rays. kind is 28
        // for a plain plot, 29 for energy deposition and 30 for an envelope.
        int source, kind;
        // Turns "Transmission" into "Yield" for several isotopes. A single fragment keeps
        // "Transmission" even when it is true, as the first row shows.
        bool csUse;
        int envelopeShow;
        bool gate;
        const char *title;
    } cases[] = {
        {0, 28, true, 0, false, "42S : Monte Carlo Transmission Plot"},
        {1, 28, true, 0, false, "Isotope Group : Monte Carlo  Yield  Plot"},
        {1, 28, false, 0, false, "Isotope Group : Monte Carlo Transmission Plot"},
        {2, 28, true, 0, false, "List of isotopes : Monte Carlo  Yield  Plot"},
        {3, 28, true, 0, false, "Ions rays after target : Monte Carlo  Yield  Plot"},
        {0, 29, true, 0, false, "42S : MC Transmission Plot - Energy Deposition"},
        {3, 29, false, 0, false, "Ions rays after target : MC Transmission Plot - Energy Deposition"},
        {0, 30, true, 1, true, "42S : MC Transmission Plot - Envelope (all + gates for passed)"},
        {0, 30, true, 0, true, "42S : MC Transmission Plot - Envelope (only passed)"},
        {0, 30, true, 1, false, "42S : MC Transmission Plot - Envelope (all)"},
        {0, 30, true, 0, false, "42S : MC Transmission Plot - Envelope (only passed)"},
        {1, 30, true, 1, false, "Isotope Group : MC  Yield  Plot - Envelope (all)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(McPlotTitle(c.source, "42S", c.kind, c.csUse, c.envelopeShow, c.gate), c.title) << c.title;
}

TEST_F(LaunchTest, AxisTitlesOfTimeOfFlightAndOfTheOtherPlaces)
{
    // The first argument is the quantity's code, 16 for time of flight. Codes 16 and 17 are
    // measured between two blocks, so their titles name both.
    MClocation tof(16, D1, D1, W1);
    EXPECT_EQ(McAxisTitle(tof, true, 0, false), "\"D1\" vs \"W1\": &nbsp; Time of flight [ns]");
    // With false, the Y axis, the time-of-flight title has two blanks after the colon where the X
    // axis has one; the comparison is exact.
    EXPECT_EQ(McAxisTitle(tof, false, 0, false), "\"D1\" vs \"W1\":  &nbsp; Time of flight [ns]");
    tof.RF_TOF = true;
    // With RF_TOF set the signal takes the place of the second block's name, though W1 is still
    // stored in the location.
    EXPECT_EQ(McAxisTitle(tof, true, 0, false), "\"D1\" vs \"RF-signal\": &nbsp; Time of flight [ns]");
    const MClocation length(17, D1, D1, W1);
    EXPECT_EQ(McAxisTitle(length, true, 0, false),
              QString("\"D1\" vs \"W1\": &nbsp; ") + MCquantity::Titles[17]);
    // A place is named "after" its block for code 0, but "into" it for code 13, a quantity that
    // belongs to the inside of the block.
    const MClocation x(0, D1, D1, D1), loss(13, M1, M1, M1);
    EXPECT_EQ(McAxisTitle(x, true, 2, false), QString("after \"D1\":  &nbsp; ") + MCquantity::Titles[0]);
    EXPECT_EQ(McAxisTitle(loss, false, 0, false), QString("into \"M1\":  &nbsp; ") + MCquantity::Titles[13]);
    // A deposition on the other axis takes this one into the block too.
    EXPECT_EQ(McAxisTitle(x, false, 15, false), QString("into \"D1\":  &nbsp; ") + MCquantity::Titles[0]);
    // An envelope runs along the whole path, so its axis names no block and shows the quantity
    // alone.
    EXPECT_EQ(McAxisTitle(x, true, 12, true), MCquantity::Titles[0]);
}

TEST_F(LaunchTest, InformationLinesAndTitleOfAOneFragmentRun)
{
    // Gates are numbered from 0 here and from 1 in the text: MCgates[1] appears as "Gate 2".
    // Condition 2 is written as "NOT", and code 4 of its location selects the title in brackets.
    MCgates[1].enabled = true;
    MCgates[1].condition = 2;
    MCgates[1].location = MClocation(4, D1, D1, D1);
    OptionsRecord->ang_acceptance = 1;
    OptionsRecord->Use_bore = 0;
    OptionsRecord->HighOrder = 1;
    Open();
    // Y goes to W1 while X stays at the Stripper, so the line names W1, the farther of the two, as
    // the last block of the calculation.
    Choose("Y", 2);
    Block(2, "W1");
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    const QString fragment = SettingFragment->GetName(10);
    EXPECT_EQ(graph->title, fragment + " : Monte Carlo Transmission Plot");
    const QString beam = Projectile->Title(0);
    const QString target = TargetBlock->material->Label(3, true);
    EXPECT_EQ(graph->infoLines[0].toStdString(), (beam + " + " + target + "; &nbsp; Transmitted Fragment " + fragment +
                                       " (ProjFrag); &nbsp;  Optics Order: 1").toStdString());
    EXPECT_EQ(graph->infoLines[1], QString(FormatSettingsSummaryHtml(1, false)));
    // The expected line uses the program's own formatter for this part. The test therefore checks
    // that the pieces are put together in order, not the wording of the configuration.
    char configuration[SummaryTextSize] = "";
    FormatConfigurationHtml(configuration, sizeof configuration);
    EXPECT_EQ(graph->infoLines[2].toStdString(), (QString("AngAccept: ON; &nbsp;&nbsp;  Bounds: Off; &nbsp;&nbsp;  \"W1\" - last "
                                           "block for MC calc;  Gate 2: \"NOT\" (") +
                                       MCquantity::Titles[4] + ")" + configuration).toStdString());
    TMyPlot *plot = graph->plots[0];
    // The axis titles take the text (its markup turned into the plot's own).
    EXPECT_TRUE(plot->xTitle.startsWith("after \"Stripper\":")) << plot->xTitle.toStdString();
    EXPECT_TRUE(plot->yTitle.startsWith("after \"W1\":")) << plot->yTitle.toStdString();
    EXPECT_TRUE(plot->yTitle.endsWith(MCquantity::Titles[2])) << plot->yTitle.toStdString();
}

TEST_F(LaunchTest, BeamFragmentWithoutReactionIsTheBeam)
{
    *SettingFragment = Creglage(20, 28, 20);
    // Z and N equal the projectile's and no reaction is selected, so the line says "(beam)" where
    // another fragment gets "(ProjFrag)".
    Open();
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->infoLines[0].contains("(beam); &nbsp;  Optics Order:")) << graph->infoLines[0].toStdString();
}

TEST_F(LaunchTest, PilotRangesFromTheEventsAndWithoutSuccess)
{
    // Pure rule: s/2 beyond the extremes, +-5e-6 about a point, the code's
    // limits.
    struct Case
    {
        bool success;
        double min, max;
        int code;
        // atLeast is a floor for the upper end; 0 leaves the range as the events gave it.
        double atLeast, low, high;
    } cases[] = {
        {true, 1, 3, 0, 0, 0, 4},
        {true, -2, 2, 2, 0, -4, 4},
        {true, 5, 5 + 5e-6, 0, 0, 5 - 5e-6, 5 + 1e-5},
        {true, 900, 990, 0, 0, 855, 1000},          // clipped at X's 1000
        {false, 0, 0, 0, 0, -1000, 1000},           // no success: +-20000 clipped
        {false, 0, 0, 7, 0, 0, 20000},              // Energy: 0 .. 100000
        {true, 0.1, 0.3, 14, 2.5, 0, 2.5},          // Range reaches the thickness
        {true, 0.1, 0.3, 14, 0.2, 0, 0.4},
        {true, 0.95, 0.99, 23, 0, 0.93, 1},         // Beta: 0 .. 1
    };
    for (const Case &c : cases) {
        double low, high;
        // For 900 to 990 the spread is 90, so 45 is added on both sides: 855 to 1035, cut to 1000.
        // For 0.1 to 0.3 the range would be 0 to 0.4; a thickness of 2.5 lifts the upper end to
        // 2.5, while 0.2 changes nothing. For 5 to 5 + 5e-6 half the spread is too small, and 5e-6
        // is used instead.
        McPilotRange(c.success, c.min, c.max, c.code, c.atLeast, low, high);
        EXPECT_NEAR(low, c.low, 1e-12) << c.code << " " << c.min;
        EXPECT_NEAR(high, c.high, 1e-12) << c.code << " " << c.max;
    }

    // Through the launch: x in {1, 3}, y in {-2, 2}.
    Open();
    Choose("Y", 2);
    // The spreads are 2 and 4, so x goes 1 beyond its extremes to 0 and 4, and y goes 2 beyond to
    // -4 and 4.
    dialog->xs = {1, 3};
    dialog->ys = {-2, 2};
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    TMyPlot *plot = graph->plots[0];
    EXPECT_DOUBLE_EQ(plot->axes.xLow, 0);
    EXPECT_DOUBLE_EQ(plot->axes.xHigh, 4);
    EXPECT_DOUBLE_EQ(plot->axes.yLow, -4);
    EXPECT_DOUBLE_EQ(plot->axes.yHigh, 4);
    // The pilot stops at 50 successes.
    EXPECT_EQ(dialog->runs[0]->events, 50);
    // The contour just inside the ranges.
    ASSERT_NE(plot->contour, nullptr);
    ASSERT_EQ(plot->contour->points.size(), 4u);
    // The contour is drawn in by 1/600 of each range: 4 / 600 for x and 8 / 600 for y. Points 0
    // and 2 are opposite corners.
    EXPECT_NEAR(plot->contour->points[0].x, 4.0 / 600, 1e-12);
    EXPECT_NEAR(plot->contour->points[2].y, 4 - 8.0 / 600, 1e-12);
    EXPECT_TRUE(plot->contour->closed);
    Dispose(graph);

    // No event passes: the default ranges within X's limits; the pilot gives
    // up after a tenth of its attempts.
    dialog->runs.clear();
    dialog->lost = true;
    EXPECT_TRUE(Launch().isEmpty());
    graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    plot = graph->plots[0];
    // Without a success the start range of -20000 to 20000 is cut to the limits of the two
    // quantities, both -1000 to 1000.
    EXPECT_EQ(plot->axes.xLow, -1000);
    EXPECT_EQ(plot->axes.xHigh, 1000);
    EXPECT_EQ(plot->axes.yLow, -1000);
    EXPECT_EQ(plot->axes.yHigh, 1000);
    // A tenth of 5,000,000 attempts is 500,000, and the pilot stops at the first attempt beyond
    // it.
    EXPECT_EQ(dialog->runs[0]->events, 500001);
}

TEST_F(LaunchTest, FailedPreparationEndsTheLaunchWithoutAWindow)
{
    Open();
    // Set after Open, because it belongs to the dialog just made. The code that Prepare answers
    // appears in the title of the box.
    dialog->prepared = -100;
    const QStringList boxes = Launch();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Error = -100|")) << boxes[0].toStdString();
    EXPECT_EQ(NewWindow(), nullptr);
    EXPECT_TRUE(dialog->plotWindow.isNull());
    EXPECT_EQ(dialog->started, 0);
}

TEST_F(LaunchTest, CancelOfTheWindowsGaugeEndsThePilot)
{
    // One success, then losses. At event 60000 the window's own gauge shows
    // 60000 / 50000 = 1 per cent, and its Cancel is confirmed there; the
    // pilot sees it at the next check, after 100000 attempts (not 5,000,000).
    Open();
    // With one success the pilot does not give up after a tenth of its attempts, and it cannot
    // reach its 50 successes either. So the cancel is what ends it.
    dialog->successLimit = 1;
    dialog->stopAt = 60000;
    int percentAtCancel = -1;
    QString windowGaugeTitle;
    // Runs in the middle of the pilot's 60000th event. A failing ASSERT leaves just this lambda,
    // and percentAtCancel then stays at -1 and fails the check after the launch.
    dialog->atStop = [&] {
        TGraph *graph = NewWindow();
        ASSERT_NE(graph, nullptr);
        ASSERT_TRUE(graph->gauge.isVisible());
        windowGaugeTitle = graph->gauge.windowTitle();
        percentAtCancel = graph->gauge.findChild<QProgressBar *>()->value();
        // The click opens the confirming box, whose event loop lets the timer in Launch answer it
        // with Yes.
        graph->gauge.findChild<QPushButton *>("pB_Cancel")->click();
    };
    // Every gauge shown during the launch: the isotopes' one, and no other
    // than the window's own.
    QStringList gauges = GaugesDuring([&] {
        EXPECT_EQ(Launch(QMessageBox::Yes), QStringList{"Cancel?|Do you want to interrupt calcualtions?"});
    });
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_EQ(dialog->runs[0]->events, 100000);
    EXPECT_EQ(percentAtCancel, 1);
    EXPECT_EQ(StopFlag, 0); // cleared for the event generation
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->gauge.isVisible());
    // The window's own gauge is expected, so its title is taken out; what remains must be the
    // isotopes' gauge alone.
    gauges.removeAll(windowGaugeTitle);
    EXPECT_EQ(gauges, QStringList{"Isotopes for MC"});
}

TEST_F(LaunchTest, NewWindowOpensAtTenTwelfthsOfTheScreen)
{
    Open();
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The division comes first and is in whole pixels: a width of 1000 gives 83 and then 830, not
    // 833. The comparison is a lower bound.
    EXPECT_GE(graph->width(), 10 * (available.width() / 12));
    EXPECT_GE(graph->height(), 10 * (available.height() / 12) - 1);
}

TEST_F(LaunchTest, RangeMarkerAtHalfTheBlockThickness)
{
    static_cast<BLOCK_Compound *>(M1)->SetThickness(3, 6); // 3 mm
    Open(3);
    Choose("RA", 1);
    Choose("Y", 2);
    dialog->xs = {0.1, 0.2};
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    TMyPlot *plot = graph->plots[0];
    // Half of the 3 mm.
    EXPECT_NEAR(plot->xMarkerCentre, 1.5, 1e-12);
    // The spread of 0.1 to 0.2 is 0.1, which gives 0.05 to 0.25. The thickness of 3 mm then lifts
    // the upper end, while the lower end stays as the events gave it.
    EXPECT_NEAR(plot->axes.xLow, 0.05, 1e-12);
    EXPECT_NEAR(plot->axes.xHigh, 3, 1e-12); // at least the thickness
}

TEST_F(LaunchTest, DepositionAxisCoversTheGasOfAGasFilledSeparator)
{
    auto *gas = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G1", W1));
    // With this off the length given below is used instead of one derived from the arc. UpdateGas
    // comes after both, so the gas is worked out with the new length.
    gas->LengthFromArc = 0;
    gas->GasLength = 0.004; // 4 mm of gas along the path
    gas->UpdateGas();
    Open();
    Choose("ED", 1);
    Block(1, "G1");
    dialog->ys = {2, 3};
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 29);
    EXPECT_STREQ(dialog->locationX.BP->name, "G1");
    TMyPlot *plot = graph->plots[0];
    EXPECT_EQ(plot->axes.xLow, 0);
    EXPECT_NEAR(plot->axes.xHigh, 4.4, 1e-12);
    EXPECT_TRUE(graph->title.endsWith(" - Energy Deposition"));
    ASSERT_NE(plot->quantities, nullptr);
    EXPECT_EQ(plot->quantities->value.name, "E~deposition~");
    EXPECT_EQ(plot->quantities->value.unit, "MeV/particle");
}

TEST_F(LaunchTest, EnvelopeBandsFollowTheBoresInTheChosenPlane)
{
    // The bores are the aperture limits of the slit intervals (the slit
    // edges lie inside them and do not count).
    D1->ApertureX.Slits.Symmetric = D1->ApertureY.Slits.Symmetric = 0;
    // Left and right differ, and x differs from y, so a swapped sign or plane shows up. The
    // symmetric mode has to be off first for such uneven limits.
    D1->ApertureX.Slits.SetLowerLimit(-30, 0);
    D1->ApertureX.Slits.SetUpperLimit(40, 0);
    D1->ApertureY.Slits.SetLowerLimit(-10, 0);
    D1->ApertureY.Slits.SetUpperLimit(20, 0);
    // Narrower than the limits on both sides: a band from -5 to 5 would mean that the slit edges
    // were taken instead of the bore.
    D1->ApertureX.Slits.SetEdges(-5, 5, 0, 0);
    D1->ApertureY.Slits.SetEdges(-5, 5, 0, 0);
    const double length = D1->GetLength(false);
    // A band is drawn in by 0.01 at both ends, so a shorter block would have no width left between
    // them.
    ASSERT_GT(length, 0.02);
    struct Case
    {
        double rotation;
        // Code 0 is x and code 2 is y. Code 5 has no bore to compare with, so its band spans
        // -100000 to 100000.
        int code;
        // In the beam's frame the rotation is left out: at 90 degrees x keeps -30 to 40, while in
        // the laboratory it shows the y bore with its sign turned, so -10 to 20 becomes -20 to 10.
        bool beamFrame;
        double low, high;
    } cases[] = {
        {0, 0, false, -30, 40},  {0, 2, false, -10, 20},  {90, 0, false, -20, 10}, // x_lab = -y
        {90, 2, false, -30, 40},                                                    // y_lab = x
        {90, 0, true, -30, 40},  {0, 5, false, -100000, 100000},
    };
    for (const Case &c : cases) {
        D1->frameRotation = c.rotation;
        const std::vector<PlotBand> bands = McEnvelopeBands(W1, c.code, c.beamFrame);
        // Stripper, D1, M1, W1.
        ASSERT_EQ(bands.size(), 4u);
        EXPECT_EQ(bands[1].label, "D1");
        EXPECT_EQ(bands[1].colourIndex, BLOCK::Dipole);
        EXPECT_NEAR(bands[1].x1, 0.01, 1e-12);
        EXPECT_NEAR(bands[1].x2, length - 0.01, 1e-12);
        EXPECT_NEAR(bands[1].y1, c.low, 1e-9) << c.rotation << " " << c.code;
        EXPECT_NEAR(bands[1].y2, c.high, 1e-9) << c.rotation << " " << c.code;
        // Matter: no bore.
        EXPECT_EQ(bands[2].y1, -100000);
        // A block without length: its band runs from 0.01 behind to 0.01
        // before its place (the band keeps its ends in order).
        EXPECT_NEAR(bands[3].x1, length - 0.01, 1e-12);
        EXPECT_NEAR(bands[3].x2, length + 0.01, 1e-12);
    }
    // The walk ends at the first Faraday cup.
    EXPECT_EQ(McEnvelopeBands(M2, 0, false).size(), 5u);
}

TEST_F(LaunchTest, TwoBodyRunTakesItsReactionAtTheEnergyAfterHalfTheTarget)
{
    // A two-body break-up of 48Ca (50 MeV/u) on a 500 mg/cm2 target into
    // 28Si and its partner, by a user differential cross section (as the
    // dialog's map needs one).
    delete Projectile;
    Projectile = new Cproj(20, 28, 20, 50, 1, 1);
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(500, 3);
    // Declared for the same 28Si as the setting fragment and kept as a local object through the
    // launch, which needs the user cross section to accept mechanism 7.
    FlatDifferentialCS user(Celement(14, 14), 7);
    ASSERT_GE(user.entry, 0);
    *SettingFragment = Creglage(14, 14, 14);
    MCDialogMechanism = 7;
    Open();
    EXPECT_TRUE(Launch().isEmpty());
    ASSERT_EQ(dialog->runs.size(), 1u);
    const TwoBodyReactionTable *reaction = dialog->runs[0]->twoBody.get();
    ASSERT_NE(reaction, nullptr);
    // The beam after 250 mg/cm2 of the target's material.
    const double E = Creglage(*Projectile).EnergyAfter(50, *TargetBlock->material, 250);
    // Makes sure that half the target costs a clear part of the 50 MeV/u. Otherwise a reaction
    // taken at the full beam energy could pass the next check.
    ASSERT_LT(E, 49.9);
    EXPECT_NEAR(double(reaction->projectile.energyPerNucleon), E, 1e-6 * E);
    EXPECT_EQ(reaction->ejectile.Z, 14);
    EXPECT_FALSE(reaction->targetless); // the one reaction on a target nucleus
}

// ---------------------------------------------------------------------------
// End to end: a beam through a slit
// ---------------------------------------------------------------------------

namespace {

using LaunchMassTest = Ame2016MassesOn<LaunchTest>;

} // namespace

TEST_F(LaunchMassTest, BeamThroughASlitPassesItsAnalyticalAndItsHandShare)
{
    // 12C6+ at 100 MeV/u, x half-width 5 mm, through a slit at +-10 mm (two
    // half-widths) behind a target and a stripper without thickness; every
    // random switch but the beam's own draw off.
    delete Projectile;
    Projectile = new Cproj(6, 6, 6, 100, 1, 1);
    *SettingFragment = Creglage(6, 6, 6);
    // BeamEmittance will point at this local object, so the pointer is set to null before the test
    // ends.
    BEAM beam{0, 0, 0, 0, 0, 0};
    for (auto &link : beam.Links) link.SetShape1D(0);
    beam[0] = 5;
    BeamEmittance = &beam;
    const BEAM savedOffset = BeamAxisOffset;
    // A beam off the axis would pass the slit with a different share, so the offsets are zeroed
    // and put back at the end.
    for (int i = 0; i < 6; ++i) BeamAxisOffset[i] = 0;
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(0, 3);
    static_cast<BLOCK_Compound *>(StripperBlock)->SetThickness(0, 3);
    QuietTracingOptions(*OptionsRecord);
    auto *slit = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "S1", StripperBlock));
    // Without length the x at the slit is the x the beam starts with, so the share depends on the
    // slit and the beam width alone. The y slit is off for the same reason.
    slit->length = 0;
    slit->ApertureY.Slits.Use = 0;
    slit->ApertureX.Slits.Use = 1;
    slit->ApertureX.Slits.MinusEdge = -10;
    slit->ApertureX.Slits.PlusEdge = 10;
    // Has to follow the change of length, so that the block's matrix belongs to a drift of zero
    // length.
    slit->CalcMatrix(false);
    // Switches off the other slits on the path, so S1 is the one place where an event can be cut.
    for (BLOCK *b : {D1, M1, W1})
        b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;

    Open();
    dialog->realRuns = true;
    // Both axes are set to S1, which makes it the run's last block: tracing ends at the slit.
    Block(1, "S1");
    Choose("Y", 2);
    Block(2, "S1");
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots[0]->mcSources.size(), 1u);
    MCtransmission &run = *graph->plots[0]->mcSources[0];
    EXPECT_EQ(run.lastBlock, slit);
    // The pilot traced its events through the slit; the blocks' statistics
    // start at the run's first event, not with the pilot's.
    EXPECT_EQ(TargetBlock->McCounters.Stages[0], 0);
    EXPECT_EQ(slit->McCounters.Stages[0], 0);

    const int n = 100000;
    // Starts the blocks' statistics at zero for the events traced by hand below.
    ResetAllMcCounters();
    int passed = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        passed += run.TraceEvent(x, y) >= 0;
    }
    // The statistical error of a share: for p = 0.955 and 100000 events it is about 0.00066, so 3
    // sigma allow about 0.002.
    const double p = double(passed) / n, sigma = std::sqrt(p * (1 - p) / n);
    // The hand value of the program's Gaussian: 0.95545.
    EXPECT_NEAR(p, IrwinHallShare(2), 3 * sigma);
    // The analytical transmission of the same chain: a true Gaussian, erf(2
    // / sqrt 2) = 0.95450, on the engine's grid of the distribution (0.9571).
    ResultColumnsLayout = new ResultColumns();
    WorkingRow = new Ccalc(6, 6);
    Ccalc beamRow(6, 6);
    // The row has to be complete before Transport: stages and unit results first, then the cross
    // sections, the reaction and the beam flag.
    beamRow.EnsureStages();
    beamRow.SetResultsToOne();
    beamRow.values[Ccalc::TargetCrossSectionColumn] = 1;
    beamRow.values[Ccalc::StripperCrossSectionColumn] = 0;
    beamRow.SetReaction(0);
    beamRow.SetBeamFlag(true);
    beamRow.Transport(nullptr, nullptr, 0, false, false);
    // The share is the product of the blocks' transmissions from the target on. The slit's factor
    // is multiplied in before the walk stops there, so later blocks do not count.
    double analytical = 1;
    for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        analytical *= b->Transmission(beamRow.values);
        if (b == slit) break;
    }
    EXPECT_NEAR(analytical, std::erf(2 / std::sqrt(2.0)), 5e-3);
    EXPECT_NEAR(p, analytical, 3 * sigma);
    delete WorkingRow;
    WorkingRow = nullptr;
    BeamEmittance = nullptr;
    BeamAxisOffset = savedOffset;
}

TEST_F(LaunchTest, EnvelopeWindowSpansThePathToItsBlock)
{
    // With 0 the title says "only passed"; it is set before the launch because the window takes
    // its title then.
    OptionsRecord->Envelope_show = 0;
    Open();
    Choose("EN", 1);
    Choose("X", 2);
    // The X axis is the envelope's path, and its block sets where the path ends.
    Block(1, "W1");
    EXPECT_TRUE(Launch().isEmpty());
    TGraph *graph = NewWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 30);
    EXPECT_TRUE(graph->title.endsWith(" - Envelope (only passed)")) << graph->title.toStdString();
    TMyPlot *plot = graph->plots[0];
    // The path from the Stripper to W1 is D1's length.
    EXPECT_NEAR(plot->axes.xHigh, 1.01 * D1->GetLength(false), 1e-9);
    EXPECT_EQ(plot->axes.xLow, 0);
    // Stripper, D1, M1, W1, and the envelope's quantity alone on the axes.
    EXPECT_EQ(plot->bands.size(), 4u);
    EXPECT_EQ(plot->xTitle.toStdString(), MCquantity::Titles[12]);
}
