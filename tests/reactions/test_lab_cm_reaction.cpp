// The two-body reaction of the laboratory to centre-of-mass conversion: the
// residual balancing Z and N, the elastic fallback, the Q value from the
// AME2016 mass excesses (M. Wang et al., Chin. Phys. C 41 (2017) 030003).
// What OK writes into the two-body record is tested with the dialog.
#include "reactions/lab_cm_reaction.h"

#include "core/nuclei/material.h"
#include "optics/block.h"
#include "tests/support/reaction_utilities_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// AME2016 mass excesses, MeV.
constexpr double MeO16 = -4.73700135, MeAu197 = -31.139738, MeC12 = 0, MeTl201 = -27.180838;

// 16O at 50.27 MeV/u on natural gold (a natural element as the target
// material gives it: 197Au).
class LabCmReactionTest : public ReactionUtilitiesTest
{
protected:
    LabCmReactionTest() : ReactionUtilitiesTest(79, 8, 8, 50.27) {}
    void SetUp() override
    {
        ReactionUtilitiesTest::SetUp();
        beam = *Projectile;
        gold = Celement(*TargetBlock->material);
    }
    Cproj beam{1, 0, 1, 0, 1, 1};
    Celement gold;
};

// A chosen target stands for one isotope; a chosen fragment keeps the
// natural-element flag it was given.
TEST_F(LabCmReactionTest, AChosenFragmentKeepsItsNaturalFlagAChosenTargetLosesIt)
{
    LabCmReaction r(beam, gold, Celement(50, 70));
    Celement natural(6, 6);
    natural.natural = true;
    r.SetTarget(natural);
    EXPECT_FALSE(r.target.natural);
    r.SetFragment(natural);
    EXPECT_TRUE(r.fragment.natural);
    EXPECT_EQ(r.fragment.Z, 6);
    r.SetFragment(Celement(6, 7));
    EXPECT_FALSE(r.fragment.natural);
}

} // namespace

TEST_F(LabCmReactionTest, ResidualBalancesTheReactionAndQComesFromTheMassExcesses)
{
    LabCmReaction r(beam, gold, Celement(6, 6));
    EXPECT_EQ(r.target.A, 197);
    EXPECT_FALSE(r.target.natural);
    EXPECT_EQ(r.residual.Z, 81);
    EXPECT_EQ(r.residual.N, 120);
    ASSERT_TRUE(r.MassesKnown());
    // 16O + 197Au -> 12C + 201Tl: -8.69590 MeV.
    EXPECT_NEAR(r.QValue(), MeO16 + MeAu197 - MeC12 - MeTl201, 1e-6);
    EXPECT_NEAR(r.QValue(), -8.69590135, 1e-6);
    // Each MeV of excitation of a product lowers Q by exactly that.
    const double ground = r.QValue();
    r.excitation[LabCmReaction::Fragment] = 5;
    EXPECT_NEAR(r.QValue(), ground - 5, 1e-12);
}

TEST_F(LabCmReactionTest, FragmentsThatBeamAndTargetCannotGive)
{
    struct Case
    {
        const char *what;
        int Z, N;            // fragment asked for
        int fragZ, fragN;    // fragment kept
        int resZ, resN;      // residual
        bool elastic;
    } cases[] = {
        {"more protons than beam and target", 88, 10, 8, 8, 79, 118, true},
        {"more neutrons than beam and target", 10, 127, 8, 8, 79, 118, true},
        {"the beam's nucleus", 8, 8, 8, 8, 79, 118, true},
        {"every nucleon: the residual is the photon", 87, 126, 87, 126, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LabCmReaction r(beam, gold, Celement(c.Z, c.N));
        EXPECT_EQ(r.fragment.Z, c.fragZ);
        EXPECT_EQ(r.fragment.N, c.fragN);
        EXPECT_EQ(r.residual.Z, c.resZ);
        EXPECT_EQ(r.residual.N, c.resN);
        if (c.elastic) {
            EXPECT_EQ(r.QValue(), 0);
        }
    }
    LabCmReaction all(beam, gold, Celement(87, 126));
    EXPECT_STREQ(all.residual.GetName(), "gamma");
    EXPECT_EQ(all.massExcess[LabCmReaction::Residual], 0);
}

TEST_F(LabCmReactionTest, NewBeamOrTargetKeepsAPossibleFragmentAndResetsAnImpossibleOne)
{
    LabCmReaction r(beam, gold, Celement(50, 70));
    EXPECT_EQ(r.residual.Z, 79 + 8 - 50);
    r.SetBeam(Cproj(1, 0, 1, 10, 1, 1)); // p + 197Au - 120Sn: Z 30, N 48
    EXPECT_EQ(r.fragment.A, 120);
    EXPECT_EQ(r.residual.Z, 30);
    EXPECT_EQ(r.residual.N, 48);
    EXPECT_EQ(r.beam.energy, 10);
    r.SetTarget(Celement(6, 6)); // p + 12C cannot give 120Sn: elastic
    EXPECT_EQ(r.fragment.Z, 1);
    EXPECT_EQ(r.fragment.N, 0);
    EXPECT_EQ(r.residual.A, 12);
}
