// What the transmission statistics dialog reads of a calculated fragment:
// factors and their products block by block, rates lost and left, shares,
// the rows summed, and statistics of the distributions after a block.

#include "core/distributions/distribution2.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "optics/block_gfs.h"
#include "transmission/analysis/rate_statistics.h"

#include "tests/transmission/rate_chain_fixture.h"

#include <cmath>
#include <memory>

namespace {

// The chain of rate_chain_fixture.h with 44Cl and 46Ar calculated into the
// result table, 46Ar last.
class RateStatisticsTest : public RateChainTest
{
protected:
    void SetUp() override
    {
        RateChainTest::SetUp();
        Ccalc other = Fragment(17, 27, 5);
        ASSERT_TRUE(other.CalculateAndStore(false));
        Ccalc argon = Fragment(18, 28, 10);
        ASSERT_TRUE(argon.CalculateAndStore(false)); // leaves its distributions in the blocks
        row = ResultTableLast;
    }
    int row = -1;
    Ccalc &Row() const { return *ResultTable[row]; }
};

TEST_F(RateStatisticsTest, FactorsProductsAndRatesBlockByBlock)
{
    const BLOCK *expected[] = {TargetBlock, StripperBlock, dipole, wedge, d2};
    ASSERT_EQ(StatisticsBlock(5), nullptr);
    double product[7] = {1, 1, 1, 1, 1, 1, 1};
    for (int b = 0; b < 5; ++b) {
        BLOCK *B = StatisticsBlock(b);
        ASSERT_EQ(B, expected[b]);
        const BlockFactors f = FactorsUpToBlock(Row(), B);
        auto c = [&](int j) { return Row().values[B->firstColumn + j]; };
        for (int j = 0; j < 5; ++j) EXPECT_EQ(f.own[j], c(j)) << b << " " << j;
        // The running products, recomputed here from the stored row.
        product[0] *= c(0);
        product[1] *= c(1) * c(2);
        product[2] *= c(3) * c(4);
        if (B->category == 1) {
            product[3] *= c(5);
            product[4] *= c(6);
            product[5] *= c(7);
        }
        if (B->kind == BLOCK::Target) product[6] *= c(8);
        for (int k = 0; k < 7; ++k) EXPECT_NEAR(f.product[k], product[k], 1e-12) << b << " " << k;

        // The rate leaving the block is the entering one times its own
        // transmission; lost is the difference.
        const BlockRates r = RatesAtBlock(B, row);
        EXPECT_NEAR(r.out, r.in * c(0), 1e-9 * r.in) << b;
        EXPECT_NEAR(r.lost, r.in - r.out, 1e-9 * r.in) << b;
    }
    // The slits of D1 cut, so the spatial product falls there.
    EXPECT_LT(FactorsUpToBlock(Row(), dipole).own[1], 1.0);
    EXPECT_GT(RatesAtBlock(dipole, row).lost, 0.0);

    // A block that lets nothing through: lost is the rate entering it.
    Row().values[d2->firstColumn] = 0;
    const BlockRates closed = RatesAtBlock(d2, row);
    EXPECT_EQ(closed.out, 0.0);
    EXPECT_GT(closed.in, 0.0);
    EXPECT_EQ(closed.lost, closed.in);
    // Rates below 1e-80 count as 0.
    Row().values[d2->firstColumn] = 1e-100;
    EXPECT_EQ(RatesAtBlock(d2, row).out, 0.0);
    EXPECT_EQ(RatesAtBlock(d2, row).lost, RatesAtBlock(d2, row).in);
}

TEST_F(RateStatisticsTest, Shares)
{
    const double total = TableRateAfterBlock(d2);
    EXPECT_NEAR(total, RateUpToBlock(d2, 0, true) + RateUpToBlock(d2, 1, true), 1e-9 * total);
    struct Case
    {
        double value, total;
        const char *text;
    } cases[] = {
        {2, 1, "100"},       // a working row above the table's sum
        {0.0005, 1, "5e-2"}, // 0.05 %: exponential form, shortened
        {0.125, 1, "12.5"},  // fixed form, shortened
        {1, 1, "100"},       // the whole
        {0.001, 1, "1e-1"},  // exactly 0.1 %: not above, so exponential
        {1, 1e-81, "---"},   // a sum below 1e-80
    };
    for (const Case &c : cases) EXPECT_EQ(ShareText(c.value, c.total), c.text) << c.value;
    ClearResultTable();
    EXPECT_EQ(ShareText(0.5, 1), "---"); // an empty table
}

TEST_F(RateStatisticsTest, RowsShownPerBlock)
{
    struct Case
    {
        BLOCK *block;
        bool matter, secondary, energyLoss;
    } cases[] = {{TargetBlock, true, true, false},
                 {StripperBlock, true, false, false},
                 {dipole, false, false, false},
                 {wedge, true, false, true}};
    for (const Case &c : cases) {
        const BlockRowsShown s = RowsShownFor(c.block);
        EXPECT_EQ(s.matter, c.matter) << c.block->name;
        EXPECT_EQ(s.secondary, c.secondary) << c.block->name;
        EXPECT_EQ(s.energyLoss, c.energyLoss) << c.block->name;
    }
    // A gas-filled separator: matter rows and energy loss with its gas on.
    auto *gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G", nullptr));
    gfs->GasMode = 1;
    EXPECT_TRUE(RowsShownFor(gfs).energyLoss);
    EXPECT_FALSE(RowsShownFor(gfs).secondary);
    EXPECT_EQ(EnergyLossMaterial(gfs), &gfs->Gas());
    gfs->GasMode = 0;
    EXPECT_FALSE(RowsShownFor(gfs).matter);
    EXPECT_EQ(EnergyLossMaterial(gfs), nullptr);
    EXPECT_EQ(EnergyLossMaterial(dipole), nullptr);
}

TEST_F(RateStatisticsTest, ValueStatistics)
{
    const double out = RatesAtBlock(d2, row).out;
    ASSERT_GT(out, 0);
    const int stage = StageIndexAt(d2);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(StageIndexAt(TargetBlock), 0);
    // Types without a distribution.
    for (int v : {5, 6, 11, 12, 13, 14}) EXPECT_TRUE(ValueAfterBlock(d2, Row(), v, out, stage).none) << v;
    // Nothing leaves: blank, whatever the type.
    for (int v : {0, 9, 10}) EXPECT_TRUE(ValueAfterBlock(d2, Row(), v, 0, stage).blank) << v;

    // Brho: the mean leaving momentum over 299.792458 q, within a bin.
    const ValueStatistics brho = ValueAfterBlock(d2, Row(), 10, out, stage);
    ASSERT_FALSE(brho.none || brho.blank);
    distribution momentum(*d2->ExitMomentum);
    const double q = Row().stageCharges[stage];
    const double bin = (momentum.MaxX() - momentum.MinX()) / momentum.n / (299.792458 * q);
    EXPECT_NEAR(brho.mean, momentum.Mean() / (299.792458 * q), bin);
    // ... and D2 is tuned to it (46Ar fully stripped).
    EXPECT_NEAR(brho.mean, d2->GetBrho(), 0.01 * d2->GetBrho());

    // Momentum: the distribution itself; energy per nucleon and TKE.
    const ValueStatistics p = ValueAfterBlock(d2, Row(), 9, out, stage);
    EXPECT_NEAR(p.mean, momentum.Mean(), 1e-9 * p.mean);
    const ValueStatistics e = ValueAfterBlock(d2, Row(), 7, out, stage);
    const ValueStatistics tke = ValueAfterBlock(d2, Row(), 8, out, stage);
    EXPECT_NEAR(e.mean, Row().EnergyFromMomentum(p.mean, 0), 0.01 * e.mean);
    EXPECT_NEAR(tke.mean, e.mean * Row().IonMass(18), 1e-6 * tke.mean);
    // dP/P around D2's momentum: centred near 0 (per cent).
    const ValueStatistics dp = ValueAfterBlock(d2, Row(), 4, out, stage);
    EXPECT_LT(std::fabs(dp.mean), 2.0);
    EXPECT_NEAR(dp.sigma, 100 * p.sigma / p.mean, 0.05 * dp.sigma);
}

TEST_F(RateStatisticsTest, EnergyLossInTheWedge)
{
    distribution2 curve;
    const EnergyLossStatistics s = EnergyLossInBlock(wedge, Row(), &curve);
    ASSERT_TRUE(s.valid);
    // A (E - E_after) at the entering distribution's mean energy.
    distribution energy(*wedge->EntranceMomentum);
    DistributionMomentumToEnergy(Row(), energy, energy);
    const double E = energy.Mean();
    const double expected =
        Row().IonMass(18) * (E - Row().EnergyAfter(E, *wedge->material, wedge->material->Thickness(3)));
    EXPECT_NEAR(s.mean, expected, 0.01 * expected);
    EXPECT_GT(s.sigma, 0);
    // The plotted curve holds the entering rate before its peak is set to 1.
    const double in = RatesAtBlock(wedge, row).in;
    distribution2 scaled(curve);
    const double weight = ScaleEnergyLossCurve(scaled, in);
    EXPECT_NEAR(scaled.MaxValue(), 1.0, 1e-12);
    for (int i = 0; i <= scaled.n; ++i) scaled.values[i] *= weight;
    EXPECT_NEAR(scaled.Integral(), in, 1e-6 * in);
    // No material, or nothing entering: nothing.
    EXPECT_FALSE(EnergyLossInBlock(dipole, Row()).valid);
}

TEST_F(RateStatisticsTest, ProtonEnergyLossAgainstPstar)
{
    // Protons of 100 MeV (p = 444.58 MeV/c) into the wedge's beryllium, 100
    // mg/cm2. NIST PSTAR (../shared/data/stopping/nist_pstar/Beryllium.txt):
    // 5.947 MeV cm2/g at 100 MeV, so 0.5947 MeV are lost (the loss hardly
    // changes the stopping power over so thin a layer).
    wedge->SetThickness(100, 1);
    Ccalc proton(1, 0);
    const double p = std::sqrt(100.0 * 100.0 + 2 * 100.0 * proton.IonMass(1) * 931.494);
    delete wedge->EntranceMomentum;
    wedge->EntranceMomentum = new distribution(p - 2, p + 2, 400);
    wedge->EntranceMomentum->SetGaussianInRange(p - 2, p + 2, p, 0.2);
    const EnergyLossStatistics s = EnergyLossInBlock(wedge, proton);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.mean, 0.5947, 0.01 * 0.5947);
}

TEST_F(RateStatisticsTest, RowsOfTheNucleusAndTheirSums)
{
    // 120 more rows of 46Ar, other charge states and a second reaction.
    for (int i = 0; i < 120; ++i) {
        auto *copy = new Ccalc(Row());
        copy->SetReaction(i % 2 ? 1 : OptionsRecord->Reaction);
        AppendToResultTable(copy);
    }
    const NucleusRows rows = CollectNucleusRows(Row(), OptionsRecord->Reaction);
    ASSERT_EQ(rows.nucleus.size(), 99u);
    EXPECT_EQ(rows.nucleus.front(), row); // 44Cl (row 0) is not one of them
    EXPECT_EQ(rows.nucleus.back(), 99);
    // Among them the rows of the reaction: the first and every other copy.
    EXPECT_EQ(rows.reaction.size(), 50u);
    const BlockRates one = RatesAtBlock(d2, row);
    const BlockRates sum = SummedRates(d2, rows.nucleus);
    EXPECT_NEAR(sum.out, 99 * one.out, 1e-9 * sum.out);
    EXPECT_NEAR(sum.lost, 99 * one.lost, 1e-9 * sum.in);
}

} // namespace
