// Cost of the solenoid ray tracing over the default twin-solenoid system's
// 7.4 m (3700 steps of 2 mm, one solenoid of 2 T, a paraxial ray), of the
// whole calculation along its path (the trace and the matrices at 187
// points), of one scan of its field over 129 values with the matrix
// elements sampled at 1 m, and of one
// event of the ISOL catcher in its default set-up (7Li at 35 MeV/u on 2 mm of
// beryllium, 6He followed to its stop in the carbon catcher; the production
// cross section from EPAX 2.15).
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "optics/solenoid.h"
#include "optics/twinsol_calculation.h"
#include "optics/twinsol_plot_data.h"
#include "optics/twinsol_scan.h"
#include "reactions/production_cs.h"
#include "transmission/isol_catcher.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_TraceRayDefaultSystem(benchmark::State &state)
{
    DefaultSetUp env;
    TwinSolSystem sys;
    BEAM &ray = *sys.Beams[1];
    ray[0] = 5;
    ray[1] = 10;
    ray[2] = -3;
    ray[3] = 5;
    const int n = 185; // 20 * 185 steps of 2 mm
    std::vector<std::unique_ptr<distribution>> d;
    for (int i = 0; i < 8; ++i) d.push_back(std::make_unique<distribution>(0, 7.4, n));
    for (auto _ : state) {
        const int r = sys.TraceRay(*d[0], *d[1], *d[2], *d[3], *d[4], *d[5], *d[6], *d[7]);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TraceRayDefaultSystem)->Unit(benchmark::kMicrosecond);

void BM_TwinSolPathDefaultSystem(benchmark::State &state)
{
    DefaultSetUp env;
    TwinSolSystem sys;
    TwinSolPlotData data;
    for (auto _ : state) {
        const int r = CalculateTwinSolPath(sys, data);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TwinSolPathDefaultSystem)->Unit(benchmark::kMicrosecond);

void BM_TwinSolFieldScanDefaultSystem(benchmark::State &state)
{
    DefaultSetUp env;
    TwinSolSystem sys;
    TwinSolPlotData data;
    TwinSolScan scan;
    for (auto _ : state) {
        const bool ok = ScanTwinSol(sys, data, 0, 18, 1.0, scan);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_TwinSolFieldScanDefaultSystem)->Unit(benchmark::kMillisecond);

void BM_IsolCatcherEventsDefaultSetUp(benchmark::State &state)
{
    DefaultSetUp env;
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->CrossSection = 2;
    IsolCatcherSetup setup; // place 1: the product's stop
    IsolCatcherTracker tracker(setup);
    distribution2 map(0, 1000, 1);
    map.SetX(0, 0);
    map.SetX(1, 1000);
    map.values[0] = 0;
    map.values[1] = 1000;
    map.ResetStatistics();
    tracker.SetDepthMap(map);
    double a, b;
    for (auto _ : state) benchmark::DoNotOptimize(tracker.TraceEvent(a, b));
    state.SetItemsProcessed(state.iterations());
    ReleaseCrossSectionDispatcher();
}
BENCHMARK(BM_IsolCatcherEventsDefaultSetUp)->Unit(benchmark::kMicrosecond);

} // namespace
