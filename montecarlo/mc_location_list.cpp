/*
 * Walks the block chain from StripperBlock anew on every call and returns the chain's own
 * pointers, so a list describes the chain only until blocks are added, removed or switched; the
 * matter list filters that same walk.
 */
#include "montecarlo/mc_location_list.h"

#include "optics/block.h"

#include <algorithm>

std::vector<BLOCK *> McLocationBlocks()
{
    std::vector<BLOCK *> list;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        list.push_back(b);
        if (b->kind == BLOCK::FaradayCup) break;
    }
    return list;
}

std::vector<BLOCK *> McLocationMatterBlocks()
{
    std::vector<BLOCK *> list = McLocationBlocks();
    list.erase(std::remove_if(list.begin(), list.end(), [](const BLOCK *b) { return !b->IsMatter(); }), list.end());
    return list;
}

int McLocationIndex(const std::vector<BLOCK *> &list, const BLOCK *block)
{
    const auto at = std::find(list.begin(), list.end(), block);
    return at == list.end() ? -1 : int(at - list.begin());
}
