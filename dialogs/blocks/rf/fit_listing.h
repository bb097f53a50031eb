// The two text printouts of the optics at a fitting-constraint block: the
// cumulative first- and second-order matrices in TRANSPORT order, or the same
// terms weighted by the initial half-widths of the optimisation beam with an
// aberration analysis per final coordinate.
#pragma once

#include <QString>

class MATRIX;
class OPTICAL_MATRIX;
class BEAM;

enum FitListingMode { FitListingMatrices = 0, FitListingAberrations = 1 };

// Rating of the largest second-order term m2 against the largest first-order
// term m1 of one final coordinate: " ", "attention", "Critical" or
// "VERY Critical".
const char *AberrationStatus(double m1, double m2);

// The printout of matrix R, second-order matrices T[0..5] and beam b, all
// taken as they are given and converted (as copies) to unit (0 mm, 1 cm).
// title receives the window title (the first line of the text).
QString FitListingText(const QString &blockName, const MATRIX &R, const OPTICAL_MATRIX T[6],
                       const BEAM &beam, int unit, int mode, QString *title);
