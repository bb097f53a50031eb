// The reaction-mechanism set and the reaction at the entrance, middle and exit of the target.
#include "reactions/fusion_hooks.h"

#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_matter.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

TEST(ReactionSetTest, CountingMembershipAndSaving)
{
    OptionsRecord = new OptionsRecordType();
    OptionsRecord->Reaction = 0;
    ResetReactionSet();
    EXPECT_EQ(ReactionSet, 1u);
    for (int i : {4, 5, 6}) AddToReactionSet(i);
    EXPECT_TRUE(ReactionSetHasAbrasionFission());
    EXPECT_EQ(CountReactionSet(), 2); // the three abrasion-fission classes count as one
    SaveReactionSet();

    ReactionSet = 0;
    for (int i : {9, 10, 11}) AddToReactionSet(i);
    EXPECT_EQ(CountReactionSet(), 0); // production blocks are not counted
    AddToReactionSet(32 + 1);         // modulo 32
    EXPECT_TRUE(IsInReactionSet(1));
    RemoveFromReactionSet(1);
    EXPECT_FALSE(IsInReactionSet(1));

    // The current mechanism is missing: the set becomes its bit alone.
    EnsureCurrentInReactionSet();
    EXPECT_EQ(ReactionSet, 1u);
    // Present: the other members stay.
    AddToReactionSet(7);
    EnsureCurrentInReactionSet();
    EXPECT_EQ(ReactionSet, (1u << 0) | (1u << 7));

    RestoreReactionSet();
    EXPECT_EQ(ReactionSet, 1u | (1u << 4) | (1u << 5) | (1u << 6));
    ResetReactionSet();
    delete OptionsRecord;
    OptionsRecord = nullptr;
}

namespace {

// 48Ca at 5 MeV/u on 208Pb (fusion near the barrier) with the AME2016 masses,
// setting fragment 48Ca itself.
class ReactionPlacesTest : public MassBeamLineTest
{
protected:
    ReactionPlacesTest()
    {
        targetZ = 82;
        beamEnergy = 5.5;
    }
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        SettingFragment = new Creglage(20, 28, 20);
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        for (auto &row : ReactionPlaces)
            for (double &v : row) v = 0;
        MassBeamLineTest::TearDown();
    }
    Compound &Target() { return *TargetBlock->material; }
    void SetThickness(BLOCK *block, double mg) { block->material->SetThickness(mg, 3); }
};

} // namespace

TEST_F(ReactionPlacesTest, EntranceMiddleAndExitOfTheTarget)
{
    SetThickness(TargetBlock, 1.0);
    SetThickness(StripperBlock, 0);
    CalcReactionPlaces();
    const double t = BlockThickness(TargetBlock);
    ASSERT_GT(t, 0.5);
    EXPECT_EQ(ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceBeamEnergy], 5.5);
    EXPECT_DOUBLE_EQ(ReactionPlaces[ReactionPlaceExit][ReactionPlaceBeamEnergy],
                     Projectile->EnergyAfter(5.5, Target(), t));
    EXPECT_DOUBLE_EQ(ReactionPlaces[ReactionPlaceMiddle][ReactionPlaceBeamEnergy],
                     Projectile->EnergyAfter(5.5, Target(), t / 2));
    for (const auto &row : ReactionPlaces) {
        EXPECT_DOUBLE_EQ(row[ReactionPlaceCompoundCS],
                         row[ReactionPlaceFusionCS] * row[ReactionPlaceFormationProbability]);
        // No stripper: the charge is taken in the target material.
        EXPECT_DOUBLE_EQ(
            row[ReactionPlaceFragmentCharge],
            SettingFragment->ChargeStateDistribution(row[ReactionPlaceFragmentEnergy], Target(), false));
    }
    // The excitation falls as the beam slows down.
    EXPECT_GT(ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation],
              ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation]);
}

TEST_F(ReactionPlacesTest, AThinTargetIsProbedAtFixedDepths)
{
    SetThickness(TargetBlock, 1e-6);
    CalcReactionPlaces();
    EXPECT_DOUBLE_EQ(ReactionPlaces[ReactionPlaceMiddle][ReactionPlaceBeamEnergy],
                     Projectile->EnergyAfter(5.5, Target(), 1e-5));
    EXPECT_DOUBLE_EQ(ReactionPlaces[ReactionPlaceExit][ReactionPlaceBeamEnergy],
                     Projectile->EnergyAfter(5.5, Target(), 2e-5));
}

TEST_F(ReactionPlacesTest, AveragesOverTheExcitationEnergies)
{
    // Equal excitations: mode 11 returns that energy, mode 1 the largest value.
    for (int i = 0; i < ReactionPlaceCount; ++i) {
        ReactionPlaces[i][ReactionPlaceExcitation] = 30;
        ReactionPlaces[i][ReactionPlaceFissionCS] = 10 + i;
    }
    EXPECT_DOUBLE_EQ(ReactionPlacesAverage(11), 30);
    EXPECT_DOUBLE_EQ(ReactionPlacesAverage(1), 12);
    // Spread excitations 40, 35, 30 with fission 0, 10, 20 mb: the mean value
    // over the span by the trapezoidal rule is (0 + 2*10 + 20)/4 = 10 mb, the
    // weighted mean excitation leans towards 30 MeV.
    for (int i = 0; i < ReactionPlaceCount; ++i) {
        ReactionPlaces[i][ReactionPlaceExcitation] = 40 - 5 * i;
        ReactionPlaces[i][ReactionPlaceFissionCS] = 10 * i;
    }
    EXPECT_NEAR(ReactionPlacesAverage(1), 10, 1e-9);
    EXPECT_LT(ReactionPlacesAverage(11), 35);
    EXPECT_GT(ReactionPlacesAverage(11), 30);
    EXPECT_EQ(ReactionPlacesAverage(0), 0); // no compound cross sections
}
