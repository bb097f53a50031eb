// An independent integration of an ion's passage through a thick layer of
// one element, from the energy-loss library's own rates at each depth: the
// stopping power S(E) (MeV per mg/cm2 of the stripped ion, mass m in u), the
// energy-straggling variance rate w(E) (MeV^2 per mg/cm2) and ATIMA 1.2's
// angular-straggling rate r(E) (rad^2 per mg/cm2, both planes). With e the
// energy per nucleon, along the path x (mg/cm2):
//   de/dx = -S(e) / m,
//   d(sigma_e^2)/dx = w(e) / m^2 - 2 (dS/de) / m sigma_e^2
//     (a deviation d of the energy changes as dd/dx = -(dS/de) d / m, so the
//     spread made upstream grows where the stopping power rises),
//   d(sigma_theta^2)/dx = r(e) / 2 (one plane),
// by the classical fourth-order Runge-Kutta rule on a fine grid of steps.
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "matter/stopping/atima12.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/straggling.h"

#include <cmath>

struct ThickLayerSpreads
{
    double energy = 0;      // MeV/u behind the layer
    double energySigma = 0; // MeV/u
    double angleSigma = 0;  // mrad, one plane
};

// The ion entering at E (MeV/u) a layer t mg/cm2 thick of the single element of target.
inline ThickLayerSpreads IntegrateThroughLayer(const Celement &ion, const Compound &target, double E,
                                               double t, int steps = 2000)
{
    const double m = IonMassStripped(ion);
    int slot = 0;
    while (!target.IsIngredientUsed(slot)) ++slot;
    const CIngradient &g = target.ingredients[slot];
    auto S = [&](double e) { return IonStoppingPower(ion, target, e, -1); };
    auto rates = [&](const double y[3], double d[3]) {
        const double e = y[0], h = 1e-3 * e;
        const double slope = (S(e + h) - S(e - h)) / (2 * h);
        d[0] = -S(e) / m;
        d[1] = IonStragglingRate(ion, e, target, -1) / (m * m) - 2 * slope / m * y[1];
        d[2] = Atima12AngularStragglingRate(ion.Z, m, g.Z, g.mass, e) / 2;
    };
    double y[3] = {E, 0, 0};
    const double dx = t / steps;
    for (int i = 0; i < steps; ++i) {
        double k1[3], k2[3], k3[3], k4[3], z[3];
        rates(y, k1);
        for (int j = 0; j < 3; ++j) z[j] = y[j] + dx / 2 * k1[j];
        rates(z, k2);
        for (int j = 0; j < 3; ++j) z[j] = y[j] + dx / 2 * k2[j];
        rates(z, k3);
        for (int j = 0; j < 3; ++j) z[j] = y[j] + dx * k3[j];
        rates(z, k4);
        for (int j = 0; j < 3; ++j) y[j] += dx / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
    return {y[0], std::sqrt(y[1]), std::sqrt(y[2]) * 1000};
}
