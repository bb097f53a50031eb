// Monte-Carlo event tracing through a separator (engine only, one core):
// - TraceFragment: 42S made by a 48Ca beam at 140 MeV/u in 1 g/cm2 of
//   beryllium, through a separator of four sector dipoles (30 degrees, 3 m
//   radius, tuned to 42S16+; their own first-order maps, with momentum
//   dispersion), twelve quadrupoles in doublets with drifts, a slit, an
//   aluminium wedge at the first dispersive focus and two silicon detectors
//   at the end (energy loss in the first against the time of flight between
//   them), first-order optics and the program's default Monte-Carlo
//   switches (straggling, reactions, thickness defects, resolutions).
// - TraceBeamWithoutMatter: the 48Ca beam itself through the same magnets
//   without any matter, second-order optics.
// Counters: steps_per_second, the ray-block steps (one block that an ion
// enters; the sum of the blocks' entered counters) per second; blocks, the
// steps per event; allocations, the heap allocations per event once the
// tables over energy hold the run's energies (warmup_events, the events that
// took); prepare_seconds, the time Prepare took.
// - Reference: a fixed arithmetic loop of no project code (see bench_mc_step).
#include "bench/allocation_counter.h"
#include "bench/mass_environment.h"
#include "bench/reference_loop.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/production_cs.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_transmission.h"
#include "transmission/result_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Separator
{
    MassEnvironment masses;
    BEAM beam{1, 2, 1, 2, 0, 0.1};
    MCgate gates[MCgateCount];
    BLOCK *first = nullptr, *second = nullptr;

    explicit Separator(bool matter)
    {
        CreateRangeTableCache();
        MCgates = gates;
        for (auto &link : beam.Links) link.SetShape1D(0);
        BeamEmittance = &beam;
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        SettingFragment = new Creglage(16, 26, 16);
        TargetBlock = MakeBlock(BLOCK::Target, "Target", nullptr);
        StripperBlock = MakeBlock(BLOCK::Stripper, "Stripper", nullptr);
        static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(matter ? 1000 : 0, 3);
        static_cast<BLOCK_Compound *>(StripperBlock)->SetThickness(0, 3);
        // The rigidity of the tuned fragment (42S16+ behind the target), or of the beam.
        const Creglage S42(16, 26, 16), Ca48(20, 28, 20);
        double brho;
        if (matter) {
            const double E = Ca48.EnergyAfter(140, *TargetBlock->material, 500);
            brho =
                BrhoFromEnergy(S42.EnergyAfter(E * 0.98, *TargetBlock->material, 500), S42.IonMass(16), 16);
        } else {
            brho = BrhoFromEnergy(140, Ca48.IonMass(20), 20);
        }
        int quads = 0;
        auto drift = [](double L) {
            auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
            d->length = L;
            d->ApertureX.Slits.Use = d->ApertureY.Slits.Use = 0;
            return d;
        };
        auto doublet = [&](double field) {
            for (double f : {field, -field}) {
                BLOCK_Drift *q = drift(0.5);
                q->driftType = BLOCK_Drift::Multipole;
                q->QuadField = f;
                q->QuadRadius = 10;
                q->UpdateMode = 2;
                ++quads;
                drift(0.3);
            }
        };
        auto dipole = [&] {
            auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
            d->Radius = 3;
            d->Angle = 30;
            d->SetConstructionMode(1);
            d->SetBrho(brho);
            d->CalcMatrix(false); // a sector dipole's own map (with momentum dispersion)
            d->ApertureX.Slits.SetEdges(-150, 150, 0, 1);
            d->ApertureY.Slits.SetEdges(-50, 50, 0, 1);
            drift(1);
        };
        for (int section = 0; section < 4; ++section) {
            drift(1);
            doublet(5);
            dipole();
            if (section % 2 == 0) doublet(-5);
            if (section == 1 && matter) {
                BLOCK_Drift *slit = drift(0);
                slit->ApertureX.Slits.Use = 1;
                slit->ApertureX.Slits.SetEdges(-60, 60, 0, 1);
                auto *wedge = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Wedge, "Wedge", nullptr));
                wedge->SetIngredientZ(0, 13, true);
                wedge->SetThickness(500, 3);
            }
        }
        if (matter) {
            drift(2);
            first = MakeBlock(BLOCK::Material, "dE", nullptr);
            first->material->SetThickness(50, 3);
            drift(10);
            second = MakeBlock(BLOCK::Material, "E", nullptr);
            second->material->SetThickness(300, 3);
        } else {
            drift(2);
            first = drift(0);
            second = drift(10);
        }
        AssignBlockChargeStates(); // the stages of the chain, as the program keeps them
        RecalcBlockOptics();
        (void)quads;
        if (matter) CreateCrossSectionDispatcher(nullptr);
    }
    ~Separator()
    {
        ReleaseCrossSectionDispatcher();
        while (LastBlock) delete LastBlock;
        BeamEmittance = nullptr;
        MCgates = nullptr;
        delete Projectile;
        Projectile = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
    }
    Separator(const Separator &) = delete;
    Separator &operator=(const Separator &) = delete;
};

long long EnteredSteps()
{
    long long s = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) s += b->McCounters.Stages[0];
    return s;
}

void Trace(benchmark::State &state, bool matter)
{
    Separator chain(matter);
    OptionsRecord->HighOrder = matter ? 1 : 2;
    const int code = matter ? 0 : 0;
    const Ccalc fragment = matter ? Ccalc(16, 26) : Ccalc(20, 28);
    MClocation x = matter ? MClocation(13, chain.first, chain.first, chain.first)
                          : MClocation(0, chain.first, chain.first, chain.first);
    MClocation y = matter ? MClocation(16, chain.second, chain.first, chain.second)
                          : MClocation(2, chain.second, chain.second, chain.second);
    MCtransmission run(fragment, code, x, y, nullptr, false, false);
    const auto prepareStart = std::chrono::steady_clock::now();
    run.Prepare();
    const double prepareSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - prepareStart).count();
    RandomState = 12345;
    RandomDrawCounter = 0;
    double vx, vy;
    // Warm-up: the range tables, the block caches and the tables over energy
    // of the reaction fill as the events meet new energies; it ends with the
    // first 10^4 events that make no heap allocation (10^6 events at most).
    long long warmup = 0;
    for (bool filling = true; filling && warmup < 1000000; warmup += 10000) {
        const long long start = HeapAllocations();
        for (int i = 0; i < 10000; ++i) run.TraceEvent(vx, vy);
        filling = HeapAllocations() != start;
        if (RandomDrawCounter > 9000000) RandomDrawCounter = 0;
    }
    ResetAllMcCounters();
    long long events = 0, passed = 0;
    const long long before = HeapAllocations();
    for (auto _ : state) {
        passed += run.TraceEvent(vx, vy) >= 0;
        benchmark::DoNotOptimize(vx);
        ++events;
        if (RandomDrawCounter > 9000000) RandomDrawCounter = 0;
    }
    const long long allocations = HeapAllocations() - before;
    const double steps = double(EnteredSteps());
    state.counters["steps_per_second"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    state.counters["blocks"] = steps / std::max<long long>(events, 1);
    state.counters["passed"] = double(passed) / std::max<long long>(events, 1);
    state.counters["allocations"] = double(allocations) / std::max<long long>(events, 1);
    state.counters["warmup_events"] = double(warmup);
    state.counters["prepare_seconds"] = prepareSeconds;
}

void TraceFragment(benchmark::State &state)
{
    Trace(state, true);
}

// The Monte-Carlo transmission of the fragment of TraceFragment (10^5
// events, fixed seed) against the analytical one of the transmission engine
// on the same chain: counters monte_carlo (share of events that pass the
// whole chain) with its statistical error, analytical (product of the block
// transmissions, the detectors included), and stderr a table of the blocks
// that cut, with both per-block figures.
void AgainstAnalytical(benchmark::State &state)
{
    Separator chain(true);
    OptionsRecord->HighOrder = 1;
    const long long events = 100000;
    MCtransmission run(Ccalc(16, 26), 0, MClocation(13, chain.first, chain.first, chain.first),
                       MClocation(16, chain.second, chain.first, chain.second), nullptr, false, false);
    ResultColumnsLayout = new ResultColumns();
    WorkingRow = new Ccalc(16, 26);
    CurrentFragment = new Creglage(16, 26, -1);
    Ccalc fragment(16, 26);
    fragment.EnsureStages();
    long long passed = 0;
    for (auto _ : state) {
        run.Prepare();
        RandomState = 12345;
        RandomDrawCounter = 0;
        ResetAllMcCounters();
        passed = 0;
        double vx, vy;
        for (long long i = 0; i < events; ++i) {
            passed += run.TraceEvent(vx, vy) >= 0;
            if (RandomDrawCounter > 9000000) RandomDrawCounter = 0;
        }
        fragment.SetResultsToOne();
        fragment.values[Ccalc::TargetCrossSectionColumn] = 1; // produced (mb; the value does not enter)
        fragment.values[Ccalc::StripperCrossSectionColumn] = 0;
        fragment.SetReaction(0);
        fragment.Transport(nullptr, nullptr, 0, false, false);
    }
    double analytical = 1;
    std::fprintf(stderr, "%-10s %12s %12s\n", "block", "analytical", "Monte-Carlo");
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        const double t = b->Transmission(fragment.values);
        analytical *= t;
        const BlockMcCounters &c = b->McCounters;
        const double mc = c.Stages[0] > 0 ? double(c.Stages[1]) / c.Stages[0] : 1;
        if (t < 1 || mc < 1) std::fprintf(stderr, "%-10s %12.4f %12.4f\n", b->name, t, mc);
    }
    const double p = double(passed) / events;
    state.counters["monte_carlo"] = p;
    state.counters["statistical_error"] = std::sqrt(p * (1 - p) / events);
    state.counters["analytical"] = analytical;
    delete CurrentFragment;
    CurrentFragment = nullptr;
    delete WorkingRow;
    WorkingRow = nullptr;
    delete ResultColumnsLayout;
    ResultColumnsLayout = nullptr;
}
BENCHMARK(AgainstAnalytical)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TraceFragment)->Unit(benchmark::kMicrosecond);

void TraceBeamWithoutMatter(benchmark::State &state)
{
    Trace(state, false);
}
BENCHMARK(TraceBeamWithoutMatter)->Unit(benchmark::kMicrosecond);

void Reference(benchmark::State &state)
{
    ReferenceLoop(state);
}
BENCHMARK(Reference)->Unit(benchmark::kMicrosecond);

} // namespace
