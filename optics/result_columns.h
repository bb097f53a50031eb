// The result-row layout of the block chain and the charge-state stages of the
// selecting blocks.
//
// A result row holds nine general columns (0 rate, 1 total of this reaction,
// 2 reaction code, 3 total of all reactions, 4 and 5 cross sections in target
// and stripper, 6 total transmission, 7 energy after the target, 8 its
// deviation) followed by the columns of the head block and of every enabled
// block; a block's first column is its transmission. Column descriptors
// (titles, formats, states) come with the result views.
#pragma once

#include <cstdint>
#include <vector>

class ResultColumns
{
public:
    static constexpr int GeneralColumnCount = 9;

    int columnCount = -1;           // total columns; -1 while not built
    int blockCount = 0;             // the head and every enabled block
    int firstFaradayCupColumn = -1; // first column of the first Faraday cup, -1 without one
    std::vector<uint8_t> counts;    // entry 0: 9; entry i: columns of the i-th covered block

    ResultColumns() { Build(); }
    // Lays the columns out over the current chain and sets every covered
    // block's first column and column count.
    void Build();
    // Columns of a block of the kind: target 9; stripper, wedge, material,
    // gas-filled separator and delay block 8; Faraday cup 2; other optical 5.
    static int ColumnCountOfKind(int kind);
};

// The one layout (created at start-up stage 1).
extern ResultColumns *ResultColumnsLayout;

// Column count of the layout; -1 while it has not been built.
int ResultColumnCount();

// Numbers the selecting blocks after the stripper as charge-state stages,
// sizes the options record's per-stage electron array to their count (at
// least 1) and fills it from the blocks.
void AssignBlockChargeStates();
