// The numbers of the barrier settings window without the window: the table
// of the seven models for one nucleus with its edge cases (light nuclei,
// nuclei outside the BARFIT fit, spins beyond the vanishing point), and the
// barrier and yrast curves against the angular momentum.
#include "reactions/fission_barrier_curves.h"

#include "core/state/options_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Options of their own with both corrections off and factor 1.
class BarrierCurvesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->ShellCorrections = 0;
        OptionsRecord->OddEvenCorrections = 0;
        OptionsRecord->FissionBarrierFactor = 1;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

TEST_F(BarrierCurvesTest, TableEdgeCases)
{
    // Z <= 18: BARFIT's fixed 50 MeV in both columns of model 0, no vanishing
    // L of the fit, so the rotating drop's is the one shown.
    BarrierModelTable light = ComputeBarrierModelTable(36, 18, 10);
    EXPECT_EQ(light.atZero[0], 50.0);
    EXPECT_EQ(light.model0AtLx, 50.0);
    EXPECT_TRUE(light.FitValid());
    EXPECT_EQ(light.fitVanishL, 0.0);
    EXPECT_EQ(light.ShownVanishL(), light.rldmVanishL);
    EXPECT_EQ(light.rldmVanishL, RotatingLdmMaxSpin(36, 18));

    // Z = 115 lies outside the fit: model 0 answers with model 1 at L = 0.
    BarrierModelTable heavy = ComputeBarrierModelTable(290, 115, 10);
    EXPECT_LT(heavy.fitBarrier, 0);
    EXPECT_FALSE(heavy.FitValid());
    EXPECT_DOUBLE_EQ(heavy.atZero[0], heavy.atZero[1]);
    EXPECT_EQ(heavy.ShownVanishL(), heavy.rldmVanishL);

    // Z 103..111: the fit holds at L = 0 only.
    BarrierModelTable z104 = ComputeBarrierModelTable(262, 104, 5);
    double B0, e, lmax;
    BarfitBarrier(262, 104, 0, &B0, &e, &lmax);
    EXPECT_GT(B0, 0);
    EXPECT_DOUBLE_EQ(z104.atZero[0], B0);
    EXPECT_NE(z104.atZero[0], z104.atZero[1]);
    EXPECT_FALSE(z104.FitValid());

    // L_X beyond the fit's vanishing L: model 0's barrier there is 0 and the
    // vanishing L shown stays the fit's.
    const BarrierModelTable u = ComputeBarrierModelTable(238, 92, 0);
    ASSERT_GT(u.fitVanishL, 0);
    const BarrierModelTable beyond = ComputeBarrierModelTable(238, 92, int(u.fitVanishL) + 2);
    EXPECT_EQ(beyond.fitBarrier, 0.0);
    EXPECT_FALSE(beyond.FitValid());
    EXPECT_EQ(beyond.model0AtLx, 0.0);
    EXPECT_DOUBLE_EQ(beyond.ShownVanishL(), u.fitVanishL);
}

TEST_F(BarrierCurvesTest, SpinCurvesOfNucleiInsideAndOutsideTheFit)
{
    // 238U: n = the larger vanishing L + 10, rounded.
    const BarrierModelTable u = ComputeBarrierModelTable(238, 92, 0);
    BarrierSpinCurves c;
    ComputeBarrierSpinCurves(238, 92, "238U", u.fitVanishL, u.rldmVanishL, c);
    EXPECT_EQ(c.n, int(std::max(u.fitVanishL, u.rldmVanishL) + 10.5));
    EXPECT_EQ(c.barrier[0].n, c.n);
    EXPECT_EQ(c.title, "238U fission barrier properties");
    // The rotating drop's yrast line starts at the sphere at rest (0 MeV, the
    // deformation energy of a non-rotating sphere) and has no points where
    // its barrier is gone.
    EXPECT_NEAR(c.yrast[1].values[0], 0, 1e-9);
    ASSERT_GT(c.rldmVanishL, 0);
    EXPECT_EQ(c.rldmVanishL, RotatingLdmMaxSpin(238, 92));
    for (int L = c.rldmVanishL; L <= c.n; ++L) EXPECT_EQ(c.yrast[1].values[L], -777) << L;
    EXPECT_GT(c.yrast[1].values[c.rldmVanishL - 1], 0);
    EXPECT_EQ(c.info[0], "Barfac=1.00;  &nbsp;   Corrections [Odd-Even: \"no\"; &nbsp; Shell: \"no\"]");
    EXPECT_TRUE(c.info[1].contains(QString("L=%1 (BarFit)").arg(int(u.fitVanishL))));
    EXPECT_TRUE(c.info[1].contains(QString("L=%1 (FisRot)").arg(c.rldmVanishL)));

    // Outside the fit (Z = 115) barrier curve 0 is -factor everywhere and the
    // fit's yrast curve is empty; Z <= 18 gives 50 factor.
    OptionsRecord->FissionBarrierFactor = 1.5;
    for (int Z : {115, 18}) {
        const int A = Z == 115 ? 290 : 36;
        BarrierSpinCurves o;
        ComputeBarrierSpinCurves(A, Z, "", 0, RotatingLdmMaxSpin(A, Z), o);
        const double expected = Z == 115 ? -1.5 : 75;
        for (int L = 0; L <= o.n; ++L) {
            EXPECT_EQ(o.barrier[0].values[L], expected) << Z << " " << L;
            EXPECT_EQ(o.yrast[0].values[L], -777) << Z << " " << L;
        }
        EXPECT_TRUE(o.info[1].contains("L=0 (BarFit)"));
    }
    EXPECT_TRUE(BarrierSettingsText(" ", " ").startsWith("Barfac=1.50;"));
}

} // namespace
