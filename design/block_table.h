// The block tables of the design windows: one row per block, no cell
// edited in place, every cell of a row on the block's state colour, column 0
// the block's picture with a short label.
#pragma once

#include <QStringList>

class BLOCK;
class QTableWidget;

// The common look: whole rows selected, row height 22, pictures 31 x 20,
// the vertical header hidden unless rowNumbers.
void SetUpBlockTable(QTableWidget *table, bool singleSelection, bool rowNumbers);
// Writes row `row`: texts[0] beside the picture in column 0, texts[c] in
// column c; cells are made when missing (not editable; columns from
// centredFrom on centred) and take the block's state colour.
void FillBlockTableRow(QTableWidget *table, int row, BLOCK *block, const QStringList &texts, int centredFrom);
// Topmost row of the table's selection, 1000 when nothing is selected; the
// bounds over all selected ranges (smallest top row and left column, largest
// bottom row and right column; 1000, 1000, -1, -1 without a selection) into
// those asked for.
int TopSelectedRow(const QTableWidget *table, int *top = nullptr, int *left = nullptr, int *bottom = nullptr,
                   int *right = nullptr);
