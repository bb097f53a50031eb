// One 6 x 6 optical matrix in a grid with a mm/cm switch (for instance the
// inverse of another grid's matrix). OK hands the grid's matrix back, in the
// units shown; Cancel leaves the caller's matrix as it was.
#pragma once

#include "dialogs/blocks/matrices/matrix_view_dialog.h"

#include <QString>

class MATRIX;
class OpticMatrixBaseWidget;
namespace Ui {
class TMatrixSingleDlg;
}

class TMatrixSingleDlg : public MatrixViewDialog
{
    Q_OBJECT
public:
    // An empty title keeps the form's.
    TMatrixSingleDlg(QWidget *parent, MATRIX &matrix, const QString &title = QString());
    ~TMatrixSingleDlg() override;

    OpticMatrixBaseWidget *Grid() const { return grid; }

public slots:
    void CmOk();
    void CmCancel();
    void CmRBdim();

private:
    OpticMatrixBaseWidget *grid;
    MATRIX &matrix;
    int units;
    Ui::TMatrixSingleDlg *form;
};
