// Convolution of two Gaussians: the FFT fold against the direct summation,
// on the grid sizes the program offers; and the pointwise Gaussian broadening.
#include "core/distributions/convolution.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
template <bool FFT> void BM_ConvolveTwoGaussians(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    distribution a(0, 1, n), b(0, 1, n), result(0, 1, n);
    a.SetGaussian(-5, 5, 10, 1);
    b.SetGaussian(-10, 10, -3, 2);
    distribution *inputs[2] = {&a, &b};
    for (auto _ : state) {
        if (FFT)
            ConvolveSet(result, 2, inputs, 2, false, 0);
        else
            ConvolvePair(result, inputs, 2, false, 0);
        benchmark::DoNotOptimize(result.values);
    }
}
BENCHMARK_TEMPLATE(BM_ConvolveTwoGaussians, true)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_TEMPLATE(BM_ConvolveTwoGaussians, false)->RangeMultiplier(4)->Range(16, 1024);
} // namespace

// Broadening of a Gaussian point by point by Gaussians whose width grows
// along the grid (from 0.8 to 2 times the input's width), symmetric and with
// upper widths 1.5 times the lower ones, on the grid sizes the program offers.
namespace {
template <bool Asymmetric> void BM_BroadenPointwise(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    distribution source(0, 1, n), d(0, 1, n);
    source.SetGaussian(-5, 5, 10, 1);
    std::vector<double> lower(n + 1), upper(n + 1);
    for (int i = 0; i <= n; ++i) {
        lower[i] = 0.8 + 1.2 * i / n;
        upper[i] = 1.5 * lower[i];
    }
    for (auto _ : state) {
        d.CopyFrom(source);
        d.BroadenPointwise(lower.data(), Asymmetric ? upper.data() : nullptr, false);
        benchmark::DoNotOptimize(d.values[n / 2]);
    }
}
BENCHMARK_TEMPLATE(BM_BroadenPointwise, false)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BroadenPointwise, true)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMicrosecond);
} // namespace
