// Per-block statistics: correlations of the fragment's grid, half-maximum
// statistics, the ray trajectory inside a block and the Monte-Carlo counters.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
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

namespace {
// Fills the X, Y and momentum columns of a set with straight lines between
// the given end values (momentum is the argument, so its grid is the grid).
void FillSet(DistributionSet &set, double x0, double x1, double y0, double y1, double p0, double p1)
{
    const int n = set.pointCount;
    distribution2 &p = set.Column(ColumnMomentum);
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        p.SetX(i, p0 + (p1 - p0) * t);
        p.values[i] = -1; // not read: the argument's values are its grid
        set.Column(ColumnX).values[i] = x0 + (x1 - x0) * t;
        set.Column(ColumnY).values[i] = y0 + (y1 - y0) * t;
    }
    for (int k : {ColumnX, ColumnY}) set.Column(k).ResetStatistics();
}
} // namespace

TEST_F(StatisticsTest, CorrelationSlopes)
{
    BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    auto *target = static_cast<BLOCK_Cible *>(TargetBlock);
    DistributionSet set;
    ASSERT_EQ(set.argument, int(ColumnMomentum));
    struct Case
    {
        double x0, x1, y0, y1, p0, p1;
        double xmin, xmax, pmin, pmax, dxdp, dydp;
    } cases[] = {
        // Momentum grid running down (P 110 -> 100) with X running down too
        // (4 -> -6): X grows with the momentum, slope (4 - -6)/(110 - 100) = +1
        // mm per MeV/c; Y rises 1 -> 3 while P falls: (3 - 1)/10 = -0.2.
        {4, -6, 1, 3, 110, 100, -6, 4, 100, 110, 1, -0.2},
        // An upward grid with X falling: -1; Y rising with P: +0.2.
        {4, -6, 1, 3, 100, 110, -6, 4, 100, 110, -1, 0.2},
        // No momentum range: both slopes -777.
        {0, 1, 0, 1, 100, 100, 0, 1, 100, 100, -777, -777},
    };
    for (const Case &c : cases) {
        FillSet(set, c.x0, c.x1, c.y0, c.y1, c.p0, c.p1);
        target->TargetDistributionSet.CopyFrom(set);
        d->StoreCorrelations();
        EXPECT_EQ(d->Correlations[0], c.xmin);
        EXPECT_EQ(d->Correlations[1], c.xmax);
        EXPECT_EQ(d->Correlations[4], c.pmin);
        EXPECT_EQ(d->Correlations[5], c.pmax);
        EXPECT_DOUBLE_EQ(d->Correlations[6], c.dxdp);
        EXPECT_DOUBLE_EQ(d->Correlations[7], c.dydp);
    }
    // With position as the argument the momentum column's values are read.
    FillSet(set, 4, -6, 1, 3, 110, 100);
    for (int i = 0; i <= set.pointCount; ++i) set.Column(ColumnMomentum).values[i] = 200 + i;
    set.argument = ColumnX;
    d->StoreCorrelations(set);
    EXPECT_EQ(d->Correlations[4], 200);
    EXPECT_EQ(d->Correlations[5], 200 + set.pointCount);
}

TEST_F(StatisticsTest, EnergyStatisticsFollowMomentum)
{
    // A narrow momentum peak of 12C converted to MeV/u: the half-maximum edges
    // and the mean map through E(p) (the peak is 0.2 % wide, so the curvature
    // of E(p) moves the mean by far less than the tolerance).
    Creglage ion(6, 6, 6);
    BLOCK *d = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    const double pc = 4000, sigma = 8;
    distribution p(pc - 10 * sigma, pc + 10 * sigma, 400, "MeV/c", "P");
    p.SetGaussian(-10 * sigma, 10 * sigma, pc, sigma);
    // The block's own distribution is put back, so that the block frees it.
    distribution *own = d->EntranceMomentum;
    d->EntranceMomentum = &p;
    d->CalcStatistics(ion);
    d->EntranceMomentum = own;
    const StatisticsTriple &m = d->MomentumStatistics[0], &e = d->EnergyStatistics[0];
    // FWHM = 2.3548 sigma: edges at pc -+ 9.42 MeV/c.
    EXPECT_NEAR(m.Left, pc - 1.17741 * sigma, 0.05);
    EXPECT_NEAR(m.Right, pc + 1.17741 * sigma, 0.05);
    const double tol = 1e-3 * (ion.EnergyFromMomentum(m.Right) - ion.EnergyFromMomentum(m.Left)) + 1e-3;
    EXPECT_NEAR(e.Left, ion.EnergyFromMomentum(m.Left), 20 * tol);
    EXPECT_NEAR(e.Right, ion.EnergyFromMomentum(m.Right), 20 * tol);
    EXPECT_NEAR(e.Mean, ion.EnergyFromMomentum(pc), 20 * tol);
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
    // A new event: every block is marked as not reached, in its ray and in
    // its Monte-Carlo snapshot (the other snapshot values are left).
    for (BLOCK *x : {a, b}) {
        x->McSnapshot[0] = 4;
        x->McSnapshot[7] = 100;
    }
    BLOCK::ResetTrajectories();
    for (BLOCK *x : {a, b}) {
        EXPECT_EQ(x->McSnapshot[0], -777);
        EXPECT_EQ(x->McSnapshot[7], 100);
        EXPECT_EQ(x->RayValues[0], -777);
    }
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
