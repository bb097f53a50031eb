/*
 * Turns the grid's search for an unreadable cell into a yes or no for the caller, with a warning
 * and the focus on that cell.
 */
#include "dialogs/blocks/matrices/matrix_messages.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "widgets/small_widgets.h"

#include <QMessageBox>

bool GridHoldsNumbers(QWidget *parent, MatrixBaseWidget *grid)
{
    const int bad = grid->FirstBadCell();
    if (bad < 0) return true;
    // Index 8 is row 1, column 2, and is reported as "(T|Y)".
    static const char Letters[7] = "XTYPLD";
    QMessageBox::warning(parent, grid->Title().isEmpty() ? QString("Matrix") : grid->Title(),
                         QString("Cell (%1|%2): \"%3\" is not a number.")
                             .arg(Letters[bad / 6])
                             .arg(Letters[bad % 6])
                             .arg(grid->Cell(bad)->text()));
    grid->Cell(bad)->setFocus();
    return false;
}
