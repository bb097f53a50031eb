// One entry of the initial-fissile-nuclei search as the real search makes
// it: 238U at 1 GeV/u on beryllium, step I down to Z 85 (N >= 135, above
// 0.5 mb), then the abrasion-fission model for the first nucleus used at its
// mean excitation, gated on 132Sn (fragment tables of Z 50..52, the kinematics).
#include "bench/installed_environment.h"
#include "core/state/globals.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/initial_fissile_nuclei.h"

#include <benchmark/benchmark.h>

namespace {

void BM_InitialFissileNucleiEntry(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 1000, 4);
    IFNSearch search;
    search.Zstop = 85;
    search.Nstop = 135;
    search.threshold = 0.5;
    search.finalFragment = Celement(50, 82);
    search.beamEnergy = 1000;
    search.Calculate1(nullptr, *Projectile, false);
    const std::vector<IFN_element> entries = search.MakeEntries();
    if (entries.empty()) {
        state.SkipWithError("no nucleus used");
        return;
    }
    IFNFissionModel model;
    IFN_element entry = entries.front();
    for (auto _ : state) {
        entry = entries.front();
        model.Calculate(entry, search.finalFragment, search.beamEnergy);
    }
    state.counters["nucleiUsed"] = search.usedCount;
    state.counters["Z"] = entry.Z;
    state.counters["A"] = entry.A;
    state.counters["finalCS_mb"] = entry.finalCS;
}
BENCHMARK(BM_InitialFissileNucleiEntry)->Unit(benchmark::kMillisecond);

} // namespace
