#include "core/distributions/distribution_set.h"

#include "core/nuclei/element.h"
#include "core/nuclei/nuclei_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// A set on momenta 950 .. 1150 MeV/c whose intensity is a bump between 1000
// and 1100 (0 elsewhere), energy p^2/2000 (rising with p), X = 3 - p/100
// (falling with p) and the other columns simple functions of p.
void Fill(DistributionSet &set)
{
    const int n = set.pointCount;
    distribution2 &p = set.Column(ColumnMomentum);
    p.SetRange(950, 1150);
    set.SyncGrids();
    for (int k = 0; k <= n; ++k) {
        const double x = p.x[k];
        set.Column(ColumnIntensity).values[k] =
            x > 1000 && x < 1100 ? std::sin(M_PI * (x - 1000) / 100) : 0.0;
        set.Column(ColumnEnergy).values[k] = x * x / 2000;
        set.Column(ColumnX).values[k] = 3 - x / 100;
        for (int c = ColumnY; c < set.count; ++c) set.Column(c).values[k] = c + 0.001 * x;
    }
    for (int c = 0; c < set.count; ++c) set.Column(c).ResetStatistics();
}

struct Snapshot
{
    std::vector<std::vector<double>> x, v;
    explicit Snapshot(const DistributionSet &set)
    {
        for (int c = 0; c < set.count; ++c) {
            const distribution2 &d = set.Column(c);
            x.emplace_back(d.x, d.x + d.n + 1);
            v.emplace_back(d.values, d.values + d.n + 1);
        }
    }
};
} // namespace

TEST(DistributionSet, ConstructionCopiesAndRefusedArguments)
{
    DistributionSet set;
    EXPECT_EQ(set.count, 15);
    EXPECT_EQ(set.pointCount, DistributionPointCount);
    EXPECT_EQ(set.argument, ColumnMomentum);
    EXPECT_FALSE(set.valid);
    EXPECT_EQ(set.nucleus->Z, 14);
    EXPECT_TRUE(set.nucleus->natural);
    const char *names[] = {"e4I",  "e4P",  "e4E",  "e4X",   "e4Y",   "e4AX",  "e4AY", "e4Pd",
                           "e4Pu", "e4Ed", "e4Eu", "e4dXd", "e4dXu", "e4dYd", "e4dYu"};
    for (int c = 0; c < 15; ++c) {
        EXPECT_STREQ(set.Column(c).name, names[c]);
        EXPECT_EQ(set.Column(c).n, set.pointCount);
    }
    const int32_t *saved = SecTargetPointCount;
    const int32_t eight = 8;
    SecTargetPointCount = &eight;
    DistributionSet secondary(15, 2);
    EXPECT_EQ(secondary.pointCount, 8);
    SecTargetPointCount = saved;
    // A count beyond the 15 named columns is held at 15 (no name read past the
    // table); a set of fewer columns converts nothing it does not have.
    DistributionSet wide(20, 0);
    EXPECT_EQ(wide.count, 15);
    EXPECT_STREQ(wide.Column(14).name, "e4dYu");
    DistributionSet narrow(2, 0);
    EXPECT_EQ(narrow.count, 2);
    narrow.MomentumFromEnergy(true);
    narrow.EnergyFromMomentum(true);
    EXPECT_EQ(narrow.Column(ColumnMomentum).values[0], 0);

    Fill(set);
    set.ownerValue = 5;
    const Snapshot before(set);
    for (int refused : {0, 7, 8, 14, 15, -1}) {
        set.SetArgument(refused, true);
        EXPECT_EQ(set.argument, ColumnMomentum) << refused;
        EXPECT_FALSE(set.valid) << refused;
    }
    const Snapshot after(set);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.v, after.v);

    DistributionSet copy(set);
    EXPECT_EQ(copy.ownerValue, 0); // the owner's value is never copied
    EXPECT_EQ(Snapshot(copy).v, before.v);
    secondary.CopyFrom(set); // other point count: the columns are rebuilt
    EXPECT_EQ(secondary.pointCount, set.pointCount);
    EXPECT_EQ(Snapshot(secondary).x, before.x);
    EXPECT_STREQ(secondary.Column(ColumnEnergy).name, "e4E");
    EXPECT_TRUE(set.HasContent());
    EXPECT_EQ(set.ColumnSigma(ColumnIntensity), -777);
}

TEST(DistributionSet, SwitchingTheArgumentAndBackRestoresNamesAndValues)
{
    DistributionSet set;
    Fill(set);
    const Snapshot before(set);
    // Momentum -> energy: every column is now a function of the energy.
    set.SetArgument(ColumnEnergy, false);
    EXPECT_EQ(set.argument, ColumnEnergy);
    EXPECT_STREQ(set.Column(ColumnMomentum).name, "e4P");
    EXPECT_STREQ(set.Column(ColumnEnergy).name, "e4E");
    const distribution2 &e = set.Column(ColumnEnergy);
    for (int k = 0; k <= e.n; ++k) {
        EXPECT_EQ(e.values[k], e.x[k]);
        EXPECT_NEAR(set.Column(ColumnMomentum).values[k], std::sqrt(2000 * e.x[k]), 1e-9);
        EXPECT_EQ(set.Column(ColumnX).x[k], e.x[k]);
    }
    // ... and back, through the falling position too: everything as before.
    for (int via : {ColumnMomentum, ColumnX, ColumnMomentum}) {
        set.SetArgument(via, false);
        for (int c = 0; c < 15; ++c) EXPECT_STREQ(set.Column(c).name, DistributionSetColumnNames[c]);
    }
    const distribution2 &x = set.Column(ColumnX);
    EXPECT_EQ(x.Direction(), 1);
    const Snapshot after(set);
    for (int c = 0; c < 15; ++c)
        for (int k = 0; k <= set.pointCount; ++k) {
            EXPECT_DOUBLE_EQ(after.x[c][k], before.x[c][k]) << c << " " << k;
            EXPECT_DOUBLE_EQ(after.v[c][k], before.v[c][k]) << c << " " << k;
        }
    EXPECT_FALSE(set.valid);
}

TEST(DistributionSet, RegridSpansTheRangeOfNonZeroIntensity)
{
    DistributionSet set;
    Fill(set);
    set.SetArgument(ColumnMomentum, true); // same argument: only the regrid
    ASSERT_TRUE(set.valid);
    const int n = set.pointCount;
    // The bump is non-zero strictly between 1000 and 1100; the outermost grid
    // points inside are 1003.125 and 1096.875 (step 200/64 = 3.125).
    for (int c = 0; c < 15; ++c) {
        const distribution2 &d = set.Column(c);
        EXPECT_NEAR(d.x[0], 1003.125, 1e-9) << c;
        EXPECT_NEAR(d.x[n], 1096.875, 1e-9) << c;
        for (int k = 1; k <= n; ++k) EXPECT_NEAR(d.x[k] - d.x[k - 1], 93.75 / n, 1e-9);
    }
    for (int k = 0; k <= n; ++k) {
        const double p = set.Column(ColumnMomentum).x[k];
        EXPECT_EQ(set.Column(ColumnMomentum).values[k], p);
        // Linear interpolation of p^2/2000 on the old step 3.125: error below
        // h^2/8 * (1/1000) = 1.2e-3.
        EXPECT_NEAR(set.Column(ColumnEnergy).values[k], p * p / 2000, 1.3e-3);
        EXPECT_NEAR(set.Column(ColumnX).values[k], 3 - p / 100, 1e-9);
    }
    // Intensity-weighted RMS widths: X = 3 - p/100 and Y = 4 + p/1000 are
    // linear in p, so their widths are in the ratio 10 : 1. The argument
    // column takes the intensity's own width: a half-sine bump of width 100
    // has RMS 100 sqrt(1/4 - 2/pi^2) = 21.77 (a little less when cut to
    // 93.75).
    EXPECT_NEAR(set.ColumnSigma(ColumnX), 10 * set.ColumnSigma(ColumnY), 1e-9);
    EXPECT_GT(set.ColumnSigma(ColumnX), 0.1);
    const double sigmaP = set.ColumnSigma(ColumnMomentum);
    EXPECT_LT(sigmaP, 21.77);
    EXPECT_GT(sigmaP, 21.0);

    // An empty intensity: nothing changes, the set stays not valid.
    DistributionSet empty;
    Fill(empty);
    empty.Column(ColumnIntensity).Clear();
    const Snapshot before(empty);
    empty.Regrid();
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(Snapshot(empty).x, before.x);
}

TEST(DistributionSet, AdoptTakesEveryOtherPointOrReadsTheCoarserSet)
{
    const int32_t *saved = SecTargetPointCount;
    const int32_t fineCount = 128, coarseCount = 32;
    SecTargetPointCount = &fineCount;
    DistributionSet fine(15, 2);
    SecTargetPointCount = &coarseCount;
    DistributionSet coarse(15, 2);
    SecTargetPointCount = saved;
    Fill(fine);
    Fill(coarse);

    DistributionSet target; // 64 intervals
    ASSERT_EQ(target.pointCount, 64);
    target.Adopt(fine);
    EXPECT_EQ(target.pointCount, 64);
    for (int c = 0; c < 15; ++c)
        for (int j = 0; j <= 64; ++j) {
            EXPECT_EQ(target.Column(c).x[j], fine.Column(c).x[2 * j]);
            EXPECT_EQ(target.Column(c).values[j], fine.Column(c).values[2 * j]);
        }

    DistributionSet finer;
    finer.Adopt(coarse); // 32 -> 64: uniform over 950..1150, linear lookups
    for (int j = 0; j <= 64; ++j) {
        const double p = 950 + 200.0 * j / 64;
        EXPECT_NEAR(finer.Column(ColumnMomentum).x[j], p, 1e-9);
        EXPECT_NEAR(finer.Column(ColumnX).values[j], 3 - p / 100, 1e-9);
    }
    DistributionSet other(14); // other column count: refused
    const Snapshot before(finer);
    finer.Adopt(other);
    EXPECT_EQ(Snapshot(finer).v, before.v);
}

class DistributionSetKinematics : public NucleiEnvironment
{
};

TEST_F(DistributionSetKinematics, MomentumAndEnergyColumnsWithTheirSpreads)
{
    DistributionSet set(15, 0);
    set.nucleus->Set(6, 6, 6); // 12C, fully stripped
    distribution2 &e = set.Column(ColumnEnergy);
    e.values[0] = 100;
    e.values[1] = -5;
    set.Column(ColumnEnergyDown).values[0] = 0.01;
    set.Column(ColumnEnergyUp).values[0] = 0.01;
    set.MomentumFromEnergy(true);
    // Ion mass M = 12 u - 6 electrons (0.51099891/931.494061 u each) = 11.9967085 u
    // (electron binding of 1 keV neglected); kinetic energy T = 100 MeV/u x M =
    // 1199.671 MeV, rest energy E0 = M x 931.494061 = 11174.863 MeV:
    // p = sqrt(T (T + 2 E0)) = 5315.216 MeV/c.
    const double p = set.Column(ColumnMomentum).values[0];
    EXPECT_NEAR(p, 5315.216, 0.002);
    // dp/dE per nucleon = M (T + E0)/p = 27.930: spreads of 0.01 MeV/u give 0.2793.
    EXPECT_NEAR(set.Column(ColumnMomentumDown).values[0], 0.27930, 2e-5);
    EXPECT_NEAR(set.Column(ColumnMomentumUp).values[0], 0.27930, 2e-5);
    // A negative energy becomes 0 in both columns.
    EXPECT_EQ(e.values[1], 0);
    EXPECT_EQ(set.Column(ColumnMomentum).values[1], 0);

    // Back: the energy from the momentum, spreads from the momentum spreads.
    set.Column(ColumnEnergy).values[0] = 0;
    set.EnergyFromMomentum(false);
    EXPECT_NEAR(e.values[0], 100, 1e-9);
    EXPECT_NEAR(set.Column(ColumnEnergyDown).values[0], 0.01, 1e-8);
    EXPECT_NEAR(set.Column(ColumnEnergyUp).values[0], 0.01, 1e-8);
}

// On grids of every size every column is regridded at every point of the new
// grid. The momentum of the set above as a function of its energy is
// sqrt(2000 E), whose second derivative is at most f'' = sqrt(2000)/4 E^-3/2 at
// the lowest energy: a straight line over a step h misses it by at most
// h^2/8 f''. Against that closed form the columns keep within the line's error
// over the set's own grid, from which they are read (steps below
// 1150 x 200 / 1000 / n MeV/u), on fine grids too. The intensity keeps every
// point, bit for bit as the full regrid gives it.
TEST(DistributionSet, FineGridsRegridEveryColumnAtEveryPoint)
{
    const int32_t *saved = SecTargetPointCount;
    for (const int32_t n : {64, 256, 1024}) {
        SecTargetPointCount = &n;
        DistributionSet set(15, 2);
        SecTargetPointCount = saved;
        ASSERT_EQ(set.pointCount, n);
        Fill(set);
        DistributionSet unregridded(set);
        set.SetArgument(ColumnEnergy, true);
        ASSERT_TRUE(set.valid);
        unregridded.SetArgument(ColumnEnergy, false);
        const distribution2 &e = set.Column(ColumnEnergy);
        distribution2 intensity(unregridded.Column(ColumnIntensity));
        intensity.ResampleOnto(e, 2, true, false, true);
        const double lo = e.x[0];
        const double curvature = std::sqrt(2000.0) / 4 * std::pow(lo, -1.5);
        const double own = 1150.0 * 200 / 1000 / n;
        const double bound = own * own / 8 * curvature;
        double worst = 0;
        for (int k = 0; k <= n; ++k) {
            EXPECT_EQ(set.Column(ColumnIntensity).values[k], intensity.values[k]) << n << " " << k;
            const double p = std::sqrt(2000 * e.x[k]);
            worst = std::max(worst, std::fabs(set.Column(ColumnMomentum).values[k] - p));
            EXPECT_NEAR(set.Column(ColumnX).values[k], 3 - p / 100, bound / 100) << n << " " << k;
            EXPECT_NEAR(set.Column(ColumnY).values[k], ColumnY + 0.001 * p, bound / 1000) << n << " " << k;
        }
        EXPECT_LE(worst, bound) << n;
        std::printf("%d intervals: largest momentum difference %.3g MeV/c (bound %.3g)\n", n, worst, bound);
    }
}
