// The main window's batch command: the wait for its dialog ends on every
// answer and only OK with beams runs; the table windows of a run stopped in
// its second beam; the charge-state result dialog closes by itself in a run.
// The engine is a recording stand-in.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/rate_runs.h"
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/tbatchfile_dlg.h"
#include "dialogs/nucleus/topt_charge_show_results_dlg.h"
#include "files/batch_run.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion_hooks.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"
#include "widgets/list_windows.h"

#include "tests/support/batch_row_check.h"
#include "tests/support/text_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using gui_test::DialogScript;

namespace {

std::vector<std::pair<int, int>> Calls;
int StopAtCall = 0;
// Takes the place of the transmission calculation: it notes the nucleus and appends a row with the
// fixed value 1, so the batch run has a result to carry on with.
void RecordingTransmit(QObject *, int, bool)
{
    Calls.push_back({CurrentFragment->Z, CurrentFragment->N});
    auto *row = new Ccalc(*CurrentFragment);
    row->SetReaction(OptionsRecord->Reaction);
    row->values[0] = 1;
    AppendToResultTable(row);
    // The call is already recorded, so the size is its own number: with StopAtCall at 5 the flag
    // goes up during the fifth call.
    if (StopAtCall == int(Calls.size())) StopFlag = 1;
}

int VisibleTableWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TListWinFile *>(w) && w->isVisible()) ++n;
    return n;
}

void CloseTableWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TListWinFile *>(w)) w->close();
    // Lets the events posted by closing run before anything else is torn down.
    QApplication::processEvents();
}

// Fixture that puts the recording engine into the batch run and gives it a small default task. The
// settings, file names and reaction set are globals, so they are saved in SetUp and put back in
// TearDown.
class BatchCommandTest : public StartedWindowTest
{
protected:
    BatchRunSettingsRecord savedSettings;
    QString savedList, savedTable;
    uint32_t savedSet = 0;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        // Saved after the base SetUp, so the values restored later are those of the started
        // window.
        savedSettings = BatchRunSettings;
        savedList = BatchBeamListFile;
        savedTable = BatchResultTableFile;
        savedSet = ReactionSet;
        // Leaves only the current reaction in the set; reaction 0, for example, gives the value 1.
        ReactionSet = 1u << OptionsRecord->Reaction;
        RateRunTransmit = RecordingTransmit;
        Calls.clear();
        StopAtCall = 0;
        QDir().mkpath(BatchResultsFolder);
        BatchRunSettings = BatchRunSettingsRecord();
        BatchRunSettings.tune = 0;
        // A small rectangle: Z 3 down to 2, N 4 down to 2.
        BatchRunSettings.corner1Z = 2, BatchRunSettings.corner1N = 2;
        BatchRunSettings.corner2Z = 3, BatchRunSettings.corner2N = 4;
    }
    void TearDown() override
    {
        // The table windows are closed before the result table is emptied and the main window
        // goes.
        CloseTableWindows();
        RateRunTransmit = TransmitFragment;
        BatchRunSettings = savedSettings;
        BatchBeamListFile = savedList;
        BatchResultTableFile = savedTable;
        ReactionSet = savedSet;
        StopFlag = 0;
        ClearResultTable();
        StartedWindowTest::TearDown();
    }
    static void Press(QWidget *d, const char *name) { d->findChild<QPushButton *>(name)->click(); }
};

} // namespace

TEST_F(BatchCommandTest, EveryAnswerEndsTheWaitAndOnlyOkWithBeamsRuns)
{
    const QString log = QDir(BatchResultsFolder).filePath("batch_log.txt");
    const std::vector<std::function<void(TBatchFileDlg *)>> ending = {
        [](TBatchFileDlg *d) { Press(d, "pbCancel"); },
        [](TBatchFileDlg *d) { d->close(); },
        [](TBatchFileDlg *d) { QTest::keyClick(d, Qt::Key_Escape); },
        // OK on a beam list that is not there: no beam.
        [](TBatchFileDlg *d) {
            BatchBeamListFile = "absent.batch";
            d->findChild<QRadioButton *>("rB_BATCH_RB_FILE")->click();
            Press(d, "pbOk");
        },
    };
    for (size_t i = 0; i < ending.size(); ++i) {
        SCOPED_TRACE(i);
        // Must exist before the command, which opens the dialog and waits inside. Its scope is one
        // pass, so each ending gets a fresh script.
        DialogScript<TBatchFileDlg> script({ending[i]});
        window->RunBatchRateCalculation();
        EXPECT_EQ(script.Shown(), 1u);
        EXPECT_TRUE(Calls.empty());
        EXPECT_FALSE(QFile::exists(log));
    }
    // OK in the single run computes the rectangle's nuclei.
    DialogScript<TBatchFileDlg> ok({[](TBatchFileDlg *d) {
        d->findChild<QRadioButton *>("rB_BATCH_RB_SINGLE")->click();
        Press(d, "pbOk");
    }});
    window->RunBatchRateCalculation();
    ASSERT_FALSE(Calls.empty()) << gui.messages.join("\n").toStdString();
    // The walk begins at the upper corner of the rectangle, Z 3 and N 4, and goes down.
    EXPECT_EQ(Calls.front(), std::make_pair(3, 4));
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_EQ(VisibleTableWindows(), 1);
    EXPECT_FALSE(BatchRunInProgress());
}

TEST_F(BatchCommandTest, AStopInTheSecondBeamLeavesTwoTablesAndTwoWindows)
{
    const QString list = QDir(BatchResultsFolder).filePath("three.batch");
    WriteText(list, "7 3 100 1 1 1 4 100 0 li7.txt\n"
                    "9 4 100 1 1 1 4 100 0 be9.txt\n"
                    "11 5 100 1 1 1 4 100 0 b11.txt\n");
    BatchBeamListFile = list;
    BatchRunSettings.mode = 0;
    // The run sets the beam from each line of the list, so a copy is needed to check that the old
    // one returns.
    const Cproj before(*Projectile);
    // 7Li walks Z 3 (+2 with fragmentation among the mechanisms) down to 1:
    // the stop comes three nuclei into the second beam.
    DialogScript<TBatchFileDlg> script({[](TBatchFileDlg *d) { Press(d, "pbOk"); }});
    // Counts the first beam's nuclei as the run does: those in the range with a positive decay
    // code. If that gives 12, the stop comes at call 15, the third nucleus of the second beam.
    int first = 0;
    for (int Z = 1; Z <= 3 + (IsInReactionSet(0) ? 2 : 0); ++Z)
        for (int N = 0; N <= 4 + (IsInReactionSet(0) ? 2 : 0); ++N)
            if (DecayModeCode(Z, N) > 0) ++first;
    StopAtCall = first + 3;
    window->RunBatchRateCalculation();
    EXPECT_EQ(int(Calls.size()), first + 3);
    EXPECT_EQ(VisibleTableWindows(), 2);
    EXPECT_TRUE(QFile::exists(QDir(BatchResultsFolder).filePath("be9.txt")));
    // The third beam was never begun, so it has no file, while the interrupted second one keeps
    // its table.
    EXPECT_FALSE(QFile::exists(QDir(BatchResultsFolder).filePath("b11.txt")));
    EXPECT_EQ(Projectile->Z, before.Z);
    EXPECT_EQ(Projectile->N, before.N);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(BatchCommandTest, TheChargeStateResultDialogClosesByItself)
{
    // 20 fragments: Z 8 and 9, N 10 down to 1 of those that exist.
    BatchRunSettings.chargeStates = 1;
    BatchRunSettings.corner1Z = 8, BatchRunSettings.corner1N = 0;
    BatchRunSettings.corner2Z = 9, BatchRunSettings.corner2N = 12;
    int shown = 0;
    QTimer counter;
    QPointer<QWidget> lastSeen;
    // Polls while the run is busy. `lastSeen` keeps one dialog from being counted at every tick,
    // and as a QPointer it turns null when the dialog is deleted, so a later one at the same
    // address still counts.
    QObject::connect(&counter, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TOptChargeShowResultsDlg *>(w); d && d->isVisible() && d != lastSeen) {
                lastSeen = d;
                ++shown;
            }
    });
    counter.start(1);
    DialogScript<TBatchFileDlg> script({[](TBatchFileDlg *d) { Press(d, "pbOk"); }});
    window->RunBatchRateCalculation();
    EXPECT_GT(Calls.size(), 10u);
    // Every combination found was shown; none waited for a click.
    EXPECT_GE(shown, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TOptChargeShowResultsDlg *>(w) && w->isVisible());
}

TEST_F(BatchCommandTest, RowsOfTheDefaultSetUpEqualDirectComputations)
{
    RateRunTransmit = TransmitFragment;
    BatchRunSettings.tune = 1;
    // Z 16 with N 24 to 26 gives the masses 40 to 42, three rows in all.
    BatchRunSettings.corner1Z = 16, BatchRunSettings.corner1N = 24;
    BatchRunSettings.corner2Z = 16, BatchRunSettings.corner2N = 26;
    BatchResultTableFile = "default_setup.txt";
    DialogScript<TBatchFileDlg> ok({[](TBatchFileDlg *d) { Press(d, "pbOk"); }});
    window->RunBatchRateCalculation();
    const QStringList lines =
        QString::fromStdString(ReadText(BatchResultTableFile)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << BatchResultTableFile.toStdString(); // head, 42S, 41S, 40S
    int compared = 0;
    // The first three lines are the head, so the rows start at index 3.
    for (int i = 3; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(',');
        SCOPED_TRACE(lines[i].toStdString());
        const int index = ComputeDirectly(f[2].toInt(), f[1].toInt(), window.get());
        // A negative index means the direct computation gave no row, so the file's line must be
        // the short form with five fields.
        if (index < 0) {
            EXPECT_EQ(f.size(), 5); // "kv=-1"
            continue;
        }
        ExpectRowMatches(f, *ResultTable[index]);
        ++compared;
    }
    // Keeps the test from passing on short lines alone: at least two of the three rows must have
    // been compared by value.
    EXPECT_GE(compared, 2);
}
