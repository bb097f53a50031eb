// Spot labels with their halo and the read-out box of the picked point. The
// texts are caught by a recording paint device (place, colour, weight), so
// the tests read exactly what is written without depending on fonts.
#include "core/numerics/phys_value.h"
#include "plot/marked_text.h"
#include "plot/tmyplot.h"
#include "text_recorder.h"
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

using text_recorder::Device;

struct Readout : ::testing::Test
{
    TMyPlot plot;
    void SetUp() override
    {
        plot.SetupFrame(0, 0, 900, 1000, 2, 0, 100, 0, 100, false, false, false);
        plot.SetTextScale(2, 2);
    }
    template <typename F> void Paint(Device &device, F draw)
    {
        QPainter painter(&device);
        painter.scale(2, 2);
        painter.setTransform(plot.transform(), true);
        draw(painter);
    }
    void PaintReadout(Device &device)
    {
        Paint(device, [&](QPainter &p) { plot.DrawPickedPoint(&p); });
    }
    void PaintLabels(Device &device)
    {
        Paint(device, [&](QPainter &p) { plot.DrawCellLabels(&p); });
    }
    // Sizes of the read-out: r, R = 1.4 r and the gap a.
    double R() const { return 1.4 * plot.fontPoints * 0.7 * 0.7; }
    int A() const { return 0.15 * R() > 2 ? static_cast<int>(0.15 * R()) : 2; }
    void AddSpot(double x, double y, double width, double value, const char *label, bool shown = true)
    {
        PlotSpot spot;
        spot.x = x;
        spot.y = y;
        spot.xWidth = spot.yWidth = width;
        spot.value = value;
        spot.label = label;
        spot.shown = shown;
        plot.spots.push_back(std::move(spot));
        plot.itemCount = static_cast<int>(plot.spots.size());
    }
};

} // namespace

TEST_F(Readout, NothingPickedDrawsNothing)
{
    for (int kind : {20, 25, 35}) {
        plot.kind = kind;
        plot.pickedCell = 3;
        plot.pickedX = -777;
        Device device;
        PaintReadout(device);
        EXPECT_TRUE(device.engine.pieces.empty()) << kind;
        EXPECT_TRUE(device.engine.rects.empty()) << kind;
        EXPECT_EQ(plot.pickedCell, 3);
        EXPECT_EQ(plot.colourStripHeight, 2500);
    }
}

TEST_F(Readout, IdentificationPlotOnlyWithoutARunningRun)
{
    plot.Init2DMap(20);
    plot.pickedX = 40;
    plot.pickedY = 60;
    const struct
    {
        int runState;
        bool drawn;
    } cases[] = {{-1, true}, {0, false}, {1, true}, {2, false}};
    for (const auto &c : cases) {
        plot.runState = c.runState;
        plot.colourStripHeight = 2500;
        Device device;
        PaintReadout(device);
        EXPECT_EQ(device.engine.rects.size(), c.drawn ? 2u : 0u) << c.runState;
        if (!c.drawn) {
            EXPECT_TRUE(device.engine.pieces.empty());
            EXPECT_EQ(plot.colourStripHeight, 2500);
            continue;
        }
        // Yellow box of five lines, white box of three below it; the strip
        // ends under the white box: a + y2 + 3 (a + R), y2 = top + 5 (a + R) + 2a.
        const double a = A(), r = R();
        const int top = static_cast<int>(plot.areaY);
        const int y2 = static_cast<int>(top + 5 * (a + r) + 2 * a);
        EXPECT_DOUBLE_EQ(plot.colourStripHeight, a + y2 + 3 * (a + r));
        EXPECT_EQ(device.engine.rectFills[0], QColor(255, 255, 0));
        EXPECT_EQ(device.engine.rectFills[1], QColor(255, 255, 255));
        // Nothing under the point: its coordinates, and the channel header.
        EXPECT_TRUE(device.Find("X=40"));
        EXPECT_TRUE(device.Find("Y=60"));
        const auto channels = device.Find("Channels:");
        ASSERT_TRUE(channels);
        EXPECT_EQ(channels->colour, QColor(0, 0, 255));
        EXPECT_EQ(plot.pickedCell, -1);
    }
}

TEST_F(Readout, PickedSpotFirstInListWithChannels)
{
    plot.Init2DMap(20);
    plot.scaleStart = 10; // threshold
    AddSpot(50, 50, 5, 1e6, "hidden", false);
    AddSpot(50, 50, 5, 5, "below");
    AddSpot(52, 51, 5, 12345.6, "first");
    AddSpot(50, 50, 5, 7e4, "second");
    PhysValue cx, cy; // channel = 2 x value + 10 and 0.5 x value - 1
    cx.SetInverse(2, 10);
    cy.SetInverse(0.5, -1);
    plot.SetXCalibration(&cx);
    plot.SetYCalibration(&cy);
    plot.pickedX = 53;
    plot.pickedY = 48;
    Device device;
    PaintReadout(device);
    EXPECT_EQ(plot.pickedCell, 2);
    const auto label = device.Find("first");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->colour, QColor(255, 0, 0));
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->stretch, plot.baseFont.stretch() + 30);
    const auto events = device.Find("Events:");
    ASSERT_TRUE(events);
    EXPECT_EQ(events->colour, QColor(0, 0, 255));
    EXPECT_FALSE(events->bold);
    EXPECT_EQ(events->stretch, plot.baseFont.stretch() + 15);
    EXPECT_TRUE(device.Find("1.235e+4")); // "%.3e", exponent zeros trimmed
    EXPECT_TRUE(device.Find("X=52"));     // the spot's centre, not the picked point
    EXPECT_TRUE(device.Find("Y=51"));
    EXPECT_FALSE(device.Find("X=53"));
    // Channels: 53 x 2 + 10 and 48 x 0.5 - 1.
    EXPECT_TRUE(device.Find("X=116"));
    EXPECT_TRUE(device.Find("Y=23"));
    EXPECT_TRUE(device.Find("Channels:"));

    // Outside every spot: the point itself, no calibrated lines without calibrations.
    plot.SetXCalibration(nullptr);
    plot.SetYCalibration(nullptr);
    plot.pickedX = 90;
    Device outside;
    PaintReadout(outside);
    EXPECT_EQ(plot.pickedCell, -1);
    EXPECT_TRUE(outside.Find("X=90"));
    EXPECT_TRUE(outside.Find("Y=48"));
    EXPECT_EQ(outside.Lines().size(), 3u);
}

TEST_F(Readout, ChartPlotCell)
{
    plot.Init2DMap(25);
    plot.logColourScale = false;
    plot.linearStart = 0.1;
    plot.cells.push_back({10, 0.5, 20, 0.5, 0.05, 0, QString()}); // below the threshold
    plot.cells.push_back({10, 0.5, 20, 0.5, 0.5, 0, QString()});
    plot.itemCount = 2;
    plot.pickedX = 10.2;
    plot.pickedY = 19.6;
    Device device;
    PaintReadout(device);
    const auto name = device.Find("Z-value");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->colour, QColor(255, 0, 0));
    EXPECT_TRUE(name->bold);
    const auto value = device.Find("0.500 mb");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->colour, QColor(Qt::black));
    const double a = A(), r = R();
    EXPECT_DOUBLE_EQ(plot.colourStripHeight, static_cast<int>(plot.areaY) + 2 * (a + r) + a);
    ASSERT_EQ(device.engine.rects.size(), 1u);

    // Values: logarithmic or above 1e5 in "%.1e", up to 10 "%.3f", else "%.1f".
    const struct
    {
        bool log;
        double v;
        const char *text;
    } values[] = {{false, 250000, "2.5e+5 mb"},
                  {false, 10, "10.000 mb"},
                  {false, 10.5, "10.5 mb"},
                  {true, 0.5, "5.0e-1 mb"}};
    for (const auto &c : values) {
        plot.logColourScale = c.log;
        plot.scaleStart = 0.1;
        plot.cells[1].value = c.v;
        Device d;
        PaintReadout(d);
        EXPECT_TRUE(d.Find(c.text)) << c.text;
    }

    // With axis codes N (2) and Z (0) the cell names its nucleus: 12C.
    plot.logColourScale = false;
    plot.cells[1] = {6, 0.5, 6, 0.5, 3, 0, QString()};
    plot.xAxisCode = 2;
    plot.yAxisCode = 0;
    plot.pickedX = 6;
    plot.pickedY = 6;
    Device nucleus;
    PaintReadout(nucleus);
    QString red;
    for (const auto &p : nucleus.engine.pieces)
        if (p.colour == QColor(255, 0, 0)) red += p.text;
    EXPECT_EQ(red, "12C");

    // Nothing under the point: the first three letters of the titles and the
    // coordinates ("Neutrons" keeps its "e": only the number is shortened).
    plot.SetAxisTitleTexts("Neutrons", "Z");
    plot.pickedX = 40.25;
    plot.pickedY = 30;
    Device empty;
    PaintReadout(empty);
    EXPECT_TRUE(empty.Find("Neu=40.2") || empty.Find("Neu=40.3"));
    EXPECT_TRUE(empty.Find("Z=30"));
}

// Nine copies of each label, each dropped alone when it leaves the plot area.
TEST_F(Readout, HaloLabels)
{
    plot.Init2DMap(20);
    AddSpot(50, 50, 3, 100, "Fe");
    Device device;
    PaintLabels(device);
    int white = 0, magenta = 0, black = 0;
    for (const auto &p : device.engine.pieces) {
        if (p.text != "F") continue;
        white += p.colour == Qt::white;
        magenta += p.colour == Qt::magenta;
        black += p.colour == Qt::black;
    }
    EXPECT_EQ(white, 1);
    EXPECT_EQ(magenta, 4);
    EXPECT_EQ(black, 4);

    // The spot moved so that the copy 16 units right just leaves the area,
    // the one 8 units right not: only that copy goes.
    Device measure;
    int halfWidth = 0;
    {
        QPainter painter(&measure);
        QFont font = plot.baseFont;
        font.setPointSize(static_cast<int>(plot.fontPoints * 0.6));
        painter.setFont(font);
        halfWidth = DrawMarkedText(&painter, 0, 0, "Fe", 1, -1, nullptr, nullptr);
    }
    const double right = plot.areaX + plot.areaWidth;
    plot.spots[0].x = plot.ItemToX(right - halfWidth - 12);
    plot.spots[0].xWidth = 0.5;
    Device edge;
    PaintLabels(edge);
    int copies = 0;
    for (const auto &p : edge.engine.pieces) copies += p.text == "F";
    EXPECT_EQ(copies, 8);

    // Below the threshold, hidden, or narrower than one item unit: no label.
    const struct
    {
        double value, width;
        bool shown;
    } none[] = {{0.5, 3, true}, {100, 3, false}, {100, 1e-6, true}};
    for (const auto &c : none) {
        plot.spots[0].x = 50;
        plot.spots[0].value = c.value;
        plot.spots[0].xWidth = plot.spots[0].yWidth = c.width;
        plot.spots[0].shown = c.shown;
        Device d;
        PaintLabels(d);
        EXPECT_TRUE(d.engine.pieces.empty()) << c.value << " " << c.width;
    }
    plot.spots[0].value = 100;
    plot.spots[0].xWidth = plot.spots[0].yWidth = 3;
    plot.spots[0].shown = true;
    plot.ToggleLabels();
    Device off;
    PaintLabels(off);
    EXPECT_TRUE(off.engine.pieces.empty());
}
