/*
 * Checks the replaceable services behind Gui(). With none installed, a question returns the
 * default passed to it. An installed object receives the later calls until null brings the default
 * answers back.
 */
#include "core/gui_services.h"

#include <gtest/gtest.h>

namespace {
struct RecordingServices : GuiServices
{
    QString last;
    void ShowMessage(MessageKind, const QString &text, const QString &) override { last = text; }
    bool AskYesNo(const QString &, bool) override { return false; }
};
} // namespace

TEST(GuiServices, DefaultAnswersAndInstallRestore)
{
    EXPECT_TRUE(Gui().AskYesNo("Continue?", true));
    EXPECT_FALSE(Gui().AskYesNo("Continue?", false));
    // Without a window a titled question takes its default, Cancel included.
    for (QuestionAnswer a : {QuestionAnswer::Yes, QuestionAnswer::No, QuestionAnswer::Cancel})
        EXPECT_EQ(Gui().AskQuestion("WAVO++", "Save changes in file?", true, a), a);

    RecordingServices rec;
    InstallGuiServices(&rec);
    Gui().ShowMessage(MessageKind::Warning, "File is wrong or absent!", "x.dbf");
    EXPECT_EQ(rec.last, "File is wrong or absent!");
    // The recorder answers no although the default is yes, which proves the call reached it.
    EXPECT_FALSE(Gui().AskYesNo("Continue?", true));
    // rec is a local object, so it must be uninstalled before the test returns.
    InstallGuiServices(nullptr);
    EXPECT_TRUE(Gui().AskYesNo("Continue?", true));
}
