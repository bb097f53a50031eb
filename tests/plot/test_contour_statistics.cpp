// Statistics of a two-dimensional map inside a contour, against the moments
// of analytic distributions, and the contour with its statistics box painted
// offscreen.
#include "plot/tmyplot.h"
#include "sample_maps.h"
#include "text_recorder.h"

#include "core/state/globals.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A sub-plot placed as the lower part of a 1000 x 1000 scene (room above it
// for a raised statistics box), drawn on a 2000 x 2000 picture.
void Place(TMyPlot &plot, double xmin, double xmax, double ymin, double ymax, bool logY = false)
{
    plot.SetupFrame(0, 150, 850, 1000, 2, xmin, xmax, ymin, ymax, logY, false, false);
    plot.SetTextScale(2, 2);
}

// A kind-4 histogram: bin (j, i) holds round(f) at x0 + (j - 0.5) dx,
// y0 + (i - 0.5) dy.
void FillHistogram(TMyPlot &plot, int columns, int rows, double x0, double dx, double y0, double dy,
                   const std::function<double(double, double)> &f)
{
    plot.BeginHistogram2D();
    plot.columns = columns;
    plot.rows = rows;
    plot.histogramX0 = x0;
    plot.histogramDx = dx;
    plot.histogramX1 = x0 + (columns - 1) * dx;
    plot.histogramY0 = y0;
    plot.histogramDy = dy;
    plot.histogramY1 = y0 + (rows - 1) * dy;
    plot.pixelCounts.assign(size_t(columns) * rows, 0);
    plot.countedPixels = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const auto v = static_cast<int16_t>(std::lround(f(x0 + (j - 0.5) * dx, y0 + (i - 0.5) * dy)));
            plot.pixelCounts[size_t(i) * columns + j] = v;
            plot.countedPixels += v != 0;
        }
}

void SetContour(TMyPlot &plot, const std::vector<std::pair<double, double>> &corners)
{
    plot.contour = std::make_unique<PlotContour>();
    for (const auto &[x, y] : corners) plot.contour->AddPoint(x, y, 1);
    plot.contour->closed = true;
}

// Chart cells of half-width 0.5 (x, y, value).
void SetCells(TMyPlot &plot, const std::vector<std::array<double, 3>> &xyv)
{
    std::vector<double> x, y, v, h(xyv.size(), 0.5);
    for (const auto &c : xyv) {
        x.push_back(c[0]);
        y.push_back(c[1]);
        v.push_back(c[2]);
    }
    plot.SetCells(int(xyv.size()), x.data(), h.data(), y.data(), h.data(), v.data(), true, 25, nullptr,
                  nullptr);
}

// The correlated Gaussian of the tests: centre (1, -0.5), sx = 2, sy = 1,
// rho = 0.5, height 30000 counts.
double Gaussian(double x, double y)
{
    const double sx = 2, sy = 1, rho = 0.5;
    const double u = (x - 1) / sx, w = (y + 0.5) / sy;
    return 30000 * std::exp(-(u * u - 2 * rho * u * w + w * w) / (2 * (1 - rho * rho)));
}

// Item units onto a 2000 x 2000 device: the scene at twice its size, the
// sub-plot at its frame.
void Transform(QPainter &painter, const TMyPlot &plot)
{
    painter.scale(2, 2);
    painter.translate(plot.frameRect[0], plot.frameRect[1]);
    painter.setTransform(plot.transform(), true);
}

QImage Render(TMyPlot &plot, const char *name)
{
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Transform(painter, plot);
        plot.paint(&painter, nullptr, nullptr);
    }
    WriteScreenshot(image, name);
    return image;
}

QRgb At(const QImage &image, const TMyPlot &plot, double itemX, double itemY)
{
    return image.pixel(int(2 * plot.frameRect[0] + itemX * plot.itemScaleX),
                       int(2 * plot.frameRect[1] + itemY * plot.itemScaleY));
}

// The painted text lines of the statistics box, top to bottom.
std::vector<QString> BoxLines(TMyPlot &plot)
{
    text_recorder::Device device;
    {
        QPainter painter(&device);
        Transform(painter, plot);
        plot.DrawContourStatistics(&painter);
    }
    std::vector<QString> lines;
    for (const auto &line : device.Lines()) lines.push_back(line.text);
    return lines;
}

struct PixelSides
{
    int32_t saved[2] = {EventPixels, EventPixelsMC};
    PixelSides(int event, int trans)
    {
        EventPixels = event;
        EventPixelsMC = trans;
    }
    ~PixelSides()
    {
        EventPixels = saved[0];
        EventPixelsMC = saved[1];
    }
};

} // namespace

// Moments of a bivariate normal distribution: means (1, -0.5), widths 2 and
// 1, covariance rho sx sy = 1. The bins sample it every 0.1 (a twentieth of
// the narrower width), so the sums equal the integrals far below 1e-3.
TEST(ContourStatistics, MomentsOfACorrelatedGaussian)
{
    TMyPlot plot;
    Place(plot, -12, 12, -7, 7);
    FillHistogram(plot, 201, 101, -10, 0.1, -5, 0.1, Gaussian);
    SetContour(plot, {{-12, -8}, {6, -10}, {16, -3}, {13, 8}, {-5, 10}, {-15, 3}});
    plot.ContourStatistics();
    const PlotContour &c = *plot.contour;
    EXPECT_NEAR(c.meanX, 1, 1e-3);
    EXPECT_NEAR(c.meanY, -0.5, 1e-3);
    EXPECT_NEAR(c.widthX, 2, 2e-3);
    EXPECT_NEAR(c.widthY, 1, 1e-3);
    EXPECT_NEAR(c.covariance, 1, 2e-3);
    // The integral of the density over the bins: 2 pi sx sy sqrt(1 - rho^2)
    // times the height, per bin area 0.01.
    EXPECT_NEAR(c.sum / (30000 * 2 * M_PI * 2 * std::sqrt(0.75) / 0.01), 1, 1e-4);
    // The largest rounded count among the bins, searched here.
    double most = 0, xMost = 0, yMost = 0;
    for (int i = 0; i < 101; ++i)
        for (int j = 0; j < 201; ++j) {
            const double x = -10 + (j - 0.5) * 0.1, y = -5 + (i - 0.5) * 0.1;
            if (std::lround(Gaussian(x, y)) > most) {
                most = std::lround(Gaussian(x, y));
                xMost = x;
                yMost = y;
            }
        }
    EXPECT_EQ(c.maximum, most);
    EXPECT_NEAR(c.xAtMaximum, xMost, 1e-9);
    EXPECT_NEAR(c.yAtMaximum, yMost, 1e-9);
    EXPECT_EQ(c.area, 0); // kind 29 only

    // Cut at x = 1, between two bins: the half-normal mean 1 + sx sqrt(2/pi)
    // and, through the correlation, <y> = -0.5 + rho sy sqrt(2/pi).
    SetContour(plot, {{1, -8}, {20, -8}, {20, 8}, {1, 8}});
    plot.ContourStatistics();
    EXPECT_NEAR(plot.contour->meanX, 1 + 2 * std::sqrt(2 / M_PI), 2e-3);
    EXPECT_NEAR(plot.contour->meanY, -0.5 + 0.5 * std::sqrt(2 / M_PI), 2e-3);
    // The width of a half-normal: sx sqrt(1 - 2/pi).
    EXPECT_NEAR(plot.contour->widthX, 2 * std::sqrt(1 - 2 / M_PI), 2e-3);
}

TEST(ContourStatistics, NothingWithoutAClosedContourOrAMap)
{
    TMyPlot plot;
    Place(plot, 0, 10, 0, 10);
    plot.ContourStatistics(); // no contour
    SetContour(plot, {{0, 0}, {10, 0}, {10, 10}});
    plot.contour->closed = false;
    SetCells(plot, {{{5, 3, 4}}});
    plot.ContourStatistics();
    EXPECT_EQ(plot.contour->sum, 0);
    plot.contour->closed = true;
    plot.ContourStatistics();
    EXPECT_EQ(plot.contour->sum, 4);
    // A histogram with no counted pixel leaves everything 0.
    FillHistogram(plot, 3, 3, 0, 1, 0, 1, [](double, double) { return 0.0; });
    plot.ContourStatistics();
    EXPECT_EQ(plot.contour->sum, 0);
    EXPECT_EQ(plot.contour->meanX, 0);
}

// Sums at or below zero keep the raw weighted sums as means, widths 0; with
// no positive value the maximum is 0 at (0, 0).
TEST(ContourStatistics, SumsNotAboveZero)
{
    TMyPlot plot;
    Place(plot, 0, 10, 0, 10);
    SetContour(plot, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case
    {
        std::vector<std::array<double, 3>> cells;
        double sum, meanX, meanY, maximum, xMax, yMax;
    };
    const Case cases[] = {
        {{{{2, 2, -1}}, {{6, 8, 0.5}}}, -0.5, -2 + 3, -2 + 4, 0.5, 6, 8},
        {{{{2, 2, -1}}, {{6, 8, -3}}}, -4, -2 - 18, -2 - 24, 0, 0, 0},
        {{{{4, 4, 0}}}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SetCells(plot, k.cells);
        plot.ContourStatistics();
        const PlotContour &c = *plot.contour;
        EXPECT_EQ(c.sum, k.sum);
        EXPECT_EQ(c.meanX, k.meanX);
        EXPECT_EQ(c.meanY, k.meanY);
        EXPECT_EQ(c.widthX, 0);
        EXPECT_EQ(c.widthY, 0);
        EXPECT_EQ(c.covariance, 0);
        EXPECT_EQ(c.maximum, k.maximum);
        EXPECT_EQ(c.xAtMaximum, k.xMax);
        EXPECT_EQ(c.yAtMaximum, k.yMax);
    }
}

// On a logarithmic y axis the clicked corners become values (not decimal
// exponents) and the cells are tested and weighed at their values.
TEST(ContourStatistics, LogarithmicYAxis)
{
    TMyPlot plot;
    Place(plot, 0, 10, 0.5, 5000, true);
    SetCells(plot, {{{5, 1, 1}}, {{5, 10, 2}}, {{5, 100, 3}}, {{5, 1000, 4}}});
    plot.contour = std::make_unique<PlotContour>();
    const std::pair<double, double> corners[4] = {{2, 3}, {8, 3}, {8, 300}, {2, 300}};
    for (const auto &[x, y] : corners)
        plot.AddContourPoint(QPointF(std::round(plot.XToItem(x, true)), std::round(plot.YToItem(y, true))));
    EXPECT_EQ(plot.contour->points[0].flag, 0);
    plot.contour->closed = true;
    plot.ContourStatistics();
    const PlotContour &c = *plot.contour;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.points[i].flag, 1);
        EXPECT_NEAR(c.points[i].x, corners[i].first, 0.01);
        EXPECT_NEAR(c.points[i].y / corners[i].second, 1, 0.01);
    }
    EXPECT_EQ(c.sum, 5); // the cells at 10 and 100
    EXPECT_NEAR(c.meanY, (2 * 10 + 3 * 100) / 5.0, 1e-9);
    EXPECT_EQ(c.maximum, 3);
    EXPECT_EQ(c.yAtMaximum, 100);
    EXPECT_NEAR(c.widthY, std::sqrt((2 * 54.0 * 54 + 3 * 36.0 * 36) / 5), 1e-9);

    // The polygon is painted where it was clicked: the middle of its left edge.
    const QImage image = Render(plot, "contour_log_y");
    EXPECT_EQ(QColor(At(image, plot, plot.XToItem(2, true), plot.YToItem(30, true))), QColor(255, 0, 0));
}

// Monte-Carlo maps: kind 26 takes its pixel side from "MCpixel" (3 -> 30
// item units), as its contour statistics must match the painted pixels;
// kind 29 shows the area, the sum over the two scale numbers.
TEST(ContourStatistics, MonteCarloMaps)
{
    PixelSides sides(3, 7);
    TMyPlot plot;
    Place(plot, 0, 100, 0, 50);
    sample_maps::EmptyMap(plot, 26, 4, 3);
    plot.pixelCounts[1 * 4 + 2] = 9; // row 1 from the top, column 2
    plot.countedPixels = 1;
    SetContour(plot, {{-1, -1}, {101, -1}, {101, 51}, {-1, 51}});
    plot.ContourStatistics();
    // The pixel's centre, 30 (2 + 0.5) item units right of the area's left
    // edge (shifted by unitY) and 30 (1 + 0.5) below its top (shifted by unitX).
    const double x = 100 * (plot.unitY + 75) / plot.areaWidth;
    const double y = 50 - 50 * (plot.unitX + 45) / plot.areaHeight;
    EXPECT_EQ(plot.contour->sum, 9);
    EXPECT_NEAR(plot.contour->xAtMaximum, x, 1e-9);
    EXPECT_NEAR(plot.contour->yAtMaximum, y, 1e-9);
    EXPECT_EQ(BoxLines(plot)[1].left(3), "Sum");

    sample_maps::DensityMap(plot, 4, 0.5);
    plot.ContourStatistics();
    EXPECT_EQ(plot.contour->sum, 10);
    EXPECT_EQ(plot.contour->area, 10 / 4.0 / 0.5);
    const std::vector<QString> lines = BoxLines(plot);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Area5"); // "Area  5" without its blanks
}

// The picture: a chart map with a closed contour and its statistics box.
TEST(ContourStatistics, PictureOfContourAndBox)
{
    TMyPlot plot;
    Place(plot, 0, 20, 0, 20);
    plot.mapOptions[5] = 0; // no grid lines
    std::vector<std::array<double, 3>> cells;
    for (int n = 0; n <= 20; ++n)
        for (int z = 0; z <= 20; ++z) {
            const double v = 1e4 * std::exp(-((n - 10.0) * (n - 10.0) / 18 + (z - 9.0) * (z - 9.0) / 8));
            if (v >= 1) cells.push_back({double(n), double(z), v});
        }
    SetCells(plot, cells);
    plot.logColourScale = true;
    plot.scaleStart = 1;
    plot.scaleStep = 1;
    plot.BuildZScale();
    plot.colourMode = true;
    SetContour(plot, {{4.2, 6.2}, {10, 2.7}, {16.3, 5.6}, {15.4, 13.2}, {9, 15.8}, {3.6, 12.1}});
    plot.ContourStatistics();
    const QImage image = Render(plot, "contour_statistics_box");

    // A point of the edge from (4.2, 6.2) to (10, 2.7), halfway.
    EXPECT_EQ(QColor(At(image, plot, plot.XToItem(7.1, true), plot.YToItem(4.45, true))), QColor(255, 0, 0));

    const std::vector<QString> lines = BoxLines(plot);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Contour");
    const char *starts[7] = {"Sum", "Max", "<X>", "<Y>", "dX", "dY", "XY"};
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(lines[k + 1].startsWith(starts[k])) << lines[k + 1].toStdString();

    // The box's fill beside the texts: its left edge lies at item x 10020.
    text_recorder::Device device;
    {
        QPainter painter(&device);
        Transform(painter, plot);
        plot.DrawContourStatistics(&painter);
    }
    ASSERT_EQ(device.engine.rects.size(), 1u);
    const QRectF box = device.engine.rects[0]; // picture pixels
    EXPECT_EQ(QColor(image.pixel(int(box.left() + 6), int(box.center().y()))), QColor(241, 233, 243));
    // Raised, starting above the plot area, whose top lies at 2 x 150 pixels.
    EXPECT_GT(box.top(), 0);
    EXPECT_LT(box.top(), 300 + plot.areaY * plot.itemScaleY);
}
