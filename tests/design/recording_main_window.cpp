/*
 * Names the window on construction, since a lookup by object name finds nothing before that.
 */
#include "recording_main_window.h"

RecordingMainWindow::RecordingMainWindow()
{
    setObjectName("MainWindow");
}
