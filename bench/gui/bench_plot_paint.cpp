// Full repaint of a plot window of four sub-plots, each with 20 curves of 512
// intervals (cubic spline, logarithmic y, histogram, multicolour), into a
// 1600 x 1000 picture. Runs headless.
#include "plot/sample_plots.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
