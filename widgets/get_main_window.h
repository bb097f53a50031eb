// How dialogs, views and plot windows find the main window to connect their
// signals to its slots (by slot name, so they need not know its class).
#pragma once

class QMainWindow;

// The first top-level QMainWindow whose object name is "MainWindow", or null.
QMainWindow *GetMainWindow();
