// The fragment as the reaction in the target makes it: the energy window
// behind the target, the emission weight in momentum space, the reaction
// angle of fragmentation, the angle distributions of the unreacted beam and
// the fragments that cannot be made.
#include "core/distributions/distribution.h"
#include "core/nuclei/kinematics.h"
#include "reactions/fission_cs.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Amu = 931.494061; // MeV

class ReactionInTargetTest : public TargetBeamTest
{
protected:
    static double Sigma(distribution &d) { return d.ComputeMeanSigma(), d.Sigma(); }
};

TEST(MomentumGaussianAtAngle, HalfTheRelativisticMomentumSquared)
{
    // 42S with 140 MeV/u: T = 5880 MeV, p c = sqrt(T (T + 2 M c^2)).
    const double M = 42, T = 42 * 140.0;
    const double p = std::sqrt(T * (T + 2 * M * Amu));
    EXPECT_NEAR(MomentumGaussianAtAngle(M, 1e4, 4e4, T, 0), p / std::sqrt(2.0), 1e-9 * p);
    // A non-positive variance counts as 1.
    EXPECT_EQ(MomentumGaussianAtAngle(M, 0, -5, T, 1e-3), MomentumGaussianAtAngle(M, 1, 1, T, 1e-3));
}

TEST(ReactionAngle, SmallAngleLimitIsAGaussianOfTransverseWidthOverMomentum)
{
    // sigma_perp = 200 MeV/c, sigma_par = 150 MeV/c for 42S at 140 MeV/u:
    // the angle spreads as sigma_perp / p (p from T (T + 2 M c^2)), in mrad.
    const double M = 42, T = 42 * 140.0;
    const double p = std::sqrt(T * (T + 2 * M * Amu));
    distribution d(0, 1, 256);
    ReactionAngleFromMomentumWidths(d, M, 150.0 * 150.0, 200.0 * 200.0, T);
    d.ComputeMeanSigma();
    EXPECT_NEAR(d.Sigma(), 200 / p * 1000, 0.02 * 200 / p * 1000);
    EXPECT_NEAR(d.Mean(), 0, 1e-6);
    // The non-relativistic D = T M c^2 would make it sqrt(1 + T / (2 M c^2)),
    // 3.7 %, wider.
    EXPECT_GT(200 / std::sqrt(2 * T * M * Amu) * 1000 / d.Sigma(), 1.03);
}

TEST(ReactionAngle, AWeightThatNeverFallsGivesOneMilliradian)
{
    distribution d(0, 1, 64);
    ReactionAngleFromMomentumWidths(d, 42, 1e12, 1e12, 1);
    EXPECT_EQ(d.MinX(), -1);
    EXPECT_EQ(d.MaxX(), 1);
}

TEST_F(ReactionInTargetTest, AThinTargetGivesAWindowOfExactlyMeanPlusMinusFiveMicro)
{
    Target()->SetThickness(1e-6, 1);
    Ccalc f = Fragment(16, 26, 1);
    double low, high, mean, mid;
    f.EnergyWindowAfterTarget(low, high, mean, mid, false);
    EXPECT_EQ(low, mean - 5e-6);
    EXPECT_EQ(high, mean + 5e-6);
    EXPECT_GT(mean, 100); // fragments move near the beam's 140 MeV/u
    EXPECT_LT(mean, 141);

    // A thick target spreads the fragments made at its entrance and exit.
    Target()->SetThickness(1000, 1);
    f.EnergyWindowAfterTarget(low, high, mean, mid, false);
    EXPECT_GT(high - low, 1);
    EXPECT_EQ(mean, (high + low) / 2);
    // Made in the middle and not yet slowed by the second half.
    EXPECT_GT(mid, low);
    EXPECT_LT(mid, 140);
}

TEST_F(ReactionInTargetTest, TheUnreactedBeamKeepsItsDivergenceAndStraggling)
{
    OptionsRecord->Reaction = 0;
    Ccalc f = Fragment(20, 28, 1);
    f.SetBeamFlag(true);
    ASSERT_TRUE(f.GetBeamFlag());
    EXPECT_EQ(f.ReactionInTarget(), 1);
    // Hand sum: the beam's 5 mrad, its straggling at 140 MeV/u and at the
    // energy after half the target, both in half of the 180 mg/cm2.
    Compound &be = *Target();
    const double half = Projectile->EnergyAfter(140, be, 90);
    const double sb = Projectile->AngularStraggling(140, be, 90);
    const double sf = f.AngularStraggling(half, be, 90);
    ASSERT_GT(sb, 0.1);
    const double expected = std::sqrt(25 + sb * sb + sf * sf);
    EXPECT_NEAR(Sigma(*Target()->GroupX.Members[1]), expected, 0.02 * expected);
    EXPECT_NEAR(Sigma(*Target()->ApertureY.Angle), expected, 0.02 * expected);
}

TEST_F(ReactionInTargetTest, FragmentationWidensTheAngleByTheReaction)
{
    OptionsRecord->Reaction = 0;
    Ccalc beamLike = Fragment(20, 28, 1);
    beamLike.SetBeamFlag(true);
    beamLike.ReactionInTarget();
    const double beamOnly = Sigma(*Target()->GroupX.Members[1]);
    Ccalc f = Fragment(16, 26, 1);
    EXPECT_EQ(f.ReactionInTarget(), 1);
    EXPECT_GT(Sigma(*Target()->GroupX.Members[1]), beamOnly);
}

TEST_F(ReactionInTargetTest, WithoutAFissionObjectTheFragmentIsNotMade)
{
    OptionsRecord->Reaction = 2; // fusion-fission
    Layout();
    Ccalc f = Fragment(40, 50, 10);
    EXPECT_EQ(f.ReactionInTarget(), -778);
    Ccalc g = Fragment(40, 50, 10);
    EXPECT_EQ(g.Transport(nullptr, nullptr, 0, true, false), 0);
    EXPECT_EQ(g.values[Ccalc::RateColumn], 0);
    EXPECT_EQ(Col(g, Target(), 0), 0);
}

TEST_F(ReactionInTargetTest, IsolAndAFragmentBelowZeroEnergy)
{
    OptionsRecord->Reaction = 8;
    Ccalc f = Fragment(16, 26, 1);
    EXPECT_EQ(f.ReactionInTarget(), 1);
    // A target that stops everything: no fragment, angular factors 0.
    OptionsRecord->Reaction = 0;
    Target()->SetThickness(1e5, 1);
    Ccalc g = Fragment(16, 26, 1);
    EXPECT_EQ(g.ReactionInTarget(), 0);
    EXPECT_EQ(Target()->ApertureX.AngleFactor, 0);
    EXPECT_EQ(Target()->ApertureY.AngleFactor, 0);
}

// Fission of a 238U beam at 500 MeV/u with a hand-made fission object of
// the mechanism (Coulomb fission unless a test says otherwise).
class FissionReactionTest : public ReactionInTargetTest
{
protected:
    void SetUp() override
    {
        ReactionInTargetTest::SetUp();
        delete Projectile;
        Projectile = new Cproj(92, 146, 92, 500, 1, 1);
        OptionsRecord->Reaction = 3;
        OptionsRecord->FisEXsigma = 0;
        Layout();
    }
    void TearDown() override
    {
        delete CoulombFissionTable;
        CoulombFissionTable = nullptr;
        delete FusionFissionTable;
        FusionFissionTable = nullptr;
        delete CoulombFissionConditions;
        CoulombFissionConditions = nullptr;
        ReactionInTargetTest::TearDown();
    }
    static double BeamInMiddle()
    {
        return Projectile->EnergyAfter(Projectile->energy, *Target(), BlockThickness(Target()) / 2);
    }
    // Largest laboratory angle (mrad) of a fragment of rest energy m1 from
    // the break-up of a nucleus of rest energy M0 into m1 + m2 moving with
    // E MeV/u: sin(theta) = (beta gamma)* / (beta gamma)cm, p* from the
    // two-body momentum in the rest frame.
    static double LargestAngle(double M0, double m1, double m2, double E)
    {
        const double pStar = std::sqrt((M0 * M0 - (m1 + m2) * (m1 + m2)) * (M0 * M0 - (m1 - m2) * (m1 - m2))) / (2 * M0);
        const double gamma = 1 + E / Amu;
        return std::asin(pStar / m1 / std::sqrt(gamma * gamma - 1)) * 1000;
    }
};

TEST_F(FissionReactionTest, CoulombFissionFillsTheMapWithTheKinematicCone)
{
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    Ccalc f = Fragment(50, 82, 1); // 132Sn, partner 106Pd
    EXPECT_EQ(f.ReactionInTarget(), 1);
    const ReactionProductMap &map = *Target()->ProductMap;
    // The breaking nucleus moves with the beam in the middle of the target.
    EXPECT_NEAR(map.projectileEnergy, BeamInMiddle(), 1e-9);
    const Celement sn(50, 82), pd(42, 64), u(92, 146);
    const double expected = LargestAngle(u.IonMass(92) * Amu, sn.IonMass(50) * Amu, pd.IonMass(42) * Amu,
                                         BeamInMiddle());
    ASSERT_GT(expected, 5);
    EXPECT_NEAR(map.R, expected, 2e-3 * expected);
    // The fragments fill the cone: the angle distribution behind the
    // target spans it and is wider than the beam's own.
    distribution &angle = *Target()->ApertureX.Angle;
    EXPECT_GT(angle.MaxX(), 0.9 * expected);
    EXPECT_GT(Sigma(angle), expected / 3);
    // The branches carry the shares of the CM sphere on either side of the
    // angle of the largest laboratory angle, cos(theta*) = -beta*/beta_cm:
    // slow / fast = (1 - beta*/beta_cm) / (1 + beta*/beta_cm).
    const double gamma = 1 + BeamInMiddle() / Amu;
    const double betaCM = std::sqrt(1 - 1 / (gamma * gamma));
    const double gammaBetaStar = std::sin(expected / 1000) * gamma * betaCM;
    const double ratio = gammaBetaStar / std::sqrt(1 + gammaBetaStar * gammaBetaStar) / betaCM;
    ASSERT_GT(map.MapIntegral(0), 0);
    EXPECT_NEAR(map.MapIntegral(1) / map.MapIntegral(0), (1 - ratio) / (1 + ratio), 0.01);
}

TEST_F(FissionReactionTest, BelowTheFragmentSpeedOnlyTheForwardShareIsMade)
{
    // At 0.5 MeV/u the fission fragments are faster in the frame of the
    // uranium than the uranium itself: the cone opens beyond 90 degrees, the
    // map stops at 90 degrees less 1 mrad and the production factor is the
    // share of the CM sphere sent forwards, (1 + beta_cm / beta*) / 2 (the
    // lab angle is 90 degrees at cos(theta_cm) = -beta_cm / beta*).
    Projectile->energy = 0.5;
    Target()->SetThickness(1e-6, 1);
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    Ccalc f = Fragment(50, 82, 1);
    const double K = f.ReactionInTarget();
    const Celement sn(50, 82), pd(42, 64), u(92, 146);
    const double M0 = u.IonMass(92) * Amu, m1 = sn.IonMass(50) * Amu, m2 = pd.IonMass(42) * Amu;
    const double pStar = std::sqrt((M0 * M0 - (m1 + m2) * (m1 + m2)) * (M0 * M0 - (m1 - m2) * (m1 - m2))) / (2 * M0);
    const double betaStar = pStar / std::sqrt(pStar * pStar + m1 * m1);
    const double gamma = 1 + BeamInMiddle() / Amu;
    const double betaCM = std::sqrt(1 - 1 / (gamma * gamma));
    ASSERT_GT(betaStar, betaCM);
    EXPECT_NEAR(K, (1 + betaCM / betaStar) / 2, 0.02);
    EXPECT_DOUBLE_EQ(Target()->ProductMap->R, 1569.7963267948699);
}

TEST_F(FissionReactionTest, OutdatedOrMissingFissionDataStopTheFragment)
{
    Ccalc f = Fragment(50, 82, 1);
    EXPECT_EQ(f.ReactionInTarget(), -778);
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    CoulombFissionConditions = new FissionCompare();
    const AF_FissileNucleus other(92, 143, 100, 0, 5);
    CoulombFissionConditions->Store(&other, true);
    Ccalc g = Fragment(50, 82, 1);
    EXPECT_EQ(g.ReactionInTarget(), -779);
    CoulombFissionConditions->Store(&CoulombFissionTable->Fissile(), true);
    Ccalc h = Fragment(50, 82, 1);
    EXPECT_EQ(h.ReactionInTarget(), 1);
    // A fragment heavier than the fissile nucleus has no partner: no map.
    Ccalc heavy = Fragment(93, 150, 1);
    EXPECT_EQ(heavy.ReactionInTarget(), -777);
}

TEST_F(FissionReactionTest, TwoBodyProductsNeedNoFissionObject)
{
    OptionsRecord->Reaction = 7;
    // 238U + 9Be -> 239U + 8Be: partner exists, the map is built.
    Ccalc f = Fragment(92, 147, 1);
    EXPECT_EQ(f.ReactionInTarget(), 1);
    EXPECT_TRUE(Target()->ProductMap->HasMaps());
    // More protons than beam and target together: no partner.
    Ccalc g = Fragment(97, 150, 1);
    EXPECT_EQ(g.ReactionInTarget(), -777);
}

TEST_F(FissionReactionTest, TheFusionCompoundMovesWithTheBeamMomentum)
{
    // 48Ca + 9Be -> 57Cr: the compound's velocity is the beam's times
    // M(48Ca) / M(57Cr) (momentum conservation), from the beam's energy in
    // the middle of the target, and not that ratio applied twice.
    delete Projectile;
    Projectile = new Cproj(20, 28, 20, 140, 1, 1);
    OptionsRecord->Reaction = 2;
    Layout();
    const Celement cr(24, 33);
    FusionFissionTable = new FissionCS(cr, 2, 100, 50);
    Ccalc f = Fragment(12, 14, 1); // 26Mg, partner 31Si
    EXPECT_EQ(f.ReactionInTarget(), 1);
    const double beta = BetaFromEnergy(BeamInMiddle()) * Projectile->IonMass(20) / cr.IonMass(24);
    EXPECT_NEAR(Target()->ProductMap->projectileEnergy, EnergyFromBeta(beta), 1e-9);
    EXPECT_LT(Target()->ProductMap->projectileEnergy, 0.75 * BeamInMiddle());
}

TEST_F(FissionReactionTest, TheMapCutKeepsTheEnergiesABlockLetsThrough)
{
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    auto *d = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    d->SetBrho(8);
    Layout();
    Ccalc f = Fragment(50, 82, 1);
    ASSERT_EQ(f.ReactionInTarget(), 1);
    ReactionProductMap &map = *Target()->ProductMap;
    map.energy->SetRange(map.summary[0].minEnergy, map.summary[0].maxEnergy);
    ASSERT_EQ(map.Rebuild(2, false, false, false), 1);
    const double lowest = map.summary[0].minEnergy, highest = map.summary[0].maxEnergy;
    ASSERT_GT(highest - lowest, 10);
    const double intensity = map.MapIntegral(0) + map.MapIntegral(1);
    // A window over the upper half of the fragment energies.
    const double middle = (lowest + highest) / 2;
    d->ExitMomentum->SetRange(f.MomentumFromEnergy(middle), f.MomentumFromEnergy(highest + 50));
    OptionsRecord->FisMomCutForAngDist = 1;
    EXPECT_EQ(d->CutFissionAngularMap(f), 1);
    const double kept = (map.MapIntegral(0) + map.MapIntegral(1)) / intensity;
    EXPECT_GT(kept, 0.2);
    EXPECT_LT(kept, 0.8);
    // Widened by 1.5 energy steps below the window, nothing further down stays.
    const double step = (highest - lowest) / (DistributionPointCount / 2);
    for (int i = 0; i <= map.energy->n; ++i)
        if (map.energy->Abscissa(i) < middle - 1.5 * step - 1e-9) {
            EXPECT_EQ(map.energy->values[i], 0);
        }
    // With the angular option the target's angle distributions shrink by the
    // share of the folded map projection that a cut removes; a window that
    // keeps everything leaves them as they are.
    // (the window shape itself takes about 1e-4).
    OptionsRecord->FisMomCutForAngDist = 2;
    auto fresh = [&] {
        ASSERT_EQ(f.ReactionInTarget(), 1);
        map.energy->SetRange(lowest, highest);
        ASSERT_EQ(map.Rebuild(2, false, false, false), 1);
    };
    fresh();
    const distribution before(*Target()->GroupX.Members[1]);
    d->ExitMomentum->SetRange(f.MomentumFromEnergy(1), f.MomentumFromEnergy(highest + 100));
    EXPECT_EQ(d->CutFissionAngularMap(f), 1);
    distribution &currA = *Target()->GroupX.Members[1];
    for (int i = 0; i <= currA.n; ++i) EXPECT_NEAR(currA.values[i], before.values[i], 1e-3 * before.values[i]);
    fresh();
    d->ExitMomentum->SetRange(f.MomentumFromEnergy(middle), f.MomentumFromEnergy(highest + 50));
    EXPECT_EQ(d->CutFissionAngularMap(f), 1);
    double sumBefore = 0, sumAfter = 0;
    for (int i = 0; i <= currA.n; ++i) {
        EXPECT_LE(currA.values[i], before.values[i] + 1e-12);
        sumBefore += before.values[i];
        sumAfter += currA.values[i];
    }
    EXPECT_LT(sumAfter, 0.9 * sumBefore);
    EXPECT_GT(sumAfter, 0.1 * sumBefore);
    // A window below every fragment energy keeps nothing and closes the block.
    d->ExitMomentum->SetRange(f.MomentumFromEnergy(1), f.MomentumFromEnergy(2));
    map.Rebuild(2, false, false, false);
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    EXPECT_EQ(d->ApertureX.SlitFactor, 0);
}

TEST_F(FissionReactionTest, ABlockThatLetsLittleThroughWidensTheMapWindowByTwoSteps)
{
    // The window below the block's energies is widened by 1.5 energy steps,
    // and by (decades - 2) / 4 steps when the block's space factors are
    // below 1e-8: 2 steps at 1e-10.
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    auto *d = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    d->SetBrho(8);
    Layout();
    OptionsRecord->FisMomCutForAngDist = 1;
    Ccalc f = Fragment(50, 82, 1);
    auto widening = [&](double spaceFactor) {
        EXPECT_EQ(f.ReactionInTarget(), 1);
        ReactionProductMap &map = *Target()->ProductMap;
        const double lowest = map.summary[0].minEnergy, highest = map.summary[0].maxEnergy;
        map.energy->SetRange(lowest, highest);
        EXPECT_EQ(map.Rebuild(2, false, false, false), 1);
        const double middle = (lowest + highest) / 2;
        const double step = (highest - lowest) / (DistributionPointCount / 2);
        // The window starts an eighth of a step (a quarter of a grid step) above the middle, so that
        // its widened edges fall between grid points, not on one, where the last bit of the energy
        // from the momentum would decide whether that point is kept.
        d->ExitMomentum->SetRange(f.MomentumFromEnergy(middle + step / 8), f.MomentumFromEnergy(highest + 50));
        d->ApertureX.SlitFactor = d->ApertureY.SlitFactor = std::sqrt(spaceFactor);
        EXPECT_EQ(d->CutFissionAngularMap(f), 1);
        double low = 1e300;
        for (int i = 0; i <= map.energy->n; ++i)
            if (map.energy->values[i] > 0) low = std::min(low, map.energy->Abscissa(i));
        return (middle - low) / step;
    };
    // The lowest energy kept is the first grid point (every half step from
    // the middle) above the window's lower edge: 1.375 steps below the middle
    // (1 step kept) and 1.875 (1.5 kept).
    const double open = widening(1), closed = widening(1e-10);
    EXPECT_NEAR(open, 1, 1e-6);
    EXPECT_NEAR(closed, 1.5, 1e-6);
    EXPECT_NEAR(closed - open, 0.5, 1e-6);
}

} // namespace
