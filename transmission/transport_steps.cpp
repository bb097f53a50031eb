// The steps of the transport whose physics is carried by the block steps of
// the engine. Until a step carries its physics it passes the fragment on
// unchanged with every factor 1: the production start gives the carried set
// its content (a flat intensity), the matter step hands the entering momenta on.
// Every such step reports to TransportStepObserver, which may change the
// result, the block's factors or the carried set.
#include "core/distributions/distribution_set.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "transmission/transport.h"

TransportStepObserverFunction TransportStepObserver;

namespace {

double Observed(TransportStep step, BLOCK *block, Ccalc &fragment, double result)
{
    return TransportStepObserver ? TransportStepObserver(step, block, fragment, result) : result;
}

int ObservedInt(TransportStep step, BLOCK *block, Ccalc &fragment, int result)
{
    return static_cast<int>(Observed(step, block, fragment, result));
}

BLOCK_Cible *TargetCible()
{
    return dynamic_cast<BLOCK_Cible *>(TargetBlock);
}

// A flat intensity over the carried set's grid.
void GiveSetContent()
{
    if (BLOCK_Cible *target = TargetCible()) {
        DistributionSet &set = target->CurrentSet;
        if (set.columns && set.columns[ColumnIntensity]) {
            distribution2 &intensity = set.Column(ColumnIntensity);
            for (int i = 0; i <= intensity.n; ++i) intensity.values[i] = 1.0;
        }
    }
}

} // namespace

int BLOCK::MatterTransport(Ccalc &fragment)
{
    if (MomentumIn && MomentumOut) MomentumOut->CopyFrom(*MomentumIn);
    return ObservedInt(TransportStep::MatterTransport, this, fragment, 1);
}

int BLOCK::GasTransport(Ccalc &fragment)
{
    return ObservedInt(TransportStep::GasTransport, this, fragment, 1);
}

void BLOCK::MatterAngularSpread(Ccalc &fragment)
{
    Observed(TransportStep::MatterAngularSpread, this, fragment, 1);
}

int BLOCK::RotationStep(Ccalc &fragment)
{
    return ObservedInt(TransportStep::Rotation, this, fragment, 1);
}

int BLOCK::ShiftStep(Ccalc &fragment)
{
    return ObservedInt(TransportStep::Shift, this, fragment, 1);
}

bool StartInProductionBlock(Ccalc &fragment, BLOCK *block)
{
    GiveSetContent();
    return Observed(TransportStep::ProductionStart, block, fragment, 1) > 0;
}

void TakeProductionEntrance(Ccalc &fragment, BLOCK *block)
{
    Observed(TransportStep::ProductionEntrance, block, fragment, 1);
}

void TakeProductionExit(Ccalc &fragment, BLOCK *block)
{
    Observed(TransportStep::ProductionExit, block, fragment, 1);
}

void RecordProductionPrimary(Ccalc &fragment, BLOCK *block, int stage)
{
    Observed(TransportStep::ProductionPrimary, block, fragment, stage);
}
