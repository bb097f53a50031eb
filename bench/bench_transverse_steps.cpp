// Cost of the transverse steps of one fragment at one block of the default
// chain (its first dipole, tuned to 3 T m): the angular acceptance, the position
// transport with and without slits, and the angle transport, on a carried
// set of the global point count (64 intervals) with Gaussian spots and
// angles of both planes.
#include "core/distributions/distribution_set.h"
#include "optics/block_matter.h"
#include "transmission/transport.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct DipoleSetUp : DefaultSetUp
{
    BLOCK *dipole = nullptr;
    BLOCK_Cible *target = nullptr;
    Ccalc fragment{16, 26};

    explicit DipoleSetUp(bool slits)
    {
        for (BLOCK *b = FirstBlock; b; b = b->next) {
            b->Reset(); // the working distributions with the point count
            if (b->IsSelecting() && !dipole) dipole = b;
        }
        RecalcBlockOptics();
        dipole->ApertureX.Slits.Use = dipole->ApertureY.Slits.Use = slits;
        dipole->ApertureX.Slits.SetSymmetricOpening(10, 0);
        dipole->ApertureX.AcceptanceOn = dipole->ApertureY.AcceptanceOn = 1;
        dipole->ApertureX.Acceptance = dipole->ApertureY.Acceptance = 20;
        target = static_cast<BLOCK_Cible *>(TargetBlock);
        fragment = Ccalc(16, 26); // with the columns of the chain's layout
        fragment.SetResultsToOne();
        fragment.values[Ccalc::EnergyAfterTargetColumn] = 130;
        TransportAlive = 1;
    }
    // The fragment as it leaves the stripper: spots of 1 mm, angles of
    // 10 mrad, a momentum spread of 1 % about the dipole's momentum.
    void Fresh()
    {
        for (TargetDistributionGroup *g : {&target->GroupX, &target->GroupY}) {
            g->Members[0]->SetGaussian(-5, 5, 0, 1);
            g->Members[1]->SetGaussian(-50, 50, 0, 10);
        }
        for (BlockAperture *a : {&StripperBlock->ApertureX, &StripperBlock->ApertureY}) {
            if (!a->Angle) a->Rebuild();
            a->Angle->SetGaussian(-50, 50, 0, 10);
        }
        const double P0 = dipole->GetMomentum(fragment, 130, false);
        DistributionSet &s = target->TargetDistributionSet;
        s.argument = ColumnMomentum;
        *s.nucleus = Celement(16, 26, 16);
        for (int k = 0; k < s.count; ++k) {
            distribution2 &c = s.Column(k);
            c.SetRange(0.96 * P0, 1.04 * P0);
            for (int i = 0; i <= c.n; ++i) {
                const double P = c.x[i];
                c.values[i] = k == ColumnIntensity  ? std::exp(-0.5 * std::pow((P - P0) / (0.01 * P0), 2))
                              : k == ColumnMomentum ? P
                                                    : 0.0;
            }
            c.ResetStatistics();
        }
        s.EnergyFromMomentum(false);
        s.valid = 1;
        target->SaveDistributionSet();
        dipole->ResetTransmission();
    }
};

void Steps(benchmark::State &state, bool slits)
{
    DipoleSetUp setUp(slits);
    for (auto _ : state) {
        state.PauseTiming();
        setUp.Fresh();
        state.ResumeTiming();
        double t = setUp.dipole->AngularAcceptance(setUp.fragment, false);
        t *= setUp.dipole->SpaceTransport(setUp.fragment);
        setUp.dipole->AngleTransport(setUp.fragment);
        benchmark::DoNotOptimize(t);
    }
}

} // namespace

static void BM_TransverseStepsDipoleWithSlits(benchmark::State &state)
{
    Steps(state, true);
}
BENCHMARK(BM_TransverseStepsDipoleWithSlits)->Unit(benchmark::kMicrosecond);

static void BM_TransverseStepsDipoleWithoutSlits(benchmark::State &state)
{
    Steps(state, false);
}
BENCHMARK(BM_TransverseStepsDipoleWithoutSlits)->Unit(benchmark::kMicrosecond);
