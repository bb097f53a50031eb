#include "optics/block.h"

#include "core/nuclei/material.h"

BLOCK *FirstBlock = nullptr;
BLOCK *LastBlock = nullptr;
BLOCK *TargetBlock = nullptr;
BLOCK *StripperBlock = nullptr;

const char BLOCK::KindLetters[KindCount + 1] = "TRWMADNSOHEGCKBLZF";

int BLOCK::CategoryOfKind(int kind)
{
    switch (kind) {
    case Target:
    case Stripper:
    case Wedge:
    case Material:
    case FaradayCup:
        return 1;
    case Dipole:
    case Wien:
    case ElectrostaticDipole:
    case GasFilledSeparator:
    case CompensatingDipole:
    case RfSeparator:
    case Solenoid:
        return 3;
    case Drift:
    case Rotate:
    case Shift:
    case RfBuncher:
    case Delay:
    case Fit:
        return 2;
    default:
        return 0;
    }
}

BLOCK::BLOCK(int kind_, BLOCK *after, int materialZ)
    : letter(kind_ >= 0 && kind_ < KindCount ? KindLetters[kind_] : '?'), kind(kind_),
      category(CategoryOfKind(kind_))
{
    if (IsMatter()) material = new Compound(materialZ, 0, 0);
    if (!after) after = LastBlock;
    prev = after;
    next = after ? after->next : nullptr;
    if (prev)
        prev->next = this;
    else
        FirstBlock = this;
    if (next)
        next->prev = this;
    else
        LastBlock = this;
}

BLOCK::~BLOCK()
{
    if (prev)
        prev->next = next;
    else if (FirstBlock == this)
        FirstBlock = next;
    if (next)
        next->prev = prev;
    else if (LastBlock == this)
        LastBlock = prev;
    if (TargetBlock == this) TargetBlock = nullptr;
    if (StripperBlock == this) StripperBlock = nullptr;
    delete material;
}

BLOCK *BLOCK::NextEnabled(const BLOCK *block)
{
    if (!block) return nullptr;
    for (BLOCK *b = block->next; b; b = b->next)
        if (b->enabled) return b;
    return nullptr;
}

bool BLOCK::HasOpticalFrom(const BLOCK *block, bool stopAtFaradayCup)
{
    for (const BLOCK *b = block; b; b = NextEnabled(b)) {
        if (stopAtFaradayCup && b->kind == FaradayCup) return false;
        if (b->IsOptical()) return true;
    }
    return false;
}

bool BLOCK::HasFaradayCupBefore(const BLOCK *block)
{
    if (!block) return false;
    for (const BLOCK *b = block->prev; b; b = b->prev)
        if (b->enabled && b->kind == FaradayCup) return true;
    return false;
}

bool BLOCK::IsEmptyDrift(const BLOCK *block)
{
    return block && block->kind == Drift && block->length <= 0;
}
