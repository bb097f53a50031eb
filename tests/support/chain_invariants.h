// The test's own walk over the global block chain: the faults a chain edit
// can leave behind, as text (empty when the chain is sound).
#pragma once

#include "optics/block.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

// Checks the head, the tail and the first two rows, then follows the next links from FirstBlock,
// adding each disagreement to one string so that a failing test shows them together.
inline std::string ChainFaults()
{
    std::string faults;
    if (!FirstBlock || FirstBlock->prev) faults += "head has a previous link; ";
    if (!LastBlock || LastBlock->next) faults += "tail has a next link; ";
    if (FirstBlock != TargetBlock) faults += "the target is not in row 0; ";
    if (!FirstBlock || FirstBlock->next != StripperBlock) faults += "the stripper is not in row 1; ";
    std::map<int, int> counts;
    const BLOCK *previous = nullptr;
    int row = 0;
    for (const BLOCK *b = FirstBlock; b; previous = b, b = b->next, ++row) {
        if (b->prev != previous) faults += "row " + std::to_string(row) + ": back link disagrees; ";
        // A cycle in the next links would never reach null, so the walk gives up here and skips
        // the tail check.
        if (row > 100000) return faults + "the chain loops";
        // Ordinals count from 1 within a kind, in chain order: the third block of a kind must hold
        // 3.
        const int n = ++counts[b->kind];
        if (b->ordinal != n) faults += "row " + std::to_string(row) + ": ordinal " + std::to_string(b->ordinal);
        // The expected name uses the counted n, not the stored ordinal, so a stale ordinal cannot
        // hide a stale name.
        if (!b->userNamed) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%s %d", BLOCK::ShortKindNames[b->kind], n);
            if (!b->name || std::strcmp(b->name, expected) != 0)
                faults += "row " + std::to_string(row) + ": name " + (b->name ? b->name : "(none)") +
                          " instead of " + expected + "; ";
        }
    }
    if (previous != LastBlock) faults += "the walk does not end at the tail; ";
    return faults;
}
