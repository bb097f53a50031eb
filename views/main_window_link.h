// The views reach the main window's slots by name: the main window is the
// top-level window whose object name is "MainWindow". Without it (the views
// alone, as in their tests) the signals stay unconnected.
#pragma once

#include <Qt>

class QObject;
class QWidget;

// The main window, or null.
QWidget *FindMainWindow();
// Connects sender's signal (a SIGNAL() text) to the main window's slot (a
// SLOT() text) when the window exists and has that slot; false otherwise.
bool ConnectToMainWindow(QObject *sender, const char *signal, const char *slot,
                         Qt::ConnectionType type = Qt::AutoConnection);
