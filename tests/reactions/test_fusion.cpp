// Fusion: compound nucleus and Q value, Coulomb and Bass barriers, the fusion
// cross section with a sharp and a parabolic barrier, the reaction cross
// section and the transmissions.
#include "reactions/fusion.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "tests/support/ame2016_mass_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

class FusionTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
};

// A one-isotope material of the nucleus named.
Compound Isotope(const char *name)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s", name);
    Compound m(1, 100, 1);
    m.SetIngredientFromText(0, text, true);
    return m;
}

} // namespace

// 48Ca + 208Pb -> 256No. AME2016 mass excesses (keV): 48Ca -44224.629,
// 208Pb -21748.598, 256No 87822.062: Q = -153795.289 keV. AME2020 (-44224.868,
// -21748.519, 87823.046) gives -153.796 MeV, the same to 0.01 MeV.
TEST_F(FusionTest, CompoundNucleusAndQValue)
{
    Compound lead = Isotope("208Pb");
    ASSERT_EQ(lead.ingredients[0].A, 208);
    const Cproj calcium(20, 28, 20, 4.5, 1, 1);
    C_fusion_compound cn(calcium, lead);
    EXPECT_EQ(cn.Z, 102);
    EXPECT_EQ(cn.N, 154);
    EXPECT_NEAR(cn.Q, -153.795289, 1e-5);
    EXPECT_EQ(std::round(cn.Q * 100) / 100, -153.80);
    // Ecm = E Mp Mt / MCN with the atomic masses, and E* = Ecm + Q.
    const double Mp = 48 - 44.224629 / 931.494061, Mt = 208 - 21.748598 / 931.494061,
                 Mcn = 256 + 87.822062 / 931.494061;
    EXPECT_NEAR(cn.Ecm, 4.5 * Mp * Mt / Mcn, 1e-10 * cn.Ecm);
    EXPECT_NEAR(cn.excitation, cn.Ecm + cn.Q, 1e-12);
    EXPECT_GT(cn.barrierRadius, 10);

    FusionReaction reaction;
    reaction.Init(Celement(20, 28), Celement(82, 126), 4.5, false);
    EXPECT_NEAR(reaction.Q, -153.795289, 1e-5);

    // A copy owns copies of the two nuclei.
    C_fusion_compound copy(cn);
    EXPECT_NE(copy.projectile, cn.projectile);
    EXPECT_EQ(copy.projectile->A, 48);
    EXPECT_EQ(copy.Q, cn.Q);
}

// A new beam or target is taken over by Update.
TEST_F(FusionTest, CompoundFollowsBeamAndTarget)
{
    Compound lead = Isotope("208Pb");
    Cproj beam(20, 28, 20, 4.5, 1, 1);
    C_fusion_compound cn(beam, lead);
    beam.Set(8, 8, 8);
    beam.energy = 6;
    cn.Update(beam, lead);
    EXPECT_EQ(cn.Z, 90);
    EXPECT_EQ(cn.N, 134);
    EXPECT_EQ(cn.projectile->A, 16);
    Compound tin = Isotope("120Sn");
    cn.Update(beam, tin);
    EXPECT_EQ(cn.target->A, 120);
    EXPECT_EQ(cn.A, 136);
    // 16O + 120Sn -> 136Ce with AME2016 (keV): -4737.00135 - 91098.369 + 86508.372.
    EXPECT_EQ(cn.Z, 58);
    EXPECT_NEAR(cn.Q, -9.326998, 1e-5);
}

// 1.438 Z1 Z2 / (1.36 (A1^1/3 + A2^1/3) + 0.5): 16O + 208Pb = 78.70922 MeV by hand.
TEST(FusionBarriers, CoulombAndEvaporationBarriers)
{
    EXPECT_NEAR(Celement(8, 8).CoulombBarrier(Celement(82, 126)), 78.70922004, 1e-7);
    EXPECT_DOUBLE_EQ(Celement(8, 8).CoulombBarrier(Celement(82, 126)),
                     Celement(82, 126).CoulombBarrier(Celement(8, 8)));
    // Radius term for 4He + 204Pb (A = 208): 0.12008 x^2 + 0.44559 x - 0.61392, x = 208^1/3.
    EXPECT_NEAR(EvaporationRadiusTerm(208), 6.2416695073, 1e-9);
    const Celement alpha(2, 2), lead(80, 124);
    EXPECT_NEAR(lead.EvaporationBarrier(alpha, 0), 14.9998510971, 1e-9);
    R_Evaporation = 2;
    EXPECT_NEAR(lead.EvaporationBarrier(alpha, 1),
                1.44 * 160 / (1.22 * (std::cbrt(4.0) + std::cbrt(204.0)) + 2), 1e-12);
    Mode_Apf_manual = 1; // -1 takes the settings' switch
    EXPECT_EQ(lead.EvaporationBarrier(alpha, -1), lead.EvaporationBarrier(alpha, 1));
    Mode_Apf_manual = 0;
    R_Evaporation = 0;
    EXPECT_NEAR(Celement(1, 0).HalfDensityRadius(), 1.28 - 0.76 + 0.8, 1e-12);
    EXPECT_EQ(Celement(0, 1).CoulombBarrierChecked(Celement(50, 70)), 0);
}

// Bass potential (R. Bass, Nuclear Reactions with Heavy Ions, Springer 1980)
// with R = 1.16 A^1/3 - 1.39 A^-1/3 (+0.02 fm for A = 16): the largest total
// potential of 16O + 208Pb on the grid r = j * 0.0500001 fm, worked out
// separately, is 76.93303 MeV at j = 229 (r = 11.45 fm).
TEST_F(FusionTest, BassBarrierAndFusionCrossSections)
{
    const Celement oxygen(8, 8), lead(82, 126);
    double barrier = 0, rMin = 0, rBarrier = 0, sigma[3] = {0, 0, 0};
    Celement::BassFusion(oxygen, lead, 1.5 * 76.933, barrier, rMin, rBarrier, sigma, 0, 1, false);
    EXPECT_NEAR(barrier, 76.933029087, 1e-6);
    EXPECT_NEAR(rBarrier, 229 * 0.0500001, 1e-9);
    EXPECT_EQ(std::round(barrier * 10) / 10, 76.9);
    // At 1.5 times the barrier the parabolic (C. Y. Wong, Phys. Rev. Lett. 31
    // (1973) 766) and the classical cross sections agree to 1 %.
    EXPECT_NEAR(sigma[2] / sigma[1], 1, 0.01);
    EXPECT_EQ(sigma[0], sigma[2]);

    // Below the barrier: classical 0, parabolic positive (tunnelling).
    Celement::BassFusion(oxygen, lead, 0.97 * barrier, barrier, rMin, rBarrier, sigma, 0, 0, false);
    EXPECT_EQ(sigma[1], 0);
    EXPECT_EQ(sigma[0], 0);
    EXPECT_GT(sigma[2], 0);
    // No excitation energy: no fusion.
    Celement::BassFusion(oxygen, lead, 80, barrier, rMin, rBarrier, sigma, -80, 1, false);
    EXPECT_EQ(sigma[0] + sigma[1] + sigma[2], 0);
    // Ecm <= 0 leaves the outputs as they were.
    double untouched = 12.5;
    Celement::BassFusion(oxygen, lead, 0, untouched, untouched, untouched, sigma, 0, 1, false);
    EXPECT_EQ(untouched, 12.5);

    // The distributions over the grid.
    Celement::BassFusion(oxygen, lead, 100, barrier, rMin, rBarrier, sigma, 0, 1, true);
    ASSERT_NE(BassPotentialDistribution, nullptr);
    EXPECT_STREQ(BassPotentialDistribution->name, "BassV");
    EXPECT_STREQ(BassCrossSectionDistribution->unit, "mb");
    EXPECT_NEAR(BassPotentialDistribution->last, 29.9500599, 1e-9);
    EXPECT_NEAR(BassPotentialDistribution->values[229 - int(20 * (2.391073855521629 + 6.637126948502865))],
                76.933029087, 1e-6);
}

// The light-nucleus correction of the Bass radius (0.01 fm at A = 23) stops at
// A = 24: the barriers on 208Pb against the grid maximum of Bass's potential.
TEST(FusionBarriers, LightRadiusCorrection)
{
    auto byHand = [](int Z1, int A1, double correction) {
        const double R1 = 1.16 * std::pow(A1, 0.3333) - 1.39 / std::pow(A1, 0.3333) + correction;
        const double R2 = 1.16 * std::pow(208, 0.3333) - 1.39 / std::pow(208, 0.3333);
        double top = 0;
        for (int j = 0; j < 600; ++j) {
            const double r = j * 0.0500001, s = r - R1 - R2;
            if (s <= 0 || j < int(20 * (R1 + R2))) continue;
            top = std::max(top,
                           1.44 * Z1 * 82 / r - R1 * R2 / (R1 + R2) /
                                                    (0.03 * std::exp(s / 3.3) + 0.0061 * std::exp(s / 0.65)));
        }
        return top;
    };
    for (auto [Z, N, correction] : {std::tuple{11, 12, 0.01}, std::tuple{12, 12, 0.0}}) {
        double b = 0, r = 0, rb = 0, s[3];
        Celement::BassFusion(Celement(Z, N), Celement(82, 126), 300, b, r, rb, s, 0, 1, false);
        EXPECT_NEAR(b, byHand(Z, Z + N, correction), 2e-3) << Z + N; // 1.39 is 1.6124/1.16 to 4 digits
        EXPECT_GT(std::fabs(b - byHand(Z, Z + N, 0.01 - correction)), 0.02) << Z + N;
    }
}

TEST_F(FusionTest, HillWheelerTransmissionAtTheBarrier)
{
    FusionReaction reaction;
    reaction.Init(Celement(8, 8), Celement(82, 126), 6.0, false);
    const double V = reaction.BarrierForWave(0, true, -1);
    reaction.SetCmEnergy(V);
    EXPECT_EQ(reaction.HillWheelerTransmission(0, true), 0.5);
    reaction.SetCmEnergy(V * (1 + 1e-9));
    EXPECT_EQ(reaction.HillWheelerTransmission(0, true), 1);
    // One hbar omega / (2 pi) below the barrier: 1 / (1 + e).
    reaction.SetCmEnergy(V - 3.0 / (2 * M_PI));
    EXPECT_NEAR(reaction.HillWheelerTransmission(0, true), 1 / (1 + M_E), 1e-9);
    EXPECT_EQ(FermiFunction(101), 0);
    EXPECT_EQ(FermiFunction(-26), 1);
}

// 12C + 12C at 83 MeV/u: S. Kox et al., Phys. Rev. C 35 (1987) 1678, measured
// sigma_R = 965 +- 30 mb.
TEST_F(FusionTest, ReactionCrossSectionOfCarbonOnCarbon)
{
    FusionReaction reaction;
    reaction.Init(Celement(6, 6), Celement(6, 6), 83, true);
    EXPECT_NEAR(reaction.sigmaR, 965, 96.5);
    EXPECT_EQ(reaction.VB, 0); // reaction only: no fusion part
    // Below the Coulomb barrier no reaction; below Vint no grazing orbit.
    reaction.SetCmEnergy(0.9 * reaction.VC);
    EXPECT_EQ(reaction.sigmaR, 0);
    reaction.SetCmEnergy(0.99 * reaction.Vint);
    EXPECT_EQ(reaction.thetaGr, 180);
    EXPECT_EQ(reaction.Lgr, 0);
    EXPECT_EQ(reaction.sigmaGr, 0);
}

TEST_F(FusionTest, ReactionCrossSectionInAMaterial)
{
    // CO2: carbon one third, oxygen two thirds of the atoms.
    Compound co2(6, 100, 1);
    co2.SetIngredientUsed(1, true, true);
    co2.SetIngredientZ(1, 8, true);
    co2.SetIngredientAtoms(1, 2, true);
    co2.UpdateFractions();
    const Celement argon(18, 22);
    auto single = [&](int i) {
        FusionReaction r;
        r.InitSingleElement(argon, co2.ingredients[i].Nucleus(), 50, true);
        EXPECT_GT(r.sigmaR, 0);
        return std::max(r.sigmaR, r.sigmaTouch);
    };
    EXPECT_NEAR(ReactionCSInMaterial(argon, co2, 50), single(0) / 3 + 2 * single(1) / 3, 1e-9);
}

// The per-slice reaction cross section of the matter layers skips the grazing-angle quantities that it
// does not use; it must give max(sigma_R, sigma_touch) of the full Compute to the last bit, on both sides
// of the Coulomb barrier and of the 200 MeV/u switch of the radius term, for light and heavy pairs.
TEST_F(FusionTest, ReactionCrossSectionAtMatchesTheFullComputation)
{
    const std::pair<Celement, Celement> pairs[] = {{Celement(6, 6), Celement(6, 6)},
                                                   {Celement(50, 82), Celement(4, 5)},
                                                   {Celement(92, 146), Celement(14, 14)},
                                                   {Celement(1, 0), Celement(82, 126)}};
    for (const auto &[p, t] : pairs) {
        FusionReaction full, lean;
        lean.InitSingleElement(p, t, 1, true);
        for (double E : {1e-5, 0.5, 3.0, 8.0, 31.4, 120.0, 199.999, 200.0, 345.0, 1000.0}) {
            full.InitSingleElement(p, t, E, true);
            EXPECT_EQ(lean.ReactionCrossSectionAt(E), std::max(full.sigmaR, full.sigmaTouch))
                << p.Z << " on " << t.Z << " at " << E;
        }
    }
}

TEST_F(FusionTest, AngularMomentaAndPotential)
{
    FusionReaction reaction;
    reaction.Init(Celement(8, 8), Celement(82, 126), 6.0, false); // Ecm = 90 MeV
    EXPECT_GT(reaction.sigmaFus[0], 0);
    EXPECT_GT(reaction.Lcrit, 0);
    EXPECT_GT(reaction.nL, 0);
    // The sharp-cutoff Coulomb potential is continuous at RC.
    EXPECT_NEAR(reaction.CoulombPotential(reaction.RC * (1 - 1e-9)),
                reaction.CoulombPotential(reaction.RC * (1 + 1e-9)), 1e-6);
    // At Lcrit the potential at Rint equals the energy.
    EXPECT_NEAR(reaction.Potential(reaction.Rint, reaction.Lcrit, -1), reaction.Ecm, 0.5);
    EXPECT_DOUBLE_EQ(reaction.ExcitationAfterRotation(0), reaction.Ex);
    EXPECT_LT(reaction.ExcitationAfterRotation(20), reaction.Ex);
    EXPECT_GT(reaction.SymmetricFissionEnergy(), 100);
}

// The pieces of the L-dependent potential at points worked by hand.
TEST_F(FusionTest, PiecesOfThePotential)
{
    FusionReaction reaction;
    reaction.Init(Celement(8, 8), Celement(82, 126), 6.0, false);
    // Woods-Saxon: half depth at r = R0 S (S = 16^1/3 + 208^1/3), full depth far inside.
    const double S = std::cbrt(16.0) + std::cbrt(208.0);
    EXPECT_NEAR(reaction.NuclearPotential(1.12 * S, 1), -105.0 / 2, 1e-9);
    EXPECT_EQ(reaction.NuclearPotential(1.12 * S - 0.75 * 26, 1), -105.0);
    // Bass: at the touching distance Csum, -Cred / (0.03 + 0.0061).
    EXPECT_NEAR(reaction.NuclearPotential(reaction.Csum, 0), -reaction.Cred / 0.0361, 1e-9);
    EXPECT_EQ(reaction.NuclearPotential(10, 5), 0);
    // Rotational energy 20.9 L (L + 1) / (mu r^2).
    EXPECT_NEAR(reaction.RotationalEnergy(10, 20), 20.9 * 420 / (reaction.mu * 100), 1e-12);
    EXPECT_EQ(reaction.RotationalEnergy(10, 0), 0);
    // A barrier shape other than 0 and 1 is taken as the parabolic one.
    double b = 0, r = 0, rb = 0, s[3] = {0, 0, 0};
    Celement::BassFusion(Celement(8, 8), Celement(82, 126), 100, b, r, rb, s, 0, 2, false);
    EXPECT_EQ(s[0], s[2]);
}

// The primary beam on an ingredient of the target block's material.
TEST_F(FusionTest, ReactionOfTheBeamOnTheTarget)
{
    Projectile = new Cproj(20, 28, 20, 10.0, 1, 1);
    TargetBlock = new BLOCK_Cible("Target", 82, nullptr);
    FusionReaction reaction;
    reaction.InitFromBeam(0);
    ASSERT_NE(reaction.target, nullptr);
    EXPECT_EQ(reaction.target->Z, 82);
    EXPECT_EQ(reaction.compound->Z, 102);
    EXPECT_TRUE(reaction.singleElement);
    EXPECT_DOUBLE_EQ(reaction.E, 10.0);
    delete TargetBlock;
    delete Projectile;
    Projectile = nullptr;
}

// The compound's fissility is the liquid-drop one of W. D. Myers and
// W. J. Swiatecki, Nucl. Phys. 81 (1966) 1: x = (Z^2/A) / (50.883 (1 -
// 1.7826 I^2)), I = (N - Z)/A. 4He + 234Th -> 238U by hand: 92^2/238 =
// 35.5630, I^2 = 0.051479, x = 35.5630 / 50.883 / 0.90823 = 0.7695, inside
// the 0.7 .. 0.8 of the actinides (the 50.13, 7.826 form gave 0.42).
TEST_F(FusionTest, CompoundFissilityOf238UIs077NotTheFarTooSmall042)
{
    FusionReaction reaction;
    reaction.Init(Celement(2, 2), Celement(90, 144), 10, false);
    ASSERT_EQ(reaction.compound->Z, 92);
    ASSERT_EQ(reaction.compound->A, 238);
    const double I = 54.0 / 238;
    EXPECT_NEAR(reaction.xCN, 92.0 * 92 / 238 / 50.883 / (1 - 1.7826 * I * I), 1e-4);
    EXPECT_NEAR(reaction.xCN, 0.7695, 1e-4);
}

// P_CN at L = 0 is 1 wherever the Bass cross section is 0: below the barrier
// nothing is captured, so nothing is split into compound and quasi-fission.
// Before, a reaction moved there kept the value of its previous energy.
TEST_F(FusionTest, CompoundProbabilityIsOneWithoutFusion)
{
    OptionsRecord->P_CN = 1;
    OptionsRecord->BarrierShape = 0; // classical: no fusion below the barrier
    FusionReaction reaction;
    // 48Ca + 208Pb above the barrier: P_CN < 1 (its scale alone,
    // 1 / (1 + exp((1640 - 1760) / 45)) = 0.935, is below 1).
    reaction.Init(Celement(20, 28), Celement(82, 126), 5.5, false);
    ASSERT_GT(reaction.sigmaFus[0], 0);
    ASSERT_LT(reaction.PCN, 0.94);
    // 0.9 of the Bass barrier (classical cross section 0), and a tenth of it.
    for (const double share : {0.9, 0.05}) {
        reaction.SetCmEnergy(share * reaction.VB);
        EXPECT_EQ(reaction.sigmaFus[0], 0) << share;
        EXPECT_EQ(reaction.PCN, 1) << share;
    }
    // Back above the barrier the value is computed again.
    reaction.SetEnergy(5.5);
    EXPECT_LT(reaction.PCN, 0.94);
}

// 50Ti + 249Cf -> 299-120: the compound's mass is not in the measured table.
// Q and E* then carry the -777 marker (not a number 777 MeV off), and the
// fusion cross section stays the Bass one: the marker read as a Q value would
// make Ecm + Q < 0 and give 0 mb more than 20 MeV above the barrier.
TEST_F(FusionTest, MissingCompoundMassKeepsTheFusionCrossSection)
{
    ASSERT_EQ(Celement(120, 179).MassExcess(), -777);
    ASSERT_NE(Celement(98, 151).MassExcess(), -777);
    OptionsRecord->BarrierShape = 0;
    const Celement ti(22, 28), cf(98, 151);

    FusionReaction reaction;
    reaction.Init(ti, cf, 6.5, false);
    EXPECT_EQ(reaction.Q, -777);
    EXPECT_EQ(reaction.Ex, -777);
    ASSERT_GT(reaction.Ecm, reaction.VB + 20);
    ASSERT_LT(reaction.Ecm, 777);
    double b = 0, r = 0, rb = 0, known[3] = {0, 0, 0}, marker[3] = {1, 1, 1};
    Celement::BassFusion(ti, cf, reaction.Ecm, b, r, rb, known, 0, -1, false);
    Celement::BassFusion(ti, cf, reaction.Ecm, b, r, rb, marker, -777, -1, false);
    EXPECT_GT(known[0], 0);
    EXPECT_EQ(marker[0], 0); // the fault avoided
    EXPECT_DOUBLE_EQ(reaction.sigmaFus[0], known[0]);

    Compound californium = Isotope("249Cf");
    const Cproj beam(22, 28, 22, 6.5, 1, 1);
    C_fusion_compound cn(beam, californium);
    EXPECT_EQ(cn.Q, -777);
    EXPECT_EQ(cn.excitation, -777);
    ASSERT_LT(cn.Ecm, 777);
    Celement::BassFusion(*cn.projectile, *cn.target, cn.Ecm, b, r, rb, known, 0, -1, false);
    EXPECT_GT(cn.fusionCS, 0);
    EXPECT_DOUBLE_EQ(cn.fusionCS, known[0]);
}
