// Speed of the fragment-kinematics plots: the chart of the kinetic energy of
// both fragments of 238U Coulomb fission at 1 GeV/u on lead (rows of N 40..100
// along Z, one break-up per nucleus with a cross section; the fission tables
// are made once before), and the fragment-velocity plot of 48Ca at 140 MeV/u
// on beryllium (the calcium isotopes by eight models, and 44S against the
// beam energy).
#include "bench/installed_environment.h"
#include "core/distributions/run_control.h"
#include "reactions/fission_cs.h"
#include "transmission/analysis/fission_kinematics.h"
#include "transmission/analysis/fragment_velocity.h"

#include <benchmark/benchmark.h>

static void BM_CoulombFissionKineticEnergyChart(benchmark::State &state)
{
    InstalledEnvironment environment(92, 146, 1000, 82);
    OptionsRecord->Reaction = 3;
    CreateCrossSectionDispatcher(nullptr);
    FissionPlotScope tables(nullptr, 3, 0, 0, 0, false);
    FissionKinematicsRequest request;
    request.mechanism = 3;
    request.type = 2;
    request.functionOf = 0;
    request.rows.first = 40;
    request.rows.last = 100;
    request.quantity = 0;
    request.mode = 1;
    request.twoDimensional = true;
    SetFissionKinematicsSources(request, CoulombFissionTable ? CoulombFissionTable->ExcitationEnergy() : 0);
    int cells = 0;
    for (auto _ : state) {
        const FissionKinematicsPlot plot = ComputeFissionKinematicsPlot(request);
        cells = plot.cells.Count();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_CoulombFissionKineticEnergyChart)->Unit(benchmark::kMillisecond);

static void BM_FragmentVelocityPlot(benchmark::State &state)
{
    InstalledEnvironment environment(20, 28, 140, 4);
    SettingFragment = new Creglage(16, 28, 16);
    FragmentVelocityRequest request;
    request.row = 20;
    for (auto _ : state) {
        const FragmentVelocityPlot plot = ComputeFragmentVelocityPlot(request);
        benchmark::DoNotOptimize(plot.left[0]->values[0]);
    }
    delete SettingFragment;
    SettingFragment = nullptr;
}
BENCHMARK(BM_FragmentVelocityPlot)->Unit(benchmark::kMillisecond);
