#include "transmission/mc_identification_sampler.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>

WeightedIndexSampler::WeightedIndexSampler(int count) : weights(size_t(std::max(count, 0)), 0.0), n(std::max(count, 0))
{
}

bool WeightedIndexSampler::Normalize()
{
    double sum = 0;
    for (double &w : weights) {
        sum += w > 0 ? w : 0; // also drops NaN
        w = sum;
    }
    ready = !weights.empty() && sum > 0 && std::isfinite(sum);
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
    // The first cumulative weight above u; indices of zero weight repeat the
    // sum before them and are never chosen.
    const auto i = std::upper_bound(weights.begin(), weights.end(), u);
    return i == weights.end() ? 0 : int(i - weights.begin());
}

bool QuantileSampler::Build(const distribution &weights, const distribution2 &source, double sigma1,
                            double sigma2)
{
    sigma = std::sqrt(sigma1 * sigma1 + sigma2 * sigma2);
    if (!std::isfinite(sigma)) sigma = 0;
    table.reset();
    points = 0;
    std::vector<double> probability, value;
    // The table from the nodes found below.
    auto keep = [&] {
        points = int(value.size()) - 1;
        table = std::make_unique<distribution2>(0, 1, points);
        for (int i = 0; i <= points; ++i) {
            table->x[i] = probability[size_t(i)];
            table->values[i] = value[size_t(i)];
        }
        table->UpdateRange();
        table->ResetStatistics();
        return true;
    };
    // Points shared by the weights and the source.
    const int N = std::min(weights.n, source.n);
    if (N < 0 || !weights.values || !source.x) return false;
    auto w = [&](int i) {
        const double v = weights.values[i];
        return v > 0 && std::isfinite(v) ? v : 0.0;
    };
    auto inside = [&](int i) { return i < N && w(i) > 0 && w(i + 1) > 0; };
    const int g = std::max(1, int(DistributionCompression));
    double cumulative = 0;
    auto node = [&](int i) {
        probability.push_back(cumulative);
        value.push_back(source.x[i]);
    };
    // The weight runs linearly between two points that both carry weight:
    // each such interval holds the mean of its end weights (the trapezoid),
    // so the events centre where the weights do. Runs of these intervals are
    // merged g at a time into one step of the table. Every node of the table
    // is a point with weight: the abscissae of points without weight (bins
    // that were never reached) are never read, and the table jumps over the
    // holes they leave. A point with weight but none beside it is a spike of
    // its own weight.
    // A grouping wider than the whole grid leaves no interval: the table is
    // the one point at the source's first abscissa.
    if (g > N) {
        double total = 0;
        for (int i = 0; i <= N; ++i) total += w(i);
        if (!(total > 0) || !std::isfinite(total)) return false;
        probability.push_back(1);
        value.push_back(source.x[0]);
        return keep();
    }
    for (int i = 0; i <= N;) {
        if (!(w(i) > 0)) {
            ++i;
            continue;
        }
        node(i);
        if (!inside(i)) {
            cumulative += w(i);
            node(i);
            ++i;
            continue;
        }
        for (int merged = 0; inside(i); ++i) {
            cumulative += 0.5 * (w(i) + w(i + 1));
            if (++merged == g || !inside(i + 1)) {
                node(i + 1);
                merged = 0;
            }
        }
        ++i; // the run's last point closed it
    }
    if (!(cumulative > 0) || !std::isfinite(cumulative)) return false;
    for (double &p : probability) p /= cumulative;
    probability.back() = 1;
    return keep();
}

double QuantileSampler::At(double u) const
{
    if (!table) return 0;
    const double *probability = table->x, *value = table->values;
    if (points == 0 || u <= probability[0]) return value[0];
    if (u >= probability[points]) return value[points];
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
    if (index < 0 || index >= count) return false;
    const std::vector<double> &cumulative = weightSets[active].weights;
    if (!(cumulative[size_t(index)] > 0)) return false;
    QuantileSampler xs, ys;
    if (!xs.Build(weightsX, sourceX, sigmaX1, sigmaX2) || !ys.Build(weightsY, sourceY, sigmaY1, sigmaY2))
        return false;
    medianX = xs.At(0.5);
    medianY = ys.At(0.5);
    xMin = std::min(xMin, xs.Lowest() - 5 * xs.sigma);
    xMax = std::max(xMax, xs.Highest() + 5 * xs.sigma);
    yMin = std::min(yMin, ys.Lowest() - 5 * ys.sigma);
    yMax = std::max(yMax, ys.Highest() + 5 * ys.sigma);
    xSamplers[size_t(index)] = std::move(xs);
    ySamplers[size_t(index)] = std::move(ys);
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
        if (high < 0 && high > -1e49) high = 0;
    };
    if (x) raise(xMin, xMax);
    if (y) raise(yMin, yMax);
}
