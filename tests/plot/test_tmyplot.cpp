// Frame, autoscale, fonts, zoom and item mapping of a sub-plot. Reference
// numbers are worked out by hand in the comments.
#include "plot/tmyplot.h"
#include "files/ini_settings.h"
#include "plot/marked_text.h"

#include <gtest/gtest.h>

#include "widgets/small_widgets.h"

#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// A sub-plot filling the scene, y 0..200 linear, x 0..100, scaled 1:1.
struct FullPlot : ::testing::Test
{
    TMyPlot plot;
    void SetUp() override
    {
        plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 100, 0, 200, false, false, false);
        plot.SetTextScale(1, 1);
    }
    // Scene x of an item x: the item fills the 1000-unit scene with 10000 units.
    static int Scene(double item) { return static_cast<int>(std::lround(item / 10)); }
    void Band(double x1, double y1, double x2, double y2)
    {
        plot.zoomBand[0] = Scene(plot.XToItem(x1, false));
        plot.zoomBand[2] = Scene(plot.XToItem(x2, false));
        plot.zoomBand[1] = Scene(plot.YToItem(y2, false));
        plot.zoomBand[3] = Scene(plot.YToItem(y1, false));
    }
};

} // namespace

TEST(TMyPlotFrame, CornersAndItemScale)
{
    TMyPlot plot;
    EXPECT_EQ(plot.frameRect[2], -1);
    plot.SetupFrame(0, 0, 500, 500, 0, 0, 1, 0, 1, false, false, false);
    EXPECT_EQ(plot.frameRect[0], 0);
    EXPECT_EQ(plot.frameRect[1], 0);
    EXPECT_EQ(plot.frameRect[2], 500);
    EXPECT_EQ(plot.frameRect[3], 500);
    plot.SetTextScale(0, 0);                 // keeps the factors 1, 1
    EXPECT_DOUBLE_EQ(plot.itemScaleX, 0.05); // 500 scene units / 10000 item units
    EXPECT_DOUBLE_EQ(plot.itemScaleY, 0.05);
    EXPECT_DOUBLE_EQ(plot.transform().m11(), 0.05);
    plot.SetTextScale(2, 0.5);
    EXPECT_DOUBLE_EQ(plot.itemScaleX, 0.1);
    EXPECT_DOUBLE_EQ(plot.itemScaleY, 0.025);

    // Corners beyond the scene: a first corner falls to 0, a second to 1000.
    plot.SetupFrame(1200, 300, 200, 100, 0, 0, 1, 0, 1, false, false, false);
    EXPECT_EQ(plot.frameRect[0], 0);
    EXPECT_EQ(plot.frameRect[2], 200);
    EXPECT_EQ(plot.frameRect[1], 100);
    EXPECT_EQ(plot.frameRect[3], 300);
    plot.SetupFrame(200, 100, 1200, 300, 0, 0, 1, 0, 1, false, false, false);
    EXPECT_EQ(plot.frameRect[2], 1000);
    EXPECT_EQ(plot.frameRect[3], 300);
    // A frame of zero width still gives the smallest transform.
    plot.SetupFrame(300, 300, 300, 300, 0, 0, 1, 0, 1, false, false, false);
    plot.SetTextScale(1, 1);
    EXPECT_DOUBLE_EQ(plot.transform().m11(), 1e-4);
}

TEST(TMyPlotFrame, Autoscale)
{
    struct Case
    {
        int mode;
        double ymin, ymax, low, high;
    };
    const Case cases[] = {
        {0, 0, 200, 0, 230},    // 1.15 x 200
        {1, 0, 200, 0, 210},    // 1.05 x 200
        {0, 5, 100, 1.15, 115}, // upper 115, lower min(5, 1.15)
        {0, -50, 0, -50, 0.5},  // upper 0 + 0.01 x 50
        {1, -50, 0, -50, 0.5},  // the same rule for a zero upper end
        {2, 5, 100, 5, 100},    // what a zoom passes: unchanged
    };
    for (const Case &c : cases) {
        TMyPlot plot;
        plot.SetupFrame(0, 0, 1000, 1000, c.mode, 0, 1, c.ymin, c.ymax, false, true, false);
        EXPECT_NEAR(plot.axes.yLow, c.low, 1e-12) << c.mode << " " << c.ymin << " " << c.ymax;
        EXPECT_NEAR(plot.axes.yHigh, c.high, 1e-12) << c.mode << " " << c.ymin << " " << c.ymax;
        EXPECT_NEAR(plot.homeYMax, c.high, 1e-12);
    }
}

TEST(TMyPlotFrame, FontsAndPlotArea)
{
    ASSERT_EQ(PlotTextScale, 4200);
    TMyPlot plot;
    plot.SetupFrame(0, 0, 100, 100, 0, 0, 1, 0, 1, false, false, false);
    plot.SetTextScale(1, 10); // item scale x 0.01: m = 42, below 170 (the texts are 0.1 item scale high)
    EXPECT_EQ(plot.fontPoints, 170);

    plot.SetupFrame(0, 0, 1000, 1000, 0, 0, 1, 0, 1, false, false, false);
    plot.SetTextScale(1, 1); // item scale 0.1: m = 420, min(4200 / 4000 x 280, 420) = 294
    EXPECT_EQ(plot.fontPoints, 294);
    EXPECT_EQ(plot.titleFontPoints, 294);
    EXPECT_EQ(plot.unitX, 28); // int(285 x 0.1)
    EXPECT_EQ(plot.unitY, 28);
    EXPECT_EQ(plot.baseFont.pointSize(), 294);
    // Plot area: top margin 2 x 28; height 10000 - (294 x 2.55 + 8 x 28) - 56 = 8970.3.
    EXPECT_DOUBLE_EQ(plot.areaY, 56);
    EXPECT_NEAR(plot.areaHeight, 8970.3, 1e-9);
    const double charWidth = QFontMetricsF(plot.baseFont).averageCharWidth();
    EXPECT_GT(charWidth, 0);
    EXPECT_NEAR(plot.areaX, 1.3 * (0.9 * 294 + 7.2 * charWidth) + 112, 1e-9);
    EXPECT_NEAR(plot.areaWidth, 10000 - 56 - plot.areaX, 1e-9);

    // A view twice as tall as wide: the title font follows item scale y.
    plot.SetTextScale(1, 2);
    EXPECT_EQ(plot.titleFontPoints, 588);
    EXPECT_EQ(plot.baseFont.stretch(), 100);
}

TEST_F(FullPlot, ItemRoundTrips)
{
    const double xSpan = 100, ySpan = 200;
    for (double x : {0.0, 13.7, 50.0, 99.99, 100.0}) {
        const double item = plot.XToItem(x, true);
        EXPECT_EQ(item, std::trunc(item));
        // Truncation moves the item by less than one unit toward the left.
        const double back = plot.ItemToX(item);
        EXPECT_LE(back, x + 1e-9 * xSpan);
        EXPECT_GE(back, x - xSpan / plot.areaWidth - 1e-9 * xSpan);
    }
    for (double y : {0.0, 13.7, 150.0, 200.0})
        EXPECT_NEAR(plot.ItemToY(plot.YToItem(y, true)), y, 1e-9 * ySpan);
    // The bottom of the plot area is y's lower end, its top the upper end.
    EXPECT_DOUBLE_EQ(plot.YToItem(0, true), plot.areaY + plot.areaHeight);
    EXPECT_DOUBLE_EQ(plot.YToItem(200, true), plot.areaY);
    EXPECT_DOUBLE_EQ(plot.ItemToXUnclamped(plot.areaX + 2 * plot.areaWidth), 200);

    // Logarithmic y: the item maps back to log10 of the value.
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 100, 1, 1e5, true, false, false);
    const double logSpan = plot.axes.yHigh - plot.axes.yLow;
    for (double y : {1.0, 37.0, 1e4})
        EXPECT_NEAR(plot.ItemToY(plot.YToItem(y, true)), std::log10(y), 1e-9 * logSpan);
}

TEST_F(FullPlot, ZoomAndReset)
{
    Band(20, 50, 60, 150);
    plot.ZoomToRectangle();
    EXPECT_TRUE(plot.zoomActive);
    EXPECT_TRUE(plot.axesChanged);
    // The band's edges come back to within a scene unit (100 / 900 of x per unit).
    EXPECT_NEAR(plot.axes.xLow, 20, 0.25);
    EXPECT_NEAR(plot.axes.xHigh, 60, 0.25);
    EXPECT_NEAR(plot.axes.yLow, 50, 0.5);
    EXPECT_NEAR(plot.axes.yHigh, 150, 0.5);
    EXPECT_EQ(plot.homeXMax, 100);
    EXPECT_EQ(plot.homeYMax, 200);

    // Zooming again zooms further.
    Band(30, 80, 40, 100);
    plot.ZoomToRectangle();
    EXPECT_NEAR(plot.axes.xLow, 30, 0.1);
    EXPECT_NEAR(plot.axes.xHigh, 40, 0.1);
    EXPECT_LT(plot.axes.yHigh - plot.axes.yLow, 25);

    // A builder's new frame while zoomed changes the axes, not the home ranges.
    plot.SetupFrame(0, 0, 1000, 1000, 0, 0, 50, 0, 100, false, true, false);
    EXPECT_EQ(plot.axes.xHigh, 50);
    EXPECT_EQ(plot.homeXMax, 100);

    plot.ResetZoom();
    EXPECT_FALSE(plot.zoomActive);
    EXPECT_EQ(plot.axes.xLow, 0);
    EXPECT_EQ(plot.axes.xHigh, 100);
    EXPECT_EQ(plot.axes.yLow, 0);
    EXPECT_EQ(plot.axes.yHigh, 200);

    plot.ScaleYMax(2);
    EXPECT_EQ(plot.axes.yHigh, 400);
}

TEST_F(FullPlot, ZoomKeepsAnInvertedAxisAndLogScales)
{
    plot.InvertXAxis();
    ASSERT_GT(plot.axes.xLow, plot.axes.xHigh);
    Band(70, 50, 30, 150); // value 70 lies left of 30 on the inverted axis
    plot.ZoomToRectangle();
    EXPECT_NEAR(plot.axes.xLow, 70, 0.25);
    EXPECT_NEAR(plot.axes.xHigh, 30, 0.25);

    plot.ResetZoom();
    plot.SetupFrame(0, 0, 1000, 1000, 2, 1, 1e4, 1, 1e4, true, false, true);
    Band(10, 10, 1000, 1000);
    plot.ZoomToRectangle();
    // Axis coordinates of the zoomed log axes are decades of the band's ends.
    EXPECT_NEAR(plot.axes.xLow, 1, 0.02);
    EXPECT_NEAR(plot.axes.yLow, 1, 0.02);
    EXPECT_EQ(plot.axes.xLog, 1);
    plot.ResetZoom();
    EXPECT_EQ(plot.axes.xLinHigh, 1e4);
    EXPECT_EQ(plot.axes.yLinHigh, 1e4);
}

TEST_F(FullPlot, ZoomIgnored)
{
    const PlotAxes before = plot.axes;
    // A band left of the plot area: both x ends fall on the left edge.
    plot.zoomBand[0] = 0;
    plot.zoomBand[2] = 2;
    plot.zoomBand[1] = 100;
    plot.zoomBand[3] = 500;
    plot.zoomRectangleDrawn = true;
    plot.ZoomToRectangle();
    EXPECT_FALSE(plot.zoomActive);
    EXPECT_FALSE(plot.zoomRectangleDrawn);
    EXPECT_EQ(plot.axes.xHigh, before.xHigh);

    // The empty band of a click without a drag, in the middle of the plot:
    // not a zoom into a sliver one item unit wide.
    const int click[4] = {500, 500, 499, 499};
    std::copy(click, click + 4, plot.zoomBand);
    plot.ZoomToRectangle();
    EXPECT_FALSE(plot.zoomActive);
    EXPECT_EQ(plot.axes.xLow, before.xLow);
    EXPECT_EQ(plot.axes.yLow, before.yLow);

    // Any band during a Monte-Carlo run.
    for (int state : {0, 2}) {
        plot.runState = state;
        Band(20, 50, 60, 150);
        plot.ZoomToRectangle();
        EXPECT_FALSE(plot.zoomActive);
        EXPECT_EQ(plot.axes.xHigh, before.xHigh);
    }
    plot.runState = 1;
    plot.ZoomToRectangle();
    EXPECT_TRUE(plot.zoomActive);
}

// Level i of a logarithmic scale starting at 1 with 0.25 decades per level lies
// at 10^(0.25 i) (plus 1e-6 decades per level); the arrows move the start by
// one level, 10^0.25 = 1.778.
TEST(TMyPlotColourScale, LevelsAndArrows)
{
    TMyPlot plot;
    plot.CmBtnUp(); // no tables yet: only the start moves
    EXPECT_DOUBLE_EQ(plot.scaleStart, 10);
    plot.scaleStart = 1;
    plot.scaleStep = 0.25;
    plot.AllocateColourLevels();
    plot.BuildZScale();
    EXPECT_NEAR(plot.colourLevels[1][16].value, 4 + 16e-6, 1e-12);
    EXPECT_NEAR(plot.colourLevels[0][16].value, std::pow(10.0, 4 + 16e-6), 1e-6);
    const int levels[] = {0, 9, 16};
    for (int i : levels) {
        EXPECT_EQ(plot.colourLevels[0][i].colour, QColor(ColourTableA[i])) << i;
        EXPECT_EQ(plot.colourLevels[1][i].colour, QColor(ColourTableA[i])) << i;
        EXPECT_EQ(plot.colourLevels[2][i].colour, QColor(ColourTableB[i])) << i;
        EXPECT_EQ(plot.colourLevels[3][i].colour, QColor(ColourTableB[i])) << i;
    }
    EXPECT_EQ(plot.colourLevels[0][9].colour.name(), "#ffff00");
    EXPECT_EQ(plot.colourLevels[2][16].colour.name(), "#000000");

    plot.CmBtnUp();
    EXPECT_NEAR(plot.scaleStart, 1.778279, 1e-6);
    EXPECT_NEAR(plot.colourLevels[1][0].value, 0.25, 1e-12);
    plot.CmBtnDown();
    EXPECT_NEAR(plot.scaleStart, 1, 1e-12);

    plot.logColourScale = false;
    plot.linearStart = 2;
    plot.linearStep = 0.5;
    plot.CmBtnDown();
    EXPECT_EQ(plot.linearStart, 1.5);
    EXPECT_EQ(plot.colourLevels[0][4].value, 3.5); // 1.5 + 4 x 0.5
    EXPECT_EQ(plot.colourLevels[3][4].value, 3.5);
}

// The magnifier and the two arrow labels live in the sub-plot's scene as
// proxies; they go with the sub-plot or with the scene, whichever goes first.
TEST(TMyPlotLabels, ZoomLabelAndScaleArrowsInABareScene)
{
    {
        TMyPlot alone; // never in a scene: its labels are its own
        alone.AddZoomLabel();
        alone.AddScaleArrows();
        EXPECT_FALSE(alone.zoomLabelProxy);
        EXPECT_TRUE(alone.scaleArrows[0]);
    }
    auto *scene = new QGraphicsScene(0, 0, 1000, 1000);
    auto *plot = new TMyPlot;
    plot->setObjectName("plot0");
    scene->addItem(plot);
    plot->SetupFrame(0, 0, 500, 500, 0, 0, 1, 0, 1, false, false, false);
    plot->SetTextScale(1, 1);
    plot->AddZoomLabel();
    ASSERT_TRUE(plot->zoomLabelProxy);
    EXPECT_EQ(plot->zoomLabelProxy->scene(), scene);
    EXPECT_EQ(plot->zoomLabel->objectName(), "plot0_label");

    plot->PlaceZoomLabel(false);
    EXPECT_FALSE(plot->zoomLabelProxy->isVisible());
    // Without a view one pixel is one scene unit over the text scale: the
    // 16-pixel square starts 4 units right of the frame's left edge and
    // 16 + 5 units above its bottom.
    plot->PlaceZoomLabel(true);
    EXPECT_TRUE(plot->zoomLabelProxy->isVisible());
    EXPECT_EQ(plot->zoomLabelProxy->geometry(), QRectF(4, 479, 16, 16));
    plot->SetTextScale(2, 2);
    plot->PlaceZoomLabel(true);
    EXPECT_EQ(plot->zoomLabelProxy->geometry(), QRectF(4, 487, 8, 8)); // 500 - int(8.5) - 5

    {
        // Through a view that shows two pixels per scene unit the square
        // is 16 pixels again.
        QGraphicsView view(scene);
        view.setTransform(QTransform::fromScale(2, 2));
        view.resize(2100, 2100);
        plot->PlaceZoomLabel(true);
        const QRectF place = plot->zoomLabelProxy->geometry();
        EXPECT_EQ(place.size(), QSizeF(8, 8));
        EXPECT_NEAR(place.left(), 4, 1);
        EXPECT_NEAR(place.top(), 487, 1);
    }

    plot->AddScaleArrows();
    ASSERT_TRUE(plot->scaleArrowProxies[0] && plot->scaleArrowProxies[1]);
    EXPECT_EQ(plot->scaleArrows[0]->objectName(), "plot0_btnUp");
    EXPECT_EQ(plot->scaleArrows[1]->objectName(), "plot0_btnDown");
    plot->AllocateColourLevels();
    plot->scaleStart = 1;
    plot->scaleStep = 0.5;
    emit plot->scaleArrows[0]->clicked();
    EXPECT_NEAR(plot->scaleStart, std::sqrt(10.0), 1e-12);
    emit plot->scaleArrows[1]->clicked();
    EXPECT_NEAR(plot->scaleStart, 1, 1e-12);

    // The sub-plot goes first: its proxies leave the scene with it.
    delete plot;
    EXPECT_EQ(scene->items().size(), 0);
    // The scene goes first: it deletes the sub-plot and the proxies once.
    auto *second = new TMyPlot;
    scene->addItem(second);
    second->AddZoomLabel();
    second->AddScaleArrows();
    EXPECT_EQ(scene->items().size(), 4);
    delete scene;
}

TEST(TMyPlotFrame, SmallPlotsKeepTheFormulaFontsAndTitlesTheirStretch)
{
    // A sub-plot 300 pixels square: item scale 0.03, m = 126, below 170.
    TMyPlot plot;
    plot.SetupFrame(0, 0, 300, 300, 0, 0, 1, 0, 1, false, false, false);
    plot.SetTextScale(1, 1);
    EXPECT_EQ(plot.fontPoints, 170);
    EXPECT_EQ(plot.titleFontPoints, 170);
    EXPECT_EQ(plot.baseFont.pointSize(), 170);
    // The title's stretch is 100 / min(u, 1), u = item scale y / x: a plot
    // twice as wide as high (u = 0.5) stretches it to 200, the base font to
    // 50; a plot taller than wide (u = 2) keeps 100 for both.
    const struct
    {
        double sy;
        int title, base;
    } cases[] = {{0.5, 200, 50}, {2, 100, 100}, {1, 100, 100}};
    for (const auto &c : cases) {
        plot.SetTextScale(1, c.sy);
        EXPECT_EQ(plot.titleFont.stretch(), c.title) << c.sy;
        EXPECT_EQ(plot.baseFont.stretch(), c.base) << c.sy;
    }
}
