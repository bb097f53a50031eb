// The line chooser of the cross-section fits on the one-dimensional
// plot-type base: its starting value, what OK writes, a value that is not a
// whole number, and the base's memory shared with the full base.
#include "plots/tplotcs1_dlg.h"
#include "plots/tplotcs2base_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/cs_fit_quality.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class LineChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LastPlotType = LastFunctionOf = 0;
        saved[0] = LocalLineKind;
        saved[1] = LocalLineFirst;
        savedSetting = SettingFragment;
        SettingFragment = &setting;
    }
    void TearDown() override
    {
        LastPlotType = LastFunctionOf = 0;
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
    EXPECT_EQ(edit->text(), "16");
    EXPECT_TRUE(chooser.TypeButton(2)->isChecked()); // the caller's kind
    EXPECT_EQ(chooser.TypeButton(4)->text(), "N-2Z=const");
    EXPECT_TRUE(chooser.findChild<QCheckBox *>("cB_PLOTCS1_USER_CS")->isHidden()); // mode 1
    chooser.TypeButton(3)->click();
    edit->setText("-4");
    chooser.CmOk();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(LocalLineKind, 3);
    EXPECT_EQ(choice.kind, 3);
    EXPECT_EQ(choice.option, 1);
    EXPECT_EQ(value, -4);
    EXPECT_EQ(LocalLineFirst, -4);
    EXPECT_EQ(LastPlotType, 3); // the base remembers the type for every plot-type dialog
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
    chooser.TypeButton(1)->click();
    chooser.CmOk();
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_NE(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(LocalLineKind, 0);
    EXPECT_EQ(LocalLineFirst, 20);
}

// A summary type left by a full-base dialog opens the one-dimensional base
// at type 0; a quantity equal to the type moves to the type's forced one.
TEST_F(LineChooserTest, OneDimensionalBaseOpensOnARememberedTypeItOffers)
{
    LastPlotType = 6;
    LastFunctionOf = 2;
    ChartAxisRange choice;
    {
        TPlotCS0baseDlg base(nullptr, &choice);
        EXPECT_EQ(base.windowTitle(), "Choose a Plot Type");
        EXPECT_EQ(choice.kindX, 0);
        EXPECT_TRUE(base.TypeButton(0)->isChecked());
        EXPECT_EQ(choice.kindY, 2);
        EXPECT_FALSE(base.FunctionButton(0)->isEnabled());
        base.TypeButton(2)->click(); // isotones along N: N is forced to Z
        EXPECT_EQ(choice.kindY, 0);
        EXPECT_TRUE(base.FunctionButton(0)->isChecked());
        EXPECT_FALSE(base.FunctionButton(2)->isEnabled());
        base.TypeButton(4)->click(); // unlike the full base, N-2Z keeps a free quantity
        base.FunctionButton(1)->click();
        EXPECT_EQ(choice.kindY, 1);
        base.CmOk();
    }
    EXPECT_EQ(LastPlotType, 4);
    EXPECT_EQ(LastFunctionOf, 1);
}

} // namespace
