// The fission-fragment tables and the fragment model of a fissile nucleus:
// the table's guarded cells and marks, conservation of the fragment pairs and
// the mass yields of 238U against the evaluated fission yields.
#include "reactions/fission_cs.h"

#include "core/state/options_record.h"
#include "tests/support/fission_fixture.h"
#include "tests/transmission/ame_masses.h"

#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

TEST(FissionCSTableTest, FirstCellIsNeverWrittenOrReadStrictly)
{
    FissionCSTable t(92, 146);
    ASSERT_NE(t.data, nullptr);
    EXPECT_EQ(t.rows, 89);
    EXPECT_EQ(t.cols, 143);
    EXPECT_EQ(t.Index(2, 2, true), 0);
    t.Set(2, 2, 5, true);
    t.Add(2, 2, 5);
    EXPECT_EQ(t.data[0], 0);
    t.data[0] = 7; // written around the strict operations
    EXPECT_EQ(t.Value(2, 2, true), 0);
    EXPECT_EQ(t.Value(2, 2, false), 7);
    // Outside the range and negative values.
    EXPECT_EQ(t.Index(1, 10, true), -2);
    EXPECT_EQ(t.Index(91, 10, true), -2);
    EXPECT_EQ(t.Index(10, 145, true), -2);
    t.Set(10, 20, -3, true);
    EXPECT_EQ(t.Value(10, 20, true), 0);
    t.Add(10, 20, 2);
    t.Add(10, 20, -1);
    EXPECT_EQ(t.Value(10, 20, true), 2);
    t.Set(10, 21, -4, false);
    EXPECT_EQ(t.Value(10, 21, true), 0); // negative cells read as 0
}

// The energy filter sets a fragment's partner without the range check; the
// partner of the heaviest fragment has Z 1, whose index lies before the
// array (and Z_fis - 1 beyond it): such writes are dropped.
TEST(FissionCSTableTest, UncheckedWritesOutsideTheTableAreDropped)
{
    FissionCSTable t(20, 30);
    ASSERT_EQ(t.Index(1, 2, false), -t.cols);
    t.Set(1, 2, 5, false);
    t.Set(19, 28, 5, false);
    t.Set(30, 40, 5, false);
    for (int i = 0; i < t.rows * t.cols; ++i) EXPECT_EQ(t.data[i], 0) << i;
}

TEST(FissionCSTableTest, MarksSurviveClearing)
{
    FissionCSTable t(20, 30);
    t.Set(5, 6, -1, false);
    t.Set(5, 7, 3, true);
    t.Set(5, 8, -0.5f, false);
    EXPECT_EQ(t.Resize(20, 30, true), 0); // same size: only cleared
    EXPECT_EQ(t.data[t.Index(5, 6, false)], -1.0f);
    EXPECT_EQ(t.data[t.Index(5, 7, false)], 0.0f);
    EXPECT_EQ(t.data[t.Index(5, 8, false)], 0.0f);
    FissionCSTable copy(3, 3);
    copy.CopyFrom(t);
    EXPECT_EQ(copy.dimZ, 20);
    EXPECT_EQ(copy.data[copy.Index(5, 6, false)], -1.0f);
    EXPECT_EQ(t.Resize(21, 30, false), 1);
    EXPECT_EQ(t.data[t.Index(5, 6, false)], 0.0f);
}

TEST(FissionCSTableTest, AllocatedOnlyInsideTheLimits)
{
    struct Case
    {
        int Z, N;
        bool allocated;
    } cases[] = {{3, 3, true},    {200, 500, true},  {2, 100, false}, {201, 100, false},
                 {100, 2, false}, {100, 501, false}, {-5, 10, false}};
    for (const Case &c : cases) {
        FissionCSTable t(c.Z, c.N);
        EXPECT_EQ(t.data != nullptr, c.allocated) << c.Z << " " << c.N;
        EXPECT_EQ(t.Value(2, 2, true), 0);
        if (!c.allocated) {
            EXPECT_EQ(t.Index(2, 2, true), -1);
            t.Add(2, 3, 1); // no crash without data
            t.Set(2, 3, 1, true);
        }
    }
}

// 238U with the option-file defaults (shells 83 and 90) and AME2016 masses.
class FissionModelTest : public ::testing::Test
{
protected:
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // A Coulomb-fission object of 238U at E* with weight 100 mb.
    std::unique_ptr<FissionCS> Uranium(double E, bool oddEven, bool energyCheck)
    {
        auto f = std::make_unique<FissionCS>(Celement(92, 146), 3);
        f->SetWeight(100, false);
        f->SetExcitation(E, true);
        f->oddEven = oddEven;
        f->postScission = false;
        f->energyCheck = energyCheck;
        f->Invalidate();
        return f;
    }
    double PrimarySum(FissionCS &f)
    {
        double sum = 0;
        for (int Z = 2; Z <= 90; ++Z)
            for (int N = 2; N <= 144; ++N) sum += f.FragmentCS(Z, N, true);
        return sum;
    }
    AmeMasses masses;
};

TEST_F(FissionModelTest, PrimaryYieldsConserveTheFragmentPairs)
{
    for (bool oddEven : {false, true}) {
        auto f = Uranium(20, oddEven, false);
        f->Calculate(2, 200);
        // Two fragments per fission: the primary cross sections sum to 2 weight.
        EXPECT_NEAR(PrimarySum(*f), 200, 200 * 1e-5) << oddEven;
        double sumZ = 0, sumA = 0;
        for (double y : f->yieldZ) sumZ += y;
        for (double y : f->yieldA) sumA += y;
        EXPECT_NEAR(sumZ, 200, 1e-6);
        EXPECT_NEAR(sumA, 200, 1e-6);
    }
    // Without odd-even staggering every fragment has its partner's yield.
    auto f = Uranium(20, false, false);
    int checked = 0;
    for (int Z = 2; Z <= 90; ++Z)
        for (int N = 2; N <= 144; ++N) {
            const double y = f->FragmentCS(Z, N, true);
            const double partner = f->FragmentCS(92 - Z, 146 - N, true);
            if (y < 1e-30) continue;
            EXPECT_NEAR(partner, y, 1e-6 * y) << Z << " " << N;
            ++checked;
        }
    EXPECT_GT(checked, 500);
}

TEST_F(FissionModelTest, EnergyFilterKeepsEveryFragmentWithItsPartner)
{
    auto f = Uranium(20, true, true);
    EXPECT_GE(f->Calculate(2, 200), 1);
    EXPECT_GT(f->primaryCount, 0);
    for (int Z = 2; Z <= 90; ++Z)
        for (int N = 2; N <= 144; ++N) {
            if (f->FragmentCS(Z, N, true) <= 0) continue;
            // The partner completes Z and A of 238U and is produced too.
            EXPECT_GT(f->FragmentCS(92 - Z, 146 - N, true), 0) << Z << " " << N;
            // Without post-scission evaporation the final table is the primary one.
            EXPECT_EQ(f->FragmentCS(Z, N, false), f->FragmentCS(Z, N, true));
        }
    // Fragments at the edges of the table.
    for (auto [Z, N] : {std::pair{1, 50}, {0, 50}, {91, 50}, {90, 145}, {40, 1}, {40, 146}})
        EXPECT_EQ(f->FragmentCS(Z, N, true), 0) << Z << " " << N;
}

// Mass yield summaries of a calculated 238U object: the share of A 114..124
// and the mean mass of the heavy peak (A > 119).
struct MassYield
{
    double symmetricShare, heavyMean;
    int peak;
};
MassYield Summarise(const FissionCS &f)
{
    double total = 0, symmetric = 0, heavy = 0, heavyA = 0;
    int peak = 0;
    for (int A = 0; A <= 238; ++A) {
        const double y = f.yieldA[A];
        total += y;
        if (A >= 114 && A <= 124) symmetric += y;
        if (A > 119) {
            heavy += y;
            heavyA += A * y;
        }
        if (y > f.yieldA[peak]) peak = A;
    }
    return {symmetric / total, heavyA / heavy, peak};
}

TEST_F(FissionModelTest, LowExcitationFissionIsAsymmetricAndHighExcitationSymmetric)
{
    // Evaluated 238U fast-neutron fission yields have their heavy peak at A
    // 139-140 and a deep symmetric valley (T. R. England, B. F. Rider,
    // LA-UR-94-3106, 1994).
    auto low = Uranium(11, true, true);
    low->Calculate(2, 200);
    const MassYield l = Summarise(*low);
    EXPECT_LT(l.symmetricShare, 0.05);
    EXPECT_GT(l.heavyMean, 136);
    EXPECT_LT(l.heavyMean, 144);

    auto high = Uranium(60, true, true);
    high->Calculate(2, 200);
    EXPECT_NEAR(Summarise(*high).peak, 119, 2);
}

TEST_F(FissionModelTest, BelowTheBarrierEveryFragmentIsZero)
{
    auto f = Uranium(20, true, true);
    ASSERT_GT(f->Model().barrier, 2);
    f->SetExcitation(f->Model().barrier - 1, true);
    EXPECT_LT(f->Model().U, 0);
    f->Calculate(2, 200);
    EXPECT_EQ(PrimarySum(*f), 0);
    EXPECT_EQ(f->primaryCount, 0);
}

TEST_F(FissionModelTest, SecondChargeDistributionOfTheSameNeutronNumberIsKept)
{
    auto f = Uranium(20, true, false);
    const double first = f->ZDistributionAtN(88);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, 777);
    const double z54 = f->Table(FissileNucleus::PrimaryCS).Value(54, 88, true);
    EXPECT_GT(z54, 0);
    EXPECT_EQ(f->ZDistributionAtN(88), 777);
    EXPECT_EQ(f->Table(FissileNucleus::PrimaryCS).Value(54, 88, true), z54);
}

TEST_F(FissionModelTest, ExcitationIsSharedByTheLevelDensities)
{
    OptionsRecord->FisTXEmethod = 1; // no deformation energies on top
    const Celement xe(54, 86), sr(38, 60);
    double e1 = -1, e2 = -1;
    xe.ShareExcitation(sr, 0, &e1, &e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    // By hand: the mass split 30 * 140/238 fixes the level-density
    // parameters, then E_Sr = (E - d_Xe + r d_Sr)/(1 + r) with r = a_Xe/a_Sr.
    const double E = 30;
    const double a1 = xe.LevelDensityParameter(E * 140 / 238, false, true);
    const double a2 = sr.LevelDensityParameter(E * 98 / 238, false, true);
    const double r = a1 / a2;
    const double expectedSr =
        (E - xe.PairingShift(false, false) + r * sr.PairingShift(false, false)) / (1 + r);
    xe.ShareExcitation(sr, E, &e1, &e2);
    EXPECT_NEAR(e2, expectedSr, 1e-12);
    EXPECT_NEAR(e1 + e2, E, 1e-12);
    // The dissipation method adds each fragment's deformation energy at the
    // fitted deformation.
    OptionsRecord->FisTXEmethod = 0;
    double d1, d2;
    xe.ShareExcitation(sr, E, &d1, &d2);
    EXPECT_NEAR(d1 - e1, DeformationEnergy(54, 86, BetaFit(54)), 1e-12);
    EXPECT_NEAR(d2 - e2, DeformationEnergy(38, 60, BetaFit(38)), 1e-12);
    EXPECT_GT(d1, e1);
}

TEST_F(FissionModelTest, TotalExcitationFromTheQValueOrTheDissipation)
{
    auto f = Uranium(20, true, true);
    const FissileNucleus &u = f->Model();
    const Celement xe(54, 86), sr(38, 60);
    // AME2016 mass excesses (keV): 238U 47307.783, 140Xe -72986.451,
    // 98Sr -66423.104; the electrons balance, so Q = 186.717338 MeV.
    const double Q = 186.717338;
    const double a = xe.LevelDensityParameter(0, false, false) + sr.LevelDensityParameter(0, false, false);
    const double fQ = 0.0035 * Q;
    EXPECT_NEAR(u.TXEFromQValue(xe, sr), fQ * fQ * a + 20, 1e-4);
    OptionsRecord->FisTXEmethod = 1;
    EXPECT_DOUBLE_EQ(u.TotalExcitation(xe, sr), u.TXEFromQValue(xe, sr));
    // Dissipation: 3.53 (Z^2/A - 34.25) above the saddle plus E* - B_f.
    OptionsRecord->FisTXEmethod = 0;
    const double excess = 3.53 * (92.0 * 92 / 238 - 34.25);
    EXPECT_NEAR(u.TotalExcitation(xe, sr), excess + 20 - u.barrier, 1e-9);
    double eXe, eSr, eXe2, eSr2;
    u.FragmentExcitation(xe, &eXe, &eSr);
    xe.ShareExcitation(sr, excess + 20 - u.barrier, &eXe2, &eSr2);
    EXPECT_DOUBLE_EQ(eXe, eXe2);
    EXPECT_DOUBLE_EQ(eSr, eSr2);
}

TEST_F(FissionModelTest, OddEvenStaggeringFavoursEvenEvenFragments)
{
    // Same neutron number, neighbouring charges: the ratio of an even-Z to an
    // odd-Z fragment grows by e^2 (e.d over d/e) against the smooth charge
    // distribution.
    auto smooth = Uranium(11, false, false);
    auto staggered = Uranium(11, true, false);
    smooth->ZDistributionAtN(86);
    staggered->ZDistributionAtN(86);
    const double e = staggered->Model().protonOddEvenFactor;
    const double d = staggered->Model().neutronOddEvenFactor;
    EXPECT_NEAR(d, 1.03 / 0.97, 1e-15);
    const double ratioSmooth = smooth->zScratch[54] / smooth->zScratch[53];
    const double ratioStaggered = staggered->zScratch[54] / staggered->zScratch[53];
    EXPECT_NEAR(ratioStaggered / ratioSmooth, (e * d) / (d / e), 1e-9);
    // Odd-odd against even-even at an odd neutron number.
    staggered->ZDistributionAtN(87);
    smooth->ZDistributionAtN(87);
    EXPECT_NEAR((staggered->zScratch[53] / staggered->zScratch[54]) /
                    (smooth->zScratch[53] / smooth->zScratch[54]),
                (1 / (e * d)) / (e / d), 1e-9);
}

TEST_F(FissionModelTest, ProtonOddEvenFactorStaysFiniteForLightNuclei)
{
    // Just above the barrier dp is the gap 12/sqrt(A); (1 + dp)/(1 - dp) has
    // its pole at A = 144 and turns negative below. By hand: 238U
    // dp = 0.7778, e = 8.000; A 144 and 100 take the limit dp = 0.9, e = 19.
    struct Case
    {
        int Z, N;
        double e;
    } cases[] = {{92, 146, 8.0}, {60, 84, 19.0}, {42, 58, 19.0}};
    for (const Case &c : cases) {
        FissionCS f(Celement(c.Z, c.N), 3);
        f.SetWeight(100, false);
        f.SetExcitation(f.Model().barrier + 0.5, true);
        f.oddEven = true;
        f.energyCheck = false;
        f.postScission = false;
        f.Invalidate();
        EXPECT_NEAR(f.Model().protonOddEvenFactor, c.e, 1e-3 * c.e) << c.Z + c.N;
        for (double factor : f.Model().oddEvenFactor) EXPECT_GT(factor, 0) << c.Z + c.N;
        f.Calculate(2, 200);
        double sum = 0;
        for (int Z = 2; Z <= c.Z - 2; ++Z)
            for (int N = 2; N <= c.N - 2; ++N) sum += f.FragmentCS(Z, N, true);
        // Finite; at most two fragments per fission (charges below 2 of the
        // lightest fragments are not tabulated).
        EXPECT_TRUE(std::isfinite(sum)) << c.Z + c.N;
        EXPECT_GT(sum, 0) << c.Z + c.N;
        EXPECT_LE(sum, 200 * (1 + 1e-5)) << c.Z + c.N;
    }
}

TEST_F(FissionModelTest, FinalYieldByNeutronNumberSumsTheFinalTable)
{
    auto f = Uranium(20, true, true);
    EXPECT_EQ(f->FinalNDistribution(), 1);
    double total = 0;
    for (int n = 2; n <= 144; ++n) {
        double sum = 0;
        for (int Z = 2; Z <= 90; ++Z) sum += f->FragmentCS(Z, n, false);
        EXPECT_NEAR(f->finalYieldN[n], sum, 1e-9 * (1 + sum)) << n;
        total += sum;
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(f->FinalNDistribution(), 100); // already summed: the weight
    f->Invalidate();
    EXPECT_EQ(f->FinalNDistribution(), 1);
}

// 238U at E* 20 MeV, 100 mb, evaporating its fragments (the cascades need
// the chart and the masses).
class PostScissionTest : public FissionBeamTest
{
protected:
    std::unique_ptr<FissionCS> Uranium()
    {
        auto f = std::make_unique<FissionCS>(Celement(92, 146), 3);
        f->SetWeight(100, false);
        f->SetExcitation(20, true);
        f->postScission = true;
        f->Invalidate();
        return f;
    }
};

TEST_F(PostScissionTest, EvaporatedFragmentsAreLighterAndKeepTheMeanLosses)
{
    NPevaporation = 40; // user settings that the run overrides and gives back
    StateDensityMode = 0;
    const DeexcitationSettings before = DeexcitationSettings::Current();
    auto f = Uranium();
    // Only the xenon fragments are evaporated (their residues reach Z 50).
    ASSERT_GE(f->Calculate(54, 54), 1);
    EXPECT_TRUE(f->calculated);
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    const FissionCSTable &massLoss = f->Table(FissileNucleus::PrimaryMassLoss);
    const FissionCSTable &neutronLoss = f->Table(FissileNucleus::PrimaryNeutronLoss);
    const FissionCSTable &finalMass = f->Table(FissileNucleus::FinalMassLoss);
    const FissionCSTable &finalNeutron = f->Table(FissileNucleus::FinalNeutronLoss);

    double primarySum = 0, primaryLoss = 0, primaryNeutrons = 0;
    int heaviestPrimaryN = 0;
    for (int N = 2; N <= 144; ++N) {
        const double M = f->FragmentCS(54, N, true);
        if (M <= 0) continue;
        heaviestPrimaryN = N;
        const double loss = massLoss.Value(54, N, true), nLoss = neutronLoss.Value(54, N, true);
        EXPECT_GE(loss, 0) << N;
        EXPECT_LE(nLoss, loss + 1e-6) << N;
        primarySum += M;
        primaryLoss += M * loss;
        primaryNeutrons += M * nLoss;
    }
    ASSERT_GT(primarySum, 0);
    double finalSum = 0, finalLoss = 0, finalNeutrons = 0;
    for (int Z = 2; Z <= 90; ++Z)
        for (int N = 2; N <= 144; ++N) {
            const double X = f->FragmentCS(Z, N, false);
            if (X <= 0) continue;
            // Residues of xenon only: no heavier charge, no more neutrons.
            EXPECT_LE(Z, 54) << Z << " " << N;
            EXPECT_GE(Z, 50) << Z << " " << N;
            EXPECT_LE(N, heaviestPrimaryN) << Z << " " << N;
            EXPECT_GE(finalMass.Value(Z, N, true), 0);
            EXPECT_GE(finalNeutron.Value(Z, N, true), 0);
            finalSum += X;
            finalLoss += X * finalMass.Value(Z, N, true);
            finalNeutrons += X * finalNeutron.Value(Z, N, true);
        }
    // Cross section is not created by evaporation (fission of a fragment
    // removes some); the mean losses seen from the residues are those seen
    // from the primary fragments.
    EXPECT_LE(finalSum, primarySum * (1 + 1e-5));
    EXPECT_GT(finalSum, 0.9 * primarySum);
    EXPECT_NEAR(finalLoss / finalSum, primaryLoss / primarySum, 0.02 * primaryLoss / primarySum);
    EXPECT_NEAR(finalNeutrons / finalSum, primaryNeutrons / primarySum, 0.02 * primaryNeutrons / primarySum);
    // A fragment of about 10 MeV evaporates one or two neutrons: prompt
    // 238U(n,f) at 14 MeV gives about 4.3 neutrons per fission, about two per
    // fragment (J. Frehaut et al., Nucl. Sci. Eng. 74 (1980) 29).
    const double meanNeutrons = primaryNeutrons / primarySum;
    EXPECT_GT(meanNeutrons, 0.5);
    EXPECT_LT(meanNeutrons, 4);
}

TEST_F(PostScissionTest, ChargedParticleResiduesKeepTheirMeanLosses)
{
    // A hot light fragment also emits protons and alphas, so its residues
    // reach below the evaporated charge. Every path from charge Zf to Zr
    // removes Zf - Zr protons: mass loss - neutron loss = Zf - Zr exactly.
    auto f = Uranium();
    f->SetExcitation(80, true);
    const int Zf = 40;
    ASSERT_GE(f->Calculate(Zf, Zf), 1);
    const FissionCSTable &massLoss = f->Table(FissileNucleus::FinalMassLoss);
    const FissionCSTable &neutronLoss = f->Table(FissileNucleus::FinalNeutronLoss);
    int below = 0;
    for (int Z = Zf - 4; Z <= Zf; ++Z)
        for (int N = 2; N <= 144; ++N) {
            if (f->FragmentCS(Z, N, false) <= 0) continue;
            below += Z < Zf;
            EXPECT_NEAR(massLoss.Value(Z, N, true) - neutronLoss.Value(Z, N, true), Zf - Z, 1e-3)
                << Z << " " << N;
        }
    EXPECT_GT(below, 0);
}

TEST_F(PostScissionTest, FragmentsBelowTheLowestNeutronNumberAreNotEvaporated)
{
    // Evaporation only removes neutrons: leaving out the xenon and caesium
    // fragments below N 86 changes no final cell from N 86 up, to the bit.
    auto all = Uranium(), part = Uranium();
    part->evaporationNmin = 86;
    ASSERT_GE(all->Calculate(54, 55), 1);
    ASSERT_GE(part->Calculate(54, 55), 1);
    int compared = 0;
    for (int t : {FissileNucleus::FinalCS, FissileNucleus::FinalMassLoss, FissileNucleus::FinalNeutronLoss})
        for (int Z = 50; Z <= 55; ++Z)
            for (int N = 86; N <= 144; ++N) {
                const double v = all->Table(t).Value(Z, N, true);
                EXPECT_EQ(part->Table(t).Value(Z, N, true), v) << t << " " << Z << " " << N;
                compared += v > 0;
            }
    EXPECT_GT(compared, 20);
    // Below, the primary fragment 138Xe went unevaporated: no mean loss of its
    // own, and its residues and those of the lighter ones are missing.
    EXPECT_GT(all->FragmentCS(54, 84, true), 0);
    EXPECT_EQ(part->FragmentCS(54, 84, true), all->FragmentCS(54, 84, true));
    EXPECT_GT(all->Table(FissileNucleus::PrimaryMassLoss).Value(54, 84, true), 0);
    EXPECT_EQ(part->Table(FissileNucleus::PrimaryMassLoss).Value(54, 84, true), 0);
    EXPECT_LT(part->FragmentCS(54, 84, false), all->FragmentCS(54, 84, false));
}

TEST_F(PostScissionTest, CancelledRunLeavesTheTablesUncalculated)
{
    CancellingGui gui;
    InstallGuiServices(&gui);
    const DeexcitationSettings before = DeexcitationSettings::Current();
    QObject owner;
    auto f = Uranium();
    f->parent = &owner;
    EXPECT_EQ(f->Calculate(54, 56), -1);
    EXPECT_FALSE(f->calculated);
    EXPECT_EQ(f->parent, nullptr);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_TRUE(SameSettings(before, DeexcitationSettings::Current()));
    ASSERT_EQ(gui.titles.size(), 1u);
    EXPECT_EQ(gui.titles[0], "Post-scission evaporation");
    EXPECT_EQ(gui.labels[0], "Coulomb fission");
    EXPECT_EQ(gui.stops, 1);
    ASSERT_GE(gui.statusTexts.size(), 2u);
    EXPECT_EQ(gui.statusTexts.front(), "Calculating  Z=54    NumN=0     Killed=0.0%");
    EXPECT_EQ(gui.statusTexts.back(), "");
}

} // namespace
