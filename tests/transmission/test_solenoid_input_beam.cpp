// The solenoid block's input beam from the chain: from the setting
// fragment's distributions at the block before it when they reach it, else
// from the detector observables there.
#include "optics/block_matter.h"
#include "optics/block_sol.h"
#include "reactions/production_cs.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

namespace {

class SolenoidInputBeamTest : public MatterTransportTest
{
protected:
    SolenoidInputBeamTest() : MatterTransportTest(0.2) {}
    BLOCK_Sol *sol = nullptr;
    void SetUp() override
    {
        MatterTransportTest::SetUp();
        sol = static_cast<BLOCK_Sol *>(MakeBlock(BLOCK::Solenoid, "L", nullptr));
        Layout();
    }
    void TearDown() override
    {
        ReleaseCrossSectionDispatcher();
        MatterTransportTest::TearDown();
    }
};

} // namespace

TEST_F(SolenoidInputBeamTest, FromTheDistributionsAtThePreviousBlock)
{
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->CrossSection = 2; // EPAX 2.15 makes 42S from 48Ca
    double E, dE, p, dp;
    ASSERT_TRUE(sol->InputBeamFromChain(E, dE, p, dp));
    // 42S behind 180 mg/cm2 of beryllium from 48Ca at 140 MeV/u.
    EXPECT_GT(E, 80);
    EXPECT_LT(E, 140);
    EXPECT_NEAR(p, SettingFragment->MomentumFromEnergy(E), 1e-6 * p);
    EXPECT_GT(dE, 0);
    EXPECT_GT(dp, 0);
    EXPECT_LT(dp, 10); // per cent
    EXPECT_GT(sol->InputEnvelope[0], 0);
    EXPECT_GT(sol->InputEnvelope[1], 0);
    EXPECT_DOUBLE_EQ(sol->InputEnvelope[5], dp);
    EXPECT_DOUBLE_EQ(sol->InputEnvelope[4], (*BeamEmittance)[4]);
    EXPECT_EQ(sol->InputRay[4], 0);
    EXPECT_EQ(sol->InputRay[5], 0);
}

TEST_F(SolenoidInputBeamTest, FromTheObservablesWhenTheDistributionsDoNotReach)
{
    // The fragment stops in 5 g/cm2 of beryllium before the dipole: its
    // distributions never reach the dipole, and the observables there give
    // no energy left (taken as 0.1 MeV/u).
    auto *absorber = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", StripperBlock));
    absorber->SetThickness(5000, 1);
    Layout();
    double E, dE, p, dp;
    EXPECT_FALSE(sol->InputBeamFromChain(E, dE, p, dp));
    EXPECT_DOUBLE_EQ(E, 0.1);
    EXPECT_NEAR(p, SettingFragment->MomentumFromEnergy(E), 1e-6 * p);
    EXPECT_NEAR(dp, (SettingFragment->MomentumFromEnergy(E + dE) - p) * 100 / p, 1e-9);
    // The angles come from the beam's emittance, the ray on its axis.
    EXPECT_DOUBLE_EQ(sol->InputEnvelope[1], (*BeamEmittance)[1]);
    EXPECT_DOUBLE_EQ(sol->InputEnvelope[3], (*BeamEmittance)[3]);
    EXPECT_EQ(sol->InputRay[1], 0);
    EXPECT_EQ(sol->InputRay[3], 0);
    EXPECT_DOUBLE_EQ(sol->InputEnvelope[5], dp);
}
