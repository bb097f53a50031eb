// Projections of maps and charts onto one axis, checked against sums worked
// out by hand from the filled values, and the exchange of the two axes.
#include "core/numerics/phys_value.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "sample_maps.h"

#include "core/distributions/distribution2.h"
#include "core/state/globals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

void Dispose(TGraph *graph)
{
    QPointer<TGraph> g = graph;
    if (!g) return;
    g->building = false;
    g->close();
    QApplication::processEvents();
    delete g.data();
}

struct Windows
{
    std::vector<TGraph *> list;
    ~Windows()
    {
        for (TGraph *g : list) Dispose(g);
    }
    TGraph *Add(TGraph *g)
    {
        if (g) list.push_back(g);
        return g;
    }
    // A shown window of the kind with one sub-plot over the ranges.
    TGraph *Source(int kind, double xmin, double xmax, double ymin, double ymax)
    {
        auto *g = Add(new TGraph(nullptr, kind, 1));
        g->show();
        g->SetTitleText("<b>Source</b> map");
        g->SetInfoLineText("first line", 0);
        g->SetInfoLineText("third line", 2);
        g->CreatePlots(1, false);
        g->SetupPlot(0, 0, 1000, 1000, 0, 2, xmin, xmax, ymin, ymax, false, false, false);
        return g;
    }
};

// Kind-4 histogram of 10 x 8 bins, x0 = y0 = 0, dx = dy = 1: bin (j, i)
// holds 1 + i + 10 j.
void FillHistogram(TMyPlot &plot)
{
    plot.BeginHistogram2D();
    plot.columns = 10;
    plot.rows = 8;
    plot.histogramX0 = plot.histogramY0 = 0;
    plot.histogramDx = plot.histogramDy = 1;
    plot.histogramX1 = 9;
    plot.histogramY1 = 7;
    plot.pixelCounts.resize(80);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 10; ++j) plot.pixelCounts[i * 10 + j] = int16_t(1 + i + 10 * j);
    plot.countedPixels = 80;
}

double Sum(const distribution &d)
{
    double s = 0;
    for (int k = 0; k <= d.n; ++k) s += d.values[k];
    return s;
}

const distribution2 &CurveOf(TGraph *g)
{
    return *g->plots[0]->curves.at(0).curve;
}

} // namespace

// The window [2.5, 6.5] x [1.5, 4.5] holds the bins j = 3..6, i = 2..4 whole:
// their sum is 12 + 4 (2 + 3 + 4) + 3 x 10 (3 + 4 + 5 + 6) = 588.
TEST(Projection, HistogramSumsInsideWindowAndContour)
{
    Windows w;
    TGraph *g = w.Source(4, 2.5, 6.5, 1.5, 4.5);
    TMyPlot &P = *g->plots[0];
    FillHistogram(P);

    distribution2 ontoX(0, 9, 9), ontoY(0, 7, 7);
    ASSERT_TRUE(P.Project(0, ontoX));
    ASSERT_TRUE(P.Project(1, ontoY));
    EXPECT_EQ(Sum(ontoX), 588);
    EXPECT_EQ(Sum(ontoY), 588);
    EXPECT_EQ(ontoX.values[3], 3 * 31 + 2 + 3 + 4); // column 3: rows 2..4
    // Histogram rows run upward and keep their order: row i in point i,
    // 4 (1 + i) + 10 (3 + 4 + 5 + 6).
    EXPECT_EQ(ontoY.values[2], 192);
    EXPECT_EQ(ontoY.values[3], 196);
    EXPECT_EQ(ontoY.values[4], 200);
    EXPECT_EQ(ontoY.values[5], 0);

    // A contour around the bin points (j - 0.5, i - 0.5) of j = 3..5 and
    // i = 2, 3: 6 + 3 (2 + 3) + 2 x 10 (3 + 4 + 5) = 261.
    P.contour = std::make_unique<PlotContour>();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{2.2, 1.2}, {4.8, 1.2}, {4.8, 2.8}, {2.2, 2.8}})
        P.contour->AddPoint(x, y, 1);
    P.contour->closed = true;
    distribution2 inX(0, 9, 9), inY(0, 7, 7);
    P.Project(2, inX);
    P.Project(3, inY);
    EXPECT_EQ(Sum(inX), 261);
    EXPECT_EQ(Sum(inY), 261);
    P.ContourStatistics();
    EXPECT_EQ(P.contour->sum, 261);

    // The window: a histogram over the histogram's x range with one point
    // per column, titled after the projected axis.
    P.SetAxisTitles("E<sub>1</sub>  [MeV]", "E<sub>2</sub>  [MeV]");
    TGraph *projection = w.Add(g->ShowProjection(0));
    ASSERT_TRUE(projection);
    const distribution2 &curve = CurveOf(projection);
    EXPECT_EQ(curve.n, 9);
    EXPECT_EQ(curve.first, 0);
    EXPECT_EQ(curve.last, 9);
    EXPECT_EQ(Sum(curve), 588);
    EXPECT_EQ(projection->kind, 1);
    EXPECT_EQ(projection->title, "<b>Source</b> map");
    const QString t = "<small><b>E~1~  [MeV]:  window projection </b></small>";
    EXPECT_EQ(projection->infoLines[0], t + " -- first line");
    EXPECT_TRUE(projection->infoLines[1].isEmpty());
    EXPECT_EQ(projection->infoLines[2], "third line");
    EXPECT_EQ(projection->plots[0]->xTitle, "E~1~  [MeV]:  window projection ");
    EXPECT_EQ(projection->plots[0]->drawMethod, 4);
    // Autoscale mode 0 adds 15 % to 1.2 x the largest value.
    EXPECT_DOUBLE_EQ(projection->plots[0]->homeYMax, 1.15 * 1.2 * curve.MaxValue());

    TGraph *contourY = w.Add(g->ShowProjection(3));
    ASSERT_TRUE(contourY);
    EXPECT_EQ(Sum(CurveOf(contourY)), 261);
    EXPECT_TRUE(contourY->infoLines[0].startsWith("<small><b>E~2~  [MeV]:  contour projection"));
}

// Chart cells at N = 10..20 (half-width 0.5), two to four per N, on the
// range 9.5..20.5: f = 0.5 gives [9, 21] and int(12 / 1) = 12 points.
TEST(Projection, ChartCellsOnePointPerColumn)
{
    Windows w;
    TGraph *g = w.Source(25, 9.5, 20.5, 0, 20);
    TMyPlot &P = *g->plots[0];
    std::vector<double> x, y, v, h;
    for (int n = 20; n >= 10; --n) // the list runs against the axis
        for (int z = 4; z < 6 + n % 3; ++z) {
            x.push_back(n);
            y.push_back(z);
            v.push_back(n + 0.01 * z);
            h.push_back(0.5);
        }
    P.SetCells(int(x.size()), x.data(), h.data(), y.data(), h.data(), v.data(), true, 25, nullptr, nullptr);
    TGraph *projection = w.Add(g->ShowProjection(0));
    ASSERT_TRUE(projection);
    const distribution2 &curve = CurveOf(projection);
    ASSERT_EQ(curve.n, 11);
    EXPECT_EQ(projection->plots[0]->homeXMin, 9);
    EXPECT_EQ(projection->plots[0]->homeXMax, 21);
    for (int k = 0; k <= 10; ++k) {
        const int n = 10 + k;
        double expected = 0;
        for (int z = 4; z < 6 + n % 3; ++z) expected += n + 0.01 * z;
        EXPECT_EQ(curve.x[k], n);
        EXPECT_NEAR(curve.values[k], expected, 1e-12) << n;
    }
    // The unused point follows the largest abscissa one bin width on.
    EXPECT_NEAR(curve.x[11], 20 + 12.0 / 11, 1e-12);
    EXPECT_EQ(curve.values[11], 0);
    // Logarithmic y as the chart's colour scale.
    EXPECT_EQ(projection->plots[0]->axes.yLog, P.logColourScale ? 1 : 0);

    // Onto y inside a window that holds no cell: an empty histogram on an
    // even grid (not near the -1e50 marker of unused points), ymax 1e-40
    // (and autoscale's 15 % above it).
    P.SetupFrame(0, 0, 1000, 1000, 2, 30, 40, 0, 20, false, false, false);
    TGraph *empty = w.Add(g->ShowProjection(1));
    ASSERT_TRUE(empty);
    const distribution2 &none = CurveOf(empty);
    EXPECT_EQ(Sum(none), 0);
    for (int k = 0; k <= none.n; ++k) EXPECT_NEAR(none.x[k], none.first + k * none.step, 1e-9);
    EXPECT_DOUBLE_EQ(empty->plots[0]->homeYMax, 1.15e-40);

    // No cells, or a kind without projection: no window.
    P.SetCells(0, nullptr, nullptr, nullptr, nullptr, nullptr, true, 25, nullptr, nullptr);
    EXPECT_EQ(g->ShowProjection(0), nullptr);
    TGraph *curves = w.Source(1, 0, 1, 0, 1);
    EXPECT_EQ(curves->ShowProjection(0), nullptr);
}

// Monte-Carlo maps: rows run from the top of the plot area down, so the top
// row of a 50-row map ends in the last point; kind 29 divides its densities
// by the other axis's scale number.
TEST(Projection, MonteCarloMaps)
{
    const int32_t saved = EventPixels;
    EventPixels = 1; // 10 item units per pixel
    Windows w;
    TGraph *g = w.Source(26, 0, 30, 0, 50);
    TMyPlot &P = *g->plots[0];
    sample_maps::EmptyMap(P, 26, 3, 50);
    P.pixelCounts[0 * 3 + 1] = 7;  // top row
    P.pixelCounts[49 * 3 + 2] = 5; // bottom row
    P.countedPixels = 2;
    TGraph *projection = w.Add(g->ShowProjection(1));
    ASSERT_TRUE(projection);
    const distribution2 &curve = CurveOf(projection);
    ASSERT_EQ(curve.n, 49);
    EXPECT_EQ(curve.values[49], 7);
    EXPECT_EQ(curve.values[0], 5);
    EXPECT_EQ(Sum(curve), 12);
    distribution2 ontoX(0, 30, 2);
    P.Project(0, ontoX);
    EXPECT_EQ(ontoX.values[1], 7);
    EXPECT_EQ(ontoX.values[2], 5);
    EventPixels = saved;

    TGraph *f = w.Source(29, 0, 30, 0, 50);
    TMyPlot &F = *f->plots[0];
    sample_maps::DensityMap(F, 4, 0.25);
    distribution2 x(0, 1, 1), y(0, 1, 1);
    F.Project(0, x);
    F.Project(1, y);
    EXPECT_EQ(x.values[0], (1 + 3) / 0.25);
    EXPECT_EQ(x.values[1], (2 + 4) / 0.25);
    EXPECT_EQ(y.values[1], (1 + 2) / 4.0); // the top row
    EXPECT_EQ(y.values[0], (3 + 4) / 4.0);
    TGraph *projection29 = w.Add(f->ShowProjection(0));
    ASSERT_TRUE(projection29);
    ASSERT_TRUE(projection29->plots[0]->quantities);
    EXPECT_EQ(projection29->plots[0]->quantities->mode, 0);
}

TEST(ExchangeAxes, TwiceRestoresTheSubPlot)
{
    Windows w;
    TGraph *g = w.Source(25, 9.5, 20.5, 0, 15);
    TMyPlot &P = *g->plots[0];
    const double x[2] = {10, 12}, hx[2] = {0.5, 0.4}, y[2] = {5, 6}, hy[2] = {0.3, 0.2}, v[2] = {1, 2};
    P.SetCells(2, x, hx, y, hy, v, true, 25, nullptr, nullptr);
    P.SetNuclideAxes(1, 2);
    P.SetAxisTitles("N", "Z");
    P.SetXMarker(1, 14);
    P.SetYMarker(2, 7);
    PhysValue cx, cy;
    P.SetXCalibration(&cx);
    P.SetYCalibration(&cy);
    const int xCode = P.xAxisCode, yCode = P.yAxisCode;
    ASSERT_NE(xCode, yCode);
    const PlotAxes before = P.axes;

    g->CmInvertXY();
    EXPECT_EQ(P.cells[1].x, 6);
    EXPECT_EQ(P.cells[1].halfX, 0.2);
    EXPECT_EQ(P.cells[1].y, 12);
    EXPECT_EQ(P.xTitle, "Z");
    EXPECT_EQ(P.xMarkerCentre, 7);
    EXPECT_EQ(P.xMarkerHalfWidth, 2);
    EXPECT_EQ(P.yMarkerCentre, 14);
    EXPECT_EQ(P.xCalibration, &cy);
    EXPECT_EQ(P.xAxisCode, yCode);
    EXPECT_EQ(P.yAxisCode, xCode);
    EXPECT_EQ(P.axes.xLow, before.yLow);
    EXPECT_EQ(P.axes.yHigh, before.xHigh);
    EXPECT_TRUE(P.axesChanged);
    EXPECT_FALSE(P.exchanged); // no run

    g->CmInvertXY();
    EXPECT_EQ(P.cells[1].x, 12);
    EXPECT_EQ(P.cells[1].halfY, 0.2);
    EXPECT_EQ(P.xTitle, "N");
    EXPECT_EQ(P.yTitle, "Z");
    EXPECT_EQ(P.xMarkerCentre, 14);
    EXPECT_EQ(P.yMarkerHalfWidth, 2);
    EXPECT_EQ(P.xCalibration, &cx);
    EXPECT_EQ(P.yCalibration, &cy);
    EXPECT_EQ(P.xAxisCode, xCode);
    EXPECT_EQ(P.axes.xLow, before.xLow);
    EXPECT_EQ(P.axes.xHigh, before.xHigh);
    EXPECT_EQ(P.axes.yLow, before.yLow);
    EXPECT_EQ(P.axes.yHigh, before.yHigh);

    // Identification spots; while a run exists the exchanged flag toggles.
    TMyPlot spots;
    spots.SetupFrame(0, 0, 1000, 1000, 2, 0, 10, 0, 20, false, false, false);
    spots.BeginPeaks(1, nullptr);
    spots.kind = 20;
    spots.spots[0].x = 3;
    spots.spots[0].xWidth = 0.5;
    spots.spots[0].y = 8;
    spots.spots[0].yWidth = 1.5;
    spots.runState = 1;
    spots.ExchangeAxes();
    EXPECT_EQ(spots.spots[0].x, 8);
    EXPECT_EQ(spots.spots[0].xWidth, 1.5);
    EXPECT_TRUE(spots.exchanged);
    spots.ExchangeAxes();
    EXPECT_EQ(spots.spots[0].y, 8);
    EXPECT_EQ(spots.spots[0].yWidth, 1.5);
    EXPECT_FALSE(spots.exchanged);
}
