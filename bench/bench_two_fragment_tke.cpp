// The TKE scan of the two-fragment plot settings: every split of the
// fissioning 238U (Z 92, N 146; 89 points, two evaporation cascades each) at
// 30 MeV of excitation without a target, with liquid-drop masses and the
// default options; and one excitation and evaporation pass of the pair
// 118Pd + 120Pd.
#include "bench/mass_environment.h"
#include "core/nuclei/element.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"

#include <benchmark/benchmark.h>

namespace {

TwoBodyReactionTable UraniumBreakUp()
{
    return TwoBodyReactionTable(500, Celement(92, 146), Celement(4, 5), Celement(46, 72), Celement(46, 74), 30, 0, 0,
                                0, true);
}

void BM_TkeScanOfUranium238(benchmark::State &state)
{
    MassEnvironment environment;
    const TwoBodyReactionTable reaction = UraniumBreakUp();
    size_t points = 0;
    for (auto _ : state) {
        const TkeScanResult scan = ScanFragmentTKE(reaction, nullptr);
        points = scan.points.size();
        benchmark::DoNotOptimize(scan.leftMax);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_TkeScanOfUranium238)->Unit(benchmark::kMillisecond);

void BM_ExcitationPassOfPalladiumPair(benchmark::State &state)
{
    MassEnvironment environment;
    for (auto _ : state) {
        TwoBodyReactionTable reaction = UraniumBreakUp();
        benchmark::DoNotOptimize(RunTwoFragmentPass(reaction, TwoFragmentPassInput()).tkeCalculated);
    }
}
BENCHMARK(BM_ExcitationPassOfPalladiumPair)->Unit(benchmark::kMillisecond);

} // namespace
