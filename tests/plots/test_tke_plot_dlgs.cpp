// The plot-type dialogs of the fission-fragment kinematics: the quantity
// buttons and what they rename, the hidden N/Z type; abrasion-fission with a
// switched-off and an unusable class and the "All" region; Coulomb fission
// of a 238U beam with the mean excitation and barrier it computes, the mode
// it opens in and the barrier warning; fusion-fission's fixed region.
#include "app/gui_test_support.h"

#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "plots/t_af_plot_dlg.h"
#include "plots/tke_plot_dlgs.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/coulomb_fission_plots.h"
#include "support/fission_fixture.h"
#include "support/plot_type_memory.h"
#include "transmission/analysis/fission_kinematics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

// 238U at 1 GeV/u on lead; abrasion-fission classes low (usable), middle
// (switched off in the options) and high (negative cross section).
class TkePlotDialogTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        SettingFragment = new Creglage(50, 82, 50);
        ResetPlotTypeMemory();
        saved = AbrasionFission;
        AbrasionFission = &settings;
        settings.classNucleus[0] = new AF_FissileNucleus(90, 140, 120.4, 28.6, 5);
        settings.classNucleus[1] = new AF_FissileNucleus(86, 130, 80, 112.2, 5);
        settings.classNucleus[2] = new AF_FissileNucleus(80, 115, -1, 260.7, 5);
        OptionsRecord->Reaction = 4;
        OptionsRecord->HML = 5;
        AFPlotRegionMemory = 2; // the unusable high class
    }
    void TearDown() override
    {
        AbrasionFission = saved;
        AFPlotRegionMemory = 3;
        delete SettingFragment;
        SettingFragment = nullptr;
        ResetPlotTypeMemory();
        FissionBeamTest::TearDown();
    }
    AbrasionFissionSettings settings;
    AbrasionFissionSettings *saved = nullptr;
    ChartAxisRange choice;
    PlotLimits limits;
    PlotEnergyRange range{};
};

// The nine quantity buttons give Q; the row-average types read
// "<short name>;  Z=const" and so on; only the velocity renames the second
// fragment button, and any other quantity gives its form text back.
TEST_F(TkePlotDialogTest, QuantitiesAndTheirNames)
{
    limits.quantity = 4;
    limits.fragmentMode = 0;
    T_AF_PlotTKEDlg d(nullptr, &choice, &limits);
    EXPECT_EQ(d.windowTitle(), "Abrasion-Fission :  TKE  &  post-scission emitted nucleons plots");
    EXPECT_TRUE(d.QuantityButton(4)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_CS2_ONE_RB")->isChecked());
    EXPECT_TRUE(d.TypeButton(5)->isHidden());
    EXPECT_EQ(d.TypeButton(6)->text(), "<dN_in>;  Z=const");
    auto *both = Find<QRadioButton>(&d, "rB_CS2_BOTH_RB");
    EXPECT_EQ(both->text(), "Sum of both\nfragments");
    const char *const shortNames[9] = {"TKE",   "V",      "TXE",    "dA_in", "dN_in",
                                       "dZ_in", "dA_out", "dN_out", "dZ_out"};
    const char *const objectNames[9] = {"rB_CS2_TKE_RB",    "rB_CS2_V_RB",      "rB_CS2_TXE_RB",
                                        "rB_CS2_DA_RB",     "rB_CS2_DN_RB",     "rB_CS2_DZ_RB",
                                        "rB_CS2_DA_OUT_RB", "rB_CS2_DN_OUT_RB", "rB_CS2_DZ_OUT_RB"};
    for (int q : {1, 0, 8, 1, 5}) {
        SCOPED_TRACE(q);
        Find<QRadioButton>(&d, objectNames[q])->click();
        EXPECT_EQ(d.TypeButton(6)->text(), QString("<%1>;  Z=const").arg(shortNames[q]));
        EXPECT_EQ(d.TypeButton(7)->text(), QString("<%1>;  A=const").arg(shortNames[q]));
        EXPECT_EQ(d.TypeButton(8)->text(), QString("<%1>;  N=const").arg(shortNames[q]));
        EXPECT_EQ(both->text(), q == 1 ? "Conjugated\nfragment" : "Sum of both\nfragments");
    }
    both->click();
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.quantity, 5);
    EXPECT_EQ(limits.fragmentMode, 1);
}

// A switched-off class and one with a negative cross section cannot be
// chosen, and the remembered unusable class falls back to the weighted
// average. In one dimension a span of rows (types 0 to 4) takes "All" away
// and turns it into 3; the row averages offer it whatever the limits.
TEST_F(TkePlotDialogTest, AbrasionFissionRegions)
{
    T_AF_PlotTKEDlg d(nullptr, &choice, &limits);
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_FISS_Plot_Middle")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_FISS_Plot_High")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_Plot_Low")->isEnabled());
    EXPECT_EQ(d.Region(), 3);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_Plot_Both")->isChecked());
    EXPECT_TRUE(Find<QLabel>(&d, "label_FISS_Plot_Static_Low")->text().contains("CS =120 mb"));
    auto *all = Find<QRadioButton>(&d, "rB_FISS_Plot_All");
    ASSERT_TRUE(all->isEnabled()); // one row
    all->click();
    EXPECT_EQ(d.Region(), 4);
    SetPlotLimits(&d, "40", "50");
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(d.Region(), 3);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_Plot_Both")->isChecked());
    d.TypeButton(6)->click(); // a plot-type change alone does not re-offer it ...
    EXPECT_FALSE(all->isEnabled());
    SetPlotLimits(&d, "40", "51"); // ... the next limit change does
    EXPECT_TRUE(all->isEnabled());
    all->click();
    Find<QRadioButton>(&d, "rB_FISS_Plot_Low")->click();
    d.CmOk();
    EXPECT_EQ(limits.subChoice, 0);
    EXPECT_EQ(AFPlotRegionMemory, 0);

    // Opening follows the remembered region alone: "All" over remembered
    // rows stays chosen until the limits or the presentation change.
    AFPlotRegionMemory = 4;
    LastPlotType = 0;
    LastLowerLimit = 40;
    LastUpperLimit = 50;
    T_AF_PlotTKEDlg again(nullptr, &choice, &limits);
    auto *allAgain = Find<QRadioButton>(&again, "rB_FISS_Plot_All");
    EXPECT_TRUE(allAgain->isChecked());
    EXPECT_EQ(again.Region(), 4);
    Find<QRadioButton>(&again, "rB_PLOT_CS_RB_ONEDIM")->click();
    EXPECT_FALSE(allAgain->isEnabled());
    EXPECT_EQ(again.Region(), 3);
}

// Coulomb fission: the mean excitation and the barrier of the beam's
// electromagnetic-fission function are shown; a dialog opened after an
// abrasion-fission region 3 starts in manual mode with R 1; a typed energy at
// or below the barrier is warned about and the plot still follows.
TEST_F(TkePlotDialogTest, CoulombFissionExcitationModes)
{
    OptionsRecord->Reaction = 3;
    limits.subChoice = 3; // left by an abrasion-fission plot
    limits.quantity = 1;
    limits.fragmentMode = 1;
    range[0] = 20;
    TFissionPlotTKEDlg d(nullptr, &choice, &limits, &range);
    EXPECT_EQ(d.windowTitle(), "Coulomb Fission :  TKE  &  post-scission emitted nucleons plots");
    EXPECT_EQ(limits.subChoice, 1);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_PLOT_DIFF_RB")->isChecked());
    auto *energy = Find<QLineEdit>(&d, "edit_FISS_PLOT_ENERGY_MANUAL");
    EXPECT_TRUE(energy->isEnabled());
    EXPECT_EQ(energy->text(), numberZero(20, 'f', 2));
    EXPECT_EQ(Find<QRadioButton>(&d, "rB_CS2_BOTH_RB")->text(), "Conjugated fragment");
    // The barrier of 238U with the options' model, the mean E* above it.
    const double B = CoulombFissionBarrier(*Projectile);
    ASSERT_GT(B, 2);
    EXPECT_DOUBLE_EQ(range[4], B);
    EXPECT_GT(range[3], B);
    EXPECT_LT(range[3], 100);
    EXPECT_GT(range[2], 0);
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_PLOT_BARRIER")->text(), numberZero(B, 'f', 2));
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_PLOT_AVERAGE_EX")->text(), numberZero(range[3], 'f', 2));

    Find<QRadioButton>(&d, "rB_FISS_PLOT_TOTAL_RB")->click();
    EXPECT_EQ(limits.subChoice, 0);
    EXPECT_FALSE(energy->isEnabled());
    Find<QRadioButton>(&d, "rB_FISS_PLOT_DIFF_RB")->click();
    d.show();
    // An empty cell is no energy: named, and the dialog stays open.
    energy->setText("");
    {
        BoxSeen empty;
        auto answer = AnswerMessageBox(QMessageBox::Ok, &empty);
        d.CmOk();
        EXPECT_EQ(empty.text, "Excitation energy: a number from 0 to 1000 MeV, please.");
    }
    EXPECT_TRUE(d.isVisible());
    energy->setText(QString::number(B, 'f', 4)); // at the barrier
    BoxSeen seen;
    {
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    }
    EXPECT_EQ(seen.title + "|" + seen.text, "Check cells!|Fission barrier > Excitation energy");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_NEAR(range[0], B, 1e-4);
    EXPECT_EQ(limits.quantity, 1);
    EXPECT_EQ(limits.fragmentMode, 1);
}

// Fusion-fission has no region: whatever the caller left, R is 0.
TEST_F(TkePlotDialogTest, FusionFissionHandsOverRegionZero)
{
    OptionsRecord->Reaction = 2;
    if (!FusionCompound) FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    limits.subChoice = 4;
    limits.quantity = 2;
    TFusFissionTKEPlotDlg d(nullptr, &choice, &limits, &range);
    EXPECT_EQ(d.windowTitle(), "Fusion-Fission : TKE  &  post-scission emitted nucleons plots");
    EXPECT_EQ(limits.subChoice, 0);
    Find<QRadioButton>(&d, "rB_CS2_V_RB")->click();
    EXPECT_EQ(Find<QRadioButton>(&d, "rB_CS2_BOTH_RB")->text(), "Conjugate fragment");
    EXPECT_EQ(d.TypeButton(7)->text(), "<V>;  A=const");
    limits.subChoice = 3;
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.subChoice, 0);
    EXPECT_EQ(limits.quantity, 1);
}

} // namespace

TEST_F(TkePlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    {
        T_AF_PlotTKEDlg d(nullptr, &choice, &limits);
        ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
    }
    {
        OptionsRecord->Reaction = 3;
        TFissionPlotTKEDlg d(nullptr, &choice, &limits, &range);
        ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
    }
    OptionsRecord->Reaction = 2;
    if (!FusionCompound) FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    TFusFissionTKEPlotDlg d(nullptr, &choice, &limits, &range);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
