// Prefragments: the overlap geometry of two spheres against a Monte-Carlo
// integration, impact parameters and abrasion rings, the four excitation
// models, thermalization, the limiting temperature and the prefragment search.
#include "reactions/prefragment_model.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/material.h"
#include "reactions/production_cs.h"
#include "reactions/statistical_deexcitation.h"
#include "tests/support/beam_line_fixture.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Fraction of the projectile's volume (sphere of radius Rp at the origin)
// that lies inside the target's cylinder (radius Rt, axis along z through
// (b, 0)): the participant volume of the fireball picture (J. Gosset et al.,
// Phys. Rev. C 16 (1977) 629), integrated by sampling 2e5 points. Every call
// samples the same stream of uniform numbers in (-1, 1), drawn once and kept.
double MonteCarloAbradedFraction(double Rp, double Rt, double b)
{
    static std::mt19937_64 random(12345);
    static std::uniform_real_distribution<double> u(-1, 1);
    static std::vector<double> stream;
    int inside = 0, total = 0;
    for (size_t k = 0; total < 200000; k += 3) {
        while (stream.size() < k + 3) stream.push_back(u(random));
        const double x = stream[k] * Rp, y = stream[k + 1] * Rp, z = stream[k + 2] * Rp;
        if (x * x + y * y + z * z > Rp * Rp) continue;
        ++total;
        if ((x - b) * (x - b) + y * y <= Rt * Rt) ++inside;
    }
    return double(inside) / total;
}

class PrefragmentTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        savedSettings = ExcitationOptions;
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);     // 48Ca at 140 MeV/u
        TargetBlock->material->SetIngredientZ(0, 4, true); // Be
        model = new PrefragmentModel(&ExcitationOptions);
        model->Rebuild();
    }
    void TearDown() override
    {
        delete model;
        delete Projectile;
        Projectile = nullptr;
        ExcitationOptions = savedSettings;
        ApplyLimitTemp = 0;
        BeamLineTest::TearDown();
    }
    // A model whose radii are set directly (the tables are rebuilt).
    void SetRadii(double Rp, double Rt)
    {
        model->Rp = Rp;
        model->Rt = Rt;
        model->BuildTables();
    }
    void SetExcitationGaussianForTest(double mean, double sigma)
    {
        model->excitation->SetGaussianInRange(mean - 5 * sigma, mean + 5 * sigma, mean, sigma);
    }
    ExcitationSettings savedSettings;
    PrefragmentModel *model = nullptr;
};

} // namespace

TEST_F(PrefragmentTest, AbradedFractionAgreesWithMonteCarloIntegration)
{
    struct Case
    {
        double Rp, Rt;
    } cases[] = {{5.0, 3.0}, {3.0, 5.0}, {4.0, 4.0}};
    for (const Case &c : cases) {
        SetRadii(c.Rp, c.Rt);
        for (double beta : {0.0, 0.15, 0.3, 0.5, 0.7, 0.9}) {
            const double b = beta * (c.Rp + c.Rt);
            double P, F;
            bool central;
            model->OverlapGeometry(b, P, F, central);
            EXPECT_NEAR(P, MonteCarloAbradedFraction(c.Rp, c.Rt, b), 0.05)
                << "Rp " << c.Rp << " Rt " << c.Rt << " b " << b;
            EXPECT_EQ(central, c.Rp > c.Rt && b < c.Rp - c.Rt);
        }
    }
}

TEST_F(PrefragmentTest, ImpactParameterGrowsWithMassAndCentralCollisionAbradesAll)
{
    // 48Ca on 9Be: Rp > Rt, so central collisions exist.
    ASSERT_GT(model->Rp, model->Rt);
    ASSERT_GT(model->centralIndex, 0);
    EXPECT_DOUBLE_EQ(model->abradedMass->values[0], 48); // the geometric correction is on by default
    EXPECT_DOUBLE_EQ(model->excessSurface->values[0], 0);
    double previous = -1;
    for (int A = 2; A <= 47; ++A) {
        const double b = model->ImpactParameter(A);
        EXPECT_GE(b, previous) << A;
        previous = b;
    }
    EXPECT_GT(model->ImpactParameter(47), model->ImpactParameter(30));

    ExcitationOptions.GeomAA_Correction = 0;
    EXPECT_FALSE(model->IsValid()); // the flag snapshot differs
    model->Rebuild();
    EXPECT_LT(model->abradedMass->values[0], 48); // without correction part of the projectile survives
}

TEST_F(PrefragmentTest, AbrasionCrossSectionsAreRingsThatTelescope)
{
    const int lo = 30, hi = 46;
    double sum = 0;
    for (int A = lo; A < hi; ++A) {
        double above = 0, here = 0;
        const double sigma = model->AbrasionCS(A, above, here, true);
        EXPECT_GT(sigma, 0) << A;
        sum += sigma;
    }
    // The beam itself loses nothing: no ring (the next mass up would lie inside it).
    double above = 0, here = 0;
    EXPECT_EQ(model->AbrasionCS(48, above, here, true), 0);
    const double bLo = model->ImpactParameter(lo), bHi = model->ImpactParameter(hi);
    EXPECT_NEAR(sum, 10 * M_PI * (bHi * bHi - bLo * bLo), 1e-9 * sum); // fm2 -> mb: 10
}

TEST_F(PrefragmentTest, SurfaceModelWidthAndThermalizationOfTheReferenceModel)
{
    ExcitationOptions.Ev_A_SigmaCoef = 9.6;
    model->MeanExcitation(48, true, false, true, false);
    EXPECT_DOUBLE_EQ(model->width, 0.03162277660168379 * 9.6); // the beam itself
    model->MeanExcitation(44, true, false, true, false);
    EXPECT_DOUBLE_EQ(model->width, 2 * 9.6); // sqrt(4 removed nucleons)

    // The reference block never thermalizes: the distribution stays as filled.
    SetConvolutionExcitationSettings();
    PrefragmentModel reference(&ConvolutionExcitationSettings);
    reference.Rebuild();
    const double E = reference.MeanExcitation(40, true, true, true, false);
    const double filledMean = reference.excitation->Mean();
    double mean, sigma;
    EXPECT_EQ(reference.Thermalize(40, mean, sigma), 1);
    EXPECT_DOUBLE_EQ(mean, filledMean);
    EXPECT_GT(E, 0);
}

TEST_F(PrefragmentTest, ThermalizationKeepsOnlyTheSharedEnergy)
{
    ExcitationOptions.Thermalization = 1;
    ExcitationOptions.ThermaTimeCoef = 3;
    model->Rebuild();
    const double E = model->MeanExcitation(40, true, true, true, false);
    double mean, sigma;
    const double factor = model->Thermalize(40, mean, sigma);
    EXPECT_GT(factor, 0);
    EXPECT_LT(factor, 1);
    EXPECT_LT(mean, E);
    // The factor is the average of exp(k (tau^2 - t^2)) over the passage, so it
    // is 1 where there is nothing to share.
    EXPECT_EQ(ThermalizationFactor(0, 40, 5, 5), 1);
    EXPECT_EQ(ThermalizationFactor(10, 48, 5, 5), 1);
    // No passage (both chords 0): the factor stays 1, not the NaN of an
    // infinite rate times zero time.
    EXPECT_EQ(ThermalizationFactor(10, 40, 0, 0), 1);
}

TEST_F(PrefragmentTest, PickupModelMeanPerHole)
{
    // One hole: f(x) = 1 - 0.999 x/Emax on [0, Emax]; its mean is
    // Emax (1/2 - 0.999/3) / (1 - 0.999/2) = 0.33367 Emax, and convolution adds means.
    double mean, sigma;
    model->PickupExcitationOf(Celement(20, 18), mean, sigma, 30, false); // 10 holes
    EXPECT_NEAR(model->pickupTable->meanPerHole, 0.3337 * 30, 0.01 * 0.3337 * 30);
    EXPECT_NEAR(mean, 10 * model->pickupTable->meanPerHole, 0.02 * mean);
    EXPECT_NEAR(sigma, std::sqrt(10.0) * model->pickupTable->widthPerHole, 0.05 * sigma);
    // An isobar of the beam counts as one hole.
    model->PickupExcitationOf(Celement(19, 29), mean, sigma, 30, false);
    EXPECT_NEAR(mean, 0.3337 * 30, 0.03 * 0.3337 * 30);
}

TEST_F(PrefragmentTest, PolynomialAndHoleSumModels)
{
    double mean, sigma;
    // Defaults: 13.3 MeV per abraded nucleon, the mean energy of a hole below
    // the Fermi surface (J.-J. Gaimard and K.-H. Schmidt, Nucl. Phys. A 531
    // (1991) 709; a Fermi gas gives 0.4 E_F, 13.3 MeV for E_F = 33.25 MeV), and
    // a width of 9.6 MeV per root of the number removed. (The 27 MeV that
    // K.-H. Schmidt et al., Phys. Lett. B 300 (1993) 313 deduced for gold at
    // 1 A GeV remains a setting.)
    AAOptions options;
    options.mode = 0;
    model->PolynomialExcitationOf(Celement(16, 20), mean, sigma, &options, false); // 12 removed
    // Unthermalized, the parametrisation itself: the stored distribution is
    // cut at mean - 7 w (below 0) and mean + 3 w, whose moments lie lower.
    EXPECT_DOUBLE_EQ(mean, 13.3 * 12);
    EXPECT_DOUBLE_EQ(sigma, 9.6 * std::sqrt(12.0));
    EXPECT_LT(model->excitation->Mean(), mean);
    EXPECT_NEAR(model->excitation->MaxPosition(), 13.3 * 12, 0.02 * 13.3 * 12);
    EXPECT_DOUBLE_EQ(options.energyByRemoved.Evaluate(12), 13.3 * 12);
    EXPECT_DOUBLE_EQ(options.sigmaByRemoved.Evaluate(std::sqrt(12.0)), 9.6 * std::sqrt(12.0));

    // Hole sum: a Gamma distribution of n holes of temperature T, mean n T and width sqrt(n) T.
    const double T = 4;
    model->HoleExcitationOf(Celement(20, 18), mean, sigma, T, false); // n = 10
    EXPECT_NEAR(mean, 10 * T, 0.01 * 10 * T);
    EXPECT_NEAR(sigma, std::sqrt(10.0) * T, 0.03 * std::sqrt(10.0) * T);

    // Above 60 holes the polynomial model takes over with mean n T and width sqrt(n) T.
    delete Projectile;
    Projectile = new Cproj(92, 146, 92, 500, 1, 1);
    model->Rebuild();
    model->HoleExcitationOf(Celement(70, 100), mean, sigma, T, false); // n = 68
    EXPECT_DOUBLE_EQ(mean, 68 * T);
    EXPECT_DOUBLE_EQ(sigma, std::sqrt(68.0) * T);
    EXPECT_NEAR(model->excitation->MaxPosition(), 68 * T, 0.02 * 68 * T);
}

TEST_F(PrefragmentTest, LimitingTemperatureCorrection)
{
    const Celement nucleus(20, 20);
    const double limit = LimitingTemperature(40);
    // Below the limit the energy is kept.
    const double cold = nucleus.EnergyAtTemperature(0.5 * limit, false);
    EXPECT_DOUBLE_EQ(nucleus.LimitExcitationByTemperature(cold), cold);
    // Above: T -> T_lim + 0.03 (T - T_lim).
    const double T = 2 * limit;
    const double hot = nucleus.EnergyAtTemperature(T, false);
    const double limited = nucleus.LimitExcitationByTemperature(hot);
    EXPECT_NEAR(NuclearTemperature(nucleus, limited, false), limit + 0.03 * (T - limit), 1e-3 * limit);

    double mean = hot, sigma = 10;
    EXPECT_EQ(nucleus.ThermalizeExcitation(mean, sigma), 0); // the setting is off
    ApplyLimitTemp = 1;
    const double ratio = nucleus.ThermalizeExcitation(mean, sigma);
    EXPECT_NEAR(mean, limited, 1e-9 * limited);
    EXPECT_NEAR(sigma, 10 * ratio, 1e-12);
}

namespace {

// The prefragment search needs separation energies: the AME2016 masses with
// the target and stripper blocks of a beam line.
class PrefragmentSearchTest : public MassBeamLineTest
{
protected:
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        savedMethod = MethodApf;
        savedExcitation = ExcitationApf;
        for (int i = 0; i < DecayChannelCount; ++i) savedSwitches[i] = ChannelSwitches[i];
        model = new PrefragmentModel(&ExcitationOptions);
    }
    void TearDown() override
    {
        delete model;
        MethodApf = savedMethod;
        ExcitationApf = savedExcitation;
        for (int i = 0; i < DecayChannelCount; ++i) ChannelSwitches[i] = savedSwitches[i];
        MassBeamLineTest::TearDown();
    }
    PrefragmentModel *model = nullptr;
    int32_t savedMethod = 0, savedExcitation = 0;
    int16_t savedSwitches[DecayChannelCount] = {};
};

} // namespace

TEST_F(PrefragmentSearchTest, NeutronRichSiliconClimbsAlongTheLineToTheBeam)
{
    // 48Ca -> 42Si removes protons only: the straight line to the beam in the
    // N-Z plane is N = 28, so every step adds a proton.
    MethodApf = 0;
    ExcitationApf = 1; // 14 MeV per removed nucleon
    ChannelSwitches[Channel1n] = ChannelSwitches[Channel1p] = ChannelSwitches[ChannelAlpha] = 0;
    Celement prefragment;
    const double A = model->FindPrefragment(Celement(14, 28), prefragment);
    EXPECT_EQ(prefragment.N, 28);
    EXPECT_GT(prefragment.Z, 14);
    EXPECT_LE(prefragment.Z, 20);
    // The climb stopped between the previous nucleus and the last one, where
    // the interpolated evaporated energy meets the abrasion excitation.
    ASSERT_NE(model->previous, nullptr);
    EXPECT_EQ(model->previous->N, 28);
    EXPECT_GE(A, model->previous->A);
    EXPECT_LE(A, model->previous->A + 1);
    EXPECT_GT(A, 42);
    EXPECT_LT(A, 48);
    const double removed = Projectile->IonMass(20) - (model->previous->A + 1);
    EXPECT_NEAR(model->PrefragmentExcitation,
                A == model->previous->A ? model->PrefragmentExcitation : 14 * removed, 1e-9);
    // A product of branching ratios (0 where the masses of the chain are unknown).
    EXPECT_GE(model->PathProbability, 0);
    EXPECT_LE(model->PathProbability, 1);
    // The switches are those of before.
    EXPECT_EQ(ChannelSwitches[Channel1n], 0);
    EXPECT_EQ(ChannelSwitches[Channel1p], 0);
    EXPECT_EQ(ChannelSwitches[ChannelAlpha], 0);
}

TEST_F(PrefragmentSearchTest, WidthMethodsWithoutCandidateFallBackToTheLine)
{
    // 47K: adding a proton gives the beam, a neutron or an alpha exceeds its N.
    ExcitationApf = 1;
    MethodApf = 0;
    Celement line, byWidths;
    const double lineMass = model->FindPrefragment(Celement(19, 28), line);
    for (int method : {1, 2}) {
        MethodApf = method;
        EXPECT_DOUBLE_EQ(model->FindPrefragment(Celement(19, 28), byWidths), lineMass) << method;
        EXPECT_TRUE(byWidths.IsSameNucleus(line));
    }
    // With a free choice the widths pick a path of positive probability.
    MethodApf = 1;
    const double climbed = model->FindPrefragment(Celement(14, 26), byWidths);
    EXPECT_GE(climbed, 40);
    EXPECT_LE(climbed, 48);
    EXPECT_GT(model->PathFactor, 0);
}

TEST_F(PrefragmentTest, LimitedExcitationDistributionMovesDown)
{
    // A hot prefragment at twice the limiting temperature: the distribution
    // moves to the limited energies.
    const Celement nucleus(20, 20);
    const double hot = nucleus.EnergyAtTemperature(2 * LimitingTemperature(40), false);
    SetExcitationGaussianForTest(hot, 0.1 * hot);
    model->LimitExcitationDistribution(nucleus); // setting off: unchanged
    EXPECT_NEAR(model->excitation->Mean(), hot, 0.01 * hot);
    ApplyLimitTemp = 1;
    model->LimitExcitationDistribution(nucleus);
    const double limited = nucleus.LimitExcitationByTemperature(hot);
    EXPECT_LT(limited, 0.5 * hot);
    EXPECT_NEAR(model->excitation->Mean(), limited, 0.15 * limited);
}

TEST_F(PrefragmentTest, FastAbrasionIsTheRingTimesTheCombinatorialFactor)
{
    EXPECT_EQ(FastAbrasionCS(44, 18, 48, 20, 9, 4), 0); // no models yet
    CreatePrefragmentModels();
    double above, here;
    const double ring = model->AbrasionCS(44, above, here, true); // same beam, target and settings
    ASSERT_GT(ring, 0);
    EXPECT_NEAR(FastAbrasionCS(44, 18, 48, 20, 9, 4),
                ring * double(PrefragmentCombinatorialFactor(44, 18, 48, 20, 9, 4)), 1e-12 * ring);
    ReleasePrefragmentModels();
}

namespace {

// Everything a search leaves behind: its answer, the nucleus found, the
// previous nucleus of the climb, the path results and the model's last
// evaluation.
std::vector<double> Search(PrefragmentModel &m, const Celement &fragment)
{
    Celement result;
    const double answer = m.FindPrefragment(fragment, result);
    return {answer,
            double(result.Z),
            double(result.N),
            m.previous ? double(m.previous->Z) : -1.0,
            m.previous ? double(m.previous->N) : -1.0,
            m.PathProbability,
            m.PathFactor,
            m.PrefragmentCS,
            m.WeightedPrefragmentCS,
            m.PrefragmentExcitation,
            m.lastMass,
            m.surfaceTerm,
            m.impactParameter,
            m.ChT,
            m.ChP,
            m.width};
}

} // namespace

TEST_F(PrefragmentSearchTest, KeptAnswersOfAScopeAreThoseOfTheSearch)
{
    // One sequence of searches, other evaluations of the model and setting
    // changes, run by a model without a scope and by one within a scope:
    // every outcome is the same to the bit, and repeats within the scope,
    // also from another last evaluation of the model, were answered from the
    // kept answers. With the surface excitation the search evaluates the
    // model; with 14 MeV per removed nucleon it does not.
    const Celement silicon(14, 26), sulphur(16, 26);
    const auto run = [&](PrefragmentModel &m) {
        std::vector<std::vector<double>> out;
        MethodApf = 1;
        for (int repeat = 0; repeat < 3; ++repeat) out.push_back(Search(m, silicon));
        out.push_back(Search(m, sulphur));
        for (double A : {45.0, 45.0, 30.0}) {
            m.MeanExcitation(A, false, false, true, false);
            out.push_back(Search(m, silicon));
        }
        MethodApf = 0; // a changed setting is searched anew
        out.push_back(Search(m, silicon));
        ChannelSwitches[Channel3He] = !ChannelSwitches[Channel3He];
        out.push_back(Search(m, silicon));
        ChannelSwitches[Channel3He] = !ChannelSwitches[Channel3He];
        out.push_back(Search(m, silicon));
        return out;
    };
    for (int excitation : {0, 1}) {
        ExcitationApf = excitation;
        PrefragmentModel plainModel(&ExcitationOptions), scoped(&ExcitationOptions);
        const std::vector<std::vector<double>> plain = run(plainModel);
        EXPECT_EQ(plainModel.keptAnswersGiven, 0u);
        std::vector<std::vector<double>> kept;
        {
            const PrefragmentSearchScope scope;
            kept = run(scoped);
        }
        EXPECT_GE(scoped.keptAnswersGiven, 5u) << excitation;
        ASSERT_EQ(kept.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(std::memcmp(kept[i].data(), plain[i].data(), sizeof(double) * plain[i].size()), 0)
                << "excitation model " << excitation << ", search " << i;
        // Outside the scope nothing is kept.
        const unsigned given = scoped.keptAnswersGiven;
        Search(scoped, silicon);
        Search(scoped, silicon);
        EXPECT_EQ(scoped.keptAnswersGiven, given);
    }
}
