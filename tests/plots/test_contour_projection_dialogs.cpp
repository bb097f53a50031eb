// The projection choice, the comments dialog and the contour dialog driven
// offscreen; the contour dialog's file choices, comment editing and warnings
// are played by a subclass.
#include "plot_window_fixture.h"
#include "plots/contour_dialog.h"
#include "plots/projection_dialog.h"

#include "core/state/globals.h"
#include "plot/plot_contour.h"
#include "widgets/list_windows.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using plot_dialogs::WindowWithPlots;

// The caller's int both picks the button checked at the start and receives the choice: 0 for
// rB_PROJECTION_XW, 1 for YW, 3 for YC. The third argument tells the dialog whether a contour
// exists; without one the two C buttons are disabled, while the W buttons work either way.
TEST(ProjectionDialog, ContourCodesNeedAContour)
{
    int code = 0;
    {
        TProjectionDlg dialog(nullptr, &code, false);
        EXPECT_EQ(dialog.windowTitle(), "Proection");
        EXPECT_TRUE(dialog.findChild<QRadioButton *>("rB_PROJECTION_XW")->isChecked());
        for (const char *name : {"rB_PROJECTION_XC", "rB_PROJECTION_YC"}) {
            auto *b = dialog.findChild<QRadioButton *>(name);
            EXPECT_FALSE(b->isEnabled()) << name;
            // QAbstractButton::click() does nothing on a disabled button, so the check stays on XW
            // and the OK below still hands back 0.
            b->click();
        }
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(code, 0);
    }
    {
        TProjectionDlg dialog(nullptr, &code, false);
        dialog.findChild<QRadioButton *>("rB_PROJECTION_YW")->click();
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(code, 1);
    }
    code = 0;
    {
        TProjectionDlg dialog(nullptr, &code, true);
        dialog.findChild<QRadioButton *>("rB_PROJECTION_YC")->click();
        // The four buttons exclude each other: picking YC must release the XW button that code 0
        // had checked.
        EXPECT_FALSE(dialog.findChild<QRadioButton *>("rB_PROJECTION_XW")->isChecked());
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(code, 3);
    }
    code = 0;
    {
        TProjectionDlg dialog(nullptr, &code, true);
        dialog.findChild<QRadioButton *>("rB_PROJECTION_XC")->click();
        // XC was picked, but Cancel must leave the caller's int alone, so code stays 0.
        dialog.findChild<QPushButton *>("pbCancel")->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(code, 0);
    }
}

// A caller's code outside 0..3 would check a button past the four, and a
// contour code without a contour a disabled one that OK would hand on: both
// start from code 0 instead.
TEST(ProjectionDialog, CodeOutOfRangeOrWithoutContourStartsAtWindowX)
{
    const struct
    {
        int code;
        bool contour;
        // 7 and -1 lie outside the range, and 3 and 2 need a contour that is absent, so all four
        // fall back to 0. The last two rows guard against resetting too much: 3 with a contour and
        // 1 without one pass through unchanged.
        int expected;
    } cases[] = {{7, true, 0}, {-1, true, 0}, {3, false, 0}, {2, false, 0}, {3, true, 3}, {1, false, 1}};
    for (const auto &c : cases) {
        int code = c.code;
        TProjectionDlg dialog(nullptr, &code, c.contour);
        // OK is pressed without touching a button, so the code handed back is the one the dialog
        // started from.
        dialog.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(code, c.expected) << c.code << " contour " << c.contour;
    }
}

// The dialog edits its own copy of the text and writes to the caller's QString on OK. Rich text
// set in the editor comes back without its formatting: "<b>bold</b> line" becomes "bold line".
TEST(CommentsDialog, OkWritesPlainTextAndQuitKeepsTheText)
{
    QString text = "first\n!second";
    {
        TCommentsTextDlg dialog(nullptr, &text);
        auto *edit = dialog.findChild<QTextEdit *>("editComments");
        EXPECT_EQ(edit->toPlainText(), text);
        edit->setHtml("<b>bold</b> line");
        dialog.findChild<QPushButton *>("pbCancel")->click();
        EXPECT_EQ(text, "first\n!second");
    }
    TCommentsTextDlg dialog(nullptr, &text);
    dialog.findChild<QTextEdit *>("editComments")->setHtml("<b>bold</b> line");
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(text, "bold line");
}

namespace {
// The contour dialog with scripted answers instead of file and comment dialogs.
class ScriptedContourDlg : public TPlotContourDlg
{
public:
    using TPlotContourDlg::TPlotContourDlg;
    // One path serves both dialogs, so a Load after a Save reads back the file just written unless
    // the test changes the path in between.
    QString path;               // answer of both file dialogs
    bool acceptComments = true; // OK in the comments dialog
    // A null string means "leave the offered text as it is"; an empty but non-null string would
    // replace it with nothing.
    QString typedComment;       // replaces the offered comment text when set
    QString offeredComment;     // the comment text the dialog offered
    QStringList warnings;
    QStringList starts; // where each file dialog started

protected:
    QString AskOpenPath(const QString &start) override
    {
        starts << start;
        return path;
    }
    QString AskSavePath(const QString &start) override
    {
        starts << start;
        return path;
    }
    bool EditComments(QString *text) override
    {
        // Recorded before the accept check, so a test can inspect the offered header even when it
        // plays Cancel.
        offeredComment = *text;
        if (acceptComments && !typedComment.isNull()) *text = typedComment;
        return acceptComments;
    }
    // Title and text are joined as "title: text", which is why the tests expect entries such as
    // "error: open file: bad.contour". The list keeps growing over the life of the dialog.
    void Warn(const QString &title, const QString &text) override { warnings << title + ": " + text; }
};

// The label must exist under this object name, because the result of findChild is used without a
// check.
QString Label(QDialog &d, const char *name)
{
    return d.findChild<QLabel *>(name)->text();
}

// ASSERT_TRUE needs a function returning void and leaves this helper alone, not the calling test.
// The QFile closes at the end of the scope, so the text is on disk before the dialog opens the
// file.
void Write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as an empty array, so a comparison with expected contents
// fails instead of crashing.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the first header line a fixed time. Day 1 and month 12 differ, so the expected "01-12-2026
// 23:04:05" also pins the day-month order and the leading zeros.
QDateTime FixedClock()
{
    return QDateTime(QDate(2026, 12, 1), QTime(23, 4, 5));
}
} // namespace

TEST(CommentsDialog, CloseButtonKeepsAndClearedOkEmpties)
{
    QString text = "line one\n\n!line three";
    {
        TCommentsTextDlg dialog(nullptr, &text);
        EXPECT_EQ(dialog.windowTitle(), "Comments");
        dialog.findChild<QTextEdit *>("editComments")->setPlainText("changed");
        dialog.show();
        // The dialog is shown first because QDialog turns closing a visible dialog into a reject,
        // which gives result 0 and keeps the text.
        dialog.close();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(text, "line one\n\n!line three");
    }
    TCommentsTextDlg dialog(nullptr, &text);
    // An emptied editor is a valid answer: OK writes the empty text rather than keeping the old
    // one.
    dialog.findChild<QTextEdit *>("editComments")->clear();
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_TRUE(text.isEmpty());
}

namespace {
// A contour dialog shown over a window of one sub-plot, as the contour
// command runs it; Open after the sub-plot is prepared.
struct ShownDialog
{
    // Declared before the dialog, so it is destroyed after it; the dialog is built on a raw
    // pointer to this window.
    std::unique_ptr<TGraph> graph = WindowWithPlots(1, 4);
    std::unique_ptr<ScriptedContourDlg> dialog;
    void Open()
    {
        dialog = std::make_unique<ScriptedContourDlg>(nullptr, graph.get());
        dialog->show();
    }
    void Click(const char *name) { dialog->findChild<QPushButton *>(name)->click(); }
    // Both parts are needed: accepting sets result 1, while rejecting leaves result 0 and only
    // hides the dialog. It makes sense only after Open() has shown the dialog.
    bool StillOpen() const { return dialog->isVisible() && dialog->result() == 0; }
};
} // namespace

// Saving right after Create: the default header with the window's caption and
// titles, the empty line and no corner; that file then loads nothing.
TEST(ContourDialog, SaveRightAfterCreateAndReadItBack)
{
    QTemporaryDir dir;
    ShownDialog d;
    d.graph->setWindowTitle("Identification");
    d.graph->plots[0]->SetAxisTitleTexts("AoQ", "Z");
    // A contour with no corners still counts as a contour, so Save is enabled here, unlike in a
    // sub-plot whose contour pointer is null.
    d.graph->plots[0]->contour = std::make_unique<PlotContour>(); // as the command leaves it
    d.Open();
    d.dialog->path = dir.filePath("empty.contour");
    SetContourClock(FixedClock);
    d.Click("pB_CONTOUR_SAVE");
    SetContourClock(nullptr);
    EXPECT_TRUE(d.StillOpen());
    // The offered header already ends in a line feed and saving adds one more, hence the empty
    // line at the end. No corner lines follow because the count is 0.
    EXPECT_EQ(Read(d.dialog->path), QByteArray("!01-12-2026 23:04:05   Version 14.21.03\n"
                                              "!Plot name : Identification\n!X-axis: AoQ\n!Y-axis: Z\n"
                                              "!Number of points: 0\n\n"));
    EXPECT_EQ(Label(*d.dialog, "label_CONTOUR_FILENAME"), "File:  \"empty\"");

    // The saved file holds comments alone, so loading it warns. The empty contour stays in the
    // plot and still counts as saved.
    d.Click("pB_CONTOUR_LOAD");
    EXPECT_TRUE(d.StillOpen());
    EXPECT_EQ(d.dialog->warnings, QStringList({"error: open file: empty.contour"}));
    ASSERT_TRUE(d.graph->plots[0]->contour);
    EXPECT_EQ(Label(*d.dialog, "label_CONTOUR_STATIC"), "Contour in memory");
}

// Each file dialog starts at the file of the last Load or Save; a contour
// loaded in a new dialog is saved with the empty comment text it offers.
TEST(ContourDialog, FileDialogsFollowTheLastFileAndReloadedContoursSaveBare)
{
    QTemporaryDir dir;
    const QString savedSpectra = SpectraFolder;
    // The dialog takes its default path from this global when it is constructed. The old value is
    // restored right after Open(), before any assertion can leave the test, and the first file
    // dialog still starts in the temporary folder.
    SpectraFolder = dir.filePath("spectra");
    ShownDialog d;
    d.Open();
    SpectraFolder = savedSpectra;
    d.dialog->path = dir.filePath("gate.contour");
    Write(d.dialog->path, "! from the run\n1 2\n3 4\n5 0\n");
    d.Click("pB_CONTOUR_LOAD");
    EXPECT_TRUE(d.StillOpen());
    ASSERT_EQ(d.dialog->starts.size(), 1);
    EXPECT_EQ(d.dialog->starts[0], dir.filePath("spectra/one.contour"));

    d.dialog->path = dir.filePath("copy.contour");
    d.Click("pB_CONTOUR_SAVE");
    EXPECT_TRUE(d.StillOpen());
    // The "! from the run" line of the loaded file is not offered again. The empty text plus its
    // one line feed gives the blank first line of the copy; each coordinate is padded to ten
    // characters, with a space between the two.
    EXPECT_EQ(d.dialog->offeredComment, "");
    EXPECT_EQ(Read(d.dialog->path), QByteArray("\n1          2         \n3          4         \n"
                                              "5          0         "));
    EXPECT_EQ(Label(*d.dialog, "label_CONTOUR_FILENAME"), "File:  \"copy\"");
    d.Click("pB_CONTOUR_VIEW");
    EXPECT_TRUE(d.StillOpen());
    ASSERT_TRUE(d.dialog->ViewWindow());
    const QString rule = QString(48, '=') + "\n";
    // The comments stand between the first two rules; with no comments the rules follow each other
    // directly.
    EXPECT_TRUE(d.dialog->ViewWindow()->Text().startsWith("File:  \"copy\"\n" + rule + rule + "1 :  1"))
        << d.dialog->ViewWindow()->Text().toStdString();
    d.dialog->ViewWindow()->close();

    d.Click("pB_CONTOUR_LOAD");
    EXPECT_EQ(d.dialog->starts.last(), dir.filePath("copy.contour"));

    // A corner clicked after the save: the file no longer holds the contour.
    d.graph->plots[0]->AddContourPoint(QPointF(10, 10));
    // A new dialog reads the state from the sub-plot's contour: the three loaded corners plus the
    // clicked one make 4, and the added corner has cleared the saved state.
    ScriptedContourDlg next(nullptr, d.graph.get());
    EXPECT_EQ(Label(next, "label_CONTOUR_STATIC"), "There is a nosaved contour in memory");
    EXPECT_TRUE(next.findChild<QLabel *>("label_CONTOUR_FILENAME")->isHidden());
    EXPECT_EQ(Label(next, "label_CONTOUR_NP"), "4");

    d.Click("pB_CONTOUR_DELETE");
    EXPECT_TRUE(d.StillOpen());
}

TEST(ContourDialog, StatesLoadDeleteAndCreate)
{
    QTemporaryDir dir;
    auto graph = WindowWithPlots(1, 4);
    ScriptedContourDlg dialog(nullptr, graph.get());
    EXPECT_EQ(dialog.windowTitle(), "Contour dialog");
    EXPECT_EQ(Label(dialog, "label_CONTOUR_STATIC"), "No contour in memory");
    EXPECT_EQ(Label(dialog, "label_CONTOUR_NP"), "0");
    EXPECT_TRUE(dialog.findChild<QLabel *>("label_CONTOUR_FILENAME")->isHidden());
    for (const char *name : {"pB_CONTOUR_SAVE", "pB_CONTOUR_DELETE", "pB_CONTOUR_VIEW"})
        EXPECT_FALSE(dialog.findChild<QPushButton *>(name)->isEnabled()) << name;
    EXPECT_TRUE(dialog.FilePath().endsWith("one.contour"));

    // A file of comments and single numbers gives no corner: warning, nothing kept.
    dialog.path = dir.filePath("bad.contour");
    Write(dialog.path, "! comment\n12\nword 3\n");
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    EXPECT_EQ(dialog.warnings, QStringList({"error: open file: bad.contour"}));
    EXPECT_FALSE(graph->plots[0]->contour);
    // The path of the last attempt is remembered even though the load failed.
    EXPECT_EQ(dialog.FilePath(), dialog.path);

    // Separators of every kind; a corner with -777 and a heading are skipped.
    dialog.path = dir.filePath("gate.contour");
    Write(dialog.path, "! made by hand\nx y\n1, 2\n(3\t4)\n5 -777\n[5 6]\n");
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    ASSERT_TRUE(graph->plots[0]->contour);
    const PlotContour &c = *graph->plots[0]->contour;
    ASSERT_EQ(c.count, 3);
    EXPECT_DOUBLE_EQ(c.points[1].x, 3);
    EXPECT_DOUBLE_EQ(c.points[1].y, 4);
    // The skipped line "5 -777" and the kept "[5 6]" share x = 5, so y = 6 is what shows that the
    // right one became the third corner.
    EXPECT_DOUBLE_EQ(c.points[2].y, 6);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(Label(dialog, "label_CONTOUR_NP"), "3");
    EXPECT_EQ(Label(dialog, "label_CONTOUR_STATIC"), "Contour in memory");
    EXPECT_FALSE(dialog.findChild<QLabel *>("label_CONTOUR_FILENAME")->isHidden());
    EXPECT_EQ(Label(dialog, "label_CONTOUR_FILENAME"), "File:  \"gate\"");

    // A failed load keeps the contour in the plot.
    dialog.path = dir.filePath("missing.contour");
    dialog.findChild<QPushButton *>("pB_CONTOUR_LOAD")->click();
    EXPECT_EQ(dialog.warnings.size(), 2);
    // Read through the plot again rather than through c, since a load may replace the contour
    // object that c refers to.
    EXPECT_EQ(graph->plots[0]->contour->count, 3);

    dialog.findChild<QPushButton *>("pB_CONTOUR_DELETE")->click();
    EXPECT_FALSE(graph->plots[0]->contour);
    EXPECT_EQ(Label(dialog, "label_CONTOUR_STATIC"), "No contour in memory");
    EXPECT_TRUE(dialog.findChild<QLabel *>("label_CONTOUR_FILENAME")->isHidden());

    dialog.findChild<QPushButton *>("pB_CONTOUR_CREATE")->click();
    // Create ends the dialog with result 1, whereas Load, Save, View and Delete leave it open.
    EXPECT_EQ(dialog.result(), 1);
    ScriptedContourDlg quit(nullptr, graph.get());
    quit.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(quit.result(), 0);
}

TEST(ContourDialog, SaveWritesTheCommentHeaderAndTheCorners)
{
    QTemporaryDir dir;
    auto graph = WindowWithPlots(1, 4);
    graph->setWindowTitle("Gate plot");
    graph->plots[0]->SetAxisTitleTexts("TOF", "dE");
    graph->plots[0]->contour = std::make_unique<PlotContour>();
    PlotContour &c = *graph->plots[0]->contour;
    // Seven digits on purpose: written with five significant digits it becomes 1.2346e+06, so the
    // load further down gives 1234600, not 1234567.
    c.AddPoint(1234567, 2, 1);
    c.AddPoint(0.5, -3.25, 1);

    ScriptedContourDlg dialog(nullptr, graph.get());
    EXPECT_EQ(Label(dialog, "label_CONTOUR_STATIC"), "There is a nosaved contour in memory");
    dialog.path = dir.filePath("cut.contour");

    // Cancelling the comments writes nothing.
    dialog.acceptComments = false;
    dialog.findChild<QPushButton *>("pB_CONTOUR_SAVE")->click();
    EXPECT_FALSE(QFile::exists(dialog.path));
    const QStringList offered = dialog.offeredComment.split('\n');
    // Five header lines plus the empty string that split() yields after the final line feed.
    ASSERT_EQ(offered.size(), 6);
    EXPECT_TRUE(offered[0].endsWith("   Version 14.21.03"));
    EXPECT_EQ(offered.mid(1),
              QStringList({"Plot name : Gate plot", "X-axis: TOF", "Y-axis: dE", "Number of points: 2", ""}));

    // One "!" per non-empty line, one line feed after the text, no line feed
    // after the last corner; five significant digits.
    dialog.acceptComments = true;
    dialog.typedComment = "plain\n!marked\n\nlast";
    dialog.findChild<QPushButton *>("pB_CONTOUR_SAVE")->click();
    EXPECT_EQ(Read(dialog.path), QByteArray("!plain\n!marked\n\n!last\n"
                                            "1.2346e+06 2         \n"
                                            "0.5        -3.25     "));
    EXPECT_TRUE(c.hasFile);
    EXPECT_EQ(Label(dialog, "label_CONTOUR_STATIC"), "Contour in memory");
    EXPECT_EQ(Label(dialog, "label_CONTOUR_FILENAME"), "File:  \"cut\"");

    PlotContour back;
    back.Load(QFile::encodeName(dialog.path).constData(), nullptr);
    ASSERT_EQ(back.count, 2);
    EXPECT_DOUBLE_EQ(back.points[0].x, 1234600);

    // An unwritable path warns and leaves the contour as it was.
    dialog.path = dir.filePath("no/such/folder/x.contour");
    dialog.findChild<QPushButton *>("pB_CONTOUR_SAVE")->click();
    EXPECT_EQ(dialog.warnings, QStringList({"error: open file: x.contour"}));
    // Name and file flag still describe the last successful save, and cut.contour keeps its
    // contents.
    EXPECT_EQ(c.name, "cut");
    EXPECT_TRUE(c.hasFile);
    EXPECT_EQ(Read(dir.filePath("cut.contour")).left(7), "!plain\n");
}

// A contour that was never saved can be viewed too: its default header, with the point count,
// stands above the numbered corners, which use the same column widths as the file.
TEST(ContourDialog, ViewListsTheCorners)
{
    auto graph = WindowWithPlots(1, 4);
    graph->plots[0]->contour = std::make_unique<PlotContour>();
    graph->plots[0]->contour->AddPoint(1, 2, 1);
    graph->plots[0]->contour->AddPoint(3.5, 4, 1);
    ScriptedContourDlg dialog(nullptr, graph.get());
    dialog.findChild<QPushButton *>("pB_CONTOUR_VIEW")->click();
    ASSERT_TRUE(dialog.ViewWindow());
    EXPECT_EQ(dialog.ViewWindow()->windowTitle(), "Contour contents");
    const QString text = dialog.ViewWindow()->Text();
    const QString rule = QString(48, '=') + "\n";
    EXPECT_TRUE(text.endsWith(rule + "1 :  1          2         \n2 :  3.5        4         \n" + rule))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Number of points: 2\n"));
    dialog.ViewWindow()->close();
}
