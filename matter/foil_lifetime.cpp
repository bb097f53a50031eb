#include "matter/foil_lifetime.h"

#include <cmath>

double GaussianRadialDensity(double r, double sigma, double norm)
{
    if (!(r >= 0) || !(sigma >= 1e-10)) return 0;
    const double s2 = sigma * sigma;
    const double density = norm / s2 * r * std::exp(-r * r / (2 * s2));
    return density > 0 ? density : 0;
}
