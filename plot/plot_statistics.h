// The statistics report of the curves of one sub-plot: a fixed-width table
// with the mean, maximum, widths, area, sums and the asymmetric peak widths
// of every curve, one row per curve.
#pragma once

#include <QString>

struct PlotCurve;

// The 195-character header line of the table and its separator of "-".
extern const char StatisticsHeader[];
QString StatisticsSeparator();

// The table row of a curve (number counted from 1), ending in "\n": the
// number, the legend without "$" cut at column 21 and, from column 22, the 13
// values. Curves with integral 0 or weight -777 give no row (false). The
// curve's values stay as they are; its cached statistics are reset.
bool CurveStatisticsRow(int number, PlotCurve &curve, QString &row);
