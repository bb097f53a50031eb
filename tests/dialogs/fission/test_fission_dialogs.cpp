// The secondary-reaction and fragment-production-in-material windows.
#include "dialogs/main_window_recorder.h"
#include "support/least_windows.h"

#include "dialogs/fission/fission_dialogs.h"

TEST(FissionDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TSecReactDlg", "Secondary reactions in target", Opening::Modal,
         [] { return new TSecReactDlg(nullptr); }},
        {"TSecondaryTargetDlg", "Options of Fragment Production in Material (wedge)", Opening::Modal,
         [] { return new TSecondaryTargetDlg(nullptr); }},
    });
}

// The recorder gathers what reaches the main window. Cancel goes first, so the empty list is
// checked before OK adds to it; the same dialog object then runs again, and the two calls must
// come in this order.
TEST(FissionDialogs, ProductionInMaterialOptionsTellTheMainWindowOnOk)
{
    MainWindowRecorder window;
    TSecondaryTargetDlg options(nullptr);
    // The click has to be arranged before exec, which returns only when the dialog has closed.
    ClickSoon(&options, QDialogButtonBox::Cancel);
    options.exec();
    EXPECT_TRUE(window.calls.isEmpty());
    ClickSoon(&options, QDialogButtonBox::Ok);
    options.exec();
    EXPECT_EQ(window.calls, QStringList({"ClearCalculation", "RedrawSetup"}));
}
