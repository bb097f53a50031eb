// A fixed piece of arithmetic that uses no project code: benchmarks run it
// beside their own rows, so that a figure taken on a busy machine can be
// given as a ratio to it.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>

inline void ReferenceLoop(benchmark::State &state)
{
    for (auto _ : state) {
        double x = 0.5;
        for (int i = 0; i < 1000; ++i) x = std::exp(-std::sin(x)) + 1e-3 * i;
        benchmark::DoNotOptimize(x);
    }
}
