/*
 * Builds the matter layers of the beam line and works out their share of the transmission. The
 * constructors chain from the general layer down to target, stripper, detector and Faraday cup,
 * each adding its defaults. Transmission uses the factors left in the block since
 * ResetTransmission put them back to 1. Two questions about the chain are also answered: whether a
 * charge-changing layer lies upstream, and whether a layer can produce fragments.
 */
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
    // Points at the Compound part of this same object, so it must not be deleted as a separate
    // one.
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
    // Walks upstream to the nearest selecting block or the target. The charge test comes before
    // the stop test, so a target that is itself a charge stage still answers true.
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
    // Overwrites the product that the base call stored, so the row agrees with the returned value:
    // 0.5 with a coefficient of 0.9 is stored as 0.45.
    StoreColumn(row, 0, t);
    StoreColumn(row, 8, SecondaryCoefficient);
    return t;
}

double BLOCK_Cible::ResetTransmission()
{
    BLOCK_Compound::ResetTransmission();
    Reset();
    SecondaryCoefficient = 1;
    return 1;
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
    // The calibrations still exist while this body runs, so the listener can compare addresses
    // with them; the count must match the array size.
    if (DetectorCalibrationsGone) DetectorCalibrationsGone(Calibrations, 4);
}

BLOCK_FC::BLOCK_FC(const char *name, BLOCK *after) : BLOCK_M(FaradayCup, name, 74, after)
{
    // Thick enough to stop every beam: the thickest layer the files hold.
    SetThickness(Ranges::Thickness.high, 0);
}

bool BLOCK::IsReactionMaterial(const BLOCK *block)
{
    // The kind range leaves out the Faraday cup, although it shares the class. A wedge passes here
    // but starts with its flag off.
    if (!block || !block->enabled || block->kind < Target || block->kind > Material) return false;
    auto *m = dynamic_cast<const BLOCK_Compound_CS *>(block);
    return m && m->ReactionMaterial && m->Thickness(3) > 0 && !HasFaradayCupBefore(block);
}
