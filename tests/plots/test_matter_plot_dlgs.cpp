// The choosers of the matter plots: the thickness unit that OK turns into 10
// of that unit, Cancel that keeps thickness and unit but not what the
// projectile chooser and the material editor already changed in place, and
// the labels that follow both.
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "plots/matter_plot_dlgs.h"
#include "support/plot_type_memory.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class MatterPlotDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sub-dialogs as the application lends them: they change the
        // caller's copies in place and say OK.
        MatterPlotProjectileChooser = [this](Celement *p) {
            ++chooserRuns;
            *p = Celement(20, 28);
            return 1;
        };
        MatterPlotMaterialEditor = [this](Compound *m) {
            ++editorRuns;
            m->SetIngredientZ(0, 6, true); // carbon
            m->SetThickness(250, 0);
            return 1;
        };
    }
    void TearDown() override
    {
        MatterPlotProjectileChooser = nullptr;
        MatterPlotMaterialEditor = nullptr;
    }
    static QString Text(QWidget &d, const char *name) { return Find<QLabel>(&d, name)->text(); }
    static void Click(QWidget &d, const char *name) { Find<QAbstractButton>(&d, name)->click(); }

    int chooserRuns = 0, editorRuns = 0;
    Celement projectile{50, 82};
};

TEST_F(MatterPlotDialogTest, OkGivesTenOfTheChosenUnit)
{
    struct Case
    {
        double thickness;
        int unit;
        const char *click; // nullptr: the opening choice
        const char *checked;
        int unitAfter;
    };
    const Case cases[] = {
        {25, 1, nullptr, "rB_URANGE_MG", 1},          // kept in mg/cm2: stays mg/cm2
        {100, 0, nullptr, "rB_URANGE_MKM", 0},        // 100 micrometres become 10
        {100, 0, "rB_URANGE_MG", "rB_URANGE_MKM", 1}, // the user's unit wins
        {40, 3, nullptr, "rB_URANGE_MG", 1},          // mg/cm2 along the path: bit 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.thickness);
        Compound material(82, c.thickness, c.unit);
        TURangePlotDlg d(nullptr, &projectile, &material);
        EXPECT_EQ(d.windowTitle(), "Range and Energy Loss Plots");
        EXPECT_TRUE(Find<QRadioButton>(&d, c.checked)->isChecked());
        d.show();
        if (c.click) Click(d, c.click);
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(material.Unit(), c.unitAfter);
        EXPECT_DOUBLE_EQ(material.Thickness(c.unitAfter), 10);
        // The other unit follows through the density (mg/cm2 = um x rho / 10).
        const double rho = material.density;
        if (c.unitAfter == 0)
            EXPECT_NEAR(material.Thickness(1), 10 * rho / 10, 1e-9);
        else
            EXPECT_NEAR(material.Thickness(0), 10 * 10 / rho, 1e-9);
    }
}

TEST_F(MatterPlotDialogTest, CancelKeepsThicknessButNotTheSubDialogsChanges)
{
    Compound material(82, 25, 1);
    TURangePlotDlg d(nullptr, &projectile, &material);
    d.show();
    EXPECT_EQ(Text(d, "label_URANGE_BEAM_STATIC"), QString::fromLatin1(Celement(50, 82).GetName(10)));
    EXPECT_EQ(Text(d, "label_URANGE_MATERIAL_STATIC"), material.Label(0, false));
    Click(d, "pB_URANGE_BEAM");
    Click(d, "pB_URANGE_MATERIAL");
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(Text(d, "label_URANGE_BEAM_STATIC"), QString::fromLatin1(Celement(20, 28).GetName(10)));
    EXPECT_EQ(Text(d, "label_URANGE_MATERIAL_STATIC"), "C");
    Click(d, "rB_URANGE_MG");
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(projectile.Z, 20);
    EXPECT_EQ(projectile.N, 28);
    EXPECT_EQ(material.ingredients[0].Z, 6);
    EXPECT_EQ(material.Unit(), 0); // as the editor left it
    EXPECT_DOUBLE_EQ(material.Thickness(0), 250);
}

TEST_F(MatterPlotDialogTest, MaterialOfNoThicknessShowsABlank)
{
    Compound material(82, 0, 0);
    TURangePlotDlg range(nullptr, &projectile, &material);
    EXPECT_EQ(Text(range, "label_URANGE_MATERIAL_STATIC"), " ");
    TAngStrPlotDlg straggling(nullptr, &projectile, &material);
    EXPECT_EQ(Text(straggling, "label_URANGE_MATERIAL_STATIC"), " ");
}

TEST_F(MatterPlotDialogTest, StragglingOkLeavesTheCopiesAndCancelKeepsTheEdits)
{
    Compound material(82, 25, 1);
    {
        TAngStrPlotDlg d(nullptr, &projectile, &material);
        EXPECT_EQ(d.windowTitle(), "Angular Straggling Plot");
        d.show();
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(projectile.Z, 50);
    EXPECT_EQ(projectile.N, 82);
    EXPECT_EQ(material.ingredients[0].Z, 82);
    EXPECT_EQ(material.Unit(), 1);
    EXPECT_DOUBLE_EQ(material.Thickness(1), 25);

    TAngStrPlotDlg d(nullptr, &projectile, &material);
    d.show();
    Click(d, "pB_URANGE_MATERIAL");
    EXPECT_EQ(Text(d, "label_URANGE_MATERIAL_STATIC"), "C");
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(material.ingredients[0].Z, 6);
    EXPECT_DOUBLE_EQ(material.Thickness(0), 250);
}

} // namespace
