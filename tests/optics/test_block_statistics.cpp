// Per-block statistics: correlations of the fragment's grid, half-maximum
// statistics, the ray trajectory inside a block and the Monte-Carlo counters.
#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class StatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        TargetBlock = MakeBlock(BLOCK::Target, "Target", nullptr);
        StripperBlock = MakeBlock(BLOCK::Stripper, "Stripper", nullptr);
    }
    void TearDown() override
    {
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

} // namespace

TEST(McCountersTest, StagesLossesAndPercentages)
{
    BlockMcCounters c;
    EXPECT_EQ(c.AddLoss(4), -2); // nothing entered: nothing counted
    for (int k = 0; k < 10; ++k) EXPECT_EQ(c.Losses[k], 0);
    for (int i = 0; i < 10; ++i) c.AddParticle();
    EXPECT_EQ(c.AddLoss(4), 1);
    // A loss at the slit check (4): survivors 9, checks 5..9 reached by 9,
    // checks 2..4 by all 10.
    EXPECT_EQ(c.Stages[0], 10);
    EXPECT_EQ(c.Stages[1], 9);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(c.Stages[k], 10) << k;
    for (int k = 5; k <= 9; ++k) EXPECT_EQ(c.Stages[k], 9) << k;
    EXPECT_EQ(c.Losses[0], 1);
    EXPECT_EQ(c.Losses[1], 1);
    EXPECT_EQ(c.Losses[4], 1);
    EXPECT_DOUBLE_EQ(c.LossPercent(4), 90);  // (10 - 1) / 10
    EXPECT_DOUBLE_EQ(c.LossPercent(1), 90);  // 9 of 10 survived
    EXPECT_DOUBLE_EQ(c.LossPercent(3), 100); // no loss there
    EXPECT_DOUBLE_EQ(c.LossPercent(0), 0);
    // A reason outside 2..9 counts the loss but no check.
    EXPECT_EQ(c.AddLoss(12), -1);
    EXPECT_EQ(c.Stages[1], 8);
    EXPECT_EQ(c.Losses[0], 2);
    EXPECT_STREQ(BlockMcCounters::ReasonName(4), "Slits");
    EXPECT_STREQ(BlockMcCounters::ReasonName(8), "Inside of bounds");
    EXPECT_STREQ(BlockMcCounters::ReasonName(9), "");
    c.Flag = 1;
    c.Reset();
    EXPECT_EQ(c.Flag, 0);
    EXPECT_EQ(c.Stages[0], 0);
}

TEST_F(StatisticsTest, ResetAllCounters)
{
    BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    auto *target = static_cast<BLOCK_Cible *>(TargetBlock);
    target->GateCounters[3].AddParticle();
    d->McCounters.AddParticle();
    ResetAllMcCounters();
    EXPECT_EQ(target->GateCounters[3].Stages[0], 0);
    EXPECT_EQ(d->McCounters.Stages[0], 0);
}

TEST_F(StatisticsTest, CorrelationSlopes)
{
    BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    // Momentum grid running down (P 110 -> 100) with X running down too
    // (4 -> -6): X grows with the momentum, a positive slope of 1 mm per MeV/c.
    d->StoreCorrelations(4, -6, 1, 3, 110, 100);
    EXPECT_EQ(d->Correlations[0], -6);
    EXPECT_EQ(d->Correlations[1], 4);
    EXPECT_EQ(d->Correlations[4], 100);
    EXPECT_EQ(d->Correlations[5], 110);
    EXPECT_DOUBLE_EQ(d->Correlations[6], 1);
    EXPECT_DOUBLE_EQ(d->Correlations[7], -0.2); // Y falls as P grows
    // An upward grid with X falling: negative slope.
    d->StoreCorrelations(4, -6, 1, 3, 100, 110);
    EXPECT_DOUBLE_EQ(d->Correlations[6], -1);
    EXPECT_DOUBLE_EQ(d->Correlations[7], 0.2);
    // No momentum range: both slopes -777.
    d->StoreCorrelations(0, 1, 0, 1, 100, 100);
    EXPECT_EQ(d->Correlations[6], -777);
    EXPECT_EQ(d->Correlations[7], -777);
}

TEST_F(StatisticsTest, HalfMaximumStatistics)
{
    // A triangle peaked at 5 over 0..10: half maximum at 2.5 and 7.5.
    BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    distribution *u = d->ApertureX.PositionUncut;
    *u = distribution(0, 10, 100);
    for (int i = 0; i <= u->n; ++i) u->values[i] = 5 - std::fabs(u->Abscissa(i) - 5);
    u->ResetStatistics();
    Creglage ion(16, 26, 16);
    d->CalcStatistics(ion);
    const StatisticsTriple &t = d->ApertureX.Statistics[0];
    EXPECT_NEAR(t.Left, 2.5, 1e-9);
    EXPECT_NEAR(t.Mean, 5, 1e-9);
    EXPECT_NEAR(t.Right, 7.5, 1e-9);
    d->ClearStatistics();
    EXPECT_EQ(d->ApertureX.Statistics[0].Right, 0);
}

TEST_F(StatisticsTest, RayTrajectoryInsideABlock)
{
    BLOCK *a = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    BLOCK *b = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    a->length = 1;
    b->length = 2;
    BLOCK::ResetTrajectories();
    EXPECT_EQ(b->CheckTrajectory(), -2);
    // The previous block has no ray: -8 and nothing built.
    b->RayValues[0] = 3;
    b->RayValues[1] = 1;
    b->RayValues[2] = 0;
    b->RayValues[3] = 0;
    EXPECT_EQ(b->CheckTrajectory(), -8);
    EXPECT_EQ(b->PositionCubic[0][0], -777);
    EXPECT_EQ(b->TrajectoryPosition(1, 0), -777);
    // A straight ray in a drift: x = 1 mm + 1 mrad over 2 m gives 3 mm.
    a->RayValues[0] = 1;
    a->RayValues[1] = 1;
    a->RayValues[2] = 0;
    a->RayValues[3] = 0;
    EXPECT_EQ(b->CheckTrajectory(), 1);
    EXPECT_EQ(b->CheckTrajectory(), 2);
    EXPECT_NEAR(b->TrajectoryPosition(0, 0), 1, 1e-12);
    EXPECT_NEAR(b->TrajectoryPosition(2, 0), 3, 1e-12);
    // Equal end slopes: the cubic is symmetric about the middle, which lies
    // on the chord (2 mm). The end slopes tan(1 mrad) differ from the chord
    // slope 0.001 by 3e-10, so the middle angle is 1 mrad to 1e-6.
    EXPECT_NEAR(b->TrajectoryPosition(1, 0), 2, 1e-12);
    EXPECT_NEAR(b->TrajectoryAngle(1, 0), 1, 1e-6);
    EXPECT_EQ(b->TrajectoryPosition(2.1, 0), -777);
    EXPECT_EQ(b->TrajectoryPosition(-0.1, 0), -777);
    // A bent ray: the cubic meets both ends with their slopes.
    b->RayValues[0] = 5;
    b->RayValues[1] = -2;
    b->PositionCubic[0][0] = -777;
    EXPECT_EQ(b->CheckTrajectory(), 1);
    EXPECT_NEAR(b->TrajectoryPosition(2, 0), 5, 1e-9);
    EXPECT_NEAR(b->TrajectoryAngle(2, 0), -2, 1e-9);
    EXPECT_NEAR(b->TrajectoryAngle(0, 0), 1, 1e-9);
    // Matter blocks carry no trajectory.
    EXPECT_EQ(TargetBlock->CheckTrajectory(), -2);
    TargetBlock->RayValues[0] = 0;
    EXPECT_EQ(TargetBlock->CheckTrajectory(), -3);
}
