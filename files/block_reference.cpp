#include "files/block_reference.h"

#include "optics/block.h"

#include <cstdio>
#include <cstdlib>

bool BlockReferenceMatches(const char *reference, const BLOCK *block)
{
    if (!reference || !reference[0] || !block) return false;
    return block->letter == reference[0] && block->OrdinalInKind(nullptr) == std::atoi(reference + 1);
}

void WriteBlockReference(char *reference, const BLOCK *block)
{
    if (!reference || !block) return;
    std::snprintf(reference, BlockReferenceSize, "%c%d", block->letter, block->OrdinalInKind(nullptr));
}

BLOCK *GateListBlock(int position)
{
    if (!StripperBlock || position < 0) return nullptr;
    BLOCK *b = BLOCK::NextEnabledNonFit(StripperBlock);
    for (int i = 0; b && i < position; ++i) b = BLOCK::NextEnabledNonFit(b);
    return b;
}

BLOCK *ConditionGateBlock(const char *reference)
{
    if (!reference || (reference[0] != 'A' && reference[0] != 'a')) return nullptr;
    return GateListBlock(std::atoi(reference + 1));
}
