#include "optics/block_matter.h"

#include "core/state/globals.h"
#include "core/value_checks.h"

BLOCK_Compound::BLOCK_Compound(int kind, const char *name, int elementZ, BLOCK *after)
    : BLOCK(kind, name, after), Compound(elementZ, 0, 0)
{
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        a->AcceptanceOn = 0;
        a->Slits.Show = 0;
        a->Slits.Use = 0;
    }
    ApertureShape.SlitsShape = 1;
    category = 1;
    material = this;
}

double BLOCK_Compound::Transmission(double *row)
{
    return TransmissionWithFactors(row, UnreactedFactor, ChargeStateFactor, UnstoppedFactor);
}

double BLOCK_Compound::ResetTransmission()
{
    BLOCK::ResetTransmission();
    UnreactedFactor = ChargeStateFactor = UnstoppedFactor = 1;
    return 1;
}

double BLOCK_Compound::GetThickness(double, double)
{
    return BlockThickness(this);
}

bool BLOCK_Compound::IsChargeStage() const
{
    return ChargeStage != 0 && Thickness(3) > 0;
}

bool BLOCK::HasChargeChangerBefore() const
{
    for (const BLOCK *b = PrevEnabledNonFit(this); b; b = PrevEnabledNonFit(b)) {
        if (b->IsMatter() && static_cast<const BLOCK_Compound *>(b)->IsChargeStage()) return true;
        if (b->IsSelecting() || b == TargetBlock) return false;
    }
    return false;
}

BLOCK_Compound_CS::BLOCK_Compound_CS(int kind, const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound(kind, name, elementZ, after)
{
}

BLOCK_Cible::BLOCK_Cible(const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(Target, name, elementZ, after)
{
    ReactionMaterial = 1;
    timeResolution = 0.001;
}

BLOCK_Cible::~BLOCK_Cible() = default;

double BLOCK_Cible::Transmission(double *row)
{
    const double t = BLOCK_Compound::Transmission(row) * SecondaryCoefficient;
    StoreColumn(row, 0, t);
    StoreColumn(row, 8, SecondaryCoefficient);
    return t;
}

namespace {
// The state a new distribution over first..last with the global point count
// starts in (an empty range becomes the constructor's tiny symmetric one),
// set in place; name and unit stay.
void Renew(distribution *d, double first, double last)
{
    if (first == last) {
        last = d->n * 0.5 * 1e-5;
        first = -last;
    }
    d->SetRange(first, last);
    d->Clear();
    d->ResetStatistics();
}
} // namespace

double BLOCK_Cible::ResetTransmission()
{
    BLOCK_Compound::ResetTransmission();
    ClearWorkingDistributions();
    SecondaryCoefficient = 1;
    return 1;
}

void BLOCK_Cible::ClearWorkingDistributions()
{
    // Every fragment starts from empty working distributions: with an
    // unchanged point count they are emptied where they are, so the
    // transport of a fragment allocates none of them.
    const int count = DistributionPointCount;
    bool same = TargetDistributionSet.pointCount == count && TargetEntranceSet.pointCount == count && EntranceMomentum && ExitMomentum &&
                EntranceMomentum->n == count && ExitMomentum->n == count;
    for (const TargetDistributionGroup *g : {&GroupX, &GroupY})
        for (const distribution *d : g->Members) same = same && d && d->n == count;
    for (const BlockAperture *a : {&ApertureX, &ApertureY})
        for (const distribution *d : {a->PositionUncut, a->PositionCut, a->Angle})
            same = same && d && d->n == count;
    for (const DistributionSet *set : {&TargetDistributionSet, &TargetEntranceSet})
        for (int k = 0; k < set->count; ++k) same = same && set->columns[k] && set->columns[k]->n == count;
    if (!same) {
        Reset();
        return;
    }
    for (TargetDistributionGroup *g : {&GroupX, &GroupY})
        for (distribution *d : g->Members) Renew(d, 0, 0);
    Renew(EntranceMomentum, 0, 10000);
    Renew(ExitMomentum, 0, 10000);
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        Renew(a->PositionUncut, a->Slits.MinusEdge, a->Slits.PlusEdge);
        Renew(a->PositionCut, a->Slits.MinusEdge, a->Slits.PlusEdge);
        Renew(a->Angle, -a->Acceptance, a->Acceptance);
    }
    for (DistributionSet *set : {&TargetDistributionSet, &TargetEntranceSet})
        for (int k = 0; k < set->count; ++k) Renew(set->columns[k], 0, 1);
}

void BLOCK_Cible::Reset()
{
    GroupY.Reset();
    GroupX.Reset();
    BLOCK::Reset();
    TargetDistributionSet.ResetColumns();
    TargetEntranceSet.ResetColumns();
    ProductMap.Resize(DistributionPointCount);
}

void BLOCK_Cible::SaveDistributionSet()
{
    TargetEntranceSet.CopyFrom(TargetDistributionSet);
}

BLOCK_Stripper::BLOCK_Stripper(const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(Stripper, name, elementZ, after)
{
    ReactionMaterial = 1;
    timeResolution = 0.001;
}

void (*DetectorCalibrationsGone)(const PhysValue *first, int count) = nullptr;

BLOCK_M::BLOCK_M(int kind, const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(kind, name, elementZ, after)
{
}

BLOCK_M::~BLOCK_M()
{
    if (DetectorCalibrationsGone) DetectorCalibrationsGone(Calibrations, 4);
}

BLOCK_FC::BLOCK_FC(const char *name, BLOCK *after) : BLOCK_M(FaradayCup, name, 74, after)
{
    // Thick enough to stop every beam: the thickest layer the files hold.
    SetThickness(Ranges::Thickness.high, 0);
}

bool BLOCK::IsReactionMaterial(const BLOCK *block)
{
    if (!block || !block->enabled || block->kind < Target || block->kind > Material) return false;
    auto *m = dynamic_cast<const BLOCK_Compound_CS *>(block);
    return m && m->ReactionMaterial && m->Thickness(3) > 0 && !HasFaradayCupBefore(block);
}
