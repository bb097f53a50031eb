// Transfer maps of magnetic elements (bending magnet with field index n and
// second-order index beta, quadrupole, sextupole) in the TRANSPORT formalism
// (K. L. Brown, SLAC-75), and terms of order three and higher of a map.
#pragma once

#include "optics/matrix.h"

// Kinds of CalcMagnetMatrix.
enum MagnetKind { MagnetBending = 0, MagnetQuadrupole = 1, MagnetSextupole = 2 };

// First-order matrix R and, with secondOrder, the six second-order matrices
// T[0..5] (T[i](k, j), j <= k: coefficient of x_j x_k in output i) of a
// magnet of length L (m) and curvature h (1/m); k2x, k2y are the focusing
// constants (1/m^2) of the two planes, k2s the sextupole strength (the
// sextupole terms use 100 k2s). Computed in m, rad and momentum fraction;
// with convert the result is given in cm, mrad and per cent (unit flag 1).
// Kinds other than 0..2 get the first order only. T may be null when
// secondOrder is false.
void CalcMagnetMatrix(int kind, bool secondOrder, double n, double beta, double k2x, double k2y, double k2s,
                      double L, double h, OPTICAL_MATRIX &R, OPTICAL_MATRIX *T, bool convert);

// One term of order three or more of a transport map:
// output[Output] += Coefficient * prod_{f < Order} x[Factors[f]].
class MapCoefficient
{
public:
    MapCoefficient() = default;
    void Set(int order, int output, int unit, const int factors[6], double coefficient);
    MapCoefficient &Assign(const MapCoefficient &other)
    {
        *this = other;
        return *this;
    }
    // Same order, output and six factor indices (coefficient and unit not compared).
    bool SameTerm(const MapCoefficient &other) const;
    // Reads "order output f1 .. f6 coefficient"; unit flag 0. A missing
    // integer sets the order to -1; a word where a number should be, or a
    // missing coefficient, reads as -777. Returns true when the line parsed.
    bool Parse(const char *line);
    // Converts the coefficient to positions in cm (flag 1) or mm (flag 0).
    void ChangeUnits(int flag);
    // A term that can be applied to a six-coordinate ray: order 0..6,
    // output and the used factor indices within 0..5.
    bool IsApplicable() const;

    int Order = 0; // -1: the line did not parse
    int Output = 0;
    int Factors[6] = {0, 0, 0, 0, 0, 0};
    int Unit = 0; // 0 mm, 1 cm
    double Coefficient = 0.0;
};
