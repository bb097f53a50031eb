// The check the matrix views make before they take a grid's values.
#pragma once

class MatrixBaseWidget;
class QWidget;

// False, after a message naming the cell, when a shown cell holds no finite
// number; the cell gets the focus.
bool GridHoldsNumbers(QWidget *parent, MatrixBaseWidget *grid);
