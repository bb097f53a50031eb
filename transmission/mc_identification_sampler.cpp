/*
 * Draws random identification events by inverting cumulative sums: first a nuclide by its weight,
 * then two observables from that nuclide's quantile tables. The constructor normalises the weight
 * sets, AddNuclide builds the tables and widens the common bounds, and DrawEvent clamps its
 * smeared values to those bounds. The active weight set governs both which nuclides AddNuclide
 * accepts and which one DrawEvent picks. KeepNonNegative belongs after the last AddNuclide, which
 * could otherwise lower a bound below 0 again.
 */
#include "transmission/mc_identification_sampler.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>

WeightedIndexSampler::WeightedIndexSampler(int count) : weights(size_t(std::max(count, 0)), 0.0), n(std::max(count, 0))
{
}

// Overwrites the weights with their running sums, so weights 2, 3, 5 become 0.2, 0.5, 1. A second
// run would sum the sums; EnsureReady prevents that through the ready flag.
bool WeightedIndexSampler::Normalize()
{
    double sum = 0;
    for (double &w : weights) {
        sum += w;
        w = sum;
    }
    ready = n > 0 && sum > 0;
    if (ready)
        for (double &w : weights) w /= sum;
    return ready;
}

int WeightedIndexSampler::Draw() const
{
    return IndexAt(RandomUniform());
}

int WeightedIndexSampler::IndexAt(double u) const
{
    // The strict comparison passes over an index of zero weight, whose sum equals its
    // predecessor's: with 0.2, 0.2, 1 a draw of 0.2 gives index 2, never 1.
    for (int i = 0; i < n; ++i)
        if (u < weights[size_t(i)]) return i;
    return 0;
}

void QuantileSampler::Build(const distribution &weights, const distribution2 &source, double sigma1,
                            double sigma2)
{
    const int g = DistributionCompression;
    sigma = std::sqrt(sigma1 * sigma1 + sigma2 * sigma2);
    // The integer division keeps g * points within weights.n, so the reads of source.x below stay
    // on the shared grid.
    points = weights.n / g;
    table = std::make_unique<distribution2>(0, 1, points);
    // C[k]: the weight of the groups before group k, each group the weights
    // at its g points.
    std::vector<double> cumulative(size_t(points) + 1, 0.0);
    double total = 0;
    for (int k = 0; k < points; ++k) {
        cumulative[size_t(k)] = total;
        for (int i = k * g; i < k * g + g; ++i) total += weights.values[i];
    }
    const double divisor = total > 0 ? total : 1;
    for (int k = 0; k < points; ++k) cumulative[size_t(k)] /= divisor;
    // The loops above stop before this last entry; setting it to exactly 1 closes the table
    // whatever the rounding of the sums.
    cumulative[size_t(points)] = 1;
    for (int i = 0; i <= points; ++i) {
        table->x[i] = cumulative[size_t(i)];
        table->values[i] = source.x[g * i];
    }
    table->UpdateRange();
    table->ResetStatistics();
}

double QuantileSampler::At(double u) const
{
    if (!table) return 0;
    const double *probability = table->x, *value = table->values;
    if (points == 0 || u <= probability[0]) return value[0];
    if (u >= probability[points]) return value[points];
    // Finds the first table point above u and interpolates from the one before. Two groups
    // weighing 1 and 3 give probabilities 0, 0.25, 1, so u = 0.5 lies a third of the way from
    // value 1 to value 2.
    const int i = int(std::upper_bound(probability, probability + points + 1, u) - probability);
    const double p0 = probability[i - 1], p1 = probability[i];
    if (p1 <= p0) return value[i];
    return value[i - 1] + (value[i] - value[i - 1]) * (u - p0) / (p1 - p0);
}

double QuantileSampler::Draw(double u) const
{
    return RandomGauss(At(u), sigma);
}

double QuantileSampler::Lowest() const
{
    return table ? *std::min_element(table->values, table->values + points + 1) : 0;
}

double QuantileSampler::Highest() const
{
    return table ? *std::max_element(table->values, table->values + points + 1) : 0;
}

IdentificationEventSampler::IdentificationEventSampler(int n, bool correlatedIn,
                                                       const double *const weights[3])
    : count(std::max(n, 0)), correlated(correlatedIn), xSamplers(size_t(count)), ySamplers(size_t(count))
{
    for (int k = 0; k < 3; ++k) {
        weightSets[k] = WeightedIndexSampler(count);
        if (weights && weights[k]) std::copy(weights[k], weights[k] + count, weightSets[k].weights.begin());
        ready[k] = weightSets[k].EnsureReady();
    }
}

bool IdentificationEventSampler::AddNuclide(int index, const distribution &weightsX,
                                            const distribution &weightsY, const distribution2 &sourceX,
                                            const distribution2 &sourceY, double sigmaX1, double sigmaY1,
                                            double sigmaX2, double sigmaY2, double &medianX, double &medianY)
{
    // The weights are cumulative by now, so a nuclide of zero weight behind a weighted one is
    // built too: 0, 4, 0 became 0, 1, 1 and index 2 passes. The index itself is not checked and
    // must lie in 0..count-1.
    if (!(weightSets[active].weights[size_t(index)] > 0)) return false;
    QuantileSampler &xs = xSamplers[size_t(index)], &ys = ySamplers[size_t(index)];
    xs.Build(weightsX, sourceX, sigmaX1, sigmaX2);
    ys.Build(weightsY, sourceY, sigmaY1, sigmaY2);
    medianX = xs.At(0.5);
    medianY = ys.At(0.5);
    auto lowest = [](const distribution2 &d) { return *std::min_element(d.x, d.x + d.n + 1); };
    auto highest = [](const distribution2 &d) { return *std::max_element(d.x, d.x + d.n + 1); };
    xMin = std::min(xMin, lowest(sourceX) - 5 * xs.sigma);
    xMax = std::max(xMax, highest(sourceX) + 5 * xs.sigma);
    yMin = std::min(yMin, lowest(sourceY) - 5 * ys.sigma);
    yMax = std::max(yMax, highest(sourceY) + 5 * ys.sigma);
    return true;
}

int IdentificationEventSampler::DrawEvent(double &x, double &y)
{
    if (!ready[active]) {
        x = y = 0;
        return -1;
    }
    const int index = weightSets[active].Draw();
    double u = RandomUniform();
    if (!HasNuclide(index)) return -1;
    x = xSamplers[size_t(index)].Draw(u);
    // Without a fresh number both observables sit at the same cumulative probability, and only
    // their separate Gaussian smearing moves them apart.
    if (!correlated) u = RandomUniform();
    x = std::min(std::max(x, xMin), xMax);
    y = ySamplers[size_t(index)].Draw(u);
    y = std::min(std::max(y, yMin), yMax);
    return index;
}

int IdentificationEventSampler::SelectWeights(int set)
{
    if (Usable(set)) active = set;
    return active;
}

void IdentificationEventSampler::KeepNonNegative(bool x, bool y)
{
    // With every value below 0 (a sampler of no use anyway) the high bound
    // follows, so the clamp of a draw cannot end below 0 either.
    auto raise = [](double &low, double &high) {
        low = std::max(low, 0.0);
        // Bounds -8..-3 become 0..0. The limit -1e49 spares the starting value -1e50, which marks
        // bounds that no nuclide has widened yet.
        if (high < 0 && high > -1e49) high = 0;
    };
    if (x) raise(xMin, xMax);
    if (y) raise(yMin, yMax);
}
