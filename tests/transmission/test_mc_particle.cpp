// The Monte-Carlo particle: one layer of matter with energy loss against the
// deterministic energy loss, its stop at the end of its range, the survival
// against nuclear reactions, and the reaction angle and deflection.
#include "transmission/mc_particle.h"

#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fusion.h"

#include "tests/support/ame2016_mass_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class McParticleTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->loss_reaction = 0;
        OptionsRecord->strag_ang = 0;
        OptionsRecord->strag_ene = 0;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
    static void Start(MCparticle &p, double E)
    {
        p.Energy = E;
        p.Position.Set(0, 0, 0);
        p.Depth = 0;
        p.Time = 0;
        p.Velocity.Set(0, 0, 0);
        p.SetSpeedFromEnergy();
    }
};

} // namespace

TEST_F(McParticleTest, LayerWithoutStragglingFollowsTheEnergyLoss)
{
    const Creglage ion(18, 22, 18);
    Compound carbon(6, 100, 3);
    MCparticle p;
    Start(p, 100);
    EXPECT_EQ(p.StepThroughMatter(ion, carbon, 0, 0, true), 0);
    const double expected = ion.EnergyAfter(100, carbon, 100);
    const double lost = p.StepThroughMatter(ion, carbon, 100, 0, true);
    EXPECT_NEAR(p.Energy, expected, 1e-3 * (100 - expected));
    EXPECT_NEAR(lost, (100 - p.Energy) * 40, 1e-9);
    // 100 mg/cm2 of carbon at its density, in m.
    EXPECT_NEAR(p.Depth, 100 / (1e5 * carbon.density), 1e-12);
    EXPECT_NEAR(p.Position.Z(), p.Depth, 1e-12);
    EXPECT_NEAR(p.Velocity.Length(), 0.299792458 * BetaFromEnergy(p.Energy), 1e-12);
    EXPECT_GT(p.Time, 0);

    // A layer beyond the range: the ion stops at the end of its range.
    Start(p, 10);
    const double range = ion.Range(10, carbon);
    EXPECT_EQ(p.StepThroughMatter(ion, carbon, 3 * range, 0, true), MCparticle::Stopped);
    EXPECT_EQ(p.Energy, 0);
    EXPECT_NEAR(p.Depth / (range / (1e5 * carbon.density)), 1, 0.02);

    // An ion at rest does not move.
    EXPECT_EQ(p.StepThroughMatter(ion, carbon, 10, 0, true), MCparticle::NotMoving);
}

// 12C at 200 MeV/u through 2 g/cm2 of carbon: the share lost by nuclear
// reactions over 4000 ions is 1 - exp(-sigma_R n) (sigma_R at the middle
// energy), within four standard deviations of the binomial count.
TEST_F(McParticleTest, ReactionLossesFollowTheSurvival)
{
    OptionsRecord->loss_reaction = 1;
    const Creglage ion(6, 6, 6);
    Compound carbon(6, 2000, 3);
    const double middle = ion.EnergyAfter(200, carbon, 1000);
    const double sigma = ReactionCSInMaterial(ion, carbon, middle);
    const double lossShare = 1 - std::exp(-sigma * carbon.AtomsPerMillibarn());
    ASSERT_GT(lossShare, 0.05);
    RandomState = 4711;
    int lost = 0;
    const int n = 4000;
    MCparticle p;
    for (int i = 0; i < n; ++i) {
        Start(p, 200);
        const double r = p.StepThroughMatter(ion, carbon, 2000, 0, true);
        if (r == MCparticle::LostByReaction) {
            ++lost;
            EXPECT_LE(p.Depth, 2000 / (1e5 * carbon.density) + 1e-12);
        } else {
            EXPECT_GT(r, 0);
        }
    }
    const double sd = std::sqrt(n * lossShare * (1 - lossShare));
    EXPECT_NEAR(lost, n * lossShare, 4 * sd);
}

TEST_F(McParticleTest, ReactionAngleAndDeflection)
{
    MCparticle p;
    p.Velocity.Set(0, 0, 0.1);
    p.Deflect(0.1);
    EXPECT_NEAR(p.Velocity.Length(), 0.1, 1e-15);
    EXPECT_NEAR(std::acos(p.Velocity.Z() / 0.1), 0.1, 1e-12);

    // The polar angle of a product with transverse momentum width s at
    // momentum p is Rayleigh-distributed with sigma s / p: mean sigma sqrt(pi / 2).
    const Celement fragment(6, 8);
    p.TransverseWidth = 90;
    p.ParallelWidth = 90;
    const double E = 50;
    const double pm = std::sqrt(E * 14 * (E * 14 + 2 * 14 * AtomicMassUnitMeV));
    RandomState = 99;
    double sum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) sum += p.ReactionAngle(fragment, E, 0);
    const double expected = 90 / pm * std::sqrt(M_PI / 2);
    EXPECT_NEAR(sum / n / expected, 1, 0.03);
}

// 35 MeV protons through 1 um of beryllium (0.185 mg/cm2): the Bohr energy
// straggling (about 3.6 keV) exceeds the mean loss (about 2.4 keV), so a
// Gaussian draw leaves a quarter of them above their entrance energy. An ion
// that leaves the layer is not stopped in it (its range, 1.4 g/cm2, lies
// 80 range-straggling sigmas beyond the layer) and loses no negative
// energy: its exit energy is at most its entrance energy.
TEST_F(McParticleTest, AThinLayerNeverGivesEnergy)
{
    OptionsRecord->strag_ene = 1;
    OptionsRecord->strag_ang = 1;
    const Creglage proton(1, 0, 1);
    Compound be(4, 0.001, 4);
    const double t = be.Thickness(3);
    ASSERT_NEAR(t, 0.185, 0.01);
    ASSERT_GT(proton.Range(35, be) - t, 50 * proton.RangeStraggling(35, be));
    RandomState = 2024;
    MCparticle p;
    int atEntrance = 0;
    for (int i = 0; i < 2000; ++i) {
        Start(p, 35);
        const double lost = p.StepThroughMatter(proton, be, t, 0, true);
        ASSERT_GE(lost, 0) << "ion " << i;
        ASSERT_LE(p.Energy, 35);
        EXPECT_NEAR(lost, (35 - p.Energy) * 1, 1e-12);
        if (p.Energy == 35) ++atEntrance;
    }
    // The draws above the entrance energy are kept at it: about a quarter.
    EXPECT_NEAR(atEntrance / 2000.0, 0.25, 0.1);
}

// The survival test keeps the cross sections of the pairs of ion and
// material it met. A particle that stepped other ions through other
// materials before (12C and 238U, whose reaction cross sections differ by a
// factor of four, through carbon and lead, each layer 40 % of the ion's
// range: a quarter of the ions or more react) draws, from the same random
// numbers, the same events as a fresh particle.
TEST_F(McParticleTest, ReactionsOfEarlierLayersDoNotLeak)
{
    OptionsRecord->loss_reaction = 1;
    const Creglage carbonIon(6, 6, 6), uranium(92, 146, 92);
    Compound carbon(6, 2000, 3), lead(82, 2000, 3);
    MCparticle seasoned;
    std::vector<double> before, after;
    for (int pass = 0; pass < 2; ++pass)
        for (const Creglage *ion : {&carbonIon, &uranium})
            for (Compound *m : {&carbon, &lead})
                for (int i = 0; i < 50; ++i) {
                    const double t = 0.4 * ion->Range(300, *m);
                    RandomState = 1 + 40000000 * i;
                    Start(seasoned, 300);
                    const double r = seasoned.StepThroughMatter(*ion, *m, t, 0, true);
                    if (pass == 1) after.push_back(r);
                    MCparticle fresh;
                    RandomState = 1 + 40000000 * i;
                    Start(fresh, 300);
                    if (pass == 1) before.push_back(fresh.StepThroughMatter(*ion, *m, t, 0, true));
                }
    EXPECT_EQ(after, before);
    // Both ions lose some events and keep others in both materials.
    const auto lost = [&](int from) {
        return std::count(after.begin() + from, after.begin() + from + 50, double(MCparticle::LostByReaction));
    };
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(lost(50 * k), 0) << k;
        EXPECT_LT(lost(50 * k), 50) << k;
    }
}

// 40Ar at 100 MeV/u through 50 mg/cm2 of carbon, one sub-step: each
// projected angle is Gaussian with the angular straggling sigma, so the
// polar angle behind the layer follows Rayleigh's law: its mean square is
// 2 sigma^2 and exp(-2) = 13.5 % of the ions lie beyond 2 sigma.
TEST_F(McParticleTest, AnglesBehindALayerFollowRayleigh)
{
    OptionsRecord->strag_ang = 1;
    const Creglage ion(18, 22, 18);
    Compound carbon(6, 50, 3);
    const double sigma = ion.AngularStraggling(100, carbon, 50) * 1e-3; // rad
    ASSERT_GT(sigma, 1e-4);
    RandomState = 31337;
    MCparticle p;
    const int n = 4000;
    double meanSquare = 0;
    int beyond = 0;
    for (int i = 0; i < n; ++i) {
        Start(p, 100);
        ASSERT_GT(p.StepThroughMatter(ion, carbon, 50, 0, true), 0);
        const double theta = std::acos(p.Velocity.Z() / p.Velocity.Length());
        meanSquare += theta * theta / n;
        if (theta > 2 * sigma) ++beyond;
    }
    // Standard errors: 1/sqrt(n) = 1.6 % of the mean square, 0.54 % of the share.
    EXPECT_NEAR(meanSquare / (2 * sigma * sigma), 1, 0.05);
    EXPECT_NEAR(beyond / double(n), std::exp(-2.0), 0.02);
}
