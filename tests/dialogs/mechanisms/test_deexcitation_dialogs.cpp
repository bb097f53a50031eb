// The de-excitation settings windows still in their least form: how they
// open and the answer word they share with the chart-picking loops of their
// callers.
#include "support/least_windows.h"

#include "core/nuclei/element.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"

#include <memory>

namespace {

Celement &Nucleus()
{
    static Celement nucleus(50, 82); // 132Sn
    return nucleus;
}

} // namespace

TEST(DeexcitationDialogs, OpenAsTheirCallersOpenThem)
{
    static int answer = 10; // no pick on the chart
    CheckLeastWindows({
        {"TApfDlg", "Prefragment and Evaporation calculation settings", Opening::Modal,
         [] { return new TApfDlg(nullptr, &Nucleus(), &answer, 0); }},
        {"TApfDlg", "Evaporation calculation settings", Opening::Modal,
         [] { return new TApfDlg(nullptr, &Nucleus(), &answer, 1); }},
    });
}

// The answer word: the mode on entry (above 9 no "Nuclides"), -1 while open,
// 1 after OK, 2 after "Nuclides" with the run ending in 0; Cancel leaves -1.
TEST(DeexcitationDialogs, AnswerWordTellsTheCallerWhatToDoNext)
{
    using Make = std::function<QDialog *(int *)>;
    const Make makers[] = {
        [](int *a) { return new TApfDlg(nullptr, &Nucleus(), a, 1); },
    };
    for (const Make &make : makers) {
        int word = 0;
        std::unique_ptr<QDialog> dialog(make(&word));
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(word, -1);
        auto *nuclides = dialog->findChild<QPushButton *>("pbNuclides");
        ASSERT_NE(nuclides, nullptr);
        EXPECT_FALSE(nuclides->isHidden());
        QTimer::singleShot(0, nuclides, &QPushButton::click);
        EXPECT_EQ(dialog->exec(), 0);
        EXPECT_EQ(word, 2);

        word = 0;
        dialog.reset(make(&word));
        ClickSoon(dialog.get(), QDialogButtonBox::Ok);
        EXPECT_EQ(dialog->exec(), 1);
        EXPECT_EQ(word, 1);

        word = 0;
        dialog.reset(make(&word));
        ClickSoon(dialog.get(), QDialogButtonBox::Cancel);
        EXPECT_EQ(dialog->exec(), 0);
        EXPECT_EQ(word, -1);

        word = 10;
        dialog.reset(make(&word));
        EXPECT_TRUE(dialog->findChild<QPushButton *>("pbNuclides")->isHidden());
    }
}
