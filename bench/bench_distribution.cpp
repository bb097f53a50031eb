// Lookups and resampling of a 512-interval distribution.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
distribution MakeGaussian(int n)
{
    distribution d(-5, 5, n);
    d.SetGaussian(-5, 5, 0.3, 1.1);
    return d;
}

// ValueAt at 1000 abscissae spread over the grid; modes 0 linear, 3 three-point, 4 spline.
void BM_ValueAt(benchmark::State &state)
{
    const distribution d = MakeGaussian(512);
    const int mode = static_cast<int>(state.range(0));
    const bool log = state.range(1) != 0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 1000; ++k) sum += d.ValueAt(-4.99 + k * 0.00997, mode, log);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ValueAt)
    ->ArgNames({"mode", "log"})
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Args({3, 1});

// Resampling 512 intervals onto a narrower range.
void BM_ResampleRange(benchmark::State &state)
{
    const distribution source = MakeGaussian(512);
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        distribution d(source);
        d.ResampleRange(-3, 3.5, mode, false);
        benchmark::DoNotOptimize(d.values[256]);
    }
}
BENCHMARK(BM_ResampleRange)->ArgName("mode")->Arg(0)->Arg(3)->Arg(4);

// Resampling onto another 512-interval grid.
void BM_ResampleOnto(benchmark::State &state)
{
    const distribution source = MakeGaussian(512);
    const distribution target(-4, 4.5, 512);
    for (auto _ : state) {
        distribution d(source);
        d.ResampleOnto(target, 3, false);
        benchmark::DoNotOptimize(d.values[256]);
    }
}
BENCHMARK(BM_ResampleOnto);

// The explicit-abscissae lookup (two cross-checked schemes, linear search).
void BM_Distribution2ValueAt(benchmark::State &state)
{
    const distribution2 d(MakeGaussian(512));
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 1000; ++k) sum += d.ValueAt(-4.99 + k * 0.00997, mode, false, false);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Distribution2ValueAt)->ArgName("mode")->Arg(2)->Arg(3)->Arg(4);

// Statistics that reset on every change: a change followed by Mean and Sigma.
void BM_MeanSigmaAfterChange(benchmark::State &state)
{
    distribution d = MakeGaussian(512);
    for (auto _ : state) {
        d.ShiftX(0.0);
        d.SetValue(3, d.values[3]);
        benchmark::DoNotOptimize(d.Mean() + d.Sigma());
    }
}
BENCHMARK(BM_MeanSigmaAfterChange);
} // namespace
