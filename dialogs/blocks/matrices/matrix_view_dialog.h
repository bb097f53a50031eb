// Base of the matrix views: their grids are children of the dialog laid
// exactly over empty placeholder widgets of the form, following them on
// every resize and when the window is shown.
#pragma once

#include <QDialog>

#include <utility>
#include <vector>

class MATRIX;
class OpticMatrixBaseWidget;
class QRadioButton;
class QResizeEvent;
class QShowEvent;

class MatrixViewDialog : public QDialog
{
public:
    explicit MatrixViewDialog(QWidget *parent);

protected:
    // An optical grid, child of the dialog, on a copy of the matrix: headings
    // for the matrix's units, first-order edit pattern.
    OpticMatrixBaseWidget *NewOpticGrid(const MATRIX &matrix);
    static void CheckUnits(QRadioButton *mm, QRadioButton *cm, int units);
    // The units the buttons show (0 mm, 1 cm), given to the grid.
    static int UnitsFromButtons(const QRadioButton *mm, OpticMatrixBaseWidget *grid);
    // The grid lies in front of the placeholder from now on.
    void LayOver(QWidget *grid, QWidget *placeholder);
    void PlaceGrids();
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::vector<std::pair<QWidget *, QWidget *>> placed;
};
