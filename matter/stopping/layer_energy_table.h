#pragma once

// The energies behind a layer for the many points of a fragment's set on a fine grid, from cubics through
// a few range-table lookups instead of three lookups for every energy asked.

#include "matter/stopping/energy_loss.h"

// IonSlowingSteps::EnergyAfterSigned(E, t) for E in [eLow, eHigh] and t in [tLow, tHigh], for an ion that
// does not stop: E - E(R(E)) + E(R(E) - t), with the range R(E), the table's own offset E - E(R(E)) and the
// energy E(r) of a range each taken at LayerEnergyNodes + 1 evenly spaced points of the span that the
// energies and thicknesses need, and interpolated by the cubic through the four nearest. These are smooth
// over such a span (a few per cent of the energy), so the cubics keep to the lookups to parts in 1e6 of
// the energy and of the spreads between neighbouring energies (the tests bound both against the lookups
// at every point). Cheaper than the lookups from about twice as many points as nodes on.
class LayerEnergyTable
{
public:
    static constexpr int LayerEnergyNodes = 64;
    // Samples the three functions; false, and nothing to interpolate, unless 0 < eLow < eHigh, tLow <=
    // tHigh, all finite, and the ranges left behind the layer, from R(eLow) - tHigh to R(eHigh) - tLow,
    // span no more than the least of them (no energy asked ends stopped or near the end of its range,
    // where E(r) bends ever more steeply).
    bool Prepare(IonSlowingSteps &steps, double eLow, double eHigh, double tLow, double tHigh);
    // What EnergyAfter needs of E, found once for several thicknesses.
    struct Entrance
    {
        double range, offset;
    };
    Entrance At(double E) const
    {
        Weights w(range_, E);
        return {w.Of(range_), w.Of(offset_)};
    }
    // The energy behind t from E (inside the spans given to Prepare).
    double EnergyAfter(const Entrance &e, double t) const
    {
        return Weights(energy_, e.range - t).Of(energy_) + e.offset;
    }
    double EnergyAfter(double E, double t) const { return EnergyAfter(At(E), t); }

private:
    struct Nodes
    {
        double first = 0, step = 1, perStep = 1;
        double values[LayerEnergyNodes + 1] = {};
    };
    // The cubic through the four nodes around x (the end intervals take the nearest four inside the
    // grid): Lagrange weights at s, measured in steps from node j.
    struct Weights
    {
        int j;
        double w[4];
        Weights(const Nodes &nodes, double x)
        {
            const double u = (x - nodes.first) * nodes.perStep;
            const int k = u < 1 ? 1 : u >= LayerEnergyNodes - 2 ? LayerEnergyNodes - 2 : static_cast<int>(u);
            j = k;
            const double s = u - k, sm = s - 1, sp = s + 1, s2 = s - 2;
            const double a = s * sm, b = sp * s2;
            w[0] = -a * s2 / 6;
            w[1] = b * sm / 2;
            w[2] = -b * s / 2;
            w[3] = a * sp / 6;
        }
        double Of(const Nodes &nodes) const
        {
            const double *v = nodes.values + j - 1;
            return w[0] * v[0] + w[1] * v[1] + w[2] * v[2] + w[3] * v[3];
        }
    };
    Nodes range_, offset_, energy_; // range_ and offset_ on one grid of energies
};
