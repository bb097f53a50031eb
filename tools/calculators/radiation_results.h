// What the radiation residue calculator shows of a finished calculation,
// without widgets: which residues the plots and the table take, which yield
// curves the one-dimensional plot draws, the half-life text of the window and
// the plain-text results table.
#pragma once

#include <QString>
#include <vector>

class DecayNetwork;

// Selection of residues by the settings' IsotopesToPlot, with lambda the
// decay constant of the nucleus's node: 0 all, 1 the decaying ones (lambda
// not 0, also a nucleus that does not exist), 2 the stable ones, any other
// value none.
bool RadiationResidueSelected(double lambda, int isotopesToPlot);

// Weights of the yield curves: 1 drawn, -777 not drawn. maxima[j] is the
// largest value of curve j, selected[j] whether its nucleus passes the
// selection. A passing curve is drawn when its maximum is at least 1e-20 or,
// when more than maxCurves curves pass, at least the maxCurves-th largest
// maximum instead (every curve equal to that one is drawn too). maxCurves
// below 1 counts as 1.
std::vector<double> RadiationCurveWeights(const std::vector<double> &maxima, const std::vector<bool> &selected,
                                          int maxCurves);

// The window's half-life of the mode-0 nucleus: "> 1e+20" above 9e19 s,
// "< 1e-19" below 1e-19 s, else "%.2e".
QString RadiationHalfLifeText(double seconds);

// The results table: the non-empty information lines without their markup
// as "! ...", then the bordered table of every selected node of the network
// with a positive population (name, Z, N, atoms, half-life).
QString RadiationResultTable(const DecayNetwork &network, int isotopesToPlot, const QString infoLines[3]);
