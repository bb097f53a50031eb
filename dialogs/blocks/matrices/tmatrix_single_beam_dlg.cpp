/*
 * Shows one matrix in a grid together with the envelope it gives for a beam. An edit computes the
 * envelope anew from the grid, while a change of units only converts it. The caller's matrix is
 * written only when OK is accepted.
 */
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/matrix_messages.h"
#include "optics/beam.h"

#include "ui_tmatrix_single_beam_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The matrix and the beam are kept by reference and by pointer, so both must outlive the dialog.
TMatrixSingleBeamDlg::TMatrixSingleBeamDlg(QWidget *parent, MATRIX &m, BEAM &b, int editable,
                                           const QString &title)
    : MatrixViewDialog(parent), grid(NewOpticGrid(m)), matrix(m), beam(&b), envelope(new BEAM),
      units(m.Unit == 1 ? 1 : 0), form(new Ui::TMatrixSingleBeamDlg)
{
    form->setupUi(this);
    if (!title.isEmpty()) setWindowTitle(title);
    LayOver(grid, form->widget_matrix_base);
    for (int i = 0; i < 6; ++i) beamLabels[i] = findChild<QLabel *>(QString("beam%1").arg(i + 1));
    CheckUnits(form->rb_mm, form->rb_cm, units);
    connect(form->pbOk, &QPushButton::clicked, this, &TMatrixSingleBeamDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMatrixSingleBeamDlg::CmCancel);
    connect(form->rb_mm, &QRadioButton::clicked, this, &TMatrixSingleBeamDlg::CmRBdim);
    connect(form->rb_cm, &QRadioButton::clicked, this, &TMatrixSingleBeamDlg::CmRBdim);
    // Converts the caller's beam itself, which is still in the matrix's unit after the dialog
    // closes.
    beam->ChangeUnits(units, 1, 0);
    envelope->Unit = units;
    grid->editTracking = true;
    grid->readOnly = !editable;
    grid->SetEditable(editable != 0);
    // Called directly to fill the labels before the first edit.
    matCellChangedSlot();
}

TMatrixSingleBeamDlg::~TMatrixSingleBeamDlg()
{
    delete envelope;
    delete form;
}

void TMatrixSingleBeamDlg::CmRBdim()
{
    units = UnitsFromButtons(form->rb_mm, grid);
    envelope->ChangeUnits(units, 1, 0);
    ShowEnvelope();
}

void TMatrixSingleBeamDlg::matCellChangedSlot()
{
    // The buttons may have changed the unit since opening, so a copy of the beam is converted to
    // match the grid.
    BEAM shown(*beam);
    shown.ChangeUnits(units, 1, 0);
    envelope->SetQuadraticProduct(*grid->matrix, shown);
    envelope->Unit = units;
    ShowEnvelope();
}

void TMatrixSingleBeamDlg::ShowEnvelope()
{
    for (int i = 0; i < 6; ++i)
        if (beamLabels[i]) beamLabels[i]->setText(EnvelopeText((*envelope)[i]));
}

void TMatrixSingleBeamDlg::CmOk()
{
    if (!GridHoldsNumbers(this, grid)) return;
    grid->GetMatrix(&matrix);
    accept();
}

void TMatrixSingleBeamDlg::CmCancel()
{
    // The caller's matrix stays as it was.
    reject();
}
