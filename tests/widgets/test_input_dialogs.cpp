// The one-value and two-value input dialogs.
#include "app/gui_test_support.h"
#include "widgets/doka_iso_dlg.h"
#include "widgets/value_input_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One number on its way through the dialog: the value handed in, the text made from it, and the
// value read back from that text.
struct ValueCase
{
    double start;
    const char *shown;
    double stored; // after OK without editing
};

TEST(TValueInputDlg, ShowsFourDigitsAndStoresWhatIsShown)
{
    // OK stores the text and not the original number, so digits beyond the fourth are lost even
    // without editing: 1234567 is shown as 1.235e+06 and comes back as 1235000, while 49 survives
    // unchanged.
    for (const ValueCase &c : {ValueCase{0.0012346, "0.001235", 0.001235},
                               ValueCase{1234567, "1.235e+06", 1.235e6}, ValueCase{49, "49", 49}}) {
        double value = c.start;
        // The dialog works on the caller's variable through the pointer, so the variable must
        // outlive it.
        TValueInputDlg dialog(nullptr, "Matrix coefficient", "Input matrix\ncoefficient value", &value);
        auto *edit = dialog.findChild<QLineEdit *>("edit");
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(dialog.windowTitle(), "Matrix coefficient");
        EXPECT_EQ(dialog.findChild<QLabel *>("label")->text(), "Input matrix\ncoefficient value");
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_Ok"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(value, c.stored) << c.shown;
    }
}

TEST(TValueInputDlg, EmptyStoresZeroCancelAndEscKeepTheValue)
{
    double value = 3.5;
    // Null is accepted for title and label, and the window title is then empty.
    TValueInputDlg dialog(nullptr, nullptr, nullptr, &value);
    EXPECT_EQ(dialog.windowTitle(), "");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    auto *edit = dialog.findChild<QLineEdit *>("edit");
    // An edit followed by Cancel must not reach the variable, which still holds 3.5 although the
    // field says 7.
    edit->setText("7");
    QTest::mouseClick(dialog.findChild<QPushButton *>("pB_Cancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(value, 3.5);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(value, 3.5);
    // The same dialog, dismissed twice, still writes when OK is pressed. An empty field counts as
    // 0 here, unlike in TDOKAisoDlg, where it becomes 1.
    edit->clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>("pB_Ok"), Qt::LeftButton);
    EXPECT_EQ(value, 0.0);
}

TEST(TDOKAisoDlg, ShowsDaysWithoutTrailingZerosInSixCharacters)
{
    struct Case
    {
        double days;
        const char *shown;
        double stored;
    };
    // The shown text is what OK stores. Six characters of 0.12345, with the leading "0.", leave
    // four decimals, so 0.1234 comes back.
    for (const Case &c : {Case{2.5, "2.5", 2.5}, Case{1, "1", 1}, Case{0.12345, "0.1234", 0.1234}}) {
        double days = c.days;
        int events = 7;
        TDOKAisoDlg dialog(nullptr, &days, &events);
        EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_DDOKA_DAYS")->text(), c.shown);
        EXPECT_EQ(dialog.findChild<QLineEdit *>("edit_DDOKA_EVENTS")->text(), "7");
        QTest::mouseClick(dialog.findChild<QPushButton *>("pbOk"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(days, c.stored);
        EXPECT_EQ(events, 7);
    }
}

TEST(TDOKAisoDlg, NonPositiveOrWrongEntriesBecomeOne)
{
    // Two entries are numbers below 1 and two are no numbers at all. They end alike, as 1, and OK
    // still accepts the dialog's values.
    for (const char *eventsText : {"0", "-3", "many", ""}) {
        // Both variables start away from 1 in each pass, so a 1 afterwards must have been written
        // by the dialog.
        double days = 4;
        int events = 9;
        TDOKAisoDlg dialog(nullptr, &days, &events);
        dialog.findChild<QLineEdit *>("edit_DDOKA_DAYS")->clear();
        dialog.findChild<QLineEdit *>("edit_DDOKA_EVENTS")->setText(eventsText);
        QTest::mouseClick(dialog.findChild<QPushButton *>("pbOk"), Qt::LeftButton);
        EXPECT_EQ(days, 1.0);
        EXPECT_EQ(events, 1) << eventsText;
    }
    double days = 4;
    int events = 9;
    TDOKAisoDlg dialog(nullptr, &days, &events);
    // A valid entry this time, so that only Cancel can be the reason why 4 is kept.
    dialog.findChild<QLineEdit *>("edit_DDOKA_DAYS")->setText("12");
    QTest::mouseClick(dialog.findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(days, 4);
    EXPECT_EQ(dialog.windowTitle(), "Define parameteres for DOKA isotope plot");
}

TEST(InputDialogs, Pictures)
{
    // The variables are declared before the dialogs that point to them and are therefore destroyed
    // after them.
    double value = 0.0012346, days = 2.5;
    int events = 10;
    TValueInputDlg one(nullptr, "Matrix coefficient", "Input matrix\ncoefficient value", &value);
    TDOKAisoDlg two(nullptr, &days, &events);
    one.show();
    two.show();
    // Lets the shown windows be laid out and painted before they are grabbed.
    QCoreApplication::processEvents();
    // The image is built from what SaveGrab returns, so a picture that could not be stored or read
    // gives a null image and fails.
    EXPECT_FALSE(QImage(gui_test::SaveGrab(&one, "value_input_dialog")).isNull());
    EXPECT_FALSE(QImage(gui_test::SaveGrab(&two, "doka_iso_dialog")).isNull());
}

} // namespace
