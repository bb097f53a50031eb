/*
 * Compares and writes block references through the same ordinal; the text is cut at four
 * characters, so ordinals up to 999 survive being written and matched again.
 */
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

