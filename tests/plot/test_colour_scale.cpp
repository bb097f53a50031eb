// Two-dimensional map set-up and the colour-scale legend. The legend is
// rendered offscreen; its boxes are found at item places worked out from the
// legend geometry (font size, gap and step) and sampled there, so the tests
// do not depend on the machine's fonts.
#include "plot/tmyplot.h"

#include "text_recorder.h"
#include "widgets/chart_colours.h"

#include "core/distributions/distribution.h"
#include "files/global_state.h"
#include "widgets/small_widgets.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Sets the plot threshold of the options for one test.
struct ThresholdScope
{
    PlotDetectorSettings settings;
    PlotDetectorSettings *saved = PlotOptions;
    explicit ThresholdScope(double threshold)
    {
        settings.Threshold2D = threshold;
        PlotOptions = &settings;
    }
    ~ThresholdScope() { PlotOptions = saved; }
};

// A sub-plot whose frame leaves the right tenth of a 1000 x 1000 scene to the
// legend strip, drawn on a 2000 x 2000 picture.
void Place(TMyPlot &plot)
{
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 100, 0, 100, false, false, false);
    plot.SetTextScale(2, 2);
}

// Renders the legend; with a name it is also written as
// <build>/screenshots/<name>.png (a loop over cases writes its last one).
QImage RenderLegend(TMyPlot &plot, const char *name = nullptr)
{
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        painter.setTransform(plot.transform(), true);
        plot.DrawColourScale(&painter);
    }
    if (name) WriteScreenshot(image, name);
    return image;
}

// Legend geometry as the legend states it: gap g and step S from the base
// font size; box i spans item y t(i) + g .. t(i) + 3g + S - 1 with
// t(i) = B - (i + 1)(3g + S) - g.
struct LegendGeometry
{
    int g, S, B, x1, x2;
    explicit LegendGeometry(const TMyPlot &plot)
    {
        const double s = plot.fontPoints * 0.7 * 0.8;
        const bool narrow = plot.kind == 35 && plot.legendClasses.size() > 35;
        g = narrow ? 1 : 2;
        S = narrow ? static_cast<int>(0.72 * s * 1.4 + 3) : static_cast<int>(1.4 * s + 1);
        B = static_cast<int>(plot.areaY + plot.areaHeight);
        x1 = plot.kind == 35 ? 10010 : 10200;
        x2 = plot.kind == 35 ? 10000 * 1000 / TMyPlot::ClassBoardChartRight - 25 : 10899;
    }
    int Top(int i) const { return B - (i + 1) * (3 * g + S) - g; }
};

// Share of the pixels inside box i (inset by a few item units from its
// outline) that have the colour; the level label covers part of the box.
double Share(const QImage &image, const TMyPlot &plot, const LegendGeometry &l, int i, const QColor &colour)
{
    const int inset = 12;
    const int left = static_cast<int>((l.x1 + inset) * plot.itemScaleX);
    const int right = static_cast<int>((l.x2 - inset) * plot.itemScaleX);
    const int top = static_cast<int>((l.Top(i) + l.g + inset) * plot.itemScaleY);
    const int bottom = static_cast<int>((l.Top(i) + 3 * l.g + l.S - 1 - inset) * plot.itemScaleY);
    int hits = 0, all = 0;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y, ++all)
            if ((image.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff)) ++hits;
    return all ? double(hits) / all : 0;
}

} // namespace

TEST(Init2DMap, ScaleStartsAtThresholdOfAtLeastOne)
{
    const struct
    {
        double threshold, start;
    } cases[] = {{0.2, 1.0}, {50, 50}, {1e-10, 1.0}};
    for (const auto &c : cases) {
        ThresholdScope scope(c.threshold);
        TMyPlot plot;
        plot.Init2DMap(25);
        EXPECT_EQ(plot.scaleStart, c.start) << c.threshold;
        EXPECT_EQ(plot.linearStart, c.start) << c.threshold;
        // Level 0 of the decade table is the start itself (10^log10(start)).
        EXPECT_NEAR(plot.colourLevels[0][0].value, c.start, 1e-12 * c.start);
    }
    ThresholdScope none(0);
    PlotOptions = nullptr; // options not loaded: the scale starts at 1
    TMyPlot plot;
    plot.Init2DMap(27);
    EXPECT_EQ(plot.scaleStart, 1.0);
}

TEST(Init2DMap, ReplacesCurvesWithFreshLevels)
{
    ThresholdScope scope(10);
    TMyPlot plot;
    distribution d(0, 10, 10);
    for (int i = 0; i <= 10; ++i) d.values[i] = i;
    const distribution *pointers[] = {&d, &d};
    const char *legends[] = {"a", "b"};
    const double weights[] = {1, 1};
    plot.SetDistributions(2, pointers, legends, weights, 1, false, 3, false);
    ASSERT_EQ(plot.itemCount, 2);
    plot.scaleStep = 0.5;

    plot.Init2DMap(27);
    EXPECT_EQ(plot.kind, 27);
    EXPECT_EQ(plot.itemCount, 0);
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_TRUE(plot.colourMode);
    ASSERT_TRUE(plot.colourTablesExist);
    // log10(10) + 4 (0.5 + 1e-6) = 3.000004 decades at level 4.
    EXPECT_NEAR(plot.colourLevels[1][4].value, 3.000004, 1e-12);
    EXPECT_NEAR(plot.colourLevels[0][4].value, std::pow(10.0, 3.000004), 1e-9);
    for (int i : {0, 8, 16}) {
        EXPECT_EQ(plot.colourLevels[0][i].colour, QColor(ColourTableA[i])) << i;
        EXPECT_EQ(plot.colourLevels[2][i].colour, QColor(ColourTableB[i])) << i;
    }
}

// Box count by kind and run state; level i in its colour with level 0 at
// the bottom, nothing where the next box would be.
TEST(ColourScaleLegend, BoxesByKindAndRun)
{
    const struct
    {
        int kind, runState, boxes;
        bool colourMode;
    } cases[] = {{25, -1, 17, true}, {25, -1, 17, false}, {27, -1, 17, true}, {27, 0, 15, true},
                 {27, 1, 15, true},  {27, 2, 15, true},   {29, 0, 17, true},  {29, -1, 17, true},
                 {4, -1, 15, true},  {4, 0, 15, true}};
    ThresholdScope scope(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " run " << c.runState);
        TMyPlot plot;
        Place(plot);
        plot.Init2DMap(c.kind);
        plot.runState = c.runState;
        plot.colourMode = c.colourMode;
        EXPECT_EQ(plot.ColourScaleBoxCount(), c.boxes);
        const QImage image = RenderLegend(plot, &c == std::end(cases) - 1 ? "plot_colour_scale" : nullptr);
        const LegendGeometry l(plot);
        for (int i = 0; i < c.boxes; ++i) {
            const QColor colour(c.colourMode ? ColourTableA[i] : ColourTableB[i]);
            EXPECT_GT(Share(image, plot, l, i, colour), 0.4) << "level " << i;
        }
        EXPECT_EQ(Share(image, plot, l, c.boxes, Qt::white), 1.0);
    }
}

TEST(ColourScaleLegend, LevelLabels)
{
    TMyPlot plot;
    plot.Init2DMap(25);
    plot.logColourScale = false;
    plot.linearStep = 1;
    const struct
    {
        double value;
        const char *text;
    } linear[] = {{0.005, "5.0e-3"}, {0.5, "0.500"}, {25, "25.0"}, {250000, "2.50000e+5"}, {-0.25, "-0.250"}};
    for (const auto &c : linear) {
        plot.linearStart = c.value;
        plot.BuildZScale();
        EXPECT_EQ(plot.ColourScaleLabel(0), c.text) << c.value;
    }

    // Levels close together for their size get the digits that tell them
    // apart, and each label reads back within half a step of its level: a
    // linear scale in steps of a tenth (and of a millionth) of its start, a
    // logarithmic one in tenths of a decade.
    const struct
    {
        bool logarithmic;
        double start, step;
    } close[] = {{false, 1e12, 1e11}, {false, 2e6, 2},      {false, 20, 0.01},
                 {false, 0.2, 1e-5},  {false, 0.001, 1e-5}, {true, 1e12, 0.1}};
    for (const auto &c : close) {
        SCOPED_TRACE(c.start);
        TMyPlot scale;
        scale.Init2DMap(25);
        scale.logColourScale = c.logarithmic;
        scale.linearStart = scale.scaleStart = c.start;
        scale.linearStep = scale.scaleStep = c.step;
        scale.BuildZScale();
        for (int i = 0; i + 1 < ColourLevelCount; ++i)
            EXPECT_NE(scale.ColourScaleLabel(i), scale.ColourScaleLabel(i + 1)) << i;
        for (int i = 0; i < ColourLevelCount; ++i) {
            const double level = scale.colourLevels[0][i].value;
            const double halfStep = c.logarithmic ? level * (std::pow(10.0, c.step / 2) - 1) : c.step / 2;
            EXPECT_NEAR(scale.ColourScaleLabel(i).toDouble(), level, halfStep) << i;
        }
    }

    // Logarithmic scale from 1 in whole decades: level 3 stands for 10^3.000003.
    const struct
    {
        int kind, runState;
        const char *text;
    } logarithmic[] = {{25, -1, "1e+3"}, {4, -1, "1000"}, {6, -1, "1000"},
                       {26, 0, "3"},     {27, 1, "3"},    {29, 0, "1.0e+3"}};
    for (const auto &c : logarithmic) {
        TMyPlot map;
        map.Init2DMap(c.kind);
        map.runState = c.runState;
        EXPECT_EQ(map.ColourScaleLabel(3), c.text) << c.kind << " " << c.runState;
    }

    TMyPlot classes;
    classes.Init2DMap(35);
    classes.legendClasses = {{"stable", Qt::gray}, {QString(), Qt::red}};
    EXPECT_EQ(classes.ColourScaleLabel(0), "stable");
    EXPECT_EQ(classes.ColourScaleLabel(1), "2");

    // The labels are painted: white text inside the boxes of a kind-26 map
    // with a run (exponents).
    TMyPlot painted;
    Place(painted);
    painted.Init2DMap(26);
    painted.runState = 0;
    const QImage image = RenderLegend(painted, "plot_colour_scale_exponents");
    const LegendGeometry l(painted);
    // (white, or a dark shade of it on a light box).
    const QColor text = ReadableTextColour(Qt::white, QColor(ColourTableA[5]));
    EXPECT_GT(Share(image, painted, l, 5, text), 0.01);
    EXPECT_GT(Share(image, painted, l, 5, QColor(ColourTableA[5])), 0.4);
}

// The level labels stand out from every box: a white label on the yellow
// box of level 9 would have a contrast of 1.07 (WCAG 2) and could not be
// read; there the label takes a dark shade, so the box holds pixels of a
// contrast of at least 3 with its colour.
TEST(ColourScaleLegend, LabelsOnLightBoxesCanBeRead)
{
    TMyPlot plot;
    Place(plot);
    plot.Init2DMap(25);
    ASSERT_TRUE(plot.colourMode);
    const QImage image = RenderLegend(plot, "plot_colour_scale_light_boxes");
    const LegendGeometry l(plot);
    for (int level : {2, 4, 9}) { // light blue, light green, yellow
        const QColor box(ColourTableA[level]);
        ASSERT_LT(ContrastRatio(Qt::white, box), 1.6) << level;
        const int left = static_cast<int>(l.x1 * plot.itemScaleX) + 3;
        const int right = static_cast<int>(l.x2 * plot.itemScaleX) - 3;
        const int top = static_cast<int>((l.Top(level) + l.g) * plot.itemScaleY) + 3;
        const int bottom = static_cast<int>((l.Top(level) + 3 * l.g + l.S - 1) * plot.itemScaleY) - 3;
        int readable = 0;
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
                if (ContrastRatio(QColor(image.pixel(x, y)), box) >= 3) ++readable;
        EXPECT_GT(readable, 20) << level;
    }
}

// Many classes take the narrow font with gap 1, few the normal one; every
// class box shows its class colour.
TEST(ColourScaleLegend, ClassChartBoxes)
{
    for (int count : {40, 30}) {
        SCOPED_TRACE(count);
        TMyPlot plot;
        Place(plot);
        plot.Init2DMap(35);
        for (int i = 0; i < count; ++i)
            plot.legendClasses.push_back({i % 3 ? QString("c%1").arg(i) : QString(),
                                          QColor::fromHsv((i * 37) % 360, 200, 120 + (i * 5) % 100).toRgb()});
        EXPECT_EQ(plot.ColourScaleBoxCount(), count);
        const QImage image = RenderLegend(plot, count == 30 ? "plot_colour_scale_classes" : nullptr);
        const LegendGeometry l(plot);
        EXPECT_EQ(l.g, count > 35 ? 1 : 2);
        for (int i = 0; i < count; ++i)
            EXPECT_GT(Share(image, plot, l, i, plot.legendClasses[i].colour), 0.3) << "class " << i;
    }
    TMyPlot empty;
    Place(empty);
    empty.Init2DMap(35);
    const QImage image = RenderLegend(empty, "plot_colour_scale_empty");
    // Without classes the strip stays empty.
    int painted = 0;
    for (int x = 1800; x < 2000; ++x)
        for (int y = 0; y < 2000; ++y) painted += QColor(image.pixel(x, y)) != Qt::white;
    EXPECT_EQ(painted, 0);
}

// Long class names are written in a smaller font, each inside its box; short
// ones keep the full size.
TEST(ColourScaleLegend, LongClassNamesStayInsideTheirBoxes)
{
    TMyPlot plot;
    Place(plot);
    plot.Init2DMap(35);
    const QString names[] = {"Spontaneous fission & Beta+ decay", "Beta- & Beta-n decay", "Stable"};
    for (const QString &name : names) plot.legendClasses.push_back({name, Qt::darkGray});
    text_recorder::Device device;
    {
        QPainter painter(&device);
        painter.scale(2, 2);
        painter.setTransform(plot.transform(), true);
        plot.DrawColourScale(&painter);
    }
    const LegendGeometry l(plot);
    int lines = 0;
    for (const auto &line : device.Lines()) {
        std::vector<double> xs;
        for (const auto &p : device.engine.pieces)
            if (std::lround(p.at.y()) == std::lround(line.at.y())) xs.push_back(p.at.x());
        const auto [first, last] = std::minmax_element(xs.begin(), xs.end());
        EXPECT_GT(*first, l.x1) << line.text.toStdString();
        EXPECT_LT(*last, l.x2 - 10) << line.text.toStdString();
        ++lines;
    }
    EXPECT_GE(lines, 3);
}

// The arrow labels sit above the highest box and below the lowest; class
// charts and histograms never show them, runs only on the deposition map.
TEST(ColourScaleLegend, ArrowLabels)
{
    const struct
    {
        int kind, runState;
        bool shown;
    } cases[] = {{25, -1, true}, {27, -1, true}, {27, 0, false},
                 {29, 0, true},  {4, -1, false}, {35, -1, false}};
    ThresholdScope scope(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " run " << c.runState);
        QGraphicsScene scene(0, 0, 1000, 1000);
        auto *plot = new TMyPlot;
        scene.addItem(plot);
        Place(*plot);
        plot->AddScaleArrows();
        plot->Init2DMap(c.kind);
        plot->runState = c.runState;
        if (c.kind == 35) plot->legendClasses = {{"a", Qt::red}, {"b", Qt::blue}};
        const QRectF before = plot->scaleArrowProxies[0]->geometry();
        RenderLegend(*plot, &c == std::end(cases) - 1 ? "plot_colour_scale_arrows" : nullptr);
        if (!c.shown) {
            EXPECT_TRUE(plot->arrowRects[0].isNull());
            EXPECT_EQ(plot->scaleArrowProxies[0]->geometry(), before);
            continue;
        }
        const LegendGeometry l(*plot);
        const int n = plot->ColourScaleBoxCount();
        // Scene = item x 0.09 (900-unit frame over 10000 units), y x 0.1.
        const QRectF up = plot->scaleArrowProxies[0]->geometry();
        const QRectF down = plot->scaleArrowProxies[1]->geometry();
        const double highestTop = (l.Top(n - 1) + l.g) * 0.1, lowestBottom = l.B * 0.1;
        EXPECT_NEAR(up.bottom(), highestTop - 5, 1.01);
        EXPECT_NEAR(up.height(), 40, 1.01);
        EXPECT_NEAR(up.left(), 10350 * 0.09, 0.51);
        EXPECT_NEAR(up.width(), 36, 1.01);
        EXPECT_NEAR(down.top(), lowestBottom + 5, 1.01);
        EXPECT_NEAR(down.height(), 40, 1.01);
        EXPECT_LT(up.bottom(), highestTop);
        EXPECT_GT(down.top(), lowestBottom);
    }
}

TEST(ColourScaleLegend, PressingAnArrowMovesTheScaleOneLevel)
{
    ThresholdScope scope(1);
    QGraphicsScene scene(0, 0, 1000, 1000);
    auto *plot = new TMyPlot;
    scene.addItem(plot);
    Place(*plot);
    plot->AddScaleArrows();
    plot->Init2DMap(25);
    EXPECT_EQ(plot->ColourScaleLabel(0), "1e+0");
    QTest::mouseClick(plot->scaleArrows[0], Qt::LeftButton);
    EXPECT_NEAR(plot->scaleStart, 10, 1e-12);
    EXPECT_EQ(plot->ColourScaleLabel(0), "1e+1");
    QTest::mouseClick(plot->scaleArrows[1], Qt::LeftButton);
    QTest::mouseClick(plot->scaleArrows[1], Qt::LeftButton);
    EXPECT_NEAR(plot->scaleStart, 0.1, 1e-12);
    EXPECT_EQ(plot->ColourScaleLabel(0), "1e-1");
}
