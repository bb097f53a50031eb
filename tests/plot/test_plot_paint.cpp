// Pictures of sub-plots rendered offscreen. Fonts differ between machines,
// so the tests sample pixels at places computed through the axis record and
// never compare whole images; the pictures are kept in the build folder's
// screenshots/ for a look.
#include "plot/plot_settings.h"
#include "plot/tmyplot.h"
#include "sample_plots.h"
#include "text_recorder.h"

#include "core/distributions/distribution2.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The sub-plot fills the scene; the scene is drawn on a size.width() x
// size.height() picture, as a view of that size shows it.
QImage Render(TMyPlot &plot, QSize size, const char *name)
{
    plot.SetTextScale(size.width() / 1000.0, size.height() / 1000.0);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(size.width() / 1000.0, size.height() / 1000.0);
        painter.setTransform(plot.transform(), true);
        plot.paint(&painter, nullptr, nullptr);
    }
    WriteScreenshot(image, name);
    return image;
}

QPoint Pixel(const TMyPlot &plot, double itemX, double itemY)
{
    return QPoint(static_cast<int>(itemX * plot.itemScaleX), static_cast<int>(itemY * plot.itemScaleY));
}

QPoint At(const TMyPlot &plot, double x, double y)
{
    return Pixel(plot, plot.XToItem(x, false), plot.YToItem(y, false));
}

// Colour distance, largest channel difference.
int Distance(QRgb a, const QColor &b)
{
    return std::max(
        {std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

bool Near(const QImage &image, QPoint p, const QColor &colour, int tolerance = 40)
{
    return Distance(image.pixel(p), colour) <= tolerance;
}

// Any pixel of the colour within radius of p.
bool NearAny(const QImage &image, QPoint p, const QColor &colour, int radius = 1, int tolerance = 40)
{
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && Near(image, q, colour, tolerance)) return true;
        }
    return false;
}

const QColor DarkBlue(0, 0, 113);

// A pixel of the dark-blue curve pen, also where antialiasing lightened it.
bool Bluish(const QImage &image, QPoint p)
{
    const QRgb c = image.pixel(p);
    return qBlue(c) > qRed(c) + 30 && qBlue(c) > qGreen(c) + 30;
}

bool BluishNear(const QImage &image, QPoint p, int radius = 1)
{
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy)
            if (image.rect().contains(p + QPoint(dx, dy)) && Bluish(image, p + QPoint(dx, dy))) return true;
    return false;
}

// A sub-plot over x 0..35, y 0..max filling a 1000 x 1000 scene.
struct PaintedPlot : ::testing::Test
{
    TMyPlot plot;
    void Frame(double yMax, bool logY = false, double yMin = 0)
    {
        plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 35, yMin, yMax, logY, false, false);
        plot.lineThickness = 3;
    }
    void Curves(std::vector<distribution> &curves, int method, bool colours, int legendMode)
    {
        std::vector<const distribution *> pointers;
        std::vector<const char *> legends;
        std::vector<double> weights(curves.size(), 1.0);
        for (auto &c : curves) {
            pointers.push_back(&c);
            legends.push_back("legend");
        }
        plot.SetDistributions(static_cast<int>(curves.size()), pointers.data(), legends.data(),
                              weights.data(), legendMode, colours, method, false);
    }
};

} // namespace

TEST_F(PaintedPlot, GaussianFrameAndPeak)
{
    Frame(1.2);
    plot.lineThickness = 1; // a line under a pixel wide
    std::vector<distribution> curves{sample_plots::Gaussian(0, 35, 350, 16, 3)};
    Curves(curves, 3, false, 2);
    const QImage image = Render(plot, QSize(1000, 800), "plot_gaussian");

    // Black frame lines at the four edges of the plot area.
    const double B = plot.areaY + plot.areaHeight, R = plot.areaX + plot.areaWidth;
    const double midX = plot.areaX + plot.areaWidth / 2, midY = plot.areaY + plot.areaHeight / 2;
    EXPECT_TRUE(NearAny(image, Pixel(plot, plot.areaX, midY), Qt::black));
    EXPECT_TRUE(NearAny(image, Pixel(plot, R, midY), Qt::black));
    EXPECT_TRUE(NearAny(image, Pixel(plot, midX, plot.areaY), Qt::black));
    EXPECT_TRUE(NearAny(image, Pixel(plot, midX, B), Qt::black));

    // The highest dark-blue pixel of the curve lies at the peak.
    QPoint top(-1, image.height());
    for (int x = Pixel(plot, plot.areaX, 0).x() + 3; x < Pixel(plot, R, 0).x() - 3; ++x)
        for (int y = Pixel(plot, 0, plot.areaY).y() + 3; y < top.y(); ++y)
            if (Bluish(image, QPoint(x, y))) {
                top = QPoint(x, y);
                break;
            }
    const QPoint peak = At(plot, 16, 1);
    EXPECT_LE(std::abs(top.x() - peak.x()), 1) << top.x() << " " << peak.x();
    EXPECT_LE(std::abs(top.y() - peak.y()), 1) << top.y() << " " << peak.y();
}

TEST_F(PaintedPlot, HighlightedCurveIsRedAndTwiceAsWide)
{
    Frame(12);
    plot.lineThickness = 4;
    distribution flat(0, 35, 35);
    for (int i = 0; i <= 35; ++i) flat.values[i] = 3;
    distribution highlighted(0, 35, 35, nullptr, "Reglage");
    for (int i = 0; i <= 35; ++i) highlighted.values[i] = 8;
    std::vector<distribution> curves{flat, highlighted};
    Curves(curves, 0, false, 2);
    ASSERT_TRUE(plot.curves[1].highlighted);
    const QImage image = Render(plot, QSize(1000, 1000), "plot_reglage");
    auto thickness = [&](double y, const QColor &colour) {
        const QPoint p = At(plot, 17.3, y);
        int count = 0;
        for (int dy = -15; dy <= 15; ++dy)
            if (Near(image, p + QPoint(0, dy), colour, 60)) ++count;
        return count;
    };
    const int normal = thickness(3, DarkBlue), wide = thickness(8, Qt::red);
    // The core of the lines has the pen colours themselves.
    EXPECT_TRUE(NearAny(image, At(plot, 17.3, 3), DarkBlue, 1, 12));
    EXPECT_TRUE(NearAny(image, At(plot, 17.3, 8), Qt::red, 1, 12));
    EXPECT_GE(normal, 1);
    EXPECT_NEAR(wide, 2 * normal, 1.5) << normal << " " << wide;
}

TEST_F(PaintedPlot, MulticolourCurvesAndBoxedLegend)
{
    Frame(12);
    plot.lineThickness = 3;
    distribution a(0, 35, 35), b(0, 35, 35);
    for (int i = 0; i <= 35; ++i) {
        a.values[i] = 3;
        b.values[i] = 6;
    }
    std::vector<distribution> curves{a, b};
    Curves(curves, 0, true, 1);
    const QImage image = Render(plot, QSize(1200, 1200), "plot_multicolour");
    // Curve 0 solid red: every sampled place along it is red.
    for (double x = 2; x < 14; x += 0.37) EXPECT_TRUE(NearAny(image, At(plot, x, 3), Qt::red)) << x;
    // Curve 1 dashed blue: blue places and gaps along it.
    int blue = 0, gaps = 0;
    for (int px = At(plot, 2, 6).x(); px < At(plot, 14, 6).x(); ++px) {
        const QPoint p(px, At(plot, 2, 6).y());
        (Near(image, p, Qt::blue, 60) ? blue : gaps) += 1;
    }
    EXPECT_GT(blue, 20);
    EXPECT_GT(gaps, 10);

    // Boxed legend in the upper right: blue outline, white inside, right of
    // the middle and near the top of the plot area, a few pixels off its
    // top and right lines (the curves lie in the lower half).
    const QPoint topLeft = Pixel(plot, plot.areaX, plot.areaY);
    const QPoint bottomRight = Pixel(plot, plot.areaX + plot.areaWidth, plot.areaY + plot.areaHeight);
    QRect outline;
    for (int y = topLeft.y() - 5; y < (topLeft.y() + bottomRight.y()) / 2 - 20; ++y)
        for (int x = (topLeft.x() + bottomRight.x()) / 2; x < image.width(); ++x)
            if (Near(image, QPoint(x, y), Qt::blue, 60)) outline |= QRect(x, y, 1, 1);
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_GE(outline.top(), topLeft.y() + 3);
    EXPECT_LT(outline.top(), topLeft.y() + 40);
    EXPECT_LE(outline.right(), bottomRight.x() - 3);
    EXPECT_GT(outline.right(), bottomRight.x() - 40);
    EXPECT_TRUE(Near(image, outline.topRight() + QPoint(-3, 3), Qt::white, 10));
}

// A boxed legend of more names than the frame holds: the box keeps inside
// the frame, and its last row says how many names it leaves out, so that
// every curve is either named or counted.
TEST_F(PaintedPlot, BoxedLegendCountsTheNamesItLeavesOut)
{
    Frame(12);
    std::vector<distribution> curves(60, distribution(0, 35, 35));
    for (size_t k = 0; k < curves.size(); ++k)
        for (int i = 0; i <= 35; ++i) curves[k].values[i] = 0.1 * double(k);
    Curves(curves, 0, true, 1);
    // The lines of text the plot paints at 500 x 400.
    auto lines = [&] {
        const QSize size(500, 400);
        plot.SetTextScale(size.width() / 1000.0, size.height() / 1000.0);
        text_recorder::Device device;
        {
            QPainter painter(&device);
            painter.scale(size.width() / 1000.0, size.height() / 1000.0);
            painter.setTransform(plot.transform(), true);
            plot.paint(&painter, nullptr, nullptr);
        }
        return device.Lines();
    };
    int named = 0, counted = -1;
    for (const auto &line : lines()) {
        named += line.text == "legend";
        if (line.text.startsWith('+') && line.text.endsWith("more")) counted = line.text.mid(1).chopped(4).toInt();
    }
    ASSERT_GT(named, 0);
    ASSERT_LT(named, 60); // the frame holds fewer rows than curves
    EXPECT_EQ(named + counted, 60) << named << " named, " << counted << " counted";

    // All names fit: no count.
    std::vector<distribution> few(curves.begin(), curves.begin() + 3);
    Curves(few, 0, true, 1);
    int shown = 0;
    for (const auto &line : lines()) {
        shown += line.text == "legend";
        EXPECT_FALSE(line.text.endsWith("more")) << line.text.toStdString();
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(PaintedPlot, HistogramEdgesLieMidwayAndMissingPointsBreakTheLine)
{
    Frame(12);
    distribution steps(0, 10, 10);
    for (int i = 0; i <= 10; ++i) steps.values[i] = i % 2 ? 8 : 2;
    std::vector<distribution> curves{steps};
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 10, false, false, false);
    Curves(curves, 4, false, 2);
    QImage image = Render(plot, QSize(1000, 1000), "plot_histogram");
    for (double edge : {2.5, 3.5, 4.5}) {
        EXPECT_TRUE(BluishNear(image, At(plot, edge, 5))) << edge;
        EXPECT_FALSE(BluishNear(image, At(plot, edge - 0.5, 5), 2)) << edge;
    }
    // Levels between the edges.
    EXPECT_TRUE(BluishNear(image, At(plot, 3, 8)));
    EXPECT_TRUE(BluishNear(image, At(plot, 4, 2)));

    // A polyline with a missing point: no segment to or from it.
    distribution broken(0, 10, 10);
    for (int i = 0; i <= 10; ++i) broken.values[i] = 5;
    broken.values[5] = -777;
    std::vector<distribution> line{broken};
    Curves(line, 0, false, 2);
    image = Render(plot, QSize(1000, 1000), "plot_missing_point");
    EXPECT_TRUE(BluishNear(image, At(plot, 2.5, 5)));
    EXPECT_TRUE(BluishNear(image, At(plot, 7.5, 5)));
    EXPECT_FALSE(BluishNear(image, At(plot, 4.5, 5), 2));
    EXPECT_FALSE(BluishNear(image, At(plot, 5.5, 5), 2));
}

TEST_F(PaintedPlot, BandsLabelsAndMarkers)
{
    Frame(10);
    PlotBand dipole, cup, narrow, wide;
    dipole.Set(5, QString(), 2, 12, -777, -777);
    cup.Set(4, QString(), 6, 8, -777, -777);
    narrow.Set(7, "a label far wider than its band", 20, 20.5, -777, -777);
    wide.Set(3, "Q1", 24, 34, -777, -777);
    const PlotBand *list[4] = {&cup, &dipole, &narrow, &wide}; // the dipole comes second yet lies under
    plot.SetBands(4, list);
    plot.SetXMarker(3, 16);
    const QImage image = Render(plot, QSize(1000, 1000), "plot_bands");
    EXPECT_TRUE(Near(image, At(plot, 4, 5), QColor(159, 223, 235), 6));
    EXPECT_TRUE(Near(image, At(plot, 7, 5), QColor(255, 0, 0), 6));
    EXPECT_TRUE(Near(image, At(plot, 11, 5), QColor(159, 223, 235), 6));

    auto whiteIn = [&](double x1, double x2) {
        int count = 0;
        const QPoint a = At(plot, x1, 10), b = At(plot, x2, 0);
        for (int x = a.x() + 2; x < b.x() - 1; ++x)
            for (int y = a.y() + 2; y < b.y() - 2; ++y)
                if (Near(image, QPoint(x, y), Qt::white, 30)) ++count;
        return count;
    };
    EXPECT_EQ(whiteIn(20, 20.5), 0);
    EXPECT_GT(whiteIn(24, 34), 5);

    // The X marker pair: green dashes at 16 -+ 3 over the height.
    for (double x : {13.0, 19.0}) {
        int green = 0, other = 0;
        for (double y = 1; y < 9; y += 0.05)
            (NearAny(image, At(plot, x, y), QColor(0, 255, 0), 0) ? green : other)++;
        EXPECT_GT(green, 10) << x;
        EXPECT_GT(other, 10) << x;
    }
}

TEST_F(PaintedPlot, SpotRingsFromTheFirstLevelTable)
{
    Frame(10);
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 10, false, false, false);
    plot.kind = 6;
    plot.AllocateColourLevels();
    plot.BuildZScale();
    const double levels[5] = {1, 5, 50, 100, 200};
    for (int i = 0; i < ColourLevelCount; ++i) plot.colourLevels[0][i].value = i < 5 ? levels[i] : 200 * i;
    plot.sigmaCount = 4;
    plot.colourMode = false;
    PlotSpot spot;
    spot.x = 5;
    spot.y = 5;
    spot.xWidth = 1;
    spot.yWidth = 1;
    spot.value = 150;
    spot.shown = true;
    plot.spots.push_back(std::move(spot));
    plot.itemCount = 1;
    const QImage image = Render(plot, QSize(1000, 1000), "plot_spot_rings");
    // Ring k spans k widths; inner rings lie on top: between k - 1 and k
    // widths the colour of ring k shows (ring 1: level 3 ... ring 4: level 0).
    const double between[4] = {0.5, 1.5, 2.5, 3.5};
    const int expected[4] = {3, 2, 1, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(image, At(plot, 5 + between[k], 5), QColor(ColourTableB[expected[k]]), 4)) << k;
    EXPECT_TRUE(Near(image, At(plot, 9.5, 5), Qt::white, 4));
}

// A paint of the overlays only draws the contour, and nothing of the frame
// or the data; with a picked point it leaves the contour alone.
TEST_F(PaintedPlot, OverlayPaintDrawsOnlyTheContour)
{
    Frame(10);
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 10, false, false, false);
    plot.kind = 4;
    plot.contour = std::make_unique<PlotContour>();
    plot.contour->AddPoint(2, 2, 1);
    plot.contour->AddPoint(8, 2, 1);
    plot.contour->AddPoint(8, 8, 1);
    plot.fullRepaint = false;
    const QImage image = Render(plot, QSize(1000, 1000), "plot_overlay_contour");
    EXPECT_TRUE(NearAny(image, At(plot, 5, 2), QColor(255, 0, 0), 2));
    EXPECT_TRUE(NearAny(image, At(plot, 8, 5), QColor(255, 0, 0), 2));
    // No frame: the left edge of the plot area stays white.
    EXPECT_TRUE(Near(image, Pixel(plot, plot.areaX, plot.areaY + plot.areaHeight / 2), Qt::white, 4));
    EXPECT_TRUE(plot.fullRepaint);

    plot.fullRepaint = false;
    plot.pickedX = 3;
    plot.pickedY = 3;
    const QImage picked = Render(plot, QSize(1000, 1000), "plot_overlay_picked");
    EXPECT_FALSE(NearAny(picked, At(plot, 5, 2), QColor(255, 0, 0), 2));
}

TEST_F(PaintedPlot, EqualTickLabelsAreWrittenOnce)
{
    // Any dark pixel in the label strip under the x axis around a tick.
    auto labelled = [&](const QImage &image, double t) {
        const double B = plot.areaY + plot.areaHeight;
        const double top = B + 2 * plot.unitX, height = 1.5 * plot.fontPoints * 0.8;
        const double x = plot.XToItem(t, true), half = 2 * plot.baseCharWidth * 0.8;
        for (double ix = x - half; ix <= x + half; ix += 5)
            for (double iy = top; iy <= top + height; iy += 5) {
                const QRgb c = image.pixel(Pixel(plot, ix, iy));
                if (qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100) return true;
            }
        return false;
    };
    // 0..10: every tick 0..9 carries its own label.
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 10, false, false, false);
    QImage image = Render(plot, QSize(1000, 1000), "plot_ticks_plain");
    for (int t = 1; t <= 9; ++t) EXPECT_TRUE(labelled(image, t)) << t;
    // 1e6 .. 1e6 + 1: step 0.2, every label reads "1e+6": written at the first tick only.
    plot.SetupFrame(0, 0, 1000, 1000, 2, 1e6, 1e6 + 1, 0, 10, false, false, false);
    image = Render(plot, QSize(1000, 1000), "plot_ticks_equal_labels");
    EXPECT_TRUE(labelled(image, 1e6));
    for (double t : {1e6 + 0.4, 1e6 + 0.6, 1e6 + 0.8}) EXPECT_FALSE(labelled(image, t)) << t - 1e6;
}

TEST_F(PaintedPlot, LogarithmicYLabelsByDecadeSpan)
{
    // Any dark pixel in the label column left of the y axis at value y.
    auto labelled = [&](const QImage &image, double y) {
        const double yp = plot.YToItem(y, false), cw = plot.baseCharWidth * 0.8;
        const double left = plot.areaX - 9.2 * cw - 3 * plot.unitY, right = plot.areaX - 3 * plot.unitY;
        const double half = 0.3 * plot.fontPoints;
        for (double ix = left; ix <= right; ix += 5)
            for (double iy = yp - half; iy <= yp + half; iy += 5) {
                const QRgb c = image.pixel(Pixel(plot, ix, iy));
                if (qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100) return true;
            }
        return false;
    };
    // 1 .. 1e13: the axis spans 14.3 decades; decades counted from 1 at 1e0,
    // so only 1e1, 1e3, ... (the 2nd, 4th, ...) carry labels.
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 1, 1e13, true, false, false);
    QImage image = Render(plot, QSize(1000, 1000), "plot_log_14_decades");
    for (int e = 1; e <= 12; ++e) EXPECT_EQ(labelled(image, std::pow(10.0, e)), e % 2 == 1) << e;
    // 1 .. 1000: 3.3 decades; every decade and the digits 2 and 5 inside each.
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 1, 1000, true, false, false);
    image = Render(plot, QSize(1000, 1000), "plot_log_3_decades");
    for (double y : {10.0, 20.0, 50.0, 100.0, 200.0, 500.0}) EXPECT_TRUE(labelled(image, y)) << y;
    for (double y : {30.0, 70.0, 300.0}) EXPECT_FALSE(labelled(image, y)) << y;
}

TEST_F(PaintedPlot, SymbolsAndErrorBars)
{
    plot.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 10, false, false, false);
    distribution points(0, 10, 10);
    for (int i = 0; i <= 10; ++i) points.values[i] = 5;
    std::vector<distribution> curves{points};
    const distribution *list[1] = {&curves[0]};
    const char *legends[1] = {"points"};
    const double weights[1] = {1};
    // Method 6 draws no line: only the squares.
    plot.SetDistributions(1, list, legends, weights, 2, false, 6, true);
    QImage image = Render(plot, QSize(1000, 1000), "plot_symbols");
    // Without errors a square filled with the curve's colour (curve 0: red).
    EXPECT_TRUE(Near(image, At(plot, 4, 5), Qt::red, 10));
    EXPECT_TRUE(Near(image, At(plot, 4.5, 5), Qt::white, 10));

    // With y errors of 2: white squares of twice the size and bars from 3 to 7.
    distribution errors(0, 10, 10);
    for (int i = 0; i <= 10; ++i) errors.values[i] = 2;
    plot.SetYErrors(0, &errors);
    image = Render(plot, QSize(1000, 1000), "plot_error_bars");
    EXPECT_TRUE(BluishNear(image, At(plot, 4, 6.5)));
    EXPECT_TRUE(BluishNear(image, At(plot, 4, 3.5)));
    EXPECT_FALSE(BluishNear(image, At(plot, 4, 7.6), 1));
    // The square's outline lies 2 units (unitY across, unitX up) from the
    // point; inside it is white beside the bar, which is drawn over it.
    const QPoint centre = At(plot, 4, 5);
    const int dx = static_cast<int>(2 * plot.unitY * plot.itemScaleX);
    EXPECT_TRUE(BluishNear(image, centre + QPoint(dx, 0)));
    EXPECT_TRUE(Near(image, centre + QPoint(dx / 2, 0), Qt::white, 10));
}

TEST_F(PaintedPlot, LegendAboveTheMaximumOnlyWhenItFits)
{
    // Dark-blue legend pixels in the band above the peak at x = 16.
    auto nameAbove = [&](const QImage &image, double peak) {
        const QPoint p = At(plot, 16, peak);
        for (int y = p.y() - 40; y < p.y() - 4; ++y)
            for (int x = p.x() - 25; x <= p.x() + 25; ++x)
                if (y > 0 && Bluish(image, QPoint(x, y))) return true;
        return false;
    };
    std::vector<distribution> curves{sample_plots::Gaussian(0, 35, 350, 16, 0.3, 1)};
    Frame(2);
    Curves(curves, 3, false, 0);
    EXPECT_TRUE(nameAbove(Render(plot, QSize(1000, 1000), "plot_legend_above"), 1));
    // A peak at the top of the plot area leaves no room: no name.
    Frame(1.02);
    Curves(curves, 3, false, 0);
    EXPECT_FALSE(nameAbove(Render(plot, QSize(1000, 1000), "plot_legend_no_room"), 1));
}
