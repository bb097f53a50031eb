// Statistical de-excitation and fission barriers: the decay widths of one
// nucleus at one excitation energy with the default channel switches (the
// cascade asks this at every grid point), and the fission barrier by BARFIT
// (model 0) and by the rotating liquid drop (model 1).
#include "core/nucleardata/mass_tables.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "reactions/fission_barrier.h"
#include "reactions/statistical_deexcitation.h"

#include <benchmark/benchmark.h>

namespace {

// Liquid-drop masses (formula variant 2) as the program's mass tables at
// start-up level 2 (where masses are answered), and the default options;
// torn down on destruction.
struct Environment
{
    Environment()
    {
        InitLevel = 2;
        MassTables = new MassTableSet(1, 0, 2);
        OptionsRecord = new OptionsRecordType();
    }
    ~Environment()
    {
        InitLevel = 0;
        delete MassTables;
        MassTables = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

void BM_DecayWidths238U(benchmark::State &state)
{
    Environment env;
    SCelement u(92, 146, 10);
    for (auto _ : state) benchmark::DoNotOptimize(u.DecayWidths(50, 2));
    state.counters["fission"] = u.Branching[ChannelFission];
}
BENCHMARK(BM_DecayWidths238U);

void BM_DecayWidths120Sn(benchmark::State &state)
{
    Environment env;
    SCelement tin(50, 70, 0);
    for (auto _ : state) benchmark::DoNotOptimize(tin.DecayWidths(50, 2));
    state.counters["neutron"] = tin.Branching[Channel1n];
}
BENCHMARK(BM_DecayWidths120Sn);

void BM_FissionBarrier238U(benchmark::State &state)
{
    Environment env;
    const int model = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(FissionBarrier(238, 92, 20, -1, model, false));
}
BENCHMARK(BM_FissionBarrier238U)->Arg(0)->Arg(1);

} // namespace
