// The angle on the WAVO3 target: the two magnets' angles, fields and
// currents from the beam line's calibration formulas, checked with hand
// calculations, and the rigidity the calculator starts from.
#include "support/chain_fixture.h"

#include "optics/angle_on_target.h"
#include "optics/block_dipole.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AngleOnTarget, TheMagnetsFollowTheRigidityAndTheAngle)
{
    // 3.4601 T m, 0 degrees: DP2 bends 30 degrees on rho = 60/30 = 2 m, so
    // B = 10 x 3.4601 / 2 = 17.3005 kG, on the saturated branch (>= 14.9):
    // 79.26568 B^2 - 2291.50675 B + 17346.1061 = 1426.7 A. 22 M does not bend
    // (its angle is held at 1e-6 rad): B = 34.601 x 1e-6 / 0.2211343 kG.
    AngleOnTarget t;
    t.Calculate(3.4601, 0);
    EXPECT_DOUBLE_EQ(t.angleDP2, 30);
    EXPECT_NEAR(t.fieldDP2, 17.3005, 1e-9);
    EXPECT_NEAR(t.currentDP2, 1426.7, 0.05);
    EXPECT_EQ(t.angle22M, 0);
    EXPECT_NEAR(t.field22M, 34.601e-6 / 0.2211343, 1e-10);
    EXPECT_NEAR(t.current22M, -0.76, 0.005);

    // 2 degrees: DP2 30.79 degrees, rho = 60/30.79 m, B = 17.756 kG;
    // 22 M 2.79 degrees = 0.0486947 rad on rho = 0.2211343/0.0486947 m,
    // B = 7.619 kG, I = 30.38395 B - 0.76498 + 0.108544 B^2 = 237.04 A.
    t.Calculate(3.4601, 2);
    EXPECT_NEAR(t.angleDP2, 30.79, 1e-12);
    EXPECT_NEAR(t.fieldDP2, 17.756, 5e-4);
    EXPECT_NEAR(t.currentDP2, 1648.7, 0.05);
    EXPECT_NEAR(t.angle22M, 2.79, 1e-12);
    EXPECT_NEAR(t.field22M, 7.619, 5e-4);
    EXPECT_NEAR(t.current22M, 237.04, 0.005);
    EXPECT_TRUE(t.valid22M);

    // No rigidity: both fields 0, the currents the formulas' offsets.
    t.Calculate(0, 0);
    EXPECT_EQ(t.fieldDP2, 0);
    EXPECT_DOUBLE_EQ(t.currentDP2, -25.124);
    EXPECT_DOUBLE_EQ(t.current22M, -0.76498);
}

TEST(AngleOnTarget, TheSaturatedBranchStartsAt14point9AndThe22MPoleEndsTheField)
{
    EXPECT_NEAR(AngleOnTarget::CurrentDP2(14.9), 800.4291418, 1e-6);
    EXPECT_NEAR(AngleOnTarget::CurrentDP2(14.9 - 1e-9), 799.5818842, 1e-5);
    // 2.98 T m at 0 degrees gives exactly 14.9 kG.
    AngleOnTarget t;
    t.Calculate(2.98, 0);
    ASSERT_EQ(t.fieldDP2, 14.9);
    EXPECT_NEAR(t.currentDP2, 800.4291418, 1e-6);

    // -0.067 x 7 + 0.452961 < 0: beyond the pole no 22 M field exists.
    t.Calculate(7, 2);
    EXPECT_FALSE(t.valid22M);
    EXPECT_EQ(t.field22M, -777);
    EXPECT_EQ(t.current22M, -777);
    EXPECT_GT(t.fieldDP2, 0);
    t.Calculate(0.452961 / 0.067, 2);
    EXPECT_FALSE(t.valid22M);
    t.Calculate(6.76, 2);
    EXPECT_TRUE(t.valid22M);
}

using AngleOnTargetChain = FactoryChainTest;

TEST_F(AngleOnTargetChain, TheFirstEnabledSelectingBlockAfterTheStripperGivesTheRigidity)
{
    EXPECT_EQ(FirstSelectingBrhoAfterStripper(), 0);
    Projectile = new Cproj(16, 26, 16, 100, 1, 1); // the solenoid's setting momentum
    EnergyAfterService = LinearLoss;
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "cup", LastBlock);
    auto *off = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "off", LastBlock));
    off->SetBrho(9);
    off->enabled = false;
    MakeBlock(BLOCK::Drift, "Q", LastBlock);
    BLOCK *wien = MakeBlock(BLOCK::Wien, "W", LastBlock);
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D", LastBlock));
    dipole->SetBrho(3.5);
    // The Wien filter comes first, with its own rigidity.
    const double wienBrho = dynamic_cast<BLOCK_Optic *>(wien)->GetBrho();
    ASSERT_GT(wienBrho, 0);
    EXPECT_DOUBLE_EQ(FirstSelectingBrhoAfterStripper(), wienBrho);
    wien->enabled = false;
    EXPECT_DOUBLE_EQ(FirstSelectingBrhoAfterStripper(), 3.5);
    // A solenoid's rigidity is that of the setting fragment's momentum behind
    // the blocks before it, which the cup would stop.
    dipole->enabled = false;
    cup->enabled = false;
    BLOCK *solenoid = MakeBlock(BLOCK::Solenoid, "L", LastBlock);
    const double solenoidBrho = dynamic_cast<BLOCK_Optic *>(solenoid)->GetBrho();
    ASSERT_GT(solenoidBrho, 0);
    EXPECT_DOUBLE_EQ(FirstSelectingBrhoAfterStripper(), solenoidBrho);
}
