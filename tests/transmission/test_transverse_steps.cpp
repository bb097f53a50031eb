// The transverse steps of the transport against beam-optics results worked
// by hand: widths carried by first-order maps, slit and acceptance
// transmissions of Gaussian and uniform distributions (error functions), the
// momentum window of a slit behind a dispersive element, and the momentum
// distribution rebuilt from the correlated set. The set after the stripper is
// built here by hand: an uncorrelated Gaussian in momentum with positions
// and angles 0 (the spot and angles are carried by "currS" and "currA").
#include "core/distributions/distribution_set.h"
#include "core/distributions/math_helpers.h"
#include "optics/block_buncher.h"
#include "optics/block_drift.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/reaction_product_map.h"
#include "transmission/transverse_steps.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

class TransverseStepTest : public TransportTest
{
protected:
    Ccalc f{16, 26};
    double P0 = 0;

    // The layout, keeping the slits the test switched on.
    void Prepare()
    {
        std::vector<std::pair<SlitInterval *, uint8_t>> slits;
        for (BLOCK *b = FirstBlock; b; b = b->next)
            for (SlitInterval *s : {&b->ApertureX.Slits, &b->ApertureY.Slits}) slits.emplace_back(s, s->Use);
        Layout();
        for (auto [s, use] : slits) s->Use = use;
        f = Fragment(16, 26, 1);
        f.values[Ccalc::EnergyAfterTargetColumn] = 100;
        TransportAlive = 1;
        CurrentTransportSetup();
    }
    static void Gaussian(distribution &d, double sigma) { d.SetGaussian(-5 * sigma, 5 * sigma, 0, sigma); }
    static void Uniform(distribution &d, double half)
    {
        d.SetRange(-half, half);
        for (int i = 0; i <= d.n; ++i) d.values[i] = 1;
        d.ResetStatistics();
    }
    // Initial spots (mm) and angles (mrad) of both planes; the stripper's
    // angle distributions are the angles.
    void Beam(double sx, double sa, double sy, double sb)
    {
        Gaussian(*Target()->GroupX.Members[0], sx);
        Gaussian(*Target()->GroupX.Members[1], sa);
        Gaussian(*Target()->GroupY.Members[0], sy);
        Gaussian(*Target()->GroupY.Members[1], sb);
        for (int p = 0; p < 2; ++p) {
            BlockAperture &a = ApertureOf(StripperBlock, p);
            if (!a.Angle) a.Rebuild();
            Gaussian(*a.Angle, p == 0 ? sa : sb);
        }
    }
    // The carried set: a Gaussian of width sigmaP (MeV/c) about P0 over
    // +-half, each point with momentum spreads `spread`.
    void MakeSet(double centre, double sigmaP, double half, double spread = 0)
    {
        DistributionSet &s = Target()->TargetDistributionSet;
        s.argument = ColumnMomentum;
        *s.nucleus = Celement(16, 26, 16);
        for (int k = 0; k < s.count; ++k) {
            distribution2 &c = s.Column(k);
            c.SetRange(centre - half, centre + half);
            for (int i = 0; i <= c.n; ++i) {
                const double P = c.x[i];
                double v = 0;
                if (k == ColumnIntensity) v = std::exp(-0.5 * Square((P - centre) / sigmaP));
                if (k == ColumnMomentum) v = P;
                if (k == ColumnMomentumDown || k == ColumnMomentumUp) v = spread;
                c.values[i] = v;
            }
            c.ResetStatistics();
        }
        s.EnergyFromMomentum(false);
        s.valid = 1;
        Target()->SaveDistributionSet();
    }
    // An optical block whose own and laboratory maps are the identity with
    // the given elements (row, column, value) set.
    static void SetMaps(BLOCK *b, std::initializer_list<std::tuple<int, int, double>> elements)
    {
        BlockMatrixFeature &m = *b->MatrixFeature();
        m.Own.SetIdentity();
        for (auto [i, j, v] : elements) m.Own(i, j) = v;
        m.Laboratory = m.Own;
        m.Cumulative = m.Own;
        m.OwnXD = m.Own(0, 5);
        m.OwnYD = m.Own(2, 5);
        m.OwnTD = m.Own(1, 5);
        m.OwnPD = m.Own(3, 5);
    }
    BLOCK *Drift(const char *name, double metres)
    {
        BLOCK *b = MakeBlock(BLOCK::Drift, name, nullptr);
        b->length = metres;
        b->ApertureX.Slits.Use = b->ApertureY.Slits.Use = 0;
        return b;
    }
    // A block with identity maps and an angular acceptance of half-width a
    // (mrad) of the shape (0 rectangle, 1 ellipse) in X, or in both planes.
    BLOCK *AcceptanceBlock(double a, int shape, bool bothPlanes = false)
    {
        BLOCK *b = Drift("A", 1);
        SetMaps(b, {});
        static_cast<BLOCK_Optic *>(b)->AcceptanceShape = shape;
        b->ApertureX.AcceptanceOn = 1;
        b->ApertureX.Acceptance = a;
        if (bothPlanes) {
            b->ApertureY.AcceptanceOn = 1;
            b->ApertureY.Acceptance = a;
        }
        return b;
    }
    static void Slit(BLOCK *b, int plane, double minus, double plus)
    {
        SlitInterval &s = ApertureOf(b, plane).Slits;
        s.Use = 1;
        s.MinusEdge = minus;
        s.PlusEdge = plus;
    }
    // The reference momentum the position step uses at b.
    double ReferenceAt(BLOCK *b)
    {
        return b->GetMomentum(f, f.values[Ccalc::EnergyAfterTargetColumn], false);
    }
};

double Sigma(const distribution &d)
{
    distribution copy(d);
    return copy.Sigma();
}

TEST_F(TransverseStepTest, DriftWidensThePositionByTheAngleTimesLength)
{
    BLOCK *drift = Drift("D", 2);
    SetMaps(drift, {{0, 1, 2.0}, {2, 3, 2.0}}); // (x|theta) = (y|phi) = 2 mm/mrad: 2 m
    Prepare();
    Beam(1, 2, 0.5, 1);
    MakeSet(ReferenceAt(drift), 10, 40);
    drift->SpaceTransport(f);
    // Textbook: sigma^2 = sigma_x^2 + (L sigma_theta)^2.
    EXPECT_NEAR(Sigma(*drift->ApertureX.PositionUncut), std::sqrt(1 + 16.0), 0.01 * std::sqrt(17.0));
    EXPECT_NEAR(drift->ApertureX.PositionWidth, std::sqrt(17.0), 0.01 * std::sqrt(17.0));
    EXPECT_NEAR(Sigma(*drift->ApertureY.PositionUncut), std::sqrt(0.25 + 4.0), 0.01 * std::sqrt(4.25));
    EXPECT_EQ(drift->Transmission(nullptr), 1);
}

TEST_F(TransverseStepTest, QuadrupoleAngleWidthFollowsItsMatrix)
{
    // A thin quadrupole of focal length 0.5 m: (theta|x) = -1/f = -2 mrad/mm
    // in X, +2 in Y; (theta|theta) = 1.
    BLOCK *quad = Drift("Q", 0.1);
    SetMaps(quad, {{1, 0, -2.0}, {3, 2, 2.0}});
    Prepare();
    Beam(1, 3, 2, 1);
    MakeSet(ReferenceAt(quad), 10, 40);
    quad->SpaceTransport(f);
    quad->AngleTransport(f);
    EXPECT_NEAR(Sigma(*quad->ApertureX.Angle), std::sqrt(9 + 4 * 1.0), 0.01 * std::sqrt(13.0));
    EXPECT_NEAR(Sigma(*quad->ApertureY.Angle), std::sqrt(1 + 4 * 4.0), 0.01 * std::sqrt(17.0));
    // The width the plots' titles show is the quadrupole's own, not the one taken over from the
    // block before it.
    EXPECT_NEAR(quad->ApertureX.AngleWidth, std::sqrt(13.0), 0.01 * std::sqrt(13.0));
    EXPECT_NEAR(quad->ApertureY.AngleWidth, std::sqrt(17.0), 0.01 * std::sqrt(17.0));
}

TEST_F(TransverseStepTest, TheExitStepFoldsEveryGateAndKeepsTheInitialAngles)
{
    // Two thin quadrupoles ((theta|x) = -2 and +2 mrad/mm in X, (theta|theta)
    // = 1) and a plain layer behind them. The X beam: sigma_x = 1 mm,
    // sigma_theta = 3 mrad, so at each exit the angle has sigma^2 = 9 + 4 and
    // a gate, the angle without one contribution, has sigma^2 = 13 less that
    // contribution's: 4 without the initial angle, 9 without the position,
    // 13 without the other plane's terms (zero coefficients) and without the
    // momentum (no dispersion). Every gate is there as soon as the exit step
    // ends, and the initial angles and positions carried from the target stay
    // behind the last block that reads them.
    BLOCK *first = Drift("Q1", 0.1), *second = Drift("Q2", 0.1);
    SetMaps(first, {{1, 0, -2.0}, {3, 2, 2.0}});
    SetMaps(second, {{1, 0, 2.0}, {3, 2, -2.0}});
    auto *layer = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
    layer->SetIngredientZ(0, 79, true); // gold: several mrad of straggling
    layer->ComputeDensity();
    layer->SetThickness(1000, 3);
    Prepare();
    Beam(1, 3, 2, 1);
    MakeSet(ReferenceAt(first), 10, 40);
    first->SpaceTransport(f);
    first->AngleTransport(f);
    const TargetDistributionGroup &x = Target()->GroupX;
    const double total = Sigma(*first->ApertureX.Angle);
    EXPECT_NEAR(total, std::sqrt(13.0), 0.01 * std::sqrt(13.0));
    // Members 2..6: without the own angle, the other angle (coefficient 0:
    // left as it was), the own position, the other position (0: as it was),
    // the momentum.
    EXPECT_NEAR(Sigma(*x.Members[2]), 2, 0.02);
    EXPECT_NEAR(Sigma(*x.Members[4]), 3, 0.03);
    EXPECT_NEAR(Sigma(*x.Members[6]), total, 0.01 * total);

    second->SpaceTransport(f);
    second->AngleTransport(f);
    EXPECT_NEAR(Sigma(*x.Members[2]), 2, 0.02);
    EXPECT_NEAR(Sigma(*x.Members[4]), 3, 0.03);
    const double p = ReferenceAt(first);
    layer->ExitMomentum->SetGaussian(-0.01 * p, 0.01 * p, p, 0.001 * p);
    const double before = Sigma(*second->ApertureX.Angle);
    layer->MatterAngularSpread(f);
    EXPECT_GT(Sigma(*layer->ApertureX.Angle), before);
    EXPECT_GT(x.Members[0]->MaxValue(), 0);
    EXPECT_GT(x.Members[1]->MaxValue(), 0);
    EXPECT_GT(Target()->GroupY.Members[1]->MaxValue(), 0);
}

TEST_F(TransverseStepTest, CentredSlitPassesTheErrorFunctionOfAGaussian)
{
    const double sigma = 2;
    for (double a : {0.5, 1.0, 2.0, 4.0}) {
        BLOCK *drift = Drift("S", 1);
        SetMaps(drift, {});
        Slit(drift, 0, -a, a);
        Prepare();
        Beam(sigma, 1, 1, 1);
        MakeSet(ReferenceAt(drift), 10, 40);
        drift->SpaceTransport(f);
        // Hand: erf(a / (sigma sqrt 2)).
        EXPECT_NEAR(drift->ApertureX.SlitFactor, std::erf(a / (sigma * std::sqrt(2.0))), 2e-3) << a;
        EXPECT_EQ(SlitCutFlag, 1) << a;
        // The carried spot is cut to the slit.
        EXPECT_LT(Sigma(*Target()->GroupX.Members[0]), sigma) << a;
        delete drift;
    }
}

TEST_F(TransverseStepTest, SlitWiderThanTheDistributionCutsNothing)
{
    BLOCK *drift = Drift("S", 1);
    SetMaps(drift, {{0, 1, 1.0}});
    Slit(drift, 0, -40, 40);
    Prepare();
    Beam(2, 2, 1, 1);
    MakeSet(ReferenceAt(drift), 10, 40);
    const distribution spot(*Target()->GroupX.Members[0]), angle(*Target()->GroupX.Members[1]);
    const DistributionSet before(Target()->TargetDistributionSet);
    drift->SpaceTransport(f);
    EXPECT_NEAR(drift->ApertureX.SlitFactor, 1, 1e-9);
    EXPECT_EQ(SlitCutFlag, 0);
    const distribution &spotAfter = *Target()->GroupX.Members[0], &angleAfter = *Target()->GroupX.Members[1];
    EXPECT_EQ(spotAfter.first, spot.first);
    EXPECT_EQ(angleAfter.last, angle.last);
    for (int i = 0; i <= spot.n; ++i) EXPECT_EQ(spotAfter.values[i], spot.values[i]);
    // The set keeps its points: same momentum range and intensity.
    DistributionSet &after = Target()->TargetDistributionSet;
    after.SetArgument(ColumnMomentum, true);
    EXPECT_NEAR(after.Column(ColumnMomentum).MinX(), before.Column(ColumnMomentum).MinX(), 1e-9);
    EXPECT_NEAR(after.Column(ColumnMomentum).MaxX(), before.Column(ColumnMomentum).MaxX(), 1e-9);
    EXPECT_NEAR(after.Column(ColumnIntensity).Integral(), before.Column(ColumnIntensity).Integral(),
                1e-6 * before.Column(ColumnIntensity).Integral());
}

TEST_F(TransverseStepTest, SlitBehindDispersionSelectsTheMomentumWindow)
{
    // (x|delta) = 10 mm per %; slit +-5 mm: the window is +-0.5 % of P0. A
    // spot of 0.05 mm and no angle term; the momentum spread is 1 % of P0.
    BLOCK *dispersive = Drift("D", 1);
    SetMaps(dispersive, {{0, 1, 0.0}, {0, 5, 10.0}});
    Slit(dispersive, 0, -5, 5);
    BLOCK *behind = Drift("B", 1);
    SetMaps(behind, {});
    Prepare();
    Beam(0.05, 0.01, 1, 1);
    P0 = ReferenceAt(dispersive);
    ASSERT_GT(P0, 1);
    const double sigmaP = 0.01 * P0;
    MakeSet(P0, sigmaP, 4 * sigmaP);
    dispersive->SpaceTransport(f);
    // Hand: the Gaussian's fraction within +-0.5 sigma = erf(0.5 / sqrt 2).
    const double expected = std::erf(0.5 / std::sqrt(2.0));
    EXPECT_NEAR(dispersive->ApertureX.SlitFactor, expected, 0.02 * expected);
    EXPECT_EQ(SlitCutFlag, 1);
    // The set keeps the points within the window (plus the gate's soft edge).
    DistributionSet &set = Target()->TargetDistributionSet;
    set.SetArgument(ColumnMomentum, true);
    EXPECT_GT(set.Column(ColumnMomentum).MinX(), P0 - 0.0065 * P0);
    EXPECT_LT(set.Column(ColumnMomentum).MaxX(), P0 + 0.0065 * P0);
    // The momentum distribution of the block narrows to that window: a
    // Gaussian cut at +-0.5 sigma has an RMS width of 0.284 sigma.
    dispersive->SetToMomentum(f, 1);
    const double width = Sigma(*dispersive->ExitMomentum);
    EXPECT_LT(width, 0.36 * sigmaP);
    EXPECT_GT(width, 0.25 * sigmaP);
}

TEST_F(TransverseStepTest, UncoupledBlockConvolvesScaledSpotWithSpreadAndDispersion)
{
    // (x|x) = 2, (x|delta) = 5 mm per %, every other coefficient below 1e-8.
    BLOCK *b = Drift("M", 1);
    SetMaps(b, {{0, 0, 2.0}, {0, 1, 1e-9}, {0, 2, 1e-9}, {0, 5, 5.0}});
    Prepare();
    Beam(1, 5, 1, 5);
    P0 = ReferenceAt(b);
    ASSERT_GT(P0, 1);
    const double sigmaP = 0.004 * P0; // 0.4 %: 2 mm at the block
    MakeSet(P0, sigmaP, 4 * sigmaP);
    b->SpaceTransport(f);
    // Hand: (2 * 1)^2 + (5 * 0.4)^2 = 8 mm^2.
    EXPECT_NEAR(Sigma(*b->ApertureX.PositionUncut), std::sqrt(8.0), 0.01 * std::sqrt(8.0));
}

TEST_F(TransverseStepTest, ConsecutiveMatterBlocksOnlyCut)
{
    BLOCK *first = MakeBlock(BLOCK::Material, "M1", nullptr);
    BLOCK *second = MakeBlock(BLOCK::Material, "M2", nullptr);
    Slit(first, 0, -3, 3);
    Slit(second, 0, -1, 1.5);
    first->ApertureY.Slits.Use = second->ApertureY.Slits.Use = 0;
    Prepare();
    Beam(2, 1, 1, 1);
    MakeSet(1000, 5, 20);
    first->SpaceTransport(f);
    const distribution cut(*first->ApertureX.PositionCut);
    second->SpaceTransport(f);
    const distribution &uncut = *second->ApertureX.PositionUncut;
    ASSERT_EQ(uncut.n, cut.n);
    EXPECT_EQ(uncut.first, cut.first);
    EXPECT_EQ(uncut.last, cut.last);
    for (int i = 0; i <= cut.n; ++i) EXPECT_EQ(uncut.values[i], cut.values[i]);
    EXPECT_LT(second->ApertureX.SlitFactor, 1);
}

TEST_F(TransverseStepTest, MatterBlockBehindOpticsSeesTheSameImage)
{
    // A magnifying block ((x|x) = 2) and a material behind it with an open
    // slit: the material sits at the block's exit, so its position width is
    // the block's, 2 sigma_x, not the spot at the target.
    BLOCK *lens = Drift("L", 1);
    SetMaps(lens, {{0, 0, 2.0}});
    BLOCK *material = MakeBlock(BLOCK::Material, "M", nullptr);
    Slit(material, 0, -40, 40);
    material->ApertureY.Slits.Use = 0;
    Prepare();
    Beam(1.5, 1, 1, 1);
    MakeSet(ReferenceAt(lens), 10, 40);
    lens->SpaceTransport(f);
    material->SpaceTransport(f);
    EXPECT_NEAR(Sigma(*material->ApertureX.PositionUncut), 3, 0.03);
    EXPECT_NEAR(material->ApertureX.PositionWidth, 3, 0.03);
}

TEST_F(TransverseStepTest, RectangularAcceptancePassesTheErrorFunction)
{
    const double sigma = 10;
    for (double a : {5.0, 10.0, 20.0}) {
        BLOCK *b = AcceptanceBlock(a, 0);
        Prepare();
        Beam(1, sigma, 1, sigma);
        MakeSet(1000, 5, 20);
        const double T = b->AngularAcceptance(f, false);
        const double expected = std::erf(a / (sigma * std::sqrt(2.0)));
        EXPECT_NEAR(T, expected, 2e-3) << a;
        EXPECT_NEAR(b->ApertureX.AngleFactor, expected, 2e-3) << a;
        // The carried angle is cut to the acceptance.
        EXPECT_LE(Target()->GroupX.Members[1]->MaxX(), 1.1 * a) << a;
        delete b;
    }
}

TEST_F(TransverseStepTest, EllipticalAcceptanceOnAUniformDistributionGivesRootOfTheFraction)
{
    const double a = 50;
    BLOCK *b = AcceptanceBlock(a, 1, true);
    Prepare();
    Beam(1, 10, 1, 10);
    for (int p = 0; p < 2; ++p) Uniform(*ApertureOf(StripperBlock, p).Angle, 2 * a);
    MakeSet(1000, 5, 20);
    // Weighted by sin|theta| the fraction within +-a of +-2a is 1/4.
    const double T = b->AngularAcceptance(f, false);
    EXPECT_NEAR(b->ApertureX.AngleFactor, 0.5, 0.01);
    EXPECT_NEAR(b->ApertureY.AngleFactor, 0.5, 0.01);
    EXPECT_NEAR(T, 0.25, 0.01);
}

TEST_F(TransverseStepTest, AcceptanceWiderThanTheDistributionPassesAll)
{
    BLOCK *b = AcceptanceBlock(100, 0);
    Prepare();
    Beam(1, 5, 1, 5);
    MakeSet(1000, 5, 20);
    const distribution angle(*Target()->GroupX.Members[1]);
    EXPECT_EQ(b->AngularAcceptance(f, false), 1);
    EXPECT_EQ(Target()->GroupX.Members[1]->first, angle.first);
    EXPECT_EQ(AcceptanceCutFlag, 0);
}

TEST_F(TransverseStepTest, SmallCoefficientsLeaveTheirContributionUncut)
{
    // Before the acceptance an optical block whose laboratory map gives the
    // angle (theta|theta) = 1 and (theta|x) = 0.0005 mrad/mm (below 0.001).
    BLOCK *lens = Drift("L", 1);
    SetMaps(lens, {{1, 0, 0.0005}});
    BLOCK *b = AcceptanceBlock(5, 0);
    Prepare();
    Beam(3, 10, 1, 1);
    MakeSet(1000, 5, 20);
    const distribution spot(*Target()->GroupX.Members[0]);
    Gaussian(*lens->ApertureX.Angle, 10);
    b->AngularAcceptance(f, false);
    const distribution &spotAfter = *Target()->GroupX.Members[0];
    EXPECT_EQ(spotAfter.first, spot.first);
    EXPECT_EQ(spotAfter.last, spot.last);
    EXPECT_LT(Target()->GroupX.Members[1]->MaxX(), 6); // the angle is cut
}

TEST_F(TransverseStepTest, SolenoidTransportsOnlyTheXAngle)
{
    BLOCK *sol = MakeBlock(BLOCK::Solenoid, "L", nullptr);
    SetMaps(sol, {{1, 0, -1.0}, {3, 2, -1.0}});
    Prepare();
    Beam(1, 2, 1, 2);
    MakeSet(1000, 5, 20);
    for (BlockAperture *a : {&sol->ApertureX, &sol->ApertureY}) {
        if (!a->Angle) a->Rebuild();
        Gaussian(*a->Angle, 7);
    }
    PlaneReferenceMomentum[0] = PlaneReferenceMomentum[1] = 1000;
    sol->AngleTransport(f);
    EXPECT_NEAR(Sigma(*sol->ApertureX.Angle), std::sqrt(4 + 1.0), 0.01 * std::sqrt(5.0));
    EXPECT_NEAR(Sigma(*sol->ApertureY.Angle), 7, 0.05); // left as it was
}

TEST_F(TransverseStepTest, SetAboveZeroEnergyGetsOnlyThePointwiseBroadening)
{
    BLOCK *m = MakeBlock(BLOCK::Material, "M", nullptr);
    Prepare();
    const double sigmaP = 5;
    MakeSet(3000, sigmaP, 4 * sigmaP, sigmaP); // each point spread by sigmaP
    m->SetToMomentum(f, 1);
    // Hand: the variances add, sigma = sqrt(sigmaP^2 + sigmaP^2).
    EXPECT_NEAR(Sigma(*m->ExitMomentum), std::sqrt(2.0) * sigmaP, 0.02 * std::sqrt(2.0) * sigmaP);
    EXPECT_EQ(TransportAlive, 1);
    EXPECT_EQ(static_cast<BLOCK_Compound *>(m)->UnstoppedFactor, 1);
}

class StoppingTest : public TransverseStepTest
{
protected:
    // A set with energy as argument: flat intensity over [lo, hi] MeV/u,
    // energy spreads 0.2 MeV/u.
    void EnergySet(double lo, double hi)
    {
        DistributionSet &s = Target()->TargetDistributionSet;
        *s.nucleus = Celement(16, 26, 16);
        s.argument = ColumnEnergy;
        for (int k = 0; k < s.count; ++k) {
            distribution2 &c = s.Column(k);
            c.SetRange(lo, hi);
            for (int i = 0; i <= c.n; ++i) {
                double v = 0;
                if (k == ColumnIntensity) v = 1;
                if (k == ColumnEnergy) v = c.x[i];
                if (k == ColumnEnergyDown || k == ColumnEnergyUp) v = 0.2;
                c.values[i] = v;
            }
            c.ResetStatistics();
        }
        s.valid = 1;
    }
};

TEST_F(StoppingTest, PartlyBelowZeroKeepsTheSurvivingFractionAndMovesTheLowestPoints)
{
    auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
    Prepare();
    EnergySet(-1, 3);
    m->SetToMomentum(f, 1);
    // Hand: a flat distribution over [-1, 3] smoothed symmetrically keeps 3/4 above 0.
    EXPECT_NEAR(m->UnstoppedFactor, 0.75, 0.015);
    EXPECT_EQ(TransportAlive, 1);
    DistributionSet &s = Target()->TargetDistributionSet;
    EXPECT_EQ(s.argument, ColumnMomentum);
    s.SetArgument(ColumnEnergy, false);
    const distribution2 &E = s.Column(ColumnEnergy);
    // The points between -0.6 and 0 (h = E + 3 * 0.2 > 0) moved just above
    // 0 in their former order; those below lost their weight.
    const distribution2 &I = s.Column(ColumnIntensity);
    int moved = 0;
    for (int i = 0; i <= E.n; ++i) {
        if (I.values[i] > 0) {
            EXPECT_GT(E.x[i], 0);
        }
        if (E.x[i] >= 1e-5 || E.x[i] < 0) continue;
        if (I.values[i] > 0) ++moved;
        if (i > 0 && E.x[i - 1] < 1e-5 && E.x[i - 1] > 0) {
            EXPECT_GT(E.x[i], E.x[i - 1]);
        }
    }
    EXPECT_EQ(moved, 10); // -0.5625 .. 0 in steps of 1/16
    EXPECT_GT(m->ExitMomentum->MaxValue(), 0);
}

TEST_F(StoppingTest, WhollyBelowZeroStopsTheFragment)
{
    auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
    Prepare();
    EnergySet(-3, -1);
    m->SetToMomentum(f, 1);
    EXPECT_EQ(TransportAlive, 0);
    EXPECT_EQ(m->UnstoppedFactor, 0);
    // The exit momentum is made from the energies resampled onto
    // [-1e-4, 0] MeV/u, where this set (at most -1 + 4 * 0.2 MeV/u after the
    // spreading) has nothing: it carries no intensity, and no value that is
    // not a number.
    const distribution &P = *m->ExitMomentum;
    for (int i = 0; i <= P.n; ++i) EXPECT_EQ(P.values[i], 0) << i;
}

TEST_F(TransverseStepTest, FingerDriftTransmitsTheUncoveredShareOfAUniformSpot)
{
    auto *drift = static_cast<BLOCK_Drift *>(Drift("F", 1));
    drift->SetDriftKind(BLOCK_Drift::Fingers);
    SetMaps(drift, {});
    drift->FingerSlits[0] = {1, 2, 4}; // covers 0 .. 4 mm
    Prepare();
    Beam(1, 1, 1, 1);
    Uniform(*Target()->GroupX.Members[0], 10);
    MakeSet(ReferenceAt(drift), 10, 40);
    drift->SpaceTransport(f);
    // Hand: 1 - 4 / 20.
    EXPECT_NEAR(drift->ApertureX.SlitFactor, 0.8, 0.008);
    EXPECT_NEAR(drift->Transmission(nullptr), 0.8, 0.008);
}

// A hollow cone of fission fragments (8..12 mrad) in the target's map on an
// 8-interval grid over +-16 mrad, intensity 1 on both branches.
void FillCone(ReactionProductMap &map)
{
    map.SetSize(8);
    map.R = 16;
    map.axisX->SetRange(-16, 16);
    map.axisY->SetRange(-16, 16);
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) {
            const int c = map.Cell(i, j);
            const double r = std::hypot(map.axisX->Abscissa(i), map.axisY->Abscissa(j));
            map.maps[0][c] = map.maps[1][c] = r >= 8 && r <= 12 ? 1 : 0;
            map.maps[2][c] = map.maps[3][c] = 100;
        }
}

TEST_F(TransverseStepTest, ACentredSlitCutsAFissionConeAsTheMapCutDoes)
{
    // (x|theta) = 1 mm/mrad and a slit of +-5 mm: the fragments of the cone
    // beyond about 5 mrad in X are cut from the map, through the angles the
    // slit leaves at the target (no selecting block before: magnification 1).
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisMomCutForAngDist = 1;
    BLOCK *drift = Drift("S", 1);
    SetMaps(drift, {{0, 1, 1.0}});
    Slit(drift, 0, -5, 5);
    Prepare();
    Beam(0.01, 10, 1, 1);
    MakeSet(ReferenceAt(drift), 10, 40);
    ReactionProductMap &map = *Target()->ProductMap;
    FillCone(map);
    const double before = map.MapIntegral(0) + map.MapIntegral(1);
    drift->SpaceTransport(f);
    const double kept = (map.MapIntegral(0) + map.MapIntegral(1)) / before;
    EXPECT_GT(kept, 0.05);
    EXPECT_LT(kept, 0.95);
    ReactionProductMap twin;
    FillCone(twin);
    EXPECT_NEAR(twin.ApplyCut(2, 0, *Target()->GroupX.Members[1]), kept, 1e-12);
    for (size_t c = 0; c < map.maps[0].size(); ++c) EXPECT_NEAR(map.maps[0][c], twin.maps[0][c], 1e-12);
}

} // namespace

namespace {
// Intensity-weighted mean of a column of the carried set.
double SetMean(int column)
{
    const DistributionSet &s = static_cast<BLOCK_Cible *>(TargetBlock)->TargetDistributionSet;
    const distribution2 &I = s.Column(ColumnIntensity), &c = s.Column(column);
    double w = 0, m = 0;
    for (int i = 0; i <= I.n; ++i) {
        w += I.values[i];
        m += I.values[i] * c.values[i];
    }
    return w > 0 ? m / w : 0;
}
} // namespace

TEST_F(TransverseStepTest, KickerAddsItsFittedTermsToItsPlaneOnly)
{
    for (int plane : {0, 1}) {
        SCOPED_TRACE(plane);
        while (StripperBlock->next) delete StripperBlock->next;
        auto *k = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "K", nullptr));
        k->DriftAfter = 4;
        k->SetLength(0, false);
        k->Plane = plane;
        k->Phase = 30;
        k->ApertureX.Slits.Use = k->ApertureY.Slits.Use = 0;
        Prepare();
        f.values[Ccalc::EnergyDeviationColumn] = 1;
        Beam(1, 1, 1, 1);
        P0 = ReferenceAt(k);
        MakeSet(P0, 0.003 * P0, 0.012 * P0);
        k->SpaceTransport(f);
        // The position line of the kicker, at the set's momenta.
        ASSERT_GT(std::fabs(k->PositionOffset + k->PositionSlope * P0), 1);
        const double kick = k->PositionOffset + k->PositionSlope * SetMean(ColumnMomentum);
        EXPECT_NEAR(SetMean(PositionColumn(plane)), kick, 0.01 * std::fabs(kick));
        EXPECT_NEAR(SetMean(PositionColumn(1 - plane)), 0, 1e-6);
        // The other plane keeps the 1 mm spot: in Section mode the kicker's map is the identity.
        EXPECT_NEAR(Sigma(*ApertureOf(k, 1 - plane).PositionUncut), 1, 0.01);
        distribution kicked(*ApertureOf(k, plane).PositionUncut);
        EXPECT_NEAR(kicked.Mean(), kick, 0.01 * std::fabs(kick));
        // The angle line in the kicker's plane alone.
        k->AngleTransport(f);
        const double angle = k->AngleOffset + k->AngleSlope * SetMean(ColumnMomentum);
        ASSERT_GT(std::fabs(angle), 0.1);
        EXPECT_NEAR(SetMean(AngleColumn(plane)), angle, 0.01 * std::fabs(angle));
        EXPECT_NEAR(SetMean(AngleColumn(1 - plane)), 0, 1e-6);
    }
}

TEST_F(TransverseStepTest, BuncherRemapsTheMomentaAndRaisesTheCutFlag)
{
    auto *b = static_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, "B", nullptr));
    b->SetVoltage(2000);
    b->Phase = 45;
    Prepare();
    f.values[Ccalc::EnergyDeviationColumn] = 0.5;
    Beam(1, 1, 1, 1);
    P0 = ReferenceAt(b);
    MakeSet(P0, 0.002 * P0, 0.008 * P0);
    const double before = SetMean(ColumnMomentum);
    b->SpaceTransport(f);
    EXPECT_EQ(SlitCutFlag, 1);
    // An ion of the set's mean momentum tracked through the gap at its own
    // time of flight lands on the remapped mean.
    Creglage ion(16, 26, 16);
    const double E = ion.EnergyFromMomentum(before, 0);
    double unfolded = 0;
    const double t = TimeOfFlightFromEnergy(ion, 1, unfolded, E, TargetBlock, b, false);
    const double expected = ion.MomentumFromEnergy(b->TrackIon(ion, E, t), 0);
    ASSERT_GT(std::fabs(expected - before), 0.002 * before);
    EXPECT_NEAR(SetMean(ColumnMomentum), expected, 0.1 * std::fabs(expected - before));
}
