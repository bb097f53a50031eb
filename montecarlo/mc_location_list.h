// The blocks a Monte-Carlo quantity can be taken at, as the Monte-Carlo
// dialogs list them: the Stripper block, then every next enabled block that
// is not a fitting constraint, up to and including the first Faraday cup.
#pragma once

#include <vector>

class BLOCK;

std::vector<BLOCK *> McLocationBlocks();
// The matter blocks among them, in the same order.
std::vector<BLOCK *> McLocationMatterBlocks();
// Position of the block in the list; -1 when it is not there.
int McLocationIndex(const std::vector<BLOCK *> &list, const BLOCK *block);
