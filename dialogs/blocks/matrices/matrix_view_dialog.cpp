/*
 * Base for dialogs that float matrix grids over placeholder widgets of their layout. LayOver
 * registers a pair, and PlaceGrids copies the placeholder's place and size to the grid on
 * registering, showing and resizing.
 */
#include "dialogs/blocks/matrices/matrix_view_dialog.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "optics/matrix.h"
#include "widgets/platform.h"

#include <QLayout>
#include <QPoint>
#include <QRadioButton>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>

MatrixViewDialog::MatrixViewDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    InitAppResources();
}

void MatrixViewDialog::LayOver(QWidget *grid, QWidget *placeholder)
{
    if (!grid || !placeholder) return;
    // Both widgets must share a parent, or the stacking order is left unchanged.
    placeholder->stackUnder(grid);
    placed.emplace_back(grid, placeholder);
    PlaceGrids();
}

void MatrixViewDialog::PlaceGrids()
{
    // Pending layout work must finish first, or the placeholders would still report old sizes. The
    // rectangle is in dialog coordinates, so a grid must be a direct child of the dialog.
    if (layout()) layout()->activate();
    for (auto &[grid, placeholder] : placed)
        grid->setGeometry(QRect(placeholder->mapTo(this, QPoint(0, 0)), placeholder->size()));
}

void MatrixViewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceGrids();
}

void MatrixViewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PlaceGrids();
}

OpticMatrixBaseWidget *MatrixViewDialog::NewOpticGrid(const MATRIX &matrix)
{
    auto *grid = new OpticMatrixBaseWidget(this, &matrix);
    grid->SetHeaderMode(grid->Units());
    grid->SetEditMode(2);
    return grid;
}

void MatrixViewDialog::CheckUnits(QRadioButton *mm, QRadioButton *cm, int units)
{
    mm->setChecked(units != 1);
    cm->setChecked(units == 1);
}

int MatrixViewDialog::UnitsFromButtons(const QRadioButton *mm, OpticMatrixBaseWidget *grid)
{
    const int units = mm->isChecked() ? 0 : 1;
    // Converts the grid's matrix as well.
    grid->SetUnits(units);
    return units;
}
