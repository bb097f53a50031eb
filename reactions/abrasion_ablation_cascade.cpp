#include "reactions/abrasion_ablation_cascade.h"

#include <cmath>

void MakeExpandingGrid(double *x, int n, double upper, double lower, bool shift)
{
    if (!x || n < 1) return;
    double b = lower;
    double d;
    if (b < 0.001) {
        b = 0.001;
        d = 0.0;
    } else {
        d = b - 0.001;
    }
    double e = 0.999999 * (upper > b ? upper : 1.0 + b);
    if (shift) {
        b = 0.001;
        e -= d;
    }
    const double scale = (n - 1) / 16.0;
    auto build = [&](double g) {
        x[0] = b;
        for (int k = 1; k < n; ++k) x[k] = x[k - 1] * (1.0 + g / (scale + x[k - 1]));
    };
    double lo = 1e-5;
    double hi = e - b + 0.001;
    double g = 0.5 * (lo + hi);
    for (int it = 0; it < 20; ++it) {
        build(g);
        const double miss = e - x[n - 1];
        if (std::fabs(miss) < 1e-4) break;
        if (miss < 0)
            hi = g;
        else
            lo = g;
        g = 0.5 * (lo + hi);
    }
    if (shift)
        for (int k = 0; k < n; ++k) x[k] += d;
}
