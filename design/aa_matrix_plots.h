// The five maps of the grid analysis of the excitation-energy parameters:
// one chart window per measure over the energy and width coefficients, with
// markers at the measure's smallest value.
#pragma once

#include <QString>

#include <vector>

class AAMatrixScan;
class TGraph;

// Information line 1: the local line, the four weights and whether each
// chi-square is divided by its number of points.
QString AAMatrixWeightsLine(const AAMatrixScan &scan);

// Opens the five windows in the order of AAMatrixMeasureNames, titled
// "Fit plot: <name>"; their axes reach half a step beyond the grid and the
// nodes without a valid comparison are left out. Returns the windows (they
// delete themselves when closed).
std::vector<TGraph *> ShowAAMatrixPlots(const AAMatrixScan &scan);
