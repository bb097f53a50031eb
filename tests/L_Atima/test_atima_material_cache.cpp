// Materials, the material data base and the 60-slot result cache.
#include <gtest/gtest.h>

#include <vector>

#include "L_Atima/atima14/atima_data_cache.h"
#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_material_table.h"
#include "L_Atima/atima14/atima_tables.h"
#include "atima_test_support.h"

namespace {

TEST(AtimaMaterial, MolarMassRules)
{
    // Mass fractions 0.5/0.5 of H and C: M = 1/(0.5/1.00794 + 0.5/12.0107).
    const AtimaMaterial hc = AtimaMaterialFromList({{0, 1, 0.5}, {0, 6, 0.5}}, 1.0, 0);
    EXPECT_NEAR(hc.M, 1.0 / (0.5 / 1.00794 + 0.5 / 12.0107), 1e-12);
    // One element of stn 2: M = 2 A.
    EXPECT_DOUBLE_EQ(AtimaMaterialFromList({{0, 8, 2}}, 1.0, 0).M, 2 * 15.9994);
    // An explicit molar mass wins.
    EXPECT_EQ(AtimaMaterialFromList({{0, 8, 2}}, 1.0, 0, 33.0).M, 33.0);
    // A non-positive A takes the standard weight; outside 1..109 it stays 0.
    AtimaMaterial m;
    AtimaAddElement(m, -1, 6, 1);
    AtimaAddElement(m, 0, 150, 1);
    EXPECT_EQ(m.elements[0].A, 12.0107);
    EXPECT_EQ(m.elements[1].A, 0.0);
    EXPECT_EQ(m.M, 12.0107);
    const AtimaMaterial one = AtimaOneElementMaterial(0, 79, 19.32, 0.5);
    EXPECT_EQ(one.M, 196.967);
    EXPECT_EQ(one.I, 0.0);
    EXPECT_EQ(one.thickness, 0.5);
}

TEST(AtimaMaterial, DataBase)
{
    for (int n : {0, 99, 200, 345, -3}) {
        const AtimaMaterial e = AtimaMaterialByNumber(n);
        EXPECT_TRUE(e.elements.empty()) << n;
        EXPECT_EQ(e.density, 0.0) << n;
    }
    const AtimaMaterial au = AtimaMaterialByNumber(79);
    EXPECT_EQ(au.density, 19.32);
    EXPECT_EQ(au.thickness, 0.0);
    ASSERT_EQ(au.elements.size(), 1u);
    // Rows given with the model: water, air, the deuterium row with its own A,
    // the duplicated rows 201 and 251, uranium carbide.
    const AtimaMaterial water = AtimaMaterialByNumber(206);
    EXPECT_EQ(water.density, 1.0);
    EXPECT_NEAR(water.M, 2 * 1.00794 + 15.9994, 1e-12);
    const AtimaMaterial air = AtimaMaterialByNumber(202);
    EXPECT_EQ(air.elements.size(), 4u);
    EXPECT_NEAR(air.M,
                1.0 / (0.755267 / 14.0067 + 0.231781 / 15.9994 + 0.012827 / 39.948 + 0.000124 / 12.0107),
                1e-9);
    EXPECT_EQ(AtimaMaterialByNumber(205).elements[0].A, 2.0141);
    const AtimaMaterial a = AtimaMaterialByNumber(201), b = AtimaMaterialByNumber(251);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.M, b.M);
    EXPECT_EQ(AtimaMaterialByNumber(228).elements.size(), 13u);
    EXPECT_EQ(AtimaMaterialByNumber(344).elements.size(), 3u);
    const AtimaMaterial uc = AtimaMaterialByNumber(339);
    EXPECT_EQ(uc.density, 13.63);
    EXPECT_NEAR(uc.M, 12.0107 + 238.029, 1e-12);
    // Every compound key exists.
    for (int n = 201; n <= 344; ++n) EXPECT_FALSE(AtimaMaterialByNumber(n).elements.empty()) << n;
}

// Every element density of the data base and every compound row given with the
// model, value by value: density and the (A, Z, stn) triples in order (A = 0:
// the standard atomic weight).
TEST(AtimaMaterial, DataBaseRowsAsGivenWithTheModel)
{
    const double densities[99] = {
        0,          8.3748e-05,  0.000166322, 0.534, 1.848, 2.37,       2,     0.0011652, 0.00133151,
        0.00158029, 0.000838505, 0.971,       1.74,  2.699, 2.33,       2.2,   2,         0.00299473,
        0.00166201, 0.862,       1.55,        2.989, 4.54,  6.11,       7.18,  7.44,      7.874,
        8.9,        8.902,       8.96,        7.133, 5.904, 5.323,      5.73,  4.5,       3.1028,
        0.00347832, 1.532,       2.54,        4.469, 6.506, 8.57,       10.22, 11.5,      12.41,
        12.41,      12.02,       10.5,        8.65,  7.31,  7.31,       6.691, 6.24,      4.93,
        0.00548536, 1.873,       3.5,         6.154, 6.657, 6.71,       6.9,   7.22,      7.46,
        5.243,      7.9004,      8.229,       8.55,  8.795, 9.066,      9.321, 6.73,      9.84,
        13.31,      16.654,      19.3,        21.02, 22.57, 22.42,      21.45, 19.32,     13.546,
        11.72,      11.35,       9.747,       9.32,  9.32,  0.00900662, 1,     5,         10.07,
        11.72,      15.37,       18.95,       20.25, 19.84, 13.67,      13.51, 14,        10};
    for (int z = 1; z <= 98; ++z) EXPECT_EQ(AtimaMaterialByNumber(z).density, densities[z]) << z;

    struct Triple
    {
        double A;
        int Z;
        double stn;
    };
    struct Row
    {
        int key;
        double density;
        std::vector<Triple> elements;
    };
    const Row rows[] = {
        {201, 1.032, {{0, 1, 10}, {0, 6, 9}}},
        {202, 0.001205, {{0, 7, 0.755267}, {0, 8, 0.231781}, {0, 18, 0.012827}, {0, 6, 0.000124}}},
        {203, 0.94, {{0, 6, 1}, {0, 1, 2}}},
        {204, 0.0708, {{0, 1, 1}}},
        {205, 0.162, {{2.0141, 1, 1}}},
        {206, 1, {{0, 1, 2}, {0, 8, 1}}},
        {207, 3.52, {{0, 6, 1}}},
        {228,
         0.92,
         {{0, 1, 0.119477},
          {0, 6, 0.63724},
          {0, 7, 0.00797},
          {0, 8, 0.232333},
          {0, 11, 0.0005},
          {0, 12, 2e-05},
          {0, 15, 0.00016},
          {0, 16, 0.00073},
          {0, 17, 0.00119},
          {0, 19, 0.00032},
          {0, 20, 2e-05},
          {0, 26, 2e-05},
          {0, 30, 2e-05}}},
        {319, 11.46, {{0, 8, 2}, {0, 94, 1}}},
        {338, 11.28, {{0, 6, 2}, {0, 92, 1}}},
        {339, 13.63, {{0, 6, 1}, {0, 92, 1}}},
        {340, 10.97, {{0, 8, 2}, {0, 92, 1}}},
        {344, 1.18, {{0, 6, 21}, {0, 1, 24}, {0, 8, 4}}}};
    for (const Row &r : rows) {
        const AtimaCompoundRow &c = AtimaCompoundTable[r.key - 201];
        EXPECT_EQ(c.density, r.density) << r.key;
        ASSERT_EQ(c.count, int(r.elements.size())) << r.key;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.elements[i].A, r.elements[i].A) << r.key << " " << i;
            EXPECT_EQ(c.elements[i].Z, r.elements[i].Z) << r.key << " " << i;
            EXPECT_EQ(c.elements[i].stn, r.elements[i].stn) << r.key << " " << i;
        }
    }
}

class AtimaCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { AtimaCache().Clear(); }
    void TearDown() override { AtimaCache().Clear(); }
};

TEST_F(AtimaCacheTest, KeyIgnoresEnergyAndThickness)
{
    AtimaMaterial m = AtimaOneElementMaterial(0, 6, 2.0, 1.0);
    AtimaDataPoint &a = AtimaCache().Get(AtimaBareIon(12, 6, 100), m, AtimaDefaultConfig);
    m.thickness = 3.0;
    AtimaDataPoint &b = AtimaCache().Get(AtimaBareIon(12, 6, 400), m, AtimaDefaultConfig);
    EXPECT_EQ(&a, &b);
    // Settings byte 3 is part of the key although no computation reads it.
    AtimaConfig other = AtimaDefaultConfig;
    other.bytes[3] = 9;
    AtimaDataPoint &c = AtimaCache().Get(AtimaBareIon(12, 6, 100), m, other);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(AtimaCache().IndexOf(c), 1);
    // The charge state, the density and the element list are.
    AtimaProjectile q = AtimaBareIon(12, 6, 100);
    q.Q = 5;
    EXPECT_NE(&AtimaCache().Get(q, m, AtimaDefaultConfig), &a);
    AtimaMaterial denser = m;
    denser.density = 2.2;
    EXPECT_NE(&AtimaCache().Get(AtimaBareIon(12, 6, 100), denser, AtimaDefaultConfig), &a);
}

TEST_F(AtimaCacheTest, SixtyFirstKeyReplacesTheOldestSlot)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 13, 2.699, 0.1);
    auto key = [](int i) { return AtimaBareIon(1.00727647 + 0.001 * i, 1, 10); };
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(AtimaCache().IndexOf(AtimaCache().Get(key(i), m, AtimaDefaultConfig)), i);
    // A repeated key is found, not rebuilt.
    EXPECT_EQ(AtimaCache().IndexOf(AtimaCache().Get(key(5), m, AtimaDefaultConfig)), 5);
    // Key 61 goes into the first slot filled, key 62 into the second,
    // whatever their use.
    EXPECT_EQ(AtimaCache().IndexOf(AtimaCache().Get(key(60), m, AtimaDefaultConfig)), 0);
    EXPECT_EQ(AtimaCache().IndexOf(AtimaCache().Get(key(61), m, AtimaDefaultConfig)), 1);
    // The evicted key is rebuilt in the next slot; the entry is complete.
    AtimaDataPoint &again = AtimaCache().Get(key(0), m, AtimaDefaultConfig);
    EXPECT_EQ(AtimaCache().IndexOf(again), 2);
    EXPECT_EQ(again.projectile.A, key(0).A);
    EXPECT_GT(again.range[499], 0.0);
    EXPECT_GT(AtimaRange(key(0), m, 10.0), 0.0);
}

} // namespace
