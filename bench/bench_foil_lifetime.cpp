// Speed of the stripper-foil lifetime calculation, which the foil window runs
// on every keystroke: a 40Ar beam of 10 MeV/u and 1000 pnA on 1 um of carbon,
// a 1 mm Gaussian spot, a pulsed beam on a rotating target.
#include "matter/foil_lifetime.h"

#include <benchmark/benchmark.h>

static void BM_FoilLifetimeCalculate(benchmark::State &state)
{
    const double spot[6] = {1, 0, 1, 0, 0, 0};
    FoilLifetimeModel model(Cproj(18, 22, 18, 10, 1000, 1), Compound(6, 1, 2), spot);
    FoilSettings.FluxStructure = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(model.Calculate());
    FoilSettings = FoilSettingsRecord();
}
BENCHMARK(BM_FoilLifetimeCalculate)->Arg(0)->Arg(3);

// The pulsed-beam simulation at its largest grid, 1e7 Runge-Kutta steps with
// four temperature-rate and four sublimation-rate evaluations each: the same
// beam and foil, a stationary beam (every step runs) and 0.01 s at 5 Hz.
static void BM_FoilPulsedSimulation(benchmark::State &state)
{
    const double spot[6] = {1, 0, 1, 0, 0, 0};
    FoilLifetimeModel model(Cproj(18, 22, 18, 10, 1000, 1), Compound(6, 1, 2), spot);
    FoilSettings.FluxStructure = static_cast<int>(state.range(0));
    FoilSettings.PlotDimension = 4;
    model.Calculate();
    long long steps = 0;
    for (auto _ : state) {
        const FoilPulsedSimulation r = PulsedSublimationSimulation(model);
        steps += r.StepsTried;
        benchmark::DoNotOptimize(r.Lifetime);
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    FoilSettings = FoilSettingsRecord();
}
BENCHMARK(BM_FoilPulsedSimulation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
