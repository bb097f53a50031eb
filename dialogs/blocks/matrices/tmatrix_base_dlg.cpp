/*
 * Does all its work in the constructor: it walks the enabled chain for the block to show, puts
 * that block's matrices into two grids and then writes the determinants, so the grids hold their
 * final values by then.
 */
#include "dialogs/blocks/matrices/tmatrix_base_dlg.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "optics/block.h"
#include "optics/block_optic.h"

#include "ui_tmatrix_base_dlg.h"

#include <QLabel>

TMatrixBaseDlg::TMatrixBaseDlg(QWidget *parent)
    : MatrixViewDialog(parent), local(NewOpticGrid(OPTICAL_MATRIX())), global(NewOpticGrid(OPTICAL_MATRIX())),
      form(new Ui::TMatrixBaseDlg)
{
    form->setupUi(this);
    LayOver(local, form->widget_matrix_base1);
    LayOver(global, form->widget_matrix_base2);
    local->SetTitle("Local block matrix");
    global->SetTitle("Global block matrix");
    for (OpticMatrixBaseWidget *grid : {local, global}) {
        // These zeros stay on view when the search below finds no block, and Block() then returns
        // null.
        grid->matrix->SetZero();
        grid->Refresh(false);
    }
    for (BLOCK *b = BLOCK::NextEnabled(FirstBlock); b; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting() && b->MatrixFeature()) {
            block = b;
            break;
        }
    if (block) {
        BlockMatrixFeature *maps = block->MatrixFeature();
        // Converts the block's stored matrices themselves to mm before the grids take them; the
        // local grid alone is switched to cm afterwards.
        maps->ChangeUnits(0);
        local->SetMatrix(&maps->Own);
        local->SetUnits(1); // values and headings in cm alike
        global->SetMatrix(&maps->Cumulative);
        global->SetHeaderMode(2);
        if (block->name) setWindowTitle(QString::fromLocal8Bit(block->name));
    }
    for (OpticMatrixBaseWidget *grid : {local, global}) {
        grid->editTracking = false;
        grid->SetEditMode(2);
        grid->determinant->setText(grid->DeterminantText(false));
    }
}

TMatrixBaseDlg::~TMatrixBaseDlg()
{
    delete form;
}
