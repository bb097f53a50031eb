#include "transmission/rf_block_terms.h"

#include "core/distributions/distribution_set.h"
#include "core/distributions/math_helpers.h"
#include "core/numerics/polynomial_fit.h"
#include "optics/block_buncher.h"
#include "optics/block_kicker.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/fragment_observables.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean energy, its sigma (MeV/u), folded time of flight from the target and
// its spread (ns) of the fragment, seen by a detector set-up stopping at
// `stop` with its final block `final`.
struct Arrival
{
    double energy = 0, spread = 0, time = 0, timeSpread = 0;
};

Arrival ArrivalAt(BLOCK *stop, BLOCK *final, Ccalc &fragment)
{
    const int charge = fragment.q;
    FragmentObservables o;
    o.setup.Clear();
    o.setup.startBlock = TargetBlock;
    o.setup.stopBlock = stop;
    o.setup.finalBlock = final;
    o.ion = &fragment;
    o.energy = std::max(fragment.values[Ccalc::EnergyAfterTargetColumn], 0.0);
    o.energySpread = std::max(fragment.values[Ccalc::EnergyDeviationColumn], 0.0);
    o.Calculate();
    fragment.q = charge;
    Arrival a;
    a.energy = o.finalEnergy;
    a.spread = o.finalEnergySigma;
    a.time = o.tof > 0 ? o.tof : 0;
    a.timeSpread = o.flightTimeSpread > 0 ? o.flightTimeSpread : 0;
    return a;
}

// Straight line through the points; a flat line at the mean when their
// abscissae do not differ.
void FitLine(const double *x, const double *y, int n, double &slope, double &offset)
{
    const double lo = *std::min_element(x, x + n), hi = *std::max_element(x, x + n);
    double coef[2] = {0, 0}, rel = 0, abs = 0;
    if (hi - lo > 1e-9 * std::max(std::fabs(hi), 1.0) &&
        PolynomialLeastSquares(x, y, nullptr, coef, n, 1, 0, rel, abs) == 1) {
        offset = coef[0];
        slope = coef[1];
        return;
    }
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += y[i] / n;
    slope = 0;
    offset = mean;
}

} // namespace

void FitKickerTerms(BLOCK_Kicker &kicker, Ccalc &fragment)
{
    const Arrival a = ArrivalAt(&kicker, &kicker, fragment);
    const int charge = fragment.q;
    const double E = a.energy, dE = a.spread, t = a.time, dt = a.timeSpread;
    // The mean, the upper energy (earlier) and the lower energy (later).
    const double energies[3] = {E, E + dE, std::max(E - dE, 0.0)};
    const double times[3] = {t, std::max(t - dt, 0.0), t + dt};
    double momenta[3], positions[3], angles[3];
    for (int i = 0; i < 3; ++i) {
        positions[i] = kicker.Deflection(fragment, energies[i], times[i]);
        angles[i] = energies[i] < 1e-4 ? 0 : kicker.DeflectionAngle;
        momenta[i] = fragment.MomentumFromEnergy(energies[i], 0);
    }
    fragment.q = charge;
    FitLine(momenta, positions, 3, kicker.PositionSlope, kicker.PositionOffset);
    FitLine(momenta, angles, 3, kicker.AngleSlope, kicker.AngleOffset);
    const double s =
        QuadratureSum(positions[0] - positions[1], positions[2] - positions[0], 0, 0) / std::sqrt(2.0);
    const double q = std::fabs(kicker.PositionSlope * (momenta[1] - momenta[2])) / 2;
    kicker.ExtraWidth = s > q ? std::sqrt(s * s - q * q) : 0;
}

bool RemapMomentaThroughBuncher(BLOCK_Buncher &buncher, Ccalc &fragment, DistributionSet &set)
{
    BLOCK *before = BLOCK::PrevEnabledNonFit(&buncher);
    const Arrival a = ArrivalAt(&buncher, before ? before : &buncher, fragment);
    const int charge = fragment.q;
    const double E = a.energy, dE = a.spread, t = a.time, dt = a.timeSpread;
    const double low = std::max(E - dE, 0.0);
    const double energies[5] = {low, (low + E) / 2, E, (E + E + dE) / 2, E + dE};
    double in[5], out[5];
    int n = 0;
    for (double e : energies) {
        // Later for the lower energies: the arrival time through the three
        // of the mean and one sigma either side.
        const double time = InterpolateQuadratic(low, t + dt, E, t, E + dE, std::max(t - dt, 0.0), e);
        const double after = buncher.TrackIon(fragment, e, std::max(time, 0.0));
        if (after < 0) continue; // lost in the gap
        in[n] = fragment.MomentumFromEnergy(e, 0);
        out[n] = fragment.MomentumFromEnergy(after, 0);
        ++n;
    }
    fragment.q = charge;
    if (n == 0) return false;
    double slope, offset;
    FitLine(in, out, n, slope, offset);
    if (n == 1) {
        slope = 1;
        offset = out[0] - in[0];
    }
    // The momentum grid itself is mapped: every column follows it.
    set.SetArgument(ColumnMomentum, false);
    distribution2 &P = set.Column(ColumnMomentum);
    for (int i = 0; i <= P.n; ++i) P.x[i] = slope * P.x[i] + offset;
    P.UpdateRange();
    set.SyncGrids();
    if (slope < 0) set.SortColumns();
    set.Regrid();
    set.EnergyFromMomentum(false);
    return true;
}
