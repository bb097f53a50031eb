// Prefragments and fragment kinematics: the convolution model's parallel
// momentum distribution of one fragment (the default velocity and width
// models ask it for every fragment of a run), and one prefragment search.
// 48Ca at 140 MeV/u on beryllium, 42Si, liquid-drop masses.
#include "bench/mass_environment.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block_matter.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"

#include <benchmark/benchmark.h>

namespace {

// The mass environment with the target and stripper blocks, the beam and both
// prefragment models; torn down on destruction.
struct Environment : MassEnvironment
{
    Environment()
    {
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        CreatePrefragmentModels();
    }
    ~Environment()
    {
        ReleasePrefragmentModels();
        delete ParallelMomentumDist;
        ParallelMomentumDist = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
    }
};

void BM_ParallelMomentumDistribution42Si(benchmark::State &state)
{
    Environment env;
    const Celement fragment(14, 28);
    for (auto _ : state)
        benchmark::DoNotOptimize(&Celement::ParallelMomentumDistribution(fragment, 140, -1, 1));
    state.counters["sigma"] = ConvolutionResults[ConvolutionSigma];
}
BENCHMARK(BM_ParallelMomentumDistribution42Si);

void BM_FindPrefragment42Si(benchmark::State &state)
{
    Environment env;
    MethodApf = static_cast<int>(state.range(0));
    const Celement fragment(14, 28);
    Celement prefragment;
    double A = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(A = ReferencePrefragmentModel->FindPrefragment(fragment, prefragment));
    state.counters["A"] = A;
}
BENCHMARK(BM_FindPrefragment42Si)->Arg(0)->Arg(1)->Arg(2);

} // namespace
