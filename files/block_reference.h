// How the plot options name a block of the chain: its kind letter followed by
// its ordinal among the blocks of its kind, in decimal ("M7" the seventh
// material block, "D1" the first dipole). The yield gate is named otherwise
// (transmission/analysis/block_distributions.h: ConditionGateBlock).
#pragma once

class BLOCK;

constexpr int BlockReferenceSize = 5; // four characters and the terminator

// The block's kind letter equals the reference's first character and its
// ordinal in its kind the decimal number after it.
bool BlockReferenceMatches(const char *reference, const BLOCK *block);
// Writes the block's reference ("%c%d") into reference (BlockReferenceSize).
void WriteBlockReference(char *reference, const BLOCK *block);

