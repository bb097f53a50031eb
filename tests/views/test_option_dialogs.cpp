// The font-size and view-arrangement preference dialogs: what OK stores,
// what Cancel leaves and what a reopened dialog shows.
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "views/option_dialogs.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Finds a widget anywhere below the dialog by its object name, so nesting in layouts does not
// matter, but both the name and a matching class T are needed. A failed lookup prints the name.
template <class T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The dialogs work on process-wide globals, so each test runs on its own options record with
// cleared change flags and the previous state comes back afterwards. The two font sizes are only
// saved here; a test that depends on them sets them itself.
class OptionDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedApp = AppFontSize;
        savedChart = ChartFontSize;
        savedOptions = OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        savedFlags[0] = OptionsChangedFlags[0];
        savedFlags[1] = OptionsChangedFlags[1];
        // Starting from zero, a bit found set later in a test was set during that test.
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        // The record made in SetUp belongs to the fixture and is freed before the saved pointer
        // replaces it.
        delete OptionsRecord;
        OptionsRecord = savedOptions;
        AppFontSize = savedApp;
        ChartFontSize = savedChart;
        OptionsChangedFlags[0] = savedFlags[0];
        OptionsChangedFlags[1] = savedFlags[1];
    }

private:
    int32_t savedApp = 8, savedChart = 0;
    OptionsRecordType *savedOptions = nullptr;
    uint32_t savedFlags[2] = {0, 0};
};

// An empty field and "2" both end as 3, while 12 and 32 are stored as typed. The combo index is
// the chart step plus 3: step 0 shows as index 3, and choosing index 0 stores -3.
TEST_F(OptionDialogs, FontSizeIsAtLeastThreeAndTheStepComesBack)
{
    struct Case
    {
        const char *typed;
        int size;
    } cases[] = {{"", 3}, {"2", 3}, {"12", 12}, {"32", 32}};
    for (const Case &c : cases) {
        // The previous round's OK left its own size and -3 in the globals, and a new dialog shows
        // what they hold.
        AppFontSize = 8;
        ChartFontSize = 0;
        d_Option_size dialog(nullptr);
        EXPECT_EQ(Child<QLineEdit>(dialog, "leSize")->text(), "8");
        EXPECT_EQ(Child<QComboBox>(dialog, "cbSize")->currentIndex(), 3);
        Child<QLineEdit>(dialog, "leSize")->setText(c.typed);
        Child<QComboBox>(dialog, "cbSize")->setCurrentIndex(0);
        QTest::mouseClick(Child<QPushButton>(dialog, "pbOk"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(AppFontSize, c.size) << c.typed;
        EXPECT_EQ(ChartFontSize, -3);
    }
    // Builds on the last case of the loop, which left 32 and -3; the check after Cancel expects
    // that 32, so the order of the cases matters.
    d_Option_size reopened(nullptr);
    EXPECT_EQ(Child<QComboBox>(reopened, "cbSize")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(reopened, "cbSize")->itemText(0), "     -3");
    Child<QLineEdit>(reopened, "leSize")->setText("20");
    QTest::mouseClick(Child<QPushButton>(reopened, "pbCancel"), Qt::LeftButton);
    EXPECT_EQ(AppFontSize, 32);
}

// The field takes two digits; a size the preferences file would not give
// back at the next start is named, and the dialog stays open with the
// current size.
TEST_F(OptionDialogs, FontSizeAboveWhatThePreferencesReadBackIsNamedAndKept)
{
    MessageRecorder recorder;
    AppFontSize = 8;
    ChartFontSize = 0;
    d_Option_size dialog(nullptr);
    Child<QLineEdit>(dialog, "leSize")->setText("99");
    Child<QComboBox>(dialog, "cbSize")->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(dialog, "pbOk"), Qt::LeftButton);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(AppFontSize, 8);
    // Index 0 would have stored -3, so a refused size holds back the step as well.
    EXPECT_EQ(ChartFontSize, 0);
    // Stops the test here if the count is wrong, because the next line indexes the first message.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0], "Main font size = \"99\" is not a whole number from 3 to 32.|");
}

// The three dialogs run in sequence on one record: Cancel leaves 0, OK stores 2, and the last
// dialog opens on that 2.
TEST_F(OptionDialogs, LocationRadioChoosesTheArrangement)
{
    OptionsRecord->SchemeLocation = 0;
    {
        d_Option_location dialog(nullptr);
        EXPECT_TRUE(dialog.Radio(0)->isChecked());
        QTest::mouseClick(dialog.Radio(2), Qt::LeftButton);
        EXPECT_EQ(dialog.LocationChoice(), 2);
        dialog.CmCancel();
        EXPECT_EQ(OptionsRecord->SchemeLocation, 0); // Cancel leaves it
    }
    {
        d_Option_location dialog(nullptr);
        QTest::mouseClick(dialog.Radio(2), Qt::LeftButton);
        dialog.CmOk();
        EXPECT_EQ(OptionsRecord->SchemeLocation, 2);
        EXPECT_EQ(OptionsChangedFlags[0], 0u); // not made default
    }
    {
        d_Option_location dialog(nullptr);
        EXPECT_TRUE(dialog.Radio(2)->isChecked());
        dialog.DefaultBox()->setChecked(true);
        dialog.CmOk(); // the arrangement in force stays
        EXPECT_EQ(OptionsRecord->SchemeLocation, 2);
        // The flag was still 0 after the second dialog, so bit 0 comes from the OK with the
        // default box ticked.
        EXPECT_EQ(OptionsChangedFlags[0] & 1u, 1u);
    }
}

} // namespace
