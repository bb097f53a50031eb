// Fragment kinematics: velocity ratios of every model against hand
// calculations, the momentum widths, and the convolution model's parallel
// momentum distribution against a direct numerical convolution.
#include "reactions/fragment_kinematics.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block_matter.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 48Ca at 140 MeV/u on beryllium, with the AME2016 masses and both prefragment models.
class KinematicsTest : public MassBeamLineTest
{
protected:
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        CreatePrefragmentModels();
    }
    void TearDown() override
    {
        ReleasePrefragmentModels();
        VelocityExceed = 1;
        MassBeamLineTest::TearDown();
    }
    Compound &Target() { return *TargetBlock->material; }
    static double Mass(const Celement &c) { return c.IonMass(c.q); }
};

} // namespace

TEST_F(KinematicsTest, TheBeamItselfKeepsItsVelocityInEveryModel)
{
    VelocityExceed = 0;
    for (int model : {0, 1, 2, 3, 5}) {
        OptionsRecord->VelocityMethod = model;
        EXPECT_NEAR(VelocityRatioOf(*Projectile, *Projectile, 140, false), 1, 1e-3) << model;
    }
}

TEST_F(KinematicsTest, FusionMovesWithTheCentreOfMass)
{
    // Momentum conservation: v_CN / v_beam = Mb / (Mb + Mt).
    const CIngradient &be = Target().ingredients[0];
    for (int mechanism : {1, 2}) {
        OptionsRecord->Reaction = mechanism;
        const double ratio =
            Celement::VelocityRatioInMaterial(*Projectile, Celement(24, 29), 5, 3, true, Target(), false);
        EXPECT_DOUBLE_EQ(ratio, Mass(*Projectile) / (Mass(*Projectile) + be.mass));
    }
    for (int mechanism = 3; mechanism <= 7; ++mechanism) {
        OptionsRecord->Reaction = mechanism;
        EXPECT_EQ(
            Celement::VelocityRatioInMaterial(*Projectile, Celement(16, 26), 140, 1, true, Target(), false),
            1);
        EXPECT_EQ(ParallelMomentumWidth(Celement(16, 26), 0, true, false), 0);
    }
}

TEST_F(KinematicsTest, BorrelRamiAndMorrisseyAgainstHandCalculations)
{
    const Celement fragment(16, 28); // 44S: 4 nucleons removed
    const double Mb = Mass(*Projectile), Mf = Mass(fragment);
    // Borrel: sqrt(1 - 8 dA / (E Af)) with the ion masses (B = 8 MeV).
    EXPECT_NEAR(fragment.BorrelVelocityRatio(*Projectile, 140), std::sqrt(1 - 8 * (Mb - Mf) / (140 * Mf)),
                1e-12);
    EXPECT_EQ(fragment.BorrelVelocityRatio(*Projectile, 0), 0);

    // Morrissey with K = 8 MeV per removed nucleon: beta' = beta - h (1 - beta^2).
    const double beta = BetaFromEnergy(140), gamma = GammaFromEnergy(140);
    const double h = (Mb - Mf) * 8 * (gamma + 1) / (beta * gamma * Mb * 931.494061);
    EXPECT_NEAR(fragment.MorrisseyVelocityRatio(*Projectile, 140), (beta - h * (1 - beta * beta)) / beta,
                1e-12);
    for (double E : {1e-3, 0.1, 1.0, 10.0, 1000.0})
        EXPECT_LE(Celement(3, 3).MorrisseyVelocityRatio(*Projectile, E), 0.99999 / BetaFromEnergy(E) + 1e-12);

    // Rami at an energy too low for the excitation gives 0.01.
    OptionsRecord->RamiPrefragment = 0;
    EXPECT_DOUBLE_EQ(Celement(14, 16).RamiVelocityRatio(*Projectile, 0.01), 0.01);
}

TEST_F(KinematicsTest, LightFragmentsTakeTheirPartnersRatio)
{
    VelocityExceed = 0;
    OptionsRecord->VelocityMethod = 5;
    Celement partner;
    const Celement light(8, 10); // 18O from 48Ca: 12 protons, 18 neutrons removed
    ASSERT_TRUE(light.SymmetricPartner(*Projectile, partner));
    EXPECT_EQ(partner.A, 30);
    // e = 12/18 protons per neutron; N = (30 - (20 - 28 e)) / (e + 1) + 0.5, truncated.
    const double e = 12.0 / 18.0;
    EXPECT_EQ(partner.N, int((30 - (20 - 28 * e)) / (e + 1) + 0.5));
    EXPECT_DOUBLE_EQ(VelocityRatioByModel(*Projectile, light, 140, 5),
                     partner.MorrisseyVelocityRatio(*Projectile, 140));
    EXPECT_FALSE(Celement(16, 26).SymmetricPartner(*Projectile, partner));
}

TEST_F(KinematicsTest, PickupChargeExchangeAndTheTwoBodyCap)
{
    VelocityExceed = 0;
    OptionsRecord->VelocityMethod = 1;
    // 49Ca picked up a neutron: the core 48Ca (ratio 1) times the pick-up factor.
    const double beta = BetaFromEnergy(140);
    const double pb = MomentumFromMassAndEnergy(48, 140, 0);
    const double factor = (beta + 1.0 / 49 * (220 - pb / 48) / 931.5) / beta;
    EXPECT_NEAR(VelocityRatioByModel(*Projectile, Celement(20, 29), 140, 1), factor, 1e-12);
    // (p,n): 48Sc is a charge exchange, no pick-up shift while the option excludes it.
    const Celement scandium(21, 27);
    OptionsRecord->ChargeExchange_Pfaff = 1;
    const double plain = VelocityRatioByModel(*Projectile, scandium, 140, 1);
    EXPECT_DOUBLE_EQ(plain, scandium.BorrelVelocityRatio(*Projectile, 140));
    OptionsRecord->ChargeExchange_Pfaff = 0; // one picked-up proton
    const Celement core(20, 27);
    EXPECT_NEAR(VelocityRatioByModel(*Projectile, scandium, 140, 1),
                core.BorrelVelocityRatio(*Projectile, 140) * Projectile->PickupVelocityFactor(1, 140), 1e-12);

    // The two-body value at 0 degrees caps the model value.
    VelocityExceed = 1;
    ShiftVV0 = 0.5; // an unphysically fast Borrel ratio
    const Celement fragment(20, 27);
    const CIngradient &be = Target().ingredients[0];
    const Celement target(be.Z, be.N), partnerNucleus(be.Z, be.N + 1);
    const double vt = TwoBodyVelocityRatio(140, *Projectile, target, fragment, partnerNucleus, 0);
    EXPECT_DOUBLE_EQ(Celement::VelocityRatioInMaterial(*Projectile, fragment, 140, 1, true, Target(), false),
                     vt);
    ShiftVV0 = 0;
}

TEST_F(KinematicsTest, GoldhaberMorrisseyFriedmanAndTransverseWidths)
{
    // Goldhaber: 90 sqrt(44 * 4 / 47) = 174.2 MeV/c.
    EXPECT_NEAR(GoldhaberWidth(48, 44), 174.2, 0.05);
    EXPECT_DOUBLE_EQ(GoldhaberWidth(48, 48), 90 * std::sqrt(48.0 / 47)); // the beam: dA taken as 1

    const Celement fragment(16, 28);
    const double Mb = Mass(*Projectile), Mf = Mass(fragment);
    // Morrissey: 87 sqrt(dA).
    EXPECT_NEAR(ParallelMomentumWidth(fragment, 1, false, false), 87 * std::sqrt(Mb - Mf), 1e-9);
    // Friedman for the fragment itself, Q value only, no Coulomb term:
    // sigma = k sqrt(0.5/x (1 + 1/x)), k = sqrt(2 u mu), x = R k / 197, R = 1.2 Mf^(1/3).
    OptionsRecord->Apf = 0;
    OptionsRecord->FriedmanMode = 0;
    OptionsRecord->Coulomb_Friedman = 0;
    const double u = fragment.FragmentationQValue();
    ASSERT_GT(u, 0);
    const double mu = Mf * (Mb - Mf) / Mb * 931.494061;
    const double k = std::sqrt(2 * u * mu), x = 1.2 * std::cbrt(Mf) * k / 197;
    const double friedman = k * std::sqrt(0.5 / x * (1 + 1 / x));
    // Mf differs from Af: the evaporation width is added for an ion mass that is not whole.
    const double width = ParallelMomentumWidth(fragment, 2, false, false);
    EXPECT_NEAR(width, Celement::AddEvaporationWidth(fragment, fragment, friedman), 1e-9);
    EXPECT_NEAR(width, friedman, 1e-9 * friedman); // nothing evaporated between the two

    // Transverse: sigma_perp^2 = sigma_par^2 + sigmaD^2 (Mf/Mb)(Mf - 1)/(Mb - 1).
    OptionsRecord->MomentumMethod = 1;
    double parallel = 0;
    const double perp = Celement::TransverseMomentumWidth(fragment, false, parallel);
    EXPECT_NEAR(parallel, 87 * std::sqrt(Mb - Mf), 1e-9);
    EXPECT_NEAR(perp * perp, parallel * parallel + 200.0 * 200 * (Mf / Mb) * (Mf - 1) / (Mb - 1), 1e-6);
}

// The transverse momentum is not changed by the boost along the beam, and
// the convolution model's Lorentz factor, its square root of beta and its
// exponential tail (the momentum the excitation takes, going as 1 / beta)
// shape the parallel distribution only: the transverse width of the model is
// the same at every beam energy. The independent estimate: Goldhaber's width
// (Phys. Lett. 53B (1974) 306; sigma0 = 90 MeV/c) with the orbital dispersion
// of Van Bibber et al. (Phys. Rev. Lett. 43 (1979) 840; sigma_D = 200 MeV/c),
// sigma_perp^2 = sigma0^2 Af (Ap - Af) / (Ap - 1) + sigma_D^2 Af (Af - 1) / (Ap (Ap - 1)):
// 271.7 MeV/c for 42S from 48Ca, 442.3 for 216Pb from 238U. For 216Pb the
// model's Gaussian follows the prefragment's abraded nucleons (8 of the 22
// removed, the rest evaporated) and comes out 13 % below it, 15 % at 50 MeV/u
// where the Coulomb factor of the model takes 6 % off its Gaussian. With the
// laboratory width the transverse width went from 230 to 431 MeV/c (42S) and
// from 384 to 715 MeV/c (216Pb) between 50 and 1000 MeV/u.
TEST_F(KinematicsTest, ConvolutionTransverseWidthIsTheSameAtEveryBeamEnergy)
{
    struct Case
    {
        int beamZ, beamN, Z, N;
        double estimate, tolerance; // MeV/c, relative
    };
    auto vanBibber = [](double Ap, double Af) {
        return std::sqrt(90.0 * 90 * Af * (Ap - Af) / (Ap - 1) + 200.0 * 200 * Af * (Af - 1) / (Ap * (Ap - 1)));
    };
    const Case cases[] = {{20, 28, 16, 26, vanBibber(48, 42), 0.10}, {92, 146, 82, 134, vanBibber(238, 216), 0.16}};
    OptionsRecord->MomentumMethod = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Z + c.N);
        const Celement fragment(c.Z, c.N);
        double lowest = 1e300, highest = 0;
        for (double E : {50.0, 140.0, 345.0, 1000.0}) {
            *Projectile = Cproj(c.beamZ, c.beamN, c.beamZ, E, 1, 1);
            double parallel = 0;
            const double perp = Celement::TransverseMomentumWidth(fragment, false, parallel);
            lowest = std::min(lowest, perp);
            highest = std::max(highest, perp);
            EXPECT_NEAR(perp, c.estimate, c.tolerance * c.estimate) << E;
        }
        EXPECT_LT(highest / lowest, 1.05);
    }
}

TEST_F(KinematicsTest, ConvolutionAgreesWithADirectFoldOfTailAndGaussian)
{
    OptionsRecord->ConvolutionMethod = 2; // 14 MeV per abraded nucleon
    OptionsRecord->Symmetry = 0;
    const Celement fragment(16, 26); // 42S
    const double E = 140;
    distribution &d = Celement::ParallelMomentumDistribution(fragment, E, 0, 1);
    const double l = ConvolutionResults[ConvolutionSlope];
    ASSERT_GT(l, 0);
    // The Gaussian width by hand from the prefragment mass t and the excitation 14 w.
    Celement prefragment;
    const double t = ReferencePrefragmentModel->FindPrefragment(fragment, prefragment);
    const double Mb = Mass(*Projectile), w = std::max(1.0, std::fabs(Mb - t));
    EXPECT_NEAR(ConvolutionResults[ConvolutionExcitation], 14 * w, 1e-9);
    const double beta = BetaFromEnergy(E);
    EXPECT_NEAR(l, std::sqrt(14 * w * t) / beta * 1.0, 1e-9); // Coef of mode 2 is 1
    const double c = fragment.CoulombFactor(Target(), E);
    const double K = std::sqrt(beta) * 120 * std::sqrt(w * t / (Mb - 1)) * std::sqrt(c) * GammaFromEnergy(E);
    const double p0 = fragment.MomentumFromEnergy(E), P = -1 * l; // Shift of mode 2 is -1

    // value(R) = integral over y <= 0 of exp(y/l) times the normalised
    // Gaussian of width K at R - P - y, by the trapezoidal rule.
    auto fold = [&](double R) {
        const int steps = 20000;
        const double lo = -30 * l - 10 * K, h = -lo / steps;
        double sum = 0;
        for (int i = 0; i <= steps; ++i) {
            const double y = lo + i * h;
            const double z = R - P - y;
            const double term = std::exp(y / l) * std::exp(-z * z / (2 * K * K)) / (std::sqrt(2 * M_PI) * K);
            sum += (i == 0 || i == steps ? 0.5 : 1) * term;
        }
        return sum * h;
    };
    const double peak = d.MaxValue();
    for (int i = 0; i <= d.n; i += 4)
        EXPECT_NEAR(d.values[i], fold(d.Abscissa(i) - p0), 0.01 * peak) << d.Abscissa(i);

    // Widths and ratios are those read from the distribution.
    EXPECT_DOUBLE_EQ(ConvolutionResults[ConvolutionFWHM], d.FWHM(nullptr));
    EXPECT_DOUBLE_EQ(ConvolutionResults[ConvolutionSigma], d.SigmaFromFWHM(nullptr));
    EXPECT_NEAR(ConvolutionResults[ConvolutionRatioAtMean], fragment.BetaFromMomentum(d.Mean()) / beta,
                1e-12);
    EXPECT_NEAR(ConvolutionResults[ConvolutionRatioAtCentroid],
                fragment.BetaFromMomentum(d.PeakCentroid(2)) / beta, 1e-12);
    // The width method 3 returns the same sigma.
    EXPECT_NEAR(ParallelMomentumWidth(fragment, 3, false, false), ConvolutionResults[ConvolutionSigma], 1e-9);
}

// The convolution model keeps its last shapes and gives a kept one back for a
// request made from the same numbers. Each case changes one thing the shape
// depends on: the shape made after the change must be the one a fresh
// request under that change gives (computed first, before anything of the
// unchanged setting was kept), never the unchanged setting's shape, and a
// repeated request must give bit for bit what the first one gave.
TEST_F(KinematicsTest, KeptConvolutionShapesFollowEveryChangedInput)
{
    struct Shape
    {
        std::vector<double> values;
        double first = 0, last = 0;
        std::vector<double> results;
        bool operator==(const Shape &o) const
        {
            return values == o.values && first == o.first && last == o.last && results == o.results;
        }
    };
    struct Case
    {
        const char *name;
        int Z, N, q;
        double E;
        int mode;
        double v;
        void (*change)(OptionsRecordType &);
    };
    auto none = [](OptionsRecordType &) {};
    const Case base{"unchanged", 16, 26, 0, 140, 0, 1, none};
    const Case cases[] = {
        {"slope coefficient", 16, 26, 0, 140, 0, 1, [](OptionsRecordType &o) { o.Coef[2] *= 1.3; }},
        {"shift", 16, 26, 0, 140, 0, 1, [](OptionsRecordType &o) { o.Shift[2] = -0.5; }},
        {"excitation method", 16, 26, 0, 140, 0, 1, [](OptionsRecordType &o) { o.ConvolutionMethod = 0; }},
        {"ionic charge", 16, 26, 14, 140, 0, 1, none},
        {"energy", 16, 26, 0, 139.999, 0, 1, none},
        {"velocity factor", 16, 26, 0, 140, 0, 1.001, none},
        {"isotope", 16, 25, 0, 140, 0, 1, none},
    };
    auto make = [](const Case &c) {
        const Celement fragment(c.Z, c.N, c.q);
        const distribution &d = Celement::ParallelMomentumDistribution(fragment, c.E, c.mode, c.v);
        Shape s;
        s.values.assign(d.values, d.values + d.n + 1);
        s.first = d.first;
        s.last = d.last;
        s.results.assign(ConvolutionResults, ConvolutionResults + ConvolutionResultCount);
        return s;
    };
    OptionsRecord->Symmetry = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OptionsRecordType &o = *OptionsRecord;
        const double coef = o.Coef[2], shift = o.Shift[2];
        auto restore = [&] {
            o.Coef[2] = coef;
            o.Shift[2] = shift;
            o.ConvolutionMethod = 2;
        };
        restore();
        c.change(*OptionsRecord);
        const Shape fresh = make(c);
        restore();
        const Shape unchanged = make(base);
        EXPECT_TRUE(make(base) == unchanged);
        c.change(*OptionsRecord);
        const Shape changed = make(c);
        restore();
        EXPECT_TRUE(changed == fresh);
        EXPECT_FALSE(changed == unchanged);
    }
}

// A shape made without the peak's numbers (the left and right widths and the
// velocity ratio at the centroid) leaves them NaN and every other number as
// the full computation gives it; asked for later, the peak's numbers are
// read off the kept shape and are bit for bit those of a fresh full request.
// A heavy fragment, a light one that moves with its heavy partner, and one
// that picked up a proton from the target.
TEST_F(KinematicsTest, PeakNumbersReadOffAKeptShapeAreThoseOfAFreshRequest)
{
    struct Case
    {
        const char *name;
        int Z, N;
    };
    const Case cases[] = {{"42S", 16, 26}, {"12B, with its partner", 5, 7}, {"49Sc, a proton picked up", 21, 28}};
    OptionsRecord->Symmetry = 1;
    OptionsRecord->Pfaff = 1;
    const double E = 137.3125; // no other test asks for shapes at this energy
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Celement fragment(c.Z, c.N);
        const distribution &full = Celement::ParallelMomentumDistribution(fragment, E, 1, 1);
        const std::vector<double> values(full.values, full.values + full.n + 1);
        const std::vector<double> results(ConvolutionResults, ConvolutionResults + ConvolutionResultCount);
        ASSERT_GT(results[ConvolutionRatioAtCentroid], 0.5);
        // Other shapes push the full one out of the kept ones.
        for (int k = 1; k <= 10; ++k) Celement::ParallelMomentumDistribution(Celement(16, 20 + k % 5), E - k, 0, 1);

        const distribution &bare = ConvolutionMomentumDistribution(fragment, E, 1, 1, false);
        EXPECT_EQ(std::vector<double>(bare.values, bare.values + bare.n + 1), values);
        for (int i = 0; i < ConvolutionResultCount; ++i) {
            const bool peak =
                i == ConvolutionLeftWidth || i == ConvolutionRightWidth || i == ConvolutionRatioAtCentroid;
            if (peak)
                EXPECT_TRUE(std::isnan(ConvolutionResults[i])) << i;
            else
                EXPECT_EQ(ConvolutionResults[i], results[i]) << i;
        }
        Celement::ParallelMomentumDistribution(fragment, E, 1, 1);
        EXPECT_EQ(std::vector<double>(ConvolutionResults, ConvolutionResults + ConvolutionResultCount), results);
    }
}

// The laboratory parallel width the products and the reaction angle take:
// the convolution model's is the width of the shape it draws in the
// laboratory (measured here from the shape's half maximum), which holds the
// Lorentz factor already; a second factor made it twice as wide at 1 GeV/u.
// Goldhaber's is the projectile frame's width (sigma0 = 90 MeV/c times
// sqrt(Af (Ap - Af) / (Ap - 1)), A. S. Goldhaber, Phys. Lett. 53B (1974)
// 306) times the Lorentz factor (1 + E / 931.494 MeV per u).
TEST_F(KinematicsTest, TheLaboratoryParallelWidthTakesTheLorentzFactorOnce)
{
    const Celement fragment(16, 26); // 42S
    for (double E : {140.0, 1000.0}) {
        SCOPED_TRACE(E);
        *Projectile = Cproj(20, 28, 20, E, 1, 1);
        const double gamma = 1 + E / 931.494061;

        OptionsRecord->MomentumMethod = 3;
        const double parallel = ParallelMomentumWidth(fragment, 3, true, false);
        const distribution &d = Celement::ParallelMomentumDistribution(fragment, E, 0, 1);
        const int top = int(std::max_element(d.values, d.values + d.n + 1) - d.values);
        const double half = d.values[top] / 2;
        auto crossing = [&](int from, int step) {
            int i = from;
            while (i + step >= 0 && i + step <= d.n && d.values[i + step] > half) i += step;
            const int j = i + step;
            const double f = (d.values[i] - half) / (d.values[i] - d.values[j]);
            return d.Abscissa(i) + f * (d.Abscissa(j) - d.Abscissa(i));
        };
        const double measured = (crossing(top, 1) - crossing(top, -1)) / 2.3548;
        EXPECT_NEAR(LaboratoryParallelWidth(parallel, E), measured, 0.02 * measured);

        OptionsRecord->MomentumMethod = 0;
        const double goldhaber = ParallelMomentumWidth(fragment, 0, false, false);
        EXPECT_NEAR(goldhaber, 90 * std::sqrt(42.0 * 6 / 47), 0.01 * goldhaber);
        EXPECT_NEAR(LaboratoryParallelWidth(goldhaber, E), gamma * goldhaber, 1e-12 * goldhaber);
    }
}
