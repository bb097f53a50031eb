// The mode chooser of the optimal-target scan: the selecting blocks it
// offers to keep, the remembered choice cut to what the set-up holds, the
// mode that always opens on the thickness, and the block OK hands back.
#include "optics/block.h"
#include "optics/block_factory.h"
#include "plots/toptimal_plot_dlg.h"
#include "support/beam_line_fixture.h"
#include "support/plot_type_memory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class OptimalModeDialogTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        KeepValueIndex = 0;
    }
    void TearDown() override
    {
        KeepValueIndex = 0;
        BeamLineTest::TearDown();
    }
    // Stripper, D one, a drift, D two (disabled), a material, D three.
    void BuildLine()
    {
        BLOCK *after = StripperBlock;
        auto add = [&](int kind, const char *name) { return after = MakeBlock(kind, name, after); };
        d1 = add(BLOCK::Dipole, "D one");
        add(BLOCK::Drift, "Drift");
        add(BLOCK::Dipole, "D two")->enabled = false;
        add(BLOCK::Material, "M one");
        d3 = add(BLOCK::Dipole, "D three");
    }
    static QComboBox *Keep(QWidget &d) { return Find<QComboBox>(&d, "cmb_OPTIPLOT_COMBO"); }
    static void Click(QWidget &d, const char *name) { Find<QAbstractButton>(&d, name)->click(); }

    BLOCK *d1 = nullptr, *d3 = nullptr;
    BLOCK *kept = reinterpret_cast<BLOCK *>(1);
    int mode = -1;
};

TEST_F(OptimalModeDialogTest, NoSelectingBlockOffersOnlyNoKeepValue)
{
    KeepValueIndex = 3;
    TOptimalPlotDlg d(nullptr, &kept, &mode);
    EXPECT_EQ(d.windowTitle(), "Optimal target calculation mode");
    ASSERT_EQ(Keep(d)->count(), 1);
    EXPECT_EQ(Keep(d)->itemText(0), "no keep value");
    EXPECT_EQ(Keep(d)->currentIndex(), 0);
    d.show();
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(KeepValueIndex, 0);
}

TEST_F(OptimalModeDialogTest, OffersTheEnabledSelectingBlocksAndReturnsTheChosenOne)
{
    BuildLine();
    KeepValueIndex = 5; // more than the line holds: cut to its two blocks
    {
        TOptimalPlotDlg d(nullptr, &kept, &mode);
        ASSERT_EQ(Keep(d)->count(), 3);
        EXPECT_EQ(Keep(d)->itemText(1), "D one");
        EXPECT_EQ(Keep(d)->itemText(2), "D three");
        EXPECT_EQ(Keep(d)->currentIndex(), 2);
        d.show();
        Click(d, "rB_OPTIPLOT_RB_ANGLE");
        Keep(d)->setCurrentIndex(1);
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(kept, d1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(KeepValueIndex, 1);
    {
        // Reopened: the block remembered, the mode back on the thickness.
        TOptimalPlotDlg d(nullptr, &kept, &mode);
        EXPECT_EQ(Keep(d)->currentIndex(), 1);
        EXPECT_TRUE(Find<QRadioButton>(&d, "rB_OPTIPLOT_RB_THICK")->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(&d, "rB_OPTIPLOT_RB_ANGLE")->isChecked());
        d.show();
        Keep(d)->setCurrentIndex(2);
        Click(d, "pbOk");
    }
    EXPECT_EQ(kept, d3);
    EXPECT_EQ(mode, 0);
    // Cancel writes nothing.
    TOptimalPlotDlg d(nullptr, &kept, &mode);
    d.show();
    Keep(d)->setCurrentIndex(0);
    Click(d, "rB_OPTIPLOT_RB_ANGLE");
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(kept, d3);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(KeepValueIndex, 2);
}

} // namespace
