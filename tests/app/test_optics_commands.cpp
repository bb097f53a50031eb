// The optics commands of the main window: the silent recalculation started
// by the printout reader shows no report and leaves the next menu run with
// its report; the printouts open maximised, in a fixed-pitch font.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "design/q5800printout_dlg.h"
#include "design/setupquad_dlg.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"
#include "tests/support/png_file.h"

#include <QApplication>
#include <QFile>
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

// The report windows now open.
QList<TListWinString *> OpenReports()
{
    QList<TListWinString *> reports;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TListWinString *>(w); r && r->isVisible()) reports << r;
    return reports;
}

// The report windows now open, closed and counted.
int CloseReports()
{
    const QList<TListWinString *> reports = OpenReports();
    for (TListWinString *r : reports) r->close();
    QApplication::processEvents();
    return int(reports.size());
}

// The titles of the report windows now open.
QStringList ReportTitles()
{
    QStringList titles;
    for (TListWinString *r : OpenReports()) titles << r->windowTitle();
    return titles;
}

// The one report window now open, or null.
TListWinString *OpenReport()
{
    const QList<TListWinString *> reports = OpenReports();
    return reports.size() == 1 ? reports.front() : nullptr;
}

class OpticsCommandsTest : public StartedWindowTest
{
protected:
    // Two calculated rows in the result table.
    static void AddResults()
    {
        for (int z : {6, 8}) {
            auto *row = new Ccalc(z, z);
            row->EnsureResults();
            AppendToResultTable(row);
        }
        ASSERT_EQ(ResultTableLast, 1);
    }
    // A standard drift of 1 m right behind the stripper.
    static BLOCK_Drift *FirstDrift()
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Linked", StripperBlock));
        d->SetLength(1, false);
        return d;
    }
    // The next block with maps behind the drift.
    static BLOCK *NextWithMaps(BLOCK_Drift *d)
    {
        BLOCK *next = BLOCK::NextEnabled(d);
        while (next && !next->MatrixFeature()) next = BLOCK::NextEnabled(next);
        return next;
    }
    // The cumulative (x|theta) behind the next block must be its own row x
    // times the drift's cumulative column theta.
    static void ExpectChainRenewedBehind(BLOCK_Drift *d)
    {
        BLOCK *next = NextWithMaps(d);
        ASSERT_NE(next, nullptr);
        const OPTICAL_MATRIX &own = next->MatrixFeature()->Own;
        double sum = 0;
        for (int k = 0; k < 6; ++k) sum += own(0, k) * d->Maps.Cumulative(k, 1);
        EXPECT_NEAR(next->MatrixFeature()->Cumulative(0, 1), sum, 1e-9);
    }
};
// Its cases that leave the window as they found it share one.
using OpticsCommandsOnSharedWindow = OpticsCommandsTest;

TEST_F(OpticsCommandsTest, SilentRecalculationShowsNoReportAndKeepsTheNextOne)
{
    CloseReports();
    BLOCK_Drift *drift = FirstDrift();
    drift->length = 3; // changed without recomputing its map
    AddResults();
    window->CmEBlockRecalculate1();
    EXPECT_EQ(CloseReports(), 0);
    // Recomputed, results cleared and the chain's optics renewed as by the
    // menu command.
    EXPECT_EQ(drift->Maps.Own(0, 1), 3.0);        // 3 m of drift: 3 mm per mrad
    EXPECT_EQ(drift->Maps.Cumulative(0, 1), 3.0); // the first optical block
    EXPECT_EQ(ResultTableLast, -1);
    ExpectChainRenewedBehind(drift);

    window->CmEBlockRecalculate();
    EXPECT_EQ(ReportTitles(),
              QStringList({" Manual recalculation of optical matrices of e-blocks (approved blocks "
                           "for extended configurations)"}));
    EXPECT_EQ(CloseReports(), 1);
}

TEST_F(OpticsCommandsTest, UploadOfLinkedMapsClearsResultsAndRenewsTheOptics)
{
    CloseReports();
    BLOCK_Drift *drift = FirstDrift();
    // A listing of 5 mm per mrad, linked by its full path.
    const QString path = tmp.filePath("linked.map");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("  LINKED DRIFT\n"
                   "  0.50000E+00  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00 010000\n");
    }
    QByteArray name = path.toLocal8Bit();
    drift->SetMatrixFile(name.data());
    AddResults();

    window->UploadLinkedVeziMatrices();
    EXPECT_EQ(ReportTitles(), QStringList({" Upload linked VEZI matrices"}));
    EXPECT_EQ(CloseReports(), 1);
    // The map read (0.5 cm per mrad) is the drift's own map, in mm again.
    EXPECT_EQ(drift->Maps.Own.Unit, 0);
    EXPECT_NEAR(drift->Maps.Own(0, 1), 5.0, 1e-12);
    EXPECT_NEAR(drift->Maps.Cumulative(0, 1), 5.0, 1e-12); // the first optical block
    EXPECT_EQ(ResultTableLast, -1);
    ExpectChainRenewedBehind(drift);
}

TEST_F(OpticsCommandsTest, DesignDialogsReachTheCommands)
{
    CloseReports();
    {
        // The fast editor of the optic settings asks for the matrix printout.
        SetupQuad_dlg quad(nullptr);
        emit quad.sendCmMatrixFile();
    }
    EXPECT_EQ(ReportTitles(), QStringList({"First order matrix elements"}));
    EXPECT_EQ(CloseReports(), 1);
    // The reader of a settings printout asks for the silent recalculation.
    AddResults();
    auto *printout = new Q5800printoutDlg(nullptr);
    emit printout->sendCmEBlockRecalculate1();
    QApplication::processEvents();
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(CloseReports(), 0);
    delete printout;
}

TEST_F(OpticsCommandsOnSharedWindow, SettingsTableOpensMaximisedHeadedByTheProject)
{
    CloseReports();
    const struct
    {
        QString project, head;
    } cases[] = {{"/data/line.wpp", "! FILE: /data/line.wpp;  Quads & Dipoles settings\n"},
                 {"x", "! FILE: x;  Quads & Dipoles settings\n"},
                 {"", "! FILE: ;  Quads & Dipoles settings\n"}}; // no project yet: copied as it is
    for (const auto &c : cases) {
        window->files.ProjectFileName = c.project;
        window->CmQuadExport();
        TListWinString *report = OpenReport();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), "Quads & Dipoles settings");
        EXPECT_TRUE(report->isMaximized());
        EXPECT_TRUE(report->Text().startsWith(c.head)) << report->Text().left(80).toStdString();
        EXPECT_EQ(CloseReports(), 1);
    }
}

TEST_F(OpticsCommandsOnSharedWindow, MatrixPrintoutOpensMaximised)
{
    CloseReports();
    window->CmMatrixFile();
    TListWinString *report = OpenReport();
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
    WritePng(page, QString(WAVO_BINARY_DIR) + "/screenshots/first_order_matrix_printout_text.png");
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
