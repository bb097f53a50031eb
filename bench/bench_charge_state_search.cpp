// Cost of one charge-state combination search for 132Sn from a 238U beam at
// 345 MeV/u on the default chain (target, stripper, dipole D1, wedge, dipole
// D2, detectors) with the default cut-offs: the charge states of both stages
// behind the stripper and the wedge, each surviving combination tuned and
// transported. Counters: the combinations transported and the best charges.
#include "optics/calculated_fragment.h"
#include "transmission/charge_state_search.h"

#include "bench/tin_chain.h"

#include <benchmark/benchmark.h>

static void BM_ChargeStateSearch132Sn(benchmark::State &state)
{
    TinChain chain;
    double rate = 0;
    Creglage best(50, 82, -1);
    for (auto _ : state) {
        best = Creglage(50, 82, -1);
        best.EnsureStages();
        rate = OptimizeChargeStateCombination(&best, false);
        benchmark::DoNotOptimize(rate);
    }
    state.counters["transports"] = LastChargeSearchTransports();
    state.counters["rate_pps"] = rate;
    state.counters["q_stage0"] = best.stageCount > 0 ? best.stageCharges[0] : 0;
    state.counters["q_stage1"] = best.stageCount > 1 ? best.stageCharges[1] : 0;
}
BENCHMARK(BM_ChargeStateSearch132Sn)->Unit(benchmark::kMillisecond);
