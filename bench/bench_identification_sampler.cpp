// Cost of the identification plot's pseudo Monte Carlo in the engine: the
// preparation for 20 fragments of 64 momentum bins (the samplers built from
// each fragment's weights and observables per bin; and the same with each
// fragment's transport through the default chain caught by a block snapshot
// at the last block), and one event drawn (a fragment by rate, its two
// observables from one uniform number, each smeared).
#include "core/distributions/distribution2.h"
#include "optics/calculated_fragment.h"
#include "transmission/block_snapshot.h"
#include "transmission/mc_identification_sampler.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Fragments = 20, Bins = 64;

// A fragment's weight per bin (Gaussian, 8 bins wide) and its dE and ToF per
// bin, spots spread over the plane.
struct Fragment
{
    distribution weights{0, 1, Bins};
    distribution2 dE{0, 1, Bins}, tof{0, 1, Bins};
    explicit Fragment(int i)
    {
        std::vector<double> e(Bins + 1), t(Bins + 1);
        for (int j = 0; j <= Bins; ++j) {
            const double d = j - Bins / 2;
            weights.values[j] = std::exp(-d * d / 128);
            e[size_t(j)] = 100 + 10 * i - 0.2 * d;
            t[size_t(j)] = 176 + 0.5 * i - 0.05 * d;
        }
        weights.ResetStatistics();
        dE.SetXValues(e.data());
        tof.SetXValues(t.data());
    }
};

std::vector<double> Rates()
{
    std::vector<double> r(Fragments);
    for (int i = 0; i < Fragments; ++i) r[size_t(i)] = std::pow(10.0, 3.0 * i / (Fragments - 1));
    return r;
}

std::unique_ptr<IdentificationEventSampler> Prepare(const std::vector<Fragment> &fragments,
                                                    const std::vector<double> &rates)
{
    const double *weights[3] = {rates.data(), rates.data(), rates.data()};
    auto sampler = std::make_unique<IdentificationEventSampler>(Fragments, true, weights);
    for (int i = 0; i < Fragments; ++i) {
        const Fragment &f = fragments[size_t(i)];
        double mx, my;
        sampler->AddNuclide(i, f.weights, f.weights, f.dE, f.tof, 0.8, 0.3, 0.5, 0.2, mx, my);
    }
    sampler->KeepNonNegative(true, true);
    return sampler;
}

} // namespace

static void BM_IdentificationSamplerPreparation(benchmark::State &state)
{
    std::vector<Fragment> fragments;
    for (int i = 0; i < Fragments; ++i) fragments.emplace_back(i);
    const std::vector<double> rates = Rates();
    for (auto _ : state) benchmark::DoNotOptimize(Prepare(fragments, rates));
    state.counters["fragments"] = Fragments;
    state.counters["bins"] = Bins;
}
BENCHMARK(BM_IdentificationSamplerPreparation)->Unit(benchmark::kMicrosecond);

// The transport of each fragment through the default chain with a snapshot
// of the last block, and its sampler from what the snapshot caught (X and Y
// per momentum bin stand for the observables).
static void BM_IdentificationPreparationWithTransport(benchmark::State &state)
{
    DefaultSetUp setUp;
    std::vector<Ccalc> fragments;
    for (int Z = 14; Z <= 17; ++Z)
        for (int N = 24; N <= 28; ++N) {
            fragments.emplace_back(Z, N);
            fragments.back().SetResultsToOne();
            fragments.back().values[Ccalc::TargetCrossSectionColumn] = 1;
        }
    const std::vector<double> rates = Rates();
    int captured = 0, bins = 0;
    for (auto _ : state) {
        const double *weights[3] = {rates.data(), rates.data(), rates.data()};
        IdentificationEventSampler sampler(Fragments, true, weights);
        BlockSnapshot snapshot(LastBlock);
        captured = 0;
        for (int i = 0; i < Fragments; ++i) {
            snapshot.Clear();
            fragments[size_t(i)].Transport(&snapshot, nullptr, 0, true, false);
            captured += snapshot.captured;
            bins = snapshot.weights->n;
            double mx, my;
            sampler.AddNuclide(i, *snapshot.weights, *snapshot.weights, *snapshot.positions[0],
                               *snapshot.positions[1], 0.5, 0.5, 0.2, 0.2, mx, my);
        }
        benchmark::DoNotOptimize(sampler.xMin);
    }
    state.counters["fragments"] = Fragments;
    state.counters["captured"] = captured;
    state.counters["bins"] = bins; // the global point count, 64 by default
}
BENCHMARK(BM_IdentificationPreparationWithTransport)->Unit(benchmark::kMillisecond);

static void BM_IdentificationDrawEvent(benchmark::State &state)
{
    std::vector<Fragment> fragments;
    for (int i = 0; i < Fragments; ++i) fragments.emplace_back(i);
    const auto sampler = Prepare(fragments, Rates());
    double x = 0, y = 0;
    int drawn = 0;
    for (auto _ : state) {
        drawn += sampler->DrawEvent(x, y) >= 0;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(drawn);
}
BENCHMARK(BM_IdentificationDrawEvent);
