// The block editors step their spin boxes by the tweak five seconds after a
// recalculation: every recalculation starts a single-shot timer, a child of
// the dialog named "tweakStepTimer", that deletes itself when it has fired.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Checks that such timers are pending with the five-second delay, lets them
// run out at once and waits until all of them have fired.
inline void RunOutTweakTimers(QWidget &dialog)
{
    const QList<QTimer *> timers = dialog.findChildren<QTimer *>("tweakStepTimer");
    ASSERT_FALSE(timers.isEmpty());
    for (QTimer *timer : timers) {
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), 5000);
    }
    for (QTimer *timer : timers) timer->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.findChildren<QTimer *>("tweakStepTimer").isEmpty(); }, 5000));
}
