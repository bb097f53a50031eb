// A started main window for the window benchmarks, on the installation beside
// the benchmark program, its working folder in a temporary home. The window is
// never destroyed: a static one would be destroyed after the application
// object, which its widgets need, and crash at exit. `beforeStart` runs once,
// before the window is made (to set what its start-up reads). W is the
// window's class: MainWindow, or one derived from it that answers its own
// file dialogs.
#pragma once

#include "app/mainwindow.h"
#include "app/new_version_dlg.h"
#include "core/state/globals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

template <class W = MainWindow> W &BenchMainWindow(const std::function<void()> &beforeStart = {})
{
    static QTemporaryDir home;
    static W *window = nullptr;
    if (!window) {
        qputenv("HOME", home.path().toLocal8Bit());
        RootFolder = QCoreApplication::applicationDirPath() + "/";
        NewVersionReminderEnabled = false;
        if (beforeStart) beforeStart();
        window = new W();
        window->resize(1600, 1000);
        window->show();
        window->PostShowStartUp();
        QApplication::processEvents();
    }
    return *window;
}
