// The batch mode dialog (mode, file line with the beam count, corners,
// options, rigidity limit, Browse, the answers that end the run's wait) and
// the target-optimisation options (what OK stores, Cancel, "Make default").
#include "app/gui_test_support.h"
#include "support/text_files.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/tbatchfile_dlg.h"
#include "design/topttarget_dlg.h"
#include "files/batch_run.h"
#include "files/global_state.h"
#include "files/option_file.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <utility>

namespace {

// Finds a child by both type and name. A miss is reported with the name but does not stop the
// test, and null is returned, so a caller that uses the result directly relies on the child being
// there.
template <typename W> W *Child(QWidget *d, const char *name)
{
    W *w = d->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A missing label gives an empty text, so the comparison fails with a message instead of the test
// crashing.
QString LabelText(QWidget *d, const char *name)
{
    QLabel *l = Child<QLabel>(d, name);
    return l ? l->text() : QString();
}

// The dialog gets pointers to settings and limit and takes its file names from globals. Dialogs
// opened in turn by one test share all of these, so what one OK stores is what the next dialog
// starts from.
class BatchDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedResults, savedList, savedTable;
    BatchRunSettingsRecord settings;
    double limit = 10;

    void SetUp() override
    {
        savedResults = BatchResultsFolder;
        savedList = BatchBeamListFile;
        savedTable = BatchResultTableFile;
        // Makes the temporary folder the place where the bare file names below are looked up.
        BatchResultsFolder = dir.path();
        BatchBeamListFile = "list.batch";
        BatchResultTableFile = "batch_file.txt";
        // Three lines are beams, two are comments and one, "bad", is neither. The expected label
        // "N of beams = 3  (2,1)" agrees with these numbers.
        WriteText(dir.filePath("list.batch"), "! beams\n48 20 140 80 1 1 4 500 0 a.txt\n; c\n"
                                               "78 36 100 10 1 1 4 300 0 b.txt\nbad\n"
                                               "18 8 100 10 1 1 4 300 0 c.txt\n");
        // Corner 1 is the upper one, so a low label filled straight from corner 1 would show 20
        // instead of 1.
        settings.corner1Z = 20, settings.corner1N = 28;
        settings.corner2Z = 1, settings.corner2N = 0;
    }
    void TearDown() override
    {
        BatchResultsFolder = savedResults;
        BatchBeamListFile = savedList;
        BatchResultTableFile = savedTable;
    }
};

} // namespace

TEST_F(BatchDialogTest, TheFileLineCountsTheBeamListOrReportsOneBeam)
{
    // Mode 0 works from the beam list file, mode 1 is the single run.
    settings.mode = 0;
    {
        TBatchFileDlg d(nullptr, &settings, &limit);
        EXPECT_EQ(LabelText(&d, "label_DATAFIT_NAME_MIN_FILE"), "\"list.batch\" : N of beams = 3  (2,1)");
        EXPECT_EQ(LabelText(&d, "label_BATCH_BROWSE_NAME"), "Beam list file");
        // The count is kept in the dialog's own copy of the settings, which reaches the caller's
        // record at OK.
        EXPECT_EQ(d.WorkingCopy().result, 3);
        // The single run reports one beam whatever the list holds.
        Child<QRadioButton>(&d, "rB_BATCH_RB_SINGLE")->click();
        EXPECT_EQ(LabelText(&d, "label_DATAFIT_NAME_MIN_FILE"), "\"batch_file.txt\"");
        EXPECT_EQ(LabelText(&d, "label_BATCH_BROWSE_NAME"), "Result file");
        Child<QPushButton>(&d, "pbOk")->click();
        EXPECT_EQ(d.result(), 1);
        // The switch to the single run replaced the 3 counted beams by 1, and OK passes on that
        // answer together with the new mode.
        EXPECT_EQ(settings.result, 1);
        EXPECT_EQ(settings.mode, 1);
    }
    // The OK above stored mode 1, so the list mode has to be set again before the absent file is
    // tried.
    settings.mode = 0;
    BatchBeamListFile = "absent.batch";
    TBatchFileDlg d(nullptr, &settings, &limit);
    EXPECT_EQ(LabelText(&d, "label_DATAFIT_NAME_MIN_FILE"), "\"absent.batch\" :  file is absent!");
    // OK is not refused: the run is told there is no beam.
    Child<QPushButton>(&d, "pbOk")->click();
    EXPECT_EQ(settings.result, 0);
}

TEST_F(BatchDialogTest, TheModeSwitchesTheCornersAndTheCornersShowTheRectangle)
{
    settings.mode = 1;
    TBatchFileDlg d(nullptr, &settings, &limit);
    EXPECT_EQ(LabelText(&d, "label_BATCH_LOW_Z"), "1");
    EXPECT_EQ(LabelText(&d, "label_BATCH_HIGH_Z"), "20");
    EXPECT_EQ(LabelText(&d, "label_BATCH_LOW_N"), "0");
    EXPECT_EQ(LabelText(&d, "label_BATCH_HIGH_N"), "28");
    // The corner button shows mass number and element: Z = 20 and N = 28 give 48Ca.
    EXPECT_EQ(Child<QPushButton>(&d, "pB_BATCH_FILE_BUTTON1")->text(), "48Ca");
    const char *corners[] = {"pB_BATCH_FILE_BUTTON1", "pB_BATCH_FILE_BUTTON2", "label_BATCH_LOW_Z",
                             "label_BATCH_LOW_N", "label_BATCH_HIGH_Z", "label_BATCH_HIGH_N"};
    for (const char *name : corners) EXPECT_TRUE(Child<QWidget>(&d, name)->isEnabled()) << name;
    Child<QRadioButton>(&d, "rB_BATCH_RB_FILE")->click();
    for (const char *name : corners) EXPECT_FALSE(Child<QWidget>(&d, name)->isEnabled()) << name;
    // Going back to the single run must enable the corners again; checking only the opening state
    // would miss a switch that works one way.
    Child<QRadioButton>(&d, "rB_BATCH_RB_SINGLE")->click();
    for (const char *name : corners) EXPECT_TRUE(Child<QWidget>(&d, name)->isEnabled()) << name;
    // The limit edit follows its box.
    EXPECT_FALSE(Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->isEnabled());
    Child<QCheckBox>(&d, "cB_BATCH_CB_BRHO1")->click();
    // The box was off when the dialog opened, so one click turns it on and the edit with it.
    EXPECT_TRUE(Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->isEnabled());
}

TEST_F(BatchDialogTest, OkStoresTheOptionsAndTheLimitCancelKeepsThem)
{
    settings.mode = 1;
    {
        TBatchFileDlg d(nullptr, &settings, &limit);
        EXPECT_EQ(Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->text(), "10");
        // These are nearly the same changes as in the OK block below, so any value that Cancel
        // lets through would show in the checks that follow.
        Child<QCheckBox>(&d, "cB_BATCH_CB_CHARGE")->setChecked(true);
        Child<QCheckBox>(&d, "cB_BATCH_CB_RATE")->setChecked(false);
        Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->setText("7.5");
        Child<QPushButton>(&d, "pbCancel")->click();
        EXPECT_EQ(d.result(), 0);
    }
    // Nothing in the fixture sets result, so -1 shows that Cancel reported neither a beam count
    // nor 0.
    EXPECT_EQ(settings.result, -1);
    EXPECT_EQ(settings.chargeStates, 0);
    EXPECT_EQ(settings.rate, 1);
    EXPECT_EQ(settings.corner1Z, 20);
    EXPECT_EQ(limit, 10);
    {
        TBatchFileDlg d(nullptr, &settings, &limit);
        Child<QCheckBox>(&d, "cB_BATCH_CB_CHARGE")->setChecked(true);
        Child<QCheckBox>(&d, "cB_BATCH_CB_WEDGE")->setChecked(true);
        Child<QCheckBox>(&d, "cB_BATCH_CB_RATE")->setChecked(false);
        Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->setText("7.5");
        Child<QPushButton>(&d, "pbOk")->click();
    }
    EXPECT_EQ(settings.chargeStates, 1);
    EXPECT_EQ(settings.wedge, 1);
    EXPECT_EQ(settings.rate, 0);
    // This option is not touched in the dialog; OK must not clear what the user left alone.
    EXPECT_EQ(settings.tune, 1);
    // The limit is stored although its box was never ticked: the box governs whether the edit is
    // enabled, not whether OK takes the number.
    EXPECT_EQ(limit, 7.5);
    // A limit typed with an exponent is taken as its number.
    {
        TBatchFileDlg d(nullptr, &settings, &limit);
        auto *edit = Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1");
        // A disabled edit takes no keys. Real typing is needed here because setText would bypass a
        // validator that might refuse the "e".
        edit->setEnabled(true);
        edit->clear();
        QTest::keyClicks(edit, "1.2e1");
        // All five characters got through; OK then reads them as 1.2 x 10 = 12.
        EXPECT_EQ(edit->text(), "1.2e1");
        Child<QPushButton>(&d, "pbOk")->click();
    }
    EXPECT_EQ(limit, 12);
    // A limit that is not a number stores 0.
    TBatchFileDlg d(nullptr, &settings, &limit);
    // setText puts in letters that typing might not. The limit was 12 before, so the 0 shows that
    // the old value is not kept.
    Child<QLineEdit>(&d, "edit_BATCH_EDIT_BR1")->setText("abc");
    Child<QPushButton>(&d, "pbOk")->click();
    EXPECT_EQ(limit, 0);
}

// Esc and the close button close the dialog and leave the record's answer
// at 0: nothing changes (the run ends its wait on the dialog's end).
TEST_F(BatchDialogTest, EscAndTheCloseButtonCloseWithoutAnAnswer)
{
    // Round 0 presses Esc, round 1 closes the window.
    for (int way = 0; way < 2; ++way) {
        settings.result = 0;
        settings.rate = 0;
        TBatchFileDlg d(nullptr, &settings, &limit);
        // QDialog turns close() into a rejection only while it is visible, so without show() the
        // second round would get no finished signal.
        d.show();
        QSignalSpy finished(&d, &QDialog::finished);
        // The record holds rate 0, so a dialog that stored its boxes on closing would leave 1
        // there.
        Child<QCheckBox>(&d, "cB_BATCH_CB_RATE")->setChecked(true);
        if (way == 0)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible()) << way;
        // Exactly one signal, so that whoever waits for the end of the dialog is not answered
        // twice.
        EXPECT_EQ(finished.count(), 1) << way;
        EXPECT_EQ(settings.result, 0) << way;
        EXPECT_EQ(settings.rate, 0) << way;
    }
}

// No OK is clicked in this test: Browse writes the global file names itself, at once.
TEST_F(BatchDialogTest, BrowseStoresAbsoluteNames)
{
    settings.mode = 0;
    TBatchFileDlg d(nullptr, &settings, &limit);
    // Cancelled: the name stays, made absolute against the results folder.
    {
        auto cancel = gui_test::AnswerFileDialog(QString());
        Child<QPushButton>(&d, "pB_DATAFIT_FILE_MIN_CHOOSE")->click();
    }
    EXPECT_EQ(BatchBeamListFile, QDir(dir.path()).filePath("list.batch"));
    const QString other = dir.filePath("other.batch");
    WriteText(other, "48 20 140 80 1 1 4 500 0 a.txt\n");
    {
        auto answer = gui_test::AnswerFileDialog(other);
        Child<QPushButton>(&d, "pB_DATAFIT_FILE_MIN_CHOOSE")->click();
    }
    EXPECT_EQ(BatchBeamListFile, other);
    // The chosen list is counted straight away, and the label leaves out the folder that the
    // global keeps. With no comment or bad line in it, the pair is (0,0).
    EXPECT_EQ(LabelText(&d, "label_DATAFIT_NAME_MIN_FILE"), "\"other.batch\" : N of beams = 1  (0,0)");
    // The same Browse button serves both names, so the mode must change first or the table's name
    // would land in BatchBeamListFile.
    Child<QRadioButton>(&d, "rB_BATCH_RB_SINGLE")->click();
    const QString table = dir.filePath("mine.txt");
    {
        auto answer = gui_test::AnswerFileDialog(table);
        Child<QPushButton>(&d, "pB_DATAFIT_FILE_MIN_CHOOSE")->click();
    }
    // This file was not written beforehand, unlike the beam list: a result table may be a new
    // file.
    EXPECT_EQ(BatchResultTableFile, table);
}

// ---------------------------------------------------------------------------

class TargetOptionsTest : public ::testing::Test
{
protected:
    // OptionsRecord can be used only after the records are allocated. The change flags start at 0,
    // so a bit found later was set by the test's own dialog.
    void SetUp() override
    {
        AllocateGlobalRecords();
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        saved = NPforOptimalTargetPlot;
    }
    // Clears the marks a test may have left, so that no later options write acts on them, and
    // releases the records last.
    void TearDown() override
    {
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        NPforOptimalTargetPlot = saved;
        ReleaseGlobalRecords();
    }
    int saved = 50;
};

TEST_F(TargetOptionsTest, OkStoresCancelKeeps)
{
    // Mode 2 belongs to button C and mode 3 to button D, as the checks below show.
    OptionsRecord->TargetOptimizationMode = 2;
    OptionsRecord->SplineOptimalTargetPlot = 0;
    NPforOptimalTargetPlot = 50;
    {
        TOptTargetDlg d(nullptr);
        // A title bar with the close button only.
        for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowCloseButtonHint})
            EXPECT_TRUE(d.windowFlags().testFlag(hint));
        for (Qt::WindowType hint :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            EXPECT_FALSE(d.windowFlags().testFlag(hint));
        EXPECT_TRUE(Child<QRadioButton>(&d, "rB_OPTTARGET_C")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(&d, "edit_OPT_NPOPT")->text(), "50");
        Child<QRadioButton>(&d, "rB_OPTTARGET_A")->setChecked(true);
        Child<QCheckBox>(&d, "cB_OPT_SPLINE")->setChecked(true);
        Child<QLineEdit>(&d, "edit_OPT_NPOPT")->setText("77");
        Child<QPushButton>(&d, "pbCancel")->click();
    }
    // A, the spline and 77 were all set before Cancel, and none of them may arrive here.
    EXPECT_EQ(OptionsRecord->TargetOptimizationMode, 2);
    EXPECT_EQ(OptionsRecord->SplineOptimalTargetPlot, 0);
    EXPECT_EQ(NPforOptimalTargetPlot, 50);
    {
        TOptTargetDlg d(nullptr);
        Child<QRadioButton>(&d, "rB_OPTTARGET_D")->setChecked(true);
        Child<QCheckBox>(&d, "cB_OPT_SPLINE")->setChecked(true);
        // The mask admits three digits.
        QLineEdit *points = Child<QLineEdit>(&d, "edit_OPT_NPOPT");
        // Typing must replace the 50 already in the edit. Of the four digits typed, the last finds
        // no room, so 123 is stored.
        points->selectAll();
        QTest::keyClicks(points, "1234");
        Child<QPushButton>(&d, "pbOk")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(OptionsRecord->TargetOptimizationMode, 3);
    EXPECT_EQ(OptionsRecord->SplineOptimalTargetPlot, 1);
    EXPECT_EQ(NPforOptimalTargetPlot, 123);
    // OK alone changes the options in memory; without "Make default" no group is marked for
    // writing.
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
}

// An empty edit reads as 0 points; counts below 4 are taken as typed (the
// scans then draw their 32 points).
TEST_F(TargetOptionsTest, PointsAreTakenAsTyped)
{
    for (const auto &[typed, points] : {std::pair<const char *, int>{"", 0}, {"0", 0}, {"3", 3}, {"4", 4}}) {
        // Reset in each round, so that the second 0 has to come from its own dialog and not from
        // the round before.
        NPforOptimalTargetPlot = 50;
        TOptTargetDlg d(nullptr);
        Child<QLineEdit>(&d, "edit_OPT_NPOPT")->setText(typed);
        Child<QPushButton>(&d, "pbOk")->click();
        EXPECT_EQ(NPforOptimalTargetPlot, points) << typed;
    }
}

TEST_F(TargetOptionsTest, MakeDefaultMarksTheGroupThatThePeriodicWriteSaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("options.wopt");
    // The flags are all 0 here, and this first write passes true. The later ones pass false and
    // depend on the flags.
    WriteOptionsFile(&path, true);
    ASSERT_FALSE(LastOptionsWriteFailed());
    const std::string before = ReadText(path);
    {
        TOptTargetDlg d(nullptr);
        Child<QLineEdit>(&d, "edit_OPT_NPOPT")->setText("321");
        Child<QPushButton>(&d, "pbOk")->click();
    }
    // Without "Make default" nothing is marked and the file stays.
    WriteOptionsFile(&path, false);
    ASSERT_FALSE(LastOptionsWriteFailed());
    EXPECT_EQ(ReadText(path), before);
    {
        // No number is typed this time: the edit opens with the 321 that the previous OK stored,
        // and that is what reaches the file.
        TOptTargetDlg d(nullptr);
        Child<QCheckBox>(&d, "cbDefault")->setChecked(true);
        Child<QPushButton>(&d, "pbOk")->click();
    }
    // Bit 24 of the first word stands for the group these options belong to, and no other bit may
    // be set with it.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 24);
    WriteOptionsFile(&path, false);
    ASSERT_FALSE(LastOptionsWriteFailed());
    const std::string after = ReadText(path);
    EXPECT_NE(after.find("NPforOptimalTargetPlot=321"), std::string::npos);
    // The spline option was not changed, yet it is in the file too: the mark covers a group, not a
    // single value.
    EXPECT_NE(after.find("SplineOptimalTargetPlot="), std::string::npos);
    // A write that succeeds takes the mark away, so the next periodic write has nothing to do for
    // this group.
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
}
