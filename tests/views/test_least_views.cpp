// The chart view's pick loop and the block widget, as the main window uses them.
#include "support/chain_fixture.h"
#include "views/tisotable.h"
#include "views/tshowblock.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

struct PickHookGuard
{
    ~PickHookGuard()
    {
        TIsoTable::PickHook = nullptr;
        TIsoTable::PickTimeoutMs = 10000;
    }
};

TEST(PickLoop, AnsweredByTheHookCancelledOrTimedOut)
{
    PickHookGuard guard;
    TIsoTable chart;
    TIsoTable::PickHook = [](TIsoTable &) { return true; };
    EXPECT_TRUE(chart.PickFromChart());
    TIsoTable::PickHook = [](TIsoTable &) { return false; };
    EXPECT_FALSE(chart.PickFromChart());
    EXPECT_FALSE(chart.PickRunning());

    // A cancel from inside the loop wins over the hook's answer.
    TIsoTable::PickHook = [](TIsoTable &view) {
        view.CancelPick();
        return true;
    };
    EXPECT_FALSE(chart.PickFromChart());

    // Nobody answers: the loop ends after its time-out.
    TIsoTable::PickHook = nullptr;
    TIsoTable::PickTimeoutMs = 50;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(chart.PickFromChart());
    EXPECT_GE(clock.elapsed(), 40);
}

using BlockWidget = FactoryChainTest;

TEST_F(BlockWidget, ShowsTheNameAndTheSwitchAndAsksForItsEditor)
{
    BLOCK *drift = MakeBlock(BLOCK::Drift, "D_test", nullptr);
    ASSERT_NE(drift, nullptr);
    {
        TShowBlock header(nullptr, drift, 0);
        EXPECT_EQ(header.findChild<QCheckBox *>(), nullptr);
        TShowBlock item(nullptr, drift, 1);
        ASSERT_NE(item.findChild<QCheckBox *>(), nullptr);
        EXPECT_TRUE(item.findChild<QCheckBox *>()->isChecked());
        EXPECT_EQ(item.Button()->text(), "D_test");
        drift->enabled = false;
        item.Refresh();
        EXPECT_FALSE(item.findChild<QCheckBox *>()->isChecked());

        QSignalSpy edit(&item, &TShowBlock::sendBlockEditSignal);
        SelectedBlock = nullptr;
        item.Button()->click();
        EXPECT_EQ(edit.count(), 1);
        EXPECT_EQ(SelectedBlock, drift);
        SelectedBlock = nullptr;
    }
}

} // namespace
