// The data file of the error-of-the-mean calculator: a text file of a
// measured distribution Y(X), two to four numbers a line, "!" in the first
// column for a comment.
#pragma once

#include <QIODevice>

#include <array>
#include <vector>

// One accepted line: X, Y (the weight), errX, errY, and two work values of
// the statistics (WeightedMeanCell order).
using ErrorMeanRow = std::array<double, 6>;

constexpr int ErrorMeanMaxRows = 499;

// The magnitude of every value: at most 1e30, so that the sums of squares of
// the statistics stay finite.
constexpr double ErrorMeanValueLimit = 1e30;

// The numbers of one line, at most four, into values (-777 where none): the
// scan stops at the first token that is no number (no further token, a
// word, or -777 itself; not counted), at the end of the line or after four.
// A comment line gives -1; a line with a number that is NaN, infinite or
// beyond 1e30 in magnitude gives -2 (refused).
int ReadErrorMeanLine(const char *line, double values[4]);

// Every line of the device, read in pieces of at most 999 characters (the
// rest of a longer line counts as a line of its own): lines with at least
// two numbers become rows, at most 499 (later ones are left out); lines
// refused, whose weight or errors are negative, or that begin with a number
// but hold fewer than two (a -777 among them) are skipped and named through
// the message service (one warning under a FileValueScope), and when any
// line that begins with a number was left out the warning says how many
// were read and how many left out. Format 0:
// X, Y, errY; format 1: X, errX, Y, errY. *columns receives the largest count
// of numbers on an accepted line. Returns the number of rows.
int ReadErrorMeanRows(QIODevice &device, int format, std::vector<ErrorMeanRow> &rows, int *columns);
