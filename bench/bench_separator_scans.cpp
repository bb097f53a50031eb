// Cost of one optimum-target scan of 33 points (32 intervals) for 132Sn
// from a 238U beam at 345 MeV/u on the default chain: at every target
// thickness the separator is retuned and the fragment transported, then once
// more at the optimum; the set-up is put back after each scan. The scan runs
// as the batch run calls it (no windows). Counters: the optimum (mg/cm2) and
// the transports.
#include "core/state/globals.h"
#include "transmission/analysis/separator_scans.h"
#include "transmission/optimum_target_state.h"

#include "bench/tin_chain.h"

#include <benchmark/benchmark.h>

namespace {

// Counts the transports and keeps the optimum.
struct CountingHost : ScanHost
{
    int transports = 0;
    double optimum = 0;
    void Transmit() override
    {
        ++transports;
        ScanHost::Transmit();
    }
    void ShowOptimumTarget(OptimumTargetPlot &plot) override { optimum = plot.optimum; }
};

} // namespace

static void BM_OptimumTargetScan132Sn(benchmark::State &state)
{
    TinChain chain;
    const int points = NPforOptimalTargetPlot;
    NPforOptimalTargetPlot = 32;
    CountingHost host;
    for (auto _ : state) {
        host.transports = 0;
        OptimumTargetMode = 1;
        benchmark::DoNotOptimize(RunOptimumTarget(host));
    }
    state.counters["optimum_mg_cm2"] = host.optimum;
    state.counters["transports"] = host.transports;
    NPforOptimalTargetPlot = points;
}
BENCHMARK(BM_OptimumTargetScan132Sn)->Unit(benchmark::kMillisecond);
