// Editing the block chain as a table of rows: row i is the i-th block from
// the head, the fixed target in row 0 and the fixed stripper in row 1. The
// target and the stripper are never deleted or moved, and no block is put
// in front of either; every other block can be inserted, deleted, moved one
// row, or handled in ranges ("arrays") of the blocks behind the stripper.
// Every change renumbers the kinds involved (block.h), so generated names
// follow chain order.
#pragma once

class BLOCK;

// The block of the row, or null for a negative row or one past the tail.
BLOCK *BlockAtRow(int row);
// The row of the block, or -1 when it is not in the chain.
int RowOfBlock(const BLOCK *block);

enum class ChainEdit {
    Done,
    NoBlock, // no block in the row, no neighbour to swap with, or a kind that cannot be made
    Refused, // the target or the stripper would be moved, deleted or preceded
};

// A new block of the kind (2..17) with its generated name, right before or
// right after the block of the row; made receives it (null unless Done).
ChainEdit InsertBlockAtRow(int kind, int row, bool before, BLOCK **made);
// Deletes the block of the row.
ChainEdit DeleteBlockAtRow(int row);
// Exchanges the block of the row with its previous (up) or next block.
ChainEdit MoveBlockAtRow(int row, bool up);

// ---- block arrays ----
// Entry k is the (k+1)-th block behind the stripper (row k + 2); null when
// there is none.
BLOCK *BlockBehindStripper(int entry);

enum BlockArrayOperation { ArrayEnable = 0, ArrayDisable = 1, ArrayDelete = 2, ArrayCopy = 3, ArrayMove = 4 };

enum class ArrayEdit {
    Done,
    MoveIntoItself, // the insertion point lies inside the range: nothing changed
};

// Applies the operation to the blocks from entry first to entry last, given
// in either order. A move puts the range, in its order, behind the entry
// after (-1: behind the stripper). Copy changes nothing, and so does a range
// end or an insertion point without a block.
ArrayEdit ApplyBlockArrayOperation(int operation, int first, int last, int after);

// The walk of such an operation: from block first on, each block in turn
// until block last (or the chain's end); a move puts each behind after and
// the next behind it. Nothing without a first block; copy stops at once.
void WalkBlockArray(int operation, BLOCK *first, BLOCK *last, BLOCK *after);
