// Where fragments stop in a layer of matter: the range distribution of an
// energy distribution at the layer's entrance, with range straggling, and
// the fraction that stops; then the same for a calculated fragment in a
// stopper at the end of the rate chain (48Ca on beryllium tuned to 46Ar).
#include "transmission/range_distribution.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "optics/block_matter.h"
#include "transmission/result_table.h"

#include "tests/transmission/rate_chain_fixture.h"

#include <cmath>
#include <string>

namespace {

class RangeDistributionTest : public RateChainTest
{
protected:
    Creglage ion{18, 28, 18};
    double E0 = 100;  // MeV/u
    // A narrow Gaussian energy distribution at E0 (+- 0.05 MeV/u).
    distribution Narrow(double centre) const
    {
        distribution d(0, 1, -1);
        d.SetGaussian(-0.05, 0.05, centre, 0.01);
        return d;
    }
    static Compound Silicon(double mgcm2)
    {
        Compound c(14, mgcm2, 1);
        c.UpdateFractions();
        return c;
    }
};

// The fraction of a normal distribution below mean + k sigma is Phi(k):
// Phi(0) = 0.5, Phi(1) = 0.8413 (any table of the normal distribution).
TEST_F(RangeDistributionTest, FractionStoppedInLayersOfChosenThickness)
{
    const Compound probe = Silicon(1);
    const double R = ion.SignedRange(E0, probe);          // mg/cm2
    const double sigma = ion.RangeStraggling(E0, probe);  // mg/cm2
    ASSERT_GT(R, 100);
    ASSERT_GT(sigma, 0.001 * R);
    struct Case
    {
        const char *what;
        double thickness; // mg/cm2
        int mode;
        double fraction, tolerance;
    };
    const Case cases[] = {
        {"thicker than every range", 3 * R, 0, 1.0, 0.0},
        {"thicker than every range, pointwise", 3 * R, 1, 1.0, 0.0},
        {"thinner than every range", 0.5 * R, 0, 0.0, 0.0},
        {"thinner than every range, pointwise", 0.5 * R, 1, 0.0, 0.0},
        {"the mean range stops half", R, 0, 0.5, 0.01},
        {"one straggling width further stops Phi(1)", R + sigma, 0, 0.8413, 0.01},
        {"one straggling width short stops 1 - Phi(1)", R - sigma, 0, 0.1587, 0.01},
        {"pointwise straggling: the mean range stops half", R, 1, 0.5, 0.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Compound layer = Silicon(c.thickness);
        distribution d = Narrow(E0);
        const double before = d.Integral();
        const double f = RangeDistributionInLayer(ion, layer, d, false, c.mode);
        EXPECT_NEAR(f, c.fraction, c.tolerance);
        if (c.fraction == 1.0) {
            // Kept whole: around the mean range, with the intensity it had.
            EXPECT_NEAR(d.Integral(), before, 1e-3 * before);
            EXPECT_LT(d.MinX(), R - 2 * sigma);
            EXPECT_GT(d.MaxX(), R + 2 * sigma);
        }
        if (c.fraction > 0 && c.fraction < 1) {
            // Cut to the part that stops: it ends at the back face.
            EXPECT_NEAR(d.MaxX(), c.thickness, 1e-9 * c.thickness);
            EXPECT_GE(d.MinX(), 0);
        }
    }
}

TEST_F(RangeDistributionTest, KeepWholeLeavesThePassingPartAndNegativeEnergiesCountAsStopped)
{
    const Compound probe = Silicon(1);
    const double R = ion.SignedRange(E0, probe);
    const Compound layer = Silicon(R);
    distribution whole = Narrow(E0);
    EXPECT_NEAR(RangeDistributionInLayer(ion, layer, whole, true, 0), 0.5, 0.01);
    EXPECT_GT(whole.MaxX(), R); // the passing half is still there

    // Energies around 0 (half of them negative): negative ranges stop, the
    // kept part starts at depth 0.
    distribution low(0, 1, -1);
    low.SetGaussian(-1.5, 1.5, 0, 0.5);
    const double Rhalf = ion.SignedRange(0.5, probe);
    const Compound thin = Silicon(Rhalf);
    const double f = RangeDistributionInLayer(ion, thin, low, false, 0);
    // Without the negative half only about a third would be counted.
    EXPECT_GT(f, 0.6);
    EXPECT_LT(f, 0.99);
    EXPECT_GE(low.MinX(), 0);
    EXPECT_NEAR(low.MaxX(), Rhalf, 1e-9 * Rhalf);
}

// The depth follows the material's unit: micrometres are mg/cm2 x 10 / rho
// (rho = 2.33 g/cm3 for silicon), the same shape on a scaled axis.
TEST_F(RangeDistributionTest, DepthAxisInTheMaterialsUnit)
{
    const Compound probe = Silicon(1);
    const double R = ion.SignedRange(E0, probe);
    Compound mg = Silicon(R + 0.3 * ion.RangeStraggling(E0, probe));
    Compound um(mg);
    um.SetDensity(2.33);
    mg.SetDensity(2.33);
    um.SetThickness(mg.Thickness(0), 0);
    ASSERT_EQ(um.Unit(), 0);
    distribution a = Narrow(E0), b = Narrow(E0);
    const double fa = RangeDistributionInLayer(ion, mg, a, false, 0);
    const double fb = RangeDistributionInLayer(ion, um, b, false, 0);
    EXPECT_NEAR(fa, fb, 1e-9);
    const double k = 10 / 2.33;
    EXPECT_NEAR(b.MinX(), k * a.MinX(), 1e-6 * k * std::fabs(a.MaxX()));
    EXPECT_NEAR(b.MaxX(), k * a.MaxX(), 1e-6 * k * a.MaxX());
    ASSERT_EQ(a.n, b.n);
    const double ma = a.MaxValue(), mb = b.MaxValue();
    for (int i = 0; i <= a.n; ++i) EXPECT_NEAR(b.values[i] / mb, a.values[i] / ma, 1e-6) << i;
    // A layer of no thickness stops nothing and leaves the energies.
    Compound none = Silicon(0);
    distribution c = Narrow(E0);
    EXPECT_EQ(RangeDistributionInLayer(ion, none, c, false, 0), 0);
    EXPECT_NEAR(c.Mean(), E0, 0.01);
}

// A stopper behind D2: the rate is the rate up to it, the mechanism stays.
TEST_F(RangeDistributionTest, FragmentOfTheChainInAStopper)
{
    auto *stopper = MakeBlock(BLOCK::Material, "Stopper", nullptr);
    stopper->material->SetThickness(100000, 1);
    Layout();
    *WorkingRow = *SettingFragment;
    WorkingRow->SetReaction(OptionsRecord->Reaction);
    ASSERT_TRUE(WorkingRow->CalculateAndStore(true));
    ASSERT_EQ(ResultTableLast, 0);
    OptionsRecord->Reaction = 1; // another mechanism in force
    ResultTable[0]->SetReaction(0);

    distribution d(-1, 0, -1);
    double rate = -1;
    const double f = CalcRangeDistributionInBlock(stopper, 0, &d, &rate, 0, 0, 1);
    EXPECT_EQ(OptionsRecord->Reaction, 1);
    OptionsRecord->Reaction = 0;
    EXPECT_GT(rate, 0);
    EXPECT_DOUBLE_EQ(rate, RateUpToBlock(stopper, 0, false));
    EXPECT_EQ(f, 1.0); // 100 g/cm2 of beryllium stops 46Ar of some 100 MeV/u
    EXPECT_GT(d.MinX(), 0);
    EXPECT_LT(d.MaxX(), 100000);

    // Thin: everything passes; no thickness: 0 with the entering energies.
    stopper->material->SetThickness(1, 1);
    EXPECT_EQ(CalcRangeDistributionInBlock(stopper, 0, &d, &rate, 0, 0, 1), 0.0);
    stopper->material->SetThickness(0, 1);
    EXPECT_EQ(CalcRangeDistributionInBlock(stopper, 0, &d, &rate, 0, 0, 1), 0.0);
    EXPECT_GT(d.Mean(), 10); // MeV/u
    // The target has no block in front of it.
    EXPECT_EQ(CalcRangeDistributionInBlock(TargetBlock, 0, &d, &rate, 0, 0, 1), 0.0);
    EXPECT_EQ(rate, 0.0);
}

} // namespace
