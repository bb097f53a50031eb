#include "matter/stopping/radiation_length.h"

#include "core/nuclei/material.h"

#include <cmath>

double RadiationLengthOfElement(double A, int Z, bool simple)
{
    // No element below Z = 1: the simple formula would divide by Z (Z + 1) = 0 and the full one read
    // its tables of Z = 1..4 before their start.
    if (Z < 1) return 0.0;
    const double z = Z;
    if (simple) return 716.408 * A / (z * (z + 1.0) * std::log(287.0 / std::sqrt(z))) * 1000.0;
    const double a = 0.007297352521 * z;
    const double a2 = a * a;
    const double f =
        a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
    static const double lrad[4] = {5.31, 4.79, 4.74, 4.71};
    static const double lradPrime[4] = {6.144, 5.621, 5.805, 5.924};
    const double l = Z <= 4 ? lrad[Z - 1] : std::log(184.15 * std::pow(z, -1.0 / 3.0));
    const double lp = Z <= 4 ? lradPrime[Z - 1] : std::log(1194.0 * std::pow(z, -2.0 / 3.0));
    return 716.408 * A / (z * z * (l - f) + z * lp) * 1000.0;
}

double Ctarget::RadiationLength(int choice) const
{
    // The ingredients belong to the Compound that this layer is; a bare layer
    // without them (none is made by the program) has nothing to weigh and
    // would be read through null: no contribution, as for no ingredient.
    const auto *material = dynamic_cast<const Compound *>(this);
    if (!material) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!material->IsIngredientUsed(i)) continue;
        const CIngradient &g = material->ingredients[i];
        if (g.Z <= 0 || !(g.mass > 0)) continue;
        const double x0 = RadiationLengthOfElement(g.mass, g.Z, choice == 1);
        if (x0 > 1e-20) sum += g.massFraction / x0;
    }
    return sum > 1e-20 ? 1.0 / sum : sum;
}
