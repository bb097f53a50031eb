// The peaks of one profile, on lines sampled from the Gaussian's integral
// over each bin, with the default settings of "bi.ini".
#include "files/spectra/profile_peaks.h"

#include "line_counts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct ProfileTest : ::testing::Test
{
    BiSearchSettingsRecord settings;
    std::vector<Peak1D> table;
    PeakProfile profile{settings, table};

    // A profile of n points at X = 0..n-1 with a pedestal and lines (area, centre, sigma).
    void Fill(int n, double pedestal, std::initializer_list<std::array<double, 3>> lines)
    {
        profile.Allocate(n + 1);
        profile.n = n;
        for (int i = 0; i < n; ++i) {
            profile.X[size_t(i)] = i;
            double v = pedestal;
            for (const auto &l : lines) v += LineCounts(i, l[0], l[1], l[2]);
            profile.R[size_t(i)] = v;
        }
    }
    void Find()
    {
        profile.SmoothProfile();
        profile.ComputeSlopes();
        profile.FindProfilePeaks();
    }
    double RawSum() const { return std::accumulate(profile.R.begin(), profile.R.begin() + profile.n, 0.0); }
    double SmoothSum() const
    {
        return std::accumulate(profile.S.begin(), profile.S.begin() + profile.n, 0.0);
    }
};

} // namespace

TEST_F(ProfileTest, SmoothingKeepsTheSumAlsoAtTheEnds)
{
    for (double centre : {100.0, 0.0, 199.0}) {
        Fill(200, 0, {{{10000, centre, 3}}});
        profile.SmoothProfile();
        EXPECT_NEAR(SmoothSum(), RawSum(), 1e-12 * RawSum()) << centre;
    }
    // The kernel on a uniform grid: exp(-k^2 / (2 sigave^2)).
    EXPECT_NEAR(profile.K[1], std::exp(-1 / (2 * 0.64)), 1e-15);
    EXPECT_NEAR(profile.K[3], std::exp(-9 / (2 * 0.64)), 1e-15);
}

TEST_F(ProfileTest, OneLineIsMeasured)
{
    Fill(201, 0, {{{10000, 100.3, 5}}});
    Find();
    ASSERT_EQ(table.size(), 1u);
    const Peak1D &p = table[0];
    // The tails below the 1 % foot (|x| > 3.03 sigma of the smoothed line) are not measured.
    EXPECT_NEAR(p.Area, 0.998 * 10000, 0.005 * 0.998 * 10000);
    EXPECT_NEAR(p.xmean, 100.3, 0.02);
    // Smoothing widens to sqrt(25 + 0.64); the foot narrows the measured width by 1.2 %.
    EXPECT_NEAR(p.Sigx, 5.0, 0.02 * 5.0);
    EXPECT_NEAR(p.Amp, profile.S[100], 1e-9);
    EXPECT_EQ(p.xmax, 100);
    EXPECT_EQ(p.owner, -1);
    EXPECT_LT(p.leftEdge, 85);
    EXPECT_GT(p.rightEdge, 115);
}

TEST_F(ProfileTest, TheHigherOfTwoLinesComesFirst)
{
    Fill(300, 0, {{{4000, 60, 4}}, {{9000, 200, 4}}});
    Find();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_NEAR(table[0].xmean, 200, 0.05);
    EXPECT_NEAR(table[1].xmean, 60, 0.05);
    EXPECT_NEAR(table[1].Area, 4000, 0.01 * 4000);
    // A third line to the right comes after the one to the left.
    table.clear();
    Fill(300, 0, {{{4000, 60, 4}}, {{9000, 150, 4}}, {{2000, 250, 4}}});
    Find();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_NEAR(table[0].xmean, 150, 0.05);
    EXPECT_NEAR(table[1].xmean, 60, 0.05);
    EXPECT_NEAR(table[2].xmean, 250, 0.05);
}

TEST_F(ProfileTest, ProfilesWithoutAMeasurablePeak)
{
    // Lines centred beyond either end: the maximum lies at the end and is not measured.
    for (double centre : {106.0, -7.0}) {
        Fill(100, 0, {{{10000, centre, 5}}});
        Find();
        EXPECT_TRUE(table.empty()) << centre;
    }
    // A flat zero profile and a one-point profile.
    Fill(100, 0, {});
    Find();
    EXPECT_TRUE(table.empty());
    Fill(1, 500, {});
    Find();
    EXPECT_TRUE(table.empty());
}

TEST_F(ProfileTest, BackgroundIsSubtractedInTheRowStageOnly)
{
    // A line on a pedestal of 50 per point. The line's top after smoothing:
    // 10000 / sqrt(2 pi (25 + 0.64)).
    const double top = 10000 / (std::sqrt(2 * M_PI * (25 + 0.64)));
    settings.SubstractBackground = 1;
    Fill(201, 50, {{{10000, 100, 5}}});
    Find();
    // The line comes first (the smoothed pedestal's ends may add tiny records after it).
    ASSERT_GE(table.size(), 1u);
    const Peak1D row = table[0];
    EXPECT_NEAR(row.xmean, 100, 0.02);
    // The background is the pedestal plus the line's foot (1 % of its height).
    EXPECT_GE(row.background, 50);
    EXPECT_LE(row.background, 50 + 0.015 * top);
    EXPECT_NEAR(row.Area, 10000, 0.05 * 10000);
    EXPECT_LT(row.Area, 10000);
    EXPECT_NEAR(row.Amp, top, 0.02 * top);

    // The Y stage never subtracts: the pedestal stays in Area and Amp.
    for (int stage : {int(PeakProfile::YStage), int(PeakProfile::RowStage)}) {
        if (stage == PeakProfile::RowStage) settings.SubstractBackground = 0;
        table.clear();
        Fill(201, 50, {{{10000, 100, 5}}});
        profile.stage = stage;
        Find();
        ASSERT_GE(table.size(), 1u);
        const int points = table[0].rightEdge - table[0].leftEdge;
        EXPECT_GT(points, 20);
        EXPECT_GT(table[0].Area, 10000 + 50 * 20.0) << stage;
        EXPECT_NEAR(table[0].Amp, top + 50, 0.02 * top) << stage;
    }
}

TEST_F(ProfileTest, RowPeaksBeyondTheRowStageSlotsAreDropped)
{
    table.assign(Peak1DRowStageSlots - 1, Peak1D());
    Fill(300, 0, {{{4000, 60, 4}}, {{9000, 150, 4}}, {{2000, 250, 4}}});
    Find();
    ASSERT_EQ(int(table.size()), Peak1DRowStageSlots);
    EXPECT_NEAR(table.back().xmean, 150, 0.05);
    // The Y stage fills the remaining slots up to the table's end.
    profile.stage = PeakProfile::YStage;
    table.resize(Peak1DSlots - 1);
    Find();
    EXPECT_EQ(int(table.size()), Peak1DSlots);
}

// Negative contents around a positive one give a negative second moment: its
// square root would be a NaN width, so the setting's width stands instead.
TEST_F(ProfileTest, NegativeSecondMomentGivesTheSettingWidthNotNaN)
{
    Fill(3, 0, {});
    profile.S = {-1, 5, -1, 0};
    const double width = profile.ProfileSigma(0, 2, false);
    EXPECT_TRUE(std::isfinite(width));
    EXPECT_EQ(width, settings.xsigma);
}
