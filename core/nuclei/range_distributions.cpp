/*
 * Finds how wide an ion's energy spread is behind a layer and turns an energy distribution into
 * one of the energy lost there. EnergyLossDistribution asks EnergySpreadAfterLayer for the width,
 * which picks one representative energy and hands it to EnergySpread; the loss is then computed
 * point by point and smeared with that width.
 */
#include "core/nuclei/range_distributions.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>
#include <vector>

double RangeWindowEnergy(const Creglage &nucleus, const Compound &layer,
                         const distribution &energyDistribution)
{
    const double a = energyDistribution.MaxX(), b = energyDistribution.MinX();
    if (a <= 0.0) return 0.0;
    const double m = 0.5 * (std::max(b, 0.0) + a);
    const double c = nucleus.EnergyFromRange(layer.Thickness(3), layer);
    // For energies from -10 to 100, m is 50: c = 70 gives 70, while c = 30 or c = 120 gives 50.
    return m < c && c < a ? c : m;
}

double Celement::EnergySpread(const Compound &layer, double E, double extraWidth, double &traversed,
                              bool reduced) const
{
    const Creglage ion(*this);
    const double R = Range(E, layer);
    traversed = std::min(layer.Thickness(3), R);
    double s = std::max(1e-4, ion.EnergyStraggling(E, layer, traversed, -1, -1));
    if (reduced) s /= StragglingDecrease;
    const double delta = layer.ThicknessError(3);
    if (R < traversed + delta) return 0.0; // the ion may stop within the thickness error
    // A layer thinner by delta leaves more energy, so low is the larger value and half the
    // difference is the one-sided effect of the thickness error.
    const double low = ion.EnergyAfterSigned(E, layer, traversed - delta);
    const double high = ion.EnergyAfterSigned(E, layer, traversed + delta);
    if ((low + high) / 2.0 <= 0.0) return 0.0;
    return QuadratureSum((low - high) / 2.0, s, extraWidth, 0.0);
}

double Celement::EnergySpreadAfterLayer(const Compound &layer, const distribution &energyDistribution,
                                        double extraWidth, bool reduced) const
{
    const double e = RangeWindowEnergy(Creglage(*this), layer, energyDistribution);
    if (e == 0.0) return 0.0;
    double traversed;
    return EnergySpread(layer, e, extraWidth, traversed, reduced);
}

double Creglage::EnergyLossDistribution(const Compound &layer, distribution2 &energyDistribution,
                                        double extraWidth, bool signedLoss) const
{
    // The width has to be taken first, since the steps below turn d from energies into energy
    // losses.
    const double w = EnergySpreadAfterLayer(layer, energyDistribution, extraWidth, false);
    const double M = IonMass(Z);
    const double t = layer.Thickness(3);
    distribution2 &d = energyDistribution;
    std::vector<double> lost(d.n + 1);
    for (int i = 0; i <= d.n; ++i) {
        const double e = d.x[i];
        const double after = signedLoss ? EnergyAfterSigned(e, layer, t) : EnergyAfter(e, layer, t);
        lost[i] = (e - after) * M; // total energy lost, MeV
    }
    d.ChangeVariable(lost.data(), 1, nullptr, false);
    distribution folded(d);
    // w is per nucleon and the abscissa is now total MeV, hence the factor M.
    folded.FoldGaussian(w * M);
    d.CopyFromUniform(folded);
    return w * M;
}
