// The plot window played as a plot builder would, without a main window:
// labels, progress, sub-plot placement, sizing, closing and the notes.
#include "plot/tgraph.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/options_record.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "plot/plot_settings.h"
#include "plot/tmyplot.h"
#include "sample_plots.h"
#include "tests/support/graph_windows.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

int GaugeValue(TGraph &graph)
{
    return graph.gauge.findChild<QProgressBar *>()->value();
}

using sample_plots::Dispose;

} // namespace

TEST(TGraphBuilder, TitlesLinesAndPlacement)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle(nullptr);
    EXPECT_EQ(graph->title, "Plot");
    EXPECT_EQ(graph->windowTitle(), "Plot");
    graph->SetTitleText("<sup>132</sup>Sn fragments");
    EXPECT_EQ(graph->windowTitle(), "132Sn fragments");
    graph->HideProgress(); // builders call it even without a gauge
    graph->CreatePlots(4, false);
    ASSERT_EQ(graph->plotCount, 4);
    EXPECT_EQ(graph->plots[3]->objectName(), "Plot3");
    EXPECT_EQ(graph->plots[0]->scene(), graph->scene);
    graph->SetupPlot(0, 0, 1000, 500, 500, 0, 0, 35, 0, 1, false, true, false);
    const int *f = graph->plots[0]->frameRect;
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 500);
    EXPECT_EQ(f[3], 500);
    EXPECT_EQ(graph->plots[0]->pos(), QPointF(0, 0));
    graph->SetupPlot(3, 500, 500, 1000, 0, 0, 0, 35, 0, 1, false, true, false);
    EXPECT_EQ(graph->plots[3]->pos(), QPointF(500, 500));
    graph->SetupPlot(4, 0, 1000, 500, 500, 0, 0, 35, 0, 1, false, true, false); // no such sub-plot

    // The summaries are UTF-8: the "µm" of a wedge must come out as one micro sign.
    graph->SetInfoLine("first line \xc2\xb5m", 0);
    graph->SetInfoLine("", 1);
    graph->SetInfoLine("not a line", 3);
    graph->ShowGraph(0);
    EXPECT_FALSE(graph->building);
    // The title label renders the tags (rich text); the window title has none.
    EXPECT_EQ(graph->label_title->text(), "<sup>132</sup>Sn fragments");
    EXPECT_EQ(graph->label_title->textFormat(), Qt::RichText);
    EXPECT_TRUE(graph->label_str1->isVisible());
    EXPECT_EQ(graph->label_str1->text(), QString("first line ") + QChar(0xB5) + "m");
    EXPECT_FALSE(graph->label_str2->isVisible());
    EXPECT_FALSE(graph->label_str3->isVisible());
    EXPECT_FALSE(graph->label_chargeStates->isVisible());
    EXPECT_FALSE(graph->pb_MC->isVisible());         // only Monte-Carlo kinds offer a run
    EXPECT_TRUE(graph->ownerLabel->text() == "   "); // no main window
    EXPECT_NE(graph->dateLabel->text(), "10/02/20 22:01");
    EXPECT_TRUE(graph->toolBar != nullptr);
    Dispose(graph);
}

TEST(TGraphBuilder, ProgressIsLimitedAndInactiveBeforeShow)
{
    TGraph graph(nullptr, 1, 1);
    graph.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(graph.UpdateProgress(50));
    EXPECT_FALSE(graph.gauge.isVisible());
    graph.ShowProgress();
    EXPECT_TRUE(graph.gauge.isVisible());
    EXPECT_EQ(graph.mouseMoveSkip, -500);
    graph.SetProgress(-5);
    EXPECT_EQ(GaugeValue(graph), 0);
    graph.SetProgress(150);
    EXPECT_EQ(GaugeValue(graph), 100);
    EXPECT_FALSE(graph.UpdateProgress(40));
    EXPECT_EQ(GaugeValue(graph), 40);
    graph.HideProgress();
    EXPECT_FALSE(graph.gauge.isVisible());
    EXPECT_EQ(graph.mouseMoveSkip, -20);
    graph.SetProgress(70); // inactive: nothing moves
    EXPECT_EQ(GaugeValue(graph), 40);
}

TEST(TGraphBuilder, MinimizedWindowsHaveNoToolBarAndIgnoreResizing)
{
    PlotsMinimized = true;
    auto graph = std::make_unique<TGraph>(nullptr, 1, 1);
    PlotsMinimized = false;
    graph->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(graph->toolBar, nullptr);
    EXPECT_TRUE(graph->findChildren<QToolBar *>().isEmpty());
    EXPECT_TRUE(graph->isMinimized());
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 10, 0, 1, false, false, false);
    const QTransform before = graph->view->transform();
    PlotsMinimized = true;
    graph->resize(900, 700);
    QApplication::processEvents();
    PlotsMinimized = false;
    EXPECT_EQ(graph->view->transform(), before);
    EXPECT_EQ(graph->plots[0]->textScaleX, 1.0); // the sub-plot kept its first text scale
}

TEST(TGraphSize, ModesFollowTheAvailableArea)
{
    // 1920 x 1040: w12 = 160, h12 = 86; the old window is centred at (500, 400).
    const QSize area(1920, 1040);
    const QRect old(301, 201, 400, 400); // left 301, right 700, top 201, bottom 600
    struct Case
    {
        int mode;
        QRect expected;
    } cases[] = {
        {0, QRect(500 - 480, 400 - 344, 960, 688)},
        {1, QRect(500 - 640, 400 - 387, 1280, 774)}, // 400 - 4.5 * 86 = 13
        {2, QRect(500 - 800, 400 - 430, 1600, 860)},
        {3, QRect(500 - 880, 400 - 473, 1760, 946)}, // 500 - 5.5 * 160 = -380, 400 - 473 = -73
        {7, QRect(500 - 480, 400 - 473, 960, 946)},
        {5, QRect(500 - 480, 400 - 344, 960, 688)}, // modes no builder passes act as mode 0
        {-1, QRect(500 - 480, 400 - 344, 960, 688)},
    };
    for (const Case &c : cases) EXPECT_EQ(PlotWindowGeometry(c.mode, area, old), c.expected) << c.mode;
    // Truncation toward zero of a negative half step: cx 0, cy 1 with w12 = 1, h12 = 1.
    EXPECT_EQ(PlotWindowGeometry(3, QSize(12, 12), QRect(0, 0, 1, 3)), QRect(-5, -4, 11, 11));
}

TEST(TGraphSize, ModeFourMaximises)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->ShowGraph(4);
    EXPECT_TRUE(graph->isMaximized());
    Dispose(graph);
}

// A window of six sub-plots wants more than a small screen holds (on an
// 800 x 600 screen windows opened up to 1000 pixels wide, and about the
// centre of a new window, partly above and left of the screen): it opens
// inside the available area, wherever that lies on the desktop, and grows
// for its texts only up to three quarters of it.
TEST(TGraphSize, OpensInsideTheAvailableArea)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->CreatePlots(6, false);
    for (int i = 0; i < 6; ++i) {
        const double left = 500.0 * (i % 2), top = 1000 - 1000.0 / 3 * (i / 2);
        graph->SetupPlot(i, left, top, left + 500, top - 1000.0 / 3, 0, 0, 35, 0, 100, false, true, false);
    }
    for (const QRect available : {QRect(0, 0, 800, 560), QRect(1366, 100, 1024, 700), QRect(0, 0, 1920, 1040)}) {
        for (const QRect wanted : {QRect(-380, -73, 1760, 946), QRect(200, 100, 480, 320)}) {
            const QRect opened = graph->ReadableGeometry(wanted, available);
            EXPECT_TRUE(available.contains(opened))
                << available.x() << "," << available.y() << " " << opened.x() << "," << opened.y() << " "
                << opened.width() << "x" << opened.height();
            if (wanted.width() < available.width() * 3 / 4)
                EXPECT_LE(opened.width(), available.width() * 3 / 4 + 1);
        }
    }
    Dispose(graph);
}

TEST(TGraphLifecycle, CloseBeforeShowGraphIsIgnoredAfterItDestroys)
{
    // The program always has its options record, which the nucleus dialog
    // reads when it is built.
    OptionsRecordType options;
    struct Restore
    {
        OptionsRecordType *saved = OptionsRecord;
        ~Restore() { OptionsRecord = saved; }
    } restore;
    OptionsRecord = &options;
    Creglage fragment(16, 26, 16);
    int mode = 1;
    TCN_MC_Dlg dialog(nullptr, &fragment, &mode, 1);
    EXPECT_EQ(dialog.objectName(), "MCdialog");
    dialog.show();
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    dialog.plotWindow = graph.data();
    auto *replot = dialog.findChild<QCheckBox *>("cB_MCTRANS_REPLOT");
    ASSERT_NE(replot, nullptr);
    replot->setEnabled(true);
    replot->setChecked(true);
    graph->show();
    graph->CreatePlots(2, false);
    graph->close();
    QApplication::processEvents();
    ASSERT_FALSE(graph.isNull());
    EXPECT_TRUE(graph->isVisible());
    EXPECT_FALSE(graph->closed);
    EXPECT_EQ(dialog.plotWindow.data(), graph.data()); // not told: the window stays
    EXPECT_TRUE(replot->isChecked());

    // Another plot window that closes tells the dialog too: it keeps its own.
    QPointer<TGraph> other = new TGraph(nullptr, 1, 1);
    other->show();
    other->CreatePlots(2, false);
    other->ShowGraph(0);
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(dialog.plotWindow.data(), graph.data());
    EXPECT_TRUE(replot->isChecked());
    EXPECT_TRUE(replot->isEnabled());

    graph->ShowGraph(0);
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graph.isNull());
    EXPECT_TRUE(dialog.plotWindow.isNull());
    EXPECT_FALSE(replot->isChecked());
    EXPECT_FALSE(replot->isEnabled());
}

TEST(TGraphLifecycle, EscapeRaisesTheStopRequest)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    EXPECT_FALSE(graph->stopRequest);
    QTest::keyClick(graph.data(), Qt::Key_Escape);
    EXPECT_TRUE(graph->stopRequest);
    QTest::keyClick(graph.data(), Qt::Key_A);
    EXPECT_TRUE(graph->stopRequest);
    Dispose(graph);
}

TEST(TGraphLifecycle, ChargeStateNote)
{
    OptionsRecordType options;
    options.ChargeStates = 0;
    options.ChargeStateMode = 1;
    options.PlotReaction = 0;
    options.Reaction = 1;
    options.StageCount = 3;
    options.StageChargeChoices = new int32_t[3]{30, 31, 32};
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->CreatePlots(1, true);
    graph->ShowGraph(0);
    EXPECT_TRUE(graph->label_chargeStates->isVisible());
    EXPECT_EQ(graph->label_chargeStates->text(),
              QString("only Z-Q=30,31,32\n") + ReactionCodeNames.Descriptive[1]);

    // Without the charge-state mode the note says so, whatever the plot option.
    options.ChargeStateMode = 0;
    options.PlotReaction = 2;
    graph->CreatePlots(1, true);
    graph->ShowChargeStateNote();
    EXPECT_EQ(graph->label_chargeStates->text(), "without charge states\nsum of reactions");
    OptionsRecord = saved;
    Dispose(graph);
}

TEST(TGraphResize, SceneFillsTheViewAndFontsFollow)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 10, 0, 10, false, false, false);
    graph->ShowGraph(0);
    QApplication::processEvents();
    // The fonts the window opened with stay the smallest it takes: the texts
    // grow with it from there.
    const int opening = graph->plots[0]->fontPoints;
    double previousPixels = 0;
    for (QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        graph->resize(size);
        QApplication::processEvents();
        const QWidget *port = graph->view->viewport();
        const QRectF shown = graph->view->mapToScene(port->rect()).boundingRect();
        EXPECT_NEAR(shown.width(), 1000, 2) << size.width();
        EXPECT_NEAR(shown.height(), 1000, 2) << size.width();
        const TMyPlot *plot = graph->plots[0];
        EXPECT_DOUBLE_EQ(plot->textScaleX, port->width() / 1000.0);
        // fontPoints = max(170, min(294, item scale x * 4200)), item scale x
        // = port width / 10000, or the opening size's.
        const int m = static_cast<int>(std::min(294.0, port->width() / 10000.0 * PlotTextScale));
        EXPECT_EQ(plot->fontPoints, std::max({170, m, opening}));
        // The base font on the screen (points x item scale y) grows with the window.
        const double pixels = plot->fontPoints * plot->itemScaleY;
        EXPECT_GT(pixels, previousPixels) << size.width();
        previousPixels = pixels;
        EXPECT_EQ(plot->geometry(), QRectF(0, 0, 1001, 1001));
    }
    Dispose(graph);
}

namespace {
bool ZoomLabelShown(const TMyPlot *plot)
{
    return plot->zoomLabelProxy ? plot->zoomLabelProxy->isVisible() : false;
}

// The window the sub-plot's zoom command opens (null when none opens).
TGraph *ZoomedWindowOf(TMyPlot *source)
{
    const QList<TGraph *> before = GraphWindows();
    source->CmZoomPlot();
    return NewGraphWindow(before);
}
} // namespace

TEST(TGraphResize, ZoomLabelOnEverySubPlotOfAMultiPlotWindow)
{
    QPointer<TGraph> single = new TGraph(nullptr, 1, 1);
    single->show();
    single->CreatePlots(1, false);
    single->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 10, 0, 10, false, false, false);
    single->ShowGraph(0);
    QApplication::processEvents();
    EXPECT_FALSE(ZoomLabelShown(single->plots[0]));
    Dispose(single);

    QPointer<TGraph> graph = sample_plots::FourPlotWindow();
    QApplication::processEvents();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_TRUE(ZoomLabelShown(plot)) << plot->objectName().toStdString();
        // In the lower-left corner of its frame.
        const QRectF place = plot->zoomLabelProxy->geometry();
        EXPECT_NEAR(place.left(), plot->frameRect[0] + 4, 2);
        EXPECT_LT(place.bottom(), plot->frameRect[3] + 1);
        EXPECT_NEAR(place.height(), 16 / plot->textScaleY, 1.5); // 16 pixels
    }
    Dispose(graph);
}

TEST(TGraphZoom, ZoomPlotCopiesTheSubPlotIntoAWindowOfItsOwn)
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow();
    TMyPlot *source = graph->plots[2];
    PlotBand band;
    band.Set(5, "D1", 10, 20, -777, -777);
    const PlotBand *bandList[1] = {&band};
    source->SetBands(1, bandList);
    source->SetXMarker(2, 16);
    source->SetYMarker(5, 40);
    graph->SetInfoLine("line two", 1);
    const double xLow = source->axes.xLow, yHigh = source->axes.yHigh;
    const int curveCount = static_cast<int>(source->curves.size());

    TGraph *zoomed = ZoomedWindowOf(source);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(zoomed->title, graph->title + ":  histogram");
    EXPECT_EQ(zoomed->infoLines[1], "line two");
    EXPECT_FALSE(zoomed->building);
    ASSERT_EQ(zoomed->plotCount, 1);
    const TMyPlot *copy = zoomed->plots[0];
    EXPECT_EQ(copy->frameRect[2], 1000);
    EXPECT_EQ(copy->frameRect[3], 1000);
    ASSERT_EQ(static_cast<int>(copy->curves.size()), curveCount);
    for (int i = 0; i < curveCount; ++i) {
        EXPECT_EQ(copy->curves[i].curve->n, source->curves[i].curve->n);
        EXPECT_EQ(copy->curves[i].curve->values[7], source->curves[i].curve->values[7]);
        EXPECT_EQ(copy->curves[i].legend, source->curves[i].legend);
    }
    EXPECT_EQ(copy->drawMethod, source->drawMethod);
    EXPECT_EQ(copy->xTitle, source->xTitle);
    EXPECT_EQ(copy->yTitle, source->yTitle);
    ASSERT_EQ(copy->bands.size(), 1u);
    EXPECT_EQ(copy->bands[0].label, "D1");
    EXPECT_EQ(copy->xMarkerCentre, 16);
    EXPECT_EQ(copy->xMarkerHalfWidth, 2);
    EXPECT_EQ(copy->yMarkerCentre, 40);
    EXPECT_DOUBLE_EQ(copy->axes.yHigh, yHigh);
    // The source is unchanged.
    EXPECT_EQ(static_cast<int>(source->curves.size()), curveCount);
    EXPECT_DOUBLE_EQ(source->axes.xLow, xLow);
    EXPECT_EQ(source->bands.size(), 1u);
    QPointer<TGraph> zoomedWindow = zoomed;
    Dispose(zoomedWindow);
    Dispose(graph);
}

// The copy takes the contour too, closed as it was; a corner still held as
// the place clicked in the source reaches it as axis values.
TEST(TGraphZoom, ZoomPlotCopiesTheContour)
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow();
    TMyPlot *source = graph->plots[2];
    source->contour = std::make_unique<PlotContour>();
    source->contour->AddPoint(5, 10, 1);
    source->contour->AddPoint(20, 10, 1);
    source->contour->AddPoint(20, 50, 1);
    const double clickedX = source->XToItem(5, false), clickedY = source->YToItem(50, false);
    source->contour->AddPoint(clickedX, clickedY, 0);
    source->contour->closed = true;

    TGraph *zoomed = ZoomedWindowOf(source);
    ASSERT_NE(zoomed, nullptr);
    const PlotContour *copy = zoomed->plots[0]->contour.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->closed);
    ASSERT_EQ(copy->count, 4);
    EXPECT_EQ(copy->points[1].x, 20);
    EXPECT_EQ(copy->points[1].y, 10);
    EXPECT_EQ(copy->points[3].flag, 1);
    // One item unit of the source is 35/areaWidth and 100/areaHeight of a unit.
    EXPECT_NEAR(copy->points[3].x, 5, 0.01);
    EXPECT_NEAR(copy->points[3].y, 50, 0.05);
    EXPECT_EQ(source->contour->count, 4);
    QPointer<TGraph> zoomedWindow = zoomed;
    Dispose(zoomedWindow);
    Dispose(graph);
}

TEST(TGraphPicture, FourSubPlotWindow)
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow();
    graph->resize(1400, 1000);
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "plot_window_four"));
    // Each sub-plot drew its frame: a black pixel on the left frame line of
    // every quarter, found through the view's mapping of the item.
    for (const TMyPlot *plot : graph->plots) {
        const QPointF scenePoint = plot->mapToScene(plot->areaX, plot->areaY + plot->areaHeight / 2);
        const QPoint inView = graph->view->mapFromScene(scenePoint);
        const QPoint inWindow = graph->view->viewport()->mapTo(graph.data(), inView);
        bool dark = false;
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb c = image.pixel(inWindow + QPoint(dx, 0));
            dark = dark || (qRed(c) < 150 && qGreen(c) < 150 && qBlue(c) < 150);
        }
        EXPECT_TRUE(dark) << plot->objectName().toStdString() << " " << inWindow.x() << "," << inWindow.y();
    }
    Dispose(graph);
}

TEST(TGraphBuilder, NotesOfContourEntryYieldBlockAndMonteCarloKinds)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 28, 1);
    graph->show();
    EXPECT_TRUE(graph->pb_MC->isVisible()); // a Monte-Carlo kind offers the run
    EXPECT_FALSE(graph->pb_Stop->isVisible());
    graph->SetInfoLine("third line", 2);
    graph->contourEntry = true;
    graph->SetYieldBlockName("D2_slits");
    graph->ShowGraph(0);
    EXPECT_EQ(graph->label_str3->text(),
              "Left mouse button - add new point;  Right mouse button - close contour");
    EXPECT_EQ(graph->label_str3->styleSheet(), "QLabel { color : red; }");
    EXPECT_EQ(graph->label_gate->text(), "Yield values correspond to\n\"D2_slits\" block!");
    EXPECT_TRUE(graph->label_gate->isVisible());
    graph->SetInfoLine(nullptr, 2); // null empties the line
    EXPECT_TRUE(graph->infoLines[2].isEmpty());
    Dispose(graph);

    // An identification plot before any run keeps the note's text.
    QPointer<TGraph> ident = new TGraph(nullptr, 20, 1);
    ident->show();
    const QString text = ident->label_gate->text();
    ident->SetYieldBlockName("F4");
    ident->ShowGraph(0);
    EXPECT_EQ(ident->label_gate->text(), text);
    EXPECT_FALSE(ident->label_pseudo->isVisible());
    Dispose(ident);
}
