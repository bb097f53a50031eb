// The cross-section chooser and the abrasion-fission plot dialog over the
// common plot-type base: the methods offered and the method that replaces
// "All methods" where all cannot be drawn, the summary types, the fit that
// accepts at once; the excitation regions with a disabled class, the "All"
// region that needs one row, and the class labels. Also the base's keys,
// dimension memory and cells as this dialog family shares them.
#include "app/gui_test_support.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tplotcs2_dlg.h"
#include "reactions/abrasion_fission_settings.h"
#include "support/plot_type_memory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

// The setting fragment 48Ca; fragmentation with the user file on and one
// fragmentation entry in it.
class CrossSectionPlotDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingFragment = new Creglage(20, 28, 20);
        savedOptions = OptionsRecord;
        OptionsRecord = &options;
        savedList = UserCrossSections;
        UserCrossSections = &list;
        for (int i = 0; i < FragmentationModelCount; ++i)
            if (FragmentationModelNames[i].isEmpty()) FragmentationModelNames[i] = QString("model %1").arg(i);
        ResetPlotTypeMemory();
        FitRunFlag = 0;
        options.Reaction = 0;
        options.CrossSection_FitFile = 1;
        list.Set(Celement(20, 28), 2.0, 0.2, 0);
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        OptionsRecord = savedOptions;
        UserCrossSections = savedList;
        ResetPlotTypeMemory();
        FitRunFlag = 0;
    }
    OptionsRecordType options;
    OptionsRecordType *savedOptions = nullptr;
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
    ChartAxisRange choice;
    PlotLimits limits;
};

TEST_F(CrossSectionPlotDialogTest, FragmentationMethodsAndTheirFallback)
{
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    auto *box = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
    ASSERT_EQ(box->count(), 8);
    EXPECT_EQ(box->itemText(0), FragmentationModelNames[0]);
    EXPECT_EQ(box->itemText(6), "User CS file");
    EXPECT_EQ(box->itemText(7), "All methods");
    EXPECT_EQ(box->currentIndex(), 7); // one row (Z = 20): all methods
    EXPECT_EQ(limits.option, 7);
    EXPECT_TRUE(box->isEnabled());

    // Several rows: the fourth model stands in for "All methods"; one row again brings it back.
    SetPlotLimits(&d, "18", "22");
    EXPECT_EQ(box->currentIndex(), 3);
    SetPlotLimits(&d, "20", "20");
    EXPECT_EQ(box->currentIndex(), 7);
    // Two dimensions over several rows: the fourth model.
    SetPlotLimits(&d, "18", "22");
    box->setCurrentIndex(7);
    Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->click();
    EXPECT_EQ(box->currentIndex(), 3);

    // Summary type: one dimension forced, both buttons off, all methods.
    d.TypeButton(6)->click();
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_ONEDIM")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_ONEDIM")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isEnabled());
    EXPECT_EQ(PlotDimension, 0);
    EXPECT_EQ(box->currentIndex(), 7);
    d.TypeButton(0)->click();
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isEnabled());
}

TEST_F(CrossSectionPlotDialogTest, ARememberedSummaryTypeOpensWithTheRememberedDimension)
{
    // Only a click on a summary type forces one dimension; opening on one
    // keeps the dimension remembered from the last dialog.
    LastPlotType = 6;
    PlotDimension = 1;
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isEnabled());
    EXPECT_EQ(PlotDimension, 1);
    d.TypeButton(7)->click();
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_ONEDIM")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->isEnabled());
    EXPECT_EQ(PlotDimension, 0);
}

TEST_F(CrossSectionPlotDialogTest, AllMethodsOverSeveralRowsIsReplacedOnlyInTheRecord)
{
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    d.show();
    SetPlotLimits(&d, "18", "22");
    auto *box = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
    box->setCurrentIndex(7); // the user insists on all methods
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.option, 3);
    EXPECT_EQ(LastPlotOption, 7); // the remembered choice keeps "All methods"
}

TEST_F(CrossSectionPlotDialogTest, ARefusedOkLeavesTheShownMethodInTheRecord)
{
    // Reversed limits over several rows with "All methods" shown: OK is
    // refused, and the record keeps the entry the box shows, so that a
    // one-row plot after the limits are put right draws all methods.
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    d.show();
    SetPlotLimits(&d, "22", "18");
    auto *box = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
    box->setCurrentIndex(7);
    BoxSeen seen;
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        d.CmOk();
    }
    EXPECT_EQ(seen.text, "Upper Limit < Lower Limit");
    EXPECT_EQ(limits.option, 7);
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("22"); // one row: 22
    EXPECT_EQ(box->currentIndex(), 7);
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.option, 7);
}

TEST_F(CrossSectionPlotDialogTest, FusionWithoutUserFileAndTheReducedPlotMode)
{
    options.Reaction = 1;
    {
        TPlotCS2Dlg d(nullptr, &choice, &limits, 1);
        auto *box = Find<QComboBox>(&d, "cmb_PLOT_CS_CB");
        ASSERT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), FusionCodeName);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(limits.option, 0);
    }
    // Mode -777: no list; no default method to fall back on, the choice stays.
    TPlotCS2Dlg d(nullptr, &choice, &limits, -777);
    EXPECT_TRUE(Find<QComboBox>(&d, "cmb_PLOT_CS_CB")->isHidden());
    SetPlotLimits(&d, "10", "30");
    Find<QRadioButton>(&d, "rB_PLOT_CS_RB_TWODIM")->click();
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.option, 0);
    EXPECT_EQ(limits.first, 10);
    EXPECT_EQ(limits.last, 30);
}

TEST_F(CrossSectionPlotDialogTest, RunningFitAcceptsAtOnce)
{
    FitRunFlag = 1;
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    EXPECT_EQ(d.exec(), QDialog::Accepted); // returns without waiting for the user
    EXPECT_EQ(LastLowerLimit, 20);
}

TEST_F(CrossSectionPlotDialogTest, KeysCellsAndDimensionMemory)
{
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    d.show();
    // Types above 3 always force their quantity.
    Find<QRadioButton>(&d, "rB_PLOT_CS_FUNC_RB2")->click(); // A
    d.TypeButton(4)->click();
    EXPECT_EQ(choice.kindY, 0);
    d.TypeButton(8)->click();
    EXPECT_EQ(choice.kindY, 2);
    d.TypeButton(0)->click();
    // A cell that is not a number reads 0 (the validator is passed by setText).
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("abc");
    EXPECT_EQ(limits.last, 0);
    // Reversed limits and the keypad Enter key: OK refuses them; the limits
    // are remembered, option and parity not.
    SetPlotLimits(&d, "10", "20");
    Find<QRadioButton>(&d, "rB_PLOT_CS2_EVEN")->click();
    SetPlotLimits(&d, "30", "20");
    BoxSeen seen;
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(seen.title + "|" + seen.text, "Error!|Upper Limit < Lower Limit");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(LastLowerLimit, 30);
    EXPECT_EQ(LastUpperLimit, 20);
    EXPECT_EQ(LastParity, 0);
    EXPECT_EQ(LastPlotOption, 0);
    // The main Return key takes the dialog's default handling: the default
    // button is OK, never "NZ chart" (which would replace the limits).
    SetPlotLimits(&d, "18", "22");
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->setFocus();
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(LastLowerLimit, 18);
    EXPECT_EQ(LastUpperLimit, 22);
    EXPECT_EQ(LastParity, 2);

    TPlotCS2Dlg again(nullptr, &choice, &limits, 0);
    again.show();
    // The dimension changes at the click, and stays after Esc.
    Find<QRadioButton>(&again, "rB_PLOT_CS_RB_TWODIM")->click();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(PlotDimension, 1);
}

// Abrasion fission of a 238U beam: three classes, the middle one switched off.
class AbrasionFissionPlotDialogTest : public CrossSectionPlotDialogTest
{
protected:
    void SetUp() override
    {
        CrossSectionPlotDialogTest::SetUp();
        saved = AbrasionFission;
        AbrasionFission = &settings;
        settings.classNucleus[0] = new AF_FissileNucleus(90, 140, 120.4, 28.6, 5);
        settings.classNucleus[1] = new AF_FissileNucleus(86, 130, 80, 112.2, 5);
        settings.classNucleus[2] = new AF_FissileNucleus(80, 115, 25.5, 260.7, 5);
        options.Reaction = 4;
        options.HML = 5; // low and high
        AFPlotRegionMemory = 1;
    }
    void TearDown() override
    {
        AbrasionFission = saved;
        AFPlotRegionMemory = 3;
        CrossSectionPlotDialogTest::TearDown();
    }
    AbrasionFissionSettings settings;
    AbrasionFissionSettings *saved = nullptr;
};

TEST_F(AbrasionFissionPlotDialogTest, DisabledClassRegionsAndLabels)
{
    T_AF_PlotDlg d(nullptr, &choice, &limits);
    EXPECT_EQ(d.windowTitle(), "Abrasion-Fission cross section plot");
    EXPECT_TRUE(Find<QComboBox>(&d, "cmb_Plot_CS_CB")->isHidden());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_FISS_Plot_Middle")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_Plot_Both")->isChecked());
    EXPECT_EQ(d.Region(), 3);
    EXPECT_EQ(AFPlotRegionMemory, 3);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_AFPLOT_Final")->isChecked());
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_Plot_Static_Low")->text(),
              QString("<font size=3><b>%1*</b></font> &nbsp; &nbsp; E<sub>x</sub> = 29 MeV  &nbsp; &nbsp;   "
                      "CS =120 mb")
                  .arg(QString::fromLatin1(settings.classNucleus[0]->GetName(10))));
    EXPECT_TRUE(Find<QLabel>(&d, "label_FISS_Plot_Static_High")->text().contains("E<sub>x</sub> = 261 MeV"));

    // One row in one dimension: "All" offered; several rows take it away.
    auto *all = Find<QRadioButton>(&d, "rB_FISS_Plot_All");
    ASSERT_TRUE(all->isEnabled());
    all->click();
    EXPECT_EQ(d.Region(), 4);
    SetPlotLimits(&d, "85", "92");
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(all->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_Plot_Both")->isChecked());
    EXPECT_EQ(d.Region(), 3);
    // A plot-type click leaves the button as it is; the next limit change
    // offers it again for a summary type.
    d.TypeButton(6)->click();
    EXPECT_FALSE(all->isEnabled());
    SetPlotLimits(&d, "85", "93");
    EXPECT_TRUE(all->isEnabled());

    Find<QRadioButton>(&d, "rB_FISS_Plot_High")->click();
    Find<QRadioButton>(&d, "rB_AFPLOT_Init")->click();
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.subChoice, 2);
    EXPECT_EQ(limits.initial, 1);
    EXPECT_EQ(AFPlotRegionMemory, 2);
}

} // namespace

TEST_F(CrossSectionPlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TPlotCS2Dlg d(nullptr, &choice, &limits, 0);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}

TEST_F(AbrasionFissionPlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    T_AF_PlotDlg d(nullptr, &choice, &limits);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
