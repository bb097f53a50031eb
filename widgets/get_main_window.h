// How dialogs, views and plot windows find the main window to connect their
// signals to its slots (by slot name, so they need not know its class).
#pragma once

class QMainWindow;

// The first top-level QMainWindow whose object name is "MainWindow", or null.
QMainWindow *GetMainWindow();

// The main window's last transmission call: its kind (1 one fragment) and
// that fragment's Z. Set by the main window's own call of one fragment's
// transmission and by the dialogs that ask it for one.
extern int TransmissionCallKind;
extern int TransmissionCallZ;
