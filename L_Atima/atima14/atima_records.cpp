/*
 * Provides the shared default settings, the logarithmic grid with its cell search, and the
 * kinematic and mass-fraction helpers.
 */
#include "L_Atima/atima14/atima_records.h"

#include <cmath>

AtimaConfig AtimaDefaultConfig;

AtimaGrid MakeAtimaGrid(unsigned n, double step, double log10First)
{
    AtimaGrid g;
    g.count = n;
    g.step = step;
    g.values.resize(n);
    for (unsigned i = 0; i < n; ++i) g.values[i] = std::exp((i * step + log10First) * AtimaLn10);
    return g;
}

unsigned AtimaGridCell(const AtimaGrid &grid, double x)
{
    constexpr double eps = 2.220446049250313e-16;
    const unsigned n = grid.count;
    if (n == 0 || x < grid.values[0] || grid.step == 0) return 0;
    // The last point counts as its own cell, which tells the spline to extrapolate.
    if (x >= grid.values[n - 1] - eps) return n - 1;
    double k = std::floor(std::log(x / grid.values[0]) / AtimaLn10 / grid.step);
    if (k < 0) k = 0;
    unsigned i = static_cast<unsigned>(k);
    if (i > n - 2) i = n - 2;
    // Rounding in the logarithm can place a grid point one cell too low; this moves it up.
    if (x >= grid.values[i + 1] - eps) ++i;
    return i;
}

double AtimaBeta2(double T)
{
    const double g = AtimaGamma(T);
    return 1.0 - 1.0 / (g * g);
}

double AtimaBeta(double T)
{
    return std::sqrt(AtimaBeta2(T));
}

double AtimaMomentum(double T, double A)
{
    return A * std::sqrt(T * (T + AtimaTwoAtomicMassUnits));
}

double AtimaElementWeight(const AtimaElement &e, const AtimaMaterial &m)
{
    // Below 1, stn already is a mass fraction; otherwise it is an atom count, weighted by A/M.
    if (e.stn < 1.0) return e.stn;
    return m.M != 0 ? e.stn * e.A / m.M : 0.0;
}
