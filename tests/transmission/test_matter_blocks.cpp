// Matter blocks behind the stripper: every point of the fragment's carried
// set is slowed through the thickness at its own position, its energy
// spreads widened, and the block's survival factors and angular straggling
// applied. The sets are built by hand.
#include "core/distributions/distribution_set.h"
#include "files/global_state.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/straggling.h"
#include "optics/block_gfs.h"
#include "optics/block_wedge.h"
#include "reactions/fusion.h"
#include "reactions/reaction_product_map.h"
#include "transmission/layer_reactions.h"

#include "tests/transmission/ame_masses.h"
#include "tests/support/thick_layer_integration.h"
#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

class MatterBlockTest : public TransportTest
{
protected:
    std::unique_ptr<AmeMasses> masses;
    void SetUp() override
    {
        TransportTest::SetUp();
        masses = std::make_unique<AmeMasses>();
        OptionsRecord->EnergyLoss = 4; // the ATIMA 1.4 stopping powers
        OptionsRecord->EnerStrag_shape = 0;
        ReleaseRangeTableCache();
        CreateRangeTableCache();
    }
    void TearDown() override
    {
        ReleaseRangeTableCache();
        masses.reset();
        TransportTest::TearDown();
    }

    // The carried set of the ion: energies E0 + step (i - n/2) MeV/u, lower
    // and upper energy spreads d, positions X = x(p) and Y = X / 10, a
    // Gaussian intensity; X is the argument.
    static void FillSet(const Ccalc &ion, double E0, double step, double d,
                        const std::function<double(double)> &x)
    {
        DistributionSet &s = Target()->TargetDistributionSet;
        delete s.nucleus;
        s.nucleus = new Celement(ion);
        s.SetArgument(ColumnMomentum, false);
        distribution2 &P = s.Column(ColumnMomentum);
        const int n = P.n;
        for (int i = 0; i <= n; ++i) P.SetX(i, ion.MomentumFromEnergy(E0 + step * (i - n / 2), 0));
        s.SyncGrids();
        for (int i = 0; i <= n; ++i) {
            const double E = E0 + step * (i - n / 2);
            const double u = double(i - n / 2) / (n / 4);
            s.Column(ColumnIntensity).values[i] = std::exp(-0.5 * u * u);
            s.Column(ColumnEnergy).values[i] = E;
            s.Column(ColumnEnergyDown).values[i] = d;
            s.Column(ColumnEnergyUp).values[i] = d;
            s.Column(ColumnX).values[i] = x(P.x[i]);
            s.Column(ColumnY).values[i] = x(P.x[i]) / 10;
        }
        s.MomentumFromEnergy(false);
        s.SetArgument(ColumnX, true);
    }
    static Ccalc Ion(int Z, int N, double E)
    {
        Ccalc f(Z, N);
        f.SetResultsToOne();
        f.values[Ccalc::EnergyAfterTargetColumn] = E;
        return f;
    }
    static BLOCK_M *Layer(int Z, double mgPerCm2)
    {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetIngredientZ(0, Z, true);
        m->ComputeDensity();
        m->SetThickness(mgPerCm2, 3);
        m->SetThicknessError(0, true);
        return m;
    }
    // An ion entering a layer of element layerZ (t mg/cm2, laid out behind the stripper) at E MeV/u: the
    // layer, the ion, and its energy and momentum behind the layer.
    struct Crossing
    {
        BLOCK_M *layer;
        Ccalc ion;
        double exit, momentum; // MeV/u, MeV/c
    };
    Crossing Cross(int Z, int N, int layerZ, double t, double E)
    {
        BLOCK_M *m = Layer(layerZ, t);
        Layout();
        const Ccalc ion = Ion(Z, N, E);
        const double exit = ion.EnergyAfter(E, *m, t);
        return {m, ion, exit, ion.MomentumFromEnergy(exit)};
    }
    static const DistributionSet &Set() { return Target()->TargetDistributionSet; }
    static double At(int column, double x) { return Set().Column(column).Interpolate(x, 2, false, false); }
};

// Log-log quadratic interpolation through three (x, y) pairs.
double LogLog(const double x[3], const double y[3], double at)
{
    const double lx = std::log(at);
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        double l = 1;
        for (int j = 0; j < 3; ++j)
            if (j != i) l *= (lx - std::log(x[j])) / (std::log(x[i]) - std::log(x[j]));
        s += l * std::log(y[i]);
    }
    return std::exp(s);
}

} // namespace

TEST_F(MatterBlockTest, AProtonThroughAluminiumLosesWhatTheNistRangesGive)
{
    // NIST PSTAR, aluminium (physics.nist.gov/PhysRefData/Star/Text/PSTAR.html):
    // kinetic energy (MeV) and CSDA range (g/cm2).
    const double T[3] = {150, 175, 200}, R[3] = {20.32, 26.51, 33.31};
    const double T2[3] = {175, 200, 225}, R2[3] = {26.51, 33.31, 40.69};
    // Range 200 MeV minus 5 g/cm2, back to energy by inverting the table.
    const double left = 33.31 - 5;
    double lo = 150, hi = 200;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (LogLog(T, R, mid) < left ? lo : hi) = mid;
    }
    const double expected = lo;
    ASSERT_NEAR(LogLog(T2, R2, 200), 33.31, 1e-6);

    BLOCK_M *al = Layer(13, 5000);
    Layout();
    const Ccalc p = Ion(1, 0, 200);
    const double M = p.IonMass(p.q);
    const double E0 = 200 / M; // MeV/u for 200 MeV kinetic energy
    FillSet(p, E0, 1e-3, 0.5, [&](double mom) { return (mom / p.MomentumFromEnergy(E0) - 1) * 1000; });
    TransportAlive = 1;
    Ccalc f = p;
    ASSERT_EQ(al->MatterTransport(f), 1);

    const double out = At(ColumnEnergy, 0) * M;
    EXPECT_NEAR(out, expected, 0.02 * (200 - expected));

    // Thickness error 0, Gaussian straggling: each point's spread is its
    // incoming spread carried by S(out)/S(in), with the straggling in quadrature.
    const distribution2 &E = Set().Column(ColumnEnergy);
    for (int i = 4; i <= E.n - 4; i += 8) {
        const double x = E.x[i];
        const double Ein = p.EnergyFromMomentum(p.MomentumFromEnergy(E0) * (1 + x / 1000));
        const double Eout = E.values[i];
        const double ratio = p.StoppingPower(*al, Eout) / p.StoppingPower(*al, Ein);
        const double s = p.EnergyStraggling(Ein, *al, 5000);
        const double spread = std::hypot(0.5 * ratio, s);
        EXPECT_NEAR(Set().Column(ColumnEnergyDown).values[i], spread, 0.02 * spread) << i;
        EXPECT_NEAR(Set().Column(ColumnEnergyUp).values[i], spread, 0.02 * spread) << i;
    }
}

TEST_F(MatterBlockTest, AWedgeSlowsEveryPointThroughTheThicknessAtItsPosition)
{
    // Behind a dipole of dispersion D a point of relative momentum delta sits
    // at x = D delta; the wedge's thickness changes along x.
    const double D = 20; // mm per per cent
    auto *wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W", nullptr));
    wedge->SetIngredientZ(0, 4, true);
    wedge->ComputeDensity();
    wedge->SetThickness(1000, 3);
    wedge->SetProfileMode(BLOCK_Wedge::WedgeMode);
    wedge->WedgeAngleValue = 20; // mrad
    Layout();
    const Ccalc s = Ion(16, 26, 150);
    const double E0 = 150, p0 = s.MomentumFromEnergy(E0);
    auto position = [&](double mom) { return D * (mom / p0 - 1) * 100; };
    FillSet(s, E0, 0.1, 0.1, position);
    TransportAlive = 1;
    Ccalc f = s;
    ASSERT_EQ(wedge->MatterTransport(f), 1);
    const distribution2 &P = Set().Column(ColumnMomentum);
    double spreadOfThickness = 0;
    for (int i = 0; i <= P.n; i += 4) {
        const double x = P.x[i];
        const double Ein = s.EnergyFromMomentum(p0 * (1 + x / D / 100));
        const double t = wedge->GetThickness(x, -777);
        spreadOfThickness = std::max(spreadOfThickness, std::fabs(t - 1000));
        const double expected = s.MomentumFromEnergy(s.EnergyAfter(Ein, *wedge, t));
        EXPECT_NEAR(P.values[i], expected, 1e-3 * expected) << x;
    }
    EXPECT_GT(spreadOfThickness, 10); // the points see different thicknesses

    // A homogeneous block of the wedge's central thickness: one thickness for all.
    BLOCK_M *flat = Layer(4, 1000);
    Layout();
    FillSet(s, E0, 0.1, 0.1, position);
    TransportAlive = 1;
    ASSERT_EQ(flat->MatterTransport(f), 1);
    for (int i = 0; i <= P.n; i += 4) {
        const double x = P.x[i];
        const double Ein = s.EnergyFromMomentum(p0 * (1 + x / D / 100));
        const double expected = s.MomentumFromEnergy(s.EnergyAfter(Ein, *flat, 1000));
        EXPECT_NEAR(P.values[i], expected, 1e-3 * expected) << x;
    }
}

TEST_F(MatterBlockTest, SurvivalFactorsOfUnreactedAndStoppedFragments)
{
    // A thin layer: the unreacted factor tends to 1 - sigma_R n.
    BLOCK_M *thin = Layer(4, 10);
    Layout();
    const Ccalc s = Ion(16, 26, 150);
    FillSet(s, 150, 0.1, 0.1, [&](double mom) { return mom / 100; });
    TransportAlive = 1;
    Ccalc f = s;
    ASSERT_EQ(thin->MatterTransport(f), 1);
    const double sigmaN = ReactionCSInMaterial(s, *thin, 150) * thin->AtomsPerMillibarn();
    EXPECT_NEAR(1 - thin->UnreactedFactor, sigmaN, 0.01 * sigmaN);

    // A fragment stopped by the block: cleared, unstopped factor 0.
    BLOCK_M *thick = Layer(4, 1e6);
    Layout();
    FillSet(s, 150, 0.1, 0.1, [&](double mom) { return mom / 100; });
    TransportAlive = 1;
    EXPECT_EQ(thick->MatterTransport(f), 0);
    EXPECT_EQ(thick->UnstoppedFactor, 0);
    EXPECT_FALSE(Set().HasContent());

    // No thickness: the momenta are handed on.
    BLOCK_M *none = Layer(4, 0);
    none->EntranceMomentum->SetGaussian(-500, 500, 5500, 100);
    EXPECT_EQ(none->MatterTransport(f), 1);
    EXPECT_EQ(none->ExitMomentum->Mean(), none->EntranceMomentum->Mean());
}

// The survival against reactions through a layer is taken in as many slices as the distributions have
// intervals. Against exp(-n0 / t times the integral of the
// reaction cross section along the path), the integral taken here in 4096 slices at their midpoints (the
// same cross sections, energies from the range tables), for 42S at 150 MeV/u, every point of the set at
// that energy: a gram of beryllium (the exponent about 0.1) and lead of nine tenths of the range (where
// the cross section changes most), with the point count at 16, 64 and 1024 while the layer is crossed
// (the set keeps the fixture's points).
TEST_F(MatterBlockTest, LayerSurvivalAgreesWithAFineIntegralAtEveryPointCount)
{
    const int saved = DistributionPointCount;
    for (const int Zt : {4, 82}) {
        BLOCK_M *m = Layer(Zt, 1000);
        Layout();
        const Ccalc s = Ion(16, 26, 150);
        const double t = Zt == 4 ? 1000.0 : 0.9 * s.Range(150, *m);
        m->SetThickness(t, 3);
        ReactionCSOfMaterial cs(s, *m);
        constexpr int Slices = 4096;
        double integral = 0;
        for (int k = 0; k < Slices; ++k)
            integral += std::max(cs.At(std::max(s.EnergyAfter(150, *m, (k + 0.5) * t / Slices), 0.01)), 1e-5);
        const double expected = std::exp(-m->AtomsPerMillibarn() * integral / Slices);
        // The losses 1 - factor within these parts of the reference's (a left sum of 16 slices is coarser).
        double factor[3];
        const int counts[3] = {16, 64, 1024};
        const double bounds[3] = {3e-3, 1e-3, 1e-3};
        for (int c = 0; c < 3; ++c) {
            FillSet(s, 150, 0, 0.1, [&](double mom) { return mom / 100; });
            TransportAlive = 1;
            Ccalc f = s;
            m->UnreactedFactor = 1;
            DistributionPointCount = counts[c];
            const double r = m->MatterTransport(f);
            DistributionPointCount = saved;
            ASSERT_EQ(r, 1);
            factor[c] = m->UnreactedFactor;
            EXPECT_NEAR(factor[c], expected, bounds[c] * (1 - expected))
                << counts[c] << " points, Z " << Zt << ", " << t << " mg/cm2";
        }
        // 1024 slices come nearer to the fine integral than 64 (a left sum converges from one side).
        EXPECT_LE(std::fabs(factor[2] - expected), std::fabs(factor[1] - expected)) << Zt;
    }
}

TEST_F(MatterBlockTest, SliceReactionSumMatchesEverySliceTakenExactly)
{
    // The layer's survival exp(-n0 t S / N) takes the sum S of the slices'
    // reaction cross sections with most of them interpolated; against the
    // sum with every slice exact it may differ by 1e-5 relative at most
    // (1e-5 of an exponent below 1 moves the survival by less than that).
    // Light to heavy ions, light to heavy layers, 0.1..1000 MeV/u, from
    // nearly nothing of the range to layers that stop the ion on the way.
    struct Nucleus
    {
        int Z, N;
    };
    const Nucleus ions[] = {{6, 6}, {20, 28}, {50, 82}, {92, 146}};
    const int layers[] = {4, 14, 79};
    const double energies[] = {0.1, 1, 10, 100, 345, 1000};
    const double ofRange[] = {1e-4, 0.01, 0.3, 0.9, 1.2};
    constexpr int Slices = 64;
    for (const int Zt : layers) {
        BLOCK_M *m = Layer(Zt, 100);
        Layout();
        for (const Nucleus &ion : ions) {
            const Ccalc f = Ion(ion.Z, ion.N, 100);
            ReactionCSOfMaterial cs(f, *m);
            IonSlowingSteps slowing(f, *m);
            for (const double E : energies)
                for (const double part : ofRange) {
                    const double t = part * f.Range(E, *m);
                    double along[Slices + 1];
                    slowing.EnergiesAlongPath(E, t / Slices, Slices, along);
                    for (const bool gas : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "Z " << ion.Z << " N " << ion.N << " in Z " << Zt
                                                        << " at " << E << " MeV/u, " << part
                                                        << " of the range" << (gas ? ", gas" : ""));
                        const double exact = SliceCrossSectionSum(cs, along, Slices, gas, true);
                        const double fast = SliceCrossSectionSum(cs, along, Slices, gas);
                        EXPECT_NEAR(fast, exact, 1e-5 * exact);
                    }
                }
        }
    }
    // A single slice is the cross section at its energy.
    BLOCK_M *si = Layer(14, 100);
    Layout();
    const Ccalc c = Ion(6, 6, 100);
    ReactionCSOfMaterial cs(c, *si);
    const double one = 100;
    EXPECT_EQ(SliceCrossSectionSum(cs, &one, 1, false), cs.At(100));
}

TEST_F(MatterBlockTest, GasOfAGasFilledSeparator)
{
    auto *gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G", nullptr));
    Layout();
    const Ccalc s = Ion(16, 26, 150);
    FillSet(s, 150, 0.1, 0.1, [&](double mom) { return mom / 100; });
    const std::vector<double> before(Set().Column(ColumnEnergy).values,
                                     Set().Column(ColumnEnergy).values + Set().Column(ColumnEnergy).n + 1);
    TransportAlive = 1;
    Ccalc f = s;
    gfs->GasMode = 0;
    EXPECT_EQ(gfs->GasTransport(f), 2);
    gfs->GasMode = 1;
    gfs->Gas().SetThickness(0, 3);
    EXPECT_EQ(gfs->GasTransport(f), 3);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Set().Column(ColumnEnergy).values[i], before[i]);
    EXPECT_EQ(gfs->UnreactedFactor, 1);
}

TEST_F(MatterBlockTest, AngularStragglingIsCappedAt15Milliradians)
{
    // A slow heavy ion in a thick layer straggles far beyond 15 mrad (along its path from the energy
    // it enters with to the 5 MeV/u it leaves with).
    BLOCK_M *m = Layer(79, 100);
    Layout();
    const Ccalc u = Ion(92, 146, 5);
    const double entrance = IonSlowingSteps(u, *m).EnergyAfterSigned(5, -100);
    ASSERT_GT(AngularStragglingAlongPath(u, entrance, *m, 100, -1), 15);
    const double p = u.MomentumFromEnergy(5);
    m->ExitMomentum->SetGaussian(-0.01 * p, 0.01 * p, p, p * 0.001);
    distribution &currA = *Target()->GroupX.Members[1];
    currA.SetRange(-0.01, 0.01);
    currA.SetGaussian(-0.01, 0.01, 0, 0.001); // a nearly sharp angle
    TransportAlive = 1;
    Ccalc f = u;
    m->MatterAngularSpread(f);
    // A Gaussian of 15 mrad cut at four sigma: 15 sqrt(1 - 8 phi(4) / (2 Phi(4) - 1)) = 14.99 mrad.
    EXPECT_NEAR(currA.Sigma(), 14.99, 0.2);
}

// A matter block folds its angular straggling theta into the angles however narrow it is against their
// grid: the variances of a convolution add. On a grid of +-10 theta (a step of theta / 3.2) a Gaussian of
// 2 theta becomes one of sqrt(5) theta; on a grid of +-100 theta (a step of 3.1 theta) a Gaussian of
// 30 theta becomes one of sqrt(901) theta. A chain of 20 such layers, each of 0.4 of the grid's step (a
// straggling a sampled Gaussian would lose: at most half a step), widens a Gaussian by sqrt(20) theta
// in quadrature, within 5 %.
TEST_F(MatterBlockTest, AngularStragglingIsFoldedAtAnyWidthAgainstTheAngleGrid)
{
    const Crossing crossing = Cross(16, 26, 13, 20, 100);
    BLOCK_M *al = crossing.layer;
    const Ccalc &s = crossing.ion;
    const double p = crossing.momentum;
    const double entrance = IonSlowingSteps(s, *al).EnergyAfterSigned(crossing.exit, -20);
    const double theta = AngularStragglingAlongPath(s, entrance, *al, 20, -1);
    ASSERT_GT(theta, 0.1);
    distribution &currA = *Target()->GroupX.Members[1];
    auto spread = [&] {
        al->ExitMomentum->SetGaussian(-0.01 * p, 0.01 * p, p, p * 1e-3);
        TransportAlive = 1;
        Ccalc f = s;
        al->MatterAngularSpread(f);
    };
    const struct
    {
        double halfRange, sigma, expected;
    } cases[] = {{10 * theta, 2 * theta, std::sqrt(5.0) * theta},
                 {100 * theta, 30 * theta, std::sqrt(901.0) * theta}};
    for (const auto &c : cases) {
        currA.SetRange(-c.halfRange, c.halfRange);
        currA.SetGaussian(-c.halfRange, c.halfRange, 0, c.sigma);
        currA.ResetStatistics(); // the width of the points, not the shape's
        const double before = currA.Sigma();
        spread();
        const double added = currA.Sigma() * currA.Sigma() - before * before;
        EXPECT_NEAR(added, theta * theta, 0.05 * theta * theta) << c.halfRange / theta;
        EXPECT_NEAR(currA.Sigma(), c.expected, 0.01 * c.expected) << c.halfRange / theta;
    }
    // The chain: a step of theta / 0.4 on 64 intervals, a Gaussian of 8 steps.
    const double step = theta / 0.4, half = 32 * step;
    currA.SetRange(-half, half);
    currA.SetGaussian(-half, half, 0, 8 * step);
    currA.ResetStatistics();
    ASSERT_NEAR(currA.step, step, 1e-12 * step);
    const double before = currA.Sigma();
    for (int layer = 0; layer < 20; ++layer) spread();
    const double widened = std::sqrt(currA.Sigma() * currA.Sigma() - before * before);
    EXPECT_NEAR(widened, std::sqrt(20.0) * theta, 0.05 * std::sqrt(20.0) * theta);
}

// Behind 1000 mg/cm2 of aluminium that 42S16+ enters at 100 MeV/u, a sharp angle takes the angular
// straggling of the independent integration of the library's rates along the path
// (tests/support/thick_layer_integration.h), within 2 %: the whole Gaussian at the energies of the path.
TEST_F(MatterBlockTest, AngleBehindAThickLayerTakesTheStragglingAlongThePath)
{
    const Crossing crossing = Cross(16, 26, 13, 1000, 100);
    BLOCK_M *al = crossing.layer;
    const Ccalc &s = crossing.ion;
    const double out = crossing.exit, p = crossing.momentum;
    al->ExitMomentum->SetGaussian(-0.01 * p, 0.01 * p, p, p * 1e-4);
    distribution &currA = *Target()->GroupX.Members[1];
    currA.SetRange(-0.01, 0.01);
    currA.SetGaussian(-0.01, 0.01, 0, 0.001); // a nearly sharp angle
    TransportAlive = 1;
    Ccalc f = s;
    al->MatterAngularSpread(f);
    const double expected = IntegrateThroughLayer(s, *al, 100, 1000).angleSigma;
    EXPECT_NEAR(currA.Sigma(), expected, 0.02 * expected);
    // The angle of the whole layer at the exit energy is some 10 % wider.
    EXPECT_GT(s.AngularStraggling(out, *al, 1000), 1.05 * expected);
}

TEST_F(MatterBlockTest, AFragmentStoppingForItsLowerHalfKeepsTheSurvivingFraction)
{
    // The points' energies are spread symmetrically about the energy whose
    // range is the layer's thickness, with spreads small against that
    // spread: about half of the fragment comes out.
    BLOCK_M *si = Layer(14, 500);
    Layout();
    const Ccalc s = Ion(16, 26, 100);
    const double Estop = s.EnergyFromRange(500, *si);
    FillSet(s, Estop, 0.05, 0.01, [](double mom) { return mom / 100; });
    TransportAlive = 1;
    Ccalc f = s;
    si->MatterTransport(f);
    EXPECT_NEAR(si->UnstoppedFactor, 0.5, 0.05);
    // The survivors' momenta lie above 0.
    EXPECT_GT(si->ExitMomentum->MaxValue(), 0);
    EXPECT_GE(si->ExitMomentum->MinX(), 0);
}

TEST_F(MatterBlockTest, TheReactionProductMapFollowsTheSetThroughTheLayer)
{
    // A two-body map of 49Ca with energies of 106..134 MeV/u, carried by the
    // set's points (104..136 MeV/u) through 500 mg/cm2 of aluminium: every
    // cell leaves with the energy the layer leaves at its own energy.
    OptionsRecord->Reaction = 7;
    BLOCK_M *al = Layer(13, 500);
    Layout();
    const Ccalc ion = Ion(20, 29, 120);
    FillSet(ion, 120, 0.5, 0.1, [&](double mom) { return (mom / ion.MomentumFromEnergy(120) - 1) * 1000; });
    ReactionProductMap &map = *Target()->ProductMap;
    map.SetSize(8);
    map.axisX->SetRange(-20, 20);
    map.axisY->SetRange(-20, 20);
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) {
            const int c = map.Cell(i, j);
            map.maps[0][c] = map.maps[1][c] = 1;
            map.maps[2][c] = 106 + 3.5 * i;
            map.maps[3][c] = 110 + 2 * j;
        }
    const std::vector<double> before[2] = {map.maps[2], map.maps[3]};
    TransportAlive = 1;
    Ccalc f = ion;
    ASSERT_EQ(al->MatterTransport(f), 1);
    for (int b = 0; b < 2; ++b) {
        for (size_t c = 0; c < before[b].size(); ++c) {
            const double e = before[b][c];
            const double expected = ion.EnergyAfter(e, *al, 500);
            ASSERT_GT(e - expected, 5);
            EXPECT_NEAR(map.maps[2 + b][c], expected, 0.01 * (e - expected)) << b << ' ' << c;
        }
    }
    // The energy distribution is rebuilt over the new energies.
    EXPECT_EQ(map.modified, 0);
    EXPECT_GT(map.energy->MaxPosition(), ion.EnergyAfter(106, *al, 500) - 1);
    EXPECT_LT(map.energy->MaxPosition(), ion.EnergyAfter(134, *al, 500) + 1);
}
