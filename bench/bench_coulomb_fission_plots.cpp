// The data of two Coulomb-fission plots: "Electromagnetic excitation" of
// 238U at 500 MeV/u on lead (33 points, one de-excitation cascade each) and
// the summary fragment plot of 238U at 1 GeV/u on lead with the 1 mb
// normalisation (six fragment tables with post-scission evaporation of every
// fragment). AME2016 masses and the installed decay-mode chart.
#include "bench/installed_environment.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "reactions/coulomb_fission_plots.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EMExcitationPlot(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 500, 82);
    EMExcitationCurves c;
    for (auto _ : state) FillEMExcitationCurves(c, *Projectile, *TargetBlock->material, 500, {});
    state.counters["total_barn"] = c.totalBarn;
    state.counters["fission_mb"] = c.fissionCS;
}
BENCHMARK(BM_EMExcitationPlot)->Unit(benchmark::kMillisecond);

void BM_FissionFragmentSummaryPlot(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 1000, 82);
    SettingFragment = new Creglage(50, 82, 50);
    FragmentCSPlotData d;
    for (auto _ : state) FillFragmentCSPlot(d, nullptr, 0, 0, {});
    state.counters["max_mb"] = d.maxWeighted[2];
    delete SettingFragment;
    SettingFragment = nullptr;
}
BENCHMARK(BM_FissionFragmentSummaryPlot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
