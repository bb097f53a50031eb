// The fragment as the reaction in the target makes it: the energy window
// behind the target, the emission weight in momentum space, the reaction
// angle of fragmentation, the angle distributions of the unreacted beam and
// the fragments that cannot be made.
#include "core/distributions/distribution.h"
#include "reactions/fragment_kinematics.h"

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

} // namespace
