// Cost of one per-element stopping evaluation of methods 0 and 1 (a range-table build makes 267 x 11
// of them per ingredient) and of deriving one 2.5 MeV/u range record.
#include "matter/stopping/hubert_ziegler.h"

#include <benchmark/benchmark.h>

static void BM_ZieglerStoppingHeavyIon(benchmark::State &state)
{
    double e = 0.001;
    for (auto _ : state) {
        // The factor 0.6022 / 63.546, about 0.00948, scales the electronic part alone; the nuclear
        // part is added as returned.
        benchmark::DoNotOptimize(0.6022 / 63.546 * ZieglerElectronicStopping(54, e, 29, false) +
                                 ZieglerNuclearStopping(54, 132.0, 29, 63.546, e));
        // Steps of 10% cover the energies evenly in logarithm, so the time is a mean over the
        // sweep: 146 values from 0.001 to about 1004, then again from 0.001.
        e = e < 1000.0 ? e * 1.1 : 0.001;
    }
}
BENCHMARK(BM_ZieglerStoppingHeavyIon);

static void BM_HubertStoppingHeavyIon(benchmark::State &state)
{
    double e = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HubertStopping(54, 132.0, 29, 63.546, e, false));
        e = e < 1000.0 ? e * 1.1 : 0.001;
    }
}
BENCHMARK(BM_HubertStoppingHeavyIon);

static void BM_ZieglerStoppingProton(benchmark::State &state)
{
    double e = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZieglerElectronicStopping(1, e, 29, false));
        e = e < 1000.0 ? e * 1.1 : 0.001;
    }
}
BENCHMARK(BM_ZieglerStoppingProton);

static void BM_HubertRangeRecordFirstUse(benchmark::State &state)
{
    int z = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HubertRange25(z, 29));
        if (++z > 130) state.SkipWithError("all records derived");
    }
}
// The fixed count gives each iteration a new z, 1 to 100, below the limit of 130; a count chosen
// by the library would rerun the function from z = 1.
BENCHMARK(BM_HubertRangeRecordFirstUse)->Iterations(100);
