/*
 * Turns an energy loss and a velocity into a charge, and gives the scale that ties this estimate
 * to a known ion, with one velocity term shared by both directions.
 */
#include "transmission/charge_estimate.h"

#include "core/nuclei/element.h"

#include <algorithm>
#include <cmath>

namespace {
// d(0.99999): the velocity term is held there for faster ions.
constexpr double FastLimitTerm = 18.50793293302589;
} // namespace

double EnergyLossVelocityTerm(double beta)
{
    if (!(beta > 0 && beta < 1)) return 0;
    const double b2 = beta * beta;
    return std::log(5930 * b2 / (1 - b2)) / b2 - 1;
}

double ChargeFromEnergyLoss(double beta, double dE, double k)
{
    if (beta <= 1e-5) return 0;
    double d = FastLimitTerm;
    if (beta < 0.99999) {
        d = EnergyLossVelocityTerm(beta);
        // Slow ions make the term negative: at beta 0.01 the logarithm is that of about 0.593,
        // below zero, and the root would not exist.
        if (d <= 0) return 0;
    }
    return k * std::sqrt(std::max(dE, 1e-5) / d);
}

double Creglage::ChargeScaleFactor(double beta, double dE) const
{
    if (!(beta > 0 && beta < 1) || !(dE > 0)) return 0;
    const double d = EnergyLossVelocityTerm(beta);
    if (d <= 0) return 0;
    return Z * std::sqrt(d / dE);
}
