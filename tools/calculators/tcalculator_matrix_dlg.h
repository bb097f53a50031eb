// "Matrix calculator": a working square matrix A in a grid of cells and a
// second matrix B out of sight; inverse, transpose, triangular forms with
// the same determinant, identity, zero, A + B, A - B, A x B, A times or
// divided by a number, one level of undo, and ".mat" files. Everything stays
// in the window.
#pragma once

#include <QDialog>

class MATRIX;
class MatrixBaseWidget;
class QResizeEvent;
class QTimer;
namespace Ui {
class TCalculatorMatrixDlg;
}

class TCalculatorMatrixDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TCalculatorMatrixDlg(QWidget *parent);
    ~TCalculatorMatrixDlg() override;

    // The largest dimension taken from the cell.
    static constexpr int MaxDimension = 100;
    // The coefficient of "times k" and "divided by k", shared by every window.
    static double Coefficient;

    const MATRIX &A() const { return *a; }
    const MATRIX &B() const { return *b; }
    int Dimension() const { return n; }
    bool UndoAvailable() const { return undo; }
    MatrixBaseWidget *Grid() const { return grid; }
    Ui::TCalculatorMatrixDlg *Form() const { return form; }
    // The determinant of the whole matrix the grid holds, its cells read first.
    double GridDeterminant();

public slots:
    void CmDim();
    void CmOk();
    void CmInverse();
    void CmUp();
    void CmDown();
    void CmUndo();
    void CmUnitary();
    void CmZero();
    void CmTranspose();
    void CmMatrChange();
    void CmMatrPlus();
    void CmMatrMinus();
    void CmMatrMult();
    void CmMatrCoef();
    void CmMatrCoefDiv();
    void CmLoad();
    void CmSave();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void AllocateMatrices(int dimension);
    void FreeMatrices();
    void SaveUndo();
    void ShowMatrix();
    void ShowDeterminant();
    // SaveUndo, the operation, the undo flag, ShowMatrix.
    template <class Operation> void Change(Operation operation);
    void PlaceGrid();

    bool ready = false;
    bool undo = false;
    int n = 0;
    MATRIX *a = nullptr, *aUndo = nullptr, *b = nullptr, *bUndo = nullptr;
    MatrixBaseWidget *grid = nullptr;
    QTimer *timer = nullptr;
    Ui::TCalculatorMatrixDlg *form;
};
