// The beam spot at the target with the target's slits, the charge ratio of a
// matter block and the hand-over of the carried set to a caller.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "matter/stopping/charge_states.h"
#include "optics/beam.h"
#include "optics/block_optic.h"
#include "reactions/reaction_product_map.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TargetSpotTest : public TargetBeamTest
{
protected:
    void TearDown() override
    {
        DistributionsAtEntrance = 0;
        FragmentIndivid = 1e-3;
        TargetBeamTest::TearDown();
    }
    void SetTargetSlitX(double minus, double plus)
    {
        SlitInterval &s = Target()->ApertureX.Slits;
        s.Use = 1;
        s.SetEdges(minus, plus, 0, 1);
    }
    static const distribution &SpotX() { return *Target()->GroupX.Members[0]; }
};

TEST_F(TargetSpotTest, ACentredSlitOfOneSigmaKeepsTheGaussianCore)
{
    // Slit +-sigma about the beam axis; the spot is drawn over +-3 sigma, so
    // the kept share is erf(1/sqrt2) / erf(3/sqrt2) = 0.682689 / 0.997300.
    SetTargetSlitX(-1.5, 2.5);
    Target()->ApertureY.Slits.Use = 0;
    Ccalc f = Fragment(16, 26, 1);
    EXPECT_EQ(PrepareTargetSpot(), 1);
    const double expected = std::erf(1 / std::sqrt(2.0)) / std::erf(3 / std::sqrt(2.0));
    EXPECT_NEAR(expected, 0.6845, 1e-4);
    EXPECT_NEAR(Target()->ApertureX.SlitFactor, expected, 1e-3);
    EXPECT_EQ(Target()->ApertureY.SlitFactor, 1);
    // The spot now lies on the opening, its values those of the Gaussian.
    const distribution &x = SpotX();
    EXPECT_NEAR(x.MinX(), -1.5, 0.2);
    EXPECT_NEAR(x.MaxX(), 2.5, 0.2);
    const int mid = x.NearestIndex(0.5);
    EXPECT_NEAR(x.values[mid] / TargetSpot(0).MaxValue(), 1, 0.02);
    for (int i = 0; i <= x.n; ++i) EXPECT_GE(x.values[i], 0);
    // The Y spot is the uncut Gaussian of 1 mm.
    EXPECT_NEAR(Target()->GroupY.Members[0]->MinX(), -3, 1e-9);
    EXPECT_NEAR(Target()->GroupY.Members[0]->MaxX(), 3, 1e-9);
}

TEST_F(TargetSpotTest, ASlitWiderThanTheSpotLeavesItUnchanged)
{
    SetTargetSlitX(-20, 20);
    Ccalc f = Fragment(16, 26, 1);
    PrepareTargetSpot();
    EXPECT_EQ(Target()->ApertureX.SlitFactor, 1);
    distribution uncut(0, 1, DistributionPointCount);
    uncut.SetShape(0, 0.5, 2);
    const distribution &x = SpotX();
    ASSERT_EQ(x.n, uncut.n);
    EXPECT_EQ(x.first, uncut.first);
    EXPECT_EQ(x.last, uncut.last);
    for (int i = 0; i <= x.n; ++i) EXPECT_EQ(x.values[i], uncut.values[i]);
}

TEST_F(TargetSpotTest, TheSpotFollowsTheSetUpAndIsNotRebuiltPerFragment)
{
    SetTargetSlitX(-20, 20);
    Ccalc f = Fragment(16, 26, 1);
    PrepareTargetSpot();
    const double *built = TargetSpot(0).values;
    Ccalc g = Fragment(15, 25, 1);
    PrepareTargetSpot();
    EXPECT_EQ(TargetSpot(0).values, built);
    // A narrower slit or a new beam width is a new set-up.
    SetTargetSlitX(-1.5, 2.5);
    PrepareTargetSpot();
    EXPECT_LT(Target()->ApertureX.SlitFactor, 0.7);
    SetTargetSlitX(-20, 20);
    (*BeamEmittance)[0] = 4; // spot over +-12 mm about 0.5
    PrepareTargetSpot();
    EXPECT_NEAR(SpotX().MaxX(), 12.5, 1e-9);
}

TEST_F(TargetSpotTest, ChargeRatioOfAMatterBlock)
{
    OptionsRecord->ChargeStateMode = 1;
    BLOCK *m = MakeBlock(BLOCK::Material, "M", nullptr);
    static_cast<BLOCK_Compound *>(m)->SetThickness(50, 1);
    auto *d = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    d->SetBrho(2);
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    const double p = f.MomentumFromEnergy(100);
    m->ExitMomentum->SetGaussian(-3, 3, p, 1);
    auto *matter = static_cast<BLOCK_Compound *>(m);

    // The fraction of the stage charge behind the material at the block's
    // exit energy: the same as the charge-state model gives there.
    f.ChargeStateDistribution(f.EnergyFromMomentum(m->ExitMomentum->Mean()), *matter, false);
    const double bare = ChargeStateFractions[0];
    ASSERT_GT(bare, 0.5); // 100 MeV/u sulphur is mostly bare
    EXPECT_EQ(m->ChargeStateFraction(f, 0), 1);
    EXPECT_DOUBLE_EQ(matter->ChargeStateFactor, bare);

    // Below the suppression of single fragment charges: 0 (a fraction of
    // 0.0009 against 0.001).
    FragmentIndivid = bare / 0.0009 * 0.001;
    EXPECT_EQ(m->ChargeStateFraction(f, 0), 1);
    EXPECT_EQ(matter->ChargeStateFactor, 0);
    FragmentIndivid = 1e-3;

    // Another matter block with thickness right behind: ratio 1, nothing computed.
    BLOCK *m2 = MakeBlock(BLOCK::Material, "M2", m);
    static_cast<BLOCK_Compound *>(m2)->SetThickness(10, 1);
    Layout();
    EXPECT_EQ(m->ChargeStateFraction(f, 0), 0);
    EXPECT_EQ(matter->ChargeStateFactor, 1);

    // Charge-state mode off or no thickness: 0 with ratio 1.
    static_cast<BLOCK_Compound *>(m2)->SetThickness(0, 1);
    OptionsRecord->ChargeStateMode = 0;
    EXPECT_EQ(m->ChargeStateFraction(f, 0), 0);
    EXPECT_EQ(matter->ChargeStateFactor, 1);
    OptionsRecord->ChargeStateMode = 1;
    static_cast<BLOCK_Compound *>(m)->SetThickness(0, 1);
    EXPECT_EQ(m->ChargeStateFraction(f, 0), 0);
}

TEST_F(TargetSpotTest, ARequestAtTheStripperGetsTheSetAtItsEntranceWhenAsked)
{
    auto *d = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    d->SetBrho(2);
    Layout();
    // Mark the saved set so that the two sets differ.
    TransportStepObserver = [](TransportStep s, BLOCK *, Ccalc &, double r) {
        if (s == TransportStep::StripperMatter) {
            Target()->SaveDistributionSet();
            distribution2 &I = Target()->TargetEntranceSet.Column(ColumnIntensity);
            I.values[0] = 42;
        }
        return r;
    };
    DistributionsAtEntrance = 1;
    DistributionSet request;
    request.block = StripperBlock;
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(f.Transport(nullptr, &request, 0, true, false), 0);
    EXPECT_EQ(request.Column(ColumnIntensity).values[0], 42);
    EXPECT_NE(Target()->TargetDistributionSet.Column(ColumnIntensity).values[0], 42);

    DistributionsAtEntrance = 0;
    DistributionSet carried;
    carried.block = StripperBlock;
    Ccalc g = Fragment(16, 26, 10);
    EXPECT_EQ(g.Transport(nullptr, &carried, 0, true, false), 0);
    EXPECT_EQ(carried.Column(ColumnIntensity).values[0], Target()->TargetDistributionSet.Column(ColumnIntensity).values[0]);
}

TEST_F(TargetSpotTest, TheFissionMapCutWorksOnlyForFissionKinds)
{
    auto *d = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    d->SetBrho(2);
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    d->ExitMomentum->SetGaussian(-3, 3, f.MomentumFromEnergy(100), 1);
    // Fragmentation, the unreacted beam, the option off, no space left: 0, factors kept.
    OptionsRecord->Reaction = 0;
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisMomCutForAngDist = 0;
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    OptionsRecord->FisMomCutForAngDist = 2;
    d->ApertureX.SlitFactor = 1e-100;
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    EXPECT_EQ(d->ApertureX.SlitFactor, 1e-100);
    // A window without positive energies stops the fragment.
    d->ApertureX.SlitFactor = 1;
    d->ExitMomentum->SetRange(-2, -1);
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    EXPECT_EQ(d->ApertureX.SlitFactor, 0);
    EXPECT_EQ(d->ApertureY.SlitFactor, 0);
    // A fission fragment whose map was never built (no reaction step ran) keeps nothing and does not
    // crash on the missing energy distribution.
    d->ApertureX.SlitFactor = d->ApertureY.SlitFactor = 1;
    d->ExitMomentum->SetGaussian(-3, 3, f.MomentumFromEnergy(100), 1);
    Target()->ProductMap->Clear();
    EXPECT_EQ(d->CutFissionAngularMap(f), 0);
    EXPECT_EQ(d->ApertureX.SlitFactor, 0);
    EXPECT_EQ(d->ApertureY.SlitFactor, 0);
}

} // namespace
