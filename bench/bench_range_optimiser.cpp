// Cost of the range optimiser's scans on the default chain of the start-up
// (target, stripper, D1, wedge, D2, seven silicon layers) for the setting
// fragment 42S from 238U: the one-dimensional thickness scan of the first
// layer with the last as the stopper (181 evaluations with the default 180
// intervals), and the two-dimensional scan against the wedge's slope angle
// (181 x 16 = 2896 evaluations). Each evaluation carries the fragment through
// the whole chain with its rate and builds its range distribution in the
// stopper; the time per evaluation is the figure to read.
#include "core/state/globals.h"
#include "optics/block.h"
#include "transmission/range_optimiser.h"
#include "transmission/tuning.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scan
{
    DefaultSetUp setUp;
    RangeScanContext context;
    Scan()
    {
        TuneSpectrometer();
        std::vector<BLOCK *> layers;
        for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
            if (b->kind == BLOCK::Material) layers.push_back(b);
            if (b->kind == BLOCK::Wedge && !context.wedge) context.wedge = b;
        }
        context.degrader = layers.front();
        context.stopper = layers.back();
        const RangeOptimSettings defaults;
        const RangeIntensity r = EstimateRangeIntensity(context.degrader, context.stopper);
        context.varyAngle = 0;
        context.scanUnit = r.scanUnit;
        context.scanMin = 0;
        context.scanMax = r.Rmax;
        context.steps = defaults.steps;
        context.wedgeMin = defaults.wedgeAngleRange[0];
        context.wedgeMax = defaults.wedgeAngleRange[1];
        context.wedgeSteps = defaults.wedgeSteps;
        context.tune = false;
    }
};

// Runs one scan per iteration with the chain put back after each; reports the
// evaluations of a scan and the time of one.
template <class Result, Result (*Run)(const RangeScanContext &, const RangeScanProgress &)>
void RunScan(benchmark::State &state)
{
    Scan scan;
    int evaluations = 0;
    for (auto _ : state) {
        const RangeChainKeeper keep(scan.context);
        const Result s = Run(scan.context, {});
        evaluations = s.evaluations;
        benchmark::DoNotOptimize(s.evaluations);
    }
    state.counters["evaluations"] = evaluations;
    state.counters["per evaluation"] = benchmark::Counter(
        double(evaluations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

static void BM_RangeScanOneDimensional(benchmark::State &state)
{
    RunScan<RangeScan1D, ScanRangeStopped>(state);
}
BENCHMARK(BM_RangeScanOneDimensional)->Unit(benchmark::kMillisecond);

static void BM_RangeScanTwoDimensional(benchmark::State &state)
{
    RunScan<RangeScan2D, ScanRange2D>(state);
}
BENCHMARK(BM_RangeScanTwoDimensional)->Unit(benchmark::kMillisecond);
