/*
 * Names the recorder "MainWindow" so that a lookup by object name finds it.
 */
#include "main_window_recorder.h"

MainWindowRecorder::MainWindowRecorder()
{
    setObjectName("MainWindow");
}
