// The result-row layout of the block chain and the charge-state stages of the
// selecting blocks.
//
// A result row holds nine general columns (0 rate, 1 total of this reaction,
// 2 reaction code, 3 total of all reactions, 4 and 5 cross sections in target
// and stripper, 6 total transmission, 7 energy after the target, 8 its
// deviation) followed by the columns of the head block and of every enabled
// block; a block's first column is its transmission. Each column has a
// descriptor with its block's name, title, format, percent flag, state and
// visibility.
#pragma once

#include <cstdint>
#include <vector>

class BLOCK;

// One result column.
struct ColumnDescriptor
{
    enum State { General = 0, BlockTransmission = 1, Active = 2, Inactive = 3, Text = 4 };

    const char *BlockName = nullptr; // the block's name text; none for the general columns
    const char *Title = "";
    const char *Format = "%.2f";
    uint8_t Percent = 0;
    int State = General;
    uint8_t Visible = 1;
};

class ResultColumns
{
public:
    static constexpr int GeneralColumnCount = 9;

    std::vector<ColumnDescriptor> descriptors; // one per column
    int columnCount = -1;                      // total columns; -1 while never built, 0 after Free
    int blockCount = 0;                        // the head and every enabled block
    int firstFaradayCupColumn = -1;            // first column of the first Faraday cup, -1 without one
    std::vector<uint8_t> counts;               // entry 0: 9; entry i: columns of the i-th covered block

    ResultColumns() { Build(); }
    ~ResultColumns() { Free(); }
    ResultColumns(const ResultColumns &) = delete;
    ResultColumns &operator=(const ResultColumns &) = delete;

    // Lays the columns out over the current chain (setting every covered
    // block's first column and column count), then UpdateStates.
    void Build();
    // 0 when the chain still matches the layout (only the states are
    // updated), 1 after a rebuild.
    int Refresh();
    void Rebuild()
    {
        Free();
        Build();
    }
    void Free();
    // Accumulated frame rotations of the blocks and the state of every column
    // from the current chain and settings.
    void UpdateStates();

    // Columns of a block of the kind: target 9; stripper, wedge, material,
    // gas-filled separator and delay block 8; Faraday cup 2; other optical 5.
    static int ColumnCountOfKind(int kind);
    // Column j of a block's columns (0..8, state) of the general per-block table.
    static const char *BlockColumnTitle(int j);
    static const char *GeneralColumnTitle(int i);
};

// The one layout (created at start-up stage 1).
extern ResultColumns *ResultColumnsLayout;

// Column count of the layout; -1 while it has not been built.
int ResultColumnCount();

// Numbers the selecting blocks after the stripper as charge-state stages,
// sizes the options record's per-stage electron array to their count (at
// least 1) and fills it from the blocks.
void AssignBlockChargeStates();
// For the i-th selecting block after the stripper: Z - q = Z of the setting
// fragment minus its charge at stage i, into the block and into stage i of
// the options record (as many blocks as the record has stages).
void SetBlockChargesFromFragment();
// Selecting blocks from the first enabled block after the stripper up to the
// block (excluded).
int CountSelectingBlocksBefore(const BLOCK *block);
