// Speed of the GLOBAL charge-state code: the per-state cross sections, the
// equilibrium mean charge used by the energy-loss library, and the layer
// integration behind the charge-state models.
#include <benchmark/benchmark.h>

#include "L_Atima/global/global_cross_sections.h"
#include "L_Atima/global/global_evolution.h"

static void BM_ShellCrossSectionTable(benchmark::State &state)
{
    StateCrossSections rec[29];
    for (auto _ : state) {
        ShellCrossSectionTable(92, 29, 500, rec);
        benchmark::DoNotOptimize(rec[1].loss);
    }
}
BENCHMARK(BM_ShellCrossSectionTable);

static void BM_GlobalMeanCharge(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(GlobalMeanCharge(92, 6, 500));
}
BENCHMARK(BM_GlobalMeanCharge);

// Equilibrium run (mode 3) and a layer of 100 mg/cm2 (mode 1) of 238U in copper.
static void BM_RunGlobal(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double f[28] = {};
        GlobalResult r;
        RunGlobal(f, r, 1, 238, 92, 63.546, 29, 100, 500, 0, mode);
        benchmark::DoNotOptimize(r.meanCharge);
    }
}
BENCHMARK(BM_RunGlobal)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);

// Equilibrium runs as an all-nuclei run with charge states asks them: 99Sb
// behind the aluminium wedge at 440 MeV/u and 99Sn behind the beryllium
// target at 251 MeV/u (both restart with finer steps on the way).
static void BM_RunGlobalFragmentEquilibrium(benchmark::State &state)
{
    const bool wedge = state.range(0) == 0;
    for (auto _ : state) {
        double f[28] = {};
        GlobalResult r;
        if (wedge)
            RunGlobal(f, r, 1, 99, 51, 26.9815, 13, 33.777, 440.78372334549738, 0, 3);
        else
            RunGlobal(f, r, 1, 99, 50, 9.01218, 4, 1000, 251.24406215358096, 0, 3);
        benchmark::DoNotOptimize(r.meanCharge);
    }
}
BENCHMARK(BM_RunGlobalFragmentEquilibrium)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
