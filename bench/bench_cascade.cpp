// The evaporation cascade, the program's most expensive calculation: full
// abrasion-ablation cascades of 48Ca + 9Be at 140 MeV/u over the chart below
// the beam (32 grid intervals, and the fast mode: 8 intervals, quick velocity
// conversion), of 238U + 9Be down to Z = 80, and a cross-section call that the
// stored cascade answers; the search for the initial prefragments of 42S
// (14 cascades, one per prefragment between 42S and the beam). AME2016
// masses and the installed decay-mode chart.
#include "bench/installed_environment.h"
#include "reactions/evaporation_plots.h"
#include "reactions/reaction_settings.h"

#include <benchmark/benchmark.h>

namespace {

// 9Be target, the beam at 140 MeV/u.
struct Environment : InstalledEnvironment
{
    Environment(int Z, int N) : InstalledEnvironment(Z, N, 140, 4) {}
};

void RunCascade(benchmark::State &state, int Z, int N, int lowestZ, int np, bool fast)
{
    Environment env(Z, N);
    NPevaporation = np;
    if (fast) {
        OptionsRecord->AA_fast = 1;
        EvaporationVelocity = 0;
    }
    EvaporationCascade cascade;
    for (auto _ : state) {
        Celement beam(Z, N);
        cascade.Run(nullptr, beam, 0, 0, false, lowestZ, false, false, false, 0, 0, 0, -1, QString(),
                    QString(), QString(), nullptr, 0);
    }
    state.counters["nodes"] = cascade.ProcessedCount;
    state.counters["residues_mb"] = cascade.TotalRest;
}

void BM_AbrasionAblation48Ca(benchmark::State &state)
{
    RunCascade(state, 20, 28, 1, 32, false);
}
BENCHMARK(BM_AbrasionAblation48Ca)->Unit(benchmark::kMillisecond);

void BM_AbrasionAblation48CaFast(benchmark::State &state)
{
    RunCascade(state, 20, 28, 1, 8, true);
}
BENCHMARK(BM_AbrasionAblation48CaFast)->Unit(benchmark::kMillisecond);

void BM_AbrasionAblation238UtoZ80(benchmark::State &state)
{
    RunCascade(state, 92, 146, 80, 32, false);
}
BENCHMARK(BM_AbrasionAblation238UtoZ80)->Unit(benchmark::kMillisecond);

void BM_CachedCrossSection(benchmark::State &state)
{
    Environment env(20, 28);
    NPevaporation = 8;
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 0;
    LastZAskMode = 3;
    LastZToCalculate = 10;
    CreateCrossSectionDispatcher(nullptr);
    CrossSectionDispatcher->CrossSection(18, 44, -1, true); // computes and stores the cascade
    for (auto _ : state) benchmark::DoNotOptimize(CrossSectionDispatcher->CrossSection(18, 44, -1, true));
}
BENCHMARK(BM_CachedCrossSection);

void BM_InitialPrefragmentsOf42S(benchmark::State &state)
{
    Environment env(20, 28);
    const Celement final42S(16, 26), beam(20, 28);
    PrefragmentSearchResult r;
    for (auto _ : state) r = SearchInitialPrefragments(final42S, beam);
    state.counters["cascades"] = r.cascades;
    state.counters["sum_mb"] = r.sum;
}
BENCHMARK(BM_InitialPrefragmentsOf42S)->Unit(benchmark::kMillisecond);

} // namespace
