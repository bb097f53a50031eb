// The requests the design windows send the main window.
#include <gtest/gtest.h>

#include "design/setupquad_dlg.h"
#include "recording_main_window.h"

TEST(DesignDialogs, RequestsReachTheMainWindow)
{
    {
        // Without a main window the requests go nowhere and harm nothing.
        SetupQuad_dlg quad(nullptr);
        emit quad.sendCmMatrixFile();
    }
    RecordingMainWindow window;
    SetupQuad_dlg quad(nullptr);
    emit quad.sendCmMatrixFile();
    // The fast editor waits for the listing: the slot has run on return.
    EXPECT_EQ(window.calls, QStringList({"CmMatrixFile"}));
}

