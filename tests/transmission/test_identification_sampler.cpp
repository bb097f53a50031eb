// The pseudo Monte Carlo of the identification plot: events drawn nuclide by
// nuclide in proportion to the weights, centred on the nuclides' spots, the
// two observables of an event from one point of the nuclide's distribution,
// non-negative observables kept at or above 0; and the snapshot that catches
// a fragment's distributions at one block during its transport.
#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "core/distributions/random.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "transmission/block_snapshot.h"
#include "transmission/mc_identification_sampler.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A fixed seed and the event-plot compression of each case, restored after it.
class SamplerTest : public ::testing::Test
{
protected:
    int32_t savedCompression = DistributionCompression;
    int32_t savedState = RandomState;
    void SetUp() override
    {
        RandomState = 20161;
        RandomDrawCounter = 0;
    }
    void TearDown() override
    {
        DistributionCompression = savedCompression;
        RandomState = savedState;
    }
};

// One nuclide's distributions over its momentum bins: the weight per bin and
// the two observables per bin (as a distribution2 whose abscissae are the
// observable; its values are not read).
struct Nuclide
{
    distribution weights;
    distribution2 x, y;
    explicit Nuclide(int bins) : weights(0, 1, bins), x(0, 1, bins), y(0, 1, bins) {}
};

// Gaussian weights of width 8 bins centred on bin 32 of 64; the observables
// run linearly over the bins, x rising and y falling (like dE and ToF with
// falling momentum), symmetric about the centre bin.
Nuclide GaussianSpot(double cx, double cy, double slopeX, double slopeY)
{
    Nuclide n(64);
    std::vector<double> xs(65), ys(65);
    for (int j = 0; j <= 64; ++j) {
        const double d = j - 32;
        n.weights.values[j] = std::exp(-d * d / (2 * 8 * 8));
        xs[size_t(j)] = cx + slopeX * d;
        ys[size_t(j)] = cy - slopeY * d;
    }
    n.weights.ResetStatistics();
    n.x.SetXValues(xs.data());
    n.y.SetXValues(ys.data());
    return n;
}

} // namespace

// Twenty fragments of 64 momentum bins, rates over three decades: over 1e5
// events the counts per fragment follow the rate shares, and each fragment's
// events centre on its spot.
TEST_F(SamplerTest, EventsFollowTheRatesAndCentreOnTheSpots)
{
    constexpr int n = 20, events = 100000;
    double rate[n], none[n] = {};
    for (int i = 0; i < n; ++i) rate[i] = std::pow(10.0, 3.0 * i / (n - 1)); // 1 .. 1000 pps
    const double *weights[3] = {rate, none, none};
    IdentificationEventSampler sampler(n, true, weights);
    ASSERT_TRUE(sampler.ready[0]);
    const double s = 0.3, r = 0.4; // spread and resolution of x; y gets 2 and 1
    std::vector<double> spotX(n), spotY(n);
    for (int i = 0; i < n; ++i) {
        const Nuclide d = GaussianSpot(10 + 5 * i, 200 - 3 * i, 0.05, 0.08);
        ASSERT_TRUE(sampler.AddNuclide(i, d.weights, d.weights, d.x, d.y, s, 2, r, 1, spotX[size_t(i)],
                                       spotY[size_t(i)]));
        // Each point's weight stands for the interval behind it (bin j of a
        // histogram starts at point j): weights symmetric about point 32
        // put the median half a bin above it (0.05 and -0.08 per bin).
        EXPECT_NEAR(spotX[size_t(i)], 10 + 5 * i + 0.5 * 0.05, 0.005 * 0.05);
        EXPECT_NEAR(spotY[size_t(i)], 200 - 3 * i - 0.5 * 0.08, 0.005 * 0.08);
    }
    // The bounds: the extreme bins -+ 5 quadrature widths.
    EXPECT_NEAR(sampler.xMin, 10 - 0.05 * 32 - 5 * 0.5, 1e-9);
    EXPECT_NEAR(sampler.yMax, 200 + 0.08 * 32 + 5 * std::sqrt(5.0), 1e-9);

    std::vector<int> counts(n, 0);
    std::vector<double> sx(n, 0), sy(n, 0);
    for (int e = 0; e < events; ++e) {
        double x, y;
        const int k = sampler.DrawEvent(x, y);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, n);
        ++counts[size_t(k)];
        sx[size_t(k)] += x;
        sy[size_t(k)] += y;
    }
    double total = 0, chi2 = 0;
    for (double v : rate) total += v;
    for (int i = 0; i < n; ++i) {
        const double expected = events * rate[i] / total;
        chi2 += (counts[size_t(i)] - expected) * (counts[size_t(i)] - expected) / expected;
    }
    // 19 degrees of freedom: the 99.9 % point of the chi-square distribution
    // is 43.82 (Abramowitz and Stegun, Table 26.8).
    EXPECT_LT(chi2, 43.82);

    // Each fragment's mean within 4 standard errors of its spot; the width
    // of an event is the distribution's (8 bins times the slope) and the
    // smearing in quadrature.
    const double wx = std::sqrt(0.4 * 0.4 + s * s + r * r), wy = std::sqrt(0.64 * 0.64 + 4 + 1);
    for (int i = 0; i < n; ++i) {
        const double m = counts[size_t(i)];
        ASSERT_GT(m, 5) << i;
        EXPECT_NEAR(sx[size_t(i)] / m, spotX[size_t(i)], 4 * wx / std::sqrt(m)) << i;
        EXPECT_NEAR(sy[size_t(i)] / m, spotY[size_t(i)], 4 * wy / std::sqrt(m)) << i;
    }
}

// Each point's weight stands for the interval behind it: a weight 1 + j at
// the points j = 0..16 makes the intervals [j, j + 1] of j = 0..15 weigh
// 1 + j (total 136; the last point's weight ends no interval). By hand: the
// mean sum (1 + j)(j + 1/2) / 136 = 1428 / 136 = 10.5; the cumulative weight
// at point k is k (k + 1) / 2, 66 at 11 and 78 at 12, so the median (68)
// lies at 11 + 2 / 12; the variance sum (1 + j)((j + 1/2)^2 + 1/12) / 136 -
// 10.5^2 = 15.083 (a uniform spread inside each interval).
TEST_F(SamplerTest, EachWeightStandsForTheIntervalBehindItsPoint)
{
    DistributionCompression = 1;
    Nuclide d(16);
    std::vector<double> xs(17);
    for (int j = 0; j <= 16; ++j) {
        d.weights.values[j] = 1 + j;
        xs[size_t(j)] = j;
    }
    d.weights.ResetStatistics();
    d.x.SetXValues(xs.data());
    const double one[1] = {1};
    const double *weights[3] = {one, one, one};
    IdentificationEventSampler sampler(1, false, weights);
    double mx = -1, my = -1;
    ASSERT_TRUE(sampler.AddNuclide(0, d.weights, d.weights, d.x, d.x, 0, 0, 0, 0, mx, my));
    EXPECT_NEAR(mx, 11 + 2.0 / 12, 1e-12);
    const int events = 100000;
    double sum = 0;
    for (int e = 0; e < events; ++e) {
        double x, y;
        ASSERT_EQ(sampler.DrawEvent(x, y), 0);
        sum += x;
    }
    EXPECT_NEAR(sum / events, 10.5, 4 * std::sqrt(15.083 / events));
}

// The table by hand, "MCtransform" 2 over 8 intervals: 4 groups of the
// weights at points (0, 1), (2, 3), (4, 5), (6, 7), here 2, 0, 2, 2 (total
// 6; the weight at point 8 ends no group); the table's probabilities 0,
// 1/3, 1/3, 2/3, 1 at the source's abscissae of points 0, 2, 4, 6, 8. An
// empty group is a step of no probability. The bounds are the source's
// extreme abscissae, also those the table never reads (point 1 at -9), +-
// 5 widths. Without any weight the table is still made, its probabilities
// over 1: 0, 0, 0, 0, 1.
TEST_F(SamplerTest, TableOfGroupedWeightsByHand)
{
    DistributionCompression = 2;
    Nuclide d(8);
    const double w[9] = {1, 1, 0, 0, 2, 0, 1, 1, 5};
    std::vector<double> xs = {0, -9, 20, 30, 40, 50, 60, 70, 80};
    for (int j = 0; j <= 8; ++j) d.weights.values[j] = w[j];
    d.weights.ResetStatistics();
    d.x.SetXValues(xs.data());
    const double one[2] = {1, 1};
    const double *weights[3] = {one, one, one};
    IdentificationEventSampler sampler(2, false, weights);
    double mx = -1, my = -1;
    ASSERT_TRUE(sampler.AddNuclide(0, d.weights, d.weights, d.x, d.x, 0.3, 0.4, 0, 0, mx, my));
    const QuantileSampler &table = sampler.xSamplers[0];
    ASSERT_EQ(table.points, 4);
    const double probability[5] = {0, 1 / 3.0, 1 / 3.0, 2 / 3.0, 1}, value[5] = {0, 20, 40, 60, 80};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(table.table->x[i], probability[i], 1e-15) << i;
        EXPECT_EQ(table.table->values[i], value[i]) << i;
    }
    EXPECT_NEAR(mx, 50, 1e-12); // halfway between 1/3 (40) and 2/3 (60)
    EXPECT_NEAR(table.At(0.2), 12, 1e-12);
    EXPECT_NEAR(sampler.xMin, -9 - 5 * 0.3, 1e-12);
    EXPECT_NEAR(sampler.xMax, 80 + 5 * 0.3, 1e-12);
    EXPECT_NEAR(sampler.yMin, -9 - 5 * 0.4, 1e-12);

    Nuclide empty(8);
    empty.x.SetXValues(xs.data());
    ASSERT_TRUE(sampler.AddNuclide(1, empty.weights, empty.weights, empty.x, empty.x, 0, 0, 0, 0, mx, my));
    ASSERT_TRUE(sampler.HasNuclide(1));
    const double none[5] = {0, 0, 0, 0, 1};
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(sampler.xSamplers[1].table->x[i], none[i]) << i;
    EXPECT_NEAR(mx, 70, 1e-12);
}

// A non-negative observable (an energy loss close to 0 with a width larger
// than itself) never gives an event below 0; one that may be negative keeps
// its negative events. A table below 0 altogether gives 0, not less.
TEST_F(SamplerTest, NonNegativeObservablesNeverGoBelowZero)
{
    Nuclide d(4);
    std::vector<double> xs = {0, 0.25, 0.5, 0.75, 1};
    for (int j = 0; j <= 4; ++j) d.weights.values[j] = 1;
    d.weights.ResetStatistics();
    d.x.SetXValues(xs.data());
    const double w[2] = {1, 1};
    const double *weights[3] = {w, w, w};
    IdentificationEventSampler sampler(1, false, weights);
    double mx, my;
    ASSERT_TRUE(sampler.AddNuclide(0, d.weights, d.weights, d.x, d.x, 2, 2, 0, 0, mx, my));
    EXPECT_LT(sampler.xMin, -9);
    sampler.KeepNonNegative(true, false);
    EXPECT_EQ(sampler.xMin, 0);
    int negativeY = 0;
    for (int e = 0; e < 20000; ++e) {
        double x, y;
        ASSERT_EQ(sampler.DrawEvent(x, y), 0);
        ASSERT_GE(x, 0);
        negativeY += y < 0;
    }
    EXPECT_GT(negativeY, 20000 / 4);

    std::vector<double> below = {-3, -2.5, -2, -1.5, -1};
    d.x.SetXValues(below.data());
    IdentificationEventSampler negative(1, false, weights);
    ASSERT_TRUE(negative.AddNuclide(0, d.weights, d.weights, d.x, d.x, 0.1, 0.1, 0, 0, mx, my));
    negative.KeepNonNegative(true, true);
    for (int e = 0; e < 100; ++e) {
        double x, y;
        ASSERT_EQ(negative.DrawEvent(x, y), 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

// The time of flight over 30 m of 132Sn per momentum bin, from the bin's
// momentum by beta = p / sqrt(p^2 + M^2) (M = 132 x 931.494 MeV), rises as
// the momentum falls. Drawn correlated without smearing, every event lies on
// that curve, momentum and time from one uniform number; drawn uncorrelated
// the two are independent.
TEST_F(SamplerTest, CorrelatedDrawsUseOneUniformNumber)
{
    DistributionCompression = 1;
    const double M = 132 * 931.494, L = 30;
    auto tof = [&](double p) { return L / (p / std::hypot(p, M) * 0.299792458); };
    // Momenta around 200 MeV/u: gamma = 1 + 200 / 931.494, p = M beta gamma.
    const double gamma = 1 + 200 / 931.494, p0 = M * std::sqrt(gamma * gamma - 1);
    // beta = 0.56769 and the ToF 176.27 ns (L / (beta c)) at the centre.
    EXPECT_NEAR(tof(p0), 176.27, 0.005);
    Nuclide d(32);
    std::vector<double> ps(33), ts(33);
    for (int j = 0; j <= 32; ++j) {
        ps[size_t(j)] = p0 * (1 + 0.002 * (j - 16));
        ts[size_t(j)] = tof(ps[size_t(j)]);
        d.weights.values[j] = 1 + j % 5;
        if (j > 0) {
            EXPECT_LT(ts[size_t(j)], ts[size_t(j) - 1]); // more momentum, less time
        }
    }
    d.weights.ResetStatistics();
    d.x.SetXValues(ps.data());
    d.y.SetXValues(ts.data());
    const double w[1] = {1};
    const double *weights[3] = {w, w, w};
    auto onCurve = [&](double p, double t) {
        const size_t j = size_t(std::upper_bound(ps.begin(), ps.end(), p) - ps.begin());
        if (j == 0 || j >= ps.size()) return std::fabs(t - tof(p)) < 1e-9;
        const double f = (p - ps[j - 1]) / (ps[j] - ps[j - 1]);
        return std::fabs(t - (ts[j - 1] + f * (ts[j] - ts[j - 1]))) < 1e-9;
    };
    for (bool correlated : {true, false}) {
        IdentificationEventSampler sampler(1, correlated, weights);
        double mx, my;
        ASSERT_TRUE(sampler.AddNuclide(0, d.weights, d.weights, d.x, d.y, 0, 0, 0, 0, mx, my));
        const int32_t before = RandomDrawCounter;
        int off = 0;
        for (int e = 0; e < 1000; ++e) {
            double p, t;
            ASSERT_EQ(sampler.DrawEvent(p, t), 0);
            off += !onCurve(p, t);
        }
        // Without smearing an event draws the nuclide and its place in the
        // bins: two uniform numbers, three when the axes draw their own.
        EXPECT_EQ(RandomDrawCounter - before, correlated ? 2000 : 3000);
        if (correlated) {
            EXPECT_EQ(off, 0);
        } else {
            EXPECT_GT(off, 900);
        }
    }
}

// Weight sets: one that weighs nothing is never switched to; a nuclide added
// while the active set gave it and those before it nothing has no samplers.
TEST_F(SamplerTest, WeightSetsAndUnpreparedNuclides)
{
    const double rate[3] = {0, 1, 1}, gamma[3] = {1, 0, 0}, none[3] = {0, -777, 0};
    const double *weights[3] = {rate, gamma, none};
    IdentificationEventSampler sampler(3, false, weights);
    EXPECT_TRUE(sampler.Usable(0));
    EXPECT_TRUE(sampler.Usable(1));
    EXPECT_FALSE(sampler.Usable(2)); // a total below 0
    Nuclide d = GaussianSpot(1, 1, 0.01, 0.01);
    double mx, my;
    EXPECT_FALSE(sampler.AddNuclide(0, d.weights, d.weights, d.x, d.y, 0, 0, 0, 0, mx, my));
    EXPECT_TRUE(sampler.AddNuclide(1, d.weights, d.weights, d.x, d.y, 0, 0, 0, 0, mx, my));
    EXPECT_TRUE(sampler.AddNuclide(2, d.weights, d.weights, d.x, d.y, 0, 0, 0, 0, mx, my));
    EXPECT_EQ(sampler.SelectWeights(2), 0);
    EXPECT_EQ(sampler.SelectWeights(1), 1);
    for (int e = 0; e < 50; ++e) {
        double x, y;
        EXPECT_EQ(sampler.DrawEvent(x, y), -1); // nuclide 0 only, never prepared
    }
    EXPECT_EQ(sampler.SelectWeights(-1), 1);
    EXPECT_EQ(sampler.SelectWeights(0), 0);
    int last = 0;
    for (int e = 0; e < 2000; ++e) {
        double x, y;
        const int k = sampler.DrawEvent(x, y);
        EXPECT_TRUE(k == 1 || k == 2);
        last += k == 2;
    }
    EXPECT_NEAR(last, 1000, 4 * std::sqrt(500.0));

    IdentificationEventSampler nothing(2, false, nullptr);
    double x = 5, y = 5;
    EXPECT_EQ(nothing.DrawEvent(x, y), -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// ---- the block snapshot ----

namespace {

class SnapshotTest : public TransportTest
{
protected:
    BLOCK *dipole = nullptr, *drift = nullptr, *cup = nullptr, *behind = nullptr;
    void SetUp() override
    {
        TransportTest::SetUp();
        dipole = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        static_cast<BLOCK_Optic *>(dipole)->SetBrho(2);
        drift = MakeBlock(BLOCK::Drift, "Q", nullptr);
        cup = MakeBlock(BLOCK::FaradayCup, "F", nullptr);
        behind = MakeBlock(BLOCK::Drift, "After", nullptr);
        Layout();
        // The matter of the target and the stripper leaves every factor 1.
        TransportStepObserver = [](TransportStep s, BLOCK *b, Ccalc &, double r) {
            if (s == TransportStep::TargetMatter || s == TransportStep::StripperMatter)
                if (auto *m = dynamic_cast<BLOCK_Compound *>(b))
                    m->UnreactedFactor = m->ChargeStateFactor = m->UnstoppedFactor = 1;
            return r;
        };
    }
};

} // namespace

// The snapshot takes the carried set on a uniform momentum grid over the
// range with intensity: X, Y and the two momentum spreads per bin, and the
// block's mean widths.
TEST_F(SnapshotTest, CapturesTheSetPerMomentumBin)
{
    DistributionSet &set = Target()->TargetDistributionSet;
    const int n = set.pointCount;
    ASSERT_GT(n, 4);
    // Momenta 9000 .. 9400 MeV/c (not uniform), intensity 1 .. 2, X = 0.01 mm
    // per MeV/c from 9200, Y = -1 mm, spreads 3 and 5 MeV/c.
    std::vector<double> p(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) p[size_t(i)] = 9000 + 400 * std::pow(double(i) / n, 1.3);
    for (int k = 0; k < SetColumnCount; ++k) set.Column(k).SetXValues(p.data());
    set.argument = ColumnMomentum;
    for (int i = 0; i <= n; ++i) {
        set.Column(ColumnIntensity).values[i] = 1 + double(i) / n;
        set.Column(ColumnMomentum).values[i] = p[size_t(i)];
        set.Column(ColumnX).values[i] = 0.01 * (p[size_t(i)] - 9200);
        set.Column(ColumnY).values[i] = -1;
        set.Column(ColumnMomentumDown).values[i] = 3;
        set.Column(ColumnMomentumUp).values[i] = 5;
    }
    set.valid = 0;
    const DistributionSet before(set);
    drift->ApertureX.PositionWidth = 2.5;
    drift->ApertureY.PositionWidth = 1.5;
    drift->MeanMomentumSpread[1] = 4;
    drift->ApertureY.MeanPositionSpread[0] = 0.7;

    BlockSnapshot snapshot(drift);
    EXPECT_EQ(snapshot.Capture(dipole), 0);
    EXPECT_FALSE(snapshot.captured);
    ASSERT_EQ(snapshot.Capture(drift), 1);
    EXPECT_TRUE(snapshot.captured);
    const distribution &w = *snapshot.weights;
    EXPECT_NEAR(w.first, 9000, 1e-9);
    EXPECT_NEAR(w.last, 9400, 1e-9);
    for (int j = 0; j <= w.n; ++j) {
        const double pj = w.Abscissa(j);
        // Linear columns stay exact on the new grid.
        EXPECT_NEAR(snapshot.positions[0]->x[j], 0.01 * (pj - 9200), 1e-9) << j;
        EXPECT_NEAR(snapshot.positions[1]->x[j], -1, 1e-9);
        EXPECT_NEAR(snapshot.positions[2]->x[j], 3, 1e-9);
        EXPECT_NEAR(snapshot.positions[3]->x[j], 5, 1e-9);
        for (const distribution2 *a : snapshot.positions) EXPECT_EQ(a->values[j], w.values[j]);
        EXPECT_GT(w.values[j], 0.99);
    }
    EXPECT_EQ(snapshot.widths[0], 2.5);
    EXPECT_EQ(snapshot.widths[1], 1.5);
    EXPECT_EQ(snapshot.spreads[1], 4);
    EXPECT_EQ(snapshot.spreads[4], 0.7);
    // The carried set is left as it was.
    EXPECT_EQ(set.valid, 0);
    for (int k = 0; k < SetColumnCount; ++k)
        for (int i = 0; i <= n; ++i) {
            ASSERT_EQ(set.Column(k).x[i], before.Column(k).x[i]);
            ASSERT_EQ(set.Column(k).values[i], before.Column(k).values[i]);
        }

    snapshot.Clear();
    EXPECT_FALSE(snapshot.captured);
    EXPECT_EQ(snapshot.weights->MaxValue(), 0);
    EXPECT_EQ(snapshot.widths[0], 0);
}

// Handed to the transport, the snapshot catches the fragment where it
// passes the watched block, changes nothing of the result, and catches
// nothing at a block the fragment never reaches.
TEST_F(SnapshotTest, TheTransportHandsItsBlocksToTheSnapshot)
{
    Ccalc plain = Fragment(16, 26, 10);
    plain.Transport(nullptr, nullptr, 0, true, false);
    ASSERT_GT(plain.values[Ccalc::RateColumn], 0);

    BlockSnapshot atDrift(drift), atBehind(behind);
    Ccalc f = Fragment(16, 26, 10);
    f.Transport(&atDrift, nullptr, 0, true, false);
    EXPECT_TRUE(atDrift.captured);
    EXPECT_GT(atDrift.weights->MaxValue(), 0);
    EXPECT_GT(atDrift.weights->last, atDrift.weights->first);
    for (int i = 0; i < f.valueCount; ++i) EXPECT_EQ(f.values[i], plain.values[i]) << i;

    Ccalc g = Fragment(16, 26, 10);
    g.Transport(&atBehind, nullptr, 0, true, false); // the walk ends at the cup
    EXPECT_FALSE(atBehind.captured);
    EXPECT_EQ(atBehind.weights->MaxValue(), 0);
}
