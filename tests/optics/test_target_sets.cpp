// The target block's two distribution sets: made with the block, copied before each block is
// applied, and made again with the global point count on a reset.
#include "core/distributions/distribution_set.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/block_matter.h"
#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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
    ExpectShape(Target().TargetDistributionSet, DistributionPointCount);
    ExpectShape(Target().TargetEntranceSet, DistributionPointCount);
}

TEST_F(TargetSetTest, SavingCopiesTheCurrentSetAndLeavesItIndependent)
{
    BLOCK_Cible &target = Target();
    target.TargetDistributionSet.Column(ColumnIntensity).values[2] = 0.75;
    target.TargetDistributionSet.SetArgument(ColumnEnergy, false);
    target.SaveDistributionSet();
    EXPECT_EQ(target.TargetEntranceSet.Column(ColumnIntensity).values[2], 0.75);
    EXPECT_EQ(target.TargetEntranceSet.argument, ColumnEnergy);
    // Applying the next block changes only the current set.
    target.TargetDistributionSet.Column(ColumnIntensity).values[2] = 0.25;
    EXPECT_EQ(target.TargetEntranceSet.Column(ColumnIntensity).values[2], 0.75);
}

TEST_F(TargetSetTest, ResetsRemakeBothSetsEmptyWithTheNewPointCount)
{
    BLOCK_Cible &target = Target();
    const int32_t newCount = DistributionPointCount + 8;
    for (const bool throughTransmission : {false, true}) {
        target.TargetDistributionSet.Column(ColumnMomentum).values[1] = 3.0;
        target.SaveDistributionSet();
        DistributionPointCount = newCount;
        if (throughTransmission)
            target.ResetTransmission();
        else
            target.Reset();
        ExpectShape(target.TargetDistributionSet, newCount);
        ExpectShape(target.TargetEntranceSet, newCount);
        EXPECT_EQ(target.TargetDistributionSet.Column(ColumnMomentum).values[1], 0.0) << throughTransmission;
        EXPECT_EQ(target.TargetEntranceSet.Column(ColumnMomentum).values[1], 0.0) << throughTransmission;
        DistributionPointCount = savedPoints;
    }
}

TEST_F(TargetSetTest, AResetWithTheSamePointCountRemakesTheDistributionsEmpty)
{
    // Each fragment's transport starts with this reset: nothing of the last
    // fragment's distributions is left in the new ones.
    BLOCK_Cible &target = Target();
    target.ApertureX.Slits.SetEdges(-7, 5, 0, 0);
    target.ApertureX.Rebuild();
    // The momentum, aperture, group and set distributions.
    auto collect = [&target] {
        std::vector<distribution *> list = {target.EntranceMomentum,
                                            target.ExitMomentum,
                                            target.ApertureX.PositionUncut,
                                            target.ApertureX.PositionCut,
                                            target.ApertureX.Angle,
                                            target.ApertureY.Angle};
        for (distribution *d : target.GroupX.Members) list.push_back(d);
        for (int k = 0; k < SetColumnCount; ++k) list.push_back(target.TargetDistributionSet.columns[k]);
        return list;
    };
    const std::vector<distribution *> all = collect();
    for (distribution *d : all) {
        d->SetRange(-3, 9);
        d->values[1] = 2.5;
    }
    target.SecondaryCoefficient = 4;
    target.ResetTransmission();
    EXPECT_EQ(target.SecondaryCoefficient, 1);
    const std::vector<distribution *> after = collect();
    ASSERT_EQ(after.size(), all.size());
    // The ranges a remake gives: momenta 0..10000 MeV/c, positions between
    // the slit edges, angles within the acceptance, empty group members
    // +-n x 0.5e-5, set columns 0..1.
    const double half = DistributionPointCount * 0.5e-5;
    const std::pair<double, double> ranges[] = {{0, 10000}, {0, 10000},    {-7, 5},
                                                {-7, 5},    {-1000, 1000}, {-1000, 1000}};
    for (size_t i = 0; i < after.size(); ++i) {
        const std::pair<double, double> r = i < 6    ? ranges[i]
                                            : i < 13 ? std::make_pair(-half, half)
                                                     : std::make_pair(0.0, 1.0);
        EXPECT_DOUBLE_EQ(after[i]->first, r.first) << i;
        EXPECT_DOUBLE_EQ(after[i]->last, r.second) << i;
        EXPECT_EQ(after[i]->values[1], 0) << i;
    }
}

} // namespace

// A new global point count reaches both sets through the reset of the chain.
TEST_F(TargetSetTest, NewPointCountResetsTheChain)
{
    SetDistributionPointCount(32);
    ExpectShape(Target().TargetDistributionSet, 32);
    ExpectShape(Target().TargetEntranceSet, 32);
}
