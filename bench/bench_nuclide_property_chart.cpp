// The S1n chart map of the "NZ chart" limits (rows Z 0 to 200 along N) over
// the installed chart of known nuclei, from the installed nuclide data base
// (measured values) and from the classical liquid-drop formula.
#include "installed_environment.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/nuclide_database.h"
#include "transmission/analysis/nuclide_property_chart.h"

#include <benchmark/benchmark.h>

namespace {
void BM_SeparationEnergyChart(benchmark::State &state)
{
    InstalledEnvironment environment(92, 146, 500, 4);
    if (!NuclideDataBase && OpenNuclideDataBase(ConfigFilePath("wavo2016.dbf")) != 0) {
        state.SkipWithError("the installed nuclide data base cannot be opened");
        return;
    }
    NuclideChartChoice choice;
    choice.rowKind = 0;
    choice.columnKind = 2;
    choice.rows = ParityRange{0, 200, 0, 0};
    choice.firstSet = int(state.range(0));
    choice.chart = true;
    NuclideChartPlot plot;
    for (auto _ : state) {
        ComputeNuclidePropertyChart(MqS1n, choice, plot);
        benchmark::DoNotOptimize(plot.cells.data());
    }
    state.counters["cells"] = double(plot.cells.size());
}
BENCHMARK(BM_SeparationEnergyChart)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
} // namespace
