// The result table of the transmission engine: the rows of calculated
// fragments (Ccalc), at most ResultTableCapacity, with the index of the last
// row and the running sum of the rows' rates. The table owns its rows.
#pragma once

class Ccalc;

constexpr int ResultTableCapacity = 60000;
extern Ccalc *ResultTable[ResultTableCapacity];
extern int ResultTableLast;   // index of the last row, -1 when empty
extern double ResultTableSum; // running sum of the rates (column 0) of the rows

// Takes ownership of the row and adds its rate to the running sum; the new
// index, or -1 (row deleted) when the table is full or the row is null.
int AppendToResultTable(Ccalc *row);
// Deletes every row; the sum back to 0.
void ClearResultTable();
