// The curves and cells of the fusion potential and barrier plots for
// 16O + 208Pb, and the record of the fusion information window for
// 16O + 197Au at 6 MeV/u, checked against hand values.
#include "reactions/fusion_plots.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/fusion_information.h"
#include "tests/support/fission_fixture.h"
#include "tests/support/fusion_hand_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// 16O + 208Pb: the Bass barrier worked by hand in test_fusion.cpp (R. Bass,
// Nuclear Reactions with Heavy Ions, Springer 1980): 76.93303 MeV at
// r = 229 * 0.0500001 fm.
constexpr double BassBarrierOPb = 76.933029087;
constexpr double BassStep = 0.0500001;

class FusionPlotsTest : public OxygenOnGoldTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTest::SetUp();
        lead.Init(Celement(8, 8), Celement(82, 126), 6.0, false); // Ecm about 90 MeV
    }
    FusionReaction lead;
};

// R. Bass's radius 1.16 A^1/3 - 1.39 A^-1/3, with the model's +0.02 fm at A = 16.
double BassRadius(int A)
{
    const double c = std::cbrt(double(A));
    return 1.16 * c - 1.39 / c + (A == 16 ? 0.02 : 0);
}

} // namespace

TEST_F(FusionPlotsTest, BassCurvesRunFromTheTouchingDistanceWithTheirFirstPointCopied)
{
    const BassPlotData d = MakeBassPlot(lead);
    ASSERT_TRUE(d.Usable());
    EXPECT_NEAR(d.barrier, BassBarrierOPb, 1e-6);
    EXPECT_NEAR(d.barrierRadius, 229 * BassStep, 1e-9);
    const double touching = BassRadius(16) + BassRadius(208);
    for (const distribution *c : {d.classical.get(), d.quantum.get(), d.potential.get()}) {
        EXPECT_LE(c->Abscissa(0), touching + 1e-3); // first grid point not beyond touching
        EXPECT_GT(c->Abscissa(1), touching - BassStep);
        EXPECT_NEAR(c->Abscissa(c->n), 599 * BassStep, 1e-9); // 29.95 fm
        EXPECT_EQ(c->values[0], c->values[1]);
    }
    // The potential's largest value is the barrier.
    EXPECT_NEAR(d.potentialMax, BassBarrierOPb, 1e-6);
    // Above the barrier both shapes give a cross section; the curves differ.
    EXPECT_GT(d.sigmaClassical, 0);
    EXPECT_GT(d.sigmaQuantum, 0);
    EXPECT_NE(d.classical->values[50], d.quantum->values[50]);
    EXPECT_DOUBLE_EQ(d.xmin, std::min(0.99 * d.radiusClassical, d.classical->Abscissa(1)));
    EXPECT_DOUBLE_EQ(d.xmax, 1.3 * lead.Rint);

    // Below the barrier the classical cross section is 0, the parabolic one not.
    lead.SetCmEnergy(0.97 * BassBarrierOPb);
    const BassPlotData below = MakeBassPlot(lead);
    EXPECT_EQ(below.sigmaClassical, 0);
    EXPECT_GT(below.sigmaQuantum, 0);
}

// A reaction of which a mass is missing carries Q = -777. Read as a Q value
// the marker would zero both cross sections (E_cm + Q < 0 at 90 MeV), and the
// plot would show 0 mb for 16O + 208Pb above its barrier.
TEST_F(FusionPlotsTest, MissingMassMarkerDoesNotZeroTheBassCrossSections)
{
    lead.Q = 0;
    const BassPlotData withQZero = MakeBassPlot(lead);
    lead.Q = -777;
    const BassPlotData d = MakeBassPlot(lead);
    ASSERT_TRUE(d.Usable());
    EXPECT_GT(d.sigmaClassical, 0);
    EXPECT_GT(d.sigmaQuantum, 0);
    EXPECT_DOUBLE_EQ(d.sigmaClassical, withQZero.sigmaClassical);
    EXPECT_DOUBLE_EQ(d.sigmaQuantum, withQZero.sigmaQuantum);
    EXPECT_NEAR(d.barrier, BassBarrierOPb, 1e-6);

    // The fault avoided: the marker taken as Q gives nothing.
    double sigma[3] = {1, 1, 1}, b = 0, r = 0, rb = 0;
    Celement::BassFusion(Celement(8, 8), Celement(82, 126), lead.Ecm, b, r, rb, sigma, -777, 1, false);
    EXPECT_EQ(sigma[1], 0);
    EXPECT_EQ(sigma[2], 0);
}

TEST_F(FusionPlotsTest, BarrierAgainstAngularMomentum)
{
    struct Case
    {
        double Lmax, Ltop;
    };
    for (const Case c : {Case{3, 20}, Case{40.5, 55.5}}) {
        const BarrierVsLData d = MakeBarrierVsL(lead, {10, c.Lmax});
        EXPECT_DOUBLE_EQ(d.Ltop, c.Ltop);
        EXPECT_EQ(d.n, int(c.Ltop));
        EXPECT_EQ(d.vFix->n, d.n);
    }
    const double keptV = lead.VL;
    const BarrierVsLData d = MakeBarrierVsL(lead, {10, 150}); // b = L/k beyond the barrier at the top
    EXPECT_EQ(lead.VL, keptV);                                // the reaction's last barrier is left alone
    int zeros = 0, inside = 0;
    for (int j = 0; j <= d.n; ++j) {
        const double b = j / lead.k, r = d.rCalc->values[j];
        EXPECT_NEAR(d.b->values[j], b, 1e-9);
        if (b > r) {
            EXPECT_EQ(d.x->values[j], 0) << "L = " << j;
            ++zeros;
        } else {
            EXPECT_NEAR(d.x->values[j], std::sqrt(r * r - b * b), 1e-9);
            ++inside;
        }
        // The Bass curve: the Bass barrier plus 20.9 L (L + 1) / (mu r_B^2).
        EXPECT_NEAR(d.vBass->values[j], BassBarrierOPb + 20.9 * j * (j + 1) / (lead.mu * lead.rB * lead.rB),
                    1e-6);
        EXPECT_GE(d.vMax, d.vCalc->values[j]);
        EXPECT_LE(d.vMin, d.vFix->values[j]);
        EXPECT_GE(d.rMax, d.rTurn->values[j]);
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(inside, 0);
    // At L = 0 the barrier at R_int is the potential there.
    EXPECT_DOUBLE_EQ(d.vFix->values[0], lead.Potential(lead.Rint, 0, -1));
}

// Coulomb potential of two uniform spheres, R_C = 1.36 (16^1/3 + 208^1/3) + 0.5
// = 11.98497 fm: 1.438 Zp Zt / R outside, (1.438 Zp Zt / 2 R_C)(3 - R^2/R_C^2) inside.
TEST_F(FusionPlotsTest, PotentialComponentsAndTotals)
{
    const PotentialPlotData d = MakePotentialPlot(lead, {12, 40});
    const distribution &coulomb = *d.component[1];
    EXPECT_EQ(coulomb.n, 128);
    EXPECT_DOUBLE_EQ(coulomb.Abscissa(0), 0.75 * lead.Csum);
    EXPECT_NEAR(coulomb.Abscissa(128), 1.5 * lead.Rint, 1e-9);
    const double RC = 1.36 * (std::cbrt(16.0) + std::cbrt(208.0)) + 0.5, ZZ = 8 * 82;
    const double inner = coulomb.Abscissa(0), outer = coulomb.Abscissa(128);
    ASSERT_LT(inner, RC);
    ASSERT_GT(outer, RC);
    EXPECT_NEAR(coulomb.values[0], 1.438 * ZZ / (2 * RC) * (3 - inner * inner / (RC * RC)), 1e-3);
    EXPECT_NEAR(coulomb.values[128], 1.438 * ZZ / outer, 1e-3);
    // Totals are the sum of the pieces.
    for (int i : {0, 64, 128}) {
        const double R = coulomb.Abscissa(i);
        EXPECT_NEAR(d.total[4]->values[i],
                    d.component[0]->values[i] + d.component[1]->values[i] + d.component[2]->values[i], 1e-9);
        EXPECT_NEAR(d.total[0]->values[i], lead.Potential(R, 0, -1), 1e-12);
    }

    // The curves at Lmax take no part in the ranges.
    const PotentialPlotData far = MakePotentialPlot(lead, {12, 400});
    EXPECT_EQ(far.componentMin, d.componentMin);
    EXPECT_EQ(far.componentMax, d.componentMax);
    EXPECT_EQ(far.totalMin, d.totalMin);
    EXPECT_EQ(far.totalMax, d.totalMax);
    EXPECT_GT(far.component[4]->values[0], far.componentMax);
    EXPECT_GT(far.total[2]->values[0], far.totalMax);
}

TEST_F(FusionPlotsTest, PotentialMapsOverDistanceAndAngularMomentum)
{
    struct Case
    {
        int lcrit;
        double Lmax;
        int rows;
    };
    // rows = trunc(max(lcrit, 10, Lmax + 0.5) + 2)
    for (const Case c : {Case{5, 3, 12}, Case{30, 20, 32}, Case{5, 40.2, 42}}) {
        int percent = -1;
        bool monotone = true;
        const PotentialMapData d = MakePotentialMap(lead, {c.lcrit, c.Lmax}, [&](int p) {
            monotone = monotone && p >= percent;
            percent = p;
        });
        EXPECT_EQ(d.rows, c.rows);
        ASSERT_EQ(d.Cells(), 100 * c.rows);
        EXPECT_TRUE(monotone);
        EXPECT_EQ(d.y.back(), c.rows - 1);
    }
    const PotentialMapData d = MakePotentialMap(lead, {12, 30});
    EXPECT_DOUBLE_EQ(d.Rstart, 0.8 * lead.Rsum);
    EXPECT_NEAR(d.x[99], lead.Rint + 3, 1e-9);
    for (int row = 0; row < d.rows; ++row) {
        const size_t first = size_t(row) * 100;
        EXPECT_EQ(d.difference[first], SkippedCell);
        EXPECT_EQ(d.y[first], row);
        EXPECT_NEAR(d.difference[first + 7], d.potential[first + 7] - d.potential[first + 6], 1e-12);
        EXPECT_DOUBLE_EQ(d.potential[first + 7], lead.Potential(d.x[first + 7], row, -1));
    }
    // The colour scale starts at the smallest reference potential.
    const double references[3] = {lead.Potential(lead.Rsum, 0, -1), lead.Potential(d.Rstart, lead.Ltouch, -1),
                                  lead.Potential(lead.Rint, 0, -1)};
    const double low = *std::min_element(references, references + 3);
    const double high = *std::max_element(references, references + 3);
    EXPECT_EQ(d.scaleStart, low);
    EXPECT_NEAR(d.scaleStep, std::max(high - low, 1.0) / 17, 1e-12);

    double start = -10, step = 1;
    EXPECT_TRUE(LiftDifferenceScale(start, step));
    EXPECT_EQ(start, 0);
    EXPECT_DOUBLE_EQ(step, 7.0 / 17);
    start = -20;
    step = 1;
    EXPECT_FALSE(LiftDifferenceScale(start, step));
    EXPECT_EQ(start, -20);
}

// ---- The information window's record ----

using FusionInformationTest = OxygenOnGoldTargetTest;

// Momentum conservation: the compound takes E_lab M_p / M_CN of the kinetic
// energy, E_lab (M_CN - M_t) / M_CN, with the fully stripped ion masses of
// AME2016 (fusion_hand_case.h): 16O -4737.00135 keV, 197Au -31139.738 keV,
// 213Fr -3552.848 keV.
TEST_F(FusionInformationTest, RecordOfTheThreePlaces)
{
    using fusion_hand_case::IonMass;
    const double Mp = IonMass(16, 8, -4737.00135), Mt = IonMass(197, 79, -31139.738),
                 Mcn = IonMass(213, 87, -3552.848);
    const FusionInformation info = ComputeFusionInformation(nullptr);
    EXPECT_EQ(info.place[0].energyPerNucleon, 6.0); // the beam energy exactly
    EXPECT_NEAR(info.place[0].energy, 6 * Mp, 1e-3);
    EXPECT_NEAR(info.place[0].recoil, 6 * Mp * (Mcn - Mt) / Mcn, 1e-3);
    EXPECT_LT(info.place[2].energyPerNucleon, info.place[1].energyPerNucleon);
    EXPECT_LT(info.place[1].energyPerNucleon, 6.0);
    const double exit = Projectile->EnergyAfter(6.0, *TargetBlock->material, BlockThickness(TargetBlock));
    EXPECT_DOUBLE_EQ(info.place[2].energyPerNucleon, exit);
    for (const FusionInformationPlace &p : info.place) {
        EXPECT_DOUBLE_EQ(p.recoil, p.energy - p.cm);
        EXPECT_NEAR(p.recoil, p.energy * (Mcn - Mt) / Mcn, 1e-3);
        EXPECT_GT(p.capture, 0);
        EXPECT_EQ(p.probability, 1); // "Probabilty_CN" off
        EXPECT_EQ(p.fusion, p.capture);
        EXPECT_GE(p.fission, 0);
        EXPECT_GE(p.breakup, 0);
    }
    EXPECT_FALSE(info.probabilityUsed);
    EXPECT_EQ(info.Q, FusionCompound->Q);
    EXPECT_EQ(info.barrier, FusionCompound->barrier);
    EXPECT_EQ(info.radius, FusionCompound->radiusAtMinimum);
    EXPECT_EQ(info.residueEnergy[0], ReactionPlaces[0][ReactionPlaceFragmentEnergy]);
    EXPECT_EQ(info.residueEnergy[1], ReactionPlaces[2][ReactionPlaceFragmentEnergy]);
    EXPECT_EQ(info.residueCharge[0], ReactionPlaces[0][ReactionPlaceFragmentCharge]);
    EXPECT_EQ(info.residueCharge[1], ReactionPlaces[2][ReactionPlaceFragmentCharge]);
    // The compound's cascade has run at every place.
    EXPECT_GT(info.place[0].fission + info.place[0].breakup, 0);

    // With the probability the fusion is the capture times it.
    OptionsRecord->P_CN = 1;
    const FusionInformation withPcn = ComputeFusionInformation(nullptr);
    EXPECT_TRUE(withPcn.probabilityUsed);
    for (const FusionInformationPlace &p : withPcn.place) {
        EXPECT_LT(p.probability, 1);
        EXPECT_DOUBLE_EQ(p.fusion, p.capture * p.probability);
    }
}

// A beam that stops inside the target gives the compound no recoil there.
TEST_F(FusionInformationTest, BeamStoppedInTheTargetGivesNoRecoil)
{
    TargetBlock->material->SetThickness(1000, 3); // far beyond the range of 96 MeV 16O in gold
    const FusionInformation info = ComputeFusionInformation(nullptr);
    ASSERT_EQ(info.place[2].energyPerNucleon, 0);
    EXPECT_EQ(info.place[2].energy, 0);
    EXPECT_EQ(info.place[2].recoil, 0);
    EXPECT_GT(info.place[0].recoil, 7);
}
