// The reaction-product map's transformations on small hand-made maps: the
// rotations, the energy changes, the cuts and the rebuild of the energy
// distribution; the fissile-nucleus snapshot and the class energies.
#include "reactions/reaction_product_map.h"

#include "files/globals.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_cs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An 8-interval map over +-40 mrad: intensity i + 10 j on the fast branch,
// 2 (i + 10 j) on the slow branch, energies 100 + i (fast) and 50 + j (slow).
class ProductMapTest : public ::testing::Test
{
protected:
    ReactionProductMap map;
    void SetUp() override
    {
        map.SetSize(8);
        map.R = 40;
        map.axisX->SetRange(-40, 40);
        map.axisY->SetRange(-40, 40);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                const int c = map.Cell(i, j);
                map.maps[0][c] = i + 10 * j;
                map.maps[1][c] = 2 * (i + 10 * j);
                map.maps[2][c] = 100 + i;
                map.maps[3][c] = 50 + j;
            }
    }
};

TEST_F(ProductMapTest, SizingKeepsAnEqualSizeAndEmptiesAnother)
{
    map.SetSize(8);
    EXPECT_EQ(map.maps[0][map.Cell(3, 2)], 23);
    map.SetSize(4);
    EXPECT_EQ(map.NP, 4);
    ASSERT_EQ(map.maps[2].size(), 25u);
    for (const auto &m : map.maps)
        for (double v : m) EXPECT_EQ(v, 0);
    EXPECT_EQ(map.energy->n, 4);
    map.Clear();
    EXPECT_FALSE(map.HasMaps());
    EXPECT_EQ(map.ProjectMap(0, 0, false, false, false), nullptr);
    EXPECT_EQ(map.ApplyCut(2, 0, distribution(-1, 1, 4)), -777);
    EXPECT_EQ(map.CutEnergyWindow(2, 100, 5), -777);
}

TEST_F(ProductMapTest, MirrorAndTransposeTwiceRestoreTheMap)
{
    const std::vector<double> original = map.maps[0];
    map.Transpose(0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 2)], 32);
    map.Transpose(0);
    EXPECT_EQ(map.maps[0], original);
    map.Mirror(0, 0);
    EXPECT_EQ(map.maps[0][map.Cell(0, 1)], 18);
    map.Mirror(0, 1);
    EXPECT_EQ(map.maps[0][map.Cell(0, 0)], 88);
    map.Mirror(0, 0);
    map.Mirror(0, 1);
    EXPECT_EQ(map.maps[0], original);
    // The whole-map forms also turn the axes.
    map.axisX->SetRange(-40, 20);
    map.MirrorAll(0);
    EXPECT_DOUBLE_EQ(map.axisX->first, -20);
    EXPECT_DOUBLE_EQ(map.axisX->last, 40);
    map.TransposeAll();
    EXPECT_DOUBLE_EQ(map.axisY->first, -20);
    EXPECT_DOUBLE_EQ(map.axisX->first, -40);
}

TEST_F(ProductMapTest, ProjectionsSumTheCellsAlongTheOtherAxis)
{
    const distribution *x = map.ProjectMap(0, 0, false, false, false);
    ASSERT_NE(x, nullptr);
    // Column i: sum over j of (i + 10 j) = 9 i + 360.
    for (int i = 0; i <= 8; ++i) EXPECT_DOUBLE_EQ(x->values[i], 9 * i + 360);
    map.ProjectMap(1, 0, true, false, false);
    EXPECT_DOUBLE_EQ(x->values[2], 3 * (18 + 360));
    // Integral: sum of all cells (81 * 4 + 10 * 81 * 4 = 3564) times both steps (10 mrad).
    EXPECT_DOUBLE_EQ(map.MapIntegral(0), 3564 * 100.0);
}

TEST_F(ProductMapTest, EnergyShiftBelowZeroEmptiesTheCell)
{
    map.ShiftMaps(-103.5);
    // Fast energies 100..108 become -3.5..4.5: cells i <= 3 lose energy and intensity.
    EXPECT_EQ(map.maps[2][map.Cell(3, 5)], 0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 5)], 0);
    EXPECT_DOUBLE_EQ(map.maps[2][map.Cell(4, 5)], 0.5);
    EXPECT_EQ(map.maps[0][map.Cell(4, 5)], 54);
    // The slow branch (50..58) is gone entirely.
    for (double v : map.maps[1]) EXPECT_EQ(v, 0);
    EXPECT_EQ(map.SetEnergyCell(0, 0, 1), -1);
}

TEST_F(ProductMapTest, EnergyWindowKeepsTheCellsInside)
{
    // Fast energies 100..108, a window 104 +- 2.4 % (101.5 .. 106.5), sharp
    // edges (the blur is half the energy step, here 1/16 MeV/u): only the
    // columns 102..106 stay; the slow branch (50..58) is cut.
    map.energy->SetRange(0, 1);
    const double fastBefore = map.MapIntegral(0);
    const double kept = map.CutEnergyWindow(2, 104, 2.4);
    EXPECT_EQ(map.maps[0][map.Cell(0, 3)], 0);
    EXPECT_EQ(map.maps[1][map.Cell(4, 3)], 0);
    EXPECT_NEAR(map.maps[0][map.Cell(4, 3)], 34, 1e-6);
    EXPECT_EQ(map.modified, 1);
    // Columns 2..6 of the fast branch: 5 * 360 + 9 * 20 = 1980 of 3564 fast and 7128 slow.
    EXPECT_NEAR(kept, 1980.0 / (3564 + 7128), 1e-3);
    EXPECT_NEAR(map.MapIntegral(0), fastBefore * 1980 / 3564, 1e-3 * fastBefore);
}

TEST_F(ProductMapTest, NarrowWindowsAreHalfAPerCentWide)
{
    // Energy 100 + i: a window of 0.1 % about 104 still keeps 104 +- 0.5 %
    // (103.48 .. 104.52): the column i = 4 only.
    map.energy->SetRange(0, 1);
    map.CutEnergyWindow(0, 104, 0.1);
    EXPECT_NEAR(map.maps[0][map.Cell(4, 1)], 14, 1e-6);
    EXPECT_EQ(map.maps[0][map.Cell(5, 1)], 0);
    EXPECT_EQ(map.maps[0][map.Cell(3, 1)], 0);
}

TEST_F(ProductMapTest, AngularCutsMultiplyTheColumns)
{
    distribution one(-100, 100, 10);
    for (int k = 0; k <= one.n; ++k) one.values[k] = 1;
    const std::vector<double> original = map.maps[0];
    EXPECT_DOUBLE_EQ(map.ApplyCut(2, 0, one), 1);
    EXPECT_EQ(map.maps[0], original);
    EXPECT_EQ(map.modified, 1);
    // Half transmission over x >= 0 (columns 4..8), nothing at x < 0.
    distribution half(0, 40, 4);
    for (int k = 0; k <= half.n; ++k) half.values[k] = 0.5;
    const double kept = map.ApplyCut(0, 0, half);
    // Fast branch: columns 4..8 hold 5 * 360 + 9 * 30 = 2070 of 3564, halved.
    EXPECT_NEAR(kept, 0.5 * 2070 / 3564, 1e-12);
    // A transmission positive at a single grid point answers 1.
    distribution spike(-1, 1, 2);
    spike.values[1] = 1;
    EXPECT_EQ(map.ApplyCut(1, 1, spike), 1);
}

TEST_F(ProductMapTest, RebuildPutsTheIntensityAtTheCellEnergies)
{
    // One branch at a single energy of 104 MeV/u everywhere.
    for (double &e : map.maps[2]) e = 104;
    map.energy->SetRange(90, 130);
    EXPECT_EQ(map.Rebuild(0, false, false, false), 1);
    EXPECT_NEAR(map.energy->MaxPosition(), 104, 5.01);
    // The rebuilt sum is the integral of the bilinear surface over the grid cells.
    double sum = 0;
    for (int k = 0; k <= map.energy->n; ++k) sum += map.energy->values[k];
    EXPECT_GT(sum, 0);
    EXPECT_EQ(map.Rebuild(3, false, false, false), -777);
    map.energy.reset(new distribution(0, 1, 4));
    EXPECT_EQ(map.Rebuild(2, false, false, false), -778);
}

TEST_F(ProductMapTest, ShiftEnergyBelowZeroKeepsTheUpperHalf)
{
    map.energy->SetRange(10, 110);
    map.projectileEnergy = 60;
    EXPECT_EQ(map.ShiftEnergy(-5), 0);
    EXPECT_DOUBLE_EQ(map.projectileEnergy, 55);
    EXPECT_EQ(map.ShiftEnergy(-10), 1);
    // Energy axis -5..95: the window 47.5 +- 47.5 %.
    EXPECT_DOUBLE_EQ(map.projectileEnergy, 47.5);
}

TEST(FlattenTest, ADoublePeakGetsAFlatTopAndASinglePeakIsOnlySmoothed)
{
    distribution twin(0, 8, 8);
    const double v[9] = {0, 2, 5, 3, 1, 3, 5, 2, 0};
    for (int k = 0; k <= 8; ++k) twin.values[k] = v[k];
    ReactionProductMap::SmoothAndFlatten(twin, false, true);
    const double top = twin.values[4];
    for (int k = 1; k <= 7; ++k) EXPECT_LE(twin.values[k], top + 1e-12);
    EXPECT_DOUBLE_EQ(twin.values[3], top);
    distribution single(0, 8, 8);
    const double s[9] = {0, 1, 2, 4, 6, 4, 2, 1, 0};
    for (int k = 0; k <= 8; ++k) single.values[k] = s[k];
    distribution smoothed(single);
    smoothed.SmoothGaussian(1, 7, 1);
    ReactionProductMap::SmoothAndFlatten(single, true, true);
    for (int k = 0; k <= 8; ++k) EXPECT_DOUBLE_EQ(single.values[k], smoothed.values[k]);
}

TEST(FissionCompareTest, TheFissileNucleusMatchesWithinOnePerCent)
{
    Projectile = new Cproj(92, 146, 92, 1000, 1, 1);
    FissionCompare compare; // holds the class-0 default nucleus of the beam
    const AF_FissileNucleus u(92, 146, 1000, 20, 5);
    EXPECT_FALSE(compare.IsUnchanged(nullptr, false));
    EXPECT_FALSE(compare.IsUnchanged(&u, false));
    compare.Store(&u, true);
    // The band is around the current value: stored 1000 <= 1.01 * current.
    AF_FissileNucleus v(92, 146, 1000 / 1.0099, 20, 5);
    EXPECT_TRUE(compare.IsUnchanged(&v, false));
    v.weight = 1000 / 0.985;
    EXPECT_FALSE(compare.IsUnchanged(&v, false));
    const AF_FissileNucleus other(92, 145, 1000, 20, 5);
    EXPECT_FALSE(compare.IsUnchanged(&other, true));
    EXPECT_TRUE(compare.IsUnchanged(&other, false)); // refresh took the new nucleus
    delete Projectile;
    Projectile = nullptr;
    const FissionCS table(Celement(92, 146), 4, 1000, 20);
    EXPECT_EQ(table.Z(), 92);
    EXPECT_EQ(table.A(), 238);
    EXPECT_DOUBLE_EQ(table.ExcitationEnergy(), 20);
}

TEST(AbrasionFissionSettingsTest, ClassDefaultsFollowTheBeam)
{
    const Celement beam(92, 146);
    AF_FissileNucleus k(1, 1, 0, 0, 0);
    SetClassDefaults(k, 1, &beam);
    EXPECT_EQ(k.Z, 90);
    EXPECT_EQ(k.N, 142);
    EXPECT_EQ(k.weight, 1000);
    EXPECT_EQ(k.meanExcitation, 100);
    EXPECT_EQ(k.width, 5);
    EXPECT_EQ(k.needsCheck, 1);
    const Celement light(5, 6);
    SetClassDefaults(k, 7, &light); // an index above 3 is class 0; Z >= 4, N >= 8
    EXPECT_EQ(k.Z, 5);
    EXPECT_EQ(k.N, 8);
    EXPECT_EQ(k.weight, 300);
    AbrasionFissionSettings empty;
    EXPECT_EQ(empty.FragmentEnergy(0, 500), 500);
}

} // namespace
