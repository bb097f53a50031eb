// Chart-plot axes: nuclei from pairs of axis values and back, and integer
// ranges with a parity filter.
#include "core/distributions/nuclide_axes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NuclideAxesTest, KeysFromAxisPairs)
{
    // 48Ca (Z 20, N 28, A 48, N - Z 8, N - 2Z -12) from every pair of kinds,
    // in both orders, and from the combined kinds.
    const int values[5] = {20, 48, 28, 8, -12};
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            if (a != b) {
                EXPECT_EQ(AxisPairToNuclideKey(a, b, values[a], values[b]), 20028) << a << " " << b;
            }
    struct Case
    {
        int a, b, va, vb, key;
    } cases[] = {
        {0, 1, 20, 48, 20028},    {1, 0, 48, 20, 20028}, {1, 3, 48, 9, -777}, // A + (N - Z) odd
        {1, 4, 48, -11, -777}, // A - (N - 2Z) = 59, not a multiple of 3
        {2, 4, 28, -11, -777}, // N + (N - 2Z) odd
        {7, 3, 48, 20, 20028}, // kind 7: A, Z; the second kind is not used
        {5, 2, 20, 28, 20028},    {8, 0, 28, 20, 20028}, {0, 0, 20, 20, -777}, // equal kinds
        {0, 2, 0, 5, -777},       {0, 2, 201, 5, -777},  {0, 2, 1, 501, -777},
        {0, 2, 200, 500, 200500}, {0, 9, 20, 28, -777}, // unknown kind
    };
    for (const Case &c : cases)
        EXPECT_EQ(AxisPairToNuclideKey(c.a, c.b, c.va, c.vb), c.key) << c.a << " " << c.b;
}

TEST(NuclideAxesTest, CombinedKindsAndAxisValues)
{
    const int pairs[][3] = {{5, 0, 2}, {6, 0, 2}, {7, 1, 0}, {8, 2, 0}, {3, 3, -1}};
    for (const auto &p : pairs) {
        int kind = p[0], second = -1;
        SplitCombinedAxisKind(kind, second);
        EXPECT_EQ(kind, p[1]);
        EXPECT_EQ(second, p[2]);
    }
    int x = -1, y = -1;
    NuclideAxisValues(92, 146, 1, 4, true, x, y); // 238U: A 238, N - 2Z = -38
    EXPECT_EQ(x, 238);
    EXPECT_EQ(y, -38);
    NuclideAxisValues(92, 146, 1, 3, false, x, y); // only x, from the y kind: N - Z = 54
    EXPECT_EQ(x, 54);
    EXPECT_EQ(y, -38);
    NuclideAxisValues(92, 146, 9, 9, true, x, y); // unknown kinds: unchanged
    EXPECT_EQ(x, 54);
}

TEST(NuclideAxesTest, ParityRanges)
{
    ParityRange odd{-3, 3, 0, 1};
    EXPECT_EQ(odd.Count(), 4);
    std::vector<int> v(16, 0);
    ASSERT_EQ(odd.List(v.data(), 2), 8);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 8), (std::vector<int>{-3, -3, -1, -1, 1, 1, 3, 3}));
    ASSERT_EQ(odd.ListRepeated(v.data(), 2), 8);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 8), (std::vector<int>{-3, -1, 1, 3, -3, -1, 1, 3}));
    EXPECT_EQ((ParityRange{-3, 3, 0, 2}).Count(), 3); // -2, 0, 2
    EXPECT_EQ((ParityRange{-3, 3, 0, 0}).Count(), 7);
    EXPECT_EQ((ParityRange{-3, 3, 0, 5}).Count(), 0);
    EXPECT_EQ((ParityRange{3, -3, 0, 0}).Count(), 0); // empty range
}
