// The solid angle of a cone and its inverse, in msr and rad: the gamma
// detector's geometrical efficiency and the solid angles of the sector
// elements share them.
#pragma once

#include <algorithm>
#include <cmath>

// Solid angle (msr) of a cone of half-angle t (rad): 2 pi (1 - cos t) 1000.
inline double ConeSolidAngle(double halfAngle)
{
    return 2 * 3.141592653589793 * (1 - std::cos(halfAngle)) * 1000;
}

// Half-angle (rad) of the cone of the given solid angle (msr): the cosine
// 1 - omega / 2 pi is taken within -1..1, so a negative solid angle gives 0
// and one beyond the full sphere pi.
inline double ConeHalfAngle(double solidAngle)
{
    const double x = 1 - solidAngle * 0.001 * 0.5 / 3.141592653589793;
    return x > 1 ? 0.0 : std::acos(std::max(x, -1.0));
}
