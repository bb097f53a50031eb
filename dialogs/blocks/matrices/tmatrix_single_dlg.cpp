/*
 * Shows a caller's matrix in an editable grid and writes it back on OK. The constructor builds the
 * grid from the matrix, lays it over the form's placeholder and checks the unit button. A unit
 * click goes through CmRBdim, which converts the grid; in this class the matrix itself is written
 * by CmOk alone.
 */
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/matrix_messages.h"
#include "optics/matrix.h"

#include "ui_tmatrix_single_dlg.h"

#include <QPushButton>
#include <QRadioButton>

TMatrixSingleDlg::TMatrixSingleDlg(QWidget *parent, MATRIX &m, const QString &title)
    : MatrixViewDialog(parent), grid(NewOpticGrid(m)), matrix(m), units(m.Unit == 1 ? 1 : 0),
      form(new Ui::TMatrixSingleDlg)
{
    form->setupUi(this);
    if (!title.isEmpty()) setWindowTitle(title);
    LayOver(grid, form->widget_matrix_base);
    CheckUnits(form->rb_mm, form->rb_cm, units);
    connect(form->pbOk, &QPushButton::clicked, this, &TMatrixSingleDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMatrixSingleDlg::CmCancel);
    connect(form->rb_mm, &QRadioButton::clicked, this, &TMatrixSingleDlg::CmRBdim);
    connect(form->rb_cm, &QRadioButton::clicked, this, &TMatrixSingleDlg::CmRBdim);
}

TMatrixSingleDlg::~TMatrixSingleDlg()
{
    delete form;
}

void TMatrixSingleDlg::CmRBdim()
{
    units = UnitsFromButtons(form->rb_mm, grid);
}

void TMatrixSingleDlg::CmOk()
{
    // A failed number check returns before GetMatrix, so the dialog stays open and the matrix
    // untouched.
    if (!GridHoldsNumbers(this, grid)) return;
    grid->GetMatrix(&matrix);
    accept();
}

void TMatrixSingleDlg::CmCancel()
{
    reject();
}
