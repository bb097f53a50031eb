// The project's title command: the comments editor's text, kept to at most
// 199 bytes without cutting a character.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "dialogs/comments_dlg.h"

#include <QAction>
#include <QLineEdit>

namespace {

class CommentsCommandTest : public StartedWindowTest
{
};

TEST_F(CommentsCommandTest, ProjectTitleKeepsAtMost199Bytes)
{
    const QString e = QString::fromUtf8("\xC3\xA9");         // 2 bytes
    const QString g = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, a surrogate pair
    const struct
    {
        QString typed;
        QString kept;
    } cases[] = {
        {"short comment", "short comment"},
        {e.repeated(150), e.repeated(99)},                       // 198 bytes
        {QString(196, 'x') + g + "tail", QString(196, 'x')},     // no half pair left
        {QString(195, 'x') + g + "tail", QString(195, 'x') + g}, // exactly 199
    };
    for (const auto &c : cases) {
        ProjectTitle = "before";
        auto answer = gui_test::WhenShown<TCommentsDlg>([&](TCommentsDlg *d) {
            d->Edit()->setText(c.typed);
            d->CmOk();
        });
        window->findChild<QAction *>("actionFileComments")->trigger();
        EXPECT_EQ(ProjectTitle, c.kept);
        EXPECT_LE(ProjectTitle.toUtf8().size(), 199);
    }
    // Quit leaves the title.
    auto answer = gui_test::WhenShown<TCommentsDlg>([](TCommentsDlg *d) { d->CmCancel(); });
    window->findChild<QAction *>("actionFileComments")->trigger();
    EXPECT_EQ(ProjectTitle, QString(195, 'x') + g);
}

} // namespace
