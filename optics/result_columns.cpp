#include "optics/result_columns.h"

#include "core/nuclei/element.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block.h"

ResultColumns *ResultColumnsLayout = nullptr;

int ResultColumnCount()
{
    return ResultColumnsLayout ? ResultColumnsLayout->columnCount : -1;
}

int ResultColumns::ColumnCountOfKind(int kind)
{
    switch (kind) {
    case BLOCK::Target:
        return 9;
    case BLOCK::Stripper:
    case BLOCK::Wedge:
    case BLOCK::Material:
    case BLOCK::GasFilledSeparator:
    case BLOCK::Delay:
        return 8;
    case BLOCK::FaradayCup:
        return 2;
    default:
        return 5;
    }
}

void ResultColumns::Build()
{
    counts.assign(1, GeneralColumnCount);
    columnCount = GeneralColumnCount;
    blockCount = 0;
    firstFaradayCupColumn = -1;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        if (b != FirstBlock && !b->enabled) continue;
        b->firstColumn = columnCount;
        b->columnCount = ColumnCountOfKind(b->kind);
        counts.push_back(static_cast<uint8_t>(b->columnCount));
        if (b->kind == BLOCK::FaradayCup && firstFaradayCupColumn < 0) firstFaradayCupColumn = columnCount;
        columnCount += b->columnCount;
        ++blockCount;
    }
}

void AssignBlockChargeStates()
{
    if (!OptionsRecord) return;
    BLOCK *start = StripperBlock ? StripperBlock : FirstBlock;

    int selecting = 0;
    for (BLOCK *b = BLOCK::NextEnabled(start); b; b = BLOCK::NextEnabled(b)) {
        if (b->IsSelecting())
            b->chargeStateIndex = selecting++;
        else if (b->IsOptical())
            b->chargeStateIndex = selecting > 0 ? selecting - 1 : 0;
    }
    const int count = selecting > 0 ? selecting : 1;
    if (count != OptionsRecord->StageCount || !OptionsRecord->StageChargeChoices)
        OptionsRecord->ResizeStageChargeChoices(count);

    const bool ionSource = OptionsRecord->Reaction == 8 && Projectile;
    OptionsRecord->StageChargeChoices[0] = ionSource ? Projectile->q : 0;
    int stage = 0;
    for (BLOCK *b = BLOCK::NextEnabled(start); b; b = BLOCK::NextEnabled(b)) {
        if (!b->IsOptical()) continue;
        if (OptionsRecord->ChargeStateMode == 0) b->electrons = ionSource ? Projectile->Z - Projectile->q : 0;
        if (b->IsSelecting() && stage < OptionsRecord->StageCount)
            OptionsRecord->StageChargeChoices[stage++] = b->electrons;
    }
}
