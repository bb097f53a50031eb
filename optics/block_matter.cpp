#include "optics/block_matter.h"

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

double BLOCK_Cible::Transmission(double *row)
{
    const double t = BLOCK_Compound::Transmission(row) * SecondaryCoefficient;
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
    CurrentSet.ResetColumns();
    SavedSet.ResetColumns();
}

void BLOCK_Cible::SaveDistributionSet()
{
    SavedSet.CopyFrom(CurrentSet);
}

BLOCK_Stripper::BLOCK_Stripper(const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(Stripper, name, elementZ, after)
{
    ReactionMaterial = 1;
    timeResolution = 0.001;
}

BLOCK_M::BLOCK_M(int kind, const char *name, int elementZ, BLOCK *after)
    : BLOCK_Compound_CS(kind, name, elementZ, after)
{
}

BLOCK_FC::BLOCK_FC(const char *name, BLOCK *after) : BLOCK_M(FaradayCup, name, 74, after)
{
    SetThickness(1e10, 0);
}

bool BLOCK::IsReactionMaterial(const BLOCK *block)
{
    if (!block || !block->enabled || block->kind < Target || block->kind > Material) return false;
    auto *m = dynamic_cast<const BLOCK_Compound_CS *>(block);
    return m && m->ReactionMaterial && m->Thickness(3) > 0 && !HasFaradayCupBefore(block);
}
