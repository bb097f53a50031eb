// "Convolution Analysis" over the whole chart: one convolution momentum
// distribution per nucleus of every Z row of a 238U beam at 500 MeV/u on
// beryllium (rows Z 1..92 along A, the installed chart of known nuclei),
// as a chart map of the mean velocity ratio.
#include "installed_environment.h"
#include "transmission/convolution_scan.h"

#include <benchmark/benchmark.h>

namespace {
void BM_ConvolutionAnalysisUranium(benchmark::State &state)
{
    InstalledEnvironment environment(92, 146, 500, 4);
    ConvolutionScanChoice choice;
    choice.rowKind = 0;
    choice.positionKind = 1;
    choice.rows = ParityRange{1, 92, 0, 0};
    choice.parameter = 0;
    choice.chartMap = true;
    ConvolutionScan scan;
    for (auto _ : state) {
        RunConvolutionScan(*Projectile, "Be", choice, scan);
        benchmark::DoNotOptimize(scan.cellValue.data());
    }
    state.counters["points"] = scan.totalPoints;
    state.counters["cells"] = double(scan.cellValue.size());
}
BENCHMARK(BM_ConvolutionAnalysisUranium)->Unit(benchmark::kMillisecond);
} // namespace
