// The main window's distribution and beam-line plot commands on the default
// set-up, with the messages and questions answered by the scripted stand-in.
#include "main_window_fixture.h"

#include "core/distributions/distribution2.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block_factory.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/chosen_block.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "plot/plot_data.h"
#include "plot/tmyplot.h"
#include "reactions/fusion_hooks.h"
#include "plots/tmatrix_envelope_dlg.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/block_plot_kind.h"

#include "tests/support/graph_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Fixture for commands that read their input from globals and may open modal dialogs. A test sets
// the globals, notes the open plot windows, runs the command and looks for the window that was
// added. PositionOf turns a block into the number CmPlotAll takes, and WithModal gets a test past
// a dialog that would otherwise keep the command from returning.
class AnalysisCommandTest : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        // Plot windows go first, while the main window still exists. The condition block is a
        // global, so it is reset here or it would carry over into the next test.
        for (TGraph *g : GraphWindows()) Dispose(g);
        YieldConditionBlock = nullptr;
        StartedWindowTest::TearDown();
    }
    // Position of the block in the plot menu's walk, -1 when not met.
    static int PositionOf(const BLOCK *block)
    {
        // Counting starts at 0 with FirstBlock and advances only over blocks NextEnabledNonFit
        // stops at, so skipped blocks take no number. A block reached after two steps has position
        // 2.
        int i = 0;
        for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b), ++i)
            if (b == block) return i;
        // A null block also ends here, because the loop stops before `b` could equal it.
        return -1;
    }
    static BLOCK *LastDipole()
    {
        // Each match overwrites the one before, so the last dipole wins. The result stays null
        // when the walk meets none, which is why tests assert it before use.
        BLOCK *dipole = nullptr;
        for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b))
            if (b->kind == BLOCK::Dipole) dipole = b;
        return dipole;
    }
    // Runs `action` while every modal dialog that opens is handed to `answer`.
    static void WithModal(const std::function<void()> &action, const std::function<void(QWidget *)> &answer)
    {
        // The timer ticks inside the dialog's own event loop while `action` is still waiting. It
        // repeats, so `answer` may be called several times for one dialog and again for the next
        // one, and it must cope with a window it does not know. The captured references stay valid
        // because the timer is destroyed before this function returns.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) answer(w);
        });
        // Has to start before the action, which does not return until its dialogs are closed.
        timer.start(5);
        action();
    }
};
// Its cases that leave the window as they found it share one.
using AnalysisCommandOnSharedWindow = AnalysisCommandTest;

TEST_F(AnalysisCommandTest, BlockSelectionAfterARateRunIsOneMaximisedWindowOfSixPlots)
{
    BLOCK *dipole = LastDipole();
    ASSERT_TRUE(dipole);
    ClearResultTable();
    OptionsRecord->PlotSortSwitch = 1; // all fragments: the setting fragment is computed first
    PlotOptions->UseCondition = 0;
    // CmPlotAll takes the kind of plot from this global, not from an argument. In these tests 0
    // gives the six plots, 2 the X space plots, 8 the charge states and 9 the debug dialog.
    DistributionPlotKind = 0;
    // Taken before the command, since the new window is recognised by its absence from this list.
    const QList<TGraph *> before = GraphWindows();
    window->CmPlotAll(PositionOf(dipole));
    TGraph *graph = NewGraphWindow(before);
    ASSERT_TRUE(graph) << "no window; messages: " << gui.messages.join(" / ").toStdString();
    EXPECT_EQ(GraphWindows().size(), before.size() + 1);
    // An assertion, not an expectation: the loops below index all six plots.
    ASSERT_EQ(graph->plots.size(), 6u);
    static const char *const notes[6] = {"x'angular I", "y'angular I", "x space OU",
                                         "y space OU",  "Momentum OC", "Energy OC"};
    static const char *const titles[6] = {"Angle (mrad)", "Angle (mrad)", "X (mm)",
                                          "Y (mm)",       "Brho (Tm)",    "Energy (MeV/u)"};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(graph->plots[s]->note, notes[s]);
        EXPECT_EQ(graph->plots[s]->xTitle, titles[s]);
    }
    EXPECT_EQ(graph->plots[2]->yTitle, "Yield (pps/mm)");
    EXPECT_TRUE(graph->isMaximized());
    // The plotted block stays chosen; information line 0 marks it.
    EXPECT_EQ(SelectedBlock, dipole);
    EXPECT_EQ(graph->infoLines[0].toStdString(), FormatSettingsSummaryHtml(0, true));
    SelectedBlock = dipole;
    EXPECT_EQ(graph->infoLines[1].toStdString(), FormatSettingsSummaryHtml(1, true));
    Dispose(graph);

    // With a condition block behind the stripper's first block its name is shown.
    PlotOptions->UseCondition = 1;
    // Counts the blocks strictly between the stripper and the dipole. The block after the stripper
    // has number 0, so the dipole has number n and the block behind it n + 1. With two blocks in
    // between, the dipole is 2 and the condition block is "A3".
    int n = 0;
    for (BLOCK *b = BLOCK::NextEnabledNonFit(StripperBlock); b && b != dipole; b = BLOCK::NextEnabledNonFit(b)) ++n;
    // Null if the dipole ends the chain; the test needs a block behind it to serve as the
    // condition.
    BLOCK *condition = BLOCK::NextEnabledNonFit(dipole);
    ASSERT_TRUE(condition);
    char code[16];
    std::snprintf(code, sizeof code, "A%d", n + 1);
    // The local buffer may be longer than the option's field, so the length is checked before
    // strcpy. Strictly less leaves room for the terminating zero: "A12" needs four characters.
    ASSERT_LT(std::strlen(code), sizeof PlotOptions->names[PlotDetectorSettings::ConditionBlock]);
    std::strcpy(PlotOptions->names[PlotDetectorSettings::ConditionBlock], code);
    const QList<TGraph *> second = GraphWindows();
    window->CmPlotAll(PositionOf(dipole));
    graph = NewGraphWindow(second);
    ASSERT_TRUE(graph);
    EXPECT_EQ(YieldConditionBlock, condition);
    EXPECT_TRUE(graph->yieldBlock.contains(QString::fromLatin1(condition->name))) << graph->yieldBlock.toStdString();
}

TEST_F(AnalysisCommandTest, XSpacePlotOffersTheOutputBeforeSlitsOnlyWithASlitInUse)
{
    BLOCK *dipole = LastDipole();
    ASSERT_TRUE(dipole);
    // Stays set in both passes, so there are three plots each time and only the choice of the
    // middle one changes.
    dipole->ApertureX.Slits.Show = true; // present: the three-plot variant
    OptionsRecord->PlotSortSwitch = 1;
    PlotOptions->UseCondition = 0;
    DistributionPlotKind = 2;
    // First without the X slit, when the middle plot must not be choosable, then with it, when it
    // must be. The outer two plots are choosable in both passes.
    for (bool xOn : {false, true}) {
        dipole->ApertureX.Slits.Use = xOn;
        // The Y slit stays out of use, so the result can depend on the X slit alone.
        dipole->ApertureY.Slits.Use = false;
        const QList<TGraph *> before = GraphWindows();
        window->CmPlotAll(PositionOf(dipole));
        TGraph *graph = NewGraphWindow(before);
        ASSERT_TRUE(graph) << "no window; messages: " << gui.messages.join(" / ").toStdString();
        ASSERT_EQ(graph->plots.size(), 3u);
        EXPECT_EQ(graph->plots[1]->note, "output before slits");
        EXPECT_TRUE(graph->plots[0]->choosable);
        EXPECT_EQ(graph->plots[1]->choosable, xOn) << "X slit in use: " << xOn;
        EXPECT_TRUE(graph->plots[2]->choosable);
        Dispose(graph);
    }
}

TEST_F(AnalysisCommandOnSharedWindow, PositionPastTheChainShowsNothing)
{
    DistributionPlotKind = 0;
    const QList<TGraph *> before = GraphWindows();
    // Far more steps than the chain has blocks, so the walk runs out and the command has to return
    // without drawing.
    window->CmPlotAll(1000);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
}

TEST_F(AnalysisCommandTest, BrhoPlotWithAWrongNameAsksAndEndsOnNo)
{
    // The letter gives the kind and the number the ordinal within it, as in the "D%d" built for
    // the Faraday cup test. The default chain has no ninth dipole, so the lookup fails.
    std::strcpy(PlotOptions->names[PlotDetectorSettings::BrhoPlotBlock], "D9");
    // Queued beforehand, because the question is asked and answered inside the command.
    gui.answers = {QuestionAnswer::No};
    const QList<TGraph *> before = GraphWindows();
    window->CmPlotBrho();
    EXPECT_EQ(gui.questions, QStringList({"Wrong default Brho-plot block name!|Do You want to correct it?"}));
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    // The command sets the plot kind itself, and it stays at 11 although nothing was drawn.
    EXPECT_EQ(DistributionPlotKind, 11);
}

TEST_F(AnalysisCommandTest, BrhoPlotCorrectedInThePlotOptionsThenPlots)
{
    std::strcpy(PlotOptions->names[PlotDetectorSettings::BrhoPlotBlock], "D9");
    gui.answers = {QuestionAnswer::Yes};
    ClearResultTable();
    OptionsRecord->PlotSortSwitch = 1;
    const QList<TGraph *> before = GraphWindows();
    bool optionsOpened = false;
    // Yes leads to the plot options dialog, which the second function answers. Once it is
    // accepted, the command looks the name up again and goes on to the plot.
    WithModal([&] { window->CmPlotBrho(); },
              [&](QWidget *w) {
                  // Any other modal window is passed over; the next tick looks again.
                  if (w->objectName() != "TOplotDlg") return;
                  optionsOpened = true;
                  // The user corrects the name there.
                  std::strcpy(PlotOptions->names[PlotDetectorSettings::BrhoPlotBlock], "D1");
                  // The object name has already identified the window as the options dialog, so
                  // the static cast holds.
                  static_cast<QDialog *>(w)->accept();
              });
    EXPECT_TRUE(optionsOpened);
    // A single question shows that the corrected name was found at the second lookup.
    EXPECT_EQ(gui.questions.size(), 1);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->windowTitle().contains("BrhoPlot")) << graph->windowTitle().toStdString();
    EXPECT_EQ(graph->plots.size(), 1u);
}

TEST_F(AnalysisCommandTest, SelectedBlockBehindAFaradayCupIsRefused)
{
    BLOCK *dipole = LastDipole();
    ASSERT_TRUE(dipole);
    // The last argument is the block to insert behind, so the cup stands directly after the
    // stripper and ahead of the dipole.
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "Cup", StripperBlock);
    // The limit of 5 leaves four characters and the terminating zero. A second dipole gives "D2".
    // The name is valid, so the missing window is due to the cup and not to a failed lookup.
    std::snprintf(PlotOptions->names[PlotDetectorSettings::BrhoPlotBlock], 5, "D%d", dipole->OrdinalInKind(nullptr));
    const QList<TGraph *> before = GraphWindows();
    window->CmPlotBrho();
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    delete cup;
}

TEST_F(AnalysisCommandTest, MatrixEnvelopeQuitDrawsNothingPlotDrawsTheOptions)
{
    const QList<TGraph *> before = GraphWindows();
    // Quit comes first, so that the window list taken above still describes the state before the
    // second run.
    WithModal([&] { window->CmMatrixEnvelope(); },
              [](QWidget *w) {
                  if (auto *quit = w->findChild<QPushButton *>("pbCancel")) quit->click();
              });
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    // Starts at 0 so that the 1 expected below can only come from the check box, which shows that
    // the dialog writes its choices back to the options.
    OptionsRecord->EnvelopeL = 0;
    // Asks for the quadrupole field window beside the matrix elements.
    OptionsRecord->EnvelopePlotQuads = 1;
    WithModal([&] { window->CmMatrixEnvelope(); },
              [](QWidget *w) {
                  // The box has to be ticked before Plot is clicked, since Plot reads the dialog's
                  // choices.
                  if (auto *lRow = w->findChild<QAbstractButton *>("cB_MATENV_L_ROW")) lRow->setChecked(true);
                  if (auto *plot = w->findChild<QPushButton *>("pB_MATENV_PLOT")) plot->click();
              });
    EXPECT_EQ(OptionsRecord->EnvelopeL, 1);
    QStringList titles;
    // A window closed earlier may still be in the list, so its `closed` flag is checked as well.
    for (TGraph *g : GraphWindows())
        if (!before.contains(g) && !g->closed) titles << g->windowTitle();
    // The order in which the windows are listed is not part of the test; sorting gives a fixed one
    // to compare with.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"First order matrix elements", "Quadrupole field strengths"}));
    for (TGraph *g : GraphWindows())
        if (g->windowTitle() == "First order matrix elements") {
            // One plot for each element of the three by three block of position, angle and
            // momentum terms would be nine; the first two below differ in marker half-width
            // because one is a length ratio and the other an angle per length.
            EXPECT_EQ(g->plots.size(), 9u);
            EXPECT_TRUE(g->chargeStateNote);
            EXPECT_EQ(g->plots[0]->yMarkerHalfWidth, 1);    // R/R
            EXPECT_EQ(g->plots[1]->yMarkerHalfWidth, 1e-5); // A/R
        }
}

// "Copy current quad fields to scratch" reaches the main window at once:
// the multipoles before the first Faraday cup get their current field as
// scratch field, those behind it keep theirs; Quit does not undo the copy.
TEST_F(AnalysisCommandTest, MatrixEnvelopeCopiesTheQuadFieldsUpToTheFirstCup)
{
    // Each multipole starts with a scratch field of 1.25, a value none of them has as its current
    // field, so a copied scratch field can be told from an untouched one.
    auto multipole = [](const char *name, BLOCK *after, double field) {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, after));
        d->SetDriftKind(BLOCK_Drift::Multipole);
        d->QuadField = field;
        d->scratchQuadField = 1.25;
        return d;
    };
    // Each block is inserted behind the one before, giving the order QT1, QT2, CupT, QT3. The copy
    // must therefore change the scratch fields of the first two to 4.5 and -3.0 and leave the
    // third at 1.25.
    BLOCK_Drift *q1 = multipole("QT1", StripperBlock, 4.5);
    BLOCK_Drift *q2 = multipole("QT2", q1, -3.0);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "CupT", q2);
    BLOCK_Drift *q3 = multipole("QT3", cup, 6.0);
    ASSERT_TRUE(cup);
    bool disabledAfterCopy = false;
    const QList<TGraph *> before = GraphWindows();
    WithModal([&] { window->CmMatrixEnvelope(); },
              [&](QWidget *w) {
                  auto *copy = w->findChild<QPushButton *>("pB_MATENV_QUADSCRATCH");
                  if (!copy) return;
                  copy->click();
                  // Read while the dialog is still open, because the button cannot be relied on
                  // after Quit.
                  disabledAfterCopy = !copy->isEnabled();
                  w->findChild<QPushButton *>("pbCancel")->click();
              });
    EXPECT_TRUE(disabledAfterCopy);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    EXPECT_DOUBLE_EQ(q1->scratchQuadField, 4.5);
    EXPECT_DOUBLE_EQ(q2->scratchQuadField, -3.0);
    EXPECT_DOUBLE_EQ(q3->scratchQuadField, 1.25);
    EXPECT_DOUBLE_EQ(q1->QuadField, 4.5); // nothing else changes
}

TEST_F(AnalysisCommandOnSharedWindow, BeamSigmaPlotsNameTheirBeam)
{
    for (int beam : {1, 2}) {
        const QList<TGraph *> before = GraphWindows();
        beam == 1 ? window->CmBeamSigmaPlot1() : window->CmBeamSigmaPlot2();
        TGraph *graph = NewGraphWindow(before);
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->plots.size(), 2u);
        EXPECT_EQ(graph->infoLines[2], beam == 1 ? "Primary Beam Sigmas are used [#1]"
                                                 : "Optimization Beam Sigmas are used [#2]");
        // The window carries the charge-state and reaction note; the
        // half-widths get no marker line at 0.
        EXPECT_TRUE(graph->chargeStateNote);
        for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->yMarkerHalfWidth, 0);
        Dispose(graph);
    }
}

} // namespace

namespace {

// Fixture for the debug plot, which asks for its mode in a dialog. ChargeStates and PlotReaction
// get known values here, because the plot may change them while it draws and the tests check that
// they come back. The window list is taken last, so NewTitles reports only what the test itself
// opened.
class DebugPlotCommandTest : public AnalysisCommandTest
{
protected:
    QList<TGraph *> before;
    void SetUp() override
    {
        AnalysisCommandTest::SetUp();
        ClearResultTable();
        OptionsRecord->PlotSortSwitch = 1;
        OptionsRecord->Reaction = 0;
        OptionsRecord->ChargeStates = 2;
        OptionsRecord->PlotReaction = 2;
        DistributionPlotKind = 9;
        before = GraphWindows();
    }
    QStringList NewTitles() const
    {
        // Titles keep the order of GraphWindows(), so a test that expects several windows sorts
        // them first.
        QStringList titles;
        for (TGraph *g : GraphWindows())
            if (!before.contains(g) && !g->closed) titles << g->windowTitle();
        return titles;
    }
    // The debug dialog answered by `answer`, then the plot.
    void Plot(const std::function<void(QWidget *)> &answer)
    {
        // Only the debug dialog reaches `answer`, so the answers may use its buttons without
        // checking that they were found.
        WithModal([&] { window->CmPlotAll(PositionOf(LastDipole())); },
                  [&](QWidget *w) {
                      if (w->objectName() == "TDebugPlotDlg") answer(w);
                  });
    }
};

TEST_F(DebugPlotCommandTest, CancelDrawsNothing)
{
    Plot([](QWidget *w) { w->findChild<QPushButton *>("pbCancel")->click(); });
    EXPECT_TRUE(NewTitles().isEmpty());
    // Cancel must leave the mode as SetUp put it, not only skip the drawing.
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
}

TEST_F(DebugPlotCommandTest, SpreadsSwitchAddsTheDeltaWindowAndModesComeBack)
{
    Plot([](QWidget *w) {
        w->findChild<QRadioButton *>("rB_DEBUG_PLOT_E")->setChecked(true);
        w->findChild<QCheckBox *>("cB_DEBUG_PLOT_DP")->setChecked(true);
        w->findChild<QPushButton *>("pbOk")->click();
    });
    QStringList titles = NewTitles();
    // Puts "Debug" ahead of "DebugDelta", since a shorter string sorts before a longer one that
    // begins with it.
    titles.sort();
    const QString name = QString::fromLatin1(LastDipole()->name);
    EXPECT_EQ(titles, QStringList({name + " -> Debug", name + " -> DebugDelta"}));
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(OptionsRecord->PlotReaction, 2);
    // The ending "> Debug" picks the main window and leaves out the one whose title ends in
    // "DebugDelta".
    for (TGraph *g : GraphWindows())
        if (!before.contains(g) && g->windowTitle().endsWith("> Debug")) {
            EXPECT_EQ(g->plots.size(), 6u);
            EXPECT_EQ(g->plots[1]->note, "intensity");
            EXPECT_TRUE(g->infoLines[2].startsWith("P<sub>-</sub>="));
        }
}

TEST_F(DebugPlotCommandTest, FissionModeDrawsTheTargetsProductMapAloneAtTheRowsRates)
{
    // 238U abrasion-fission (low excitation) on the default target; 130Sn,
    // 132Sn and 134Sn computed, then the "Fission" mode at the second dipole.
    Projectile->Set(92, 146, 92);
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 1;
    // Only the bit of reaction 4 is set, 1 << 4 = 16, so no other mechanism adds to the rates
    // compared below.
    ReactionSet = 1u << 4;
    SecondaryReactions = 0;
    OptionsRecord->ChargeStateMode = 0; // one row: the curves are drawn as they are
    window->RefreshBeamTable(); // the fission regions follow the new beam
    // Messages from the set-up are dropped, so the text of the assertion below belongs to the
    // three runs.
    gui.messages.clear();
    // The separator tuned to 132Sn, then the three rows computed.
    SettingFragment->Set(50, 82, 50);
    // The tuning goes through the menu action, as a user would start it, and must precede the runs
    // because they depend on the fields it sets.
    window->findChild<QAction *>("actionTune_spectrometer_for_the_setting_fragment_on_beam_axis")->trigger();
    // With Z = 50 these neutron numbers give the masses 130, 132 and 134.
    for (int N : {80, 82, 84}) {
        CurrentFragment->Set(50, N, 50);
        window->tableCallTransmissionNoshow();
    }
    // This is the index of the last row, so 2 means three rows in the table that SetUp emptied.
    ASSERT_EQ(ResultTableLast, 2) << "messages: " << gui.messages.join(" / ").toStdString();
    // Set again right before the plot, so that the checks afterwards compare with known values
    // whatever the runs above left.
    OptionsRecord->ChargeStates = 2;
    OptionsRecord->PlotReaction = 2;
    Plot([](QWidget *w) {
        w->findChild<QRadioButton *>("rB_DEBUG_PLOT_FISSION")->setChecked(true);
        w->findChild<QCheckBox *>("cB_DEBUG_PLOT_DP")->setChecked(true); // no spreads window all the same
        w->findChild<QPushButton *>("pbOk")->click();
    });
    BLOCK *dipole = LastDipole();
    const QString name = QString::fromLatin1(dipole->name);
    EXPECT_EQ(NewTitles(), QStringList({name + " -> DebugFission"}));
    EXPECT_EQ(PlotQuantityFlag, 10);
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(OptionsRecord->PlotReaction, 2);
    TGraph *graph = nullptr;
    for (TGraph *g : GraphWindows())
        if (!before.contains(g)) graph = g;
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->plots.size(), 6u);
    static const char *const notes[6] = {"DF-energy", "MK-real", "MK-base", "MK-acquired", "AdisX", "AdisY"};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(graph->plots[s]->note, notes[s]);
    EXPECT_EQ(graph->plots[0]->xTitle, "Energy (MeV/u)");
    EXPECT_EQ(graph->plots[5]->xTitle, "Angle (mrad)");
    // Every sub-plot's curves together carry the rates of the plotted rows
    // up to the block (the rows the plot sorted to the top of the table).
    const int R = std::min(ResultTableLast + 1, static_cast<int>(OptionsRecord->N_distributions));
    double rates = 0;
    for (int r = 0; r < R; ++r) rates += RateUpToBlock(dipole, r, false);
    // The sum is the divisor in the comparison below, so it must not be zero.
    ASSERT_GT(rates, 0);
    // Every sub-plot, "MK-acquired" (the energy spread the fragments acquire
    // in the target, which the transport left empty before) as well.
    for (int s = 0; s < 6; ++s) {
        double drawn = 0;
        int curves = 0;
        // A curve's integral times its weight is its share of the rate. Entries with the weight
        // -777 or without a curve are left out of the sum.
        for (const PlotCurve &c : graph->plots[s]->curves)
            if (c.weight != -777 && c.curve) {
                // On their equal steps, by the rule the normalisation used.
                drawn += static_cast<const distribution &>(*c.curve).Integral() * c.weight;
                ++curves;
            }
        EXPECT_GT(curves, 0) << notes[s];
        // The tolerance is relative: for a total rate of 200 the curves may differ by 0.0002.
        EXPECT_NEAR(drawn / rates, 1, 1e-6) << notes[s];
    }
}

} // namespace

namespace {

// Fixture for the charge-state plot, which works on the result table and the block chain and must
// put both back. A test takes a Snapshot before the command and ExpectRestored compares it with a
// new one afterwards.
class ChargeStatePlotCommandTest : public AnalysisCommandTest
{
protected:
    struct Snapshot
    {
        std::vector<std::pair<int, double>> rows;
        double sum = 0;
        int blocks = 0;
    };
    static Snapshot Take()
    {
        Snapshot s;
        // ResultTableLast is an index and not a count, hence `<=`.
        for (int r = 0; r <= ResultTableLast; ++r) s.rows.emplace_back(ResultTable[r]->Z, ResultTable[r]->values[0]);
        s.sum = ResultRateSum;
        // Follows `next` directly, so disabled blocks are counted too, unlike in the menu's walk.
        for (BLOCK *b = FirstBlock; b; b = b->next) ++s.blocks;
        return s;
    }
    static void ExpectRestored(const Snapshot &before, int mode)
    {
        const Snapshot after = Take();
        // Rows and sum are compared exactly, with no tolerance: the old values must return, not
        // merely close ones.
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.sum, before.sum);
        EXPECT_EQ(after.blocks, before.blocks);
        for (BLOCK *b = FirstBlock; b; b = b->next) EXPECT_STRNE(b->name, "faraday");
        EXPECT_EQ(OptionsRecord->ChargeStateMode, mode);
    }
};

TEST_F(ChargeStatePlotCommandTest, LogScaleWindowAndEverythingPutBack)
{
    // A few stored rows that the plot must leave as they were.
    ClearResultTable();
    OptionsRecord->PlotSortSwitch = 1;
    *CurrentFragment = *SettingFragment;
    window->TransmitForAllReactions(window.get());
    // Without a stored row the comparison at the end would have nothing to show.
    ASSERT_GE(ResultTableLast, 0);
    OptionsRecord->ChargeStateMode = 0;
    // Taken after the run and the change of mode, so it describes the state just before the plot
    // command.
    const Snapshot before = Take();
    DistributionPlotKind = 8;
    const QList<TGraph *> windows = GraphWindows();
    window->CmPlotAll(PositionOf(LastDipole()));
    TGraph *graph = NewGraphWindow(windows);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->windowTitle().endsWith("Beam & SetFragment Charge States")) << graph->windowTitle().toStdString();
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_TRUE(graph->plots[0]->logY);
    ExpectRestored(before, 0);
}

TEST_F(ChargeStatePlotCommandTest, CancelledIsotopeChoicePutsEverythingBack)
{
    ClearResultTable();
    *CurrentFragment = *SettingFragment;
    window->TransmitForAllReactions(window.get());
    OptionsRecord->ChargeStateMode = 0;
    OptionsRecord->PlotSortSwitch = 0; // one isotope: the chooser asks
    const Snapshot before = Take();
    DistributionPlotKind = 8;
    const QList<TGraph *> windows = GraphWindows();
    WithModal([&] { window->CmPlotAll(PositionOf(LastDipole())); },
              [](QWidget *w) {
                  // The Cancel button is preferred; a dialog without one is rejected directly. A
                  // window that is neither is left alone until the next tick.
                  if (auto *cancel = w->findChild<QPushButton *>("pbCancel")) cancel->click();
                  else if (auto *dialog = qobject_cast<QDialog *>(w)) dialog->reject();
              });
    EXPECT_EQ(NewGraphWindow(windows), nullptr);
    ExpectRestored(before, 0);
}

} // namespace
