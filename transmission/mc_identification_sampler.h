// Events of the identification plot drawn from the calculated distributions
// of its nuclides: a nuclide picked by one of three weight sets (rate,
// isomer-gamma rate, detected-gamma rate), then its two observables by
// inverse cumulative draws, each smeared by a Gaussian width and kept inside
// the event bounds.
//
// Both observables of a nuclide are functions of one variable (the momentum
// bin at the last detector): the weights of a nuclide are given per bin and
// each observable's value per bin. In a correlated sampler one uniform number
// picks the place in the bins for both observables, so an event keeps the
// correlation of the two (the ToF falls where the energy loss falls).
#pragma once

#include "core/distributions/distribution2.h"

#include <cstddef>
#include <memory>
#include <vector>

// A discrete distribution over the indices 0..n-1.
class WeightedIndexSampler
{
public:
    std::vector<double> weights; // the caller's weights, cumulative and normalised once ready
    int n = 0;                   // number of indices
    bool ready = false;

    explicit WeightedIndexSampler(int n = 0);
    // Running sums divided by the total; false (not ready) without a positive
    // total.
    bool Normalize();
    bool EnsureReady() { return ready || Normalize(); }
    // The first index whose cumulative weight lies above a uniform draw (0 when none).
    int Draw() const;
    // The same for a given uniform number u in (0, 1).
    int IndexAt(double u) const;
};

// The inverse cumulative distribution of one observable with a Gaussian width.
class QuantileSampler
{
public:
    // Abscissae: the cumulative probability at the table points, 0 .. 1;
    // values: the observable there. Null until built.
    std::unique_ptr<distribution2> table;
    int points = 0; // intervals of the table
    double sigma = 0;

    bool Empty() const { return !table; }
    // The table from the weights and the abscissae of a source on the same
    // grid: the points are merged in groups of "MCtransform"
    // (DistributionCompression), each group's weight the sum of the weights
    // at its points; table point i is the cumulative weight of the groups
    // before it (over the total; over 1 without positive total) with the
    // source's abscissa at point g i. sigma is the quadrature sum of the two
    // widths.
    void Build(const distribution &weights, const distribution2 &source, double sigma1, double sigma2);
    // The observable at cumulative probability u, without smearing.
    double At(double u) const;
    // The observable at u, smeared by sigma.
    double Draw(double u) const;
    // Lowest and highest value of the table (before smearing).
    double Lowest() const;
    double Highest() const;
};

class IdentificationEventSampler
{
public:
    bool ready[3] = {false, false, false};
    double xMin = 1e50, yMin = 1e50, xMax = -1e50, yMax = -1e50;
    int count = 0;
    bool correlated = false;
    int active = 0;
    WeightedIndexSampler weightSets[3];
    std::vector<QuantileSampler> xSamplers, ySamplers;

    // count nuclides with their three weight arrays (count values each; a
    // null array weighs nothing).
    IdentificationEventSampler(int count, bool correlated, const double *const weights[3]);
    virtual ~IdentificationEventSampler() = default;

    // Builds the samplers of nuclide index unless it and the nuclides before
    // it weigh nothing in the active set, writes the medians and widens the
    // event bounds to the sources' extreme abscissae -+ 5 widths. The weights
    // and sources are the per-bin weights and the observables per bin, all
    // on one grid. Returns whether the nuclide was added; the medians are
    // written only then.
    bool AddNuclide(int index, const distribution &weightsX, const distribution &weightsY,
                    const distribution2 &sourceX, const distribution2 &sourceY, double sigmaX1,
                    double sigmaY1, double sigmaX2, double sigmaY2, double &medianX, double &medianY);
    // One event: the nuclide index with its (x, y) inside the bounds, or -1:
    // the active set weighs nothing (x = y = 0) or the drawn nuclide has no
    // samplers (x and y untouched).
    virtual int DrawEvent(double &x, double &y);
    // Switches to weight set 0..2 when it is usable; the active set afterwards.
    int SelectWeights(int set);
    bool Usable(int set) const { return set >= 0 && set <= 2 && ready[set]; }
    bool HasNuclide(int index) const
    {
        return index >= 0 && index < count && !xSamplers[std::size_t(index)].Empty();
    }
    // Observables that cannot be negative: their low bound is raised to 0, so
    // that no event falls below 0.
    void KeepNonNegative(bool x, bool y);
};
