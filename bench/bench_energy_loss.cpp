// One residual energy through 1 g/cm2 of beryllium for 238U at 500 MeV/u by the default method (the
// ATIMA 1.4 energy-loss library): with the range table already in the cache, and with the table built
// afresh on every call (the cost of a cache miss).
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"

#include <benchmark/benchmark.h>

namespace {
struct Setup
{
    Setup()
    {
        if (!OptionsRecord) OptionsRecord = new OptionsRecordType();
        if (!MassTables) {
            MassTables = new MassTableSet(0, 0, 2);
            MassTables->effectiveTable.SetValue(238, 92, 47.307783, 0.0); // AME2016
        }
        CreateRangeTableCache();
    }
};

void EnergyAfterCached(benchmark::State &state)
{
    static Setup setup;
    Creglage u(92, 146, 92);
    Compound be(4, 1000.0, 1);
    u.EnergyAfter(500.0, be, 1000.0);
    for (auto _ : state) benchmark::DoNotOptimize(u.EnergyAfter(500.0, be, 1000.0));
}
BENCHMARK(EnergyAfterCached);

void EnergyAfterUncached(benchmark::State &state)
{
    static Setup setup;
    Creglage u(92, 146, 92);
    Compound be(4, 1000.0, 1);
    for (auto _ : state) {
        RangeTableCache->Forget();
        benchmark::DoNotOptimize(u.EnergyAfter(500.0, be, 1000.0));
    }
}
BENCHMARK(EnergyAfterUncached)->Unit(benchmark::kMillisecond);

// The range tables a cold all-nuclei pass of a 238U beam builds: every ion up to uranium in the
// beryllium target and in the aluminium wedge and the silicon detectors behind it, one ion after another.
void RangeTablesOfAllIons(benchmark::State &state)
{
    static Setup setup;
    const Compound materials[3] = {Compound(4, 1000.0, 1), Compound(13, 1000.0, 1), Compound(14, 1000.0, 1)};
    for (auto _ : state) {
        RangeTableCache->Forget();
        for (int Z = 1; Z <= 92; ++Z)
            for (const Compound &m : materials) Creglage(Z, int(1.5 * Z), -1).BuildRangeTable(m);
    }
    state.counters["tables"] = 92 * 3;
}
BENCHMARK(RangeTablesOfAllIons)->Unit(benchmark::kMillisecond);
} // namespace
