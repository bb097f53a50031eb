// The shared window's check: a case that changes what the window holds fails
// (naming the change), and the next case gets a freshly started window.
#include "main_window_fixture.h"

#include <gtest/gtest-spi.h>

#include <QLabel>
#include <QWidget>

#include <functional>

namespace {

using SharedWindowCheckOnSharedWindow = StartedWindowTest;

TEST_F(SharedWindowCheckOnSharedWindow, AChangeFailsTheCaseAndTheNextCaseStartsAfresh)
{
    const QString rows = window->RowsLabel()->text();
    QWidget stray;
    stray.setWindowTitle("stray");
    const struct Case {
        const char *change; // as the failure names it
        std::function<void(TestWindow &)> make;
    } cases[] = {
        {"modified flag", [](TestWindow &) { ProjectModified = true; }},
        {"Title = changed", [](TestWindow &) { ProjectTitle = "changed"; }},
        {"Ncalc=99", [](TestWindow &w) { w.RowsLabel()->setText("Ncalc=99"); }},
        {"windows left open: QWidget \"stray\"", [&](TestWindow &) { stray.show(); }},
    };
    for (const Case &c : cases) {
        if (!window) window = TakeSharedWindow(gui);
        TestWindow *const started = window.get();
        // Nothing changed: the check passes and the window stays.
        window.reset();
        ReturnSharedWindow();
        window = TakeSharedWindow(gui);
        EXPECT_EQ(window.get(), started);
        EXPECT_EQ(window->RowsLabel()->text(), rows) << c.change;

        c.make(*window);
        window.reset();
        EXPECT_NONFATAL_FAILURE(ReturnSharedWindow(), c.change);
        stray.hide();
    }
}

} // namespace
