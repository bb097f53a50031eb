// Speed of the cross-section chart plot: the fragmentation chart (EPAX 2.15)
// of a 238U beam at 345 MeV/u on beryllium over every known nucleus, rows of
// Z 1..92 along N, two-dimensional (one cell per nucleus with a cross section).
#include "bench/installed_environment.h"
#include "core/distributions/run_control.h"
#include "transmission/analysis/cross_section_plots.h"

#include <benchmark/benchmark.h>

static void BM_FragmentationChartEpax2(benchmark::State &state)
{
    InstalledEnvironment environment(92, 146, 345, 4);
    OptionsRecord->Reaction = 0;
    CreateCrossSectionDispatcher(nullptr);
    CrossSectionPlotRequest request;
    request.type = 0;
    request.functionOf = 2;
    request.rows.first = 1;
    request.rows.last = 92;
    request.rows.option = 2; // EPAX 2.15
    request.twoDimensional = true;
    CrossSectionSource source;
    int cells = 0;
    for (auto _ : state) {
        const CrossSectionPlot plot = ComputeCrossSectionPlot(request, source);
        cells = plot.cells.Count();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_FragmentationChartEpax2)->Unit(benchmark::kMillisecond);
