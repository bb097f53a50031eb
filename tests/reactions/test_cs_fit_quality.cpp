// The comparison of the cached abrasion-ablation cross sections with the
// user's list: the counts and sums recomputed by hand from the cascade's
// values, the pairs it leaves out, the record it keeps when nothing was
// compared, the run flags, and the amplitude factor among the cascade's
// conditions; a cascade of known residues for the sums of a table of cases.
#include "reactions/cs_fit_quality.h"

#include "core/numerics/fit_statistics.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "tests/support/aa_fit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// A cascade of known residue cross sections in place of the computed one.
class StandInCascadeTest : public AAFitTest
{
protected:
    void SetUp() override
    {
        AAFitTest::SetUp();
        Calculate(); // the dispatcher's slot exists; its cascade is replaced
        delete FragmentationCascade;
        FragmentationCascade = new EvaporationCascade;
        FragmentationCascade->LowestZ = 17;
    }
    static void Residue(int Z, int N, double cs)
    {
        ASSERT_TRUE(FragmentationCascade->AddNucleus(Z, N, 0, 0, 0, 0));
        FragmentationCascade->Tail->CSrest = cs;
    }
};

// Each case: the line, the residues and measured values (with the code of
// the measurement), and the sums expected by hand.
struct ComparisonCase
{
    const char *name;
    int lineKind, lineValue;
    struct Entry
    {
        int Z, N;
        double calculated, measured;
        int code;
    };
    std::vector<Entry> entries;
    int nLocal, nTotal;
    double chiLocal, chiTotal, logLocal, logTotal;
};

TEST_F(StandInCascadeTest, SumsOfATableOfCases)
{
    const double l2 = std::log10(2.0);
    const ComparisonCase cases[] = {
        // (10 - 20)^2 / 20 = 5 and |log10 10 - log10 20| = log10 2: the
        // measured value divides.
        {"10 mb against 20 mb", 0, 18, {{18, 26, 10, 20, 0}}, 1, 1, 5, 5, l2, l2},
        {"another reaction code", 0, 18, {{18, 26, 10, 20, 0}, {19, 27, 5, 7, 1}}, 1, 1, 5, 5, l2, l2},
        // Off the line: (4 - 2)^2 / 2 = 2, (1 - 1)^2 = 0, (3 - 6)^2 / 6 = 1.5.
        {"one on the chain, three off",
         0,
         18,
         {{18, 26, 10, 20, 0}, {19, 27, 4, 2, 0}, {20, 27, 1, 1, 0}, {17, 20, 3, 6, 0}},
         1,
         4,
         5,
         8.5,
         l2,
         3 * l2 / 4},
        {"calculated below 1e-50", 0, 18, {{18, 26, 10, 20, 0}, {18, 25, 1e-60, 3, 0}}, 1, 1, 5, 5, l2, l2},
        {"below the cascade's lowest Z", 0, 18, {{18, 26, 10, 20, 0}, {16, 18, 2, 4, 0}}, 1, 1, 5, 5, l2, l2},
        // The isobars A = 44 run along N - Z; every other position (odd
        // N - Z) holds no nucleus and adds nothing.
        {"isobar chain with empty positions",
         1,
         44,
         {{18, 26, 10, 20, 0}, {19, 25, 4, 2, 0}},
         2,
         2,
         7,
         7,
         2 * l2 / 2,
         2 * l2 / 2},
        // A line of N = 26 along Z.
        {"isotone chain", 2, 26, {{18, 26, 10, 20, 0}, {19, 25, 4, 2, 0}}, 1, 2, 5, 7, l2, l2},
    };
    for (const ComparisonCase &t : cases) {
        SCOPED_TRACE(t.name);
        delete FragmentationCascade;
        FragmentationCascade = new EvaporationCascade;
        FragmentationCascade->LowestZ = 17;
        list->Clear();
        for (const auto &e : t.entries) {
            Residue(e.Z, e.N, e.calculated);
            list->Set(Celement(e.Z, e.N), e.measured, 0, e.code);
        }
        LocalLineKind = t.lineKind;
        LocalLineFirst = LocalLineLast = t.lineValue;
        FitStatistics s;
        s.title = "kept";
        CalcCrossSectionFitQuality(&s);
        EXPECT_EQ(s.nLocal, t.nLocal);
        EXPECT_EQ(s.nTotal, t.nTotal);
        EXPECT_NEAR(s.chi2Local, t.chiLocal, 1e-12);
        EXPECT_NEAR(s.chi2Total, t.chiTotal, 1e-12);
        EXPECT_NEAR(s.logDifLocal, t.logLocal, 1e-12);
        EXPECT_NEAR(s.logDifTotal, t.logTotal, 1e-12);
        EXPECT_EQ(s.title, "kept");
    }
}

TEST_F(StandInCascadeTest, RecordUnchangedWithoutAComparison)
{
    Residue(18, 26, 10);
    FitStatistics s;
    const auto expectUnchanged = [&s](const char *what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(s.nLocal, 3);
        EXPECT_EQ(s.nTotal, 7);
        EXPECT_EQ(s.chi2Total, 2);
        EXPECT_EQ(s.logDifTotal, 4);
    };
    s.Set("old", 3, 7, 1, 2, 3, 4);
    CalcCrossSectionFitQuality(&s);
    expectUnchanged("no data");
    list->Set(Celement(18, 26), 20, 0, 0);
    list->Chi2 = 0;
    CalcCrossSectionFitQuality(&s);
    expectUnchanged("chi-square switch off");
    list->Chi2 = 1;
    FragmentationCascade->LowestZ = 19; // the only measured nucleus lies below
    CalcCrossSectionFitQuality(&s);
    expectUnchanged("nTotal 0");
    FragmentationCascade->LowestZ = 17;
    StopFlag = 1;
    FitRunning = true; // a raised stop flag is left raised, and nothing compared
    CalcCrossSectionFitQuality(&s);
    FitRunning = false;
    expectUnchanged("stop requested");
    EXPECT_EQ(StopFlag, 1);
    StopFlag = 0;
    CalcCrossSectionFitQuality(&s);
    EXPECT_EQ(s.nTotal, 1); // and the same list compares once the flag is down
}

// Under either fit the last Z comes back and the stop flag stays as it was;
// outside them the flag is cleared and the last Z left above every element.
TEST_F(StandInCascadeTest, LastZAndStopFlag)
{
    Residue(18, 26, 10);
    list->Set(Celement(18, 26), 20, 0, 0);
    struct Case
    {
        const char *name;
        int32_t unattended;
        bool fitRunning;
        unsigned char stopBefore;
        int32_t lastZAfter;
        unsigned char stopAfter;
    } cases[] = {
        {"matrix fit", 1, false, 0, 17, 0},
        {"minimisation", 0, true, 0, 17, 0},
        {"minimisation after a stop request", 0, true, 1, 17, 1},
        {"matrix fit after a stop request", 1, false, 1, 17, 1},
        {"no fit", 0, false, 1, 130, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LastZToCalculate = 17;
        LastZAskMode = 3;
        UnattendedRunFlag = c.unattended;
        FitRunning = c.fitRunning;
        StopFlag = c.stopBefore;
        FitStatistics s;
        CalcCrossSectionFitQuality(&s);
        EXPECT_EQ(LastZToCalculate, c.lastZAfter);
        EXPECT_EQ(StopFlag, c.stopAfter);
        EXPECT_EQ(LastZAskMode, 1);
        UnattendedRunFlag = 0;
        FitRunning = false;
        StopFlag = 0;
    }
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
