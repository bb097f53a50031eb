// The result table of the transmission engine: one row (Ccalc) per
// calculated nucleus, reaction mechanism and charge-state combination, at
// most ResultTableCapacity, with the index of the last row and the running
// sum of the stored rates. The table owns its rows: storing copies the
// fragment, clearing and removing delete rows. Beside it: a snapshot copy of
// the table (for the Monte-Carlo input lists) and the working row in which
// the rate runs compute the current fragment.
//
// Row identity, the matching modes of the lookups:
//   0 same Z and A;
//   1 same Z and A, same beam flag and identical stage charges;
//   2 same Z and A and the row's reaction code equals the given code;
//   3 same Z and A, every stage charge equal and the reaction code equal;
//   4 same Z and A, the row with the largest rate (the first of equals).
// Lookups go through an index by Z and N kept with the table, so rows must
// be added and removed only through the functions below.
#pragma once

#include <vector>

class BLOCK;
class Ccalc;
class Celement;
class Creglage;

constexpr int ResultTableCapacity = 60000;
extern Ccalc *ResultTable[ResultTableCapacity];
extern int ResultTableLast;   // index of the last row, -1 when empty
extern double ResultRateSum; // sum of the rates (column 0) of the rows added since the last clear

// The working row of the rate runs; row index -1 of RateUpToBlock.
extern Ccalc *WorkingRow;

constexpr int ResultSnapshotCapacity = 30000;
extern Ccalc *ResultSnapshot[ResultSnapshotCapacity];
extern int ResultSnapshotLast; // -1 when empty

// Takes ownership of the row and adds its rate to the running sum; the new
// index. A null row gives -1; a full table deletes the row, says so once
// until the next clear, and gives -1.
int AppendToResultTable(Ccalc *row);
// Deletes every row (sum 0) and empties the isomer list and the production
// blocks' primaries and products lists.
void ClearResultTable();

// Index of the first matching row (mode 4: the best), -1 when none.
int FindInResultTable(Creglage &nucleus, int mode, int reaction);
// -1 for an empty table, else FindInResultTable.
int LookUpResult(Creglage &nucleus, int mode, int reaction);
// The first row of the nucleus (mode 0); -1 when none.
int FindNucleusRow(const Celement &nucleus);
// The rows of the nucleus (same Z and N) in table order, from the table's
// index; null when it has none.
const std::vector<int> *RowsOf(const Celement &nucleus);
// Rows matching in modes 0 to 3 (0 for other modes); -1 for an empty table.
int CountInResultTable(Creglage &nucleus, int mode, int reaction);
// The first row of the nucleus that does not match in mode 1 (other charge
// states) or mode 2 (another reaction); -1 when none or for another mode.
int FindOtherVariant(Creglage &nucleus, int mode, int reaction);
// Deletes every row of the nucleus (the last row moves into each hole) and
// sums the rates of the rows left; returns the number deleted.
int RemoveResultsOf(const Celement &nucleus);
// Decreasing Z, then N, then the stage charges stage by stage, then the
// reaction code; equal rows keep their table order.
void SortResultTable();
// With fromSetting, the current fragment becomes the setting fragment. The
// current fragment's rows of the current mechanism first, then the other
// rows of its nucleus, then the rest by decreasing rate up to the block (not
// included); equal rows keep their table order.
void SortResultsByRateAtBlock(BLOCK *block, bool fromSetting);

// Rate (particles per second) of the row (the working row for an index < 0
// or beyond the last row) up to the block: the production rate times the
// block transmissions of the enabled blocks in front of it, the block's own
// only with includeBlock. A block not in the chain: the whole chain.
double RateUpToBlock(BLOCK *block, int row, bool includeBlock);
// The same for a given row.
double RateOfRowUpToBlock(Ccalc &row, BLOCK *block, bool includeBlock);
// Rate of the row's fragments stopped in the matter block: the rate in front
// of it times (1 - unstopped) times unreacted; the rate through the whole
// chain when the block is not met.
double StoppedRateInBlock(BLOCK *block, int row);

// Replaces the snapshot by copies of all rows.
void TakeResultSnapshot();
// Appends a copy unless the snapshot is full; the new index or -1.
int AddToResultSnapshot(const Ccalc &fragment);
// Deletes the snapshot's copies.
void ReleaseResultSnapshot();
