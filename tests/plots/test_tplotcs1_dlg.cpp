// The line chooser of the cross-section fits: its starting value, what OK
// writes, and a value that is not a whole number.
#include "plots/tplotcs1_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/cs_fit_quality.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class LineChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved[0] = LocalLineKind;
        saved[1] = LocalLineFirst;
        savedSetting = SettingFragment;
        SettingFragment = &setting;
    }
    void TearDown() override
    {
        LocalLineKind = saved[0];
        LocalLineFirst = saved[1];
        SettingFragment = savedSetting;
    }
    int saved[2] = {};
    Creglage setting{16, 26, 16};
    Creglage *savedSetting = nullptr;
    MessageRecorder messages;
};

TEST_F(LineChooserTest, OkWritesTheKindAndTheValue)
{
    LocalLineFirst = -777; // no line yet: the setting fragment's Z
    PlotChoice choice;
    choice.kind = 2;
    choice.option = 1;
    int value = 0;
    TPlotCS1Dlg chooser(nullptr, &choice, &value, 1);
    auto *edit = chooser.findChild<QLineEdit *>("edit_PLOTCS1_VALUE");
    auto *kinds = chooser.findChild<QComboBox *>("cmb_PLOTCS1_KIND");
    EXPECT_EQ(edit->text(), "16");
    EXPECT_EQ(kinds->currentIndex(), 2);
    EXPECT_EQ(kinds->count(), 5);
    EXPECT_TRUE(chooser.findChild<QCheckBox *>("cB_PLOTCS1_USER_CS")->isHidden()); // mode 1
    kinds->setCurrentIndex(3);
    edit->setText("-4");
    chooser.CmOk();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(LocalLineKind, 3);
    EXPECT_EQ(choice.kind, 3);
    EXPECT_EQ(choice.option, 1);
    EXPECT_EQ(value, -4);
    EXPECT_EQ(LocalLineFirst, -4);
}

TEST_F(LineChooserTest, ValueThatIsNoWholeNumberIsRefused)
{
    LocalLineFirst = 20;
    LocalLineKind = 0;
    PlotChoice choice;
    int value = 7;
    TPlotCS1Dlg chooser(nullptr, &choice, &value, 0);
    EXPECT_EQ(chooser.findChild<QLineEdit *>("edit_PLOTCS1_VALUE")->text(), "20");
    chooser.findChild<QLineEdit *>("edit_PLOTCS1_VALUE")->setText("");
    chooser.findChild<QComboBox *>("cmb_PLOTCS1_KIND")->setCurrentIndex(1);
    chooser.CmOk();
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_NE(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(LocalLineKind, 0);
    EXPECT_EQ(LocalLineFirst, 20);
}

} // namespace
