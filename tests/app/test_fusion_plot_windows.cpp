// The windows the application lends the fusion plot dialogs: the residue
// chooser titled "Residue" (a cancel leaves the nucleus) and the modal
// fusion-residue calculator.
#include "app/gui_test_support.h"
#include "app/startup.h"

#include "core/nuclei/element.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "plots/tfusion_plot_dlgs.h"
#include "tools/calculators/calculators.h"

#include <QDialog>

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
            d->reject();
        });
        EXPECT_EQ(FusionPlotResidueChooser(&residue), 0);
    }
    EXPECT_EQ(title, "Residue");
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
