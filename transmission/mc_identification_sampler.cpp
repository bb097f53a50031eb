#include "transmission/mc_identification_sampler.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "files/globals.h"

#include <algorithm>
#include <cmath>

WeightedIndexSampler::WeightedIndexSampler(int n) : weights(size_t(std::max(n, 0)), 0.0) {}

bool WeightedIndexSampler::Normalize()
{
    double sum = 0;
    for (double &w : weights) {
        sum += w;
        w = sum;
    }
    ready = !weights.empty() && sum > 0;
    if (ready)
        for (double &w : weights) w /= sum;
    return ready;
}

int WeightedIndexSampler::Draw() const
{
    const double u = RandomUniform();
    for (size_t i = 0; i < weights.size(); ++i)
        if (u < weights[i]) return int(i);
    return 0;
}

void QuantileSampler::Build(const distribution &weights, const distribution2 &source, double sigma1,
                            double sigma2)
{
    sigma = std::sqrt(sigma1 * sigma1 + sigma2 * sigma2);
    const int g = std::max(1, DistributionCompression);
    const int points = weights.n / g;
    probability.assign(size_t(points) + 1, 0.0);
    value.assign(size_t(points) + 1, 0.0);
    if (points == 0) {
        probability[0] = 1;
        value[0] = source.x[0];
        return;
    }
    std::vector<double> groups(size_t(points), 0.0);
    double total = 0;
    for (int k = 0; k < points; ++k) {
        for (int j = k * g; j < k * g + g; ++j) groups[size_t(k)] += weights.values[j];
        total += groups[size_t(k)];
    }
    const double divisor = total > 0 ? total : 1;
    double cumulative = 0;
    for (int k = 0; k < points; ++k) {
        probability[size_t(k)] = cumulative / divisor;
        cumulative += groups[size_t(k)];
    }
    probability[size_t(points)] = 1;
    for (int i = 0; i <= points; ++i) value[size_t(i)] = source.x[std::min(g * i, source.n)];
}

double QuantileSampler::At(double u) const
{
    if (value.empty()) return 0;
    if (value.size() == 1 || u <= probability.front()) return value.front();
    if (u >= probability.back()) return value.back();
    const size_t i =
        size_t(std::upper_bound(probability.begin(), probability.end(), u) - probability.begin());
    const double p0 = probability[i - 1], p1 = probability[i];
    if (p1 <= p0) return value[i];
    return value[i - 1] + (value[i] - value[i - 1]) * (u - p0) / (p1 - p0);
}

double QuantileSampler::Draw(double u) const
{
    return RandomGauss(At(u), sigma);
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

void IdentificationEventSampler::AddNuclide(int index, const distribution &weightsX,
                                            const distribution &weightsY, const distribution2 &sourceX,
                                            const distribution2 &sourceY, double sigmaX1, double sigmaY1,
                                            double sigmaX2, double sigmaY2, double &medianX, double &medianY)
{
    if (index < 0 || index >= count) return;
    const std::vector<double> &cumulative = weightSets[active].weights;
    if (!(cumulative[size_t(index)] > 0)) return;
    QuantileSampler &xs = xSamplers[size_t(index)], &ys = ySamplers[size_t(index)];
    xs.Build(weightsX, sourceX, sigmaX1, sigmaX2);
    ys.Build(weightsY, sourceY, sigmaY1, sigmaY2);
    medianX = xs.At(0.5);
    medianY = ys.At(0.5);
    xMin = std::min(xMin, sourceX.MinX() - 5 * xs.sigma);
    xMax = std::max(xMax, sourceX.MaxX() + 5 * xs.sigma);
    yMin = std::min(yMin, sourceY.MinX() - 5 * ys.sigma);
    yMax = std::max(yMax, sourceY.MaxX() + 5 * ys.sigma);
}

int IdentificationEventSampler::DrawEvent(double &x, double &y)
{
    if (!ready[active]) {
        x = y = 0;
        return -1;
    }
    const int index = weightSets[active].Draw();
    double u = RandomUniform();
    if (index >= count || xSamplers[size_t(index)].Empty()) return -1;
    x = xSamplers[size_t(index)].Draw(u);
    if (!correlated) u = RandomUniform();
    x = std::min(std::max(x, xMin), xMax);
    y = ySamplers[size_t(index)].Empty() ? 0 : ySamplers[size_t(index)].Draw(u);
    y = std::min(std::max(y, yMin), yMax);
    return index;
}

int IdentificationEventSampler::SelectWeights(int set)
{
    if (set >= 0 && set <= 2 && ready[set]) active = set;
    return active;
}
