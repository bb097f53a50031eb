// Reader of transfer-map listings printed by the outside transport code
// DRELK: the coefficients of order 1 to 5 of a listing fill a block's
// first-order matrix, its six second-order matrices and its list of terms of
// order three and more.
//
// A term line holds five coefficients (outputs x, theta, y, phi, l) and, as
// its last token after a blank or tab, an exponent code of six to nine digits
// 0..5: digit m from the left is the power of input m (x, theta, y, phi, l,
// delta); a seventh to ninth digit must be 0. Every other line is skipped.
// Coefficients are taken as they stand, in cm, mrad and per cent (unit flag 1).
#pragma once

#include <QIODevice>

class BlockMatrixFeature;
class OPTICAL_MATRIX;

// Counts kept while a listing is read.
struct TransferMapCounts
{
    int Lines = 0;       // term lines read
    int SecondOrder = 0; // non-zero second-order coefficients
    int HighOrder = 0;   // non-zero coefficients of order three to five
    int Status = 1;      // -3 from the first term line without five finite numbers on
    int BadLineNumber = 0; // that line (from 1) and its text
    QByteArray BadLine;
};

// Exponent code at the end of the line (trailing blanks and line ends are cut
// off in place). The factor list receives the input indices 0..5 in ascending
// order, each as often as its digit says. Returns the order (the digit sum),
// 0 for an all-zero code, or: -1 empty line or no blank/tab before the code,
// -2 a character other than 0..5 in the code, -3 fewer than six digits, -4 ten
// digits or more, -5 a non-zero seventh to ninth digit, -6 more than ten factors.
int ParseExponentCode(char *line, int factors[10]);

// Reads the listing to its end. The first-order matrix becomes the identity
// in cm, the six second-order matrices (second[0..5]) zero in cm, the terms
// of the block's map feature are emptied and its order flags cleared; then the
// terms of each line of order 1 to 5 are stored (order 1: column of the input
// in rows x..l; order 2: lower-triangle element of T(x)..T(l); order 3..5: one
// term per non-zero coefficient). A term line without five finite numbers
// before its code (fewer, or a word, "nan" or "inf" among them) stores
// nothing and sets the status to -3. Returns the status.
int ReadTransferMap(QIODevice &file, BlockMatrixFeature &maps, OPTICAL_MATRIX &first, OPTICAL_MATRIX *second,
                    TransferMapCounts &counts);

// BLOCK_Optic::ReloadMatrixFile re-reads the listing linked to the block (its
// matrix file, relative to the working folder) into the block's own first-
// and second-order matrices and its terms. It returns the number of term
// lines read, -1 when the file cannot be opened, -2 when it holds no term
// line, -3 for a term line without five finite numbers (the block's maps and
// order flags then stay as they were before the read).
// Otherwise the second-order flag is set when a second-order coefficient was
// non-zero, the high-order flag when non-zero higher-order and second-order
// coefficients were read.
