// Events of the identification plot drawn from the calculated distributions
// of its nuclides: a nuclide picked by one of three weight sets (rate,
// isomer-gamma rate, detected-gamma rate), then its two observables by
// inverse cumulative draws, each smeared by a Gaussian width and kept inside
// the event bounds.
#pragma once

#include <vector>

class distribution;
class distribution2;

// A discrete distribution over the indices 0..n-1.
class WeightedIndexSampler
{
public:
    std::vector<double> weights; // the caller's weights, cumulative and normalised once ready
    bool ready = false;

    explicit WeightedIndexSampler(int n = 0);
    // Running sums divided by the total; false (not ready) without a positive total.
    bool Normalize();
    bool EnsureReady() { return ready || Normalize(); }
    // The first index whose cumulative weight lies above a uniform draw (0 when none).
    int Draw() const;
};

// The inverse cumulative distribution of one observable with a Gaussian width.
class QuantileSampler
{
public:
    std::vector<double> probability; // cumulative probability at the table points, 0 .. 1
    std::vector<double> value;       // the observable there
    double sigma = 0;

    bool Empty() const { return value.empty(); }
    // The table from the weights and the abscissae of a source on the same
    // grid, merged by the grouping factor "MCtransform"; sigma is the
    // quadrature sum of the two widths.
    void Build(const distribution &weights, const distribution2 &source, double sigma1, double sigma2);
    // The observable at cumulative probability u, without smearing.
    double At(double u) const;
    // The observable at u, smeared by sigma.
    double Draw(double u) const;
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

    // count nuclides with their three weight arrays (count values each).
    IdentificationEventSampler(int count, bool correlated, const double *const weights[3]);
    virtual ~IdentificationEventSampler() = default;

    // Builds the samplers of nuclide index (unless it and the nuclides before
    // it weigh nothing in the active set), writes the medians and widens the
    // event bounds to the distributions' extremes -+ 5 widths.
    void AddNuclide(int index, const distribution &weightsX, const distribution &weightsY,
                    const distribution2 &sourceX, const distribution2 &sourceY, double sigmaX1,
                    double sigmaY1, double sigmaX2, double sigmaY2, double &medianX, double &medianY);
    // One event: the nuclide index with its (x, y), or -1.
    virtual int DrawEvent(double &x, double &y);
    // Switches to weight set 0..2 when it is usable; the active set afterwards.
    int SelectWeights(int set);
};
