// The ".mat" file of one transport matrix: a first line "N U " (dimension
// and unit flag, 0 positions in mm, 1 in cm), then one line per row, each
// value followed by a blank ("%.6f" below 100 in magnitude, else "%.5e") and
// the line closed by one more blank. Reading takes tokens as the program's
// token reader separates them (blanks, tabs, commas, brackets, '|').
#pragma once

#include <QByteArray>

class MATRIX;
class QIODevice;

// Results of ReadMatrixFile.
enum MatrixFileStatus {
    MatrixFileRead = 1,
    MatrixFileWrongSize = -3,  // the dimension is missing or not 1..6
    MatrixFileNotOptical = -4, // a 6 x 6 matrix was asked for and the file holds another size
    MatrixFileBadFormat = -5,  // a row with too few numbers, a word or a non-finite value, or rows missing
};

// The file text of the upper-left rows x cols block of the matrix with the
// dimension `size` on its first line (the calculator may show a non-square
// block; its smaller count is the size).
QByteArray MatrixFileText(const MATRIX &matrix, int rows, int cols, int size);

// Reads a whole file into out: N x N values and the unit flag (0 when the
// first line gives none). Anything after the N-th value of a row and after
// the N-th row is ignored. On any failure out is left exactly as it was;
// badRow (when given) receives the 1-based row that failed for
// MatrixFileBadFormat.
int ReadMatrixFile(QIODevice &file, bool sixOnly, MATRIX &out, int *badRow = nullptr);
