/*
 * Picks the main window by type and object name, passing over other top-level windows.
 */
#include "widgets/get_main_window.h"

#include <QApplication>
#include <QMainWindow>

QMainWindow *GetMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<QMainWindow *>(w); window && window->objectName() == "MainWindow")
            return window;
    return nullptr;
}
