// The delay block editor and its efficiency-file dialog: a new block's
// defaults, live mass numbers and use flags given back by Cancel, Esc and the
// close button, the values stored on OK with the refresh and the clearing
// sent in that order; the efficiency files chosen, cleared, looked up in the
// calibrations folder and refused with the message of their fault; the plot
// of a file and of one that could not be read.
#include "dialogs/blocks/sub_dialog_support.h"

#include "core/state/globals.h"
#include "dialogs/blocks/rf/tdelay_dlg.h"
#include "dialogs/blocks/rf/tdelay_file_dlg.h"
#include "optics/block_delay.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using gui_test::AnswerFileDialog;

// The tests drive both dialogs against one block made in SetUp. Its TimeRecord, EfficiencyRecord
// and RateRecord index their terms from 0, while the widget names count from 1: Terms[0] belongs
// to the cells and buttons ending in 1, Terms[2] to those ending in 3.
class DelayDialogs : public SubDialogTest
{
protected:
    // A typed view of the block that owned keeps; it dangles once TearDown resets owned, so
    // nothing may use it after the test body.
    BLOCK_Delay *delay = nullptr;
    QString savedDelayFolder;
    std::unique_ptr<BLOCK> owned;

    void SetUp() override
    {
        SubDialogTest::SetUp();
        // The folder is a global that outlives the test. Its value is kept for TearDown to put
        // back, otherwise later tests would look their files up in this test's folder.
        savedDelayFolder = DelayCalibrationFolder;
        DelayCalibrationFolder = calibrations;
        owned.reset(MakeBlock(BLOCK::Delay, "Z1", nullptr));
        delay = dynamic_cast<BLOCK_Delay *>(owned.get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use delay
        // without checking it. TearDown still runs, which is why it must also work after a failed
        // SetUp.
        ASSERT_NE(delay, nullptr);
    }
    void TearDown() override
    {
        // The block goes while the base fixture is still up; SubDialogTest::TearDown comes last,
        // mirroring the order in SetUp.
        owned.reset();
        // Collected first: a plot window takes its own top-level children along.
        std::vector<TGraph *> plots;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w)) plots.push_back(g);
        for (TGraph *g : plots) delete g;
        DelayCalibrationFolder = savedDelayFolder;
        SubDialogTest::TearDown();
    }
    // A table of efficiency against yield: three points, log10 of the yield.
    QString WriteLogXFile(const QString &name)
    {
        const QString path = calibrations + "/" + name;
        // The first line gives the row count, then the log-x and log-y flags: 3 rows, x as log10,
        // y linear. The row "2 0.9" therefore means an efficiency of 0.9 at a yield of 10^2, and
        // the last row 0.2 at 10^6.
        WriteText(path, "3 1 0\n2 0.9\n4 0.7\n6 0.2\n");
        return path;
    }
    static QString Text(QWidget &d, const char *name) { return Get<QLabel>(d, name)->text(); }
    static QString ButtonText(QWidget &d, const char *name) { return Get<QPushButton>(d, name)->text(); }
    // isVisibleTo asks whether the widget would be seen if the dialog were shown. Most tests never
    // show their dialog, and there a plain isVisible would be false for every widget.
    static bool Shown(QWidget &d, const char *name) { return Get<QWidget>(d, name)->isVisibleTo(&d); }
    static bool Enabled(QWidget &d, const char *name) { return Get<QWidget>(d, name)->isEnabled(); }
    static void Type(QWidget &d, const char *cell, const QString &text)
    {
        // The text goes in as key presses, so the cell's validator applies and QLineEdit emits
        // textEdited; setText would bypass both. An empty text leaves the cell cleared.
        auto *e = Get<QLineEdit>(d, cell);
        e->selectAll();
        e->del();
        QTest::keyClicks(e, text);
    }
};

// ---- the efficiency-file dialog ----

TEST_F(DelayDialogs, ATermWithoutAFileShowsAbsentAndOkHandsBackNone)
{
    EfficiencyTerm &term = delay->RateRecord.Terms[0];
    TDelayFileDlg dialog(nullptr, &term);
    EXPECT_EQ(dialog.windowTitle(), "Efficiency file");
    EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "--- absent ---");
    for (const char *l : {"label_BlockCalibrationRow", "label_X_Scale", "label_Y_Scale"}) EXPECT_EQ(Text(dialog, l), " ");
    EXPECT_FALSE(Enabled(dialog, "pB_BlockCalibrationView"));
    EXPECT_FALSE(Enabled(dialog, "pB_BlockCalibrationClear"));
    EXPECT_TRUE(Enabled(dialog, "pB_BlockCalibrationOpen"));
    Click(dialog, "pbOk");
    EXPECT_TRUE(term.File.FileName.isEmpty());
}

TEST_F(DelayDialogs, TheFileDialogsKeyboardFocusFollowsTheOrderItsButtonsAreMade)
{
    EfficiencyTerm &term = delay->RateRecord.Terms[0];
    TDelayFileDlg dialog(nullptr, &term);
    const char *const order[] = {"pB_BlockCalibrationOpen", "pB_BlockCalibrationClear", "pB_BlockCalibrationView",
                                 "pbOk", "pbCancel"};
    QStringList chain;
    // The walk starts at the Open button, so only the order after it is compared, not which widget
    // the dialog focuses first.
    QWidget *w = dialog.findChild<QWidget *>(order[0]);
    ASSERT_NE(w, nullptr);
    // Qt's focus chain is a ring without an end, hence the limit of 40 steps besides the stop at
    // five names. Widgets that Tab does not reach, such as labels, are passed over.
    for (int i = 0; i < 40 && chain.size() < 5; ++i, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
    QStringList expected;
    for (const char *n : order) expected << n;
    EXPECT_EQ(chain, expected);
}

TEST_F(DelayDialogs, ANameWithoutFolderIsFoundInTheCalibrationsFolderWithItsScales)
{
    WriteLogXFile("rate.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[1];
    // SetFileName returns 1 when the table was read and a negative code on a fault. The term keeps
    // the bare name; the folder appears only in the dialog's FullPath.
    ASSERT_EQ(term.File.SetFileName("rate.cal", true), 1);
    TDelayFileDlg dialog(nullptr, &term);
    EXPECT_EQ(dialog.FullPath(), calibrations + "/rate.cal");
    EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "rate.cal");
    EXPECT_EQ(Text(dialog, "label_BlockCalibrationRow"), "3");
    EXPECT_EQ(Text(dialog, "label_X_Scale"), "log10");
    EXPECT_EQ(Text(dialog, "label_Y_Scale"), "lin");
    EXPECT_TRUE(Enabled(dialog, "pB_BlockCalibrationView"));
    EXPECT_TRUE(Enabled(dialog, "pB_BlockCalibrationClear"));
}

TEST_F(DelayDialogs, AChosenFileIsReadIntoTheCopyAndHandedBackOnlyOnOk)
{
    const QString path = WriteLogXFile("chosen.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[2];
    // Cancel has to come first: both passes share one term, and the check that it still has no
    // file would fail after the OK pass had stored one. It also lets both choosers start from the
    // calibrations folder.
    for (const char *button : {"pbCancel", "pbOk"}) {
        TDelayFileDlg dialog(nullptr, &term);
        QString start;
        {
            // The answer must be in place before the click, because the chooser opens and has to
            // be closed while the click is being handled.
            auto answer = AnswerFileDialog(path, &start);
            Click(dialog, "pB_BlockCalibrationOpen");
        }
        EXPECT_EQ(start, calibrations);
        EXPECT_TRUE(boxes.Take().isEmpty());
        EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "chosen.cal");
        EXPECT_EQ(Text(dialog, "label_BlockCalibrationRow"), "3");
        // The table is already loaded in the dialog's copy before OK; the button clicked next
        // decides whether the block's term gets it.
        ASSERT_NE(dialog.Copy().File.Table, nullptr);
        Click(dialog, button);
        if (QString(button) == "pbCancel") {
            EXPECT_TRUE(term.File.FileName.isEmpty());
        } else {
            // A file picked in the chooser is stored with its full path, unlike a bare name given
            // to SetFileName, which stays bare.
            EXPECT_EQ(term.File.FileName, path);
            ASSERT_NE(term.File.Table, nullptr);
            // The table holds log10 of the yield: 10^4 pps is its middle point.
            EXPECT_NEAR(term.File.Value(1e4), 0.7, 1e-12);
        }
    }
}

TEST_F(DelayDialogs, EveryFaultOfAFileGivesItsCodeMessageAndLeavesNoFile)
{
    // Each fault gives the text of its code.
    const struct
    {
        const char *text;
        int code;
        const char *why;
    } cases[] = {
        {"\n2 0 0\n1 0.5\n2 0.5\n", -2, // nothing on the first line
         "line 1 \"\": the number of rows and the log-x and log-y flags expected"},
        {"3 0\n1 0.5\n2 0.5\n3 0.5\n", -3, // the Y scale flag missing
         "line 1 \"3 0\": the number of rows and the log-x and log-y flags expected, the log-y flag missing"},
        {"1 0 0\n5 0.5\n", -4, // a first line declaring one row
         "line 1 \"1 0 0\": 1 rows declared; a table needs 2 or more"},
        {"3 0 0\n1 0.5\n2 0.6\n", -5, "line 1 declares 3 rows; the file holds 2"}, // fewer rows than declared
        {"2 0 0\n1 0.5\n\n", -6, "line 3 \"\": two numbers expected"},             // an empty data line
    };
    for (const auto &c : cases) {
        const QString path = calibrations + "/bad.cal";
        WriteText(path, c.text);
        // The same text is first read without a dialog. This ties it to its code, so a wrong
        // message further down points to the dialog and not to the reading of the file.
        EfficiencyFile probe;
        ASSERT_EQ(probe.SetFileName(path, true), c.code) << c.text;
        // Each fault gets a new dialog that is never accepted, so Terms[0] stays without a file
        // and every round starts from the same state.
        TDelayFileDlg dialog(nullptr, &delay->RateRecord.Terms[0]);
        {
            auto answer = AnswerFileDialog(path);
            Click(dialog, "pB_BlockCalibrationOpen");
        }
        // The message of the code.
        EXPECT_EQ(boxes.Take(), QStringList{"Efficiency file|" + QString(EfficiencyFile::ErrorText(c.code))})
            << c.text;
        EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "--- absent ---");
        EXPECT_FALSE(Enabled(dialog, "pB_BlockCalibrationView"));
        EXPECT_TRUE(dialog.Copy().File.FileName.isEmpty());
        EXPECT_EQ(dialog.Copy().File.Table, nullptr);
    }
    // A file that is gone by the time it is read: code -1.
    const QString gone = calibrations + "/gone.cal";
    // The contents are valid and the file exists at first, since the chooser accepts only a file
    // it can find; it must vanish between the choice and the reading.
    WriteText(gone, "2 0 0\n1 1\n2 1\n");
    TDelayFileDlg dialog(nullptr, &delay->RateRecord.Terms[0]);
    {
        // QFileDialog::accept is protected, so the virtual call goes through QDialog. The
        // chooser's event loop returns only after this handler ends, so the file is already
        // removed when the dialog tries to read it.
        auto answer = gui_test::WhenShown<QFileDialog>([gone](QFileDialog *chooser) {
            if (auto *name = chooser->findChild<QLineEdit *>("fileNameEdit")) name->setText(gone);
            static_cast<QDialog *>(chooser)->accept();
            QFile::remove(gone);
        });
        Click(dialog, "pB_BlockCalibrationOpen");
    }
    EXPECT_EQ(boxes.Take(), QStringList{"Efficiency file|File  open error!\nCheck path"});
    EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "--- absent ---");
    // The loop above compares with whatever ErrorText returns; here one message is held to its
    // literal wording.
    EXPECT_STREQ(EfficiencyFile::ErrorText(-4), "wrong \"number of rows\" value");
}

TEST_F(DelayDialogs, ACancelledChooserKeepsTheEarlierFileAndWhatIsShownOfIt)
{
    WriteLogXFile("kept.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[0];
    ASSERT_EQ(term.File.SetFileName("kept.cal", true), 1);
    TDelayFileDlg dialog(nullptr, &term);
    QString start;
    {
        auto answer = AnswerFileDialog(QString(), &start);
        Click(dialog, "pB_BlockCalibrationOpen");
    }
    // The chooser opened in the folder of the present file.
    EXPECT_EQ(start, calibrations);
    EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "kept.cal");
    EXPECT_TRUE(Enabled(dialog, "pB_BlockCalibrationClear"));
    EXPECT_TRUE(dialog.HasFile());
    Click(dialog, "pbOk");
    // The name is still the bare one: opening the chooser and leaving it does not turn it into a
    // full path, even though the chooser started in its folder.
    EXPECT_EQ(term.File.FileName, "kept.cal");
    EXPECT_NE(term.File.Table, nullptr);
}

TEST_F(DelayDialogs, ClearThenCancelKeepsTheFileAndClearThenOkRemovesIt)
{
    WriteLogXFile("clear.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[1];
    ASSERT_EQ(term.File.SetFileName("clear.cal", true), 1);
    {
        TDelayFileDlg dialog(nullptr, &term);
        Click(dialog, "pB_BlockCalibrationClear");
        EXPECT_EQ(Text(dialog, "label_BlockCalibrationNameS"), "--- absent ---");
        EXPECT_FALSE(Enabled(dialog, "pB_BlockCalibrationClear"));
        Click(dialog, "pbCancel");
    }
    EXPECT_EQ(term.File.FileName, "clear.cal");
    // Through the delay dialog's File button, answered with Clear and OK.
    delay->RateRecord.Use = 1;
    TDelayDlg delayDialog(nullptr, delay);
    EXPECT_EQ(ButtonText(delayDialog, "pB_DELAY_RATE_F2"), "clear.cal");
    EXPECT_TRUE(Enabled(delayDialog, "pB_DELAY_RATE_P2"));
    {
        // The handler works inside the file dialog while the click on the File button is still
        // waiting for it, so both of its clicks happen before the checks below.
        auto answer = gui_test::WhenShown<TDelayFileDlg>([](TDelayFileDlg *d) {
            d->findChild<QPushButton *>("pB_BlockCalibrationClear")->click();
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(delayDialog, "pB_DELAY_RATE_F2");
    }
    // Accepting the file dialog changes the block's own term at once, without OK in the delay
    // dialog. Undoing it is then the task of that dialog's Cancel.
    EXPECT_TRUE(term.File.FileName.isEmpty());
    EXPECT_EQ(ButtonText(delayDialog, "pB_DELAY_RATE_F2"), "---");
    EXPECT_FALSE(Enabled(delayDialog, "pB_DELAY_RATE_P2"));
}

TEST_F(DelayDialogs, EscCancelsAndEnterAcceptsTheFileDialog)
{
    WriteLogXFile("keys.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[0];
    ASSERT_EQ(term.File.SetFileName("keys.cal", true), 1);
    {
        TDelayFileDlg dialog(nullptr, &term);
        Click(dialog, "pB_BlockCalibrationClear");
        // Clear comes before the key so that Esc has a change to drop; the name found in the term
        // afterwards shows that only the copy was emptied.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(term.File.FileName, "keys.cal");
    TDelayFileDlg dialog(nullptr, &term);
    Click(dialog, "pB_BlockCalibrationClear");
    // The keypad's Enter is a key of its own in Qt, separate from Key_Return, which the next test
    // sends.
    QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(term.File.FileName.isEmpty());
}

// Return is OK too, whatever button has the focus: "Open" must not take it.
TEST_F(DelayDialogs, ReturnAcceptsTheFileDialogWithTheFocusOnAButton)
{
    WriteLogXFile("keys.cal");
    EfficiencyTerm &term = delay->RateRecord.Terms[0];
    ASSERT_EQ(term.File.SetFileName("keys.cal", true), 1);
    TDelayFileDlg dialog(nullptr, &term);
    // Keyboard focus takes effect only in a window that is shown, so this test shows its dialog
    // where the others need not.
    dialog.show();
    Click(dialog, "pB_BlockCalibrationClear");
    int choosers = 0;
    // If Return did open the chooser, this handler would count and reject it. The test then fails
    // on the count instead of waiting in a modal dialog.
    auto chooser = gui_test::WhenShown<QFileDialog>(
        [&choosers](QFileDialog *d) {
            ++choosers;
            d->reject();
        },
        true);
    auto *open = Get<QPushButton>(dialog, "pB_BlockCalibrationOpen");
    open->setFocus();
    // The key goes to the button itself. A QPushButton inside a QDialog is auto-default unless
    // told otherwise and would take Return as a click; here the key has to reach the dialog and
    // accept it.
    QTest::keyClick(open, Qt::Key_Return);
    EXPECT_EQ(choosers, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(term.File.FileName.isEmpty());
}

// ---- the delay block dialog ----

TEST_F(DelayDialogs, ANewBlockOpensWithItsFactorsOffAndTheirDefaults)
{
    TDelayDlg dialog(nullptr, delay);
    EXPECT_EQ(dialog.windowTitle(), "Z1");
    for (const char *use : {"cB_DELAY_TIME_USE", "cB_DELAY_EFF_USE", "cB_DELAY_RATE_USE"})
        EXPECT_FALSE(Get<QCheckBox>(dialog, use)->isChecked()) << use;
    // The mass cells of a factor that is off are disabled but stay in place, while its value cells
    // and file buttons, checked below, are hidden.
    for (const char *key : {"TIME", "EFF", "RATE"}) {
        const QString a1 = QString("edit_DELAY_%1_A1").arg(key), a2 = QString("edit_DELAY_%1_A2").arg(key);
        EXPECT_EQ(Get<QLineEdit>(dialog, a1.toLatin1())->text(), "50") << key;
        EXPECT_EQ(Get<QLineEdit>(dialog, a2.toLatin1())->text(), "150") << key;
        EXPECT_FALSE(Enabled(dialog, a1.toLatin1())) << key;
        EXPECT_FALSE(Enabled(dialog, a2.toLatin1())) << key;
        EXPECT_EQ(Text(dialog, QString("label_DELAY_%1_S1").arg(key).toLatin1()), "50");
    }
    for (int i = 1; i <= 3; ++i) {
        const QByteArray t = "edit_DELAY_TIME_V" + QByteArray::number(i), e = "edit_DELAY_EFF_V" + QByteArray::number(i);
        // The cell is compared as a number, so the test does not depend on how 1e-6 is written.
        EXPECT_DOUBLE_EQ(Get<QLineEdit>(dialog, t)->text().toDouble(), 1e-6);
        EXPECT_EQ(Get<QLineEdit>(dialog, e)->text(), "100");
        EXPECT_FALSE(Shown(dialog, t));
        EXPECT_FALSE(Shown(dialog, e));
        EXPECT_FALSE(Shown(dialog, "pB_DELAY_RATE_F" + QByteArray::number(i)));
    }
    // Ticking the box writes Use to the block at once and opens only its own factor: the time
    // cells appear while the efficiency cells stay hidden.
    Click(dialog, "cB_DELAY_TIME_USE");
    EXPECT_EQ(delay->TimeRecord.Use, 1);
    EXPECT_TRUE(Shown(dialog, "edit_DELAY_TIME_V2"));
    EXPECT_TRUE(Enabled(dialog, "edit_DELAY_TIME_A1"));
    EXPECT_FALSE(Shown(dialog, "edit_DELAY_EFF_V2"));
}

TEST_F(DelayDialogs, MassesChangeTheBlockAtOnceAndCancelRestoresThemAndTheFile)
{
    WriteLogXFile("old.cal");
    WriteLogXFile("new.cal");
    ASSERT_EQ(delay->RateRecord.Terms[0].File.SetFileName("old.cal", true), 1);
    delay->RateRecord.Use = 1;
    delay->TimeRecord.Use = 1;
    TDelayDlg dialog(nullptr, delay);
    QSignalSpy refresh(&dialog, &TDelayDlg::sendCmRefresh);
    // Each mass cell writes to the block while it is typed in, with no OK needed; the block and
    // the label beside it both follow to 200.
    Type(dialog, "edit_DELAY_TIME_A1", "200");
    EXPECT_EQ(delay->TimeRecord.Terms[0].A, 200);
    EXPECT_EQ(Text(dialog, "label_DELAY_TIME_S1"), "200");
    // A1 above A2 stands as typed.
    EXPECT_EQ(delay->TimeRecord.Terms[1].A, 150);
    Type(dialog, "edit_DELAY_RATE_A2", "7");
    EXPECT_EQ(delay->RateRecord.Terms[1].A, 7);
    {
        // Two dialogs are nested here. The chooser opens only from inside the file dialog, so its
        // answer is prepared in this handler, just before the click that needs it.
        auto answer = gui_test::WhenShown<TDelayFileDlg>([this](TDelayFileDlg *d) {
            auto chooser = AnswerFileDialog(calibrations + "/new.cal");
            d->findChild<QPushButton *>("pB_BlockCalibrationOpen")->click();
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(dialog, "pB_DELAY_RATE_F1");
    }
    EXPECT_EQ(delay->RateRecord.Terms[0].File.FileName, calibrations + "/new.cal");
    EXPECT_EQ(ButtonText(dialog, "pB_DELAY_RATE_F1"), "new.cal");
    Click(dialog, "pbCancel");
    EXPECT_EQ(delay->TimeRecord.Terms[0].A, 50);
    EXPECT_EQ(delay->RateRecord.Terms[1].A, 150);
    // Cancel has to bring back the bare name and the loaded table together; a name alone would
    // leave the block without efficiencies to read.
    EXPECT_EQ(delay->RateRecord.Terms[0].File.FileName, "old.cal");
    EXPECT_NE(delay->RateRecord.Terms[0].File.Table, nullptr);
    EXPECT_EQ(refresh.count(), 0);
}

TEST_F(DelayDialogs, EscAndTheCloseButtonActAsCancel)
{
    // Both passes use the same block, so the second also depends on the first having restored Use
    // to 0 and the mass to 150.
    for (int way = 0; way < 2; ++way) {
        TDelayDlg dialog(nullptr, delay);
        QSignalSpy refresh(&dialog, &TDelayDlg::sendCmRefresh);
        Click(dialog, "cB_DELAY_EFF_USE");
        Type(dialog, "edit_DELAY_EFF_A2", "99");
        EXPECT_EQ(delay->EfficiencyRecord.Terms[1].A, 99);
        if (way == 0) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            // QDialog turns a close into a reject only while it is visible, so the window is shown
            // first.
            dialog.show();
            dialog.close();
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
        EXPECT_EQ(delay->EfficiencyRecord.Use, 0) << way;
        EXPECT_EQ(delay->EfficiencyRecord.Terms[1].A, 150) << way;
        EXPECT_EQ(refresh.count(), 0) << way;
    }
}

TEST_F(DelayDialogs, OkStoresTheValuesThenRefreshesAndClearsAndABadCellKeepsThemAll)
{
    TDelayDlg dialog(nullptr, delay);
    // Both signals write into one list, which keeps the order of their arrival; two separate spies
    // would give only their counts.
    std::vector<QString> sent;
    QObject::connect(&dialog, &TDelayDlg::sendCmRefresh, [&] { sent.push_back("refresh"); });
    QObject::connect(&dialog, &TDelayDlg::sendClearCalculation, [&] { sent.push_back("clear"); });
    Click(dialog, "cB_DELAY_TIME_USE");
    Click(dialog, "cB_DELAY_EFF_USE");
    Type(dialog, "edit_DELAY_TIME_V3", "2.5");
    Type(dialog, "edit_DELAY_EFF_V1", "");
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take(), QStringList{"Delay block|Efficiency of the light class: not a number from 0 to 100 %"});
    // The time of 2.5 was valid, yet it is not stored: OK checks all cells before it writes the
    // first, so one bad efficiency leaves the block at 1e-6 and sends no signal.
    EXPECT_EQ(delay->TimeRecord.Terms[2].v, 1e-6);
    EXPECT_TRUE(sent.empty());
    Type(dialog, "edit_DELAY_EFF_V1", "42.5");
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(delay->TimeRecord.Terms[2].v, 2.5);
    EXPECT_EQ(delay->EfficiencyRecord.Terms[0].v, 42.5);
    EXPECT_EQ(delay->TimeRecord.Use, 1);
    EXPECT_EQ(sent, (std::vector<QString>{"refresh", "clear"}));
}

TEST_F(DelayDialogs, UncheckingTheRateFactorHidesItsSixButtons)
{
    WriteLogXFile("one.cal");
    ASSERT_EQ(delay->RateRecord.Terms[2].File.SetFileName("one.cal", true), 1);
    delay->RateRecord.Use = 1;
    TDelayDlg dialog(nullptr, delay);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Shown(dialog, "pB_DELAY_RATE_F" + QByteArray::number(i)));
        EXPECT_TRUE(Shown(dialog, "pB_DELAY_RATE_P" + QByteArray::number(i)));
        // Only the third term was given a file, so only its plot button is enabled; the other two
        // are shown but disabled.
        EXPECT_EQ(Enabled(dialog, "pB_DELAY_RATE_P" + QByteArray::number(i)), i == 3);
    }
    EXPECT_EQ(ButtonText(dialog, "pB_DELAY_RATE_F1"), "---");
    EXPECT_EQ(ButtonText(dialog, "pB_DELAY_RATE_F3"), "one.cal");
    Click(dialog, "cB_DELAY_RATE_USE");
    EXPECT_EQ(delay->RateRecord.Use, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(Shown(dialog, "pB_DELAY_RATE_F" + QByteArray::number(i)));
        EXPECT_FALSE(Shown(dialog, "pB_DELAY_RATE_P" + QByteArray::number(i)));
    }
    EXPECT_FALSE(Enabled(dialog, "edit_DELAY_RATE_A1"));
}

TEST_F(DelayDialogs, PlotFollowsTheFileScalesAndRefusesATableThatCouldNotBeRead)
{
    WriteLogXFile("plotted.cal");
    // The flags 0 and 1 mean a linear x and a log10 y: at 100 pps the value -0.1 stands for an
    // efficiency of 10^-0.1, about 0.79. With plotted.cal this covers both axis titles in both
    // forms.
    WriteText(calibrations + "/linear.cal", "2 0 1\n100 -0.1\n1000 -0.5\n");
    ASSERT_EQ(delay->RateRecord.Terms[0].File.SetFileName("plotted.cal", true), 1);
    ASSERT_EQ(delay->RateRecord.Terms[1].File.SetFileName("linear.cal", true), 1);
    // A project naming a file that is missing: a name without a table.
    delay->RateRecord.Terms[2].File.SetFileName("missing.cal", false);
    delay->RateRecord.Use = 1;
    TDelayDlg dialog(nullptr, delay);
    const struct
    {
        const char *button, *x, *y;
    } cases[] = {{"pB_DELAY_RATE_P1", "log10 (Yield)", "Efficiency"},
                 {"pB_DELAY_RATE_P2", "Yield (pps)", "log10 (Efficiency)"}};
    for (const auto &c : cases) {
        Click(dialog, c.button);
        TGraph *graph = dialog.LastPlot();
        ASSERT_NE(graph, nullptr) << c.button;
        ASSERT_EQ(graph->plots.size(), 1u);
        EXPECT_EQ(graph->plots[0]->xTitle, c.x);
        EXPECT_EQ(graph->plots[0]->yTitle, c.y);
        EXPECT_EQ(graph->windowTitle(), "Efficiency from rate");
    }
    EXPECT_TRUE(boxes.Take().isEmpty());
    // The button follows the file name, not the table, so it is enabled for the missing file and
    // the refusal has to come from the click.
    EXPECT_TRUE(Enabled(dialog, "pB_DELAY_RATE_P3"));
    Click(dialog, "pB_DELAY_RATE_P3");
    // LastPlot is null after a refusal and does not keep the window of the plot before it.
    EXPECT_EQ(dialog.LastPlot(), nullptr);
    const QStringList seen = boxes.Take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("Efficiency from rate|")) << seen[0].toStdString();
    EXPECT_TRUE(seen[0].contains("missing.cal"));
}

// A time a project holds beyond the cell's validator (up to 1e30 s, as the
// project reads it) is shown and taken back by OK without a word.
TEST_F(DelayDialogs, OkTakesBackATimeAProjectHoldsBeyondTheCellsValidator)
{
    // The value is set in the block directly, as if read from a project, because the cell would
    // not take it from the keyboard.
    delay->TimeRecord.Terms[1].v = 1e20;
    TDelayDlg dialog(nullptr, delay);
    Click(dialog, "pbOk");
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(delay->TimeRecord.Terms[1].v, 1e20);
}

// A project keeps efficiencies above 100 %: OK with that cell untouched is
// not refused and keeps the value; typed again, the cell's 0 to 100 holds.
TEST_F(DelayDialogs, OkIsNotRefusedForAnEfficiencyAProjectHoldsAbove100)
{
    delay->EfficiencyRecord.Terms[1].v = 150;
    {
        TDelayDlg dialog(nullptr, delay);
        Click(dialog, "pbOk");
        EXPECT_TRUE(boxes.Take().isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(delay->EfficiencyRecord.Terms[1].v, 150);
    }
    TDelayDlg dialog(nullptr, delay);
    // 120 is less than the 150 already held and is refused all the same: the exception is for an
    // untouched cell, not for a block that is already above the limit.
    Type(dialog, "edit_DELAY_EFF_V2", "120");
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take().size(), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(delay->EfficiencyRecord.Terms[1].v, 150);
}

// The cells show three significant digits: OK keeps a value whose cell was
// not touched, instead of rounding it.
TEST_F(DelayDialogs, OkKeepsTheValuesOfUntouchedCellsUnrounded)
{
    // Three digits turn 1.23456e-6 into 1.23e-06, so reading the cell back would store 1.23e-6.
    // The exact comparisons after OK would catch that loss.
    delay->TimeRecord.Terms[0].v = 1.23456e-6;
    delay->EfficiencyRecord.Terms[2].v = 42.3456;
    TDelayDlg dialog(nullptr, delay);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_DELAY_TIME_V1")->text(), "1.23e-06");
    // One cell is edited so that a single OK has to do both: store the 2.5 typed here and leave
    // the neighbouring values as they were.
    Type(dialog, "edit_DELAY_TIME_V2", "2.5");
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(delay->TimeRecord.Terms[0].v, 1.23456e-6);
    EXPECT_EQ(delay->EfficiencyRecord.Terms[2].v, 42.3456);
    EXPECT_EQ(delay->TimeRecord.Terms[1].v, 2.5);
}

} // namespace
