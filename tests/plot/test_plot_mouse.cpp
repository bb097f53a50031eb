// The mouse, wheel and leave events of the plot window, sent to the plot
// view's viewport as the platform would: coordinate read-out in the status
// bar, rectangle zoom, contour entry, peak editing, the gamma-spectrum request
// and the text size.
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tests/support/screenshots.h"

#include "core/nuclei/element.h"
#include "plot/plot_settings.h"
#include "plots/contour_dialog.h"
#include "plots/plot_option_dialogs.h"
#include "sample_plots.h"
#include "transmission/isomer_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>
#include <functional>

namespace {

using sample_plots::Dispose;

QPoint Nint(const QPointF &p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// A viewport pixel inside sub-plot index, at fractions (fx, fy) of its plot
// area (fy from the bottom), and the item point the window reads there.
struct Probe
{
    QPoint pixel;
    QPoint item;
};

Probe ProbeAt(const TGraph &graph, int index, double fx, double fy)
{
    const TMyPlot *plot = graph.plots[index];
    const QPointF item(plot->areaX + fx * plot->areaWidth, plot->areaY + (1 - fy) * plot->areaHeight);
    const QPoint pixel = graph.view->mapFromScene(plot->mapToScene(item));
    const QPoint scene = Nint(graph.view->mapToScene(pixel));
    return {pixel, Nint(plot->mapFromScene(QPointF(scene)))};
}

// Sets the axes of the sub-plot so that the item point reads (x, y), or
// (x, 10^y) with logY. Spans of one unit read zero exactly when the point
// lies in the right or upper half of the plot area.
void AxesReading(TMyPlot &plot, const QPoint &item, double x, double y, bool logY = false)
{
    const double f = (item.x() - plot.areaX) / plot.areaWidth;
    const double g = (plot.areaY + plot.areaHeight - item.y()) / std::abs(plot.areaHeight);
    plot.axes.xLow = x - f;
    plot.axes.xHigh = plot.axes.xLow + 1;
    plot.axes.yLow = y - g;
    plot.axes.yHigh = plot.axes.yLow + 1;
    plot.axes.yLog = logY ? 1 : 0;
    plot.logY = logY;
}

void Send(QWidget *target, QEvent::Type type, const QPoint &pixel, Qt::MouseButton button = Qt::NoButton,
          Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(pixel), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Move(TGraph &graph, const QPoint &pixel, Qt::MouseButtons held = Qt::NoButton)
{
    Send(graph.view->viewport(), QEvent::MouseMove, pixel, Qt::NoButton, held);
}

void Press(TGraph &graph, const QPoint &pixel, Qt::MouseButton button)
{
    Send(graph.view->viewport(), QEvent::MouseButtonPress, pixel, button, button);
}

void Release(TGraph &graph, const QPoint &pixel, Qt::MouseButton button)
{
    Send(graph.view->viewport(), QEvent::MouseButtonRelease, pixel, button, Qt::NoButton);
}

void Drag(TGraph &graph, const QPoint &from, const QPoint &to, const QPoint &release)
{
    Press(graph, from, Qt::LeftButton);
    graph.mouseMoveSkip = 0;
    Move(graph, to, Qt::LeftButton);
    Move(graph, release, Qt::LeftButton);
    Release(graph, release, Qt::LeftButton);
}

QString Message(const TGraph &graph)
{
    return const_cast<TGraph &>(graph).statusBar()->currentMessage();
}

// A window of four sub-plots, interactive and with the mouse counter spent.
QPointer<TGraph> FourPlots()
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow(2, 40);
    graph->resize(900, 700);
    QApplication::processEvents();
    graph->mouseMoveSkip = 0;
    return graph;
}

// Whether a modal dialog showed up during the next call; it is closed.
struct DialogWatch
{
    bool seen = false;
    explicit DialogWatch(std::function<void(QWidget *)> answer)
    {
        QTimer::singleShot(0, [this, answer] {
            // The plot windows themselves are window-modal: only dialogs count.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = true;
                answer(dialog);
            }
        });
    }
};

} // namespace

// ---- coordinate read-out ----

TEST(PlotMouse, StatusBarReadsTheAxisValuesOfTheSubPlotUnderTheMouse)
{
    QPointer<TGraph> graph = FourPlots();
    const Probe probe = ProbeAt(*graph, 2, 0.6, 0.6);
    AxesReading(*graph->plots[2], probe.item, 123.45, 0.5);
    Move(*graph, probe.pixel);
    EXPECT_EQ(Message(*graph), "Plot #3    >>   x = +1.23450e+2     y = +5.00000e-1");
    EXPECT_NEAR(graph->plots[2]->pickedX, 123.45, 1e-9);
    EXPECT_NEAR(graph->plots[2]->pickedY, 0.5, 1e-9);
    EXPECT_EQ(graph->plots[0]->pickedX, -777);

    // A negative value shows only its own sign, zero none.
    AxesReading(*graph->plots[2], probe.item, -5, 0);
    Move(*graph, probe.pixel);
    EXPECT_EQ(Message(*graph), "Plot #3    >>   x = -5.00000e+0     y = 0.00000e+0");

    // On a logarithmic y axis the decade itself is shown.
    AxesReading(*graph->plots[2], probe.item, 1, 2, true);
    Move(*graph, probe.pixel);
    EXPECT_EQ(Message(*graph), "Plot #3    >>   x = +1.00000e+0     y = +1.00000e+2");

    // Leaving the view clears the message; so does a move outside the plot area.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(graph->view->viewport(), &leave);
    EXPECT_TRUE(Message(*graph).isEmpty());
    Move(*graph, probe.pixel);
    EXPECT_FALSE(Message(*graph).isEmpty());
    Move(*graph, QPoint(1, 1));
    EXPECT_TRUE(Message(*graph).isEmpty());
    Dispose(graph);
}

TEST(PlotMouse, OneSubPlotHasNoPlotNumber)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    graph->ShowGraph(0);
    QApplication::processEvents();
    graph->mouseMoveSkip = 0;
    const Probe probe = ProbeAt(*graph, 0, 0.7, 0.7);
    AxesReading(*graph->plots[0], probe.item, 3, 4);
    Move(*graph, probe.pixel);
    EXPECT_EQ(Message(*graph), ">>   x = +3.00000e+0     y = +4.00000e+0");
    Dispose(graph);
}

TEST(PlotMouse, MovesAfterARepaintOrTheProgressGaugeAreSkipped)
{
    QPointer<TGraph> graph = FourPlots();
    const QPoint pixel = ProbeAt(*graph, 0, 0.5, 0.5).pixel;
    graph->RepaintPlots();
    for (int i = 0; i < 20; ++i) Move(*graph, pixel);
    EXPECT_TRUE(Message(*graph).isEmpty());
    Move(*graph, pixel);
    EXPECT_FALSE(Message(*graph).isEmpty());

    graph->statusBar()->clearMessage();
    graph->ShowProgress();
    for (int i = 0; i < 500; ++i) Move(*graph, pixel);
    EXPECT_TRUE(Message(*graph).isEmpty());
    EXPECT_EQ(graph->mouseMoveSkip, 0);
    graph->HideProgress();
    EXPECT_EQ(graph->mouseMoveSkip, -20);

    // A building window evaluates no moves at all.
    graph->mouseMoveSkip = 0;
    graph->building = true;
    Move(*graph, pixel);
    EXPECT_TRUE(Message(*graph).isEmpty());
    Dispose(graph);
}

// ---- zoom ----

TEST(PlotMouse, DragZoomsTheSubPlotWhereItBegan)
{
    QPointer<TGraph> graph = FourPlots();
    TMyPlot *first = graph->plots[0];
    const double x0 = first->axes.xLow, x1 = first->axes.xHigh;
    Drag(*graph, ProbeAt(*graph, 0, 0.2, 0.2).pixel, ProbeAt(*graph, 0, 0.6, 0.8).pixel,
         ProbeAt(*graph, 1, 0.5, 0.5).pixel);
    EXPECT_TRUE(first->zoomActive);
    EXPECT_FALSE(graph->plots[1]->zoomActive);
    // The new x range is the dragged fifth to three fifths of the old one.
    EXPECT_NEAR(first->axes.xLow, x0 + 0.2 * (x1 - x0), 0.02 * (x1 - x0));
    EXPECT_NEAR(first->axes.xHigh, x0 + 0.6 * (x1 - x0), 0.02 * (x1 - x0));
    EXPECT_EQ(graph->zoomBand, nullptr);
    EXPECT_EQ(graph->zoomPlot, -1);
    EXPECT_EQ(graph->mouseMoveSkip, -20);
    Dispose(graph);
}

// The band follows the mouse only where the zoomed sub-plot takes the point,
// inside its plot area; in the frame's margin it stays where it was.
TEST(PlotMouse, ZoomBandStopsAtTheEdgeOfThePlotArea)
{
    QPointer<TGraph> graph = FourPlots();
    Press(*graph, ProbeAt(*graph, 0, 0.2, 0.2).pixel, Qt::LeftButton);
    graph->mouseMoveSkip = 0;
    Move(*graph, ProbeAt(*graph, 0, 0.6, 0.8).pixel, Qt::LeftButton);
    ASSERT_TRUE(graph->zoomBand);
    const QRect inside = graph->zoomBand->geometry();
    EXPECT_GT(inside.width(), 10);
    // Left of the plot area, still inside the first sub-plot's frame.
    const QPoint margin = ProbeAt(*graph, 0, -0.03, 0.5).pixel;
    const QPoint scene = Nint(graph->view->mapToScene(margin));
    const int *f = graph->plots[0]->frameRect;
    ASSERT_TRUE(scene.x() >= f[0] && scene.x() <= f[2] && scene.y() >= f[1] && scene.y() <= f[3]);
    Move(*graph, margin, Qt::LeftButton);
    EXPECT_EQ(Message(*graph), QString());
    EXPECT_EQ(graph->zoomBand->geometry(), inside);
    Release(*graph, margin, Qt::LeftButton);
    Dispose(graph);
}

TEST(PlotMouse, ClickWithoutMoveChangesNothing)
{
    QPointer<TGraph> graph = FourPlots();
    TMyPlot *first = graph->plots[0];
    const PlotAxes before = first->axes;
    const QPoint pixel = ProbeAt(*graph, 0, 0.4, 0.4).pixel;
    Press(*graph, pixel, Qt::LeftButton);
    ASSERT_TRUE(graph->zoomBand);
    EXPECT_EQ(graph->zoomPlot, 0);
    Release(*graph, pixel, Qt::LeftButton);
    EXPECT_FALSE(first->zoomActive);
    EXPECT_EQ(first->axes.xLow, before.xLow);
    EXPECT_EQ(first->axes.xHigh, before.xHigh);
    EXPECT_EQ(first->axes.yLow, before.yLow);
    EXPECT_EQ(first->axes.yHigh, before.yHigh);
    Dispose(graph);
}

TEST(PlotMouse, RightClickResetsOnlyThatSubPlot)
{
    QPointer<TGraph> graph = FourPlots();
    for (int i : {0, 1})
        Drag(*graph, ProbeAt(*graph, i, 0.2, 0.2).pixel, ProbeAt(*graph, i, 0.7, 0.7).pixel,
             ProbeAt(*graph, i, 0.7, 0.7).pixel);
    ASSERT_TRUE(graph->plots[0]->zoomActive && graph->plots[1]->zoomActive);
    Press(*graph, ProbeAt(*graph, 1, 0.5, 0.5).pixel, Qt::RightButton);
    EXPECT_TRUE(graph->plots[0]->zoomActive);
    EXPECT_FALSE(graph->plots[1]->zoomActive);
    EXPECT_DOUBLE_EQ(graph->plots[1]->axes.xHigh, graph->plots[1]->homeXMax);
    Dispose(graph);
}

TEST(PlotMouse, NoZoomDuringAMonteCarloRun)
{
    QPointer<TGraph> graph = FourPlots();
    TMyPlot *first = graph->plots[0];
    graph->mcState = 0;
    Press(*graph, ProbeAt(*graph, 0, 0.2, 0.2).pixel, Qt::LeftButton);
    EXPECT_EQ(graph->zoomBand, nullptr);

    // A drag begun before the run: the release ends it without a zoom.
    graph->mcState = -1;
    Press(*graph, ProbeAt(*graph, 0, 0.2, 0.2).pixel, Qt::LeftButton);
    graph->mouseMoveSkip = 0;
    Move(*graph, ProbeAt(*graph, 0, 0.7, 0.7).pixel, Qt::LeftButton);
    graph->mcState = 0;
    for (TMyPlot *plot : graph->plots) plot->runState = 0;
    Release(*graph, ProbeAt(*graph, 0, 0.7, 0.7).pixel, Qt::LeftButton);
    EXPECT_FALSE(first->zoomActive);
    EXPECT_EQ(graph->zoomBand, nullptr);
    graph->mcState = -1;
    for (TMyPlot *plot : graph->plots) plot->runState = -1;
    Dispose(graph);
}

// ---- contour entry ----

TEST(PlotMouse, ContourEntryOnTheFirstSubPlot)
{
    QPointer<TGraph> graph = FourPlots();
    DialogWatch accept([](QWidget *d) { static_cast<TPlotContourDlg *>(d)->CmOk(); });
    graph->CmContour();
    ASSERT_TRUE(accept.seen);
    ASSERT_TRUE(graph->contourEntry);
    ASSERT_TRUE(graph->plots[0]->contour);
    EXPECT_EQ(graph->label_str3->text(),
              "Left mouse button - add new point;  Right mouse button - close contour");
    EXPECT_NE(graph->label_str3->styleSheet().indexOf("red"), -1);
    // The hint takes room from the view; the scene still fills it.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(graph->view->transform().m22(), graph->view->viewport()->height() / 1000.0);

    for (auto f : {std::pair{0.2, 0.2}, std::pair{0.8, 0.3}, std::pair{0.5, 0.9}})
        Press(*graph, ProbeAt(*graph, 0, f.first, f.second).pixel, Qt::LeftButton);
    EXPECT_EQ(graph->plots[0]->contour->count, 3);
    EXPECT_EQ(graph->zoomBand, nullptr);

    // In the second sub-plot a left press starts a zoom instead.
    Press(*graph, ProbeAt(*graph, 1, 0.5, 0.5).pixel, Qt::LeftButton);
    EXPECT_EQ(graph->plots[0]->contour->count, 3);
    EXPECT_EQ(graph->zoomPlot, 1);
    Release(*graph, ProbeAt(*graph, 1, 0.5, 0.5).pixel, Qt::LeftButton);

    // A right press closes it and the third line returns.
    Press(*graph, ProbeAt(*graph, 3, 0.5, 0.5).pixel, Qt::RightButton);
    EXPECT_FALSE(graph->contourEntry);
    EXPECT_TRUE(graph->plots[0]->contour->closed);
    EXPECT_TRUE(graph->label_str3->isHidden());
    Dispose(graph);
}

// The contour deleted through the dialog while the window still takes
// corners: a left press adds nothing, the right press only ends the mode.
TEST(PlotMouse, ContourDeletedWhileDrawing)
{
    QPointer<TGraph> graph = FourPlots();
    DialogWatch create([](QWidget *d) { static_cast<TPlotContourDlg *>(d)->CmOk(); });
    graph->CmContour();
    ASSERT_TRUE(graph->contourEntry);
    Press(*graph, ProbeAt(*graph, 0, 0.2, 0.2).pixel, Qt::LeftButton);
    ASSERT_EQ(graph->plots[0]->contour->count, 1);

    DialogWatch remove([](QWidget *d) {
        d->findChild<QPushButton *>("pB_CONTOUR_DELETE")->click();
        EXPECT_TRUE(d->isVisible()); // Delete leaves the dialog open
        d->findChild<QPushButton *>("pbCancel")->click();
    });
    graph->CmContour();
    ASSERT_TRUE(remove.seen);
    EXPECT_FALSE(graph->plots[0]->contour);
    EXPECT_TRUE(graph->contourEntry);

    Press(*graph, ProbeAt(*graph, 0, 0.6, 0.6).pixel, Qt::LeftButton);
    EXPECT_FALSE(graph->plots[0]->contour);
    Press(*graph, ProbeAt(*graph, 0, 0.5, 0.5).pixel, Qt::RightButton);
    EXPECT_FALSE(graph->contourEntry);
    EXPECT_FALSE(graph->plots[0]->contour);
    EXPECT_TRUE(graph->label_str3->isHidden());
    Dispose(graph);
}

// ---- wheel ----

TEST(PlotMouse, WheelSizesTheTexts)
{
    const int saved = PlotTextScale;
    QPointer<TGraph> graph = FourPlots();
    const QPoint pixel = ProbeAt(*graph, 0, 0.5, 0.5).pixel;
    // Through the platform, as a wheel turned over the plot: the view lets
    // the event pass on to the window.
    auto wheel = [&](int dy, int dx = 0) {
        const QPoint local = graph->view->viewport()->mapTo(graph.data(), pixel);
        QWindowSystemInterface::handleWheelEvent(graph->windowHandle(), QPointF(local),
                                                 QPointF(graph->mapToGlobal(local)), QPoint(),
                                                 QPoint(dx, dy));
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    PlotTextScale = 4200;
    wheel(120);
    EXPECT_EQ(PlotTextScale, 4620);
    wheel(-120);
    EXPECT_EQ(PlotTextScale, 4200);
    wheel(0, 120); // a horizontal wheel: no vertical delta
    EXPECT_EQ(PlotTextScale, 3818);
    PlotTextScale = saved;
    Dispose(graph);
}

// ---- double click ----

namespace {

QPointer<TGraph> SpotWindow(int kind, Probe &probe)
{
    QPointer<TGraph> graph = new TGraph(nullptr, kind, 1);
    graph->show();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    graph->ShowGraph(0);
    QApplication::processEvents();
    TMyPlot *plot = graph->plots[0];
    plot->BeginPeaks(2, nullptr);
    probe = ProbeAt(*graph, 0, 0.6, 0.6);
    AxesReading(*plot, probe.item, 5, 5);
    plot->spots[0].x = 2;
    plot->spots[0].y = 2;
    plot->spots[1].x = 5.001;
    plot->spots[1].y = 4.999;
    for (PlotSpot &s : plot->spots) s.xWidth = s.yWidth = 0.1;
    plot->spots[1].label = "2";
    plot->spots[1].name = "peak";
    plot->spots[1].shown = false;
    plot->spots[1].nucleus = std::make_unique<Creglage>(50, 82, 50);
    return graph;
}

void DoubleClick(TGraph &graph, const QPoint &pixel)
{
    Send(graph.view->viewport(), QEvent::MouseButtonDblClick, pixel, Qt::LeftButton, Qt::LeftButton);
}

} // namespace

TEST(PlotMouse, DoubleClickOnAPeakEditsIt)
{
    Probe probe;
    QPointer<TGraph> graph = SpotWindow(6, probe);
    DialogWatch edit([](QWidget *d) {
        d->findChild<QCheckBox *>("cB_EP_CB")->setChecked(true);
        d->findChild<QLineEdit *>("edit_EP_NAME")->setText("132Sn");
        static_cast<TEditPeakDlg *>(d)->CmOk();
    });
    DoubleClick(*graph, probe.pixel);
    ASSERT_TRUE(edit.seen);
    const TMyPlot *plot = graph->plots[0];
    EXPECT_TRUE(plot->peaksChanged);
    EXPECT_TRUE(plot->spots[1].shown);
    EXPECT_EQ(plot->spots[1].name, "132Sn");
    EXPECT_EQ(plot->spots[0].name, "");
    Dispose(graph);
}

TEST(PlotMouse, DoubleClickInADistributionPlotDoesNothing)
{
    Probe probe;
    QPointer<TGraph> graph = SpotWindow(1, probe);
    graph->plots[0]->pickedCell = 1;
    DialogWatch none([](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
    QSignalSpy gamma(graph.data(), &TGraph::sendPlotGamma);
    DoubleClick(*graph, probe.pixel);
    QApplication::processEvents();
    EXPECT_FALSE(none.seen);
    EXPECT_EQ(gamma.count(), 0);
    Dispose(graph);
}

namespace {
// Stands in for the main window: reads the gamma-plot nucleus when the
// queued signal arrives.
class GammaReceiver : public QObject
{
    Q_OBJECT
public:
    int z = -1, n = -1;
public slots:
    void Plot()
    {
        if (GammaPlotNucleus) {
            z = GammaPlotNucleus->Z;
            n = GammaPlotNucleus->N;
        }
    }
};
} // namespace

TEST(PlotMouse, DoubleClickOnAnIdentifiedNucleusAsksForItsGammaSpectrum)
{
    const int saved = IsomerListLast;
    Probe probe;
    QPointer<TGraph> graph = SpotWindow(20, probe);
    graph->plots[0]->pickedCell = 1; // the read-out found the second spot under the cursor
    GammaReceiver receiver;
    QObject::connect(graph.data(), &TGraph::sendPlotGamma, &receiver, &GammaReceiver::Plot,
                     Qt::QueuedConnection);
    IsomerListLast = -1;
    DoubleClick(*graph, probe.pixel);
    QApplication::processEvents();
    EXPECT_EQ(receiver.z, -1);

    IsomerListLast = 0; // the command asks only whether the list has entries
    graph->plots[0]->pickedCell = 1;
    DoubleClick(*graph, probe.pixel);
    // The window, and the spot whose nucleus was asked for, are gone before
    // the signal arrives.
    Dispose(graph);
    QApplication::processEvents();
    EXPECT_EQ(receiver.z, 50);
    EXPECT_EQ(receiver.n, 82);
    IsomerListLast = saved;
}

// ---- picture ----

TEST(PlotMouse, PictureOfAZoomedWindowWithAContourInProgress)
{
    QPointer<TGraph> graph = FourPlots();
    Drag(*graph, ProbeAt(*graph, 1, 0.1, 0.05).pixel, ProbeAt(*graph, 1, 0.7, 0.9).pixel,
         ProbeAt(*graph, 1, 0.7, 0.9).pixel);
    DialogWatch accept([](QWidget *d) { static_cast<TPlotContourDlg *>(d)->CmOk(); });
    graph->CmContour();
    for (auto f : {std::pair{0.15, 0.2}, std::pair{0.55, 0.15}, std::pair{0.75, 0.7}, std::pair{0.3, 0.85}})
        Press(*graph, ProbeAt(*graph, 0, f.first, f.second).pixel, Qt::LeftButton);
    QImage image(graph->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    graph->render(&image);
    EXPECT_TRUE(WriteScreenshot(image, "plot_window_zoom_contour"));
    EXPECT_TRUE(graph->plots[1]->zoomActive);
    EXPECT_EQ(graph->plots[0]->contour->count, 4);
    Dispose(graph);
}

#include "test_plot_mouse.moc"
