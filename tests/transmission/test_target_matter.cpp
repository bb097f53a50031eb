// Matter of the production target: the energy after the target against the
// NIST PSTAR ranges, the energy straggling against Bohr's formula, the
// reaction's momentum width against Goldhaber's, the survival against the
// exponential attenuation, the limits (no thickness, stopped fragments,
// ISOL), the straggling shape, the charge states and the optimal thickness.
#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/kinematics.h"
#include "matter/stopping/charge_states.h"
#include "reactions/fission_cs.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "reactions/fusion.h"
#include "reactions/reaction_settings.h"

#include "tests/support/stopping_tables.h"
#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Avogadro = 6.02214076e23;
constexpr double BerylliumMass = 9.012182; // g/mol
constexpr double Amu = 931.494061;         // MeV

// A beam of 1e-6 % momentum spread.
class TargetMatterTest : public MatterTransportTest
{
protected:
    double savedSigma0 = Sigma0;

    TargetMatterTest() : MatterTransportTest(1e-6) {}
    void TearDown() override
    {
        Sigma0 = savedSigma0;
        delete CoulombFissionTable;
        CoulombFissionTable = nullptr;
        MatterTransportTest::TearDown();
    }
    static double Run(Ccalc &f) { return f.Transport(nullptr, nullptr, 0, true, false); }
    // Atoms per millibarn of beryllium of t mg/cm2, from Avogadro's number.
    static double BerylliumAtoms(double t) { return t / 1000 / BerylliumMass * Avogadro * 1e-27; }
    // The energy distribution (MeV/u) behind a block from its exit momentum.
    static distribution ExitEnergy(const Ccalc &f, const BLOCK *b)
    {
        distribution e(0, 1, DistributionPointCount);
        DistributionMomentumToEnergy(f, *b->ExitMomentum, e);
        return e;
    }
    static double ThirdMoment(distribution &d)
    {
        const double mean = d.Mean();
        double m0 = 0, m3 = 0;
        for (int i = 0; i <= d.n; ++i) {
            m0 += d.values[i];
            m3 += d.values[i] * std::pow(d.Abscissa(i) - mean, 3);
        }
        return m3 / m0;
    }
    // Goldhaber's widths (sigma0 = 90 MeV/c, no correction), constant
    // velocity, 1 mg/cm2 of target.
    void GoldhaberWidthsInAThinTarget()
    {
        Sigma0 = 90;
        OptionsRecord->MomentumMethod = 0;
        OptionsRecord->VelocityMethod = 0;
        OptionsRecord->sigma_corr[0] = OptionsRecord->sigma_corr[1] = 0;
        Target()->SetThickness(1, 1);
        Layout();
    }
};

// NIST PSTAR CSDA range of protons in beryllium (g/cm2), log-log interpolated.
double PstarRange(double T, bool inverse)
{
    const auto rows = ReadColumns(StoppingDataPath("nist_pstar/Beryllium.txt"), 4);
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto &[e0, r0] = rows[i - 1];
        const auto &[e1, r1] = rows[i];
        const double lo = inverse ? r0 : e0, hi = inverse ? r1 : e1;
        if (T >= lo && T <= hi) {
            const double u = std::log(T / lo) / std::log(hi / lo);
            return inverse ? e0 * std::pow(e1 / e0, u) : r0 * std::pow(r1 / r0, u);
        }
    }
    return -1;
}

TEST_F(TargetMatterTest, AProtonBeamLosesWhatThePstarRangesSay)
{
    // PSTAR tabulates the proton's kinetic energy T in MeV; the program's
    // energies are MeV/u, T / m with the proton mass m = 1.007276 u (CODATA
    // 2018: 1.007276466621 u). A proton of T = 200 MeV (198.555 MeV/u)
    // through 5 g/cm2 of beryllium leaves with the energy whose PSTAR range is
    // 5 g/cm2 shorter: range(200 MeV) = 31.83 g/cm2 (Beryllium.txt), 26.83
    // g/cm2 is the range of 181.1 MeV.
    constexpr double ProtonMass = 1.007276466621; // u
    constexpr double T0 = 200;                    // MeV
    *Projectile = Cproj(1, 0, 1, T0 / ProtonMass, 1, 1);
    Target()->SetThickness(5000, 1);
    Layout();
    Ccalc f = Fragment(1, 0, 1);
    EXPECT_GT(Run(f), 0);
    ASSERT_TRUE(f.GetBeamFlag());
    EXPECT_NEAR(PstarRange(T0, false), 31.83, 0.005);
    const double expected = PstarRange(PstarRange(T0, false) - 5, true); // MeV
    EXPECT_NEAR(expected, 181.1, 0.1);
    // Within 1 % of the 18.9 MeV lost: taking the 200 MeV for 200 MeV/u (T
    // 1.455 MeV higher) would leave the proton about 1.5 MeV faster.
    const double exit = f.values[Ccalc::EnergyAfterTargetColumn] * ProtonMass; // MeV/u -> MeV
    EXPECT_NEAR(exit, expected, 0.01 * (T0 - expected));

    // Column 8 (MeV/u, times m in MeV) against Bohr's straggling with its
    // relativistic factor, sigma^2 = 0.157 MeV^2 cm2/g Z2/A2 t (1 - beta^2/2)
    // / (1 - beta^2), at the mean of the entrance and exit energies: gamma =
    // 1 + T / (m c^2), m c^2 = 1.007276 x 931.494 = 938.272 MeV.
    const double gamma = 1 + (T0 + expected) / 2 / (ProtonMass * Amu);
    const double beta2 = 1 - 1 / (gamma * gamma);
    const double bohr = std::sqrt(0.157 * 4 / BerylliumMass * 5 * (1 - beta2 / 2) / (1 - beta2));
    EXPECT_NEAR(bohr, 0.65, 0.01);
    EXPECT_NEAR(f.values[Ccalc::EnergyDeviationColumn] * ProtonMass, bohr, 0.15 * bohr);
}

TEST_F(TargetMatterTest, TheFragmentMomentumWidthIsGoldhabers)
{
    // 42S from 48Ca at 140 MeV/u in 1 mg/cm2 of beryllium, sigma0 = 90 MeV/c:
    // gamma sigma0 sqrt(Af (Ap - Af) / (Ap - 1)) = 1.150 x 208.4 MeV/c
    // (A. S. Goldhaber, Phys. Lett. B 53 (1974) 306). The program takes the
    // ion masses for the mass numbers (0.2 % here).
    GoldhaberWidthsInAThinTarget();
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_GT(Run(f), 0);
    const double gamma = 1 + f.values[Ccalc::EnergyAfterTargetColumn] / Amu;
    EXPECT_NEAR(gamma, 1.150, 0.001);
    const double expected = gamma * 90 * std::sqrt(42.0 * 6 / 47);
    distribution &p = *Target()->ExitMomentum;
    p.ComputeMeanSigma();
    EXPECT_NEAR(p.Sigma(), expected, 0.03 * expected);
    // Centred on the fragment's momentum at the beam velocity.
    EXPECT_NEAR(p.Mean(), f.MomentumFromEnergy(f.values[Ccalc::EnergyAfterTargetColumn]), 0.01 * expected);
}

TEST_F(TargetMatterTest, SecondaryReactionsSetTheCoefficientAndWidenTheMomentum)
{
    // A fragment made mostly in two steps (coefficient 5 > 2) gets the width
    // of a two-nucleon removal from A + 2 added in quadrature to its own:
    // sqrt((gamma sigma(48 -> 42))^2 + sigma(44 -> 42)^2) with Goldhaber's
    // sigma0 sqrt(Af (Ap - Af) / (Ap - 1)) = 208.4 and 125.8 MeV/c (the
    // program adds the second width as it is, without the factor gamma).
    GoldhaberWidthsInAThinTarget();
    SecondaryReactions = 1;
    CurrentSecondaryReactionCache().keyMechanism = 0;
    CurrentSecondaryReactionCache().Store(Celement(16, 26), 5);
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(f.TargetMatter(false), 1);
    EXPECT_EQ(Target()->SecondaryCoefficient, 5);
    const double gamma = 1 + f.values[Ccalc::EnergyAfterTargetColumn] / Amu;
    const double expected = std::hypot(gamma * 90 * std::sqrt(42.0 * 6 / 47), 90 * std::sqrt(42.0 * 2 / 43));
    distribution &p = *Target()->ExitMomentum;
    p.ComputeMeanSigma();
    EXPECT_NEAR(p.Sigma(), expected, 0.03 * expected);

    // A fragment whose coefficient is already folded into its cross section
    // keeps the plain width and the coefficient 1.
    Target()->ResetTransmission();
    Ccalc g = Fragment(16, 26, 10);
    g.folded = true;
    g.TargetMatter(false);
    EXPECT_EQ(Target()->SecondaryCoefficient, 1);
}

TEST_F(TargetMatterTest, SurvivalIsTheExponentialAttenuation)
{
    // The unreacted beam: exp(-sigma_R n) at the mean of its energies in and out.
    Ccalc b = Fragment(20, 28, 1);
    Run(b);
    Compound &be = *Target();
    const double out = Projectile->EnergyAfter(140, be, 180);
    const double sigma = ReactionCSInMaterial(*Projectile, be, (140 + out) / 2);
    ASSERT_GT(sigma, 1000);
    EXPECT_NEAR(Target()->UnreactedFactor, std::exp(-sigma * BerylliumAtoms(180)), 1e-6);

    // A fragment made at a uniform depth: (exp(-sb n) - exp(-sf n)) / ((sf - sb) n)
    // with both cross sections at mid-target energies; a thick target makes
    // the attenuation large enough to tell.
    OptionsRecord->VelocityMethod = 0;
    Target()->SetThickness(2000, 1);
    Layout();
    Ccalc f = Fragment(16, 26, 10);
    Run(f);
    const double n = BerylliumAtoms(2000);
    const double mid = Projectile->EnergyAfter(140, be, 1000);
    const double sb = ReactionCSInMaterial(*Projectile, be, mid);
    const double sf = ReactionCSInMaterial(f, be, mid);
    const double expected = (std::exp(-sb * n) - std::exp(-sf * n)) / ((sf - sb) * n);
    EXPECT_LT(expected, 0.85);
    EXPECT_NEAR(Target()->UnreactedFactor, expected, 0.01 * expected);
}

TEST_F(TargetMatterTest, AThinTargetGivesTheVelocityScaledEnergyWithoutStraggling)
{
    Target()->SetThickness(0, 1);
    Layout();
    Ccalc b = Fragment(20, 28, 1);
    EXPECT_GT(Run(b), 0);
    EXPECT_NEAR(b.values[Ccalc::EnergyAfterTargetColumn], 140, 1e-6);
    EXPECT_LT(b.values[Ccalc::EnergyDeviationColumn], 1e-4);
    EXPECT_EQ(Target()->UnstoppedFactor, 1);
    EXPECT_NEAR(Target()->UnreactedFactor, 1, 1e-12);

    // A fragment at the Borrel velocity: centred there, widened only by the
    // momentum spread of the reaction.
    OptionsRecord->VelocityMethod = 1;
    OptionsRecord->MomentumMethod = 0;
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(f.TargetMatter(false), 1); // (no rate without target atoms)
    const double made = EnergyFromVelocityRatio(140, VelocityRatioOf(*Projectile, f, 140, false));
    EXPECT_LT(made, 139.5);
    const double width = f.values[Ccalc::EnergyDeviationColumn];
    EXPECT_NEAR(f.values[Ccalc::EnergyAfterTargetColumn], made, 0.02 * width);
    // The width is the momentum width alone: dE = dp v / A per nucleon.
    const double p = f.MomentumFromEnergy(made);
    const double dp = ParallelMomentumWidth(f, 0, true, false) * GammaFromEnergy(made);
    const double dE = (f.EnergyFromMomentum(p + dp) - f.EnergyFromMomentum(p - dp)) / 2;
    EXPECT_NEAR(width, dE, 0.03 * dE);
}

TEST_F(TargetMatterTest, StoppedFragmentsAreCountedInTheUnstoppedFactor)
{
    Compound &be = *Target();
    // 40Ca runs a shorter way than 48Ca of the same velocity (range ~ A / Z^2):
    // in a target between the two ranges the fragments made near the
    // entrance stop, those made near the exit leave.
    OptionsRecord->VelocityMethod = 0;
    Ccalc probe = Fragment(20, 20, 10);
    const double rf = probe.Range(140, be), rb = Projectile->Range(140, be);
    ASSERT_LT(rf, rb);
    Target()->SetThickness((rf + rb) / 2, 1);
    Layout();
    Ccalc f = Fragment(20, 20, 10);
    EXPECT_GT(Run(f), 0);
    // Made at depth u t the fragment leaves when the beam's range lost before
    // it plus its own after it stays below the target: by bisection.
    const double t = (rf + rb) / 2;
    double lo = 0, hi = 1;
    for (int k = 0; k < 50; ++k) {
        const double u = (lo + hi) / 2;
        const double e = Projectile->EnergyAfter(140, be, u * t);
        (f.EnergyAfter(e, be, (1 - u) * t) > 0 ? hi : lo) = u;
    }
    EXPECT_NEAR(Target()->UnstoppedFactor, 1 - lo, 0.05);
    EXPECT_GT(Target()->UnstoppedFactor, 0.05);
    EXPECT_LT(Target()->UnstoppedFactor, 0.95);
    EXPECT_GT(f.values[Ccalc::EnergyAfterTargetColumn], 0);

    // Stopped at every depth: unstopped 0, nothing leaves, the walk ends there.
    Target()->SetThickness(3 * rb, 1);
    Layout();
    Ccalc g = Fragment(20, 20, 10);
    g.values[Ccalc::EnergyAfterTargetColumn] = -1;
    EXPECT_EQ(g.TargetMatter(false), 0.0);
    EXPECT_EQ(Target()->UnstoppedFactor, 0);
    EXPECT_EQ(g.values[Ccalc::EnergyAfterTargetColumn], -1);
    Ccalc h = Fragment(20, 20, 10);
    EXPECT_EQ(Run(h), 0);
    EXPECT_EQ(Col(h, dipole, 0), 0);
}

TEST_F(TargetMatterTest, IsolIonsLeaveWithTheSourceVoltage)
{
    OptionsRecord->Reaction = 8;
    beam->operator[](5) = 0.1;
    Layout();
    Ccalc f = Fragment(16, 26, 10);
    f.q = 1;
    for (int i = 0; i < f.stageCount; ++i) f.stageCharges[i] = 1;
    EXPECT_EQ(f.TargetMatter(false), 1);
    const double E = 1 * Projectile->SourceVoltage() / f.IonMass(1) / 1000;
    EXPECT_NEAR(f.values[Ccalc::EnergyAfterTargetColumn], E, 1e-6 * E);
    // A Gaussian of 0.1 % in momentum: about 0.2 % in energy.
    const double p = f.MomentumFromEnergy(E);
    const double dE = (f.EnergyFromMomentum(p * 1.001) - f.EnergyFromMomentum(p * 0.999)) / 2;
    EXPECT_NEAR(f.values[Ccalc::EnergyDeviationColumn], dE, 0.02 * dE);
    EXPECT_EQ(Target()->ExitMomentum->Mean(), Target()->EntranceMomentum->Mean());
}

TEST_F(TargetMatterTest, TheMoyalShapeLeavesATailTowardsLowEnergies)
{
    Ccalc b = Fragment(20, 28, 1);
    Run(b);
    distribution gauss = ExitEnergy(b, Target());
    OptionsRecord->EnerStrag_shape = 1;
    Ccalc c = Fragment(20, 28, 1);
    Run(c);
    distribution moyal = ExitEnergy(c, Target());
    const double s3 = std::pow(gauss.Sigma(), 3);
    EXPECT_LT(ThirdMoment(moyal), -0.3 * s3);
    EXPECT_LT(std::fabs(ThirdMoment(gauss)), 0.1 * s3);
}

TEST_F(TargetMatterTest, ChargeRatiosOfEveryChargeSumToOne)
{
    // 42S at about 30 MeV/u behind 30 mg/cm2 of beryllium, then through a
    // carbon stripper; per energy point (1) and at the mean energy (0).
    OptionsRecord->ChargeStateMode = 1;
    Projectile->energy = 30;
    Target()->SetThickness(30, 1);
    for (double stripperThickness : {0.0, 20.0}) {
        Stripper()->SetThickness(stripperThickness, 1);
        Stripper()->SetIngredientZ(0, 6, true);
        Layout();
        for (int use : {1, 0}) {
            OptionsRecord->UseChargeForEnergy = use;
            double target = 0, stripper = 0;
            for (int q = 1; q <= 16; ++q) {
                Ccalc f = Fragment(16, 26, 10);
                for (int i = 0; i < f.stageCount; ++i) f.stageCharges[i] = q;
                ASSERT_EQ(f.TargetMatter(false), 1);
                ASSERT_EQ(f.StripperMatter(), 1);
                target += Target()->ChargeStateFactor;
                stripper += Stripper()->ChargeStateFactor;
            }
            // The target's ratio counts only when no matter follows before the
            // selection; the stripper's when it has a thickness.
            if (stripperThickness == 0) {
                EXPECT_NEAR(target, 1, 1e-6) << use;
            } else {
                EXPECT_EQ(target, 16) << use;
                EXPECT_NEAR(stripper, 1, 1e-6) << use;
            }
        }
    }
}

TEST_F(TargetMatterTest, AutomaticChargesArePerEnergyPointOnlyBelowTheirEnergy)
{
    OptionsRecord->ChargeStateMode = 1;
    OptionsRecord->UseChargeForEnergy = 2;
    Projectile->energy = 15;
    Target()->SetThickness(30, 1);
    Layout();
    auto ratio = [](double automatic, double &single) {
        OptionsRecord->EnergyValueForChargeAuto = automatic;
        Ccalc f = Fragment(16, 26, 10);
        for (int i = 0; i < f.stageCount; ++i) f.stageCharges[i] = 15;
        f.TargetMatter(false);
        f.ChargeStateDistribution(f.values[Ccalc::EnergyAfterTargetColumn], *Target(), true);
        single = ChargeStateFractions[1];
        return Target()->ChargeStateFactor;
    };
    double single;
    OptionsRecord->UseChargeForEnergy = 0;
    Ccalc probe = Fragment(16, 26, 10);
    probe.TargetMatter(false);
    const double mean = probe.values[Ccalc::EnergyAfterTargetColumn];
    OptionsRecord->UseChargeForEnergy = 2;
    // Above the mean: one fraction at the mean energy.
    EXPECT_EQ(ratio(mean - 0.01, single), single);
    // Below it: the fractions are weighed over the energy distribution.
    const double weighed = ratio(mean + 0.01, single);
    EXPECT_NE(weighed, single);
    EXPECT_NEAR(weighed, single, 0.1 * single);
}

TEST_F(TargetMatterTest, TheOptimalThicknessLeavesAlmostNothingAtTheEnd)
{
    // A degrader between the stripper and the dipole: a fragment made at the
    // entrance of a target of that thickness reaches the end block with
    // 0.001 MeV/u.
    OptionsRecord->VelocityMethod = 0;
    auto *wedge = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "W", StripperBlock));
    wedge->SetThickness(300, 1);
    Stripper()->SetThickness(20, 1);
    Layout();
    Ccalc f = Fragment(16, 26, 10);
    const double t = f.OptimalTargetThickness();
    Compound &be = *Target();
    // The fragment term wins for 42S, which runs farther than 48Ca.
    ASSERT_GT(f.Range(140, be), Projectile->Range(140, be));
    double E = f.EnergyAfter(140, be, t);
    E = f.EnergyAfter(E, *Stripper(), 20);
    E = f.EnergyAfter(E, *wedge, 300);
    EXPECT_NEAR(E, 0.001, 0.01);
    // A little thinner and it arrives with a few MeV/u.
    EXPECT_GT(f.EnergyAfter(f.EnergyAfter(f.EnergyAfter(140, be, 0.98 * t), *Stripper(), 20), *wedge, 300), 1);

    // An enabled Faraday cup between the target and the stripper: nothing
    // behind it counts, and the fragment may leave the target itself with
    // 0.001 MeV/u.
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "Cup", TargetBlock);
    Layout();
    const double bare = f.OptimalTargetThickness();
    EXPECT_GT(bare, t);
    EXPECT_NEAR(f.EnergyAfter(140, be, bare), 0.001, 0.01);
    cup->enabled = false;
    Layout();
    EXPECT_DOUBLE_EQ(f.OptimalTargetThickness(), t);
}

TEST_F(TargetMatterTest, FissionFragmentsCarryTheKinematicSpreadOfTheMap)
{
    // 132Sn from the Coulomb fission of 238U at 500 MeV/u: the fragments
    // leave with the energy of the uranium in the target, slowed as a tin
    // ion over the rest of it, spread by the fission kinematics (tens of
    // MeV/u, far beyond the straggling); the map's energy spread is left
    // centred on 0, its energy distribution about the tin's energy.
    *Projectile = Cproj(92, 146, 92, 500, 1, 1);
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisEXsigma = 0;
    Layout();
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    Ccalc f = Fragment(50, 82, 10);
    ASSERT_GT(f.ReactionInTarget(), 0);
    EXPECT_EQ(f.TargetMatter(false), 1);
    Compound &be = *Target();
    const double mid = Projectile->EnergyAfter(500, be, 90);
    const double expected = f.EnergyAfter(mid, be, 90);
    EXPECT_NEAR(f.values[Ccalc::EnergyAfterTargetColumn], expected, 0.03 * expected);
    EXPECT_GT(f.values[Ccalc::EnergyDeviationColumn], 5);
    const ReactionProductMap &map = *Target()->ProductMap;
    EXPECT_NEAR(map.energySpread->Mean(), 0, 1e-6 * expected);
    EXPECT_NEAR(map.energy->Mean(), expected, 0.1 * expected);
}

TEST_F(TargetMatterTest, TheMapRecordsTheSlowedWindowAndMovesWithTheFragments)
{
    // 132Sn from the Coulomb fission of 238U at 500 MeV/u, and 49Ca from
    // 48Ca + 9Be, in 10 mg/cm2: the window of the probe fill slowed through
    // half the target is recorded as W2. The fission fragments leave a thin
    // target faster on average than the uranium (their motion in its frame
    // adds energy); that positive shift m of their mean moves the projectile
    // energy and every energy cell alike, never for two-body reactions.
    struct Case
    {
        int mechanism, Zb, Nb;
        double E;
        int Z, N;
    };
    for (const Case c : {Case{3, 92, 146, 500, 50, 82}, Case{7, 20, 28, 140, 20, 29}}) {
        SCOPED_TRACE(c.mechanism);
        *Projectile = Cproj(c.Zb, c.Nb, c.Zb, c.E, 1, 1);
        OptionsRecord->Reaction = c.mechanism;
        OptionsRecord->FisEXsigma = 0;
        Target()->SetThickness(10, 1);
        Layout();
        delete CoulombFissionTable;
        CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
        Ccalc f = Fragment(c.Z, c.N, 10);
        ASSERT_GT(f.ReactionInTarget(), 0);
        const ReactionProductMap &map = *Target()->ProductMap;
        const ProductMapSummary W1 = map.summary[1];
        const std::vector<double> before[2] = {map.maps[2], map.maps[3]};
        const double reference = map.projectileEnergy;
        ASSERT_EQ(f.TargetMatter(false), 1);
        Compound &be = *Target();
        const double half = BlockThickness(Target()) / 2;
        EXPECT_DOUBLE_EQ(map.summary[2].minEnergy, f.EnergyAfterSigned(W1.minEnergy, be, half));
        EXPECT_DOUBLE_EQ(map.summary[2].projectileEnergy, f.EnergyAfterSigned(W1.projectileEnergy, be, half));
        EXPECT_DOUBLE_EQ(map.summary[2].maxEnergy, f.EnergyAfterSigned(W1.maxEnergy, be, half));
        EXPECT_EQ(map.summary[2].maxAngle, W1.maxAngle);
        const double m = map.projectileEnergy - reference;
        if (c.mechanism == 7)
            EXPECT_EQ(m, 0);
        else
            EXPECT_GT(m, 0);
        for (int b = 0; b < 2; ++b)
            for (size_t k = 0; k < before[b].size(); ++k)
                if (before[b][k] > 0) {
                    EXPECT_NEAR(map.maps[2 + b][k], before[b][k] + m, 1e-9 * before[b][k]);
                }
    }
    delete CoulombFissionTable;
    CoulombFissionTable = nullptr;
}

} // namespace

TEST_F(TargetMatterTest, ReadingTheSetFromWorkCopiesKeepsEveryFactorOfALayerStack)
{
    // Layers behind the dipole, whose position and angle steps read the set
    // against a position or an angle from a regridded work copy. The rows
    // and the energy behind the stack must agree with the steps that regrid
    // the set itself at every read: beams of 15 to 1000 MeV/u, thin and thick
    // layers, light and heavy absorbers, light and heavy fragments, some
    // stopped in part or whole (the cut through the low-energy tail of the
    // set).
    std::vector<BLOCK_M *> layers;
    for (int Z : {14, 79, 13, 6}) {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetIngredientZ(0, Z, true);
        m->ComputeDensity();
        m->SetThicknessError(0, true);
        layers.push_back(m);
    }
    Layout();
    struct Case
    {
        double beam;         // MeV/u
        double target;       // mg/cm2
        int Z, N;
        double thickness[4]; // mg/cm2
        double tolerance;
    };
    const Case cases[] = {
        {140, 180, 16, 26, {300, 50, 500, 1000}, 1e-5},
        {140, 180, 19, 28, {30, 20, 30, 200}, 1e-5},
        {140, 180, 10, 12, {3000, 1000, 2000, 4000}, 1e-5}, // part stopped in the gold
        {140, 180, 16, 26, {3000, 1000, 2000, 5200}, 1e-5}, // stopped in the aluminium
        {15, 2, 16, 26, {5, 2, 5, 10}, 1e-5},
        {15, 2, 19, 28, {5, 2, 5, 40}, 1e-4},               // nearly stopped in the carbon
        {1000, 1000, 16, 26, {3000, 3000, 5000, 10000}, 1e-5},
    };
    for (const Case &c : cases) {
        Projectile->energy = c.beam;
        Target()->SetThickness(c.target, 1);
        for (int k = 0; k < 4; ++k) layers[k]->SetThickness(c.thickness[k], 3);
        Ccalc rows[2] = {Fragment(c.Z, c.N, 10), Fragment(c.Z, c.N, 10)};
        double meanEnergy[2], energySigma[2];
        const uint8_t regrid = RegridEveryStep;
        for (int exact = 0; exact < 2; ++exact) {
            RegridEveryStep = uint8_t(exact);
            Run(rows[exact]);
            // The energy behind the last layer, from its exit momenta.
            distribution E = ExitEnergy(rows[exact], layers[3]);
            meanEnergy[exact] = E.Mean();
            energySigma[exact] = E.Sigma();
        }
        RegridEveryStep = regrid;
        const Ccalc &fast = rows[0], &exact = rows[1];
        ASSERT_EQ(fast.valueCount, exact.valueCount);
        ASSERT_GT(exact.values[Ccalc::RateColumn], 0) << c.Z;
        // The layers attenuate the fragment: their factors are not all 1.
        double product = 1;
        for (BLOCK *b : layers) product *= exact.values[b->firstColumn];
        EXPECT_LT(product, 0.999) << c.Z;
        for (int k = 0; k < exact.valueCount; ++k)
            EXPECT_NEAR(fast.values[k], exact.values[k], c.tolerance * std::fabs(exact.values[k]))
                << c.beam << " MeV/u " << c.Z << " " << c.thickness[0] << " column " << k;
        // A fragment that leaves the stack has the same energy distribution
        // behind it, up to a small part of its width.
        if (exact.values[layers[3]->firstColumn] > 0) {
            EXPECT_NEAR(meanEnergy[0], meanEnergy[1], 0.01 * energySigma[1]) << c.Z;
            EXPECT_NEAR(energySigma[0], energySigma[1], 0.01 * energySigma[1]) << c.Z;
        }
    }
}

TEST_F(TargetMatterTest, ReadingTheSetFromWorkCopiesKeepsEveryFactorOfACutChain)
{
    // The dipole tuned to the fragment, an aluminium degrader, a second
    // dipole tuned behind it and two layers; the dipoles' slits cut the
    // momenta and positions by different amounts. The position, angle and
    // acceptance steps read the set against a position or an angle from a
    // regridded work copy: the rows must agree within 1e-5 with the steps
    // that regrid the set itself at every read.
    auto *d1 = static_cast<BLOCK_Optic *>(dipole);
    auto *degrader = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Al", nullptr));
    degrader->SetIngredientZ(0, 13, true);
    degrader->ComputeDensity();
    degrader->SetThicknessError(0, true);
    degrader->SetThickness(1000, 3);
    auto *d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
    for (int Z : {14, 6}) {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, nullptr, nullptr));
        m->SetIngredientZ(0, Z, true);
        m->ComputeDensity();
        m->SetThicknessError(0, true);
        m->SetThickness(300, 3);
    }
    Layout();
    // Rigidities p / (c q) of the mean momenta entering each dipole.
    Ccalc probe = Fragment(16, 26, 10);
    d2->SetBrho(3);
    Run(probe);
    d1->SetBrho(Stripper()->ExitMomentum->Mean() / (299.792458 * 16));
    Run(probe);
    d2->SetBrho(degrader->ExitMomentum->Mean() / (299.792458 * 16));

    // D1 X, D2 X, D2 Y half openings (mm), D2 half acceptance in both planes
    // (mrad): everything open, D1 cutting 30 % and 60 % of the momenta, D2's
    // slits cutting 45 % to 75 % in a plane, its acceptance 85 % to 97 %.
    const double openings[][4] = {{30, 30, 30, 100}, {3, 30, 30, 100}, {1, 0.3, 0.3, 100},
                                  {0.5, 30, 30, 3},  {1, 0.5, 30, 1}};
    for (const auto &o : openings) {
        d1->ApertureX.Slits = SlitInterval(-o[0], o[0], true);
        d2->ApertureX.Slits = SlitInterval(-o[1], o[1], true);
        d2->ApertureY.Slits = SlitInterval(-o[2], o[2], true);
        for (BlockAperture *a : {&d2->ApertureX, &d2->ApertureY}) {
            a->Acceptance = o[3];
            a->AcceptanceOn = 1;
        }
        Ccalc rows[2] = {Fragment(16, 26, 10), Fragment(16, 26, 10)};
        const uint8_t regrid = RegridEveryStep;
        for (int exact = 0; exact < 2; ++exact) {
            RegridEveryStep = uint8_t(exact);
            Run(rows[exact]);
        }
        RegridEveryStep = regrid;
        const Ccalc &fast = rows[0], &exact = rows[1];
        ASSERT_EQ(fast.valueCount, exact.valueCount);
        ASSERT_GT(exact.values[Ccalc::RateColumn], 0) << o[0];
        for (int k = 0; k < exact.valueCount; ++k)
            EXPECT_NEAR(fast.values[k], exact.values[k], 1e-5 * std::fabs(exact.values[k]))
                << o[0] << " " << o[1] << " column " << k;
    }
}

// 132Sn from the Coulomb fission of 238U at 500 MeV/u in 10, 180 and 1000
// mg/cm2 of beryllium, a beam of 0.1 % momentum spread, no excitation
// variants: the map keeps the kinematics of the break-up cell by cell, and
// its energy spread (which smooths the edges of energy windows and is
// folded with the map's energy distribution for the fragments' energies) is
// what the target adds to every direction. The fission's own momentum width
// is 0 (its kinematics are the map's), so that is the depth of the reaction
// (the uranium slows to it, the tin from it to the exit), the beam's spread
// carried along that path and the straggling of both. The independent
// figure integrates over 400 depths with the energy-loss library alone:
// the variance of the exit energy over the depths, plus at each depth the
// beam's energy spread (beta^2 gamma 931.494 MeV x 0.1 %) and its
// straggling up to the depth, both carried to the exit by the derivative of
// the exit energy, and the tin's straggling from the depth to the exit
// (0.833, 2.191 and 11.743 MeV/u; the spread came out 0.824, 2.271 and
// 12.008). Nothing wrote the spread before (every value 0).
TEST_F(TargetMatterTest, TheMapsEnergySpreadIsWhatTheTargetAddsToItsDirections)
{
    const Creglage uranium(92, 146, 92);
    (*BeamEmittance)[5] = 0.1;
    const double beta = BetaFromEnergy(500), spread0 = beta * beta * GammaFromEnergy(500) * Amu * 0.1 / 100;
    for (const double t : {10.0, 180.0, 1000.0}) {
        SCOPED_TRACE(t);
        *Projectile = Cproj(92, 146, 92, 500, 1, 1);
        OptionsRecord->Reaction = 3;
        OptionsRecord->FisEXsigma = 0;
        Target()->SetThickness(t, 1);
        Layout();
        delete CoulombFissionTable;
        CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
        Ccalc f = Fragment(50, 82, 10);
        ASSERT_GT(f.ReactionInTarget(), 0);
        ASSERT_EQ(f.TargetMatter(false), 1);
        const ReactionProductMap &map = *Target()->ProductMap;

        const Compound &be = *Target();
        const int depths = 400;
        double s1 = 0, s2 = 0, spreads = 0;
        for (int i = 0; i < depths; ++i) {
            const double x = (i + 0.5) / depths * t;
            auto exit = [&](double E0) { return f.EnergyAfter(uranium.EnergyAfter(E0, be, x), be, t - x); };
            const double Eb = uranium.EnergyAfter(500, be, x), Ex = exit(500);
            const double carried = (exit(500.5) - exit(499.5)) / (uranium.EnergyAfter(500.5, be, x) -
                                                                  uranium.EnergyAfter(499.5, be, x));
            const double beam = (exit(500.5) - exit(499.5)) * spread0;
            const double beamStraggling = uranium.EnergyStraggling(500, be, x) * carried;
            const double tinStraggling = f.EnergyStraggling(Eb, be, t - x);
            s1 += Ex, s2 += Ex * Ex;
            spreads += Square(beam) + Square(beamStraggling) + Square(tinStraggling);
        }
        const double expected = std::sqrt(s2 / depths - Square(s1 / depths) + spreads / depths);
        distribution &acquired = *map.energySpread;
        EXPECT_NEAR(acquired.Sigma(), expected, 0.05 * expected);
        EXPECT_NEAR(acquired.Mean(), 0, 1e-3 * expected);
        // The map's energy distribution stays the one of its cells: about
        // the tin's energy behind the target, not about 0.
        EXPECT_GT(map.energy->Mean(), 0.9 * f.values[Ccalc::EnergyAfterTargetColumn]);
    }
    delete CoulombFissionTable;
    CoulombFissionTable = nullptr;
}
