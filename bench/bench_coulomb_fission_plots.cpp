// The data of two Coulomb-fission plots: "Electromagnetic excitation" of
// 238U at 500 MeV/u on lead (33 points, one de-excitation cascade each) and
// the summary fragment plot of 238U at 1 GeV/u on lead with the 1 mb
// normalisation (six fragment tables with post-scission evaporation of every
// fragment), and the fragment excitation functions of 140Xe from the same
// beam (twelve excitation steps with post-scission evaporation of the
// fragments of Z 54 to 58; show mode 0 the chain 139Xe to 141Xe, show mode 1
// the intermediate steps of 140Xe). AME2016 masses and the installed
// decay-mode chart.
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

// The set-up of the plot's tests: Coulomb fission, the fragment tables without
// post-scission evaporation where the options decide.
void BM_FragmentExcitationPlot(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 1000, 82);
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisPostScissionEvaporation = 0;
    SettingFragment = new Creglage(54, 86, 54);
    const int showMode = int(state.range(0));
    FragmentExcitationPlotData d;
    for (auto _ : state) FillFragmentExcitationPlot(d, nullptr, showMode, 3, 0, {});
    state.counters["max_mb"] = d.yMax;
    delete SettingFragment;
    SettingFragment = nullptr;
}
BENCHMARK(BM_FragmentExcitationPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
