// The started main window with the Monte-Carlo dialog opened as the user
// opens it: the menu command "Monte Carlo calculation of transmission", then
// a block picked in the chooser. A run that never ends by itself is stopped
// by a watchdog, so that the test fails instead of hanging, and the plot
// windows the test opened are disposed of after it.
#pragma once

#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/distributions/run_control.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "plot/tgraph.h"

#include "support/graph_windows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

class McDialogTest : public StartedWindowTest
{
protected:
    QList<TGraph *> before;
    QPointer<TCN_MC_Dlg> dialog;
    QTimer watchdog;
    int watchdogMs = 60000; // a derived fixture with longer runs sets more

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        watchdog.setInterval(watchdogMs);
        QObject::connect(&watchdog, &QTimer::timeout, [] { StopFlag = 1; });
        watchdog.start();
        before = GraphWindows();
    }
    void TearDown() override
    {
        watchdog.stop();
        for (TGraph *g : GraphWindows())
            if (!before.contains(g)) Dispose(g);
        if (dialog) dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StopFlag = 0;
        StartedWindowTest::TearDown();
    }
    // The menu command, with the block of that name picked in the chooser.
    void OpenDialogAt(const char *blockName)
    {
        gui_test::Answer pick = gui_test::WhenShown<QMenu>([blockName](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (a->text() == blockName) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        auto *command = window->findChild<QAction *>("actionMonte_Carlo_calculation_of_transmission");
        ASSERT_NE(command, nullptr);
        command->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TCN_MC_Dlg *>(w)) dialog = d;
        ASSERT_TRUE(dialog);
    }
    TGraph *RunWindow() const { return NewGraphWindow(before); }
};
