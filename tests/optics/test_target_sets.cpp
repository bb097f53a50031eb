// The target block's two distribution sets: made with the block, copied before each block is
// applied, and made again with the global point count on a reset.
#include "core/distributions/distribution_set.h"
#include "files/globals.h"
#include "optics/block_matter.h"
#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

namespace {

class TargetSetTest : public BeamLineTest
{
protected:
    int32_t savedPoints = DistributionPointCount;
    void TearDown() override
    {
        BeamLineTest::TearDown();
        DistributionPointCount = savedPoints;
    }
    static BLOCK_Cible &Target() { return static_cast<BLOCK_Cible &>(*TargetBlock); }
    static void ExpectShape(const DistributionSet &set, int points)
    {
        EXPECT_EQ(set.count, SetColumnCount);
        EXPECT_EQ(set.kind, 0);
        EXPECT_EQ(set.pointCount, points);
        for (int k = 0; k < SetColumnCount; ++k) {
            ASSERT_NE(set.columns[k], nullptr) << k;
            EXPECT_EQ(set.columns[k]->n, points) << k;
        }
    }
};

TEST_F(TargetSetTest, BothSetsHaveFifteenColumnsOfTheGlobalPointCount)
{
    ExpectShape(Target().CurrentSet, DistributionPointCount);
    ExpectShape(Target().SavedSet, DistributionPointCount);
}

TEST_F(TargetSetTest, SavingCopiesTheCurrentSetAndLeavesItIndependent)
{
    BLOCK_Cible &target = Target();
    target.CurrentSet.Column(ColumnIntensity).values[2] = 0.75;
    target.CurrentSet.SetArgument(ColumnEnergy, false);
    target.SaveDistributionSet();
    EXPECT_EQ(target.SavedSet.Column(ColumnIntensity).values[2], 0.75);
    EXPECT_EQ(target.SavedSet.argument, ColumnEnergy);
    // Applying the next block changes only the current set.
    target.CurrentSet.Column(ColumnIntensity).values[2] = 0.25;
    EXPECT_EQ(target.SavedSet.Column(ColumnIntensity).values[2], 0.75);
}

TEST_F(TargetSetTest, ResetsRemakeBothSetsEmptyWithTheNewPointCount)
{
    BLOCK_Cible &target = Target();
    const int32_t newCount = DistributionPointCount + 8;
    for (const bool throughTransmission : {false, true}) {
        target.CurrentSet.Column(ColumnMomentum).values[1] = 3.0;
        target.SaveDistributionSet();
        DistributionPointCount = newCount;
        if (throughTransmission)
            target.ResetTransmission();
        else
            target.Reset();
        ExpectShape(target.CurrentSet, newCount);
        ExpectShape(target.SavedSet, newCount);
        EXPECT_EQ(target.CurrentSet.Column(ColumnMomentum).values[1], 0.0) << throughTransmission;
        EXPECT_EQ(target.SavedSet.Column(ColumnMomentum).values[1], 0.0) << throughTransmission;
        DistributionPointCount = savedPoints;
    }
}

} // namespace

// A new global point count reaches both sets through the reset of the chain.
TEST_F(TargetSetTest, NewPointCountResetsTheChain)
{
    SetDistributionPointCount(32);
    ExpectShape(Target().CurrentSet, 32);
    ExpectShape(Target().SavedSet, 32);
}
