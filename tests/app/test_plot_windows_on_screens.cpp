// The plot windows as a user meets them on a laptop's and on a desktop's
// screen (1366 x 768 and 1920 x 1080, a 40-pixel panel below; and on an
// 800 x 600 one, where the legends are not held): 21 windows
// opened as their menus and buttons open them (tests/support/
// plot_window_openers.h), over the started main window,
// each measured at the size it opens at. The window paints its texts (its
// sub-plots, its title lines, tool bar and status line); every window lies inside
// the screen's available area; no boxed legend lies over a plotted point of
// a curve; the tool bar shows all its buttons (none behind its extension).
#include "main_window_fixture.h"

#include "core/distributions/distribution2.h"
#include "files/ini_settings.h"
#include "plot/marked_text.h"
#include "plot/tmyplot.h"
#include "tests/plot/plot_text_measure.h"
#include "tests/support/graph_windows.h"
#include "tests/support/plot_window_openers.h"
#include "tests/support/screenshots.h"
#include "tests/support/sized_screen.h"
#include "transmission/result_table.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

namespace {

class PlotWindowsOnScreens : public MainWindowTest
{
protected:
    std::shared_ptr<TestWindow> window;
    QList<TGraph *> before;
    std::string faults;

    void TearDown() override
    {
        CloseAll();
        MainWindowTest::TearDown();
    }
    void CloseAll()
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (window) {
            ProjectModified = false;
            window->close();
            window.reset();
        }
    }
    // The checks on the windows that opened since the last; they are closed
    // after them.
    void Check(const char *what, const QRect &available, const QString &picture = QString())
    {
        for (int i = 0; i < 4; ++i) QApplication::processEvents(); // sized, painted, legends placed
        std::vector<TGraph *> opened;
        for (TGraph *g : GraphWindows())
            if (!before.contains(g) && !g->closed) opened.push_back(g);
        if (opened.empty()) faults += std::string(what) + ": no window opened\n";
        for (size_t k = 0; k < opened.size(); ++k)
            CheckWindow(opened[k], what, available, k == 0 ? picture : QString());
        for (TGraph *g : opened) Dispose(g);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        before = GraphWindows();
    }
    // On the smallest screen the panels have no free corner for every
    // legend: there the windows stay inside the screen and their texts
    // readable, and a legend may lie over a curve.
    bool legendsChecked = true;

    void CheckWindow(TGraph *graph, const char *what, const QRect &available, const QString &picture)
    {
        const std::string name = std::string(what) + " at " + std::to_string(available.width()) + "x" +
                                 std::to_string(available.height() + 40);
        const QRect frame = graph->frameGeometry();
        if (!available.contains(frame))
            faults += name + ": window " + std::to_string(frame.left()) + "," + std::to_string(frame.top()) +
                      " " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                      " outside the screen\n";
        std::vector<plot_text::Text> texts = plot_text::Measure(*graph);
        for (size_t i = 0; i < graph->plots.size(); ++i) {
            const TMyPlot &plot = *graph->plots[i];
            if (!legendsChecked || !plot.isVisible() || plot.legendBox.isEmpty()) continue;
            int under = 0;
            for (const PlotCurve &c : plot.curves) {
                if (!c.visible || !c.curve || c.weight == 0 || c.weight == -777) continue;
                for (int j = 0; j <= c.curve->n; ++j) {
                    const double x = plot.XToItem(c.curve->x[j], false),
                                 y = plot.YToItem(c.weight * c.curve->values[j], false);
                    if (plot.StrictlyInside(x, y) && plot.legendBox.contains(QPointF(x, y))) ++under;
                }
            }
            if (under > 0)
                faults += name + ": the legend of sub-plot " + std::to_string(i) + " lies over " +
                          std::to_string(under) + " points of its curves\n";
        }
        for (QToolBar *bar : graph->findChildren<QToolBar *>()) {
            if (!bar->isVisible()) continue;
            for (QAction *a : bar->actions()) {
                QWidget *button = bar->widgetForAction(a);
                if (a->isVisible() && !a->isSeparator() && (!button || !button->isVisible()))
                    faults += name + ": tool bar button \"" + a->text().toStdString() + "\" hidden\n";
            }
        }
        if (!picture.isEmpty()) {
            // The screen: the main window with the plot window over it.
            QImage desk(available.width(), available.height() + 40, QImage::Format_RGB32);
            desk.fill(QColor(90, 90, 90));
            QPainter painter(&desk);
            painter.drawImage(window->geometry().topLeft(), window->grab().toImage());
            painter.drawImage(graph->geometry().topLeft(), graph->grab().toImage());
            painter.end();
            WriteScreenshot(desk, picture + QString("_%1x%2").arg(desk.width()).arg(desk.height()));
        }
        // The window's own texts (title lines, tool bar, status line):
        // painted onto the recorder with the view left out (last: the view
        // is laid out again when it comes back).
        {
            text_recorder::Device device;
            graph->view->hide();
            graph->render(&device);
            graph->view->show();
            plot_text::Collect(device.engine, 99, texts);
        }
        if (texts.size() < 10) faults += name + ": only " + std::to_string(texts.size()) + " texts\n";
    }
};

TEST_F(PlotWindowsOnScreens, InsideTheScreenWithTheirTextsLegendsOffTheCurves)
{
    // The program's font as the start-up sets it (the preferences' default
    // of 8 points; an earlier test of the same program may have left another).
    const QFont savedFont = QApplication::font();
    const int32_t savedSize = AppFontSize;
    QApplication::setFont(QFont("Arial", 8));
    for (const QSize size : {QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        PrimaryScreen screen(size);
        legendsChecked = size.width() > 800;
        const QRect available = screen.Available();
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), available);
        window = Start();
        AppFontSize = 8;
        ASSERT_NEAR(MinTextPixels(), 8 * 96 / 72.0, 1e-9);
        window->setGeometry(available.adjusted(0, 30, 0, 0)); // below its title bar
        QApplication::processEvents();
        before = GraphWindows();
        plot_windows::CalculateNeighbours(*window);
        ASSERT_GT(ResultTableLast, 5);
        const std::vector<plot_windows::Opener> openers = plot_windows::Openers();
        ASSERT_EQ(openers.size(), 21u);
        for (const plot_windows::Opener &o : openers) {
            o.open(*window);
            Check(o.name, available, o.picture ? QString(o.picture) : QString());
        }
        CloseAll();
    }
    QApplication::setFont(savedFont);
    AppFontSize = savedSize;
    EXPECT_EQ(faults, "");
}

} // namespace
