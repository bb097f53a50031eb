// The fission-barrier chart map of every known nucleus from Z 19 to 111
// (rows of Z along A, the installed chart of known nuclei) at L = 0, by the
// fitted barrier (model 0) and by the rotating liquid drop (model 1), with
// the default shell and odd-even corrections.
#include "installed_environment.h"
#include "transmission/fission_barrier_chart.h"

#include <benchmark/benchmark.h>

namespace {
void BM_FissionBarrierChartMap(benchmark::State &state)
{
    InstalledEnvironment environment(92, 146, 500, 4);
    BarrierChartChoice choice;
    choice.rowKind = 0;
    choice.columnKind = 1;
    choice.rows = ParityRange{19, 111, 0, 0};
    choice.setA = int(state.range(0));
    choice.chartMap = true;
    BarrierChart chart;
    for (auto _ : state) {
        ComputeBarrierChart(choice, chart);
        benchmark::DoNotOptimize(chart.cellValue.data());
    }
    state.counters["cells"] = double(chart.cellValue.size());
}
BENCHMARK(BM_FissionBarrierChartMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
