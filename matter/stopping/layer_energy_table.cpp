// Cubic interpolation of the energy behind a layer over the span of a set's energies.
#include "matter/stopping/layer_energy_table.h"

#include <cmath>

bool LayerEnergyTable::Prepare(IonSlowingSteps &steps, double eLow, double eHigh, double tLow, double tHigh)
{
    if (!(std::isfinite(eLow) && std::isfinite(eHigh) && std::isfinite(tLow) && std::isfinite(tHigh)))
        return false;
    if (!(eLow > 0 && eHigh > eLow && tHigh >= tLow)) return false;
    const double rangeLow = steps.Range(eLow);
    if (!(rangeLow - tHigh > 0)) return false;
    constexpr int N = LayerEnergyNodes;
    range_.first = offset_.first = eLow;
    range_.step = offset_.step = (eHigh - eLow) / N;
    range_.perStep = offset_.perStep = N / (eHigh - eLow);
    // The nodes rise, so each lookup's search starts where the previous one ended.
    double energies[N + 1], back[N + 1];
    for (int k = 0; k <= N; ++k) energies[k] = k == N ? eHigh : eLow + k * range_.step;
    range_.values[0] = rangeLow;
    steps.RangesOfRisingEnergies(energies + 1, N, range_.values + 1);
    steps.EnergiesOfRisingRanges(range_.values, N + 1, back);
    for (int k = 0; k <= N; ++k) offset_.values[k] = energies[k] - back[k];
    // The ranges left behind the layer; E(r) bends ever more towards r = 0.
    const double rLow = rangeLow - tHigh, rHigh = range_.values[N] - tLow;
    if (!(rHigh > rLow && rHigh - rLow <= rLow)) return false;
    energy_.first = rLow;
    energy_.step = (rHigh - rLow) / N;
    energy_.perStep = N / (rHigh - rLow);
    double ranges[N + 1];
    for (int k = 0; k <= N; ++k) ranges[k] = k == N ? rHigh : rLow + k * energy_.step;
    steps.EnergiesOfRisingRanges(ranges, N + 1, energy_.values);
    return true;
}
