// The hand case of the fusion tests: 16O + 197Au at 6 MeV/u. Its grazing
// angular momentum worked from the reaction formulas with the AME2016 masses
// (M. Wang et al., Chin. Phys. C 41 (2017) 030003), without our code:
// eta = 0.15746 Zp Zt / sqrt(E), k = 0.2187 Mt sqrt(Mp Elab) / Mcn with the
// fully stripped ion masses, R_int = 4.49 + Csum - Csum / 6.35 with the
// central radii C = R (1 - 1/R^2) of the half-density radii
// R = 1.28 A^1/3 - 0.76 + 0.8 A^-1/3, theta = 2 asin(eta / (k R_int - eta))
// and L = eta / tan(theta / 2).
#pragma once

#include <cmath>

namespace fusion_hand_case {

// Ion mass (u) of a fully stripped nucleus from its mass excess in keV.
inline double IonMass(int A, int Z, double excessKeV)
{
    return A + (excessKeV / 1000 - Z * 0.51099891) / 931.494061;
}

inline double CentralRadius(int A)
{
    const double c = std::cbrt(double(A));
    const double R = 1.28 * c - 0.76 + 0.8 / c;
    return R * (1 - 1 / (R * R));
}

struct Values
{
    double eta, k, Rint, Lgr;
};

inline Values OxygenOnGold()
{
    const double Mp = IonMass(16, 8, -4737.00135), Mt = IonMass(197, 79, -31139.738),
                 Mcn = IonMass(213, 87, -3552.848);
    const double E = 6, Elab = E * Mp;
    Values v;
    v.eta = 0.15746 * 8 * 79 / std::sqrt(E);
    v.k = 0.2187 * Mt * std::sqrt(Mp * Elab) / Mcn;
    const double Csum = CentralRadius(16) + CentralRadius(197);
    v.Rint = 4.49 + Csum - Csum / 6.35;
    const double theta = 2 * std::asin(v.eta / (v.k * v.Rint - v.eta));
    v.Lgr = v.eta / std::tan(theta / 2);
    return v;
}

} // namespace fusion_hand_case
