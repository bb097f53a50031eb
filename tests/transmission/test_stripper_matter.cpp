// The stripper step: pass-through of a foil of no thickness and of ISOL,
// fragments made in the foil itself, the survival in the foil and the
// carried set that starts behind it.
#include "core/distributions/distribution.h"
#include "core/nuclei/distribution_conversions.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/reaction_product_map.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Avogadro = 6.02214076e23;

// A 48Ca beam of 0.01 % momentum spread on 180 mg/cm2 of beryllium.
class StripperMatterTest : public MatterTransportTest
{
protected:
    StripperMatterTest() : MatterTransportTest(0.01) {}
    static double MeanEnergy(const Ccalc &f, const distribution &momentum)
    {
        distribution e(0, 1, DistributionPointCount);
        DistributionMomentumToEnergy(f, momentum, e);
        return e.Mean();
    }
    static bool SameValues(const distribution &a, const distribution &b)
    {
        if (a.n != b.n || a.first != b.first || a.last != b.last) return false;
        for (int i = 0; i <= a.n; ++i)
            if (a.values[i] != b.values[i]) return false;
        return true;
    }
};

TEST_F(StripperMatterTest, NoFoilAndIsolPassTheTargetsDistributionsThrough)
{
    for (int mechanism : {0, 8}) {
        OptionsRecord->Reaction = mechanism;
        Stripper()->SetThickness(mechanism == 0 ? 0 : 50, 1);
        Layout();
        Ccalc f = Fragment(16, 26, 10);
        ASSERT_EQ(f.TargetMatter(false), 1);
        const double energy = f.values[Ccalc::EnergyAfterTargetColumn];
        EXPECT_EQ(f.StripperMatter(), 1);
        EXPECT_TRUE(SameValues(*StripperBlock->ExitMomentum, *TargetBlock->ExitMomentum)) << mechanism;
        EXPECT_TRUE(SameValues(*StripperBlock->ApertureX.PositionUncut, *TargetBlock->ApertureX.PositionUncut));
        EXPECT_TRUE(SameValues(*StripperBlock->ApertureY.PositionCut, *TargetBlock->ApertureY.PositionUncut));
        EXPECT_EQ(f.values[Ccalc::EnergyAfterTargetColumn], energy);
        // The set starts from the target's exit momentum.
        const distribution2 &I = Target()->TargetDistributionSet.Column(ColumnIntensity);
        const distribution2 &P = Target()->TargetDistributionSet.Column(ColumnMomentum);
        for (int i = 0; i <= I.n; i += 8) {
            EXPECT_DOUBLE_EQ(P.x[i], TargetBlock->ExitMomentum->Abscissa(i));
            EXPECT_DOUBLE_EQ(I.values[i], std::max(0.0, TargetBlock->ExitMomentum->values[i]));
        }
    }
}

TEST_F(StripperMatterTest, AFoilSlowsTheFragmentAndAttenuatesIt)
{
    Stripper()->SetThickness(100, 1);
    Layout();
    Ccalc f = Fragment(16, 26, 10);
    ASSERT_EQ(f.TargetMatter(false), 1);
    const double in = MeanEnergy(f, *TargetBlock->ExitMomentum);
    EXPECT_EQ(f.StripperMatter(), 1);
    Compound &foil = *Stripper();
    const double out = f.EnergyAfter(in, foil, 100);
    EXPECT_NEAR(f.values[Ccalc::EnergyAfterTargetColumn], out, 0.002 * out);
    // exp(-sigma_R n_s) at the mid energy, n_s from Avogadro's number (the
    // stripper is beryllium too: 9.012182 g/mol).
    const double ns = 0.100 / 9.012182 * Avogadro * 1e-27;
    const double sigma = ReactionCSInMaterial(f, foil, (in + out) / 2);
    EXPECT_NEAR(Stripper()->UnreactedFactor, std::exp(-sigma * ns), 1e-5);
    EXPECT_EQ(Stripper()->UnstoppedFactor, 1);
}

TEST_F(StripperMatterTest, FragmentsMadeInAWeightyFoilJoinForFragmentationOnly)
{
    // A stripper of half the target's atoms with twice the cross section:
    // half the fragments are made in it, by the beam that left the
    // target, at the foil's velocity ratio, in the middle of the foil.
    Stripper()->SetThickness(90, 1);
    Layout();
    auto meanAfter = [](Ccalc f) {
        f.TargetMatter(false);
        f.StripperMatter();
        return f.values[Ccalc::EnergyAfterTargetColumn];
    };
    const double without = meanAfter(Fragment(16, 26, 10, 0));
    const double with = meanAfter(Fragment(16, 26, 10, 20));
    Ccalc f = Fragment(16, 26, 10);
    Compound &be = *Target();
    const double Ex = Projectile->EnergyAfter(140, be, 180);
    const double beamMid = Projectile->EnergyAfter(Ex, *Stripper(), 45);
    const double made = EnergyFromVelocityRatio(
        beamMid, Celement::VelocityRatioInMaterial(*Projectile, f, beamMid, 5, false, *Stripper(), false));
    const double madeHere = f.EnergyAfter(made, *Stripper(), 45);
    EXPECT_GT(std::fabs(with - without), 0.3);
    EXPECT_NEAR(with, (without + madeHere) / 2, 0.1);
    // A light foil (below 1/100 of the target) adds nothing.
    Stripper()->SetThickness(1, 1);
    Layout();
    EXPECT_EQ(meanAfter(Fragment(16, 26, 10, 1e6)), meanAfter(Fragment(16, 26, 10, 0)));
    // Nor for the beam.
    Stripper()->SetThickness(18, 1);
    Layout();
    Ccalc b = Fragment(20, 28, 10, 1e6), c = Fragment(20, 28, 10, 0);
    b.SetBeamFlag(true);
    c.SetBeamFlag(true);
    EXPECT_EQ(meanAfter(b), meanAfter(c));
}

TEST_F(StripperMatterTest, TheCarriedSetStartsAtTheMeansWithoutSpreads)
{
    Stripper()->SetThickness(50, 1);
    Layout();
    Ccalc f = Fragment(16, 26, 10);
    PrepareTargetSpot();
    ASSERT_EQ(f.ReactionInTarget(), 1);
    ASSERT_EQ(f.TargetMatter(false), 1);
    TargetDistributionGroup &X = Target()->GroupX;
    X.Members[1]->ShiftX(2); // an angle of 2 mrad
    const double angle = X.Members[1]->Mean();
    EXPECT_EQ(f.StripperMatter(), 1);

    DistributionSet &set = Target()->TargetDistributionSet;
    ASSERT_TRUE(set.HasContent());
    EXPECT_EQ(set.argument, ColumnMomentum);
    const distribution &exit = *StripperBlock->ExitMomentum;
    const int N = set.Column(ColumnIntensity).n;
    EXPECT_NEAR(X.MeanAngle, angle, 1e-9);
    EXPECT_NEAR(X.Members[1]->Mean(), 0, 1e-6); // re-centred
    for (int i = 0; i <= N; ++i) {
        const double ramp = -5e-6 * N + i * 1e-5;
        EXPECT_DOUBLE_EQ(set.Column(ColumnMomentum).x[i], exit.Abscissa(i));
        EXPECT_DOUBLE_EQ(set.Column(ColumnIntensity).values[i], std::max(0.0, exit.values[i]));
        EXPECT_NEAR(set.Column(ColumnX).values[i], X.MeanPosition + ramp, 1e-12);
        EXPECT_NEAR(set.Column(ColumnY).values[i], Target()->GroupY.MeanPosition + ramp, 1e-12);
        EXPECT_NEAR(set.Column(ColumnAngleX).values[i], angle + ramp, 1e-9);
        for (int k : {ColumnMomentumDown, ColumnMomentumUp, ColumnXDown, ColumnXUp, ColumnYDown, ColumnYUp})
            EXPECT_EQ(set.Column(k).values[i], 0) << k;
        EXPECT_NEAR(set.Column(ColumnEnergy).values[i], f.EnergyFromMomentum(exit.Abscissa(i)), 1e-9);
    }
    // The widths at the stripper come from the half-maximum widths.
    EXPECT_NEAR(StripperBlock->ApertureX.PositionWidth, StripperBlock->ApertureX.PositionCut->SigmaFromFWHM(nullptr),
                1e-12);

    // Wide kinematics: the angle means are 0 and "currA" keeps its centre.
    OptionsRecord->Reaction = 2;
    Ccalc g = Fragment(40, 50, 10);
    X.Members[1]->ShiftX(3);
    const double kept = X.Members[1]->Mean();
    EXPECT_EQ(g.StripperMatter(), 1);
    EXPECT_NEAR(X.Members[1]->Mean(), kept, 1e-9);
    for (int i = 0; i <= N; ++i)
        EXPECT_NEAR(set.Column(ColumnAngleX).values[i], -5e-6 * N + i * 1e-5, 1e-12);
}

TEST_F(StripperMatterTest, TheProductMapIsSlowedCellByCellInAFoilThatMatters)
{
    // 48Ca + 9Be -> 49Ca + 8Be at 140 MeV/u: the map of the two-body
    // products follows the fragment through the foil. A foil of at least 1 %
    // of the fragment's range slows every cell by the loss at its own
    // energy; a thinner one shifts all cells by the loss at the mean. A foil
    // that stops none of them takes nothing out of the map's intensities.
    OptionsRecord->Reaction = 7;
    for (const double thickness : {400.0, 0.5}) {
        Stripper()->SetThickness(thickness, 1);
        Layout();
        Ccalc f = Fragment(20, 29, 10);
        ASSERT_GT(f.ReactionInTarget(), 0);
        ASSERT_EQ(f.TargetMatter(false), 1);
        const ReactionProductMap &map = *Target()->ProductMap;
        ASSERT_TRUE(map.HasMaps());
        const std::vector<double> before[2] = {map.maps[2], map.maps[3]};
        const double intensity = map.MapIntegral(0) + map.MapIntegral(1);
        ASSERT_GT(intensity, 0);
        const double in = MeanEnergy(f, *TargetBlock->ExitMomentum);
        const bool thick = thickness >= 0.01 * f.Range(in, *Stripper());
        EXPECT_EQ(thick, thickness > 1) << "foil " << thickness;
        EXPECT_EQ(f.StripperMatter(), 1);
        EXPECT_NEAR(map.MapIntegral(0) + map.MapIntegral(1), intensity, 1e-9 * intensity) << "foil " << thickness;
        double lowest = 1e300, highest = -1e300;
        for (int b = 0; b < 2; ++b) {
            for (size_t c = 0; c < before[b].size(); ++c) {
                const double e = before[b][c];
                if (e <= 0) continue;
                const double loss = e - map.maps[2 + b][c];
                if (thick) {
                    const double expected = f.EnergyAfterSigned(e, *Stripper(), thickness);
                    EXPECT_NEAR(map.maps[2 + b][c], std::max(expected, 0.0), 1e-9 * e);
                }
                lowest = std::min(lowest, loss);
                highest = std::max(highest, loss);
            }
        }
        ASSERT_GT(lowest, 0);
        if (thick)
            EXPECT_GT(highest, 1.01 * lowest); // the slower cells lose more
        else
            EXPECT_NEAR(highest, lowest, 1e-9 * highest);
    }
}

} // namespace
