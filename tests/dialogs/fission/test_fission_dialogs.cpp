// The secondary-reaction, fragment-production-in-material and
// initial-fissile-nuclei windows, and the electromagnetic-excitation command.
#include "dialogs/main_window_recorder.h"
#include "support/least_windows.h"

#include "core/nuclei/element.h"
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
    static Celement fragment(92, 146); // 238U
    CheckLeastWindows({
        {"TSecReactDlg", "Secondary reactions in target", Opening::Modal,
         [] { return new TSecReactDlg(nullptr); }},
        {"TSecondaryTargetDlg", "Options of Fragment Production in Material (wedge)", Opening::Modal,
         [] { return new TSecondaryTargetDlg(nullptr); }},
        {"InitFN_AF_Dlg", "Abrasion-Fission: Initial fission nuclei", Opening::Modeless,
         [] { return new InitFN_AF_Dlg(nullptr, &fragment); }},
    });
    InitFN_AF_Dlg analyser(nullptr, &fragment);
    EXPECT_EQ(analyser.Nucleus(), &fragment);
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
