// The compensating dipole's search for the platform inclination at which an
// element of the cumulative first-order transfer map at a chosen block comes
// closest to zero. The inclination is scanned over the block's range in 100
// steps; at every step the dipole's geometry and own map are rebuilt and the
// optics of the whole chain recomputed. The eight watched elements are the
// first-order terms that a compensating dipole is used to cancel.
#pragma once

#include "core/distributions/distribution.h"

#include <memory>

class BLOCK;
class BLOCK_D6;

// A watched element of the first-order map in TRANSPORT coordinates (x,
// theta, y, phi, l, delta; row and column counted from 1).
struct D6Parameter
{
    const char *name; // "X/X"
    int row, column;
    const char *unit; // "mm/mm"
};
constexpr int D6ParameterCount = 8;
// X/X, X/T, X/D, T/D, Y/Y, Y/P, Y/D, P/D. Plot j of a search shows the
// parameters j and j + 4.
extern const D6Parameter D6Parameters[D6ParameterCount];
// The number of intervals of a scan (101 points).
constexpr int D6ScanIntervals = 100;

// Element p of the cumulative first-order map (mm, mrad, per cent) of the
// block or of the nearest earlier enabled optical block; false when there is
// none (value unchanged).
bool D6Element(BLOCK *match, int p, double &value);

// A reversed scan range is swapped; an empty one becomes MinAngle to
// MinAngle + 1.
void OrderInclinationRange(BLOCK_D6 &d6);

// The smallest |value| of a sampled curve (the first point wins a tie),
// refined between its neighbours: at an end point, or where the curve is
// exactly 0, the point itself with its signed value; where the three points
// around it change sign, the zero by three-point interpolation of the angle
// against the value (value 0); where they keep one sign, the vertex of the
// parabola through them, with the curve's value there (sign-reversed for a
// negative curve, so the absolute smallest value).
void D6CurveMinimum(const distribution &curve, double &angle, double &value);

// One search: the eight curves (101 points from MinAngle to MaxAngle), the
// lowest and highest value of each of the four plots, and the minimum of
// every parameter.
struct D6Search
{
    std::unique_ptr<distribution> curves[D6ParameterCount];
    double low[4] = {1e30, 1e30, 1e30, 1e30};
    double high[4] = {-1e30, -1e30, -1e30, -1e30};
    double minimumAngle[D6ParameterCount] = {};
    double minimumValue[D6ParameterCount] = {};
};

// Scans the inclination of d6 over its (ordered) range, reading the elements
// at match, then puts the inclination and the matrix order back and
// recomputes the dipole and the chain. False, with nothing changed, when
// match leads to no optical block.
bool SearchInclination(BLOCK_D6 &d6, BLOCK *match, D6Search &search);
