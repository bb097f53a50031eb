#include "reactions/statistical_deexcitation.h"

#include "reactions/reaction_settings.h"

#include <algorithm>
#include <cmath>

double SafeExp(double x)
{
    if (x <= 200.0) return std::exp(x);
    return std::exp(std::min(200.0 + x / 100.0, 300.0));
}

double EvaporationRadiusTerm(double A)
{
    const double x = std::cbrt(A);
    return tun_a2 * x * x + tun_a1 * x + tun_a0;
}
