/*
 * Edits the linked block chain by row number, turning a row into a block pointer and leaving the
 * relinking to the BLOCK class. The row functions protect the target and the stripper by checking
 * row numbers before they touch the chain. Range operations first resolve their entries to
 * pointers in ApplyBlockArrayOperation, then WalkBlockArray works on pointers alone, since rows
 * shift while blocks are deleted or moved.
 */
#include "optics/chain_editing.h"

#include "optics/block.h"
#include "optics/block_factory.h"

#include <utility>

BLOCK *BlockAtRow(int row)
{
    if (row < 0) return nullptr;
    BLOCK *b = FirstBlock;
    for (int i = 0; b && i < row; ++i) b = b->next;
    return b;
}

int RowOfBlock(const BLOCK *block)
{
    if (!block) return -1;
    int row = 0;
    for (const BLOCK *b = FirstBlock; b; b = b->next, ++row)
        if (b == block) return row;
    return -1;
}

ChainEdit InsertBlockAtRow(int kind, int row, bool before, BLOCK **made)
{
    if (made) *made = nullptr;
    BLOCK *selected = BlockAtRow(row);
    if (!selected) return ChainEdit::NoBlock;
    // Before row 2 gives 2 - 1 = 1 and after row 1 gives 1, both directly behind the stripper and
    // allowed; before row 1 or after row 0 gives 0.
    if (row - (before ? 1 : 0) <= 0) return ChainEdit::Refused;
    if (kind <= BLOCK::Stripper || kind >= BLOCK::KindCount) return ChainEdit::NoBlock;
    BLOCK *anchor = before ? selected->prev : selected;
    BLOCK *block = MakeBlock(kind, nullptr, anchor);
    if (!block) return ChainEdit::NoBlock;
    if (made) *made = block;
    return ChainEdit::Done;
}

ChainEdit DeleteBlockAtRow(int row)
{
    if (row >= 0 && row < 2) return ChainEdit::Refused;
    BLOCK *block = BlockAtRow(row);
    if (!block) return ChainEdit::NoBlock;
    delete block; // unlinks itself and renumbers its kind
    return ChainEdit::Done;
}

ChainEdit MoveBlockAtRow(int row, bool up)
{
    BLOCK *block = BlockAtRow(row);
    if (!block) return ChainEdit::NoBlock;
    // Moving row 2 up gives 1 and is refused, as it would swap with the stripper; row 3 up gives 2
    // and passes.
    if (row - (up ? 1 : 0) <= 1) return ChainEdit::Refused;
    BLOCK *neighbour = up ? block->prev : block->next;
    if (!neighbour) return ChainEdit::NoBlock;
    BLOCK::SwapBlocks(block, neighbour);
    return ChainEdit::Done;
}

BLOCK *BlockBehindStripper(int entry)
{
    return entry < 0 ? nullptr : BlockAtRow(entry + 2);
}

ArrayEdit ApplyBlockArrayOperation(int operation, int first, int last, int after)
{
    if (first > last) std::swap(first, last);
    // Relies on the swap above: with first > last the range test could not succeed.
    if (operation == ArrayMove && first <= after && after <= last) return ArrayEdit::MoveIntoItself;
    BLOCK *firstBlock = BlockBehindStripper(first);
    BLOCK *lastBlock = BlockBehindStripper(last);
    if (!firstBlock || !lastBlock || operation == ArrayCopy) return ArrayEdit::Done;
    BLOCK *afterBlock = after < 0 ? StripperBlock : BlockBehindStripper(after);
    if (operation == ArrayMove && !afterBlock) return ArrayEdit::Done;
    WalkBlockArray(operation, firstBlock, lastBlock, afterBlock);
    return ArrayEdit::Done;
}

void WalkBlockArray(int operation, BLOCK *first, BLOCK *last, BLOCK *after)
{
    for (BLOCK *block = first; block;) {
        // The successor is read first because a delete frees the block and a move relinks it.
        BLOCK *next = block->next;
        const bool end = block == last;
        switch (operation) {
        case ArrayEnable: block->enabled = true; break;
        case ArrayDisable: block->enabled = false; break;
        case ArrayDelete: delete block; break;
        case ArrayMove:
            if (!after) return;
            BLOCK::MoveAfter(block, after);
            // Advancing the insertion point keeps the order: A and B moved behind X give X, A, B,
            // not X, B, A.
            after = block;
            break;
        default: return;
        }
        if (end) break;
        block = next;
    }
}
