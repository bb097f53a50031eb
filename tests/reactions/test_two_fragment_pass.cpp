// The two fragments of a break-up: total excitation energy by both methods,
// the excitation and evaporation pass with the batch neutron search, the
// broadening by emitted nucleons and the TKE scan over the splits of 238U.
// Hand values: E_dis = 3.53 (Z^2/A - 34.25) (Z 92, A 236: 8464/236 =
// 35.8644, so 5.6989 MeV); the Wilkins-type scission energy
// 1.44 Z1 Z2 / (1.16 A1^1/3 (1 + 2/3 b1) + 1.16 A2^1/3 (1 + 2/3 b2) + d);
// the level-density parameter 0.111 A + 0.107 A^2/3 without shell terms;
// relativistic beta from a momentum p of a mass M: p / sqrt(p^2 + M^2).
// Masses: the liquid-drop formula (variant 2) as mass table, electron
// binding off. The evaporation cascade is a stand-in with fixed answers.
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "support/two_fragment_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double U = 931.494061;

using TwoFragmentTest = TwoFragmentEnvironment;

} // namespace

TEST_F(TwoFragmentTest, TotalExcitationByBothMethods)
{
    // Method 0: only the dissipated part below the barrier.
    EXPECT_NEAR(ScissionDissipation(92, 236), 5.6989, 1e-4);
    EXPECT_EQ(ScissionDissipation(82, 208), 0.0); // 6724/208 = 32.3 < 34.25
    auto cold = BreakUp(92, 144, 0, Celement(40, 60), Celement(52, 84));
    EXPECT_NEAR(DissipatedExcitation(*cold), 5.6989, 1e-4);
    // Far above the barrier E* - B_f adds: the difference of two
    // excitations is their difference.
    auto hot = BreakUp(92, 144, 80, Celement(40, 60), Celement(52, 84));
    auto hotter = BreakUp(92, 144, 90, Celement(40, 60), Celement(52, 84));
    EXPECT_NEAR(DissipatedExcitation(*hotter) - DissipatedExcitation(*hot), 10, 1e-6);

    // Below the barrier and Z^2/A < 34.25: nothing, and nothing evaporates.
    OptionsRecord->FisTXEmethod = 0;
    auto lead = BreakUp(82, 126, 0, Celement(40, 60), Celement(42, 66));
    EXPECT_EQ(DissipatedExcitation(*lead), 0.0);
    const TwoFragmentPassOutput out = RunTwoFragmentPass(*lead, TwoFragmentPassInput());
    EXPECT_EQ(out.exC, 0.0);
    EXPECT_EQ(out.exD, 0.0);
    EXPECT_EQ(cascade.calls, 0);
    EXPECT_EQ(out.countCText.toStdString(), "0");
    EXPECT_EQ(out.countDText.toStdString(), "0");
    EXPECT_EQ(lead->deexcitedEjectile->A, 100);

    // Method 1 by hand with the bare masses.
    OptionsRecord->FisTXEmethod = 1;
    OptionsRecord->Fis_f = 0.0035;
    const Celement f1(40, 60), f2(52, 84);
    auto a = [](double A) { return 0.111 * A + 0.107 * std::pow(A, 2.0 / 3.0); };
    const double dM = Celement(92, 144).IonMass(92) - f1.IonMass(40) - f2.IonMass(52);
    const double fQ = 0.0035 * U * dM;
    EXPECT_NEAR(TotalFragmentExcitation(*hot, f1, f2), (a(100) + a(136)) * fQ * fQ + 80, 1e-6);

    // Fusion-fission 48Ca + 208Pb into 126Sn + 130Te: the mass that splits is
    // the projectile's and the target's. The projectile alone would leave the
    // target's 208 u in M_p - M_1 - M_2 and give some 1e7 MeV.
    const Celement ca(20, 28), pb(82, 126), sn(50, 76), te(52, 78);
    TwoBodyReactionTable fusion(200, ca, pb, sn, te, 0, 0, 0, 0, false);
    const double dMfusion = ca.IonMass(20) + pb.IonMass(82) - sn.IonMass(50) - te.IonMass(52);
    const double fQfusion = 0.0035 * U * dMfusion;
    const double txe = TotalFragmentExcitation(fusion, sn, te);
    EXPECT_NEAR(txe, (a(126) + a(130)) * fQfusion * fQfusion, 1e-6);
    EXPECT_LT(txe, 1000);
}

TEST_F(TwoFragmentTest, WilkinsEnergyOfSplits)
{
    OptionsRecord->FisBeta1 = 0.3;
    OptionsRecord->FisBeta2 = 0.7;
    OptionsRecord->FisTKE_d = 2.5;
    const struct
    {
        int z1, a1, z2, a2;
    } splits[] = {{40, 100, 52, 136}, {54, 140, 38, 96}, {46, 118, 46, 118}};
    for (const auto &s : splits) {
        // The smaller mass number takes FisBeta1.
        const bool firstLight = s.a1 <= s.a2;
        const double b1 = firstLight ? 0.3 : 0.7, b2 = firstLight ? 0.7 : 0.3;
        const double ref = 1.44 * s.z1 * s.z2 /
                           (1.16 * std::cbrt(s.a1) * (1 + 2 * b1 / 3) + 1.16 * std::cbrt(s.a2) * (1 + 2 * b2 / 3) + 2.5);
        const Celement f1(s.z1, s.a1 - s.z1), f2(s.z2, s.a2 - s.z2);
        EXPECT_NEAR(f1.CoulombBarrierChecked(f2), ref, 1e-9) << s.z1;
        EXPECT_NEAR(f2.CoulombBarrierChecked(f1), ref, 1e-9) << s.z1;
    }
}

TEST_F(TwoFragmentTest, PassShowsFinalFragmentsAndFillsTheResult)
{
    OptionsRecord->FisTXEmethod = 0;
    auto r = BreakUp(92, 146, 20, Celement(40, 60), Celement(52, 86));
    cascade.P = 1;
    const TwoFragmentPassOutput out = RunTwoFragmentPass(*r, TwoFragmentPassInput());
    ASSERT_FALSE(out.wantsManual);
    EXPECT_EQ(out.fragmentName.toStdString(), "<sup>100 </sup>Zr");
    // Probability 1: the name alone.
    EXPECT_EQ(out.finalCText.toStdString(), "<sup>98 </sup>Zr");
    EXPECT_EQ(out.countCText.toStdString(), "2");
    EXPECT_GT(out.exC, 0);
    EXPECT_GT(out.exD, 0);
    // The shared excitations add up to the total (plus the deformation
    // energies at scission of method 0, which are positive).
    EXPECT_GT(out.exC + out.exD, DissipatedExcitation(*r));
    EXPECT_EQ(out.qText.toStdString(), (numberZero(r->qValue, 'f', 2) + " MeV").toStdString());

    // The seven values of the record.
    EXPECT_EQ(TwoFragmentResult.Index3, 40060);
    EXPECT_EQ(TwoFragmentResult.Index4, 52086);
    EXPECT_DOUBLE_EQ(TwoFragmentResult.Ex3, out.exC);
    EXPECT_DOUBLE_EQ(TwoFragmentResult.Ex4, out.exD);
    EXPECT_EQ(TwoFragmentResult.Nevap3, 2);
    EXPECT_EQ(TwoFragmentResult.Nevap4, 2);
    EXPECT_DOUBLE_EQ(TwoFragmentResult.TKE, out.tkeCalculated);
    // The TKE of the final fragments: each keeps its primary's velocity.
    const double ref = double(r->ejectileCM.energyPerNucleon) * Celement(40, 58).IonMass(40) +
                       double(r->residueCM.energyPerNucleon) * Celement(52, 84).IonMass(52);
    EXPECT_NEAR(out.tkeCalculated, ref, 1e-6 * ref);

    // A probability below 1 is shown as a percentage; the manual source
    // takes the given energies.
    cascade.P = 0.8;
    TwoFragmentPassInput manual;
    manual.source = 1;
    manual.manualExC = 12.5;
    manual.manualExD = 3;
    const TwoFragmentPassOutput m = RunTwoFragmentPass(*r, manual);
    EXPECT_EQ(m.finalCText.toStdString(), "<sup>98 </sup>Zr<font size=2>: 80.0%</font>");
    EXPECT_EQ(m.exCText.toStdString(), "12.5");
    EXPECT_EQ(m.exDText.toStdString(), "3");
    EXPECT_EQ(double(r->ejectile.excitation), 12.5);
}

TEST_F(TwoFragmentTest, NegativeQOnTheSystematicsAsksForTheManualSource)
{
    // 16O -> 12C + 4He costs energy: Q < 0 with no excitation to give.
    auto r = BreakUp(8, 8, 0, Celement(6, 6), Celement(2, 2), 50);
    TwoFragmentResult.Index3 = 777;
    const TwoFragmentPassOutput out = RunTwoFragmentPass(*r, TwoFragmentPassInput());
    ASSERT_LT(r->qValue, 0);
    EXPECT_TRUE(out.wantsManual);
    EXPECT_EQ(TwoFragmentResult.Index3, 777);
    TwoFragmentPassInput manual;
    manual.source = 1;
    EXPECT_FALSE(RunTwoFragmentPass(*r, manual).wantsManual);
    EXPECT_EQ(TwoFragmentResult.Index3, 6006);
}

TEST_F(TwoFragmentTest, BatchSearchMovesNeutronsToTheListedMass)
{
    OptionsRecord->FisTXEmethod = 0;
    TwoFragmentPassInput batch;
    batch.batchMode = 2;
    batch.source = 1; // a batch always takes the systematics

    // Residue two below the listed nucleus: two neutrons move from D to C.
    {
        auto r = BreakUp(92, 146, 20, Celement(40, 60), Celement(52, 86));
        batch.requestedMass = 100;
        const TwoFragmentPassOutput out = RunTwoFragmentPass(*r, batch);
        EXPECT_EQ(out.neutronsMoved, 2);
        EXPECT_EQ(r->ejectile.N, 62);
        EXPECT_EQ(r->residue.N, 84);
        EXPECT_EQ(r->ejectileCM.N, 62);
        EXPECT_EQ(r->residueCM.N, 84);
        EXPECT_EQ(out.finalCText.toStdString(), "<sup>100 </sup>Zr<font size=2>: 60.0%</font>");
        EXPECT_EQ(TwoFragmentResult.Index3, 40062);
        EXPECT_EQ(TwoFragmentResult.Index4, 52084);
        EXPECT_GT(out.tkeCalculated, 0);
    }
    // An overshoot: odd C loses four, even C two. 98 -> 97 -> 100; the
    // listed 99 is shown with (1 - P) 50 % and one more nucleon.
    {
        cascade.oddLoss = 4;
        auto r = BreakUp(92, 146, 20, Celement(40, 60), Celement(52, 86));
        batch.requestedMass = 99;
        const TwoFragmentPassOutput out = RunTwoFragmentPass(*r, batch);
        EXPECT_EQ(out.neutronsMoved, 2);
        EXPECT_EQ(out.finalCText.toStdString(), "<sup>99 </sup>Zr<font size=2>: 20.0%</font>");
        EXPECT_EQ(out.countCText.toStdString(), "3");
        EXPECT_EQ(r->ejectileEvaporated, 3);
        EXPECT_EQ(r->deexcitedEjectile->A, 99);
        EXPECT_EQ(TwoFragmentResult.Nevap3, 3);
        cascade.oddLoss = 0;
    }
    // A listed mass that C cannot reach: the search ends when D has no
    // neutron left, and the record holds that split.
    {
        auto r = BreakUp(92, 146, 20, Celement(40, 60), Celement(52, 86));
        batch.requestedMass = 300;
        const TwoFragmentPassOutput out = RunTwoFragmentPass(*r, batch);
        EXPECT_GE(r->residue.N, 0);
        EXPECT_EQ(r->ejectile.N + r->residue.N, 146);
        EXPECT_EQ(out.neutronsMoved, r->ejectile.N - 60);
        EXPECT_EQ(TwoFragmentResult.Index3, 40000 + r->ejectile.N);
        EXPECT_EQ(TwoFragmentResult.Index4, 52000 + r->residue.N);
        EXPECT_LT(out.neutronsMoved, 87);
    }
}

TEST_F(TwoFragmentTest, BroadeningFromTheRecoilMomentumSpread)
{
    auto r = BreakUp(92, 146, 20, Celement(40, 60), Celement(52, 86));
    double dE = 1, dA = 1;
    // No evaporation yet: no final fragment lighter than C.
    EmissionBroadening(*r, false, dE, dA);
    EXPECT_EQ(dE, 0);
    EXPECT_EQ(dA, 0);
    r->ejectile.SetExcitation(30);
    r->EvaporateProduct(0);
    EmissionBroadening(*r, false, dE, dA);
    const Celement final(40, 58);
    const double p = Celement::ResidueWidthOrZero(Celement(40, 60), final, 30);
    ASSERT_GT(p, 0);
    const double M = final.IonMass(40) * U;
    const double betaP = p / std::sqrt(p * p + M * M);
    const double gammaB = 1 + 500 / U, betaB = std::sqrt(1 - 1 / (gammaB * gammaB));
    EXPECT_NEAR(dA, 1000 * std::atan(betaP / betaB), 1e-6 * dA);
    EXPECT_NEAR(dE, p * p / M, 1e-9 * dE);
}

TEST_F(TwoFragmentTest, TkeScanOverTheSplitsOfUranium)
{
    OptionsRecord->FisTXEmethod = 0;
    auto r = BreakUp(92, 146, 20, Celement(46, 72), Celement(46, 74));
    const TwoBodyReactionTable before(*r);
    int asked = 0;
    const TkeScanResult s = ScanFragmentTKE(*r, [&](int) {
        ++asked;
        return false;
    });
    ASSERT_EQ(s.points.size(), 89u);
    EXPECT_EQ(asked, 89);
    EXPECT_FALSE(s.stopped);
    const TkeScanPoint &first = s.points.front(), &last = s.points.back();
    EXPECT_EQ(first.Z1, 2);
    EXPECT_EQ(first.N1, 3);
    EXPECT_EQ(first.Z2, 90);
    EXPECT_EQ(first.N2, 143);
    EXPECT_EQ(last.Z1, 90);
    EXPECT_EQ(last.N1, 143);
    EXPECT_EQ(last.Z2, 2);
    EXPECT_EQ(last.N2, 3);
    // Both ends are the same pair: the light one (fewer neutrons) is 5He at
    // both, so the light and heavy curves agree.
    EXPECT_NEAR(first.excitationLight, last.excitationLight, 1e-12);
    EXPECT_DOUBLE_EQ(first.tkeSystematics, last.tkeSystematics);
    for (const TkeScanPoint &p : s.points) {
        EXPECT_GE(p.tkeCalculated, 0);
        EXPECT_LE(p.tkeSystematics, s.leftMax);
    }
    // The reaction is left as it was.
    EXPECT_EQ(r->ejectile.Z, before.ejectile.Z);
    EXPECT_EQ(double(r->ejectile.excitation), double(before.ejectile.excitation));
    EXPECT_FALSE(r->deexcitedEjectile);

    // A stop before the eleventh point keeps ten.
    const TkeScanResult ten = ScanFragmentTKE(*r, [](int percent) { return percent >= 100 * 10 / 89; });
    EXPECT_TRUE(ten.stopped);
    ASSERT_EQ(ten.points.size(), 10u);
    EXPECT_EQ(ten.points.back().Z1, 11);
    EXPECT_DOUBLE_EQ(ten.points[5].tkeCalculated, s.points[5].tkeCalculated);
}

TEST_F(TwoFragmentTest, TkeScanKeepsTheFirstFragmentLightOnEqualNeutrons)
{
    // Z 41, N 40 at Z1 = 21: 40 * 21 / 41 + 0.5 = 20.99, so N1 = N2 = 20.
    cascade.zLoss = true;
    auto r = BreakUp(41, 40, 100, Celement(20, 20), Celement(21, 20), 100);
    const TkeScanResult s = ScanFragmentTKE(*r, nullptr);
    const TkeScanPoint &p = s.points[21 - 2];
    ASSERT_EQ(p.N1, 20);
    ASSERT_EQ(p.N2, 20);
    EXPECT_DOUBLE_EQ(p.evaporatedLight, 2.1);
    EXPECT_DOUBLE_EQ(p.evaporatedHeavy, 2.0);
    // One point earlier (Z1 = 20: N1 = 19, N2 = 21) the first is light too,
    // and one later (Z1 = 22: N1 = 21, N2 = 19) the second.
    EXPECT_DOUBLE_EQ(s.points[18].evaporatedLight, 2.0);
    EXPECT_DOUBLE_EQ(s.points[20].evaporatedLight, 1.9);
    EXPECT_DOUBLE_EQ(s.rightMax, 4.1);

    // Below the barrier and Z^2/A < 34.25: no excitation and no nucleon.
    auto cold = BreakUp(41, 40, 0, Celement(20, 20), Celement(21, 20), 100);
    cascade.calls = 0;
    const TkeScanResult c = ScanFragmentTKE(*cold, nullptr);
    for (const TkeScanPoint &q : c.points) {
        EXPECT_EQ(q.excitationLight + q.excitationHeavy, 0);
        EXPECT_EQ(q.evaporatedLight + q.evaporatedHeavy, 0);
    }
    EXPECT_EQ(cascade.calls, 0);
    // Too few protons for a split: no point.
    EXPECT_TRUE(ScanFragmentTKE(*BreakUp(3, 4, 10, Celement(1, 2), Celement(2, 2)), nullptr).points.empty());
}

TEST_F(TwoFragmentTest, TkeScanInformationLines)
{
    auto bare = BreakUp(92, 146, 20, Celement(46, 72), Celement(46, 74));
    OptionsRecord->FisTXEmethod = 0;
    EXPECT_TRUE(TkeScanInfoLine(0, *bare, 20).contains("TXEmethod: 0; &nbsp;  Shells: N1={"));
    EXPECT_FALSE(TkeScanInfoLine(2, *bare, 20).contains("suggesting"));
    OptionsRecord->FisTXEmethod = 1;
    OptionsRecord->Fis_f = 0.0045;
    EXPECT_TRUE(TkeScanInfoLine(0, *bare, 20).contains("TXEmethod: 1 (f=0.0045); &nbsp;  Shells"));
    TwoBodyReactionTable withTarget(100, Celement(18, 22), Celement(79, 118), Celement(46, 72), Celement(51, 68));
    EXPECT_TRUE(TkeScanInfoLine(2, withTarget, 20).endsWith("; &nbsp; suggesting Fusion-Fission reaction"));
    EXPECT_TRUE(TkeScanInfoLine(0, withTarget, 12.34).startsWith("Excitation energy: 12.3 MeV;"));
}
