// Full repaint of a plot window of four sub-plots, each with 20 curves of 512
// intervals (cubic spline, logarithmic y, histogram, multicolour), into a
// 1600 x 1000 picture; and of a chart plot of every nucleus of the decay-mode
// map into a picture of the default window size. Runs headless. Reference is a
// fixed arithmetic loop of no project code: on a noisy machine compare the
// ratio of a figure to it between runs.
#include "plot/sample_plots.h"

#include "bench/reference_loop.h"
#include "core/nucleardata/chart_maps.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <vector>

namespace {

// The reference runs first: after the painting rows the same loop runs ten times slower.
BENCHMARK(ReferenceLoop)->Name("Reference")->Unit(benchmark::kMicrosecond);

void BM_PlotWindowRepaint(benchmark::State &state)
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow(20, 512);
    const QSize size(1600, 1000);
    const double sx = size.width() / 1000.0, sy = size.height() / 1000.0;
    for (TMyPlot *plot : graph->plots) plot->SetTextScale(sx, sy);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        graph->SetFullRepaint(true);
        for (TMyPlot *plot : graph->plots) {
            painter.setTransform(plot->sceneTransform() * QTransform::fromScale(sx, sy));
            plot->paint(&painter, nullptr, nullptr);
        }
        benchmark::DoNotOptimize(image.bits());
    }
    graph->building = false;
    graph->close();
    delete graph.data();
}
BENCHMARK(BM_PlotWindowRepaint)->Unit(benchmark::kMillisecond);

// Kind-25 chart (N across, Z up) of every nucleus with a decay-mode code above
// 0 in the installed map, values spread over the 17 decades of the scale,
// painted into 960 x 720 pixels (the default window on a 1920 x 1080 screen).
void BM_ChartPlotRepaint(benchmark::State &state)
{
    std::vector<char> map(ChartMapSize, '0');
    if (LoadChartMapFile(map.data(), QCoreApplication::applicationDirPath() + "/wavocfg/table2016.iso") < 0) {
        state.SkipWithError("decay-mode map not found next to the program");
        return;
    }
    std::vector<double> n, z, half, value;
    for (int Z = 1; Z <= 200; ++Z)
        for (int N = 0; N < ChartRowLength; ++N) {
            const char c = map[Z * ChartRowLength + N];
            if (c <= '0' || c >= 'C') continue;
            n.push_back(N);
            z.push_back(Z);
            half.push_back(0.5);
            value.push_back(std::pow(10.0, (Z + 3 * N) % 17 + 0.5));
        }
    TMyPlot plot;
    plot.SetupFrame(0, 0, 900, 1000, 2, -0.5, 180.5, -0.5, 120.5, false, false, false);
    plot.SetCells(static_cast<int>(n.size()), n.data(), half.data(), z.data(), half.data(), value.data(),
                  true, 25, nullptr, nullptr);
    plot.SetNuclideAxes(2, 0);
    const QSize size(960, 720);
    const double sx = size.width() / 1000.0, sy = size.height() / 1000.0;
    plot.SetTextScale(sx, sy);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(plot.sceneTransform() * QTransform::fromScale(sx, sy));
        plot.paint(&painter, nullptr, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["cells"] = static_cast<double>(n.size());
}
BENCHMARK(BM_ChartPlotRepaint)->Unit(benchmark::kMillisecond);

} // namespace
