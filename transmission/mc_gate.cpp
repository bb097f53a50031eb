/*
 * Tests event values against a window on one observed quantity and keeps the window's block
 * pointers usable. ResolveReferences turns stored labels into blocks, and Validate with full
 * repairs the gate against the present chain. Rejects looks only at the value, the window and the
 * condition. The Stripper block is the fallback for a block that cannot be found or used.
 */
#include "transmission/mc_gate.h"

#include "optics/block.h"

#include <cstdlib>
#include <cstring>

MCgate *MCgates = nullptr;

namespace {
// Whether the block is in the chain before any enabled Faraday cup.
bool InChainBeforeCup(const BLOCK *block)
{
    for (const BLOCK *b = FirstBlock; b; b = b->next)
        if (b == block) return !BLOCK::HasFaradayCupBefore(block);
    return false;
}
} // namespace

void McBlockReference::Set(const char *label)
{
    Clear();
    if (!label || !*label) return;
    letter = label[0];
    // Clear has zeroed the array and its last character is never written, so a longer label is cut
    // to four characters and still ends in a null.
    std::strncpy(ordinal, label + 1, sizeof ordinal - 1);
}

MClocation::MClocation() : BP(StripperBlock), TOFstart(StripperBlock), TOFstop(StripperBlock) {}

MClocation::MClocation(int mode, BLOCK *bp, BLOCK *start, BLOCK *stop)
    : mode(mode), BP(bp), TOFstart(start), TOFstop(stop)
{
}

MClocation::MClocation(const MClocation &other)
{
    *this = other;
}

MClocation &MClocation::operator=(const MClocation &other)
{
    mode = other.mode;
    RF_TOF = other.RF_TOF;
    BP = other.BP;
    TOFstart = other.TOFstart;
    TOFstop = other.TOFstop;
    return *this;
}

bool MClocation::SamePlace(const MClocation &other) const
{
    if (mode != other.mode) return false;
    if (!IsBetween()) return BP == other.BP;
    if (TOFstart != other.TOFstart || TOFstop != other.TOFstop) return false;
    // RF_TOF counts for code 16 alone; two locations of code 17 differing only in it are the same
    // place.
    return mode != 16 || RF_TOF == other.RF_TOF;
}

void MClocation::ResolveReferences()
{
    BLOCK **blocks[3] = {&BP, &TOFstart, &TOFstop};
    for (int i = 0; i < 3; ++i) {
        const McBlockReference &r = references[i];
        if (!r.IsSet()) continue;
        *blocks[i] = StripperBlock;
        char *end = nullptr;
        const long n = std::strtol(r.ordinal, &end, 10);
        if (end == r.ordinal) continue;
        for (BLOCK *b = StripperBlock; b; b = BLOCK::NextNonFit(b))
            if (b->letter == r.letter && b->OrdinalInKind(nullptr) == n) {
                *blocks[i] = b;
                break;
            }
    }
}

MCgate::MCgate(const MCgate &other)
{
    *this = other;
    // The assignment of the location leaves the references out, so a copy has to take them
    // separately.
    for (int i = 0; i < 3; ++i) location.references[i] = other.location.references[i];
}

MCgate &MCgate::operator=(const MCgate &other)
{
    v1 = other.v1;
    v2 = other.v2;
    location = other.location;
    enabled = other.enabled;
    condition = other.condition;
    return *this;
}

bool MCgate::Rejects(double value) const
{
    if (!Acts()) return false;
    const bool inside = Inside(value);
    // Both window ends count as inside: for -100..100 the value 100 passes with condition 1 and is
    // rejected with condition 2.
    return (inside && condition == 2) || (!inside && condition == 1);
}

int MCgate::Validate(bool full)
{
    if (!full) return condition;
    MClocation &l = location;
    if (l.mode < 0 || l.mode > 33) l.mode = 0;
    const bool between = l.IsBetween();
    BLOCK **blocks[3] = {&l.BP, &l.TOFstart, &l.TOFstop};
    const bool needed[3] = {!between, between, between};
    for (int i = 0; i < 3; ++i)
        if (!*blocks[i]) {
            *blocks[i] = StripperBlock;
            // A missing block that the mode does not use is still replaced, but leaves the gate
            // acting.
            if (needed[i]) condition = 0;
        }
    if (condition == 0) return 0;
    for (int i = 0; i < 3; ++i)
        if (!InChainBeforeCup(*blocks[i])) {
            *blocks[i] = StripperBlock;
            if (needed[i]) condition = 0;
        }
    return condition;
}
