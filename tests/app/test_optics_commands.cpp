// The optics commands of the main window: the silent recalculation started
// by the printout reader shows no report and leaves the next menu run with
// its report; the printouts open maximised.
#include "main_window_fixture.h"

#include "app/list_windows.h"

#include <QApplication>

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
    bool maximised = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TListWinString *>(w) && w->isVisible()) maximised = w->isMaximized();
    EXPECT_TRUE(maximised);
    EXPECT_EQ(CloseReports(), 1);
}

} // namespace
