// The secondary-reaction and fragment-production-in-material windows, and the
// electromagnetic-excitation command.
#include "dialogs/main_window_recorder.h"
#include "support/least_windows.h"

#include "dialogs/fission/fission_dialogs.h"

namespace {

QStringList debugLines;
void RecordDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    debugLines << text;
}

} // namespace

TEST(FissionDialogs, OpenAsTheirCallersOpenThem)
{
    CheckLeastWindows({
        {"TSecReactDlg", "Secondary reactions in target", Opening::Modal,
         [] { return new TSecReactDlg(nullptr); }},
        {"TSecondaryTargetDlg", "Options of Fragment Production in Material (wedge)", Opening::Modal,
         [] { return new TSecondaryTargetDlg(nullptr); }},
    });
}

TEST(FissionDialogs, ProductionInMaterialOptionsTellTheMainWindowOnOk)
{
    MainWindowRecorder window;
    TSecondaryTargetDlg options(nullptr);
    ClickSoon(&options, QDialogButtonBox::Cancel);
    options.exec();
    EXPECT_TRUE(window.calls.isEmpty());
    ClickSoon(&options, QDialogButtonBox::Ok);
    options.exec();
    EXPECT_EQ(window.calls, QStringList({"ClearCalculation", "RedrawSetup"}));
}

TEST(FissionDialogs, ElectromagneticExcitationCommandNamesItself)
{
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordDebug);
    PlotEMExcitation();
    qInstallMessageHandler(previous);
    EXPECT_EQ(debugLines, QStringList({"PlotEMExcitation"}));
}
