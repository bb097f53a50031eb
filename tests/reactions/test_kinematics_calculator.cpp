// The kinematics calculator's core: participants by reaction kind, Q-values
// from the mass table, the kinematics of one angle, the monitors, the
// counting rates and the Rutherford cross section, against hand values.
#include "reactions/kinematics_calculator.h"

#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "tests/support/kinematics_calculator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
double Rad(double deg)
{
    return deg * Pi / 180;
}

// AME2016 mass excesses (MeV), M. Wang et al., Chin. Phys. C 41 (2017) 030003.
constexpr double ME_O16 = -4.73700135, ME_N15 = 0.10143871, ME_N13 = 5.345481, ME_C12 = 0;
constexpr double ME_Ar40 = -35.03989464, ME_Ta181 = -48.438311;

class KinematicsCalculatorTest : public KinematicsCalculatorFixture
{
protected:
    // Opens as the window does, on the kind and beam kind given.
    KinematicsCalculator &Open(int kind)
    {
        calc = std::make_unique<KinematicsCalculator>(KinematicsSettings);
        calc->TakeFromProgram();
        KinematicsSettings.reactionKind = kind;
        calc->UpdateParticipants();
        return *calc;
    }
    std::unique_ptr<KinematicsCalculator> calc;
};

} // namespace

TEST_F(KinematicsCalculatorTest, TheMechanismChoosesTheKindAndTheEjectile)
{
    UseOxygenTransfer();
    KinematicsCalculator two(KinematicsSettings);
    two.TakeFromProgram();
    EXPECT_EQ(two.MechanismKind(), KindTwoBody);
    EXPECT_TRUE(two.fragment.IsNuclide(15, 7));
    EXPECT_FALSE(two.fragment.natural);

    for (int mechanism : {0, 1, 8, 9}) {
        OptionsRecord->Reaction = mechanism;
        KinematicsCalculator other(KinematicsSettings);
        other.TakeFromProgram();
        EXPECT_EQ(other.MechanismKind(), KindScattering) << mechanism;
        EXPECT_TRUE(other.fragment.IsSameNucleus(other.projectile)) << mechanism;
        EXPECT_TRUE(other.residual.IsSameNucleus(other.targetNucleus)) << mechanism;
    }
    OptionsRecord->Reaction = 4;
    KinematicsCalculator breakup(KinematicsSettings);
    breakup.TakeFromProgram();
    EXPECT_EQ(breakup.MechanismKind(), KindBreakup);
    // The calculator's own target layer is thin; the project's stays.
    EXPECT_DOUBLE_EQ(breakup.targetMaterial.Thickness(0), 0.1);
    EXPECT_NE(TargetBlock->material->Thickness(0), 0.1);
}

TEST_F(KinematicsCalculatorTest, FusionFissionTakesTheCompoundNucleusAtTheTargetEntrance)
{
    UseCalciumOnLeadFusionFission();
    KinematicsCalculator c(KinematicsSettings);
    c.TakeFromProgram();
    EXPECT_EQ(c.MechanismKind(), KindBreakup);
    EXPECT_EQ(c.projectile.Z, 102);
    EXPECT_EQ(c.projectile.A, 48 + 207); // natural lead: N from its atomic weight 207.2
    EXPECT_DOUBLE_EQ(c.exA, ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation]);
    EXPECT_GT(c.exA, 0);
    // Momentum conservation, non-relativistic: the compound moves at
    // v_beam m_b / (m_b + m_t), so E/u = E_beam (m_b / (m_b + m_t))^2.
    const double share = 48.0 / (48.0 + 207.2);
    EXPECT_NEAR(c.projectile.energy, 5.5 * share * share, 0.01 * 5.5 * share * share);
    EXPECT_DOUBLE_EQ(c.projectile.intensity[2], 1e5);
}

TEST_F(KinematicsCalculatorTest, TheMottSwitchStartsOnForSmallCoulombParameters)
{
    // Z_A Z_B alpha / beta < 0.2: a proton at 100 MeV/u on carbon (0.10), but
    // not carbon at 100 MeV/u on carbon (0.61) nor a proton at 1 MeV/u (0.95).
    struct Case
    {
        int Z, N;
        double E;
        bool on;
    } cases[] = {{1, 0, 100, true}, {6, 6, 100, false}, {1, 0, 1, false}};
    for (const Case &k : cases) {
        UseBeam(k.Z, k.N, k.E);
        KinematicsCalculator c(KinematicsSettings);
        c.TakeFromProgram();
        const double beta = BetaFromEnergy(k.E);
        EXPECT_EQ(c.mott, k.Z * 6 * 0.007297352521 / beta < 0.2) << k.Z << " " << k.E;
        EXPECT_EQ(c.mott, k.on) << k.Z << " " << k.E;
    }
}

TEST_F(KinematicsCalculatorTest, ParticipantsFollowTheReactionKind)
{
    UseBeam(8, 8, 20);
    UseSettingFragment(8, 8);
    OptionsRecord->Reaction = 7;
    KinematicsCalculator &c = Open(KindTwoBody);
    // C = A: D = B.
    EXPECT_TRUE(c.fragment.IsNuclide(16, 8));
    EXPECT_TRUE(c.residual.IsNuclide(12, 6));
    // 15N: D = 13N.
    c.fragment.Set(7, 8, 0);
    c.UpdateParticipants();
    EXPECT_TRUE(c.residual.IsNuclide(13, 7));
    EXPECT_NEAR(c.massExcessD, ME_N13, 1e-6); // the table keeps single precision
    // Heavier than A + B: back to C = A, D = B.
    c.fragment.Set(20, 20, 0);
    c.UpdateParticipants();
    EXPECT_TRUE(c.fragment.IsNuclide(16, 8));
    EXPECT_TRUE(c.residual.IsNuclide(12, 6));

    // Break-up of A into C = A: D is a gamma whose energy is exA - exC.
    KinematicsSettings.reactionKind = KindBreakup;
    c.exA = 6.13;
    c.exC = 0.13;
    c.UpdateParticipants();
    ASSERT_TRUE(c.DIsGamma());
    EXPECT_DOUBLE_EQ(c.massExcessD, 0);
    EXPECT_NEAR(c.qValue, 6.0, 1e-12);
    EXPECT_FALSE(c.conditionFlags[ConditionGammaEnergyZero]);
    EXPECT_TRUE(c.KinematicsPlotEnabled());
    // Both at rest: the emitter keeps 0.0009 MeV, which is no gamma to speak
    // of; a gamma has no excitation of its own (0.7 left from a nucleus D).
    c.exA = c.exC = 0;
    c.exD = 0.7;
    c.Rebuild();
    EXPECT_NEAR(c.qValue, 0.0009, 1e-12);
    EXPECT_EQ(c.exA, 0.0009);
    EXPECT_EQ(c.exD, 0);
    EXPECT_TRUE(c.conditionFlags[ConditionGammaEnergyZero]);
    EXPECT_EQ(c.FirstCondition(), ConditionGammaEnergyZero);
    EXPECT_STREQ(KinematicsConditionMessage(c.FirstCondition()), "The gamma-ray energy is equal to 0!");
    EXPECT_FALSE(c.KinematicsPlotEnabled());

    // A break-up that needs energy: condition 2, no plots. A keeps the
    // 0.0009 MeV the gamma's emitter was raised to.
    c.fragment.Set(6, 6, 0); // 16O -> 12C + 4He, Q = -7.16 MeV
    c.UpdateParticipants();
    EXPECT_TRUE(c.residual.IsNuclide(4, 2));
    EXPECT_NEAR(c.qValue, ME_O16 + 0.0009 - ME_C12 - 2.42491561, 1e-6);
    EXPECT_TRUE(c.conditionFlags[ConditionNegativeBreakupQ]);
    EXPECT_FALSE(c.KinematicsPlotEnabled());
    EXPECT_FALSE(c.twoFragmentPlotsEnabled);
}

TEST_F(KinematicsCalculatorTest, TheQValueSumsTheMassExcessesAndExcitations)
{
    UseOxygenTransfer();
    KinematicsCalculator &c = Open(KindTwoBody);
    c.exA = 1;
    c.exB = 0.5;
    c.exC = 2;
    c.exD = 0.25;
    c.Rebuild();
    // 16O + 12C -> 15N + 13N by hand from the table.
    EXPECT_NEAR(c.qValue, ME_O16 + 1 + ME_C12 + 0.5 - ME_N15 - 2 - ME_N13 - 0.25, 1e-6);
    // The table's own Q from the rest energies agrees (within electron binding).
    EXPECT_NEAR(c.reaction->qValue, c.qValue, 1e-3);
}

TEST_F(KinematicsCalculatorTest, OptimumQOfArgonOnTantalum)
{
    UseBeam(18, 22, 10);
    UseTarget(73);
    UseSettingFragment(20, 22); // 42Ca, D = 179Lu
    OptionsRecord->Reaction = 7;
    KinematicsCalculator &c = Open(KindTwoBody);
    ASSERT_TRUE(c.qOptShown);
    ASSERT_TRUE(c.residual.IsNuclide(179, 71));
    // E_CM by hand: sqrt(s) - m_A - m_B with the nuclear masses (u) of 40Ar
    // and 181Ta from the table.
    const double u = 931.494061, me = 0.00054857990907;
    const double mA = 40 + ME_Ar40 / u - 18 * me, mB = 181 + ME_Ta181 / u - 73 * me;
    const double T = c.energyAtReaction * c.projectile.IonMass(18); // MeV, in the middle of the target
    const double ecm = std::sqrt((mA + mB) * u * (mA + mB) * u + 2 * mB * u * T) - (mA + mB) * u;
    EXPECT_NEAR(c.reaction->availableEnergy, ecm, 2e-3);
    EXPECT_NEAR(c.qOpt, (20.0 * 71 / (18 * 73) - 1) * ecm, 2e-3);
    EXPECT_NEAR(c.exOpt, c.qValue - c.qOpt, 1e-12);

    // "S" shares exOpt as A_C : A_D; none when it is negative.
    double shareC = 0, shareD = 0;
    c.exOpt = 22.1;
    c.ShareOptimumExcitation(shareC, shareD);
    EXPECT_NEAR(shareC, 22.1 * 42 / 221, 1e-12);
    EXPECT_NEAR(shareD, 22.1 * 179 / 221, 1e-12);
    c.exOpt = -3;
    c.ShareOptimumExcitation(shareC, shareD);
    EXPECT_EQ(shareC, 0);
    EXPECT_EQ(shareD, 0);
}

TEST_F(KinematicsCalculatorTest, BelowThresholdDisablesThePlots)
{
    UseBeam(8, 8, 0.5); // 8 MeV of 16O: E_CM 3.4 MeV, Q(15N + 13N) = -10.2 MeV
    UseSettingFragment(7, 8);
    OptionsRecord->Reaction = 7;
    KinematicsCalculator &c = Open(KindTwoBody);
    EXPECT_TRUE(c.conditionFlags[ConditionBelowThreshold]);
    EXPECT_FALSE(c.KinematicsPlotEnabled());
    EXPECT_FALSE(c.RutherfordPlotEnabled());
    UseBeam(8, 8, 20);
    KinematicsCalculator &d = Open(KindTwoBody);
    EXPECT_FALSE(d.conditionFlags[ConditionBelowThreshold]);
    EXPECT_TRUE(d.KinematicsPlotEnabled());
}

// Energy and momentum: over the whole table T_C + T_D = T_A + Q and the
// transverse momenta of C and D cancel.
TEST_F(KinematicsCalculatorTest, TheReactionTableConservesEnergyAndMomentum)
{
    UseOxygenTransfer();
    KinematicsCalculator &c = Open(KindTwoBody);
    c.exC = 2;
    c.Rebuild();
    const TwoBodyReactionTable &r = *c.reaction;
    const double mA = c.projectile.IonMass(8), mC = c.fragment.IonMass(7), mD = c.residual.IonMass(7);
    const double tA = c.energyAtReaction * mA;
    const IonKinematics kC(mC, 2), kD(mD, 0);
    ASSERT_EQ(r.fragAngle.n, 1000);
    for (int i = 1; i < r.fragAngle.n; ++i) {
        const double eC = r.fragEnergy.values[i], eD = r.resEnergy.values[i];
        EXPECT_NEAR(eC * mC + eD * mD, tA + r.qValue, 1e-6 * tA) << i;
        const double pC = kC.Momentum(eC) * std::sin(Rad(r.fragAngle.values[i]));
        const double pD = kD.Momentum(eD) * std::sin(Rad(r.resAngle.values[i]));
        EXPECT_NEAR(pC, pD, 1e-6 * kC.Momentum(eC)) << i;
    }
}

// 12C + 12C elastic at 1 MeV/u, non-relativistic limit: theta_lab =
// theta_cm / 2 and E_C = E cos^2 theta_lab.
TEST_F(KinematicsCalculatorTest, EqualMassElasticScatteringHalvesTheAngle)
{
    UseBeam(6, 6, 1);
    KinematicsSettings.reactionPlace = 0;
    KinematicsCalculator &c = Open(KindScattering);
    for (double cm : {10.0, 50.0, 90.0, 140.0}) {
        KinematicsSettings.inputCell = 0;
        KinematicsSettings.angleCMC = cm;
        c.UpdateKinematics();
        const double lab = KinematicsSettings.angleLabC;
        EXPECT_NEAR(lab, cm / 2, 1e-3 * cm / 2) << cm;
        EXPECT_NEAR(c.energyLabC, 1 * std::cos(Rad(lab)) * std::cos(Rad(lab)), 1e-3 * c.energyLabC) << cm;
        EXPECT_NEAR(KinematicsSettings.angleCMD, 180 - cm, 1e-12);
    }
}

TEST_F(KinematicsCalculatorTest, AnyInputCellGivesTheSameKinematics)
{
    UseOxygenTransfer();
    KinematicsCalculator &c = Open(KindTwoBody);
    KinematicsSettings.inputCell = 0;
    KinematicsSettings.angleCMC = 50;
    c.UpdateKinematics();
    EXPECT_DOUBLE_EQ(KinematicsSettings.angleCMD, 130);
    const double labC = KinematicsSettings.angleLabC, labD = KinematicsSettings.angleLabD;
    const double eC = c.energyLabC;

    KinematicsSettings.inputCell = 1;
    KinematicsSettings.angleCMD = 130;
    KinematicsSettings.angleCMC = 0;
    c.UpdateKinematics();
    EXPECT_DOUBLE_EQ(KinematicsSettings.angleCMC, 50);
    EXPECT_DOUBLE_EQ(KinematicsSettings.angleLabC, labC);
    EXPECT_DOUBLE_EQ(KinematicsSettings.angleLabD, labD);

    // From the lab angle of C and of D, on the branch of CM 50 degrees.
    KinematicsSettings.inputCell = 2;
    KinematicsSettings.searchDirection = 50 < c.cmAngleAtMaxC ? 0 : 1;
    KinematicsSettings.angleLabC = labC;
    c.UpdateKinematics();
    EXPECT_NEAR(KinematicsSettings.angleCMC, 50, 0.01);
    EXPECT_NEAR(c.energyLabC, eC, 1e-3 * eC);
    KinematicsSettings.inputCell = 3;
    KinematicsSettings.searchDirection = 50 < c.cmAngleAtMaxD ? 0 : 1;
    KinematicsSettings.angleLabD = labD;
    c.UpdateKinematics();
    EXPECT_NEAR(KinematicsSettings.angleCMC, 50, 0.01);
}

TEST_F(KinematicsCalculatorTest, ALabAngleBeyondTheMaximumStopsAtTheMaximum)
{
    // Inverse kinematics: 40Ar on protons scattered, at most asin(1/40) = 1.43 deg.
    UseBeam(18, 22, 10);
    UseTarget(1);
    KinematicsCalculator &c = Open(KindScattering);
    EXPECT_NEAR(c.maxLabAngleC, std::asin(1.00782503 / 39.96238312) * 180 / Pi, 0.01);
    KinematicsSettings.inputCell = 2;
    KinematicsSettings.angleLabC = 5;
    c.UpdateKinematics();
    EXPECT_TRUE(c.angleBeyondMax);
    EXPECT_EQ(c.FirstCondition(), ConditionAngleBeyondMax);
    EXPECT_DOUBLE_EQ(KinematicsSettings.angleCMC, c.cmAngleAtMaxC);
    EXPECT_EQ(c.energyLabC, 0);
    EXPECT_FALSE(c.countingComputedC);

    // Below the maximum, both solutions: direction 0 the smaller CM angle.
    KinematicsSettings.angleLabC = 1;
    KinematicsSettings.searchDirection = 0;
    c.UpdateKinematics();
    EXPECT_FALSE(c.angleBeyondMax);
    const double forward = KinematicsSettings.angleCMC, forwardEnergy = c.energyLabC;
    KinematicsSettings.searchDirection = 1;
    c.UpdateKinematics();
    const double backward = KinematicsSettings.angleCMC;
    EXPECT_LT(forward, c.cmAngleAtMaxC);
    EXPECT_GT(backward, c.cmAngleAtMaxC);
    EXPECT_GT(forwardEnergy, c.energyLabC);
    // Both CM angles give lab angle 1 degree.
    EXPECT_NEAR(c.reaction->LabAngle(forward, 0), 1, 1e-3);
    EXPECT_NEAR(c.reaction->LabAngle(backward, 0), 1, 1e-3);
}

TEST_F(KinematicsCalculatorTest, ABackwardEjectileCrossesTheTargetInFront)
{
    // 12C on gold: C at CM 150 deg moves backwards in the lab.
    UseBeam(6, 6, 5);
    UseTarget(79);
    KinematicsCalculator &c = Open(KindScattering);
    c.targetMaterial.SetThickness(2, 3);  // mg/cm2
    KinematicsSettings.reactionPlace = 2; // exit: 2 mg/cm2 in front, none behind
    c.Rebuild();
    KinematicsSettings.inputCell = 0;
    KinematicsSettings.angleCMC = 150;
    c.UpdateKinematics();
    const double lab = KinematicsSettings.angleLabC;
    ASSERT_GT(lab, 90);
    const double path = 2 / std::fabs(std::cos(Rad(lab)));
    EXPECT_DOUBLE_EQ(c.energyAtDetectorC, c.fragment.EnergyAfter(c.energyLabC, c.targetMaterial, path));
    EXPECT_LT(c.energyAtDetectorC, c.energyLabC);
    // The residual goes forward: nothing behind the exit.
    EXPECT_DOUBLE_EQ(c.energyAtDetectorD, c.energyLabD);
    // The projectile crossed the whole target before the reaction.
    EXPECT_DOUBLE_EQ(c.energyAtReaction, c.projectile.EnergyAfter(5, c.targetMaterial, 2));
}

TEST_F(KinematicsCalculatorTest, MonitorWindowAndCountingRate)
{
    UseOxygenTransfer();
    KinematicsCalculator &c = Open(KindTwoBody);
    c.targetMaterial.SetThickness(10, 1); // 10 mg/cm2 of carbon, not tilted
    c.Rebuild();
    KinematicsSettings.inputCell = 2;
    KinematicsSettings.angleLabC = 5;
    c.UpdateKinematics();
    // R 100 cm, w 1 cm, h 2 cm: delta theta 2 atan(0.005), about w h / R^2.
    EXPECT_NEAR(2 * c.halfThetaC, 0.573, 5e-4);
    EXPECT_NEAR(c.halfPhiC, std::atan(0.01 / std::sin(Rad(5))), 1e-12);
    EXPECT_NEAR(c.solidAngleC, 0.199, 5e-4);
    EXPECT_NEAR(c.solidAngleC, 1.0 * 2 / (100 * 100) * 1000, 0.01 * 0.2);
    ASSERT_TRUE(c.countingComputedC);
    // sigma |cos t1 - cos t2| phi I N: 100 mb/sr, 1 pnA, N = t N_A / M 1e-27 per mb.
    const double I = 1e-9 / 1.602176634e-19;
    const double N = 10e-3 * 6.02214076e23 / 12.011 * 1e-27;
    const double expected =
        100 * std::fabs(std::cos(Rad(c.cmMinC)) - std::cos(Rad(c.cmMaxC))) * 2 * c.halfPhiC * I * N;
    EXPECT_NEAR(c.countingC, expected, 2e-3 * expected);
    EXPECT_GT(c.cmMaxC, c.cmMinC);
    EXPECT_NEAR(c.cmMidC, KinematicsSettings.angleCMC, 0.05);
    // The lab cross section: sigma_CM dOmega_CM / dOmega_lab.
    EXPECT_DOUBLE_EQ(c.crossSectionLabC,
                     100 * c.reaction->SolidAngleJacobian(KinematicsSettings.angleCMC, 0));

    // A monitor whose window reaches the beam counts nothing; for scattering
    // that is condition 0. A monitor at distance 0 is not placed.
    KinematicsSettings.angleLabC = 0.2;
    c.UpdateKinematics();
    EXPECT_TRUE(c.monitorCInBeam);
    EXPECT_FALSE(c.countingComputedC);
    EXPECT_FALSE(c.conditionFlags[ConditionMonitorInBeam]);
    KinematicsSettings.monitorD.distance = 0;
    c.UpdateKinematics();
    EXPECT_FALSE(c.monitorDPlaced);
    EXPECT_FALSE(c.countingComputedD);
}

// Rutherford with the Mott switch off: sigma = F / sin^4(theta/2) with
// F = 10 (Z1 Z2 e^2 / 4 E_CM)^2 mb/sr, so sigma(30)/sigma(90) = sin^4 45 / sin^4 15.
TEST_F(KinematicsCalculatorTest, RutherfordCrossSectionOfScattering)
{
    UseBeam(6, 6, 5);
    UseTarget(79);
    KinematicsCalculator &c = Open(KindScattering);
    c.mott = false;
    c.Rebuild();
    KinematicsSettings.inputCell = 0;
    KinematicsSettings.angleCMC = 30;
    c.UpdateKinematics();
    const double s30 = c.crossSectionCM;
    KinematicsSettings.angleCMC = 90;
    c.UpdateKinematics();
    const double s90 = c.crossSectionCM;
    EXPECT_NEAR(s30 / s90, 55.71, 0.005);
    const double a = 6 * 79 * 1.4399650676710507 / (4 * c.reaction->availableEnergy);
    EXPECT_NEAR(s90, 10 * a * a / std::pow(std::sin(Rad(45)), 4), 1e-9 * s90);
    // The monitors count the Rutherford cross section over their windows.
    KinematicsSettings.inputCell = 2;
    KinematicsSettings.angleLabC = 20;
    c.UpdateKinematics();
    ASSERT_TRUE(c.countingComputedC);
    const double sl = std::sin(Rad(c.cmMinC) / 2), sh = std::sin(Rad(c.cmMaxC) / 2);
    const double expected = 10 * a * a * 2 * (1 / (sl * sl) - 1 / (sh * sh)) * c.reaction->atomsPerMillibarn *
                            c.reaction->intensityFactor * 2 * c.halfPhiC;
    EXPECT_NEAR(c.countingC, expected, 1e-9 * expected);
}

TEST_F(KinematicsCalculatorTest, NeutronScatteringHasNoRutherford)
{
    UseBeam(6, 6, 100);
    KinematicsCalculator &c = Open(KindScattering);
    KinematicsSettings.beamKind = BeamNeutron;
    c.mott = true;
    c.ApplyBeamKind(*Projectile);
    c.UpdateParticipants();
    EXPECT_EQ(c.projectile.Z, 0);
    EXPECT_EQ(c.projectile.N, 1);
    EXPECT_FALSE(c.MottBoxEnabled());
    EXPECT_FALSE(c.mott);
    EXPECT_FALSE(c.RutherfordPlotVisible());
    EXPECT_DOUBLE_EQ(c.energyAtReaction, 10);
    // The typed cross section, not Rutherford.
    EXPECT_DOUBLE_EQ(c.crossSectionCM, 100);
}

TEST_F(KinematicsCalculatorTest, AStoppedProjectileComputesNothing)
{
    UseBeam(6, 6, 1);
    KinematicsCalculator &c = Open(KindScattering);
    c.targetMaterial.SetThickness(100, 3);
    KinematicsSettings.reactionPlace = 2;
    c.Rebuild();
    EXPECT_TRUE(c.projectileStopped);
    EXPECT_TRUE(c.conditionFlags[ConditionProjectileStopped]);
    EXPECT_EQ(c.energyLabC, 0);
    EXPECT_FALSE(c.countingComputedC);
}
