#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <cmath>

double SafeExp(double x)
{
    if (x <= 200.0) return std::exp(x);
    return std::exp(std::min(200.0 + x / 100.0, 300.0));
}
