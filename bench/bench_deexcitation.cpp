// Statistical de-excitation and fission barriers: the decay widths of one
// nucleus at one excitation energy with the default channel switches (the
// cascade asks this at every grid point), and the fission barrier by BARFIT
// (model 0) and by the rotating liquid drop (model 1).
#include "bench/mass_environment.h"
#include "reactions/fission_barrier.h"
#include "reactions/statistical_deexcitation.h"

#include <benchmark/benchmark.h>

namespace {

using Environment = MassEnvironment;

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
