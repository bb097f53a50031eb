// Chart-of-nuclides plots rendered offscreen. Pixels are sampled at cell
// centres found through the axis record; the expected colour levels are
// worked out by hand in the tables (whole decades from 1).
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "text_recorder.h"

#include "core/nucleardata/chart_maps.h"
#include "files/ini_settings.h"
#include "widgets/chart_colours.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <cstring>

namespace {

int Distance(QRgb a, const QColor &b)
{
    return std::max(
        {std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// A chart of x 0..20 and y 0..20 on a 2000 x 2000 picture, the legend strip
// inside the scene.
struct ChartPlot : ::testing::Test
{
    TMyPlot plot;
    QImage image;
    void SetUp() override
    {
        plot.SetupFrame(0, 0, 900, 1000, 2, 0, 20, 0, 20, false, false, false);
        plot.SetTextScale(2, 2);
        plot.mapOptions[5] = 0;                                    // no grid lines through the sampled cells
        plot.identLabelStyle.Show = plot.valueLabelStyle.Show = 2; // boxes only
    }
    // Cells of half-width 0.5 at (x_i, y_i) with values v_i; a logarithmic
    // scale of whole decades from 1.
    void Cells(const std::vector<std::array<double, 3>> &xyv)
    {
        std::vector<double> x, y, v, h(xyv.size(), 0.5);
        for (const auto &c : xyv) {
            x.push_back(c[0]);
            y.push_back(c[1]);
            v.push_back(c[2]);
        }
        plot.SetCells(static_cast<int>(xyv.size()), x.data(), h.data(), y.data(), h.data(), v.data(), true,
                      25, nullptr, nullptr);
        plot.logColourScale = true;
        plot.scaleStart = 1;
        plot.scaleStep = 1;
        plot.BuildZScale();
        plot.colourMode = true;
    }
    void Render(const char *name)
    {
        image = QImage(2000, 2000, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(2, 2);
            painter.setTransform(plot.transform(), true);
            plot.paint(&painter, nullptr, nullptr);
        }
        WriteScreenshot(image, name);
    }
    QRgb At(double x, double y) const
    {
        return image.pixel(static_cast<int>(plot.XToItem(x, false) * plot.itemScaleX),
                           static_cast<int>(plot.YToItem(y, false) * plot.itemScaleY));
    }
};

} // namespace

TEST_F(ChartPlot, CellsTakeTheLevelColourOfTheirValue)
{
    // Level i covers 10^i .. 10^(i+1); 1e20 lies above the top level 16;
    // 0.5 lies below the scale start 1 and is not drawn.
    const struct
    {
        double x, value;
        int level;
    } cases[] = {{2, 3, 0},      {4, 50, 1},     {6, 3.5e4, 4}, {8, 2e9, 9},
                 {10, 7e13, 13}, {12, 1e20, 16}, {14, 0.5, -1}};
    std::vector<std::array<double, 3>> cells;
    for (const auto &c : cases) cells.push_back({c.x, 10, c.value});
    Cells(cells);
    Render("plot_chart_levels");
    for (const auto &c : cases) {
        const QColor expected = c.level < 0 ? QColor(Qt::white) : QColor(ColourTableA[c.level]);
        EXPECT_LE(Distance(At(c.x, 10), expected), 2) << c.value;
    }
    // Table B without colour mode.
    plot.colourMode = false;
    Render("plot_chart_levels_grey");
    for (const auto &c : cases) {
        const QColor expected = c.level < 0 ? QColor(Qt::white) : QColor(ColourTableB[c.level]);
        EXPECT_LE(Distance(At(c.x, 10), expected), 2) << c.value;
    }
}

TEST_F(ChartPlot, BackgroundWhereThereIsNoCell)
{
    Cells({{5, 5, 200}}); // level 2: 10^2 <= 200 < 10^3
    for (double x : {5.0, 6.0, 7.0}) {
        PlotCell c;
        c.x = x;
        c.y = 5;
        c.halfX = c.halfY = 0.5;
        plot.backgroundCells.push_back(c);
    }
    plot.backgroundCount = 3;
    plot.backgroundBuilt = true;
    Render("plot_chart_background");
    EXPECT_LE(Distance(At(5, 5), QColor(ColourTableA[2])), 2);
    EXPECT_LE(Distance(At(6, 5), QColor(238, 238, 238)), 2);
    EXPECT_LE(Distance(At(7, 5), QColor(238, 238, 238)), 2);
    EXPECT_LE(Distance(At(8, 5), Qt::white), 2);
    // Not drawn until it was built.
    plot.backgroundBuilt = false;
    Render("plot_chart_background_off");
    EXPECT_LE(Distance(At(6, 5), Qt::white), 2);
}

TEST_F(ChartPlot, ScaledBoxesWithoutColourModeAreBlackAndSizedByLevel)
{
    // Level 4: half-size 5/17 x 0.5 = 0.147; level 16: the whole cell.
    Cells({{5, 5, 3.5e4}, {10, 5, 1e20}});
    plot.colourMode = false;
    plot.scaledBoxes = true;
    Render("plot_chart_scaled");
    const QColor black(ColourTableB[16]);
    EXPECT_LE(Distance(At(5, 5), black), 2);
    EXPECT_LE(Distance(At(5.1, 5.1), black), 2);
    EXPECT_LE(Distance(At(5.3, 5), Qt::white), 2);
    EXPECT_LE(Distance(At(10.4, 5.4), black), 2);
}

TEST_F(ChartPlot, MarkedNucleusIsACircleWithACross)
{
    Cells({{2, 2, 10}});
    plot.MarkNucleus(10, 12, 2);
    Render("plot_chart_marked");
    // Crossing diagonals at the centre in the pen colour, the fill between them.
    EXPECT_LE(Distance(At(10, 12), QColor(ColourTableB[11])), 40);
    EXPECT_LE(Distance(At(11, 12), QColor(ColourTableB[1])), 2);
    EXPECT_LE(Distance(At(10, 13), QColor(ColourTableB[1])), 2);
    EXPECT_LE(Distance(At(13, 15), Qt::white), 2);
}

// The class chart of the installed decay-mode map, classes in the decay-mode
// background colours of the chart of nuclides (stored blue-green-red): the
// same colours as the chart view shows.
TEST_F(ChartPlot, DecayModeClassChart)
{
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 130, 0, 90, false, false, false);
    plot.SetTextScale(2, 2);
    const double n[] = {6, 5, 8, 128}, z[] = {6, 6, 6, 84}, h[] = {0.5, 0.5, 0.5, 0.5}, v[] = {1, 1, 1, 1};
    plot.SetCells(4, n, h, z, h, v, false, 35, nullptr, nullptr);
    plot.SetNuclideAxes(2, 0); // x N, y Z
    plot.classMapFile = QString(WAVO_CFG_DIR) + "/table2016.iso";
    auto classes = [&](int count) {
        plot.legendClasses.clear();
        for (int code = 1; code <= count; ++code) {
            const uint32_t bgr = DefaultDecayBackgroundColours[code];
            plot.legendClasses.push_back(
                {QString(), QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff)});
        }
    };
    classes(DecayModeCount - 1);
    Render("plot_chart_decay_classes");
    const struct
    {
        double n, z;
        QColor colour;
    } nuclei[] = {{6, 6, QColor(192, 192, 192)},   // 12C stable
                  {5, 6, QColor(255, 0, 0)},       // 11C beta+
                  {8, 6, QColor(80, 0, 224)},      // 14C beta-
                  {128, 84, QColor(255, 255, 0)}}; // 212Po alpha
    for (const auto &c : nuclei) EXPECT_LE(Distance(At(c.n, c.z), c.colour), 2) << c.n << " " << c.z;

    // With the classes up to beta+ & beta- only, the alpha emitter is skipped.
    classes(4);
    Render("plot_chart_decay_classes_cut");
    EXPECT_LE(Distance(At(6, 6), QColor(192, 192, 192)), 2);
    EXPECT_LE(Distance(At(128, 84), Qt::white), 2);
}

// A window with one chart of small cells as the evaporation residues open it
// (N 6 to 28, Z 15 to 20, the cells `columnStep` columns apart).
class SmallCellChart : public ::testing::Test
{
protected:
    void Open(int columnStep, bool steepValues)
    {
        graph = new TGraph(nullptr, 25, 1);
        graph->show();
        graph->HideProgress();
        graph->CreatePlots(1, false);
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, 5.5, 28.5, 14.5, 21, false, false, false);
        plot = graph->plots[0];
        for (int Z = 15; Z <= 20; ++Z)
            for (int N = 6; N <= 28; N += columnStep) {
                n.push_back(N);
                z.push_back(Z);
                h.push_back(0.5);
                v.push_back(steepValues ? std::pow(10.0, (N - 17) / 1.5) : 1);
            }
        plot->SetCells(static_cast<int>(n.size()), n.data(), h.data(), z.data(), h.data(), v.data(), true, 25,
                       nullptr, nullptr);
        plot->SetNuclideAxes(2, 0);
        plot->SetValueUnit("mb");
        plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
        graph->ShowGraph(1);
    }
    void TearDown() override
    {
        if (!graph) return;
        graph->building = false;
        graph->close();
        QApplication::processEvents();
        delete graph.data();
    }
    // The window's picture with the names and the values shown as given
    // (1 "If good seen", 2 never).
    QImage Render(int names, int values)
    {
        plot->identLabelStyle.Show = names;
        plot->valueLabelStyle.Show = values;
        graph->RepaintPlots();
        QApplication::processEvents();
        return graph->grab().toImage();
    }
    // A point of the chart (N, Z) in the window's picture.
    QPoint ToImage(double x, double y) const
    {
        const QPointF item(plot->XToItem(x, false), plot->YToItem(y, false));
        return graph->view->viewport()->mapTo(graph.data(), graph->view->mapFromScene(plot->mapToScene(item)));
    }
    QRect Cell(double N, double Z) const { return QRect(ToImage(N - 0.5, Z + 0.5), ToImage(N + 0.5, Z - 0.5)); }

    QPointer<TGraph> graph;
    TMyPlot *plot = nullptr;
    std::vector<double> n, z, h, v;
};

// At 997 x 579 names and values raised to the readable size came out wider
// than their cells and ran over their neighbours. With "If good seen" a text
// is written only where it fits its cell. Every other column holds no cell,
// so whatever a text paints beyond its own cell shows on the empty plot.
TEST_F(SmallCellChart, TextsStayInsideTheirCells)
{
    Open(2, true);
    graph->resize(997, 579);
    QApplication::processEvents();
    const QImage with = Render(1, 1), without = Render(2, 2);
    EXPECT_TRUE(WriteScreenshot(with, "chart_small_cells"));
    int texts = 0, outside = 0;
    std::string where;
    const QRect area(ToImage(5.5, 21), ToImage(28.5, 14.5));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            ++texts;
            bool inCell = false;
            for (size_t i = 0; i < n.size() && !inCell; ++i)
                inCell = Cell(n[i], z[i]).adjusted(-1, -1, 1, 1).contains(x, y);
            if (!inCell && outside++ < 5) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    EXPECT_GT(texts, 0); // the large cells keep their texts
    EXPECT_EQ(outside, 0) << "text pixels outside their cells at" << where;
}

// Near the limit of "If good seen" the names of one element differ in their
// ink by a pixel with the digits of the mass number, so a choice made name by
// name wrote a row of potassium with every few cells left empty. Each
// element's names are written in all its cells or in none, at every width.
TEST_F(SmallCellChart, AnElementsNamesAreWrittenInAllItsCellsOrNone)
{
    Open(1, false);
    int partial = 0, written = 0;
    std::string where;
    for (int width = 860; width <= 1180; width += 20) {
        graph->resize(width, 579);
        QApplication::processEvents();
        const QImage with = Render(1, 2), without = Render(2, 2);
        for (int Z = 15; Z <= 20; ++Z) {
            int named = 0;
            for (int N = 6; N <= 28; ++N) {
                const QRect cell = Cell(N, Z).adjusted(1, 1, -1, -1);
                bool text = false;
                for (int y = cell.top(); y <= cell.bottom() && !text; ++y)
                    for (int x = cell.left(); x <= cell.right() && !text; ++x)
                        text = with.pixel(x, y) != without.pixel(x, y);
                named += text;
            }
            written += named;
            if (named != 0 && named != 23 && partial++ < 5)
                where += " Z " + std::to_string(Z) + " at width " + std::to_string(width) + ": " +
                         std::to_string(named) + " of 23;";
        }
    }
    EXPECT_GT(written, 0); // some widths write names
    EXPECT_EQ(partial, 0) << where;
}

// Picture: a window with the decay-class chart of the light nuclei and its
// legend, grabbed whole.
TEST(ChartPlotWindow, DecayClassPicture)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText("Decay modes of the light nuclei");
    graph->HideProgress();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, -0.5, 40.5, -0.5, 30.5, false, false, false);
    TMyPlot *plot = graph->plots[0];
    std::vector<double> n, z, h, v;
    for (int Z = 1; Z <= 30; ++Z)
        for (int N = 0; N <= 40; ++N) {
            n.push_back(N);
            z.push_back(Z);
            h.push_back(0.5);
            v.push_back(1);
        }
    plot->SetCells(static_cast<int>(n.size()), n.data(), h.data(), z.data(), h.data(), v.data(), false, 35,
                   nullptr, nullptr);
    plot->SetNuclideAxes(2, 0);
    plot->classMapFile = QString(WAVO_CFG_DIR) + "/table2016.iso";
    for (int code = 1; code < DecayModeCount; ++code) {
        const uint32_t bgr = DefaultDecayBackgroundColours[code];
        plot->legendClasses.push_back(
            {DecayModeNames[code], QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff)});
    }
    plot->SetAxisTitles("Neutron number N", "Proton number Z");
    plot->identLabelStyle.Show = 0; // nucleus names, no values
    plot->valueLabelStyle.Show = 2;
    graph->ShowGraph(2);
    graph->resize(1400, 1000);
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "plot_window_chart"));
    // 12C in the stable grey, found through the view's mapping of the item.
    const QPointF scenePoint = plot->mapToScene(plot->XToItem(5.7, false), plot->YToItem(5.7, false));
    const QPoint inWindow =
        graph->view->viewport()->mapTo(graph.data(), graph->view->mapFromScene(scenePoint));
    // (off the cell's centre, where its label is written)
    EXPECT_LE(Distance(image.pixel(inWindow), QColor(192, 192, 192)), 2);
    graph->building = false;
    graph->close();
    QApplication::processEvents();
    delete graph.data();
}

TEST(ChartValueText, ValuesHalfLivesAndShares)
{
    TMyPlot plot;
    plot.logColourScale = false;
    for (int i : {0, 1, 2}) plot.mapOptions[i] = 0; // no "Dim", "Sec", "SecS"
    PlotCell cell;
    auto text = [&](double value) {
        cell.value = value;
        return plot.ChartValueText(cell).toStdString();
    };
    EXPECT_EQ(text(100001), "1.0e+5");
    EXPECT_EQ(text(10), "10.000");
    EXPECT_EQ(text(10.5), "10.5");
    plot.mapOptions[0] = 1; // "Dim": with the unit
    EXPECT_EQ(text(0.5), "0.500 mb");
    plot.logColourScale = true;
    EXPECT_EQ(text(0.5), "5.0e-1 mb");

    // Half-lives ("Sec" on a half-life chart): below the shortest unit, stable.
    plot.halfLifeValues = true;
    plot.mapOptions[1] = 1;
    EXPECT_EQ(text(1e-25), "< 1 ys");
    EXPECT_EQ(text(1e21), "  stable");
    plot.mapOptions[0] = 0;
    EXPECT_EQ(text(1e21), " ");
    EXPECT_EQ(text(2.5), "2.5");
    plot.mapOptions[0] = 1;
    EXPECT_EQ(text(2.5), "2.5 sec");
    plot.mapOptions[2] = 1; // "SecS"
    EXPECT_EQ(text(2.5), "2.5 s");
    EXPECT_EQ(text(7200), "2 h");

    // On a half-life chart a positive share (the code field as a double)
    // replaces the text, and a label replaces both.
    auto share = [&](double p) {
        std::memcpy(&cell.code, &p, sizeof p);
        return text(1);
    };
    EXPECT_EQ(share(99.996), "100%");
    EXPECT_EQ(share(50.04), "50.0%");
    EXPECT_EQ(share(0.5), "0.50%");
    EXPECT_EQ(share(0.05), "0.050%");
    EXPECT_EQ(share(0.005), "5.0e-3%");
    cell.label = "IT";
    EXPECT_EQ(share(50), "IT");
}

// Nucleus labels and values: written only once "H" of their font is 3 x 5
// scene units, which zooming into the chart reaches; the value in the
// complement of its cell's colour in the "Palette" style.
TEST_F(ChartPlot, TextsWhenReadableAndPaletteColours)
{
    plot.identLabelStyle.Show = plot.valueLabelStyle.Show = 1; // "If good seen"
    plot.identLabelStyle.Color = 0;
    plot.valueLabelStyle.Color = 4;
    for (int i : {0, 1, 2}) plot.mapOptions[i] = 0;
    Cells({{6, 6, 200}}); // 12C, level 2
    plot.SetNuclideAxes(2, 0);
    auto paint = [&](text_recorder::Device &device) {
        QPainter painter(&device);
        painter.scale(2, 2);
        painter.setTransform(plot.transform(), true);
        plot.DrawChartCells(&painter);
    };
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 400, 0, 400, false, false, false); // zoomed out
    text_recorder::Device far;
    paint(far);
    // Texts inside the plot area (the legend in the strip has its own).
    auto inArea = [&](const text_recorder::Piece &p) { return p.at.x() < 10000; };
    EXPECT_EQ(std::count_if(far.engine.pieces.begin(), far.engine.pieces.end(), inArea), 0);

    // Zoomed in until the letter "H" of the narrowed label font is 3 scene units wide.
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 10, 0, 10, false, false, false);
    text_recorder::Device near;
    paint(near);
    QString label, value;
    const QColor cell(ColourTableA[2]);
    const QColor complement(255 - cell.red(), 255 - cell.green(), 255 - cell.blue());
    for (const auto &p : near.engine.pieces) {
        if (!inArea(p)) continue;
        if (p.colour == QColor(Qt::black)) label += p.text;
        if (p.colour == complement) value += p.text;
    }
    EXPECT_EQ(label, "12C");
    EXPECT_EQ(value, "2.0e+2"); // logarithmic colour scale
}

// With boxes scaled by level, a low cell's box is small and its value is
// written beside it on the white plot: a "Palette" value beside a blue box,
// the box's complement, was yellow on white (contrast 1.07) and could not be
// seen, nor a white one. Those take a shade that reads well (4.5); a value
// whose colour is seen keeps it: the complement of the top level's magenta
// box, black beside the blue one.
TEST_F(ChartPlot, ValuesBesideScaledBoxesStandOutFromThePlot)
{
    plot.identLabelStyle.Show = 2; // never
    plot.valueLabelStyle.Show = 0; // always
    for (int i : {0, 1, 2}) plot.mapOptions[i] = 0;
    Cells({{3, 3, 20}, {6, 6, 2e30}}); // level 1 (blue) and the highest
    plot.scaledBoxes = true;
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 10, 0, 10, false, false, false);
    for (int style : {0, 1, 4}) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        plot.valueLabelStyle.Color = style;
        text_recorder::Device device;
        {
            QPainter painter(&device);
            painter.scale(2, 2);
            painter.setTransform(plot.transform(), true);
            plot.DrawChartCells(&painter);
        }
        QColor low, high;
        for (const auto &line : device.Lines()) {
            if (line.text == "2.0e+1") low = line.colour;
            if (line.text == "2.0e+30") high = line.colour;
        }
        ASSERT_TRUE(low.isValid());
        ASSERT_TRUE(high.isValid());
        if (style == 0) {
            EXPECT_EQ(low, QColor(Qt::black));
        } else {
            EXPECT_GE(ContrastRatio(low, Qt::white), ReadableContrast) << low.name().toStdString();
        }
        // The highest level's box fills its cell and covers its value.
        const QColor box(ColourTableA[ColourLevelCount - 1]);
        const QColor complement(255 - box.red(), 255 - box.green(), 255 - box.blue());
        EXPECT_EQ(high, style == 0 ? QColor(Qt::black) : style == 1 ? QColor(Qt::white) : complement)
            << high.name().toStdString();
    }
}

// The plain styles on the grey scale (table B): black on its black top
// level, white on its near-white lowest level and the complement of its
// middle grey 0x808080 (0x7f7f7f) are the cell's own colour, and the values
// could not be seen. Each value's letters differ from their cell.
TEST_F(ChartPlot, PlainTextsAreSeenOnTheGreyScale)
{
    plot.identLabelStyle.Show = 2; // never
    plot.valueLabelStyle.Show = 0; // always
    for (int i : {0, 1, 2}) plot.mapOptions[i] = 0;
    const struct
    {
        int style;
        double value; // level 16 (black), 0 (0xf0f0f0), 11 (0x808080)
    } cases[] = {{0, 1e20}, {1, 2}, {4, 3e11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        Cells({{5, 5, c.value}});
        plot.colourMode = false;
        plot.SetupFrame(0, 0, 900, 1000, 2, 0, 10, 0, 10, false, false, false);
        plot.valueLabelStyle.Color = c.style;
        Render("plot_chart_plain_texts");
        const QColor cell(At(4.55, 4.55)); // a corner of the cell, beside the text
        const QPoint a(static_cast<int>(plot.XToItem(4.6, false) * plot.itemScaleX),
                       static_cast<int>(plot.YToItem(5.4, false) * plot.itemScaleY)),
            b(static_cast<int>(plot.XToItem(5.4, false) * plot.itemScaleX),
              static_cast<int>(plot.YToItem(4.6, false) * plot.itemScaleY));
        int seen = 0;
        for (int y = a.y(); y <= b.y(); ++y)
            for (int x = a.x(); x <= b.x(); ++x) seen += ContrastRatio(image.pixelColor(x, y), cell) >= 3;
        EXPECT_GT(seen, 20) << "on " << cell.name().toStdString();
    }
}

// The shading styles of a nucleus label, read from the painted copies of its
// element letter: how many copies in which colour, and where they lie against
// the text itself (item units, y downward). The copies' offsets follow the
// shading rule: 0.33, 0.66 and 1 of the offset below and right of the text in
// styles 2 and 3; 0.4 of it above or left (white) and below or right (black)
// in style 5, whose text takes the complement of its cell's colour.
TEST_F(ChartPlot, ShadingStylesOfTheLabels)
{
    plot.identLabelStyle.Show = 0; // always
    plot.valueLabelStyle.Show = 2; // never
    for (int i : {0, 1, 2}) plot.mapOptions[i] = 0;
    Cells({{6, 6, 200}}); // 12C, level 2
    plot.SetNuclideAxes(2, 0);
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 10, 0, 10, false, false, false);
    const QColor cell(ColourTableA[2]);
    const QColor complement(255 - cell.red(), 255 - cell.green(), 255 - cell.blue());
    const QColor white(Qt::white), black(Qt::black);

    struct Case
    {
        int style;
        QColor text;     // the copy drawn last
        int whiteCopies; // shading copies besides the text
        int blackCopies;
    };
    const Case cases[] = {
        // Without shading: black and white as asked, both seen on the light
        // blue (white with a contrast of 1.53).
        {0, black, 0, 0}, {1, white, 0, 0},
        {2, black, 3, 0}, {3, white, 0, 3}, {5, complement, 3, 3}};
    for (const Case &c : cases) {
        plot.identLabelStyle.Color = c.style;
        text_recorder::Device device;
        {
            QPainter painter(&device);
            painter.scale(2, 2);
            painter.setTransform(plot.transform(), true);
            plot.DrawChartCells(&painter);
        }
        std::vector<text_recorder::Piece> letters; // the "C" of every copy, in drawing order
        for (const auto &p : device.engine.pieces)
            if (p.at.x() < 10000 && p.text == "C") letters.push_back(p);
        const int shading = c.whiteCopies + c.blackCopies;
        ASSERT_EQ(static_cast<int>(letters.size()), shading + 1) << "style " << c.style;
        const text_recorder::Piece main = letters.back();
        EXPECT_EQ(main.colour, c.text) << "style " << c.style;
        int whites = 0, blacks = 0;
        std::vector<QPointF> offsets;
        for (int i = 0; i < shading; ++i) {
            const QColor colour = letters[i].colour;
            whites += colour == white;
            blacks += colour == black;
            const QPointF d = letters[i].at - main.at;
            offsets.push_back(d);
            EXPECT_FALSE(d.isNull()) << "style " << c.style << " copy " << i;
            if (c.style == 5) {
                // White copies up and left, black ones down and right.
                const double sign = colour == white ? -1 : 1;
                EXPECT_GE(sign * d.x(), 0) << "copy " << i;
                EXPECT_GE(sign * d.y(), 0) << "copy " << i;
            }
        }
        EXPECT_EQ(whites, c.whiteCopies) << "style " << c.style;
        EXPECT_EQ(blacks, c.blackCopies) << "style " << c.style;
        if (c.style == 2 || c.style == 3) {
            // Three copies stepping away below and to the right.
            for (int i = 0; i < 3; ++i) {
                EXPECT_GT(offsets[i].x(), i > 0 ? offsets[i - 1].x() : 0.0) << "style " << c.style;
                EXPECT_GT(offsets[i].y(), i > 0 ? offsets[i - 1].y() : 0.0) << "style " << c.style;
            }
        }
    }
}
