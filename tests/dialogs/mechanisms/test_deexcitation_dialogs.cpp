// The fission-fragment model window as its least form: how it opens and
// what it tells the main window on OK.
#include "dialogs/main_window_recorder.h"
#include "support/least_windows.h"

#include "dialogs/mechanisms/deexcitation_dialogs.h"

#include <memory>

TEST(DeexcitationDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TFissionPropertiesDlg", "Fission properties", Opening::Modal,
         [] { return new TFissionPropertiesDlg(nullptr); }},
    });
}

TEST(DeexcitationDialogs, OkTellsTheMainWindowWhatChanged)
{
    MainWindowRecorder window;
    TFissionPropertiesDlg properties(nullptr);
    ClickSoon(&properties, QDialogButtonBox::Ok);
    properties.exec();
    EXPECT_EQ(window.calls, QStringList({"RedrawSetup", "ClearCalculation"}));
    window.calls.clear();
    ClickSoon(&properties, QDialogButtonBox::Cancel);
    properties.exec();
    EXPECT_TRUE(window.calls.isEmpty());
}
