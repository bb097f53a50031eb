// The steps of the transport whose physics is carried by the block steps of
// the engine. Until a step carries its physics it passes the fragment on
// unchanged with every factor 1: the stripper step gives the carried set its
// content (a flat intensity about the beam's energy).
// Every such step reports to TransportStepObserver, which may change the
// result, the block's factors or the carried set.
#include "core/distributions/distribution_set.h"
#include "files/globals.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "transmission/transport.h"

TransportStepObserverFunction TransportStepObserver;

namespace {

double Observed(TransportStep step, BLOCK *block, Ccalc &fragment, double result)
{
    return TransportStepObserver ? TransportStepObserver(step, block, fragment, result) : result;
}

BLOCK_Cible *TargetCible()
{
    return dynamic_cast<BLOCK_Cible *>(TargetBlock);
}

// A flat intensity over the carried set's grid, the fragment's points
// spread by 0.1 % about the beam's energy per nucleon; the stripper's exit
// momenta a Gaussian of 0.1 % about the same energy.
void GiveSetContent(const Ccalc &fragment)
{
    BLOCK_Cible *target = TargetCible();
    if (!target) return;
    DistributionSet &set = target->CurrentSet;
    if (!set.columns || !set.columns[ColumnIntensity]) return;
    distribution2 &intensity = set.Column(ColumnIntensity);
    for (int i = 0; i <= intensity.n; ++i) intensity.values[i] = 1.0;
    const double E = Projectile ? Projectile->energy : 0.0;
    if (!(E > 0) || fragment.Z <= 0) return;
    set.SetArgument(ColumnMomentum, false);
    distribution2 &momentum = set.Column(ColumnMomentum);
    const int n = momentum.n;
    for (int i = 0; i <= n; ++i)
        momentum.SetX(i, fragment.MomentumFromEnergy(E * (1 + 1e-3 * (double(i) / n - 0.5)), 0));
    set.SyncGrids();
    delete set.nucleus;
    set.nucleus = new Celement(static_cast<const Celement &>(fragment));
    set.EnergyFromMomentum(false);
    if (StripperBlock && StripperBlock->MomentumOut) {
        const double p = fragment.MomentumFromEnergy(E, 0);
        StripperBlock->MomentumOut->SetGaussian(-3e-3 * p, 3e-3 * p, p, 1e-3 * p);
    }
}

} // namespace

double Ccalc::TargetMatter(bool crossSections)
{
    return Observed(TransportStep::TargetMatter, TargetBlock, *this, 1.0);
}

double Ccalc::StripperMatter()
{
    GiveSetContent(*this);
    return Observed(TransportStep::StripperMatter, StripperBlock, *this, 1.0);
}
