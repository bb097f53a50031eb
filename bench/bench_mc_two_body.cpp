// Events of the two-body and identification Monte-Carlo maps: one two-body
// event (fragment and partner) of the fission of 238U* at 1 GeV/u without a
// target, and of 48Ca + 9Be -> 46Ar + 11C at 100 MeV/u in 100 mg/cm2 of
// beryllium (depth, energy loss and straggling of both passages); and one
// identification-plot event drawn among 100 nuclides.
#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"
#include "reactions/two_body_reaction.h"
#include "transmission/mc_identification_sampler.h"
#include "transmission/mc_two_body.h"

#include "bench/mass_environment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds the reaction table and calls Setup before the timed loop, so the figure covers
// GenerateEvent alone; one iteration is one event.
void TwoBodyEvents(benchmark::State &state, bool withTarget)
{
    MassEnvironment environment;
    std::unique_ptr<TwoBodyReactionTable> reaction;
    // This object only carries the options; the events come from a second one, which receives them
    // through Setup.
    TwoBodyMC settings;
    settings.plotPartner = true;
    settings.ENERGY_SET = 10;
    double energy = 1000;
    if (withTarget) {
        const Compound beryllium(4, 100, 3);
        // Charge and neutrons balance with the beryllium nucleus included: Z 20 + 4 = 18 + 6, N 28
        // + 5 = 28 + 5. The beam energy given here must stay equal to the one set below for Setup.
        reaction = std::make_unique<TwoBodyReactionTable>(100, Celement(20, 28), beryllium, Celement(18, 28),
                                                          Celement(6, 5));
        settings.useTarget = 1;
        energy = 100;
    } else {
        // Here the two fragments share the uranium alone (50 + 42 = 92, 82 + 64 = 146); the
        // beryllium nucleons do not enter the sum.
        reaction = std::make_unique<TwoBodyReactionTable>(1000, Celement(92, 146), Celement(4, 5),
                                                          Celement(50, 82), Celement(42, 64), 20, 0, 0, 0, true);
    }
    TwoBodyMC generator;
    generator.Setup(*reaction, settings, energy, nullptr, false);
    double x1, y1, x2, y2;
    for (auto _ : state) benchmark::DoNotOptimize(generator.GenerateEvent(x1, y1, x2, y2));
    state.SetItemsProcessed(state.iterations());
}

void BM_TwoBodyEventWithoutTarget(benchmark::State &state)
{
    TwoBodyEvents(state, false);
}
BENCHMARK(BM_TwoBodyEventWithoutTarget);

void BM_TwoBodyEventInTheTarget(benchmark::State &state)
{
    TwoBodyEvents(state, true);
}
BENCHMARK(BM_TwoBodyEventInTheTarget);

void BM_IdentificationEventOf100Nuclides(benchmark::State &state)
{
    constexpr int Nuclides = 100, Bins = 64;
    std::vector<double> rates(Nuclides);
    // Rates rise evenly in the logarithm, from 1 at i = 0 to 10^4 at i = 99, so the draw meets
    // very unequal weights.
    for (int i = 0; i < Nuclides; ++i) rates[size_t(i)] = std::pow(10.0, 4.0 * i / (Nuclides - 1));
    const double *weights[3] = {rates.data(), rates.data(), rates.data()};
    IdentificationEventSampler sampler(Nuclides, true, weights);
    distribution w(0, 1, Bins);
    distribution2 dE(0, 1, Bins), tof(0, 1, Bins);
    for (int i = 0; i < Nuclides; ++i) {
        std::vector<double> e(Bins + 1), t(Bins + 1);
        for (int j = 0; j <= Bins; ++j) {
            // d runs from -32 to 32, so the Gaussian has a sigma of 8 bins and has dropped to
            // exp(-8) at both ends.
            const double d = j - Bins / 2;
            w.values[j] = std::exp(-d * d / 128);
            // Neighbouring nuclides overlap: their centres lie 2 apart here, against a sigma of 8
            // * 0.2 = 1.6, and 0.1 against 0.4 in t.
            e[size_t(j)] = 100 + 2 * i - 0.2 * d;
            t[size_t(j)] = 176 + 0.1 * i - 0.05 * d;
        }
        w.ResetStatistics();
        dE.SetXValues(e.data());
        tof.SetXValues(t.data());
        double mx, my;
        sampler.AddNuclide(i, w, w, dE, tof, 0.8, 0.3, 0.5, 0.2, mx, my);
    }
    double x, y;
    for (auto _ : state) benchmark::DoNotOptimize(sampler.DrawEvent(x, y));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdentificationEventOf100Nuclides);

} // namespace
