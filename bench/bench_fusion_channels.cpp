// The compound's first de-excitation step over the partial waves of 48Ca on
// 1 mg/cm2 of 208Pb at 5 MeV/u (AME2016 masses, the installed decay-mode
// chart, the default options): one evaporation cascade of 256No per angular
// momentum below the vanishing of its fission barrier (Sierk), then the
// eight partial channels.
#include "bench/installed_environment.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion.h"
#include "reactions/fusion_channels.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FusionChannelRun48Ca208Pb(benchmark::State &state)
{
    InstalledEnvironment env(20, 28, 5, 82);
    TargetBlock->material->SetThickness(1.0, 3);
    FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    FusionReaction reaction;
    reaction.InitFromBeam(TargetBlock->material->MainIngredient());
    double barrier = 0, yrast = 0, lmax = 0;
    BarfitBarrier(256, 102, 0, &barrier, &yrast, &lmax);
    const FusionAngularMomenta m = AngularMomentaOf(reaction, int(lmax));
    CompoundChannelFractions f;
    FusionPartialCrossSections cs;
    for (auto _ : state) {
        ComputeDeexcitationChannels(f, m, [](int L) { return EntranceCascade(nullptr, L); });
        cs = CalcPartialCrossSections(reaction, m, CurrentFusionChannelOptions(), f);
    }
    state.counters["N"] = f.N;
    state.counters["Lvanish"] = m.lvanish;
    state.counters["residue_mb"] = cs.compoundStep[StepResidue];
    state.counters["fission_mb"] = cs.compoundStep[StepFission];
    delete FusionCompound;
    FusionCompound = nullptr;
}
BENCHMARK(BM_FusionChannelRun48Ca208Pb)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
