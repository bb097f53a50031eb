// An independent integration of a fragment's momentum distribution behind the
// production target, from the physics the program's parts provide and none of
// the transport's own folding: the reaction at a depth x uniform over the
// target (x mg/cm2 of the beam's path), the beam's Gaussian momentum spread at
// the entrance carried to x by its slowing (the range tables) together with its
// energy straggling there, the convolution model's parallel momentum
// distribution of the fragment at the beam's energy at x (its shape read off
// point by point on a fine grid), the fragment's slowing from each of those
// momenta on the rest of the way (the range tables: the exit energy of every
// momentum, not a linear carry) and its energy straggling there (the rates
// integrated along the path, thick_layer_integration.h) as a Gaussian at the
// exit. The target's thickness error is left out (0.1 % of the thickness
// moves the exit energies by some 0.01 MeV/u).
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "reactions/fragment_kinematics.h"
#include "tests/support/thick_layer_integration.h"

#include <cmath>
#include <vector>

struct TargetMomentumSpread
{
    double mean = 0;    // MeV/c
    double sigma = 0;   // MeV/c
    double outside = 0; // the share beyond the window about the centre
};

// The fragment (its charge set) made by the beam of E0 MeV/u and Gaussian
// momentum spread beamSpread (relative sigma) in the target of one element;
// the share outside centre (1 +- window).
inline TargetMomentumSpread IntegrateTargetMomentum(const Creglage &beam, const Creglage &fragment,
                                                    const Compound &target, double E0, double beamSpread,
                                                    double centre, double window, int depths = 50,
                                                    int beamNodes = 6, int fine = 1000)
{
    const double t = target.Thickness(3);
    const double p0 = beam.MomentumFromEnergy(E0);
    const double sE0 = beam.EnergyFromMomentum(p0 * (1 + beamSpread)) - E0;
    const double low = fragment.EnergyFromMomentum(centre * (1 - window));
    const double high = fragment.EnergyFromMomentum(centre * (1 + window));
    auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    double W = 0, m1 = 0, m2 = 0, out = 0;
    for (int i = 0; i < depths; ++i) {
        const double x = (i + 0.5) * t / depths;
        // The beam's energy at x: its mean, and its spread from the entrance and the straggling.
        const double Ex = beam.EnergyAfter(E0, target, x);
        const double carry =
            (beam.EnergyAfter(E0 + sE0, target, x) - beam.EnergyAfter(E0 - sE0, target, x)) / 2;
        const double sEx = std::hypot(carry, IntegrateThroughLayer(beam, target, E0, x, 200).energySigma);
        const double made =
            fragment.EnergyFromMomentum(ConvolutionMomentumDistribution(fragment, Ex, -1, 1, false).Mean());
        const double sf = IntegrateThroughLayer(fragment, target, made, t - x, 200).energySigma;
        for (int j = -beamNodes; j <= beamNodes; ++j) {
            const double z = 4.0 * j / beamNodes;
            const double wj = std::exp(-z * z / 2);
            distribution model = ConvolutionMomentumDistribution(fragment, Ex + z * sEx, -1, 1, false);
            for (int q = 0; q <= fine; ++q) {
                const double p = model.first + (model.last - model.first) * q / fine;
                const double density =
                    std::max(0.0, model.Interpolate(p, 2, false)) * (q == 0 || q == fine ? 0.5 : 1);
                if (!(density > 0)) continue;
                const double exit = fragment.EnergyAfter(fragment.EnergyFromMomentum(p), target, t - x);
                if (!(exit > 0)) continue;
                const double pOut = fragment.MomentumFromEnergy(exit);
                const double spread = sf * (fragment.MomentumFromEnergy(exit + 1e-3) - pOut) / 1e-3;
                const double w = wj * density;
                W += w;
                m1 += w * pOut;
                m2 += w * (pOut * pOut + spread * spread);
                out += w * (1 - (Phi((high - exit) / sf) - Phi((low - exit) / sf)));
            }
        }
    }
    TargetMomentumSpread r;
    r.mean = m1 / W;
    r.sigma = std::sqrt(m2 / W - r.mean * r.mean);
    r.outside = out / W;
    return r;
}
