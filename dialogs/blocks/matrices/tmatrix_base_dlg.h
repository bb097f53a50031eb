// The local and global matrices of the first selecting block of the chain,
// side by side and for viewing only: its own matrix with optical headings in
// cm, its cumulative matrix with numbered headings (positions in mm). Edits
// change nothing; the grids' files and inverse work on their copies.
#pragma once

#include "dialogs/blocks/matrices/matrix_view_dialog.h"

class BLOCK;
class OpticMatrixBaseWidget;
namespace Ui {
class TMatrixBaseDlg;
}

class TMatrixBaseDlg : public MatrixViewDialog
{
    Q_OBJECT
public:
    explicit TMatrixBaseDlg(QWidget *parent);
    ~TMatrixBaseDlg() override;

    OpticMatrixBaseWidget *LocalGrid() const { return local; }
    OpticMatrixBaseWidget *GlobalGrid() const { return global; }
    BLOCK *Block() const { return block; }

private:
    OpticMatrixBaseWidget *local;
    OpticMatrixBaseWidget *global;
    BLOCK *block = nullptr;
    Ui::TMatrixBaseDlg *form;
};
