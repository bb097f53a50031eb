// Monte-Carlo maps of the plot window, headless: the event scatter painter's
// own cost per event (a source that costs nothing), the paint of a fully
// filled pixel map into 1000 x 800 pixels, and the deposition map per
// accepted event.
#include "plot/mc_sources.h"

#include "core/distributions/distribution.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <random>
#include <vector>

namespace {

using namespace mc_sources;

// Accepted points from a fixed table spread over the map: no cost but the lookup.
class TableSource : public MCtransmission
{
public:
    // 4096 entries, a power of two, so TraceEvent can wrap its index with a mask. The two tables
    // are filled together and share one index.
    std::vector<double> xs, ys;
    size_t next = 0;
    TableSource() : MCtransmission(Ccalc(6, 6), 0, 2)
    {
        SetWeight(*ion, 1);
        // The fixed seed gives every source the same points, so runs can be compared.
        std::mt19937_64 random(1);
        std::normal_distribution<double> g(0, 4);
        for (int i = 0; i < 4096; ++i) {
            xs.push_back(g(random));
            ys.push_back(g(random));
        }
    }
    int Prepare() override { return 1; }
    int TraceEvent(double &x, double &y) override
    {
        // The index moves before the lookup, so the first event reads entry 1. After 4095 it wraps
        // to 0: 4096 & 4095 = 0.
        next = (next + 1) & 4095;
        x = xs[next];
        y = ys[next];
        return 1;
    }
};

// QPointer doesn't own the window, so it is deleted here by hand. Being passed by reference, the
// caller's pointer reads null afterwards.
void Dispose(QPointer<TGraph> &graph)
{
    graph->building = false;
    delete graph.data();
}

// Each iteration generates one slice and paints it, so the time covers both.
void BM_EventScatterMillion(benchmark::State &state)
{
    TestClockScope clock; // time stands still: the budget alone ends a slice
    QPointer<TGraph> graph = MonteCarloWindow(28, {new TableSource});
    TMyPlot *plot = graph->plots[0];
    graph->SetMonteCarloState(0);
    QImage image(graph->view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The budget is a global that outlives this benchmark, so it is put back after the loop.
    const int saved = McBudgetScatter;
    for (auto _ : state) {
        // The item count below takes a slice as budget + 1 = 1000000 events; change the two
        // numbers together.
        McBudgetScatter = 1000000 - 1;
        plot->GenerateMonteCarloSlice();
        QPainter painter(&image);
        // Qt applies the left factor first: plot to scene, then scene to viewport pixels, which
        // the image matches in size.
        painter.setTransform(plot->sceneTransform() * graph->view->viewportTransform());
        plot->PaintEventScatter(&painter);
    }
    McBudgetScatter = saved;
    state.SetItemsProcessed(state.iterations() * 1000000);
    Dispose(graph);
}
BENCHMARK(BM_EventScatterMillion)->Unit(benchmark::kMillisecond);

void BM_FullPixelMapPaint(benchmark::State &state)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new TableSource}, -12, 12, -12, 12, QSize(1100, 950));
    TMyPlot *plot = graph->plots[0];
    const QSize size(1000, 800);
    // For 1000 x 800 pixels sx is 1 and sy is 0.8.
    const double sx = size.width() / 1000.0, sy = size.height() / 1000.0;
    plot->SetTextScale(sx, sy);
    graph->SetMonteCarloState(1);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends this painter before the loop opens another, as an image takes one
        // active painter at a time.
        QPainter painter(&image);
        plot->PaintEventScatter(&painter); // makes the grid
    }
    // Counts run from 1 to 32000, so no pixel is empty and each fits int16_t: i = 0 gives 1, i = 5
    // gives 39595 % 32000 + 1 = 7596.
    for (size_t i = 0; i < plot->pixelCounts.size(); ++i)
        plot->pixelCounts[i] = int16_t(1 + (i * 7919) % 32000);
    // Set by hand to the upper bound of the counts written directly above.
    plot->largestCount = 32000;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(plot->sceneTransform() * QTransform::fromScale(sx, sy));
        // Set before every paint, so the figure does not depend on what paint leaves in the flag.
        plot->fullRepaint = true;
        plot->paint(&painter, nullptr, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["pixels"] = double(plot->pixelCounts.size());
    Dispose(graph);
}
BENCHMARK(BM_FullPixelMapPaint)->Unit(benchmark::kMillisecond);

// A source that deposits a curve along x at a height drawn per event.
class DepositingSource : public TableSource
{
public:
    DepositingSource()
    {
        start.mode = 15;
        depositionX = std::make_unique<distribution>(-12, 12, 96);
        depositionY = std::make_unique<distribution>(-12, 12, 96);
        // 96 intervals have 97 points, hence the inclusive bound; the values rise from 1 to 10.6.
        for (int i = 0; i <= 96; ++i) depositionX->values[i] = 1 + 0.1 * i;
    }
    int TraceEvent(double &x, double &y) override
    {
        const int code = TableSource::TraceEvent(x, y);
        // All 97 points take the event's y, which makes a level line at that height. The values
        // are written directly, so ResetStatistics has to follow each change.
        std::fill(depositionY->values, depositionY->values + 97, y);
        depositionY->ResetStatistics();
        return code;
    }
};

void BM_DepositionMapPerEvent(benchmark::State &state)
{
    TestClockScope clock;
    QPointer<TGraph> graph = MonteCarloWindow(29, {new DepositingSource});
    TMyPlot *plot = graph->plots[0];
    graph->SetMonteCarloState(0);
    QImage image(graph->view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int saved = McBudgetDeposition;
    const int events = 1000;
    for (auto _ : state) {
        McBudgetDeposition = events - 1;
        plot->GenerateMonteCarloSlice();
        QPainter painter(&image);
        painter.setTransform(plot->sceneTransform() * graph->view->viewportTransform());
        plot->PaintDepositionMap(&painter);
    }
    McBudgetDeposition = saved;
    state.SetItemsProcessed(state.iterations() * events);
    // Read before Dispose, because the plot was taken from the graph that is deleted there.
    state.counters["cells"] = double(plot->pixelValues.size());
    Dispose(graph);
}
BENCHMARK(BM_DepositionMapPerEvent)->Unit(benchmark::kMillisecond);

} // namespace
