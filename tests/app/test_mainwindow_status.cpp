// The main window's status bar: the result counters, the optics read-outs and
// the two switches, driven offscreen.
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion_hooks.h"
#include "transmission/result_table.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

// A click on the box's indicator (its left end).
void ClickBox(QCheckBox *box)
{
    // The point lies 6 pixels in from the left edge and halfway down. A simulated press and
    // release goes through the box's own click handling, which a direct setChecked() would bypass.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// The cases that leave the started window as they found it share one.
using StatusBarOnSharedWindow = StartedWindowTest;

// The expected left-to-right order is the order of the list; it is proved by comparing x
// positions, so the window must already be laid out.
TEST_F(StatusBarOnSharedWindow, StatusBarHoldsTheSwitchesAndReadOutsInOrder)
{
    QStatusBar *bar = window->statusBar();
    const QList<QWidget *> order = {window->ShowDisabledBox(), window->ChargeStateBox(), window->RowsLabel(),
                                    window->SumLabel(),        window->DispersionLabel(), window->PointsLabel(),
                                    window->ReactionsLabel()};
    // Starting at -1 lets a first widget at x = 0 pass the strict comparison.
    int lastX = -1;
    for (QWidget *w : order) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), bar);
        EXPECT_GT(w->x(), lastX) << w->metaObject()->className();
        lastX = w->x();
    }
    EXPECT_TRUE(bar->isSizeGripEnabled());
    EXPECT_EQ(window->ShowDisabledBox()->text(), "Show Disable blocks  ");
    // Compared with the live option rather than a fixed state, so the check holds whichever way
    // the option starts.
    EXPECT_EQ(window->ShowDisabledBox()->isChecked(), OptionsRecord->showDisable != 0);
    EXPECT_EQ(window->RowsLabel()->frameShape(), QFrame::Panel);
    EXPECT_EQ(window->RowsLabel()->frameShadow(), QFrame::Sunken);
}

TEST_F(StatusBarOnSharedWindow, ResultCountersFollowTheTable)
{
    // An empty table: the count left-aligned in four places, gamma commands off.
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=0   ");
    EXPECT_FALSE(window->Form()->actionGammaPlot->isEnabled());
    EXPECT_FALSE(window->Form()->actionGammaFile->isEnabled());

    auto *row = new Ccalc(6, 6);
    row->EnsureResults();
    row->values[Ccalc::RateColumn] = 12340;
    ASSERT_EQ(AppendToResultTable(row), 0);
    // The test refreshes the counters itself after each change to the table, before it reads the
    // labels.
    window->UpdateResultCounters();
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=1   ");
    // 12340 = 1.234e+04, the exponent padded to three digits.
    EXPECT_EQ(window->SumLabel()->text(), "Sum=1.234e+004");
    EXPECT_TRUE(window->Form()->actionGammaPlot->isEnabled());
    EXPECT_TRUE(window->Form()->actionGammaFile->isEnabled());

    // Emptying the table and refreshing again also puts the shared window back into the state that
    // the first checks of this test expect.
    ClearResultTable();
    window->UpdateResultCounters();
    EXPECT_EQ(window->SumLabel()->text(), "Sum=0.000e+000");
    EXPECT_FALSE(window->Form()->actionGammaPlot->isEnabled());
}

TEST_F(MainWindowTest, OpticsReadOutsShowDispersionPointsAndMechanisms)
{
    auto window = Start();
    // The matrix is shared program state, so a copy is kept and written back after the loop. The
    // checks in between are EXPECTs, which do not leave the function, so a mismatch cannot skip
    // the restore.
    const OPTICAL_MATRIX saved = TotalMatrix;
    // The value larger in magnitude is shown with its own sign: for 0.5 and -2.0, 2.0 beats 0.5
    // and the label reads -2.00. In the tie the signs differ on purpose, since 1.50 rather than
    // -1.50 reveals which element was taken.
    struct Case {
        double xd, yd;
        const char *text;
    } cases[] = {
        {1.234, 0.5, " DG=1.23mm/% "},   // (x|d) larger
        {0.5, -2.0, " DG=-2.00mm/% "},   // (y|d) larger in magnitude
        {-1.5, 1.5, " DG=1.50mm/% "},    // equal magnitudes: (y|d)
        {0.0, 0.0, " DG=0.00mm/% "},
    };
    for (const Case &c : cases) {
        TotalMatrix(0, 5) = c.xd;
        TotalMatrix(2, 5) = c.yd;
        window->UpdateStatusOptics();
        EXPECT_EQ(window->DispersionLabel()->text(), c.text);
    }
    TotalMatrix = saved;

    const uint32_t savedSet = ReactionSet;
    // Bit n stands for mechanism n, so bits 0 and 4 give 1 + 16 = 17, shown as 0x11.
    ReactionSet = (1u << 0) | (1u << 4); // mechanisms 0 and 4
    window->UpdateStatusOptics();
    EXPECT_EQ(window->ReactionsLabel()->text(), " R=0x11 ");
    // A value with a letter digit pins down lower-case hexadecimal.
    ReactionSet = 0xab0;
    window->UpdateStatusOptics();
    EXPECT_EQ(window->ReactionsLabel()->text(), " R=0xab0 ");
    ReactionSet = savedSet;
    EXPECT_EQ(window->PointsLabel()->text(), " NP=" + QString::number(DistributionPointCount) + " ");
    window->close();
}

TEST_F(MainWindowTest, ChargeStateBoxSwitchesModeAndPointCount)
{
    auto window = Start();
    // The two counts differ so that DistributionPointCount shows which one the switch selected.
    NPsimple = 64;
    NPcharge_states = 32;
    OptionsRecord->ChargeStateMode = 0;
    // The option was written directly, so the box has to be brought into line first; otherwise the
    // click below could toggle from a stale state.
    window->UpdateChargeStateBox();
    QCheckBox *box = window->ChargeStateBox();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), "No charge states  ");

    ClickBox(box);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(DistributionPointCount, 32);
    EXPECT_TRUE(box->isChecked());
    // Only the prefix is checked here, because the rest depends on the blocks in the set-up.
    EXPECT_TRUE(box->text().startsWith(" Z-q=")) << box->text().toStdString();
    ClickBox(box);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
    EXPECT_EQ(DistributionPointCount, 64);
    EXPECT_EQ(box->text(), "No charge states  ");

    // A mode other than 0 or 1 shows checked; one click turns it off.
    OptionsRecord->ChargeStateMode = 2;
    window->UpdateChargeStateBox();
    EXPECT_TRUE(box->isChecked());
    ClickBox(box);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);

    // Z - q of each enabled charge-changing block, in beam order.
    OptionsRecord->ChargeStateMode = 1;
    std::vector<BLOCK *> selecting;
    // The walk starts from StripperBlock when there is one, otherwise from FirstBlock, and ends
    // when NextEnabled returns null.
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock ? StripperBlock : FirstBlock); b; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) selecting.push_back(b);
    ASSERT_GE(selecting.size(), 1u) << "the default set-up has a charge-changing block";
    QStringList expected;
    for (size_t i = 0; i < selecting.size(); ++i) {
        // The values cycle through 0, 1, 2, so neighbouring blocks differ and a wrong order would
        // show. Four blocks would give " Z-q=0,1,2,0 ".
        selecting[i]->electrons = int(i % 3);
        expected << QString::number(i % 3);
    }
    window->UpdateChargeStateBox();
    EXPECT_EQ(box->text(), " Z-q=" + expected.join(',') + " ");
    // None left: " Z-q=" directly followed by the final blank.
    for (BLOCK *b : selecting) b->enabled = false;
    window->UpdateChargeStateBox();
    EXPECT_EQ(box->text(), " Z-q= ");
    // The saved pointers are needed here, as a walk over enabled blocks would no longer reach
    // these.
    for (BLOCK *b : selecting) b->enabled = true;
    OptionsRecord->ChargeStateMode = 0;
    window->close();
}

TEST_F(MainWindowTest, ShowDisabledBoxStoresTheOptionAndRebuildsTheColumn)
{
    auto window = Start();
    BLOCK *shown = nullptr;
    // Takes the first block after StripperBlock that is not of kind Fit. With no stripper or no
    // such block, shown stays null and the assertion below ends the test.
    for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b && !shown; b = b->next)
        if (b->kind != BLOCK::Fit) shown = b;
    ASSERT_NE(shown, nullptr);
    OptionsRecord->showDisable = 0;
    window->ShowDisabledBox()->setChecked(false);
    // Disabled before the rebuild, so that the baseline count already leaves this block out.
    shown->enabled = false;
    window->BlockList()->Rebuild();
    const int without = window->BlockList()->Count();
    ClickBox(window->ShowDisabledBox());
    EXPECT_EQ(OptionsRecord->showDisable, 1);
    // Exactly one entry more, the block disabled above. No Rebuild() is called after the click, so
    // the change in count must come from the box's own handling.
    EXPECT_EQ(window->BlockList()->Count(), without + 1);
    ClickBox(window->ShowDisabledBox());
    EXPECT_EQ(OptionsRecord->showDisable, 0);
    EXPECT_EQ(window->BlockList()->Count(), without);
    shown->enabled = true;
    window->close();
}

} // namespace
