// The transport matrix and the dispersion coefficient the Wien filter dialog
// computed. " Accept the Coefficient" writes the marker -777 into the
// caller's coefficient and leaves the dialog open; " Accept the Matrix and
// the Coefficient" writes the marker, hands the matrix back and accepts;
// "Quit" rejects. The caller takes the coefficient when the dialog was
// accepted or the coefficient holds -777, the matrix only when accepted.
#pragma once

#include "dialogs/blocks/matrices/matrix_view_dialog.h"

class MATRIX;
class OpticMatrixBaseWidget;
namespace Ui {
class TWienMatrixDlg;
}

class TWienMatrixDlg : public MatrixViewDialog
{
    Q_OBJECT
public:
    TWienMatrixDlg(QWidget *parent, MATRIX &matrix, double *coefficient);
    ~TWienMatrixDlg() override;

    OpticMatrixBaseWidget *Grid() const { return grid; }

public slots:
    void CmAcceptCoef();
    void CmAcceptMatrix();
    void CmCancel();
    void CmRBdim();

private:
    OpticMatrixBaseWidget *grid;
    MATRIX &matrix;
    int units;
    double *coefficient;
    Ui::TWienMatrixDlg *form;
};
