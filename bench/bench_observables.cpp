// Cost of the detector observables of one fragment (a whole walk of the
// sigma points over a twelve-block chain: target, stripper, a dipole at
// 3 T m, drifts, a Wien filter, an RF kicker and two silicon detectors) and
// of one RF buncher pass of an ion through a 0.2 m gap in the global point
// count of steps (64).
#include "optics/block_buncher.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/chain_queries.h"
#include "transmission/fragment_observables.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

namespace {

struct ObservablesSetUp : DefaultSetUp
{
    BLOCK_M *dE = nullptr, *stop = nullptr;
    BLOCK *drift = nullptr;
    Creglage ion{16, 26, 16};

    ObservablesSetUp()
    {
        while (StripperBlock->next) delete StripperBlock->next;
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr))->SetBrho(3);
        Drift(3);
        MakeBlock(BLOCK::Wien, nullptr, nullptr);
        Drift(2);
        MakeBlock(BLOCK::RfSeparator, nullptr, nullptr);
        drift = Drift(5);
        dE = Silicon(50);
        Drift(2);
        Drift(2);
        stop = Silicon(5000);
        for (BLOCK *b = FirstBlock; b; b = b->next) b->Reset();
        RecalcBlockOptics();
    }
    static BLOCK *Drift(double length)
    {
        BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
        d->SetLength(length, false);
        return d;
    }
    static BLOCK_M *Silicon(double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetIngredientZ(0, 14, true);
        m->ComputeDensity();
        m->SetThickness(mgPerCm2, 3);
        return m;
    }
};

void BM_ObservablesOfOneFragment(benchmark::State &state)
{
    ObservablesSetUp s;
    state.counters["blocks"] = CountBlocks();
    for (auto _ : state) {
        FragmentObservables o;
        o.setup.Clear();
        o.setup.startBlock = TargetBlock;
        o.setup.stopBlock = o.setup.dEBlock = s.dE;
        o.setup.xBlock = o.setup.yBlock = s.drift;
        o.setup.tkeBlock = o.setup.finalBlock = s.stop;
        o.ion = &s.ion;
        o.energy = 150;
        o.energySpread = 1.5;
        o.Calculate();
        benchmark::DoNotOptimize(o.tke);
    }
}
BENCHMARK(BM_ObservablesOfOneFragment)->Unit(benchmark::kMicrosecond);

void BM_BuncherTrackIon(benchmark::State &state)
{
    DefaultSetUp s;
    BLOCK_Buncher buncher(nullptr, nullptr);
    Creglage ion(16, 26, 16);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buncher.TrackIon(ion, 10, t));
        t += 0.01;
    }
}
BENCHMARK(BM_BuncherTrackIon)->Unit(benchmark::kMicrosecond);

} // namespace
