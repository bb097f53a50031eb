// The text result windows: what they show, Save As (its start folder and
// UTF-8 whatever the locale), unreadable files and printing.
#include "app/gui_test_support.h"
#include "core/state/globals.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace gui_test;

namespace {

// Gives each test a temporary folder of its own and restores the global WorkDir, which decides
// where Save As starts. The folder is a member, so it is removed with the fixture, after TearDown.
class ListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SubstituteMissingFonts();
        // Saved before the assertion: if that fails, the test body is skipped but TearDown still
        // runs and needs the old value.
        savedWorkDir = WorkDir;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { WorkDir = savedWorkDir; }
    QString savedWorkDir;
    QTemporaryDir dir;
};

// The arrow and the raised 8 and 9 do not exist in Latin-1, so a file written in that encoding
// could not give this text back. The last line looks like markup and must stay as it is in a plain
// window.
const QString Report = "Rates of 238U fragments\n²³⁸U + ⁹Be → ¹³²Sn, slit ±2.5 µm\n<b>not bold</b>\n";

TEST_F(ListWindowTest, NullTextShowsTheTitleAndModesDecideMarkup)
{
    // With a null text pointer the title takes the place of the text. Its bare "&" comes through
    // unchanged although mode 0 accepts markup.
    TListWinString titleOnly(nullptr, "Quads & Dipoles settings", nullptr, 0);
    EXPECT_EQ(titleOnly.View()->toPlainText(), "Quads & Dipoles settings");
    EXPECT_EQ(titleOnly.Text(), "Quads & Dipoles settings");
    EXPECT_TRUE(titleOnly.View()->isReadOnly());
    EXPECT_EQ(titleOnly.size(), QSize(800, 600));

    const QString markup = "<b>bold</b> text";
    // Mode 1 shows the tags as characters and uses a Courier font. Modes 0 and 2 interpret them,
    // so only "bold text" is left.
    TListWinString plain(nullptr, "Plain", &markup, 1);
    EXPECT_EQ(plain.View()->toPlainText(), markup);
    EXPECT_EQ(plain.View()->fontFamily(), "Courier");
    TListWinString rich(nullptr, "Rich", &markup, 0);
    EXPECT_EQ(rich.View()->toPlainText(), "bold text");
    TListWinString html(nullptr, "Html", &markup, 2);
    EXPECT_EQ(html.View()->toPlainText(), "bold text");
    // SetText lets the view decide, whatever the mode.
    plain.SetText(markup);
    // The window made in mode 1 now loses the tags, so a caller that needs them shown literally
    // cannot use SetText for it.
    EXPECT_EQ(plain.View()->toPlainText(), "bold text");
}

// Given a parent, a text window is still a window of its own with a title
// bar and its buttons, never a frameless child over the parent's widgets.
TEST_F(ListWindowTest, WindowOfItsOwnWhateverTheParent)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    const QString text = "rows";
    // The cast gives both entries the same pointer type, without which the braced list has no type
    // to deduce.
    for (QWidget *owner : {static_cast<QWidget *>(nullptr), &parent}) {
        // The window is made on the heap because WA_DeleteOnClose lets it delete itself. The test
        // must not delete it again or use it after the loop pass.
        auto *window = new TListWinString(owner, "Report", &text, 1);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, unlike exec(), so the checks below run while the window is
        // visible.
        window->open();
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(flags & Qt::FramelessWindowHint);
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    // Carries out the deletions that close() only scheduled. Before this the window would still be
    // found among the parent's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.findChildren<TListWinString *>().isEmpty());
}

TEST_F(ListWindowTest, SaveAsWritesTheTextUnchangedInUtf8UnderALatin1Locale)
{
    // The codec holds for the whole process. It is put back right after saving and ahead of the
    // checks, so that a failed assertion cannot leave Latin-1 to later tests.
    QTextCodec *locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    WorkDir = dir.path() + "/";
    // The folder exists before the first save, so the dialog starts there and not in the current
    // folder.
    QDir().mkpath(WorkDir + "results");
    TListWinString window(nullptr, "Report", &Report, 1);
    const QString file = dir.filePath("report.txt");
    QString start;
    const Answer answer1 = AnswerFileDialog(file, &start);
    window.pb_Save();
    QTextCodec::setCodecForLocale(locale);
    EXPECT_EQ(start, QDir(dir.filePath("results")).absolutePath());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The raw bytes are decoded explicitly as UTF-8, so the check does not depend on the locale or
    // on a conversion of line ends.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), Report);

    // Read back by the file window: the same text.
    TListWinFile back(nullptr, file);
    EXPECT_EQ(back.Text(), Report);
    EXPECT_EQ(back.windowTitle(), file);
    // Its Save As starts at the file shown.
    const Answer again = AnswerFileDialog(QString(), &start);
    back.pb_Save();
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
}

TEST_F(ListWindowTest, FirstSaveStartsInResultsElseInTheCurrentFolder)
{
    // The working folder's "results" folder, missing at first.
    WorkDir = dir.path() + "/";
    // Only the path is formed here. The folder is created after the first save, which therefore
    // falls back to the current folder.
    const QString results = WorkDir + "results";
    TListWinString window(nullptr, "Report", &Report, 1);
    QString start;
    const Answer answer2 = AnswerFileDialog(QString(), &start);
    window.pb_Save();
    EXPECT_EQ(start, QDir::current().absolutePath());
    // The window keeps its start place, even once the results folder exists.
    QDir().mkpath(results);
    // The second save of the same window shows that the start place is remembered and not looked
    // up again.
    const Answer answer3 = AnswerFileDialog(QString(), &start);
    window.pb_Save();
    EXPECT_EQ(start, QDir::current().absolutePath());

    // The start place belongs to the single window: a new one looks for itself and finds the
    // folder that now exists.
    TListWinString second(nullptr, "Report", &Report, 1);
    const Answer answer4 = AnswerFileDialog(QString(), &start);
    second.pb_Save();
    EXPECT_EQ(start, QDir(results).absolutePath());
}

TEST_F(ListWindowTest, UnreadableFileGivesAWarningAndShowsTheName)
{
    const QString missing = dir.filePath("no such file.txt");
    BoxSeen seen;
    // Set up before the window is made, since the warning already appears in the constructor.
    const Answer answer5 = AnswerMessageBox(QMessageBox::Ok, &seen);
    TListWinFile window(nullptr, missing);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Could not open!");
    EXPECT_EQ(seen.text, "File: " + missing);
    // The constructor still gives a usable window, with the path in place of the contents.
    EXPECT_EQ(window.View()->toPlainText(), missing);
}

TEST_F(ListWindowTest, PrintGivesAPdfWithTheTextAndRestoresTheFontSize)
{
    // The text in the PDF can only be read back with this tool, so the test is skipped where it is
    // not installed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    const QString pdf = dir.filePath("printed.pdf");
    PdfPrinting printing(pdf);
    InstallPrintService(&printing);
    TListWinString window(nullptr, "Report", &Report, 1);
    // Compared after printing, which must leave the view on screen with the font size it had.
    const qreal before = window.View()->fontPointSize();
    window.pb_Print();
    InstallPrintService(nullptr);
    EXPECT_EQ(printing.title, "Print Results File");
    EXPECT_EQ(window.View()->fontPointSize(), before);
    QProcess text;
    // The final "-" makes pdftotext write to standard output, and the encoding asked for is the
    // one decoded below. The arguments are passed as a list, so a path with spaces needs no
    // quoting.
    text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    // The limit of 20 seconds turns a tool that hangs into a failure instead of blocking the run.
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Rates of 238U fragments")) << printed.toStdString();
}

TEST_F(ListWindowTest, PictureOfAReportWindow)
{
    // The columns are lined up with spaces, which works only in a font of fixed width, hence mode
    // 1 below.
    const QString report = "Quads & Dipoles settings       Version 14.21.03\n"
                           "Block        Brho (Tm)    Field (T)    Slit (mm)\n"
                           "D1           7.2345       1.2058       ±2.5\n"
                           "D2           7.1032       1.1839       ±12.0\n"
                           "Fragment ¹³²Sn⁵⁰⁺ from ²³⁸U + ⁹Be, 8 µm wedge → F2\n";
    TListWinString window(nullptr, "Quads & Dipoles settings", &report, 1);
    window.resize(640, 260);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QImage(SaveGrab(&window, "report_window")).isNull());
}

} // namespace
