// The event sources of the Monte-Carlo plots fed with known distributions:
// the identification sampler (nuclide by weight, observables by inverse
// cumulative draws), the two-body event's combination of its particles and
// the codes of a transmission source.
#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "optics/calculated_fragment.h"
#include "transmission/mc_identification_sampler.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_transmission.h"
#include "transmission/mc_two_body.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

namespace {

// Weights 1 at every point of 0..10 (100 intervals) and abscissae on the same grid.
struct Uniform
{
    distribution weights{0, 10, 100};
    distribution2 source{0, 10, 100};
    Uniform()
    {
        // 100 intervals have 101 grid points, so the loop includes index 100; stopping earlier
        // would leave the last point at x = 10 without its weight.
        for (int i = 0; i <= 100; ++i) weights.values[i] = 1;
        weights.ResetStatistics();
    }
};

} // namespace

TEST(IdentificationSampler, NuclidesByWeightAndUniformObservables)
{
    // A global setting, put back on the test's last line so that later tests do not inherit the
    // value 1.
    const int savedCompression = DistributionCompression;
    DistributionCompression = 1;
    // One array per weight set, one entry per nuclide: set 0 weighs them 1 : 3, set 1 has no
    // weight at all, and set 2 leaves only nuclide 0.
    const double rate[2] = {1, 3}, gamma[2] = {0, 0}, detected[2] = {2, 0};
    const double *weights[3] = {rate, gamma, detected};
    IdentificationEventSampler sampler(2, false, weights);
    EXPECT_TRUE(sampler.ready[0]);
    EXPECT_FALSE(sampler.ready[1]);
    Uniform u;
    double mx = -1, my = -1;
    sampler.AddNuclide(0, u.weights, u.weights, u.source, u.source, 0, 0, 0, 0, mx, my);
    EXPECT_NEAR(mx, 5, 1e-9); // the median of a uniform 0..10
    EXPECT_NEAR(my, 5, 1e-9);
    sampler.AddNuclide(1, u.weights, u.weights, u.source, u.source, 0.3, 0.4, 0, 0, mx, my);
    // The plot limits widen by five of the widths passed in: 0 - 5 * 0.3 = -1.5 in x and 10 + 5 *
    // 0.4 = 12 in y.
    EXPECT_DOUBLE_EQ(sampler.xMin, -5 * 0.3);
    EXPECT_DOUBLE_EQ(sampler.yMax, 10 + 5 * 0.4);

    const int n = 40000;
    int second = 0;
    double sx = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        const int k = sampler.DrawEvent(x, y);
        ASSERT_TRUE(k == 0 || k == 1);
        second += k;
        // Nuclide 0 was added with zero widths, so its draws must stay within the grid; those of
        // nuclide 1 are smeared and may leave it.
        if (k == 0) {
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 10);
            sx += x;
            sxx += x * x;
        }
    }
    // 1 : 3 by weight; nuclide 0 uniform on 0..10: mean 5, variance 100 / 12.
    const double p = second / double(n);
    // Four standard errors: sqrt(0.75 * 0.25 / 40000) is about 0.0022, so p may be off by about
    // 0.009.
    EXPECT_NEAR(p, 0.75, 4 * std::sqrt(0.75 * 0.25 / n));
    const double m = n - second, mean = sx / m, var = sxx / m - mean * mean;
    EXPECT_NEAR(mean, 5, 4 * std::sqrt(100.0 / 12 / m));
    // About 10000 draws belong to nuclide 0, which gives the variance a standard error near 0.075;
    // 0.2 is some 2.7 of them.
    EXPECT_NEAR(var, 100.0 / 12, 0.2);

    EXPECT_EQ(sampler.SelectWeights(1), 0); // set 1 weighs nothing
    EXPECT_EQ(sampler.SelectWeights(2), 2);
    for (int i = 0; i < 100; ++i) {
        double x, y;
        EXPECT_EQ(sampler.DrawEvent(x, y), 0); // only nuclide 0 weighs in set 2
    }
    // Only sets 0 to 2 exist; the index 7 is answered with 2, the set already in use.
    EXPECT_EQ(sampler.SelectWeights(7), 2);
    DistributionCompression = savedCompression;
}

TEST(IdentificationSampler, CorrelatedDrawsShareTheirUniformNumber)
{
    const double w[1] = {1};
    const double *weights[3] = {w, w, w};
    IdentificationEventSampler sampler(1, true, weights);
    Uniform u;
    double mx, my;
    sampler.AddNuclide(0, u.weights, u.weights, u.source, u.source, 0, 0, 0, 0, mx, my);
    for (int i = 0; i < 200; ++i) {
        double x, y;
        ASSERT_EQ(sampler.DrawEvent(x, y), 0);
        // Exact equality holds only because both observables also have the same distribution and
        // no width: one uniform number then gives one abscissa.
        EXPECT_DOUBLE_EQ(x, y);
    }
    IdentificationEventSampler empty(1, false, weights);
    double x = 7, y = 7;
    EXPECT_EQ(empty.DrawEvent(x, y), -1); // no samplers were built
}

TEST(TwoBodyEvent, CombinesItsParticles)
{
    // Replaces the particle generation by fixed codes and coordinates, so that only the combining
    // in GenerateEvent is tested. The flag doubles as the index: false takes codes[0], the
    // fragment, and true codes[1], the partner.
    struct Stand : TwoBodyMC
    {
        int codes[2] = {1, 1};
        int GenerateParticle(bool partner, double &x, double &y) override
        {
            x = partner ? 2 : 1;
            y = partner ? 20 : 10;
            return codes[partner];
        }
    };
    // With the partner plotted, the result counts the particles that passed: codes -3 and 1 give
    // 1, two failures give 0. When both must pass, a single failure gives BothRequired instead.
    const struct
    {
        bool partner, both;
        int fragment, other, result;
    } cases[] = {
        {false, false, 1, 1, 1}, {true, false, 1, 1, 2},   {true, false, -3, 1, 1},
        {true, false, 1, -3, 1}, {true, false, -3, -3, 0}, {true, true, 1, -3, TwoBodyMC::BothRequired},
        {true, true, 1, 1, 2},
    };
    for (const auto &c : cases) {
        Stand g;
        g.plotPartner = c.partner;
        g.bothMustPass = c.both;
        g.codes[0] = c.fragment;
        g.codes[1] = c.other;
        double x1, y1, x2 = 0, y2 = 0;
        EXPECT_EQ(g.GenerateEvent(x1, y1, x2, y2), c.result) << c.partner << c.both << c.fragment << c.other;
        // A failed particle's coordinate is set to -777. The one that passed keeps its own, even
        // when the event as a whole is rejected with BothRequired.
        EXPECT_EQ(x1, c.fragment > 0 ? 1 : -777);
        if (c.partner) {
            EXPECT_EQ(x2, c.other > 0 ? 2 : -777);
        }
    }
}

TEST(TransmissionSource, PreparationCodesAndRelease)
{
    const QString savedFile = InputRaysFile;
    MCtransmission fromFile;
    fromFile.raysFromFile = true;
    InputRaysFile = QDir::temp().filePath("wavo_no_such_rays_file.inrays");
    EXPECT_EQ(fromFile.Prepare(), -100);
    EXPECT_FALSE(fromFile.ready);
    QTemporaryFile rays;
    ASSERT_TRUE(rays.open());
    rays.write("6 6 6 0 0 0 0 0 0 0 0 100 0\n");
    // Closing flushes the line to disk; the temporary file itself stays until the object is
    // destroyed, so it can be opened by name below.
    rays.close();
    InputRaysFile = rays.fileName();
    // The same object is prepared again after its failure: the earlier -100 does not stick.
    EXPECT_EQ(fromFile.Prepare(), 100);
    EXPECT_NE(fromFile.raysFile, nullptr);
    fromFile.Release();
    EXPECT_EQ(fromFile.raysFile, nullptr);
    InputRaysFile = savedFile;

    MCtransmission source(Ccalc(6, 6), 0, 2);
    EXPECT_EQ(source.Prepare(), 1);
    double x = 5, y = 5;
    // A Prepare code of 1 is therefore not enough to trace events. The call also overwrites x, 5
    // before, with 0.
    EXPECT_EQ(source.TraceEvent(x, y), MCtransmission::NotReady); // no beam to draw from
    EXPECT_EQ(x, 0);
    EXPECT_EQ(MCtransmission().Prepare(), -101);
    // The range goes one code beyond each end, so -914 and -909 must give false and the four
    // between them true.
    for (int code = -914; code <= -909; ++code)
        EXPECT_EQ(MCtransmission::InputRaysEnded(code), code >= -913 && code <= -910) << code;
}
