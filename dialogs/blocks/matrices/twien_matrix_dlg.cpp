/*
 * Shows a computed matrix and coefficient for acceptance, without editing. The constructor fills
 * the grid and the label, then the buttons decide what goes back. The answer travels through the
 * coefficient pointer and the dialog result together, so both outlets must be read after closing.
 */
#include "dialogs/blocks/matrices/twien_matrix_dlg.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "optics/matrix.h"

#include "ui_twien_matrix_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TWienMatrixDlg::TWienMatrixDlg(QWidget *parent, MATRIX &m, double *coef)
    : MatrixViewDialog(parent), grid(NewOpticGrid(m)), matrix(m), units(m.Unit == 1 ? 1 : 0),
      coefficient(coef), form(new Ui::TWienMatrixDlg)
{
    form->setupUi(this);
    setWindowTitle("Wien Filter Matrix");
    LayOver(grid, form->widget_matrix_base);
    grid->readOnly = true;
    grid->SetEditable(false);
    CheckUnits(form->rb_mm, form->rb_cm, units);
    // The pointer is dereferenced here, so it must not be null.
    form->labelCoef->setText(numberZero(*coefficient, 'e', 5));
    connect(form->pbAcceptCoef, &QPushButton::clicked, this, &TWienMatrixDlg::CmAcceptCoef);
    connect(form->pbAcceptMatrix, &QPushButton::clicked, this, &TWienMatrixDlg::CmAcceptMatrix);
    connect(form->pbCancel, &QPushButton::clicked, this, &TWienMatrixDlg::CmCancel);
    connect(form->rb_mm, &QRadioButton::clicked, this, &TWienMatrixDlg::CmRBdim);
    connect(form->rb_cm, &QRadioButton::clicked, this, &TWienMatrixDlg::CmRBdim);
}

TWienMatrixDlg::~TWienMatrixDlg()
{
    delete form;
}

void TWienMatrixDlg::CmRBdim()
{
    units = UnitsFromButtons(form->rb_mm, grid);
}

void TWienMatrixDlg::CmAcceptCoef()
{
    // The marker overwrites the computed number, which then remains only as the label's text; the
    // caller needs its own copy.
    form->labelCoef->setEnabled(false);
    *coefficient = -777;
}

void TWienMatrixDlg::CmAcceptMatrix()
{
    CmAcceptCoef();
    // The grid takes no edits, so no number check comes first.
    grid->GetMatrix(&matrix);
    accept();
}

void TWienMatrixDlg::CmCancel()
{
    reject();
}
