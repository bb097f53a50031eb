// Coulomb fission of 238U at 1 GeV/u on 1 g/cm2 of lead: the
// electromagnetic-fission distribution (one cascade per point, 12 intervals
// up to 70 MeV as Coulomb fission takes it; 32 and 128 for comparison) and the fragment table of the fissile 238U with post-scission
// evaporation of every fragment (8 and 16 cascade intervals). AME2016 masses
// and the installed decay-mode chart.
#include "bench/installed_environment.h"
#include "core/distributions/distribution.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"

#include <benchmark/benchmark.h>

namespace {

// 238U at 1 GeV/u on 1 g/cm2 of lead and its energy behind half the target.
struct Environment : InstalledEnvironment
{
    Environment() : InstalledEnvironment(92, 146, 1000, 82)
    {
        TargetBlock->material->SetThickness(1000, 3);
        halfTarget = Projectile->EnergyAfter(1000, *TargetBlock->material, BlockThickness(TargetBlock) / 2);
    }
    double halfTarget = 0;
};

void BM_ElectromagneticFissionDistribution(benchmark::State &state)
{
    Environment env;
    distribution d(0, 1, int(state.range(0)));
    for (auto _ : state) FissionProbabilityVsExcitation(nullptr, d, env.halfTarget, 70);
    state.counters["sigma_mb"] = d.Integral();
    state.counters["meanEx_MeV"] = d.Mean();
}
BENCHMARK(BM_ElectromagneticFissionDistribution)->Arg(12)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_CoulombFissionTable238U(benchmark::State &state)
{
    Environment env;
    distribution d(0, 1, 32);
    FissionProbabilityVsExcitation(nullptr, d, env.halfTarget, 70);
    FissionCS table(Celement(92, 146), 3);
    table.SetWeight(d.Integral(), true);
    table.SetExcitation(d.Mean(), true);
    table.postScission = true;
    table.fineGrid = state.range(0) == 16;
    for (auto _ : state) {
        table.Invalidate();
        table.Calculate(2, 200);
    }
    state.counters["fragments"] = table.primaryCount;
}
BENCHMARK(BM_CoulombFissionTable238U)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
