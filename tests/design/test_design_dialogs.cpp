// The design, optics-fitting and optimisation windows as their callers open
// them, and the requests they send the main window.
#include "support/least_windows.h"

#include "design/design_dialogs.h"
#include "design/setupquad_dlg.h"
#include "recording_main_window.h"

TEST(DesignDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TRangeOptimDlg", "Range optimizer", Opening::Modeless, [] { return new TRangeOptimDlg(nullptr); }},
    });
}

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

