// The fragment velocity after the reaction of 48Ca on beryllium by every
// velocity model: the beam itself, the centre-of-mass velocity from the
// AME2016 masses, elastic scattering of a fragment that no two-body reaction
// can make, the energy grid, the Rami switch and the information lines.
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "reactions/reaction_settings.h"
#include "support/fission_fixture.h"
#include "transmission/analysis/fragment_velocity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FragmentVelocityTest : public FissionBeamTest
{
protected:
    FragmentVelocityTest() { targetZ = 4; }
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        OptionsRecord->Reaction = 0;
        delete Projectile;
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        SettingFragment = new Creglage(16, 28, 16);
        savedOffset = BeamAxisOffset[0];
    }
    void TearDown() override
    {
        BeamAxisOffset[0] = savedOffset;
        delete SettingFragment;
        SettingFragment = nullptr;
        FissionBeamTest::TearDown();
    }
    FragmentVelocityRequest Calcium()
    {
        FragmentVelocityRequest r;
        r.type = 0;
        r.functionOf = 2;
        r.row = 20;
        r.velocityLabel = "Convolution";
        return r;
    }
    double savedOffset = 0;
};

// Curve 7 on the left is the velocity the calculations use, 1 for the beam
// itself, drawn 0.0003 higher; on the right it is the centre-of-mass
// velocity M_P / (M_P + M_T): the bare 48Ca ion (AME2016 atomic mass
// 47.952522654 u less 20 electrons of 0.000548579909 u; the electrons'
// binding, 2e-5 u, is below the tolerance) on beryllium's mean atomic mass
// 9.0121831 u.
TEST_F(FragmentVelocityTest, BeamNucleusAndCentreOfMass)
{
    const FragmentVelocityPlot plot = ComputeFragmentVelocityPlot(Calcium());
    ASSERT_FALSE(plot.empty);
    ASSERT_LE(plot.first, 28);
    ASSERT_GT(plot.last, 28);
    const distribution &left = *plot.left[7];
    EXPECT_NEAR(left.Abscissa(28 - plot.first), 28 - 0.02, 1e-9);
    EXPECT_NEAR(left.values[28 - plot.first], 1.0003, 1e-9);
    EXPECT_NEAR(plot.left[0]->Abscissa(0), plot.first + 0.02, 1e-9);
    const double Mp = 47.952522654 - 20 * 0.000548579909, Mt = 9.0121831;
    const distribution &right = *plot.right[7];
    for (int i = 0; i <= right.n; ++i) EXPECT_NEAR(right.values[i], Mp / (Mp + Mt), 2e-5) << i;
    EXPECT_EQ(right.first, 5);
    EXPECT_EQ(right.last, 140);
    EXPECT_FALSE(plot.composite);
    EXPECT_EQ(plot.rightLegends[7], "velocity of the center-of-mass");
    EXPECT_EQ(plot.leftLegends[7], "velocity being used in calculations of the code");
    EXPECT_EQ(plot.info[0].toStdString(), "LEFT PLOT =>  <sup>48 </sup>Ca + <sup> 9 </sup>Be &rarr; Z=20");
    EXPECT_EQ(plot.info[1].toStdString(),
              "RIGHT PLOT =>  <sup>48 </sup>Ca + <sup> 9 </sup>Be &rarr; <sup>44 </sup>S (versus energy)");
    // Every fragmentation model stays near the beam velocity (the two-body
    // curve pairs the light calcium isotopes with unbound partners).
    for (int i = 0; i < FragmentVelocityCurveCount; ++i)
        for (int j = 0; j <= plot.left[i]->n; ++j) {
            const double v = plot.left[i]->values[j];
            if (v == -777 || i == 3) continue;
            EXPECT_GT(v, 0.8) << i << " " << j;
            EXPECT_LT(v, 1.1) << i << " " << j;
        }
}

// A fragment heavier than beam and target together has no partner: it is
// computed as the beam scattered elastically on the target, whose velocity
// at 0 degrees is the beam's.
TEST_F(FragmentVelocityTest, HeavierThanBeamAndTargetIsElastic)
{
    const Celement P(20, 28, 20), T(4, 5, 4);
    Celement F(40, 60), R;
    EXPECT_FALSE(TwoBodyPartner(P, T, F, R));
    EXPECT_EQ(F.Z * 1000 + F.N, 20028);
    EXPECT_EQ(R.Z * 1000 + R.N, 4005);
    Celement G(18, 30), S;
    EXPECT_TRUE(TwoBodyPartner(P, T, G, S)); // 48Ca + 9Be -> 48Ar + 9C
    EXPECT_EQ(S.Z * 1000 + S.N, 6003);
    const Cproj &beam = *Projectile;
    EXPECT_NEAR(FragmentVelocityValue(3, false, beam, T, *TargetBlock->material, F, R, 140, 0), 1, 1e-6);
    EXPECT_NEAR(FragmentVelocityValue(3, true, beam, T, *TargetBlock->material, F, R, 140, 0), 1.0001, 1e-6);
}

// A slow beam still gets a right plot from 5 to 15 MeV/u; the Rami switch is
// as it was after the plot; line 2 shows the angle for the two-body model
// and the exceeding flag otherwise.
TEST_F(FragmentVelocityTest, SlowBeamRamiSwitchAndLineTwo)
{
    Projectile->energy = 10;
    OptionsRecord->RamiPrefragment = 0;
    OptionsRecord->VelocityMethod = 4;
    BeamAxisOffset[0] = 1000 * std::acos(-1.0) / 180; // 1 degree
    FragmentVelocityPlot plot = ComputeFragmentVelocityPlot(Calcium());
    EXPECT_EQ(OptionsRecord->RamiPrefragment, 0);
    EXPECT_EQ(plot.right[0]->first, 5);
    EXPECT_EQ(plot.right[0]->last, 15);
    EXPECT_NEAR(plot.angle, 1, 1e-9);
    EXPECT_EQ(plot.leftLegends[3], "Two-body reaction; AngleLab=1.0 deg");
    EXPECT_EQ(plot.info[2].toStdString(),
              "Velocity : Convolution;  &nbsp;&nbsp;Angle (beam-spectrometer) : 1.00 deg; "
              "&nbsp;&nbsp;  A_beam/2 symmetry : YES");
    OptionsRecord->RamiPrefragment = 1;
    OptionsRecord->VelocityMethod = 3;
    OptionsRecord->Symmetry = 0;
    plot = ComputeFragmentVelocityPlot(Calcium());
    EXPECT_EQ(OptionsRecord->RamiPrefragment, 1);
    EXPECT_TRUE(plot.info[2].contains("Flag of Exceeding : ")) << plot.info[2].toStdString();
    EXPECT_TRUE(plot.info[2].endsWith("A_beam/2 symmetry : NO"));
}

} // namespace
