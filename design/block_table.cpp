/*
 * Gives the design windows' block tables a common look, fills their rows and reports their
 * selection. SetUpBlockTable is meant for a new table, FillBlockTableRow can be repeated on the
 * same row as its block changes, and TopSelectedRow reduces a selection of several ranges to one
 * enclosing rectangle.
 */
#include "design/block_table.h"

#include "optics/block.h"
#include "views/tshowblock.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QSize>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>

void SetUpBlockTable(QTableWidget *table, bool singleSelection, bool rowNumbers)
{
    table->verticalHeader()->setVisible(rowNumbers);
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setIconSize(QSize(31, 20));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(singleSelection ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
}

void FillBlockTableRow(QTableWidget *table, int row, BLOCK *block, const QStringList &texts, int centredFrom)
{
    if (!table || !block || row < 0 || row >= table->rowCount()) return;
    const int variant = BlockIconVariant(block);
    // A variant without an entry in the colour table gives a white row.
    const QBrush brush(variant >= 0 && variant < int(BlockWidgetColors.size()) ? BlockWidgetColors[size_t(variant)]
                                                                             : QColor(Qt::white));
    for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem *cell = table->item(row, c);
        // Flags and alignment are set only when a cell is made; a later call with another
        // centredFrom leaves existing cells as they are.
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            cell->setTextAlignment(c >= centredFrom ? Qt::AlignCenter : int(Qt::AlignLeft | Qt::AlignVCenter));
            table->setItem(row, c, cell);
        }
        cell->setBackground(brush);
        // Columns beyond the given texts keep their text and take only the colour.
        if (c < texts.size()) cell->setText(texts[c]);
    }
    QIcon icon;
    BlockIcon(block, icon);
    // The loop has made this cell if it was missing, so the table needs at least one column.
    table->item(row, 0)->setIcon(icon);
}

int TopSelectedRow(const QTableWidget *table, int *top, int *left, int *bottom, int *right)
{
    // Starting values that any range replaces. Rows 2 and 5 selected in a table of four columns
    // give top 2, left 0, bottom 5 and right 3.
    int b[4] = {1000, 1000, -1, -1};
    for (const QTableWidgetSelectionRange &r : table->selectedRanges()) {
        b[0] = std::min(b[0], r.topRow());
        b[1] = std::min(b[1], r.leftColumn());
        b[2] = std::max(b[2], r.bottomRow());
        b[3] = std::max(b[3], r.rightColumn());
    }
    int *const out[4] = {top, left, bottom, right};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = b[i];
    return b[0];
}
