// The Monte-Carlo particle: one layer of matter with energy loss against the
// deterministic energy loss, its stop at the end of its range, the survival
// against nuclear reactions, and the reaction angle and deflection.
#include "transmission/mc_particle.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fusion.h"
#include "reactions/rutherford.h"

#include "tests/support/ame2016_mass_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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
        p.E = E;
        p.position.Set(0, 0, 0);
        p.Depth = 0;
        p.length = 0;
        p.tof = 0;
        p.direction.Set(0, 0, 0);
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
    EXPECT_EQ(p.MatterPassage(ion, carbon, 0, 0, true), 0);
    const double expected = ion.EnergyAfter(100, carbon, 100);
    const double lost = p.MatterPassage(ion, carbon, 100, 0, true);
    EXPECT_NEAR(p.E, expected, 1e-3 * (100 - expected));
    EXPECT_NEAR(lost, (100 - p.E) * ion.IonMass(18), 1e-9); // the stripped ion's mass
    // 100 mg/cm2 of carbon at its density, in m.
    EXPECT_NEAR(p.Depth, 100 / (1e5 * carbon.density), 1e-12);
    EXPECT_NEAR(p.position.Z(), p.Depth, 1e-12);
    EXPECT_NEAR(p.direction.Length(), 0.299792458 * BetaFromEnergy(p.E), 1e-12);
    EXPECT_GT(p.tof, 0);

    // Tilted by atan 0.1: the same depth (m), and x moves by 0.1 of it, in mm.
    Start(p, 100);
    p.direction.Set(0.1, 0, 1);
    p.SetSpeedFromEnergy();
    p.MatterPassage(ion, carbon, 100, 0, true);
    EXPECT_NEAR(p.position.Z(), 100 / (1e5 * carbon.density), 1e-12);
    EXPECT_NEAR(p.position.X(), 0.1 * 100 / (1e5 * carbon.density) * 1000, 1e-9);
    EXPECT_EQ(p.position.Y(), 0);

    // A layer beyond the range: the ion stops at the end of its range.
    Start(p, 10);
    const double range = ion.Range(10, carbon);
    EXPECT_EQ(p.MatterPassage(ion, carbon, 3 * range, 0, true), MCparticle::Stopped);
    EXPECT_EQ(p.E, 0);
    EXPECT_NEAR(p.Depth / (range / (1e5 * carbon.density)), 1, 0.02);

    // An ion at rest does not move.
    EXPECT_EQ(p.MatterPassage(ion, carbon, 10, 0, true), MCparticle::NotMoving);
}

// An ion flying parallel to the axis 10 mm off it stops at the end of its
// range straight ahead: x and y stay, the depth is the range (mg/cm2 over
// the density, m).
TEST_F(McParticleTest, AnIonOffTheAxisStopsAlongItsPath)
{
    const Creglage ion(6, 6, 6);
    Compound carbon(6, 100, 3);
    MCparticle p;
    Start(p, 10);
    p.position.Set(10, -4, 0);
    const double range = ion.Range(10, carbon);
    ASSERT_EQ(p.MatterPassage(ion, carbon, 3 * range, 0, true), MCparticle::Stopped);
    EXPECT_EQ(p.position.X(), 10);
    EXPECT_EQ(p.position.Y(), -4);
    EXPECT_NEAR(p.position.Z() / (range / (1e5 * carbon.density)), 1, 0.02);
    EXPECT_NEAR(p.Depth / (range / (1e5 * carbon.density)), 1, 0.02);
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
        const double r = p.MatterPassage(ion, carbon, 2000, 0, true);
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
    p.direction.Set(0, 0, 0.1);
    p.ScatterRandomAzimuth(0.1);
    EXPECT_NEAR(p.direction.Length(), 0.1, 1e-15);
    EXPECT_NEAR(std::acos(p.direction.Z() / 0.1), 0.1, 1e-12);

    // The polar angle of a product with transverse momentum width s at
    // momentum p is Rayleigh-distributed with sigma s / p: mean sigma sqrt(pi / 2).
    const Celement fragment(6, 8);
    p.sigmaPerp = 90;
    p.sigmaPar = 90;
    const double E = 50;
    const double pm = std::sqrt(E * 14 * (E * 14 + 2 * 14 * AtomicMassUnitMeV));
    RandomState = 99;
    double sum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) sum += p.DrawProductAngle(fragment, E, 0);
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
        const double lost = p.MatterPassage(proton, be, t, 0, true);
        ASSERT_GE(lost, 0) << "ion " << i;
        ASSERT_LE(p.E, 35);
        EXPECT_NEAR(lost, (35 - p.E) * proton.IonMass(1), 1e-12);
        if (p.E == 35) ++atEntrance;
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
                    const double r = seasoned.MatterPassage(*ion, *m, t, 0, true);
                    if (pass == 1) after.push_back(r);
                    MCparticle fresh;
                    RandomState = 1 + 40000000 * i;
                    Start(fresh, 300);
                    if (pass == 1) before.push_back(fresh.MatterPassage(*ion, *m, t, 0, true));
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

// 12C at 30 MeV/u stops within the first tenth of 16 g/cm2 of aluminium
// (its range is about 0.4 g/cm2): the slicing ends there, so only the first
// slice's factor exp(-sigma(30 MeV/u) n / 10) counts (about 0.94), not the
// whole layer's (about one half); within four standard deviations.
TEST_F(McParticleTest, SurvivalCountsOnlyTheSlicesBeforeTheIonStops)
{
    const Creglage ion(6, 6, 6);
    Compound aluminium(13, 16000, 3), slice(13, 1600, 3);
    ASSERT_LE(ion.EnergyAfter(30, aluminium, 1600), 0);
    const double share = std::exp(-ReactionCSInMaterial(ion, slice, 30) * slice.AtomsPerMillibarn());
    ASSERT_LT(std::pow(share, 10), 0.6);
    RandomState = 2024;
    MCparticle p;
    const int n = 4000;
    int survived = 0;
    for (int i = 0; i < n; ++i) survived += p.SurvivesReactions(ion, aluminium, 30) ? 1 : 0;
    EXPECT_NEAR(survived, n * share, 4 * std::sqrt(n * share * (1 - share)));
}

// The survival test keeps a pair's cross sections while the masses its
// reactions took stand. 12C at 30 MeV/u against 200 mg/cm2 of aluminium,
// each outcome the survival of a hundred such passes (the ion keeps its
// energy between them; a survival of about one half):
// after the mass excess of 27Al in the mass tables is raised by 4 GeV (its
// mass by 4.3 u, which changes the pair's cross section by about 1 %
// through the centre-of-mass energy), a particle that tested the pair
// before draws the same outcomes as a fresh one, and other outcomes than
// before the change; after the mass is put back, those of before again.
TEST_F(McParticleTest, ReactionCrossSectionsFollowAChangeOfTheMasses)
{
    const Creglage ion(6, 6, 6);
    Compound aluminium(13, 200, 3);
    MCparticle seasoned;
    const auto outcomes = [&](MCparticle &p) {
        std::vector<bool> survived;
        RandomState = 12345;
        for (int i = 0; i < 4000; ++i) {
            bool all = true;
            for (int pass = 0; pass < 100; ++pass) all = p.SurvivesReactions(ion, aluminium, 30) && all;
            survived.push_back(all);
        }
        return survived;
    };
    const std::vector<bool> before = outcomes(seasoned);
    const auto survivors = std::count(before.begin(), before.end(), true);
    EXPECT_GT(survivors, 1000);
    EXPECT_LT(survivors, 3000);
    double error = 0;
    const double excess = MassTables->effectiveTable.Value(27, 13, &error);
    const double csBefore = ReactionCSInMaterial(ion, aluminium, 30);
    MassTables->effectiveTable.SetValue(27, 13, excess + 4000, error);
    EXPECT_GT(std::fabs(ReactionCSInMaterial(ion, aluminium, 30) / csBefore - 1), 0.005);
    const std::vector<bool> changed = outcomes(seasoned);
    MCparticle fresh;
    EXPECT_EQ(changed, outcomes(fresh));
    EXPECT_NE(changed, before);
    MassTables->effectiveTable.SetValue(27, 13, excess, error);
    EXPECT_EQ(outcomes(seasoned), before);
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
    double projected2 = 0, projected4 = 0;
    for (int i = 0; i < n; ++i) {
        Start(p, 100);
        ASSERT_GT(p.MatterPassage(ion, carbon, 50, 0, true), 0);
        const double theta = std::acos(p.direction.Z() / p.direction.Length());
        meanSquare += theta * theta / n;
        if (theta > 2 * sigma) ++beyond;
        for (const double x : {p.direction.X() / p.direction.Z(), p.direction.Y() / p.direction.Z()}) {
            projected2 += x * x;
            projected4 += x * x * x * x;
        }
    }
    // Standard errors: 1/sqrt(n) = 1.6 % of the mean square, 0.54 % of the share.
    EXPECT_NEAR(meanSquare / (2 * sigma * sigma), 1, 0.05);
    EXPECT_NEAR(beyond / double(n), std::exp(-2.0), 0.02);
    // Multiple scattering's projected angles are Gaussian: kurtosis 3
    // (standard error sqrt(24 / 2n) = 0.055). A polar angle drawn as
    // |Gauss(0, sqrt(2) sigma)| would give 4.5.
    const double kurtosis = projected4 / (2 * n) / std::pow(projected2 / (2 * n), 2);
    EXPECT_NEAR(kurtosis, 3, 0.25);
}

namespace {
// The state of a particle, to tell whether a call changed it.
std::vector<double> StateOf(const MCparticle &p)
{
    return {p.E,
            p.tof,
            p.length,
            p.Depth,
            p.position.X(),
            p.position.Y(),
            p.position.Z(),
            p.direction.X(),
            p.direction.Y(),
            p.direction.Z()};
}

// Mass thickness (mg/cm2) of a path of mm millimetres in the material.
double MgOfMm(const Compound &m, double mm)
{
    return mm * 100 * m.density;
}
} // namespace

// The layers a passage refuses or leaves alone, and a layer crossed
// backwards: it is one sub-step that gives the ion the energy it had before
// the layer (the range grows by the thickness) and moves it back by the
// layer's depth.
TEST_F(McParticleTest, EdgesOfAPassage)
{
    const Creglage ion(6, 6, 6);
    Compound carbon(6, 100, 3);
    MCparticle p;
    Start(p, 100);
    p.position.Set(1, -2, 0); // mm
    const std::vector<double> before = StateOf(p);
    EXPECT_EQ(p.MatterPassage(ion, carbon, 0, true, true), 0);
    EXPECT_EQ(StateOf(p), before);

    // Moving across the axis: the first sub-step refuses it.
    p.direction.Set(0.1, 0, 0);
    EXPECT_EQ(p.MatterPassage(ion, carbon, 100, false, true), MCparticle::NotForward);
    EXPECT_EQ(p.Step(ion, carbon, 100, false, true), MCparticle::NotForward);
    // Slower than 1e-20 m/ns: nothing happens.
    p.direction.Set(0, 0, 1e-21);
    const std::vector<double> slow = StateOf(p);
    EXPECT_EQ(p.MatterPassage(ion, carbon, 100, false, true), MCparticle::NotMoving);
    EXPECT_EQ(StateOf(p), slow);

    // Backwards through 100 mg/cm2: the entrance energy is the energy whose
    // range is 100 mg/cm2 longer; the result is the (positive) loss that the
    // ion would have had going forward.
    Start(p, 100);
    const double result = p.MatterPassage(ion, carbon, -100, false, true);
    EXPECT_EQ(p.SubStepsTaken, 1);
    EXPECT_GT(p.E, 100);
    EXPECT_NEAR(ion.Range(p.E, carbon) / (ion.Range(100, carbon) + 100), 1, 1e-4); // table inversion
    EXPECT_NEAR(result, (p.E - 100) * ion.IonMass(6), 1e-9);
    EXPECT_NEAR(p.Depth, -100 / (1e5 * carbon.density), 1e-12);
    EXPECT_LT(p.tof, 0);
}

// The number of sub-steps: by the path in mm (in helium gas, thin against
// any range) and by the mass thickness against the range (in gold, with
// paths below 1 mm), on both sides of each threshold, twice as many when
// fine. Straggling off, so every sub-step is taken.
TEST_F(McParticleTest, SubStepCountsFollowPathAndRange)
{
    const Creglage ion(6, 6, 6);
    Compound helium(2, 1, 3);
    helium.SetGas(true);
    helium.ComputeDensity();
    ASSERT_LT(helium.density, 1e-3);
    Compound gold(79, 1, 3);
    const double E = 20;
    const double R = ion.Range(E, gold);
    ASSERT_LT(R / (100 * gold.density), 1.0); // the range is below 1 mm of gold
    struct Case
    {
        Compound *m;
        double thickness;
        int steps;
    };
    const Case cases[] = {
        {&helium, MgOfMm(helium, 150), 50}, {&helium, MgOfMm(helium, 90), 10}, {&helium, MgOfMm(helium, 11), 10},
        {&helium, MgOfMm(helium, 9), 3},    {&helium, MgOfMm(helium, 1.1), 3}, {&helium, MgOfMm(helium, 0.9), 1},
        {&gold, 0.55 * R, 50},              {&gold, 0.45 * R, 10},             {&gold, 0.11 * R, 10},
        {&gold, 0.09 * R, 3},               {&gold, 0.031 * R, 3},             {&gold, 0.029 * R, 1},
    };
    MCparticle p;
    for (const Case &c : cases)
        for (const bool fine : {false, true}) {
            c.m->SetThickness(c.thickness, 3);
            Start(p, E);
            ASSERT_GT(p.MatterPassage(ion, *c.m, c.thickness, fine, true), 0);
            EXPECT_EQ(p.SubStepsTaken, c.steps * (fine ? 2 : 1))
                << c.m->ingredients[0].Z << " " << c.thickness << " fine " << fine;
        }
}

// Without straggling the sub-steps add up to the whole layer: the exit
// energy is EnergyAfter of the layer (ranges add up), the path length is
// the layer's depth, and the time is the sum of the sub-step paths over the
// mean of the speeds before and after each, the speeds computed here from
// the energies stepped by hand.
TEST_F(McParticleTest, SubStepsAddUpToTheLayer)
{
    const Creglage ion(18, 22, 18);
    Compound aluminium(13, 1, 3);
    const double E = 150;
    const double R = ion.Range(E, aluminium);
    MCparticle p;
    for (const double share : {0.01, 0.05, 0.2, 0.8}) {
        const double t = share * R;
        aluminium.SetThickness(t, 3);
        Start(p, E);
        ASSERT_GT(p.MatterPassage(ion, aluminium, t, false, true), 0);
        EXPECT_NEAR(p.E / ion.EnergyAfter(E, aluminium, t), 1, 1e-6) << share;
        const double metres = t / (1e5 * aluminium.density);
        EXPECT_NEAR(p.length, metres, 1e-12 * metres);
        const int n = p.SubStepsTaken;
        double time = 0, e = E;
        for (int k = 0; k < n; ++k) {
            const double next = ion.EnergyAfter(E, aluminium, t * (k + 1) / n);
            time += metres / n / (0.5 * 0.299792458 * (BetaFromEnergy(e) + BetaFromEnergy(next)));
            e = next;
        }
        EXPECT_NEAR(p.tof / time, 1, 1e-7) << share;
    }
}

// Range straggling: of 1000 ions of 12C at 100 MeV/u in aluminium, a layer of
// 0.9 of the mean range stops none, one of 1.1 stops all, and one of the
// mean range stops about half (40 to 60 %; the range straggling is about 1 %
// of the range, so the two outer layers lie ten of its sigmas away).
TEST_F(McParticleTest, RangeStragglingAroundTheMeanRange)
{
    OptionsRecord->strag_ene = 1;
    const Creglage ion(6, 6, 6);
    Compound aluminium(13, 1, 3);
    const double R = ion.Range(100, aluminium);
    ASSERT_LT(ion.RangeStraggling(100, aluminium), 0.02 * R);
    RandomState = 777;
    RandomDrawCounter = 0;
    MCparticle p;
    for (const double share : {0.9, 1.0, 1.1}) {
        aluminium.SetThickness(share * R, 3);
        int stopped = 0;
        for (int i = 0; i < 1000; ++i) {
            Start(p, 100);
            const double r = p.MatterPassage(ion, aluminium, share * R, false, true);
            if (r < 0) {
                EXPECT_TRUE(r == MCparticle::Stopped || r == MCparticle::StoppedStraggled) << r;
                EXPECT_EQ(p.E, 0);
                ++stopped;
            }
        }
        if (share < 1) {
            EXPECT_EQ(stopped, 0);
        }
        if (share > 1) {
            EXPECT_EQ(stopped, 1000);
        }
        if (share == 1) {
            EXPECT_GE(stopped, 400);
            EXPECT_LE(stopped, 600);
        }
    }
}

// With the low-energy tail ("EnerStrag_shape" 1) the exit energy never
// exceeds the entrance energy, also where the straggling is as large as the
// loss; without "loss_reaction" no ion is lost by a reaction, in a layer of
// half the range where about a tenth would react.
TEST_F(McParticleTest, TailShapeAndReactionSwitch)
{
    OptionsRecord->strag_ene = 1;
    OptionsRecord->strag_ang = 1;
    OptionsRecord->EnerStrag_shape = 1;
    const Creglage proton(1, 0, 1), carbonIon(6, 6, 6);
    Compound be(4, 0.001, 4);
    RandomState = 55;
    RandomDrawCounter = 0;
    MCparticle p;
    for (int i = 0; i < 2000; ++i) {
        Start(p, 35);
        ASSERT_GE(p.MatterPassage(proton, be, be.Thickness(3), false, true), 0);
        ASSERT_LE(p.E, 35);
    }
    Compound carbon(6, 1, 3);
    const double t = 0.5 * carbonIon.Range(200, carbon);
    carbon.SetThickness(t, 3);
    for (const int shape : {0, 1}) {
        OptionsRecord->EnerStrag_shape = shape;
        for (int i = 0; i < 500; ++i) {
            Start(p, 200);
            ASSERT_NE(p.MatterPassage(carbonIon, carbon, t, i % 2 == 1, true), MCparticle::LostByReaction);
        }
    }
}

// The low-energy tail drawn behind a layer that leaves 12C only 2 MeV/u of its
// 100 MeV/u (aluminium, the range less the range at 2 MeV/u) stops part of
// the ions. A stopped ion is reported by the stop code with E = 0, never as a
// passage with a loss: every positive result leaves an ion that still moves.
TEST_F(McParticleTest, TailShapeStopIsReportedAsAStop)
{
    OptionsRecord->strag_ene = 1;
    OptionsRecord->EnerStrag_shape = 1;
    const Creglage ion(6, 6, 6);
    Compound aluminium(13, 1, 3);
    const double t = ion.Range(100, aluminium) - ion.Range(2, aluminium);
    aluminium.SetThickness(t, 3);
    RandomState = 2026;
    RandomDrawCounter = 0;
    MCparticle p;
    int stopped = 0, passed = 0;
    for (int i = 0; i < 2000; ++i) {
        Start(p, 100);
        const double r = p.MatterPassage(ion, aluminium, t, false, true);
        if (r > 0) {
            ASSERT_GT(p.E, 0) << "a passage that left the ion at rest";
            ++passed;
        } else {
            ASSERT_EQ(r, MCparticle::StoppedStraggled);
            ASSERT_EQ(p.E, 0);
            ++stopped;
        }
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(passed, 0);
}

// A passage that counts no path length (the event tracing's) still places a
// reaction inside its sub-step: of the 12C ions lost in 2 g/cm2 of carbon none
// stops at a sub-step's end, and the x and y of an ion sent at an angle follow
// its path to that point.
TEST_F(McParticleTest, ReactionPointWithoutLengthCounting)
{
    OptionsRecord->loss_reaction = 1;
    const Creglage ion(6, 6, 6);
    Compound carbon(6, 2000, 3);
    RandomState = 99;
    RandomDrawCounter = 0;
    MCparticle p;
    const double layer = 2000 / (1e5 * carbon.density); // m along the axis
    auto start = [&p] {
        Start(p, 200);
        p.direction.Set(0.01, 0, 0.1); // x' = 100 mrad
        p.SetSpeedFromEnergy();
    };
    // The number of sub-steps of the layer, from a passage without reactions.
    OptionsRecord->loss_reaction = 0;
    start();
    ASSERT_GT(p.MatterPassage(ion, carbon, 2000, false, false), 0);
    const int steps = p.SubStepsTaken;
    ASSERT_GT(steps, 1);
    OptionsRecord->loss_reaction = 1;
    int lost = 0, atEnds = 0;
    for (int i = 0; i < 2000 && lost < 200; ++i) {
        start();
        if (p.MatterPassage(ion, carbon, 2000, false, false) != MCparticle::LostByReaction) continue;
        ++lost;
        ASSERT_EQ(p.length, 0);
        ASSERT_GT(p.Depth, 0);
        ASSERT_LT(p.Depth, layer);
        const double step = layer / steps;
        const double inStep = std::fmod(p.Depth, step) / step;
        if (inStep < 1e-9 || inStep > 1 - 1e-9) ++atEnds;
        EXPECT_NEAR(p.position.X(), 0.1 * p.Depth * 1000, 1e-9); // mm
    }
    ASSERT_GT(lost, 20);
    EXPECT_EQ(atEnds, 0);
}

// Reaction losses of 10^5 ions of 12C at 100 MeV/u in 500 mg/cm2 of carbon
// (a thirtieth of the range): the surviving share is exp(-n sigma_R), n the
// atoms per millibarn from Avogadro's number and the standard atomic weight
// of carbon (12.011), sigma_R the reaction cross section at the layer's
// middle energy, within three binomial sigmas. The reaction points are
// uniform within their sub-steps: each quarter of a sub-step holds a
// quarter of them.
TEST_F(McParticleTest, ReactionLossesOfAThinLayer)
{
    OptionsRecord->loss_reaction = 1;
    const Creglage ion(6, 6, 6);
    const double t = 500;
    Compound carbon(6, t, 3);
    const double n = t * 1e-3 / 12.011 * 6.02214076e23 * 1e-27; // atoms per mb
    const double sigma = ReactionCSInMaterial(ion, carbon, ion.EnergyAfter(100, carbon, t / 2));
    const double survival = std::exp(-n * sigma);
    ASSERT_LT(survival, 0.99);
    RandomState = 20261214;
    RandomDrawCounter = 0;
    MCparticle p;
    const int ions = 100000;
    int survived = 0, lost = 0;
    int quarters[4] = {0, 0, 0, 0};
    int steps = 0;
    const double depth = t / (1e5 * carbon.density);
    for (int i = 0; i < ions; ++i) {
        Start(p, 100);
        const double r = p.MatterPassage(ion, carbon, t, false, true);
        if (r == MCparticle::LostByReaction) {
            ++lost;
            const double step = depth / steps;
            const double inStep = std::fmod(p.Depth, step) / step;
            ++quarters[std::clamp(int(inStep * 4), 0, 3)];
            EXPECT_NEAR(p.length, p.Depth, 1e-15);
        } else {
            ASSERT_GT(r, 0);
            ++survived;
            steps = p.SubStepsTaken;
        }
        if (i == 0) {
            ASSERT_GT(steps, 1);
        }
    }
    const double sd = std::sqrt(ions * survival * (1 - survival));
    EXPECT_NEAR(survived, ions * survival, 3 * sd);
    for (const int q : quarters) EXPECT_NEAR(q, lost / 4.0, 3 * std::sqrt(lost * 3 / 16.0));
}

// Scatter turns the direction by exactly the angle at any azimuth and keeps
// the speed: along z, along y (where the frame falls back to the x axis) and
// slanted.
TEST(McParticleScatter, TurnsByTheAngleAndKeepsTheSpeed)
{
    const double directions[][3] = {{0, 0, 0.2}, {0, 0.2, 0}, {0, -0.2, 0}, {0.05, -0.07, 0.15}, {-0.1, 0.02, -0.1}};
    MCparticle p;
    for (const auto &d : directions)
        for (const double a : {0.0, 1e-4, 0.3, 2.0, M_PI})
            for (const double b : {0.0, 1.0, 4.0}) {
                p.direction.Set(d[0], d[1], d[2]);
                const double speed = p.direction.Length();
                EXPECT_NEAR(p.Scatter(a, b), speed, 1e-15);
                EXPECT_NEAR(p.direction.Length(), speed, 1e-15);
                const double cosine =
                    (p.direction.X() * d[0] + p.direction.Y() * d[1] + p.direction.Z() * d[2]) /
                    (speed * speed);
                const double sine = std::sqrt(std::pow(p.direction.Y() * d[2] - p.direction.Z() * d[1], 2) +
                                              std::pow(p.direction.Z() * d[0] - p.direction.X() * d[2], 2) +
                                              std::pow(p.direction.X() * d[1] - p.direction.Y() * d[0], 2)) /
                                    (speed * speed);
                EXPECT_NEAR(std::atan2(sine, cosine), a, 1e-12) << a << " " << b;
            }
}

// Angular straggling of 40Ar at 100 MeV/u in carbon (energy straggling off):
// behind one sub-step the r.m.s. of X' is the layer's angular straggling;
// behind 50 sub-steps (60 % of the range) the root of the sum of the
// sub-steps' variances, each at its entrance energy stepped by hand; X' and
// Y' are uncorrelated. 4000 ions: the r.m.s. is known to 1.1 %.
TEST_F(McParticleTest, AngularStragglingAddsInQuadrature)
{
    OptionsRecord->strag_ang = 1;
    const Creglage ion(18, 22, 18);
    Compound carbon(6, 1, 3);
    const double E = 100;
    const double thick = 0.6 * ion.Range(E, carbon);
    struct Case
    {
        double t;
        int steps;
    };
    RandomState = 4242;
    RandomDrawCounter = 0;
    MCparticle p;
    for (const Case c : {Case{20, 1}, Case{thick, 50}}) {
        carbon.SetThickness(c.t, 3);
        double variance = 0, e = E;
        for (int k = 0; k < c.steps; ++k) {
            variance += std::pow(ion.AngularStraggling(e, carbon, c.t / c.steps) * 1e-3, 2);
            e = ion.EnergyAfter(e, carbon, c.t / c.steps);
        }
        const int n = 4000;
        double xx = 0, yy = 0, xy = 0;
        for (int i = 0; i < n; ++i) {
            Start(p, E);
            ASSERT_GT(p.MatterPassage(ion, carbon, c.t, false, true), 0);
            ASSERT_EQ(p.SubStepsTaken, c.steps);
            const double x = std::atan(p.direction.X() / p.direction.Z());
            const double y = std::atan(p.direction.Y() / p.direction.Z());
            xx += x * x;
            yy += y * y;
            xy += x * y;
        }
        EXPECT_NEAR(std::sqrt(xx / n / variance), 1, 0.05) << c.steps;
        EXPECT_NEAR(std::sqrt(yy / n / variance), 1, 0.05) << c.steps;
        EXPECT_LT(std::fabs(xy / std::sqrt(xx * yy)), 3 / std::sqrt(double(n))) << c.steps;
    }
}

// Product angles: with equal widths the momentum-space Gaussian is, at small
// angles, a two-dimensional Gaussian of sigma/p in angle, so X' of the drawn
// directions has the r.m.s. sigma/p (p = sqrt(T (T + 2 M c^2)), T the
// kinetic energy); a weight that never falls gives the upper end 4.0 rad.
TEST_F(McParticleTest, ProductAnglesSmallAngleLimit)
{
    const Celement fragment(20, 28);
    const double E = 300, sigma = 150;
    const double M = fragment.IonMass(20) * 931.494061, T = E * fragment.IonMass(20);
    const double pc = std::sqrt(T * (T + 2 * M));
    MCparticle p;
    p.sigmaPar = p.sigmaPerp = sigma;
    // The sampler is made empty with the particle: a first draw, even one
    // that asks to reuse it, builds it.
    EXPECT_EQ(p.HasProductSampler(), 1);
    ASSERT_TRUE(p.angleSampler);
    EXPECT_EQ(p.angleSampler->n, std::max(DistributionPointCount, 2));
    RandomState = 8080;
    RandomDrawCounter = 0;
    const int n = 20000;
    double xx = 0;
    for (int i = 0; i < n; ++i) {
        p.direction.Set(0, 0, 0.2);
        p.ScatterRandomAzimuth(p.DrawProductAngle(fragment, E, true));
        const double x = std::atan(p.direction.X() / p.direction.Z());
        xx += x * x;
    }
    EXPECT_EQ(p.HasProductSampler(), 1);
    EXPECT_NEAR(std::sqrt(xx / n) / (sigma / pc), 1, 0.03);

    p.BuildProductAngles(fragment, 1, 1e12, 1e12);
    ASSERT_TRUE(p.angleSampler);
    EXPECT_DOUBLE_EQ(p.angleSampler->high, 4.0);
}

namespace {
double Straggling50(const Celement &, double, const Compound &, double)
{
    return 50; // mrad
}
double Grazing179(const Celement &, const Celement &, double)
{
    return 179.0;
}
} // namespace

// Single scattering is drawn only in fine passages with "Scattering" on: its
// distribution (here with a stand-in multiple-scattering core of 50 mrad,
// far above the layer's own 1 mrad, and a stand-in grazing angle: the
// program installs none, so its distribution is never valid there) then
// gives the angle of each sub-step;
// a passage that is not fine keeps the layer's own angular straggling.
TEST_F(McParticleTest, SingleScatteringOnlyInFinePassages)
{
    const RutherfordServices saved = RuthDistrServices;
    RuthDistrServices.angularStraggling = Straggling50;
    RuthDistrServices.grazingAngleCM = Grazing179;
    OptionsRecord->strag_ang = 1;
    OptionsRecord->Scattering = 1;
    const Creglage ion(6, 6, 6);
    Compound gold(79, 10, 3);
    ASSERT_LT(ion.AngularStraggling(100, gold, 10), 2.0);
    RandomState = 1234;
    RandomDrawCounter = 0;
    MCparticle p;
    for (const bool fine : {false, true}) {
        // The median of |X'|: 0.674 sigma for a Gaussian, and blind to the
        // Rutherford tail. Two fine sub-steps of a 50 mrad core: about 48 mrad.
        std::vector<double> angles;
        for (int i = 0; i < 400; ++i) {
            Start(p, 100);
            ASSERT_GT(p.MatterPassage(ion, gold, 10, fine, true), 0);
            ASSERT_EQ(p.SubStepsTaken, fine ? 2 : 1);
            angles.push_back(std::fabs(1000 * std::atan(p.direction.X() / p.direction.Z())));
        }
        std::nth_element(angles.begin(), angles.begin() + 200, angles.end());
        const double median = angles[200];
        if (fine) {
            EXPECT_GT(median, 25);
            EXPECT_LT(median, 100);
        } else {
            EXPECT_LT(median, 3);
        }
    }
    RuthDistrServices = saved;
}

// The range in mm along the path: the mass range over 100 times the density
// without straggling; drawn around it with the range straggling (4000
// draws: mean within four standard errors, r.m.s. within 5 %); with the tail
// shape never below 0.
TEST_F(McParticleTest, RangeWithStraggling)
{
    const Creglage ion(6, 6, 6);
    Compound aluminium(13, 1, 3);
    MCparticle p;
    Start(p, 100);
    const double R = ion.Range(100, aluminium) / (100 * aluminium.density);
    EXPECT_NEAR(p.RangeWithStraggling(ion, aluminium), R, 1e-12 * R);
    OptionsRecord->strag_ene = 1;
    const double sR = ion.RangeStraggling(100, aluminium) / (100 * aluminium.density);
    ASSERT_GT(sR, 0);
    RandomState = 99;
    RandomDrawCounter = 0;
    const int n = 4000;
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        const double r = p.RangeWithStraggling(ion, aluminium);
        sum += r;
        squares += r * r;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, R, 4 * sR / std::sqrt(double(n)));
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean) / sR, 1, 0.05);
    OptionsRecord->EnerStrag_shape = 1;
    for (int i = 0; i < n; ++i) ASSERT_GE(p.RangeWithStraggling(ion, aluminium), 0);
    p.E = 0;
    EXPECT_EQ(p.RangeWithStraggling(ion, aluminium), 0);
}

// Reaction losses in a thick layer, where the cross section changes with the
// energy along the path: 12C from 100 MeV/u through 0.9 of its range in
// carbon (50 sub-steps, straggling off). The surviving share of 50000 ions
// is exp(-sum of n_j sigma_R(E_j)) over 2000 slices of the layer, each at its
// middle energy (EnergyAfter from the entrance), within three binomial sigmas.
TEST_F(McParticleTest, ReactionLossesFollowTheCrossSectionAlongAThickLayer)
{
    OptionsRecord->loss_reaction = 1;
    const Creglage ion(6, 6, 6);
    Compound carbon(6, 1, 3);
    const double E = 100, t = 0.9 * ion.Range(E, carbon);
    carbon.SetThickness(t, 3);
    const int slices = 2000;
    const double n = carbon.AtomsPerMillibarn() / slices;
    double exponent = 0;
    for (int j = 0; j < slices; ++j)
        exponent += n * ReactionCSInMaterial(ion, carbon, ion.EnergyAfter(E, carbon, (j + 0.5) * t / slices));
    const double survival = std::exp(-exponent);
    RandomState = 31;
    RandomDrawCounter = 0;
    MCparticle p;
    const int ions = 50000;
    int survived = 0;
    for (int i = 0; i < ions; ++i) {
        Start(p, E);
        const double r = p.MatterPassage(ion, carbon, t, false, true);
        if (r != MCparticle::LostByReaction) {
            ASSERT_GT(r, 0);
            ASSERT_EQ(p.SubStepsTaken, 50);
            ++survived;
        }
    }
    EXPECT_NEAR(survived, ions * survival, 3 * std::sqrt(ions * survival * (1 - survival)));
}

// The reaction cross sections of the sub-steps come from a table of the ion and
// the material (cubics through exact nodes, 256 per decade, wherever the four
// nodes share one form). Against the exact sum over the ingredients at 4000
// energies from 3 to 3000 MeV/u (below 10 MeV/u computed): light to heavy
// projectiles on light and heavy elements, a gas and a compound, each within
// 2e-6 of the exact value (or 1e-9 mb where it vanishes); the kink where the
// fixed diffuseness takes over at 200 MeV/u is computed.
TEST_F(McParticleTest, ReactionCrossSectionTableKeepsToTheExactSum)
{
    Compound plastic(6, 100, 3);
    plastic.SetIngredientAtoms(0, 1, false);
    plastic.SetIngredientUsed(1, true, false);
    plastic.SetIngredientZ(1, 1, false);
    plastic.SetIngredientAtoms(1, 1, true);
    Compound argon(18, 60, 3);
    argon.SetGas(true);
    const Compound materials[] = {Compound(4, 100, 3), Compound(79, 100, 3), Compound(14, 100, 3), plastic, argon};
    const Creglage ions[] = {Creglage(2, 2, 2), Creglage(6, 6, 6), Creglage(20, 28, 20), Creglage(50, 82, 50),
                             Creglage(92, 146, 92)};
    double worst = 0;
    for (const Compound &material : materials)
        for (const Creglage &ion : ions) {
            ReactionCSOfMaterial exact(ion, material);
            ReactionCSTable table(ion, material);
            for (int i = 0; i <= 4000; ++i) {
                const double E = 3 * std::pow(1000.0, i / 4000.0);
                const double a = exact.At(E), b = table.At(E);
                ASSERT_GE(a, 0);
                EXPECT_NEAR(b, a, std::max(2e-6 * a, 1e-9)) << ion.Z << " on " << material.ingredients[0].Z << " at " << E;
                if (a > 0) worst = std::max(worst, std::fabs(b / a - 1));
            }
            for (const double E : {199.9999, 200.0, 200.0001})
                EXPECT_EQ(table.At(E), exact.At(E)) << ion.Z << " on " << material.ingredients[0].Z << " at " << E;
        }
    RecordProperty("worst", std::to_string(worst));
}
