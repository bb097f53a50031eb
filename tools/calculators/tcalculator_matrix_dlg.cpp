/*
 * Runs a matrix calculator in which A is edited in a grid and B is held in memory only. The
 * operations go through Change: the grid's cells are read into a, both matrices are copied to
 * their undo twins, the operation writes its result, and a goes back to the grid. A new dimension,
 * or a loaded file of another size, replaces all four matrices and ends the chance to undo. The
 * ready flag keeps CmDim out while the code itself writes the dimension cell.
 */
#include "tools/calculators/tcalculator_matrix_dlg.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "optics/matrix.h"
#include "widgets/platform.h"
#include "widgets/value_input_dlg.h"

#include "ui_tcalculator_matrix_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

double TCalculatorMatrixDlg::Coefficient = 1.0;

TCalculatorMatrixDlg::TCalculatorMatrixDlg(QWidget *parent) : QDialog(parent), form(new Ui::TCalculatorMatrixDlg)
{
    InitAppResources();
    grid = new MatrixBaseWidget(this, nullptr);
    grid->SetHeaderMode(2);
    grid->show();
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The form's widget only marks the place; PlaceGrid lays the grid over it, so the grid must be
    // on top.
    form->widget_matrix_base->lower();
    grid->raise();

    connect(form->edit_OPTICS_DIMENSION, &QLineEdit::textChanged, this, &TCalculatorMatrixDlg::CmDim);
    connect(form->pbOk, &QPushButton::clicked, this, &TCalculatorMatrixDlg::CmOk);
    const std::pair<QPushButton *, void (TCalculatorMatrixDlg::*)()> buttons[] = {
        {form->pB_OPTICS_INVERSE_LOCAL, &TCalculatorMatrixDlg::CmInverse},
        {form->pB_OPTICS_UPTRI, &TCalculatorMatrixDlg::CmUp},
        {form->pB_OPTICS_DOWNTRI, &TCalculatorMatrixDlg::CmDown},
        {form->pB_OPTICS_UNDO, &TCalculatorMatrixDlg::CmUndo},
        {form->pB_OPTICS_MATR1, &TCalculatorMatrixDlg::CmUnitary},
        {form->pB_OPTICS_MATR0, &TCalculatorMatrixDlg::CmZero},
        {form->pB_OPTICS_TRANSPOSE, &TCalculatorMatrixDlg::CmTranspose},
        {form->pB_OPTICS_CHANGEM, &TCalculatorMatrixDlg::CmMatrChange},
        {form->pB_OPTICS_PLUSM, &TCalculatorMatrixDlg::CmMatrPlus},
        {form->pB_OPTICS_MINUSM, &TCalculatorMatrixDlg::CmMatrMinus},
        {form->pB_OPTICS_MULTM, &TCalculatorMatrixDlg::CmMatrMult},
        {form->pB_OPTICS_COEF, &TCalculatorMatrixDlg::CmMatrCoef},
        {form->pB_OPTICS_COEF_DIV, &TCalculatorMatrixDlg::CmMatrCoefDiv},
        {form->pB_OPTICS_LOAD, &TCalculatorMatrixDlg::CmLoad},
        {form->pB_OPTICS_SAVE, &TCalculatorMatrixDlg::CmSave},
    };
    for (const auto &b : buttons) connect(b.first, &QPushButton::clicked, this, b.second);

    // With ready still false, setText triggers CmDim without effect. The explicit call below then
    // sees 6 against n = 0 and builds the first identity matrix.
    n = 0;
    form->edit_OPTICS_DIMENSION->setText("6");
    ready = true;
    CmDim();
    // No signal of the grid is connected here, so the determinant is read afresh every second to
    // follow typed cells. The timer starts only after CmDim has given the grid a matrix.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TCalculatorMatrixDlg::ShowDeterminant);
    timer->start(1000);
}

TCalculatorMatrixDlg::~TCalculatorMatrixDlg()
{
    FreeMatrices();
    delete form;
}

// The matrices are at least 1 x 1, but n keeps the number as given: an emptied dimension cell
// gives n = 0 with 1 x 1 matrices. B starts again from zero each time.
void TCalculatorMatrixDlg::AllocateMatrices(int dimension)
{
    FreeMatrices();
    const int size = std::max(dimension, 1);
    a = new MATRIX(size, size);
    aUndo = new MATRIX(size, size);
    b = new MATRIX(size, size);
    bUndo = new MATRIX(size, size);
    for (MATRIX *m : {a, aUndo, b, bUndo}) m->SetZero();
    n = dimension;
}

// Setting the pointers to null lets this run before the first allocation and again later without a
// double delete.
void TCalculatorMatrixDlg::FreeMatrices()
{
    for (MATRIX **m : {&a, &aUndo, &b, &bUndo}) {
        delete *m;
        *m = nullptr;
    }
}

void TCalculatorMatrixDlg::SaveUndo()
{
    // Typed cells are only in the grid until this call; without it, the undo copy and the
    // operation would use an outdated A.
    grid->GetMatrix(a);
    aUndo->Assign(*a);
    bUndo->Assign(*b);
}

void TCalculatorMatrixDlg::ShowMatrix()
{
    form->pB_OPTICS_UNDO->setEnabled(undo);
    grid->SetMatrix(a);
    ShowDeterminant();
}

double TCalculatorMatrixDlg::GridDeterminant()
{
    grid->GetMatrix(nullptr);
    // Determinant works on a copy, so the grid's own matrix cannot be altered by it.
    MATRIX whole(*grid->matrix);
    return whole.Determinant();
}

void TCalculatorMatrixDlg::ShowDeterminant()
{
    const double d = GridDeterminant();
    // A determinant of 99.5 is shown as 99.5000 and one of 250 as 2.500e+02.
    form->label_determinant->setText(std::fabs(d) < 100 ? QString::number(d, 'f', 4) : QString::number(d, 'e', 3));
}

// When the operation runs, aUndo and bUndo hold the operands, so it can overwrite a while reading
// from them.
template <class Operation> void TCalculatorMatrixDlg::Change(Operation operation)
{
    SaveUndo();
    operation();
    // Must be set before ShowMatrix, which enables the undo button from this flag.
    undo = true;
    ShowMatrix();
}

// Runs at every change of the text. Typing 12 into an empty cell first builds a 1 x 1 and then a
// 12 x 12 identity, and the earlier A and B are gone after the first digit.
void TCalculatorMatrixDlg::CmDim()
{
    if (!ready) return;
    bool ok = false;
    int m = form->edit_OPTICS_DIMENSION->text().trimmed().toInt(&ok);
    if (!ok) m = 0;
    // Text that gives the same number, such as "06" for 6, leaves the matrices alone.
    if (m == n) return;
    if (m > MaxDimension) {
        // Four m x m matrices a keystroke: a dimension this large is refused
        // and the cell shows the one in use again.
        ready = false;
        form->edit_OPTICS_DIMENSION->setText(QString::number(n));
        ready = true;
        return;
    }
    AllocateMatrices(m);
    a->SetIdentity();
    grid->SetMatrix(a);
    ShowDeterminant();
    undo = false;
}

void TCalculatorMatrixDlg::CmOk()
{
    accept();
}

void TCalculatorMatrixDlg::CmInverse()
{
    grid->GetMatrix(a);
    const double d = GridDeterminant();
    bool invertible = d != 0;
    if (invertible) {
        // The trial inversion runs on a copy and before Change, so a refusal leaves both A and the
        // undo copies as they were.
        MATRIX trial(*a);
        // A singular matrix whose determinant rounding left slightly off 0:
        // the inversion refuses it and gives a zero matrix, which would
        // replace A. It is refused here with the same box.
        trial.Inverse(&invertible);
    }
    if (!invertible) {
        QMessageBox::information(this, "Determinant=0 !", "It is impossible to create the inverse matrix!");
        return;
    }
    Change([this] { a->Assign(aUndo->Inverse()); });
}

void TCalculatorMatrixDlg::CmUp()
{
    Change([this] {
        // Multiplying one row by -1 turns the sign of the determinant, so a negative sign returned
        // by UpperTriangular is carried into the last row. The zeros of the triangle are not
        // affected.
        if (a->UpperTriangular() < 0) a->ScaleRow(a->Rows() - 1, -1);
    });
}

void TCalculatorMatrixDlg::CmDown()
{
    Change([this] {
        if (a->LowerTriangular() < 0) a->ScaleRow(a->Rows() - 1, -1);
    });
}

void TCalculatorMatrixDlg::CmUndo()
{
    // The flag is checked here as well, because CmDim and CmLoad clear it without going through
    // ShowMatrix.
    if (!undo) return;
    grid->GetMatrix(a);
    a->Assign(*aUndo);
    // B is restored too, since an exchange changes it. Clearing the flag afterwards means that an
    // undo cannot itself be undone.
    b->Assign(*bUndo);
    undo = false;
    ShowMatrix();
}

void TCalculatorMatrixDlg::CmUnitary()
{
    Change([this] { a->SetIdentity(); });
}

void TCalculatorMatrixDlg::CmZero()
{
    Change([this] { a->SetZero(); });
}

void TCalculatorMatrixDlg::CmTranspose()
{
    Change([this] { a->Assign(aUndo->Transposed()); });
}

// This is the only operation that brings a typed matrix into B: type it into the grid, exchange,
// then type A.
void TCalculatorMatrixDlg::CmMatrChange()
{
    Change([this] {
        a->Assign(*b);
        // a has already been overwritten, so the old A has to come from aUndo.
        b->Assign(*aUndo);
    });
}

void TCalculatorMatrixDlg::CmMatrPlus()
{
    Change([this] { a->Assign(aUndo->Add(*bUndo)); });
}

void TCalculatorMatrixDlg::CmMatrMinus()
{
    Change([this] { a->Assign(aUndo->Subtract(*bUndo)); });
}

void TCalculatorMatrixDlg::CmMatrMult()
{
    Change([this] { a->Assign(aUndo->Multiply(*bUndo)); });
}

namespace {
// Asks for the coefficient; false when cancelled or not a finite number (then
// said in a message and the coefficient kept).
bool AskCoefficient(QWidget *parent, double &k)
{
    // k refers to the shared Coefficient, so the dialog edits a copy and a cancelled or refused
    // value never reaches it.
    double typed = k;
    auto *dialog = new TValueInputDlg(nullptr, "Matrix coefficient", "Input matrix\ncoefficient value", &typed);
    const int result = dialog->exec();
    delete dialog; // a parentless dialog has no owner that would free it: deleting it here avoids a leak
    if (result != 1) return false;
    if (!std::isfinite(typed)) {
        QMessageBox::warning(parent, "Matrix coefficient", "The matrix coefficient is not a finite number.");
        return false;
    }
    k = typed;
    return true;
}
} // namespace

void TCalculatorMatrixDlg::CmMatrCoef()
{
    if (!AskCoefficient(this, Coefficient)) return;
    Change([this] { a->Assign(aUndo->Scaled(Coefficient)); });
}

void TCalculatorMatrixDlg::CmMatrCoefDiv()
{
    if (!AskCoefficient(this, Coefficient)) return;
    // AskCoefficient accepts 0, which a multiplication can use, so the divisor is tested here
    // before Change touches A.
    if (Coefficient == 0) {
        QMessageBox::critical(this, windowTitle(), "Error: Division to 0!");
        return;
    }
    Change([this] { a->Assign(aUndo->Divided(Coefficient)); });
}

void TCalculatorMatrixDlg::CmLoad()
{
    // A cancelled or failed load leaves A, B, the dimension and the undo
    // copies as they were: taking the grid's at most 6 x 6 then would cut a
    // larger matrix and lose its hidden part and B.
    if (grid->LoadFile(QString(), false) != 1) return;
    const int shown = grid->shownSize;
    // When the size is unchanged, the four matrices stay, B included, and a takes over the loaded
    // cells at the next SaveUndo.
    if (shown != n) {
        ready = false;
        AllocateMatrices(shown);
        form->edit_OPTICS_DIMENSION->setText(QString::number(n));
        // The newly allocated a is zero, so the loaded cells must be read into it.
        grid->GetMatrix(a);
        ShowDeterminant();
        ready = true;
        undo = false;
    }
}

void TCalculatorMatrixDlg::CmSave()
{
    grid->SaveFile();
}

void TCalculatorMatrixDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceGrid();
}

void TCalculatorMatrixDlg::PlaceGrid()
{
    const QWidget *place = form->widget_matrix_base;
    // The grid is a direct child of the dialog while the marking widget may lie inside other
    // containers, so its corner is converted to the dialog's coordinates.
    grid->setGeometry(QRect(place->mapTo(this, QPoint(0, 0)), place->size()));
}
