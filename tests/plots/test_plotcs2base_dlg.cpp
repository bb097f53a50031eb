// The plot-type base dialog of the chart plots and the chooser of the
// convolution analysis built on it: the remembered answers, the forced
// quantity along the rows, the parity filter, "NZ chart", reversed limits,
// the keys, the chooser's characteristic, and the cross-section chooser
// with and without its method list.
#include "app/gui_test_support.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/tplotcs2_dlg.h"
#include "plots/tplotcs_velocity_convolution_dlg.h"
#include "support/plot_type_memory.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

class PlotTypeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingFragment = new Creglage(16, 28, 16);
        ResetPlotTypeMemory();
        ConvolutionPlotCharacteristic = 0;
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        ResetPlotTypeMemory();
    }
    ChartAxisRange choice;
    PlotLimits limits;
};

TEST_F(PlotTypeDialogTest, FirstOpeningProposesTheSettingsFragment)
{
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    EXPECT_EQ(d.windowTitle(), "Fragment momentum distribution :  <Convolution> method");
    EXPECT_EQ(limits.first, 16);
    EXPECT_EQ(limits.last, 16);
    EXPECT_EQ(Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->text(), "16");
    EXPECT_EQ(choice.kindX, 0);
    EXPECT_EQ(choice.kindY, 1); // Z is the type's own quantity: A is forced
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_FUNC_RB2")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS_FUNC_RB1")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS2_ALL")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS2_ODD")->isEnabled()); // equal limits
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_ONEDIM")->isChecked());
    EXPECT_EQ(Find<QGroupBox>(&d, "gB_PLOT_CS_GB_FUNCTION")->title(), "function of");
    EXPECT_EQ(Find<QLabel>(&d, "label_PLOT_CS_STATIC_MIN")->text(), "Z <sub>min </sub>  =");
    // Only the first four plot types; the sums renamed.
    for (int i = 0; i < PlotTypeCount; ++i) EXPECT_EQ(d.TypeButton(i)->isEnabled(), i < 4) << i;
    EXPECT_EQ(d.TypeButton(6)->text(), "sum(value); Z=const");
    EXPECT_EQ(d.TypeButton(8)->text(), "sum(value); N=const");
    // The characteristics, the first chosen.
    auto *box = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
    ASSERT_EQ(box->count(), 10);
    EXPECT_EQ(box->itemText(0), "01 :   v/v0: mean");
    EXPECT_EQ(box->itemText(9), "10 :   tau");
    EXPECT_EQ(box->currentIndex(), 0);
}

// Before a fragment is set there is no setting fragment to take Z from (a
// null pointer): the limits open on 1, the lowest isotope limit.
TEST_F(PlotTypeDialogTest, WithoutASettingFragmentTheLimitsOpenOnOne)
{
    delete SettingFragment;
    SettingFragment = nullptr;
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    EXPECT_EQ(limits.first, 1);
    EXPECT_EQ(limits.last, 1);
    EXPECT_EQ(Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->text(), "1");
}

TEST_F(PlotTypeDialogTest, TypesForceTheirQuantityAndLimitsTheirRange)
{
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    Find<QRadioButton>(&d, "rB_PLOT_CS_FUNC_RB3")->click(); // N
    EXPECT_EQ(choice.kindY, 2);
    d.TypeButton(2)->click(); // isotones: N cannot be along the row
    EXPECT_EQ(choice.kindX, 2);
    EXPECT_EQ(choice.kindY, 0);
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS_FUNC_RB3")->isEnabled());
    EXPECT_EQ(Find<QLabel>(&d, "label_PLOT_CS_STATIC_MAX")->text(), "N <sub>max </sub>  =");
    d.TypeButton(3)->click(); // N - Z lines may be negative
    int pos = 0;
    QString text = "-100";
    EXPECT_EQ(Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->validator()->validate(text, pos),
              QValidator::Acceptable);
    text = "-101";
    EXPECT_NE(Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->validator()->validate(text, pos),
              QValidator::Acceptable);
    // A span enables the parity filter; a choice made stays when the span closes.
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("20");
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS2_ODD")->isEnabled());
    Find<QRadioButton>(&d, "rB_PLOT_CS2_EVEN")->click();
    EXPECT_EQ(limits.filter, 2);
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("16");
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS2_EVEN")->isEnabled());
    EXPECT_EQ(limits.filter, 2);
    Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->click();
    EXPECT_EQ(PlotDimension, 1); // at once, before OK
    EXPECT_EQ(Find<QGroupBox>(&d, "gB_PLOT_CS_GB_FUNCTION")->title(), "Vertical Axis");
}

TEST_F(PlotTypeDialogTest, NZChartInOneClick)
{
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    Find<QPushButton>(&d, "pB_SET_2CHART")->click();
    EXPECT_EQ(choice.kindX, 2);
    EXPECT_EQ(choice.kindY, 0);
    EXPECT_EQ(limits.first, 0);
    EXPECT_EQ(limits.last, 200);
    EXPECT_EQ(limits.filter, 0);
    EXPECT_EQ(PlotDimension, 1);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isChecked());
}

TEST_F(PlotTypeDialogTest, ReversedLimitsAreRefusedAndTheAnswerIsRemembered)
{
    LastPlotOption = 4; // another plot's choice
    {
        TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
        d.show();
        Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->setText("30");
        Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("20");
        BoxSeen seen;
        {
            auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
            d.CmOk();
        }
        EXPECT_EQ(seen.title + "|" + seen.text, "Error!|Upper Limit < Lower Limit");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(LastLowerLimit, 30); // remembered on every OK press
        Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("40");
        Find<QRadioButton>(&d, "rB_PLOT_CS2_ODD")->click();
        Find<QComboBox>(&d, "cmb_PLOT_CS_CB")->setCurrentIndex(7);
        QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier); // the keypad Enter key is OK
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(limits.option, 7);
    EXPECT_EQ(ConvolutionPlotCharacteristic, 7);
    EXPECT_EQ(LastPlotOption, 4); // the characteristic has its own memory
    EXPECT_EQ(LastParity, 1);

    TPlotCS_VelocityConvolution_Dlg again(nullptr, &choice, &limits);
    EXPECT_EQ(limits.first, 30);
    EXPECT_EQ(limits.last, 40);
    EXPECT_EQ(limits.filter, 1);
    EXPECT_TRUE(Find<QRadioButton>(&again, "rB_PLOT_CS2_ODD")->isChecked());
    EXPECT_EQ(Find<QComboBox>(&again, "cmb_PLOT_CS_CB")->currentIndex(), 7);
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

// The convolution plots offer only the first four types: a sum remembered
// from another plot-type dialog stays checked, and OK hands it over.
TEST_F(PlotTypeDialogTest, ADisabledRememberedTypeStaysChosen)
{
    // A type remembered from another plot-type dialog that cannot be picked
    // here stays checked and is returned; the caller names its rows by the
    // type's first quantity.
    LastPlotType = 6;
    LastFunctionOf = 0;
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    EXPECT_TRUE(d.TypeButton(6)->isChecked());
    EXPECT_FALSE(d.TypeButton(6)->isEnabled());
    EXPECT_EQ(choice.kindX, 6);
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(choice.kindX, 6);
    EXPECT_EQ(LastPlotType, 6);
}

} // namespace

// The cross-section chooser: every plot type offered; the reduced cross
// sections (mode -777) draw no method, so the method list is hidden; OK
// remembers the answer.
TEST_F(PlotTypeDialogTest, CrossSectionChooserWithAndWithoutItsMethods)
{
    {
        TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
        EXPECT_EQ(d.windowTitle(), "Choose a Cross-Section Plot Type");
        auto *methods = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
        EXPECT_FALSE(methods->isHidden());
        EXPECT_FALSE(Find<QLabel>(&d, "label_PLOT_CS2_STATIC_MESSAGE")->isHidden());
        for (int i = 0; i < PlotTypeCount; ++i) EXPECT_TRUE(d.TypeButton(i)->isEnabled()) << i;
    }
    TPlotCS2Dlg d(nullptr, &choice, &limits, -777);
    EXPECT_TRUE(Find<QComboBox>(&d, "cmb_PLOT_CS_CB")->isHidden());
    EXPECT_TRUE(Find<QLabel>(&d, "label_PLOT_CS2_STATIC_MESSAGE")->isHidden());
    d.TypeButton(2)->click(); // isotones
    Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->click();
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(choice.kindX, 2);
    EXPECT_EQ(LastPlotType, 2);
    EXPECT_EQ(PlotDimension, 1);
}

TEST_F(PlotTypeDialogTest, ConvolutionBasePanelCoversThePlaceholderAndFollowsAResize)
{
    TPlotCS_VelocityConvolution_Dlg d(nullptr, &choice, &limits);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
