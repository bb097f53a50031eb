// Energy-loss library: one stopping-power evaluation and one full layer
// result (cache hit, and with the tables built on a miss).
#include <benchmark/benchmark.h>

#include "L_Atima/atima14/atima_data_cache.h"
#include "L_Atima/atima14/atima_energy_tables.h"
#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_stopping.h"

namespace {

// One element, as stopping method 4 calls it per target ingredient.
void BM_StoppingPower(benchmark::State &state)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 6, 0, 0);
    AtimaProjectile p = AtimaBareIon(238, 92, 0);
    double T = static_cast<double>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AtimaStoppingPower(p, T, m));
    }
}
BENCHMARK(BM_StoppingPower)->Arg(5)->Arg(20)->Arg(500);

// Layer result answered from a cached entry.
void BM_LayerResultCached(benchmark::State &state)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 13, 2.699, 0.5);
    const AtimaProjectile p = AtimaBareIon(238, 92, 500);
    AtimaCalculateLayer(p, m);
    for (auto _ : state) benchmark::DoNotOptimize(AtimaCalculateLayer(p, m));
}
BENCHMARK(BM_LayerResultCached);

// Layer result whose tables must be built first (cache miss).
void BM_LayerResultWithTables(benchmark::State &state)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 13, 2.699, 0.5);
    for (auto _ : state) {
        state.PauseTiming();
        AtimaCache().Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(AtimaCalculateLayer(AtimaBareIon(238, 92, 500), m));
    }
}
BENCHMARK(BM_LayerResultWithTables)->Unit(benchmark::kMillisecond);

} // namespace
