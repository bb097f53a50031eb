// One column of the result table (a rate, a cross section, the total or a
// block's transmission, an energy) over the calculated nuclei, without any
// window: one curve per value of the quantity held constant along a row, or
// the cells of a chart map. Only nuclei the result table holds take part.
//
// Column groups: 0, 1, 3 rates (pps), 2 the mechanism's share of the
// nucleus's total yield (%), 4, 5 cross sections (mb), 6 the total ion
// transmission (%), 7, 8 energies (MeV/u), 9 and above the block columns
// (%, x 100 where the column is a percentage). Columns 0..5 are drawn on a
// logarithmic scale, the others on a linear one.
#pragma once

#include "core/distributions/nuclide_axes.h"
#include "transmission/analysis/nuclide_property_chart.h"

#include <QString>

#include <functional>
#include <vector>

class Ccalc;

// Scratch of the look-ups of calculated nuclei: the plot below copies each
// nucleus it looks up into it, so it keeps the last one (null until the
// first look-up).
extern Ccalc *WorkFragment;

// The most cells a chart keeps; further nuclei are not drawn.
constexpr int TransmissionChartCellLimit = 10000;

// The column's text in the chooser and the plot title (its block's name and
// " - " before a block column's title); empty without a layout or for a
// column outside it.
QString TransmissionColumnText(int column);
// The number of columns of the current layout (0 without one).
int TransmissionColumnCount();

struct TransmissionChoice
{
    int column = 3;
    int rowKind = 0;    // k1, constant along a row (0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z)
    int columnKind = 2; // k2, along a row
    ParityRange rows;
    bool chart = false;
};

struct TransmissionPlot
{
    QString title;     // "[c] " and the column's text
    QString valueUnit; // of the chart's colour scale
    bool logY = false; // curves' y axis and the chart's colour scale
    std::vector<NuclideChartCurve> curves; // rows with a calculated nucleus only
    std::vector<NuclideChartCell> cells;   // at most TransmissionChartCellLimit
    // Curves: x over the positions, y the axis range (already widened);
    // chart: x over the rows, y over the positions. Without any value they
    // are the starting extremes, widened in the same way.
    bool anyValue = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // The compound for fusion residues, else the beam: x on the plot's x
    // axis; y (chart only) on its y axis.
    double markerX = 0, markerY = 0;
    QString info[3];
};

// The plot of the choice over the result table. The plot options
// "ChargeStates" and "Reaction" are set for the column while it is built
// and put back before it returns. progress (may be empty) receives 100 j /
// rows before row j; a true return stops (the rows so far are kept).
void ComputeTransmissionCharacteristics(const TransmissionChoice &choice, TransmissionPlot &out,
                                        const std::function<bool(int)> &progress = {});
