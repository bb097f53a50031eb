// The comparison of the cached abrasion-ablation cross sections with the
// user's list: the counts and sums recomputed by hand from the cascade's
// values, the pairs it leaves out, the record it keeps when nothing was
// compared, the run flags, and the amplitude factor among the cascade's
// conditions.
#include "reactions/cs_fit_quality.h"

#include "core/numerics/fit_statistics.h"
#include "tests/support/aa_fit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CsFitQualityTest = AAFitTest;

TEST_F(CsFitQualityTest, CountsAndSumsAgreeWithAHandRecomputation)
{
    SetExcitation(18, 9);
    Calculate();
    ASSERT_NE(FragmentationCascade, nullptr);
    auto c = [](int Z, int N) { return FragmentationCascade->ResidueCS(Z + N, Z); };
    ASSERT_GT(c(18, 26), 1e-3);
    // Measured values chosen against the calculated ones; each row says
    // whether it is compared and whether it lies on the line Z = 18.
    struct Row
    {
        int Z, N, code;
        double measured;
        bool compared, local;
    } rows[] = {
        {18, 26, 0, 2 * c(18, 26), true, true},   // m = 2c: adds c/2 and log10 2
        {18, 24, 0, c(18, 24) / 3, true, true},   // m = c/3
        {19, 27, 0, 0.7 * c(19, 27), true, false}, // off the line
        {20, 26, 0, 1.2 * c(20, 26), true, false},
        {18, 40, 0, 1.0, false, false},            // calculated below 1e-50
        {18, 23, 1, 5.0, false, false},            // another mechanism
        {19, 26, 0, 0.0, false, false},            // no measured value
        {12, 12, 0, 3.0, false, false},            // below the lowest Z followed
    };
    for (const Row &r : rows) list->Set(Celement(r.Z, r.N), r.measured, 0, r.code);
    int nLocal = 0, nTotal = 0;
    double chiL = 0, chiT = 0, logL = 0, logT = 0;
    for (const Row &r : rows) {
        if (!r.compared) continue;
        const double calc = c(r.Z, r.N), m = r.measured;
        ++nTotal;
        chiT += (calc - m) * (calc - m) / m;
        logT += std::fabs(std::log10(calc) - std::log10(m));
        if (r.local) {
            ++nLocal;
            chiL += (calc - m) * (calc - m) / m;
            logL += std::fabs(std::log10(calc) - std::log10(m));
        }
    }
    EXPECT_LT(c(18, 40), 1e-50);
    FitStatistics s;
    s.title = "kept";
    EXPECT_EQ(CalcCrossSectionFitQuality(&s), 1);
    EXPECT_EQ(s.nLocal, 2);
    EXPECT_EQ(s.nTotal, 4);
    EXPECT_EQ(s.nLocal, nLocal);
    EXPECT_EQ(s.nTotal, nTotal);
    EXPECT_NEAR(s.chi2Local, chiL, 1e-12 * chiL);
    EXPECT_NEAR(s.chi2Total, chiT, 1e-12 * chiT);
    EXPECT_NEAR(s.logDifLocal, logL / 2, 1e-12);
    EXPECT_NEAR(s.logDifTotal, logT / 4, 1e-12);
    // The two local terms by hand: (c - 2c)^2 / 2c = c/2 with log10 2, and
    // (c - c/3)^2 / (c/3) = 4c/3 with log10 3.
    EXPECT_NEAR(s.chi2Local, c(18, 26) / 2 + 4 * c(18, 24) / 3, 1e-12 * s.chi2Local);
    EXPECT_NEAR(s.logDifLocal, (std::log10(2.0) + std::log10(3.0)) / 2, 1e-12);
    EXPECT_EQ(s.title, "kept");
}

TEST_F(CsFitQualityTest, NothingComparedLeavesTheRecordAlone)
{
    SetExcitation(18, 9);
    Calculate();
    list->Set(Celement(18, 23), 5.0, 0, 1); // another mechanism only
    FitStatistics s;
    s.Set("old", 3, 7, 1, 2, 3, 4);
    CalcCrossSectionFitQuality(&s);
    EXPECT_EQ(s.nLocal, 3);
    EXPECT_EQ(s.nTotal, 7);
    EXPECT_EQ(s.logDifTotal, 4);
    // Without a cascade nothing is compared either.
    delete FragmentationCascade;
    FragmentationCascade = nullptr;
    list->Set(Celement(18, 26), 5.0, 0, 0);
    CalcCrossSectionFitQuality(&s);
    EXPECT_EQ(s.nTotal, 7);
}

TEST_F(CsFitQualityTest, StopFlagIsLeftToARunningFitAndTheLastZIsKept)
{
    SetExcitation(18, 9);
    Calculate();
    list->Set(Celement(18, 26), 5.0, 0, 0);
    FitStatistics s;
    LastZToCalculate = 17;
    FitRunning = true;
    StopFlag = 1;
    CalcCrossSectionFitQuality(&s);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(LastZToCalculate, 17);
    FitRunning = false;
    CalcCrossSectionFitQuality(&s);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(LastZToCalculate, 17);
}

// The amplitude factor multiplies the abrasion cross sections, and the
// cascade is linear in its initial populations: every residue scales by
// the factor, so the cached cascade must be recomputed when it alone changes.
TEST_F(CsFitQualityTest, AmplitudeFactorAloneChangesTheComparedCrossSections)
{
    SetExcitation(18, 9);
    list->Set(Celement(18, 26), 1.0, 0, 0);
    list->Set(Celement(19, 27), 1.0, 0, 0);
    Calculate();
    const double before = FragmentationCascade->ResidueCS(44, 18);
    FitStatistics s1, s2;
    CalcCrossSectionFitQuality(&s1);
    AA_factor = 1.3;
    Calculate();
    EXPECT_NEAR(FragmentationCascade->ResidueCS(44, 18), 1.3 * before, 1e-9 * before);
    CalcCrossSectionFitQuality(&s2);
    EXPECT_NE(s1.chi2Total, s2.chi2Total);
    EXPECT_NEAR(s2.logDifTotal - s1.logDifTotal, 0, 0.2); // same pairs, shifted by log10 1.3 at most
}

} // namespace
