// The curves of the prefragment excitation plots for 238U at 1 GeV/u on
// beryllium: against the prefragment charge (the two geometric cross sections
// and the four models at 237 masses, the combinatorial weights and EPAX 2.15
// for every charge up to 92) and against the prefragment mass.
#include "bench/installed_environment.h"
#include "core/state/globals.h"
#include "reactions/prefragment_excitation_curves.h"
#include "reactions/prefragment_model.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ExcitationCurvesAgainstCharge(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 1000, 4);
    ExcitationWorkingValues values;
    values.polynomial = ExcitationPolynomial;
    PrefragmentChargeCurves curves;
    for (auto _ : state) ComputePrefragmentChargeCurves(*MainPrefragmentModel, values, curves);
    state.counters["sumMax_mb"] = curves.sumMax;
}
BENCHMARK(BM_ExcitationCurvesAgainstCharge)->Unit(benchmark::kMillisecond);

void BM_ExcitationCurvesAgainstMass(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 1000, 4);
    ExcitationWorkingValues values;
    values.polynomial = ExcitationPolynomial;
    const Celement nucleus(82, 126);
    PrefragmentMassCurves curves;
    for (auto _ : state) ComputePrefragmentMassCurves(*MainPrefragmentModel, nucleus, values, curves);
    state.counters["crossSectionMax_mb"] = curves.crossSectionMax;
}
BENCHMARK(BM_ExcitationCurvesAgainstMass)->Unit(benchmark::kMillisecond);

} // namespace
