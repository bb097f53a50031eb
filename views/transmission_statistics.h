// The transmission part of a nucleus page: an HTML table with one column per
// calculated result row of the nucleus and one line per result column (the
// reaction, rates, total transmission, cross sections, and for every block
// its transmission and partial transmissions), with the charge state of
// every stage, preceded by the totals over all reactions and followed by the
// last block that the total transmission covers.
#pragma once

#include <QString>

#include <vector>

class Ccalc;

// A value of a result column as the page prints it: the column's printf
// format, or a fixed or exponent form for small and large values, with
// per-cent columns multiplied by 100; the text shortened (trailing zeros,
// exponent zeros).
QString StatisticsValueText(double value, const char *format, bool percent);

// Appends the statistics of the rows (the nucleus's result rows in display
// order, or its single own fragment when noRows) to the page. mode: 0
// transmission statistics, 1 data-base information (only the empty table).
// With noRows in mode 0 the own fragment's rate and totals are set to 0.
void AppendTransmissionStatistics(QString &page, const std::vector<Ccalc *> &rows, bool noRows, int mode);
