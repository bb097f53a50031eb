// Counts of a Gaussian line in a channel, from the Gaussian's integral over
// the channel [i - 0.5, i + 0.5]: area (Phi(b) - Phi(a)).
#pragma once

#include <cmath>

inline double LineCounts(int i, double area, double centre, double sigma)
{
    const double s = sigma * std::sqrt(2.0);
    return 0.5 * area * (std::erf((i + 0.5 - centre) / s) - std::erf((i - 0.5 - centre) / s));
}
