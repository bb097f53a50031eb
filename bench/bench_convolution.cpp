// Convolution of two Gaussians: the FFT fold against the direct summation,
// on the grid sizes the program offers.
#include "core/distributions/convolution.h"

#include <benchmark/benchmark.h>

namespace {
template <bool FFT> void BM_ConvolveTwoGaussians(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    distribution a(0, 1, n), b(0, 1, n), result(0, 1, n);
    a.SetGaussian(-5, 5, 10, 1);
    b.SetGaussian(-10, 10, -3, 2);
    distribution *inputs[2] = {&a, &b};
    for (auto _ : state) {
        const double mean =
            FFT ? ConvolveSet(result, 2, inputs, 2, false, 0) : ConvolvePair(result, inputs, 2, false, 0);
        benchmark::DoNotOptimize(mean);
    }
}
BENCHMARK_TEMPLATE(BM_ConvolveTwoGaussians, true)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_TEMPLATE(BM_ConvolveTwoGaussians, false)->RangeMultiplier(4)->Range(16, 1024);
} // namespace
