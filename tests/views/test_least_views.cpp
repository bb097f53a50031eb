// The chart view's pick loop, as the main window uses it.
#include "views/tisotable.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

struct PickHookGuard
{
    ~PickHookGuard()
    {
        TIsoTable::PickHook = nullptr;
        TIsoTable::PickTimeoutMs = 11000;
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

} // namespace
