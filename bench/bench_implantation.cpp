// The two passes of the implantation and decay engine on the installed
// decay data: about twenty fission fragments near 132Sn implanted at set-up
// rates for 100 s and left to decay for 1000 s, 100 + 100 grid points, for
// each integration model (0 Adams, 1 RKF45, 2 odeint).
#include "bench/installed_environment.h"

#include "core/numerics/decay_network.h"
#include "core/numerics/implantation_engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
void BM_ImplantationTwoPasses(benchmark::State &state)
{
    InstalledEnvironment env(92, 146, 100, 4);
    OptionsRecord->model = static_cast<int>(state.range(0));
    OptionsRecord->Nimplant = 100;
    OptionsRecord->Nfinal = 100;
    IrrRate = 1e6;
    IrrTime = 100;
    DecayTime = 1000;
    FullDecayNetwork = new DecayNetwork();
    if (FullDecayNetwork->Build(nullptr) <= 0) std::abort();
    ImplantationEngine engine;
    engine.detectorRates.assign(FullDecayNetwork->nodeCount, 0.0);
    // Tin to iodine, A = 128..135 where the chart has them.
    for (int Z = 49; Z <= 53; ++Z)
        for (int N = 78; N <= 84; ++N) {
            const int index = FullDecayNetwork->NodeIndex(Z, N);
            if (index < 0 || engine.detectorCount >= 20) continue;
            engine.detectorRates[index] = 1e4 / (1 + std::abs(Z - 50) + std::abs(N - 82));
            engine.detectorTotalRate += engine.detectorRates[index];
            ++engine.detectorCount;
        }
    ImplantationMode = 2;
    for (auto _ : state) {
        engine.RadiationCalculate();
        if (!engine.ResultsValid) std::abort();
        benchmark::DoNotOptimize(engine.ActivityCurve->values[200]);
    }
    state.counters["chain"] = engine.ChainKeyCount;
    delete ImplantDecayNetwork;
    ImplantDecayNetwork = nullptr;
    delete FullDecayNetwork;
    FullDecayNetwork = nullptr;
    ActiveDecayNetwork = 0;
    ImplantationMode = 0;
}
BENCHMARK(BM_ImplantationTwoPasses)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
