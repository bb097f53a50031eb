// The windows the application lends the plot dialogs: the residue chooser
// titled "Residue" (a cancel leaves the nucleus) and the modal fusion-residue
// calculator of the fusion plots; the projectile chooser and the material
// editor of the matter plots.
#include "app/gui_test_support.h"
#include "app/startup.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "plots/matter_plot_dlgs.h"
#include "plots/tfusion_plot_dlgs.h"
#include "tools/calculators/calculators.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(FusionPlotWindows, ResidueChooserAndCalculatorRunModally)
{
    InstallFusionPlotWindows();
    ASSERT_TRUE(FusionPlotResidueChooser);
    ASSERT_TRUE(FusionPlotCalculator);
    Celement residue(50, 82);
    QString title;
    {
        auto answer = gui_test::WhenShown<d_CN0_Dlg>([&title](d_CN0_Dlg *d) {
            title = d->windowTitle();
            auto *pick = d->findChild<QPushButton *>("pushButton_Nuclides");
            if (pick && pick->isVisible() && pick->isEnabled()) title += " with Nuclides";
            d->reject();
        });
        EXPECT_EQ(FusionPlotResidueChooser(&residue), 0);
    }
    EXPECT_EQ(title, "Residue"); // no picking on the chart
    EXPECT_EQ(residue.Z, 50);
    EXPECT_EQ(residue.N, 82);
    bool shown = false;
    {
        auto answer = gui_test::WhenShown<Fusion_Res_calculator>([&shown](Fusion_Res_calculator *d) {
            shown = d->isModal();
            d->reject();
        });
        FusionPlotCalculator(); // returns once closed
    }
    EXPECT_TRUE(shown);
    FusionPlotResidueChooser = nullptr;
    FusionPlotCalculator = nullptr;
}

TEST(MatterPlotWindows, ProjectileChooserAndMaterialEditorRunModally)
{
    InstallMatterPlotWindows();
    ASSERT_TRUE(MatterPlotProjectileChooser);
    ASSERT_TRUE(MatterPlotMaterialEditor);
    Celement projectile(50, 82);
    QString title;
    bool nuclides = true;
    {
        auto answer = gui_test::WhenShown<d_CN0_Dlg>([&](d_CN0_Dlg *d) {
            title = d->windowTitle();
            // No picking on the chart from here.
            auto *pick = d->findChild<QPushButton *>("pushButton_Nuclides");
            nuclides = pick && pick->isVisible() && pick->isEnabled();
            d->reject();
        });
        EXPECT_EQ(MatterPlotProjectileChooser(&projectile), 0);
    }
    EXPECT_EQ(title, "Projectile");
    EXPECT_FALSE(nuclides);
    EXPECT_EQ(projectile.Z, 50);
    Compound material(82, 25, 1);
    bool modal = false;
    {
        auto answer = gui_test::WhenShown<ThickMatDlg>([&](ThickMatDlg *d) {
            title = d->windowTitle();
            modal = d->isModal();
            d->reject();
        });
        EXPECT_EQ(MatterPlotMaterialEditor(&material), 0);
    }
    EXPECT_EQ(title, "Material");
    EXPECT_TRUE(modal);
    MatterPlotProjectileChooser = nullptr;
    MatterPlotMaterialEditor = nullptr;
}
