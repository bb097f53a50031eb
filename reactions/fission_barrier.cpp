// Fission barrier of a nucleus.
//
// For now every model index answers the rotating-liquid-drop barrier of
// Cohen and Swiatecki (Ann. Phys. 22 (1963) 406) at L = 0, with the surface
// energy and fissility of Myers and Swiatecki (Nucl. Phys. 81 (1966) 1):
//   Es = 17.9439 (1 - 1.7826 I^2) A^2/3 MeV,  I = (N - Z) / A,
//   x  = (Z^2 / A) / (50.883 (1 - 1.7826 I^2)),
//   Bf = 0.38 (0.75 - x) Es  for x <= 2/3,   0.83 (1 - x)^3 Es  for 2/3 < x < 1,   0 from x = 1 on.
// The shell-corrected and angular-momentum-dependent models of the reaction
// code replace this as they are built; L and noFallback are not used yet.
#include "core/nuclei/element.h"

#include <cmath>

double Celement::FissionBarrier(double L, double factor, int model, bool noFallback) const
{
    if (A <= 0 || Z <= 0) return 0;
    const double I = static_cast<double>(N - Z) / A;
    const double asym = 1 - 1.7826 * I * I;
    const double Es = 17.9439 * asym * std::pow(static_cast<double>(A), 2.0 / 3.0);
    const double x = static_cast<double>(Z) * Z / A / (50.883 * asym);
    double Bf;
    if (x <= 2.0 / 3.0)
        Bf = 0.38 * (0.75 - x) * Es;
    else if (x < 1)
        Bf = 0.83 * (1 - x) * (1 - x) * (1 - x) * Es;
    else
        Bf = 0;
    return Bf * factor;
}
