// The Monte-Carlo step of one ion through matter and the range-table build
// behind it, with the options of the ISOL catcher's tracking (energy and
// angular straggling, losses by nuclear reactions; Gaussian energy straggling
// by stepping, ATIMA 1.4 stopping, ATIMA 1.2 straggling rates):
// - McSubStep: 132Sn at 300 MeV/u through 2 g/cm2 of aluminium, fine (in
//   substeps sub-steps); per_substep is the time of one sub-step.
// - McPassage: 132Sn at 200 MeV/u through 1 mm of aluminium and a 5 mm
//   silicon detector; the time of one passage.
// - McChainOfTenLayers: the same ion through ten thin layers (windows,
//   detectors, a gas cell, a thin degrader), each crossed in the sub-steps
//   its path and its thickness against the range ask for (the gas cell's
//   36 cm of path alone 50 of them); rays is the rate of whole chains.
// - McChainOfTenThinLayers: ten windows, foils and thin detectors, each
//   crossed in one sub-step.
// - McDrawsOfTheSubSteps: only the random draws and the functions of them
//   that the sub-step rule asks for in one ray of that chain; what a ray
//   costs at the least.
// - RangeTableBuild: one range table of 238U in beryllium built afresh, its
//   time the CPU time of every thread of the process (the build's helper
//   threads included), which is what one core would spend on it; run under
//   `taskset -c 0` for the wall time on one core.
// - Reference: a fixed arithmetic loop of no project code, to divide the
//   figures above by when the machine is noisy (the ratio is what compares
//   two runs).
#include "bench/mass_environment.h"
#include "bench/reference_loop.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "matter/stopping/energy_loss.h"
#include "transmission/mc_particle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
struct Setup
{
    Setup()
    {
        CreateRangeTableCache();
        OptionsRecord->loss_reaction = 1;
        OptionsRecord->strag_ene = 1;
        OptionsRecord->strag_ang = 1;
        OptionsRecord->EnerStrag_shape = 0;
    }
    MassEnvironment masses;
};

Setup &Environment()
{
    static Setup setup;
    return setup;
}

void Start(MCparticle &p, double E)
{
    p.E = E;
    p.Depth = 0;
    p.length = 0;
    p.tof = 0;
    p.position.Set(0, 0, 0);
    p.direction.Set(0, 0, 0);
    p.SetSpeedFromEnergy();
}

void McSubStep(benchmark::State &state)
{
    Environment();
    const Creglage ion(50, 82, 50);
    Compound aluminium(13, 2000.0, 3);
    MCparticle p;
    RandomState = 12345;
    Start(p, 300);
    p.MatterPassage(ion, aluminium, 2000.0, true, true); // tables and memos
    const int substeps = p.SubStepsTaken;
    for (auto _ : state) {
        Start(p, 300);
        benchmark::DoNotOptimize(p.MatterPassage(ion, aluminium, 2000.0, true, true));
    }
    state.counters["substeps"] = substeps;
    state.counters["per_substep"] = benchmark::Counter(double(state.iterations()) * substeps,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(McSubStep)->Unit(benchmark::kMicrosecond);

// One passage of 132Sn at 200 MeV/u with the default Monte-Carlo settings
// (energy and angular straggling, reaction losses; not fine): through 1 mm of
// aluminium (range 0) and through a 5 mm silicon detector (range 1); the time
// is that of one passage, substeps how many it takes.
void McPassage(benchmark::State &state)
{
    Environment();
    const Creglage ion(50, 82, 50);
    Compound layer = state.range(0) == 0 ? Compound(13, 1.0, 6) : Compound(14, 5.0, 6);
    const double t = layer.Thickness(3);
    MCparticle p;
    RandomState = 12345;
    Start(p, 200);
    p.MatterPassage(ion, layer, t, false, true); // tables and memos
    const int substeps = p.SubStepsTaken;
    for (auto _ : state) {
        Start(p, 200);
        benchmark::DoNotOptimize(p.MatterPassage(ion, layer, t, false, true));
    }
    state.counters["substeps"] = substeps;
}
BENCHMARK(McPassage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A compound of two elements by atoms, its thickness in mg/cm2 along the path.
Compound TwoElements(int z1, int atoms1, int z2, int atoms2, double thickness)
{
    Compound c(z1, thickness, 3);
    c.SetIngredientAtoms(0, atoms1, false);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, z2, false);
    c.SetIngredientAtoms(1, atoms2, true);
    c.ComputeDensity();
    c.SetThickness(thickness, 3);
    return c;
}

// Traces the ion through the chain of layers as often as the benchmark asks;
// rays is the rate of whole chains, substeps the sub-steps of one ray.
void TraceChain(benchmark::State &state, std::vector<Compound> &chain)
{
    const Creglage ion(50, 82, 50);
    MCparticle p;
    RandomState = 12345;
    auto trace = [&] {
        Start(p, 300);
        for (Compound &layer : chain)
            if (p.MatterPassage(ion, layer, layer.Thickness(3), 0, true) < 0) break;
        return p.E;
    };
    for (int i = 0; i < 10; ++i) trace(); // tables and memos
    // The sub-steps of one ray, as the step counts them (from the energy at each layer's entrance).
    double substeps = 0, E = 300;
    for (Compound &layer : chain) {
        const double t = layer.Thickness(3);
        MCparticle q;
        Start(q, E);
        q.MatterPassage(ion, layer, t, false, false);
        substeps += q.SubStepsTaken;
        E = ion.EnergyAfter(E, layer, t);
    }
    for (auto _ : state) benchmark::DoNotOptimize(trace());
    state.counters["rays"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["substeps"] = substeps;
}

void McChainOfTenLayers(benchmark::State &state)
{
    Environment();
    std::vector<Compound> chain;
    chain.emplace_back(22, 11.0, 3);                        // titanium window
    chain.emplace_back(14, 70.0, 3);                        // silicon detector
    chain.push_back(TwoElements(6, 1, 1, 1, 100.0));        // plastic scintillator
    chain.emplace_back(18, 60.0, 3);                        // argon gas cell
    chain.back().SetGas(true);
    chain.back().ComputeDensity();
    chain.back().SetThickness(60.0, 3);
    chain.emplace_back(13, 120.0, 3);                       // aluminium degrader
    chain.emplace_back(4, 25.0, 3);                         // beryllium window
    chain.emplace_back(14, 70.0, 3);                        // silicon detector
    chain.push_back(TwoElements(6, 1, 1, 1, 100.0));        // plastic scintillator
    chain.emplace_back(79, 10.0, 3);                        // gold foil
    chain.emplace_back(14, 120.0, 3);                       // silicon detector
    TraceChain(state, chain);
}
BENCHMARK(McChainOfTenLayers)->Unit(benchmark::kMicrosecond);

// Ten layers that the sub-step rule crosses in one sub-step each (paths under
// 1 mm and under 3 % of the range): windows, foils and thin detectors.
void McChainOfTenThinLayers(benchmark::State &state)
{
    Environment();
    std::vector<Compound> chain;
    chain.emplace_back(22, 11.0, 3);                        // titanium window
    chain.emplace_back(14, 50.0, 3);                        // silicon detector
    chain.push_back(TwoElements(6, 1, 1, 1, 40.0));         // thin plastic scintillator
    chain.emplace_back(13, 60.0, 3);                        // aluminium foil
    chain.emplace_back(4, 25.0, 3);                         // beryllium window
    chain.emplace_back(14, 50.0, 3);                        // silicon detector
    chain.push_back(TwoElements(6, 1, 1, 1, 40.0));         // thin plastic scintillator
    chain.emplace_back(79, 10.0, 3);                        // gold foil
    chain.emplace_back(22, 11.0, 3);                        // titanium window
    chain.emplace_back(14, 50.0, 3);                        // silicon detector
    TraceChain(state, chain);
}
BENCHMARK(McChainOfTenThinLayers)->Unit(benchmark::kMicrosecond);

// What the sub-step rule leaves no way around, for one ray of the chain above
// (its 67 sub-steps): in every sub-step the Gaussian energy straggling as a
// sum of twelve uniform draws, the polar angle of the angular straggling
// (one draw, a logarithm and a root), the turn by it at a uniform azimuth
// (two draws' worth of sines and cosines) and the survival against nuclear
// reactions (one draw against an exponential); no physics, no tables.
void McDrawsOfTheSubSteps(benchmark::State &state)
{
    constexpr int SubSteps = 67;
    RandomState = 12345;
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < SubSteps; ++i) {
            const double e = RandomGauss(300.0, 0.05);
            const double polar = 1e-4 * std::sqrt(-2 * std::log(1 - RandomUniform()));
            const double azimuth = RandomAzimuth();
            const bool survives = std::exp(-1e-4 * e) > RandomUniform();
            sum += std::sin(polar) * std::cos(azimuth) + std::cos(polar) * std::sin(azimuth) + (survives ? e : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rays"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(McDrawsOfTheSubSteps)->Unit(benchmark::kMicrosecond);

void RangeTableBuild(benchmark::State &state)
{
    Environment();
    const Creglage u(92, 146, 92);
    Compound be(4, 1000.0, 1);
    u.EnergyAfter(500.0, be, 1000.0); // helper threads started
    for (auto _ : state) {
        RangeTableCache->Forget();
        benchmark::DoNotOptimize(u.EnergyAfter(500.0, be, 1000.0));
    }
}
BENCHMARK(RangeTableBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK(ReferenceLoop)->Name("Reference")->Unit(benchmark::kMicrosecond);
} // namespace
