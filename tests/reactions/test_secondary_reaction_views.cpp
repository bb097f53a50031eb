// The values and plot lines of the secondary-reaction cache: every
// expected number is worked out by hand from the stored factors and the
// given cross sections.
#include "reactions/secondary_reaction_views.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/secondary_reactions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

class SecondaryViewsTest : public ::testing::Test
{
protected:
    SecondaryReactionCache cache{1};
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // Stores the nuclei (Z, N) with their factors, in that order.
    void Fill(const std::vector<std::tuple<int, int, double>> &entries)
    {
        for (const auto &e : entries) ASSERT_GE(cache.Store(Celement(std::get<0>(e), std::get<1>(e)), std::get<2>(e)), 0);
    }
};

// Cross sections by Z, as the production code would give them.
SecondaryValueSources Sources(std::map<int, double> primary, std::map<int, double> total)
{
    SecondaryValueSources s;
    s.primary = [primary](const Celement &n) { return primary.count(n.Z) ? primary.at(n.Z) : 0.0; };
    s.abrasionFissionTotal = [total](const Celement &n) { return total.count(n.Z) ? total.at(n.Z) : 0.0; };
    return s;
}

} // namespace

TEST_F(SecondaryViewsTest, ValuesByModeAndMechanism)
{
    struct Case
    {
        const char *what;
        int mode, mechanism;
        double coefficient, primary, total, expected;
    };
    const Case cases[] = {
        {"coefficient", 1, 0, 1.3, 5, 0, 1.3},
        {"coefficient at the 1e-97 limit", 1, 0, 1.3, 1e-97, 0, 1.3},
        {"coefficient of a negligible fragment", 1, 0, 1.3, 5e-98, 0, -777},
        {"reduced: coefficient x primary", 0, 0, 1.3, 5, 0, 6.5},
        {"reduced of a negligible fragment", 0, 0, 1.3, 1e-98, 0, -777},
        {"reduced, other mechanism ignores the classes", 0, 3, 1.5, 2, 10, 3},
        {"abrasion-fission adds the other classes", 0, 5, 1.5, 2, 10, 1.5 * 2 + 8},
        {"abrasion-fission class without primary", 0, 4, 1.5, 0, 4, 1.5e-99 + (4 - 1e-99)},
        {"abrasion-fission without any class", 0, 6, 1.5, 2, 5e-98, -777},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        Fill({{20, 26, c.coefficient}});
        OptionsRecord->Reaction = c.mechanism;
        double value = 0;
        SecondaryReactionValues(c.mode, &value, cache, Sources({{20, c.primary}}, {{20, c.total}}));
        if (c.expected == -777) {
            EXPECT_EQ(value, -777);
        } else {
            EXPECT_NEAR(value, c.expected, 1e-12 * c.expected);
        }
    }
}

TEST_F(SecondaryViewsTest, ValuesUseTheParametrisationsWhileTheyRun)
{
    Fill({{20, 26, 2.0}, {19, 26, 3.0}});
    OptionsRecord->CrossSection_FitFile = 1;
    std::vector<int> seen;
    SecondaryValueSources s;
    s.primary = [&](const Celement &) {
        seen.push_back(OptionsRecord->CrossSection_FitFile);
        return 1.0;
    };
    double values[2] = {};
    SecondaryReactionValues(0, values, cache, s);
    EXPECT_EQ(seen, (std::vector<int>{0, 0}));
    EXPECT_EQ(OptionsRecord->CrossSection_FitFile, 1);
    EXPECT_DOUBLE_EQ(values[0], 2.0);
    EXPECT_DOUBLE_EQ(values[1], 3.0);
}

// Lines of constant Z over N: Z = 11 has no entry; Z = 10 covers N 10..12 with
// N = 11 missing from the cache, Z = 12 holds a refused (negative) value.
TEST_F(SecondaryViewsTest, ReducedLinesCountWhatTheyCannotShow)
{
    Fill({{10, 10, 1}, {10, 12, 1}, {12, 13, 1}, {12, 14, 1}});
    const double reduced[] = {2.0, 8.0, -777, 4.0};
    ParityRange range;
    range.first = 10;
    range.last = 12;
    ReducedPlotData d = ReducedCrossSectionLines(0, 2, range, false, reduced, cache);
    ASSERT_EQ(d.lines.size(), 3u);
    const ReducedPlotLine &z10 = d.lines[0], &z11 = d.lines[1], &z12 = d.lines[2];
    EXPECT_EQ(z11.weight, 0);
    EXPECT_EQ(z11.points, nullptr);
    EXPECT_GT(z11.lo, z11.hi);
    EXPECT_EQ(z10.lo, 10);
    EXPECT_EQ(z10.hi, 12);
    EXPECT_EQ(z10.label, "Z=10");
    // Normalised to the largest point, which becomes the weight.
    EXPECT_DOUBLE_EQ(z10.weight, 8.0);
    EXPECT_DOUBLE_EQ(z10.points->values[0], 0.25);
    EXPECT_DOUBLE_EQ(z10.points->values[2], 1.0);
    EXPECT_DOUBLE_EQ(z12.weight, 4.0);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.bad1, 0);
    EXPECT_EQ(d.bad2, 1); // (10, 11)
    EXPECT_EQ(d.bad3, 1); // (12, 13)
    EXPECT_EQ(d.xMin, 10);
    EXPECT_EQ(d.xMax, 14);
    EXPECT_EQ(d.valueMax, 8.0);
    EXPECT_EQ(d.valueMinPositive, 2.0);
}

TEST_F(SecondaryViewsTest, SameQuantityOnBothAxesGivesOnlyBad1)
{
    Fill({{10, 10, 1}, {11, 12, 1}});
    const double reduced[] = {2.0, 3.0};
    ParityRange range;
    range.first = 9;
    range.last = 12;
    const ReducedPlotData d = ReducedCrossSectionLines(0, 0, range, false, reduced, cache);
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.bad1, 2);
    EXPECT_EQ(d.bad2 + d.bad3, 0);
}

// <N>/Z over odd Z: Z = 11 has N = 12 (1 mb) and N = 14 (3 mb), mean N =
// (12 + 42) / 4 = 13.5; Z = 13 has N = 14 alone. Each mean is divided by the
// line's own Z, not by the first line's.
TEST_F(SecondaryViewsTest, MeanNeutronsPerProtonDividesByEachLine)
{
    Fill({{11, 12, 1}, {11, 14, 1}, {13, 14, 1}, {12, 14, 1}});
    const double reduced[] = {1.0, 3.0, 2.0, 5.0};
    ParityRange range;
    range.first = 10;
    range.last = 14;
    range.filter = 1;
    const ReducedPlotData d = ReducedCrossSectionLines(5, 1, range, false, reduced, cache);
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].weight, 1.0);
    ASSERT_NE(d.derived, nullptr);
    EXPECT_EQ(d.derived->n, 1);
    EXPECT_NEAR(d.derived->values[0], 13.5 / 11, 1e-12);
    EXPECT_NEAR(d.derived->values[1], 14.0 / 13, 1e-12);
    EXPECT_EQ(d.derivedLabel, "<N> / Z");

    // Sums at constant Z (type 6): 1 + 3 and 2, the -777 points left out.
    const ReducedPlotData s = ReducedCrossSectionLines(6, 1, range, false, reduced, cache);
    ASSERT_NE(s.derived, nullptr);
    EXPECT_DOUBLE_EQ(s.derived->values[0], 4.0);
    EXPECT_DOUBLE_EQ(s.derived->values[1], 2.0);
}

TEST_F(SecondaryViewsTest, TwoDimensionalPutsOneCellPerReducedCrossSection)
{
    // Lines of constant N (kind 2) over Z (kind 0).
    Fill({{10, 12, 1}, {11, 12, 1}, {11, 13, 1}});
    const double reduced[] = {2.0, 3.0, 7.0};
    ParityRange range;
    range.first = 12;
    range.last = 13;
    const ReducedPlotData d = ReducedCrossSectionLines(2, 0, range, true, reduced, cache);
    ASSERT_EQ(d.cells.size(), 3u);
    EXPECT_EQ(d.count, 3);
    const ReducedPlotCell expected[] = {{12, 10, 2.0}, {12, 11, 3.0}, {13, 11, 7.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.cells[i].x, expected[i].x);
        EXPECT_EQ(d.cells[i].y, expected[i].y);
        EXPECT_EQ(d.cells[i].value, expected[i].value);
    }
}
