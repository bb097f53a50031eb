// The comments editor: the caller's text changes only on OK, exactly as
// typed.
#include "app/gui_test_support.h"

#include "dialogs/comments_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Runs the dialog on text with the edits and the ending applied once it
// shows; returns exec's result.
int RunDialog(QString &text, const QString &typed, std::function<void(TCommentsDlg *)> end)
{
    auto *dialog = new TCommentsDlg(nullptr, &text);
    // Set up before exec, which blocks until the dialog ends. The captured references stay valid
    // because exec returns within this function.
    auto answer = gui_test::WhenShown<TCommentsDlg>([&](TCommentsDlg *d) {
        // Typed before the ending runs, so a refusal has a real edit to discard.
        d->Edit()->setText(typed);
        end(d);
    });
    const int result = dialog->exec();
    delete dialog;
    return result;
}

TEST(CommentsDialog, FormAndStartingText)
{
    QString text = "beam time 2026";
    TCommentsDlg dialog(nullptr, &text);
    EXPECT_EQ(dialog.windowTitle(), "Comments");
    EXPECT_EQ(dialog.Edit()->objectName(), "editComments");
    EXPECT_EQ(dialog.Edit()->text(), text);
    auto *ok = dialog.findChild<QPushButton *>("pbOk");
    auto *quit = dialog.findChild<QPushButton *>("pbCancel");
    // Stops the test here if either button is missing, since both are dereferenced below.
    ASSERT_TRUE(ok && quit);
    EXPECT_EQ(ok->text(), "  OK");
    EXPECT_EQ(quit->text(), "  Quit");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(CommentsDialog, OnlyOkHandsTheTextBack)
{
    // Ways of leaving without OK; each must return 0 and leave "kept" alone although "typed" is in
    // the field. Esc goes to the line edit, so it also has to get from there to the dialog.
    const struct
    {
        const char *name;
        std::function<void(TCommentsDlg *)> end;
    } refusals[] = {
        {"Quit", [](TCommentsDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); }},
        {"close button", [](TCommentsDlg *d) { d->close(); }},
        {"Esc", [](TCommentsDlg *d) { QTest::keyClick(d->Edit(), Qt::Key_Escape); }},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        QString text = "kept";
        EXPECT_EQ(RunDialog(text, "typed", r.end), 0);
        EXPECT_EQ(text, "kept");
    }
    const auto ok = [](TCommentsDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); };
    // OK must hand back exactly what the field holds: a default-constructed string replaces "old"
    // instead of counting as no change, and the outer blanks show that nothing is trimmed.
    for (const QString &typed : {QString(), QString("  blanks kept  ")}) {
        QString text = "old";
        EXPECT_EQ(RunDialog(text, typed, ok), 1);
        EXPECT_EQ(text, typed);
    }
}

} // namespace
