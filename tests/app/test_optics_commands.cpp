// The optics commands of the main window: the silent recalculation started
// by the printout reader shows no report and leaves the next menu run with
// its report; the printouts open maximised, in a fixed-pitch font.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/list_windows.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The report windows now open, closed and counted.
int CloseReports()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TListWinString *>(w) && w->isVisible()) {
            ++n;
            w->close();
        }
    QApplication::processEvents();
    return n;
}

TEST_F(StartedWindowTest, SilentRecalculationShowsNoReportAndKeepsTheNextOne)
{
    CloseReports();
    window->CmEBlockRecalculate1();
    EXPECT_EQ(CloseReports(), 0);
    window->CmEBlockRecalculate();
    EXPECT_EQ(CloseReports(), 1);
}

TEST_F(StartedWindowTest, MatrixPrintoutOpensMaximised)
{
    CloseReports();
    window->CmMatrixFile();
    TListWinString *report = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TListWinString *>(w); r && r->isVisible()) report = r;
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isMaximized());
    EXPECT_EQ(report->windowTitle(), "First order matrix elements");
    // The default set-up has optical blocks: the text lists them.
    EXPECT_TRUE(report->Text().contains(" 1.  Block \""));
    // The columns line up only in a fixed-pitch font.
    QTextCursor cursor(report->View()->document());
    EXPECT_TRUE(QFontInfo(cursor.charFormat().font()).fixedPitch());
    QApplication::processEvents();
    // Maximised on the offscreen screen: the window fills its available area.
    EXPECT_EQ(report->frameGeometry().size(), report->screen()->availableGeometry().size());
    gui_test::SaveGrab(report, "first_order_matrix_printout");

    // The whole text as the view lays it out, wider than the screen: each row
    // stays one line (scrolled, not wrapped) and the beam column at its right
    // end is drawn.
    QTextDocument *document = report->View()->document();
    const QSize size = document->size().toSize();
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        document->drawContents(&painter);
    }
    page.save(QStringLiteral(WAVO_BINARY_DIR) + "/screenshots/first_order_matrix_printout_text.png", "PNG");
    const QStringList lines = document->toPlainText().split('\n');
    const int row = lines.indexOf(QRegularExpression("^ .*\\|.*\\|.*\\|$"));
    ASSERT_GE(row, 0);
    const int rowWidth = QFontMetrics(cursor.charFormat().font()).horizontalAdvance(lines[row]);
    EXPECT_GT(rowWidth, report->width());
    EXPECT_GE(size.width(), rowWidth);
    bool inkAtTheEnd = false;
    for (int y = 0; y < page.height() && !inkAtTheEnd; ++y)
        for (int x = rowWidth * 9 / 10; x < rowWidth && !inkAtTheEnd; ++x)
            inkAtTheEnd = qGray(page.pixel(x, y)) < 128;
    EXPECT_TRUE(inkAtTheEnd);
    EXPECT_EQ(CloseReports(), 1);
}

} // namespace
