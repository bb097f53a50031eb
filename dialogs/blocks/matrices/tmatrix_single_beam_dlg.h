// A 6 x 6 optical matrix beside the beam envelope it makes of a beam vector
// (half-widths x, theta, y, phi, l, delta): envelope(i) is the square root of
// the sum over k of (M(i, k) b(k))^2. The caller's beam vector is brought to
// the matrix's units when the dialog opens and stays so; a switch of the
// units shown converts the envelope only. OK hands the grid's matrix back in
// the units shown.
#pragma once

#include "dialogs/blocks/matrices/matrix_view_dialog.h"

#include <QString>

class BEAM;
class MATRIX;
class OpticMatrixBaseWidget;
class QLabel;
namespace Ui {
class TMatrixSingleBeamDlg;
}

class TMatrixSingleBeamDlg : public MatrixViewDialog
{
    Q_OBJECT
public:
    TMatrixSingleBeamDlg(QWidget *parent, MATRIX &matrix, BEAM &beam, int editable,
                         const QString &title = QString());
    ~TMatrixSingleBeamDlg() override;

    OpticMatrixBaseWidget *Grid() const { return grid; }
    const BEAM &Envelope() const { return *envelope; }

public slots:
    void CmOk();
    void CmCancel();
    void CmRBdim();
    void matCellChangedSlot();

private:
    void ShowEnvelope();

    OpticMatrixBaseWidget *grid;
    MATRIX &matrix;
    BEAM *beam;     // the caller's, not owned
    BEAM *envelope; // owned
    int units;
    QLabel *beamLabels[6] = {};
    Ui::TMatrixSingleBeamDlg *form;
};
