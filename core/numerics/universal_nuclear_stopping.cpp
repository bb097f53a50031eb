/*
 * Evaluates one of two closed formulas by reduced energy; 30 itself belongs to the lower branch.
 */
#include "core/numerics/universal_nuclear_stopping.h"

#include <cmath>

double ReducedUniversalNuclearStopping(double eps)
{
    if (eps <= 30.0)
        return std::log(1.0 + 1.1383 * eps) /
               (2.0 * (eps + 0.01321 * std::pow(eps, 0.21226) + 0.19593 * std::sqrt(eps)));
    return std::log(eps) / (2.0 * eps);
}
