// The RF-separator optimisation settings: the ranges of a first opening by
// the separator's tuning mode, the ranges kept for the same mode, the rules
// OK applies to the entered ranges and counts, the masks of the count cells,
// "Make default", what Cancel keeps and the choice of the output file.
#include "dialogs/blocks/sub_dialog_support.h"

#include "core/state/globals.h"
#include "dialogs/blocks/rf/trfopt_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "optics/block_kicker.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for tests that drive the dialog through its widgets and then read the results from
// globals. Each test gets its own TargetWedgeRecord and a last mode of -1, so values accepted in
// one test cannot become the starting ranges of the next.
class RFoptSettings : public SubDialogTest
{
protected:
    BLOCK_Kicker *kicker = nullptr;
    TargetWedgeRecord *savedRecord = nullptr;
    int32_t savedMode = 0;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        // The old record and mode are saved before the block is made and asserted on: gtest still
        // runs TearDown after a fatal failure in SetUp, and TearDown puts both values back.
        savedRecord = TargetWedgeSettings;
        TargetWedgeSettings = new TargetWedgeRecord();
        savedMode = RFOptLastMode;
        // -1 equals neither tuning mode used here (0 and 1), so the next dialog takes the
        // first-opening ranges instead of the kept ones.
        RFOptLastMode = -1;
        // The cast gives null if the created block is not a BLOCK_Kicker, and the assertion then
        // stops the test before its body uses the pointer.
        kicker = dynamic_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF", nullptr));
        ASSERT_NE(kicker, nullptr);
    }
    void TearDown() override
    {
        // The test's own record is deleted while the global still points to it; restoring the
        // saved pointer first would leak the new record and delete the shared one.
        delete TargetWedgeSettings;
        TargetWedgeSettings = savedRecord;
        RFOptLastMode = savedMode;
        SubDialogTest::TearDown();
    }
    // findChild gives null for an unknown name, and Set and Text dereference the result unchecked,
    // so a renamed cell crashes the test instead of failing an expectation.
    static QLineEdit *Cell(QDialog &d, const char *name) { return d.findChild<QLineEdit *>(name); }
    static void Set(QDialog &d, const char *name, const QString &text) { Cell(d, name)->setText(text); }
    static QString Text(QDialog &d, const char *name) { return Cell(d, name)->text(); }
};

TEST_F(RFoptSettings, FindsItsElevenCellsAndHidesTheErrorLine)
{
    T_RFopt_Dlg d(nullptr, kicker, 12);
    for (const char *name : {"edit_TW_E_MIN", "edit_TW_E_MAX", "edit_TW_E_N", "edit_TW_SIG_MIN", "edit_TW_SIG_MAX",
                             "edit_TW_SIG_N", "edit_TW_DELTAZ", "edit_TW_DELTAN", "edit_TW_COEF1", "edit_TW_COEF2",
                             "edit_TW_COEF3"})
        EXPECT_NE(Cell(d, name), nullptr) << name;
    // A child of a window that is not shown always reports isVisible() as false, so without show()
    // the check of the error line would pass whatever the dialog did.
    d.show();
    EXPECT_FALSE(d.findChild<QLabel *>("label_TW_ERROR_MESSAGE")->isVisible());
    EXPECT_EQ(d.windowTitle(), "RF separator: intensity & purity optimization");
    EXPECT_EQ(d.findChild<QLabel *>("label_8")->text(), "Wl=");
    EXPECT_EQ(d.findChild<QLabel *>("label_6")->text(), "Comb = WI * Ir  +  WP * P  +  WIP * Ir * P");
}

// First opening after start: counts 20 and 5, widths 1 ... largest
// deflection, and 0 ... 180 degrees for the phase or +/- the deflection for
// the slit centre.
TEST_F(RFoptSettings, FirstOpeningRangesFollowTheTuningMode)
{
    struct Case
    {
        int mode;
        const char *tmin, *tmax, *axis;
    };
    for (const Case &c : {Case{0, "0", "180", "Phase shift (deg)"}, Case{1, "-12.5", "12.5", "Slits center (mm)"}}) {
        // Reset on every pass so that the second mode is also tested as a first opening.
        RFOptLastMode = -1;
        kicker->TuningMode = c.mode;
        T_RFopt_Dlg d(nullptr, kicker, 12.5);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Text(d, "edit_TW_E_N"), "20");
        EXPECT_EQ(Text(d, "edit_TW_SIG_N"), "5");
        EXPECT_EQ(Text(d, "edit_TW_SIG_MIN"), "1");
        EXPECT_EQ(Text(d, "edit_TW_SIG_MAX"), "12.5");
        EXPECT_EQ(Text(d, "edit_TW_E_MIN"), c.tmin);
        EXPECT_EQ(Text(d, "edit_TW_E_MAX"), c.tmax);
        EXPECT_EQ(d.findChild<QLabel *>("label_RF_OPT_XAXIS")->text(), c.axis);
    }
}

TEST_F(RFoptSettings, AcceptedRangesReturnForTheSameModeAndCountsStayAfterAModeChange)
{
    kicker->TuningMode = 0;
    {
        // The inner scope destroys the first dialog before the next one is built, so the values
        // seen later must come from the stored record and not from live widgets.
        T_RFopt_Dlg d(nullptr, kicker, 10);
        Set(d, "edit_TW_E_MIN", "20");
        Set(d, "edit_TW_E_MAX", "60");
        Set(d, "edit_TW_E_N", "7");
        Set(d, "edit_TW_SIG_N", "3");
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(RFOptLastMode, 0);
    {
        T_RFopt_Dlg d(nullptr, kicker, 10);
        EXPECT_EQ(Text(d, "edit_TW_E_MIN"), "20");
        EXPECT_EQ(Text(d, "edit_TW_E_MAX"), "60");
    }
    // The record still holds 20 ... 60 from mode 0, but the last mode no longer matches, so the
    // lower end becomes minus the deflection, -10. The counts 7 and 3 do not depend on the mode
    // and survive.
    kicker->TuningMode = 1;
    T_RFopt_Dlg d(nullptr, kicker, 10);
    EXPECT_EQ(Text(d, "edit_TW_E_MIN"), "-10");
    EXPECT_EQ(Text(d, "edit_TW_E_N"), "7");
    EXPECT_EQ(Text(d, "edit_TW_SIG_N"), "3");
}

// OK: equal ends get +1, reversed ends are swapped, a count of 0, 1 or
// empty gives 1 with max = min.
TEST_F(RFoptSettings, OkMakesEveryRangeUsable)
{
    struct Case
    {
        const char *min, *max, *n;
        double lower, upper;
        int count;
    };
    // The last row but one fixes the order of the rules: 30 ... 10 with count 1 is swapped to 10
    // ... 30 first, and then max drops to min, giving 10 ... 10. Collapsing first would leave 30.
    // The result also shows that equal ends are not widened again when the count is 1.
    const Case cases[] = {
        {"5", "5", "4", 5, 6, 4},     {"30", "10", "4", 10, 30, 4}, {"10", "30", "0", 10, 10, 1},
        {"10", "30", "", 10, 10, 1},  {"30", "10", "1", 10, 10, 1}, {"-3", "7", "12", -3, 7, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.n);
        T_RFopt_Dlg d(nullptr, kicker, 10);
        Set(d, "edit_TW_E_MIN", c.min);
        Set(d, "edit_TW_E_MAX", c.max);
        Set(d, "edit_TW_E_N", c.n);
        // The width range gets the same input as the first range, so both must follow the same
        // rules; the last row shows that a negative lower width, -3, is stored unchanged.
        Set(d, "edit_TW_SIG_MIN", c.min);
        Set(d, "edit_TW_SIG_MAX", c.max);
        Set(d, "edit_TW_SIG_N", c.n);
        d.CmOk();
        const TargetWedgeRecord &tw = *TargetWedgeSettings;
        EXPECT_DOUBLE_EQ(tw.Tmin, c.lower);
        EXPECT_DOUBLE_EQ(tw.Tmax, c.upper);
        EXPECT_EQ(tw.T_N, c.count);
        EXPECT_DOUBLE_EQ(tw.Wmin, c.lower);
        EXPECT_DOUBLE_EQ(tw.Wmax, c.upper);
        EXPECT_EQ(tw.W_N, c.count);
    }
}

TEST_F(RFoptSettings, OkStoresRectangleWeightsAndPrimaryBeam)
{
    T_RFopt_Dlg d(nullptr, kicker, 10);
    Set(d, "edit_TW_DELTAZ", "2");
    Set(d, "edit_TW_DELTAN", "4");
    Set(d, "edit_TW_COEF1", "0.5");
    Set(d, "edit_TW_COEF2", "2");
    Set(d, "edit_TW_COEF3", "0.25");
    d.findChild<QCheckBox *>("cB_TW_PRIMARY_BEAM")->setChecked(false);
    d.CmOk();
    const TargetWedgeRecord &tw = *TargetWedgeSettings;
    // The five numbers all differ, so two cells wired to each other's fields would show up. Cells
    // COEF1 to COEF3 fill coef0 to coef2, one index lower.
    EXPECT_EQ(tw.dP, 2);
    EXPECT_EQ(tw.dN, 4);
    EXPECT_DOUBLE_EQ(tw.coef0, 0.5);
    EXPECT_DOUBLE_EQ(tw.coef1, 2);
    EXPECT_DOUBLE_EQ(tw.coef2, 0.25);
    EXPECT_EQ(tw.PrimaryBeam, 0);
}

TEST_F(RFoptSettings, CountCellsRefuseLettersSignsAndPoints)
{
    T_RFopt_Dlg d(nullptr, kicker, 10);
    for (const char *name : {"edit_TW_E_N", "edit_TW_SIG_N", "edit_TW_DELTAZ", "edit_TW_DELTAN"}) {
        QLineEdit *e = Cell(d, name);
        e->selectAll();
        e->del();
        // Typing starts at the cursor, so it is put at the first position of the emptied cell
        // before the keys are sent.
        e->setCursorPosition(0);
        // Real key events pass through the cell's input filtering one character at a time: only 1
        // and 2 are accepted, and trimmed() drops blanks the mask may leave around them.
        QTest::keyClicks(e, "a-.+1x2");
        EXPECT_EQ(e->text().trimmed(), "12") << name;
    }
}

TEST_F(RFoptSettings, MakeDefaultMarksTheOptionGroup)
{
    for (bool mark : {false, true}) {
        // Cleared on each pass, so bit 25 can only have been set by this dialog's OK.
        OptionsChangedFlags[0] = 0;
        T_RFopt_Dlg d(nullptr, kicker, 10);
        EXPECT_FALSE(d.findChild<QCheckBox *>("cB_Default")->isChecked());
        d.findChild<QCheckBox *>("cB_Default")->setChecked(mark);
        d.CmOk();
        EXPECT_EQ((OptionsChangedFlags[0] >> 25) & 1u, mark ? 1u : 0u);
    }
    OptionsChangedFlags[0] = 0;
}

TEST_F(RFoptSettings, CancelKeepsTheRangesTheLocalButtonWrote)
{
    kicker->TuningMode = 1;
    T_RFopt_Dlg d(nullptr, kicker, 8);
    Set(d, "edit_TW_E_MIN", "-1");
    // Planted in the record behind the dialog's back: finding -8 there afterwards proves that the
    // button wrote the record as well as the cell.
    TargetWedgeSettings->Tmin = 99;
    d.findChild<QPushButton *>("pB_TW_MAKE_LOCAL")->click();
    EXPECT_EQ(Text(d, "edit_TW_E_MIN"), "-8");
    d.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(TargetWedgeSettings->Tmin, -8);
    EXPECT_DOUBLE_EQ(TargetWedgeSettings->Wmax, 8);
    // The last mode stays at -1 because Cancel does not record the mode, although the ranges
    // written by the button remain.
    EXPECT_EQ(RFOptLastMode, -1);
}

// Browse starts in the results folder (the current folder when that is
// gone); a chosen file becomes the output and its folder the results folder;
// a cancelled choice changes nothing.
TEST_F(RFoptSettings, BrowseChoosesTheOutputFile)
{
    const QString savedFolder = OptimisationResultsFolder;
    const QString results = work.path() + "/results", other = work.path() + "/other";
    QDir().mkpath(results);
    QDir().mkpath(other);
    OptimisationResultsFolder = results;
    RFOptLogFileName = "first_RFopt.fit";
    T_RFopt_Dlg d(nullptr, kicker, 8);
    QString start;
    {
        // The prepared answer must exist before the click that opens the file dialog, and its
        // scope ends before the next answer is set up. The folder in which the dialog opened is
        // returned in start.
        auto answer = gui_test::AnswerFileDialog(other + "/mine.fit", &start);
        Click(d, "pB_TW_FILE_MIN_CHOOSE");
    }
    EXPECT_EQ(start, QDir(results).absolutePath());
    EXPECT_EQ(RFOptLogFileName, other + "/mine.fit");
    EXPECT_EQ(OptimisationResultsFolder, other);
    EXPECT_EQ(d.findChild<QLabel *>("label_TW_NAME_MIN_FILE")->text(), "mine.fit");

    {
        // An empty name is what a Qt file dialog returns when the user cancels.
        auto answer = gui_test::AnswerFileDialog(QString(), &start);
        Click(d, "pB_TW_FILE_MIN_CHOOSE");
    }
    EXPECT_EQ(start, QDir(other).absolutePath());
    EXPECT_EQ(RFOptLogFileName, other + "/mine.fit");
    EXPECT_EQ(OptimisationResultsFolder, other);

    // This folder is never created here, so the dialog has to fall back to the current directory.
    OptimisationResultsFolder = work.path() + "/gone";
    {
        auto answer = gui_test::AnswerFileDialog(QString(), &start);
        Click(d, "pB_TW_FILE_MIN_CHOOSE");
    }
    EXPECT_EQ(start, QDir::current().absolutePath());
    OptimisationResultsFolder = savedFolder;
    // The name is a global that the fixture does not restore, so the test empties it itself.
    RFOptLogFileName.clear();
}

TEST_F(RFoptSettings, ShowsTheOutputFileAndTheTuningRule)
{
    // Only the part after the last slash is expected in the label, as in the browse test.
    RFOptLogFileName = "/somewhere/run_RFopt.fit";
    kicker->TuningMode = 1;
    kicker->TuneOnPosition = 4;
    T_RFopt_Dlg d(nullptr, kicker, 8);
    EXPECT_EQ(d.findChild<QLabel *>("label_TW_NAME_MIN_FILE")->text(), "run_RFopt.fit");
    EXPECT_EQ(d.findChild<QLabel *>("label_RF_OPT_TUNING")->text(),
              "find the PHASE SHIFT using\nthe position value: \"manually (+/-)\"");
    RFOptLogFileName.clear();
}

} // namespace
