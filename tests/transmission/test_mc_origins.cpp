// Where the ions of a Monte-Carlo run come from: the reaction depth in a
// thin target and the stripper's share of the reactions, the beam itself,
// runs that cannot trace (ISOL) or have no product (production blocks),
// two-body products thrown backwards, and rays read from a file.
#include "tests/transmission/tracing_fixture.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/production_records.h"
#include "reactions/two_body_reaction.h"
#include "transmission/mc_input_rays.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class OriginsTest : public TracingTest
{
protected:
    void SetUp() override
    {
        TracingTest::SetUp();
        Layer(TargetBlock)->SetIngredientZ(0, 4, true);
        Layer(StripperBlock)->SetIngredientZ(0, 6, true);
        end = Drift(1);
    }
    BLOCK_Drift *end = nullptr;
    // Fragmentation with the EPAX 2.15 cross sections, released on tear-down.
    void Fragmentation()
    {
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2; // EPAX 2.15
        CreateCrossSectionDispatcher(nullptr);
        dispatcher = true;
    }
    void TearDown() override
    {
        if (dispatcher) ReleaseCrossSectionDispatcher();
        TracingTest::TearDown();
    }
    bool dispatcher = false;
    std::unique_ptr<MCtransmission> FragmentRun(int Z, int N, int code)
    {
        return std::make_unique<MCtransmission>(Ccalc(Z, N), code, MClocation(6, end, end, end),
                                                MClocation(7, end, end, end), nullptr, false, false);
    }
};

} // namespace

TEST_F(OriginsTest, ReactionDepthAndTheStrippersShare)
{
    Fragmentation();
    // 1 mg/cm2 of beryllium: the reaction depth is uniform, mean half the thickness.
    Layer(TargetBlock)->SetThickness(1, 3);
    auto run = FragmentRun(5, 6, 0);
    ASSERT_EQ(run->Prepare(), 1);
    ASSERT_NE(run->depthSampler, nullptr);
    ASSERT_GT(run->sigmaTarget, 0);
    const int n = 100000;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += run->depthSampler->Random();
    EXPECT_NEAR(sum / n, 0.5, 0.005);

    // With 1 mg/cm2 of carbon as stripper: the share of reactions in it is
    // sigma_s n_s / (sigma_t n_t + sigma_s n_s) (thin layers, no attenuation).
    Layer(StripperBlock)->SetThickness(1, 3);
    run = FragmentRun(5, 6, 0);
    ASSERT_EQ(run->Prepare(), 1);
    ASSERT_GT(run->sigmaStripper, 0);
    const double st = run->sigmaTarget * Layer(TargetBlock)->AtomsPerMillibarn();
    const double ss = run->sigmaStripper * Layer(StripperBlock)->AtomsPerMillibarn();
    const double expected = ss / (st + ss);
    int inStripper = 0;
    for (int i = 0; i < n; ++i) inStripper += run->depthSampler->Random() > 1;
    EXPECT_NEAR(inStripper / double(n), expected,
                0.01 * expected + 3 * std::sqrt(expected * (1 - expected) / n));

    // Traced: every event reaches the end with the fragment's energy.
    const Tally t = Run(*run, 2000);
    EXPECT_EQ(t.codes.at(1), 2000);
    ExpectBalancedCounters();
}

TEST_F(OriginsTest, BeamItselfCrossesTheTargetInFineSteps)
{
    Layer(TargetBlock)->SetThickness(0, 3);
    Layer(StripperBlock)->SetThickness(500, 3);
    auto run = BeamRun(MClocation(7, end, end, end), MClocation(0, end, end, end));
    EXPECT_EQ(run->depthSampler, nullptr);
    ASSERT_EQ(run->Prepare(), 2);
    double x, y;
    ASSERT_EQ(run->TraceEvent(x, y), 1);
    const int traced = run->SubStepsTaken;
    // The same layer crossed by a particle without fine steps takes half as many.
    MCparticle plain;
    plain.E = 100;
    plain.direction.Set(0, 0, 1);
    plain.SetSpeedFromEnergy();
    plain.MatterPassage(Creglage(6, 6, 6), *Layer(StripperBlock), 500, false, false);
    EXPECT_EQ(traced, 2 * plain.SubStepsTaken);
    EXPECT_NEAR(x, Creglage(6, 6, 6).EnergyAfter(100, *Layer(StripperBlock), 500), 1e-3);
}

TEST_F(OriginsTest, IsolAndProductionBlocksWithoutProduct)
{
    auto isol = FragmentRun(5, 6, 8);
    EXPECT_EQ(isol->Prepare(), 1);
    EXPECT_FALSE(isol->ready);
    double x = 3, y = 3;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(isol->TraceEvent(x, y), MCtransmission::NotReady);
    EXPECT_EQ(x, 0);

    auto production = FragmentRun(5, 6, 9);
    EXPECT_EQ(production->Prepare(), 1);
    const Tally t = Run(*production, 10);
    EXPECT_EQ(t.codes.at(MCtransmission::NoProductionSampler), 10);
    EXPECT_EQ(TargetBlock->McCounters.Losses[6], 10);
    ExpectBalancedCounters();
}

TEST_F(OriginsTest, TwoBodyProductThrownBackwardsHasNoEnergy)
{
    // Protons at 100 MeV on beryllium, elastic: a lab angle above 88.2
    // degrees comes from CM angles beyond about 96 degrees.
    delete Projectile;
    Projectile = new Cproj(1, 0, 1, 100, 1, 1);
    Layer(TargetBlock)->SetThickness(1, 3);
    for (int layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        BLOCK *where = layer == 0 ? TargetBlock : StripperBlock;
        if (layer == 1) {
            Layer(TargetBlock)->SetThickness(1e-6, 3);
            Layer(StripperBlock)->SetThickness(1, 3);
        }
        auto run = FragmentRun(1, 0, 7);
        run->twoBody = std::make_unique<TwoBodyReactionTable>(100, Celement(1, 0), *Layer(where)->material,
                                                              Celement(1, 0), Celement(4, 5));
        ASSERT_EQ(run->Prepare(), 1);
        const Tally t = Run(*run, 4000);
        const int code = layer == 0 ? MCtransmission::NoProductInTarget : MCtransmission::NoProductInStripper;
        ASSERT_TRUE(t.codes.count(code));
        EXPECT_GT(t.codes.at(code), 1000);
        EXPECT_EQ(where->McCounters.Losses[6], t.codes.at(code));
        ExpectBalancedCounters();
    }
}

TEST_F(OriginsTest, FissionProductsExcitationDrawnAboutItsValue)
{
    // A two-body split standing for a fission (code 3) with 20 MeV in the
    // ejectile: each event draws it as Gauss(20, FisEXsigma), at least 0;
    // the two-body code 7 keeps it.
    OptionsRecord->FisEXsigma = 5;
    Layer(TargetBlock)->SetThickness(1, 3);
    for (int code : {3, 7}) {
        SCOPED_TRACE(code);
        auto run = FragmentRun(6, 6, code);
        run->twoBody = std::make_unique<TwoBodyReactionTable>(
            100, Celement(6, 6), *Layer(TargetBlock)->material, Celement(6, 6), Celement(4, 5), 0, 0, 20, 0);
        ASSERT_EQ(run->Prepare(), 1);
        const int n = 2000;
        double sum = 0, sum2 = 0;
        for (int i = 0; i < n; ++i) {
            double x, y;
            run->TraceEvent(x, y);
            const double e = double(run->twoBody->ejectile.excitation);
            sum += e;
            sum2 += e * e;
        }
        const double mean = sum / n, sd = std::sqrt(sum2 / n - mean * mean);
        EXPECT_NEAR(mean, 20, code == 3 ? 4 * 5 / std::sqrt(double(n)) : 1e-9);
        EXPECT_NEAR(sd, code == 3 ? 5 : 0, code == 3 ? 0.3 : 1e-9);
        EXPECT_EQ(double(run->twoBody->residue.excitation), 0); // none set, none drawn
    }
}

TEST_F(OriginsTest, AbrasionFissionReactsAtTheFissileNucleusVelocity)
{
    // 238U at 100 MeV/u; class 0's fissile nucleus is lighter than the beam
    // and slower: with "Velocity" the split is computed at its energy.
    delete Projectile;
    Projectile = new Cproj(92, 146, 92, 100, 1, 1);
    Layer(TargetBlock)->SetThickness(1e-3, 3);
    AbrasionFissionSettings settings;
    AbrasionFissionSettings *saved = AbrasionFission;
    AbrasionFission = &settings;
    settings.Init();
    const double expected = settings.FragmentEnergy(0, 100);
    ASSERT_LT(expected, 100 - 0.05);
    for (int velocity : {0, 1}) {
        SCOPED_TRACE(velocity);
        OptionsRecord->AF_Velocity = velocity;
        auto run = FragmentRun(50, 82, 4);
        run->twoBody = std::make_unique<TwoBodyReactionTable>(
            100, Celement(92, 146), *Layer(TargetBlock)->material, Celement(50, 82), Celement(46, 69));
        ASSERT_EQ(run->Prepare(), 1);
        double x, y;
        run->TraceEvent(x, y);
        EXPECT_NEAR(double(run->twoBody->projectile.energyPerNucleon), velocity ? expected : 100, 1e-3);
    }
    AbrasionFission = saved;
}

TEST_F(OriginsTest, UserAngularDistributionGivesTheCentreOfMassAngles)
{
    // The same protons, their elastic angles from a user table peaked at 30
    // degrees in the centre of mass: no proton is thrown backwards.
    delete Projectile;
    Projectile = new Cproj(1, 0, 1, 100, 1, 1);
    Layer(TargetBlock)->SetThickness(1, 3);
    QTemporaryFile table;
    ASSERT_TRUE(table.open());
    table.write("! dCS/dOmega peaked at 30 degrees\n0 0\n29 0\n30 100\n31 0\n180 0\n");
    table.close();
    DiffCS diff;
    ASSERT_GT(diff.Load(table.fileName().toLocal8Bit().constData()), 0);
    CrossSectionList list;
    CrossSectionList *saved = UserCrossSections;
    UserCrossSections = &list;
    ASSERT_GE(list.AttachDiffCS(Celement(1, 0), 7, &diff), 0);
    auto run = FragmentRun(1, 0, 7);
    UserCrossSections = saved;
    ASSERT_NE(run->userAngleSampler, nullptr);
    run->twoBody = std::make_unique<TwoBodyReactionTable>(100, Celement(1, 0), *Layer(TargetBlock)->material,
                                                          Celement(1, 0), Celement(4, 5));
    ASSERT_EQ(run->Prepare(), 1);
    const Tally t = Run(*run, 2000);
    EXPECT_EQ(t.codes.at(1), 2000);
    // The laboratory angle of 30 degrees in the centre of mass of p + 9Be.
    const double lab = std::fabs(run->twoBody->LabAngle(30, 0));
    for (double x : t.x) ASSERT_LT(x, 1.1 * lab * 3.14159265 / 180 * 1000);
}

TEST_F(OriginsTest, RaysFileGivesItsValuesExactly)
{
    const QString saved = InputRaysFile;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("! Z N q X dX X' dX' Y dY Y' dY' E dE t dt\n"
               "6 6 6 1.5 3 -2.25 3 0.75 3 4.5 3 87.5 5 12 3\n"
               "8 8 7 -1 3 1 3 2 3 -3 3 120 5 0 3\n");
    file.close();
    InputRaysFile = file.fileName();
    OptionsRecord->outside_sigma = 0;
    OptionsRecord->outside_cikl = 0;
    BLOCK *S = StripperBlock;
    MCtransmission run;
    run.ion = std::make_unique<Ccalc>(6, 6);
    run.raysFromFile = true;
    run.start = MClocation(0, S, S, S);
    run.stop = MClocation(1, S, S, S);
    ASSERT_EQ(run.Prepare(), 100);
    double x, y;
    ASSERT_EQ(run.TraceEvent(x, y), 1);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_NEAR(y, -2.25, 1e-12);
    const double *v = S->McSnapshot;
    EXPECT_NEAR(v[2], 0.75, 1e-12);
    EXPECT_NEAR(v[3], 4.5, 1e-12);
    EXPECT_DOUBLE_EQ(v[7], 87.5);
    EXPECT_DOUBLE_EQ(v[16], 12);
    EXPECT_EQ(v[27], 6);
    ASSERT_EQ(run.TraceEvent(x, y), 1);
    EXPECT_DOUBLE_EQ(x, -1);
    EXPECT_EQ(S->McSnapshot[27], 8);
    EXPECT_EQ(S->McSnapshot[29], 7);
    EXPECT_EQ(run.TraceEvent(x, y), InputRaysEnd); // the file has ended
    InputRaysFile = saved;
}

TEST_F(OriginsTest, LossesInTheTargetAndTheStripperAroundTheReaction)
{
    Fragmentation();
    OptionsRecord->loss_reaction = 1;
    // Thick layers: ions are lost by nuclear reactions before and after the reaction point.
    Layer(TargetBlock)->SetThickness(2000, 3);
    Layer(StripperBlock)->SetThickness(2000, 3);
    auto run = FragmentRun(5, 6, 0);
    ASSERT_EQ(run->Prepare(), 1);
    const Tally t = Run(*run, 3000);
    auto count = [&](int code) { return t.codes.count(code) ? t.codes.at(code) : 0; };
    const int inTarget[] = {MCtransmission::BeamLostBeforeTarget, MCtransmission::ProductLostInTarget,
                            MCtransmission::BeamLostInTarget};
    const int inStripper[] = {MCtransmission::ProductLostInStripper, MCtransmission::BeamLostInStripper,
                              MCtransmission::ProductRestOfStripper};
    int target = 0, stripper = 0;
    for (int c : inTarget) {
        EXPECT_GT(count(c), 0) << c;
        target += count(c);
    }
    for (int c : inStripper) {
        EXPECT_GT(count(c), 0) << c;
        stripper += count(c);
    }
    // Reactions (5) and, for the slower product in the stripper, stops (6).
    EXPECT_GT(TargetBlock->McCounters.Losses[5], 0);
    EXPECT_GT(StripperBlock->McCounters.Losses[5], 0);
    for (BLOCK *b : {TargetBlock, StripperBlock}) {
        const BlockMcCounters &c = b->McCounters;
        EXPECT_EQ(c.Losses[5] + c.Losses[6] + c.Losses[7], c.Losses[0]);
    }
    EXPECT_EQ(TargetBlock->McCounters.Losses[0], target);
    EXPECT_EQ(StripperBlock->McCounters.Losses[0], stripper);
    // The Stripper is entered by the ions that leave the Target, no others.
    EXPECT_EQ(StripperBlock->McCounters.Stages[0], TargetBlock->McCounters.Stages[1]);
    ExpectBalancedCounters();
}

TEST_F(OriginsTest, RayWithoutEnergyIsLostAtTheStart)
{
    const QString saved = InputRaysFile;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("6 6 6 0 0 0 0 0 0 0 0 1 10\n");
    file.close();
    InputRaysFile = file.fileName();
    OptionsRecord->outside_sigma = 1; // E drawn as Gauss(1, 10): below 0 about half the time
    OptionsRecord->outside_cikl = 1;
    MCtransmission run;
    run.ion = std::make_unique<Ccalc>(6, 6);
    run.raysFromFile = true;
    run.start = run.stop = MClocation(7, StripperBlock, StripperBlock, StripperBlock);
    ASSERT_EQ(run.Prepare(), 100);
    const Tally t = Run(run, 1000);
    ASSERT_TRUE(t.codes.count(MCtransmission::NoEnergyAtStart));
    EXPECT_NEAR(t.codes.at(MCtransmission::NoEnergyAtStart), 500, 80);
    EXPECT_EQ(TargetBlock->McCounters.Losses[6], t.codes.at(MCtransmission::NoEnergyAtStart));
    for (double x : t.x) EXPECT_GT(x, 0);
    ExpectBalancedCounters();
    InputRaysFile = saved;
}

TEST_F(OriginsTest, ProductionBlockDrawsFromItsProduct)
{
    // A reaction material behind the stripper, its product 11B with a flat
    // energy of 49..51 MeV/u, x' of 1..3 mrad and x of -4..-2 mm (no Y).
    delete end;
    auto *layer = static_cast<BLOCK_Compound_CS *>(Matter(100, 4));
    layer->ReactionMaterial = 1;
    end = Drift(0);
    ASSERT_EQ(NthReactionMaterial(0), layer);
    D2calc product(5, 6);
    auto flat = [](double a, double b) {
        auto d = std::make_unique<distribution>(a, b, 20);
        for (int i = 0; i <= 20; ++i) d->values[i] = 1;
        return d;
    };
    product.distributions.dist[SlotEnergy] = flat(49, 51);
    product.distributions.dist[SlotAngleX] = flat(1, 3);
    product.distributions.dist[SlotPositionX] = flat(-4, -2);
    product.distributions.dist[SlotAngleY].reset();
    product.distributions.dist[SlotPositionY].reset();
    ProductLists[0].AppendCopy(product);
    auto run = std::make_unique<MCtransmission>(Ccalc(5, 6), 9, MClocation(7, layer, layer, layer),
                                                MClocation(0, layer, layer, layer), nullptr, false, false);
    EXPECT_EQ(run->Prepare(), 1);
    const Tally t = Run(*run, 2000);
    ProductLists[0].Clear();
    ASSERT_EQ(t.codes.at(1), 2000);
    double sumE = 0;
    for (size_t i = 0; i < t.x.size(); ++i) {
        ASSERT_GE(t.x[i], 49);
        ASSERT_LE(t.x[i], 51);
        ASSERT_GE(t.y[i], -4);
        ASSERT_LE(t.y[i], -2);
        sumE += t.x[i];
    }
    EXPECT_NEAR(sumE / 2000, 50, 0.05);
    EXPECT_GE(layer->McSnapshot[1], 1); // x' of the last event
    EXPECT_LE(layer->McSnapshot[1], 3);
    EXPECT_EQ(layer->McSnapshot[2], 0);
    // The run starts at the production block: no block before it sees the product.
    EXPECT_EQ(layer->McCounters.Stages[0], 0);
    ExpectBalancedCounters();
}

TEST_F(OriginsTest, ConvolutionModelGivesTheProductMomentaItsOwnShape)
{
    Fragmentation();
    OptionsRecord->MomentumMethod = 3;
    Layer(TargetBlock)->SetThickness(1, 3);
    // Momenta (MeV/c) of 7Be made from the 12C beam, observed behind the target.
    auto run = std::make_unique<MCtransmission>(Ccalc(4, 3), 0, MClocation(9, end, end, end),
                                                MClocation(7, end, end, end), nullptr, false, false);
    ASSERT_EQ(run->Prepare(), 1);
    const std::vector<double> drawn = Run(*run, 100000).x;
    ASSERT_GT(drawn.size(), 99000u);
    const double n = double(drawn.size());

    // The model's parallel momentum distribution at the beam energy in the
    // middle of the target: its mean, r.m.s. and the share of its low tail.
    const double E = Creglage(6, 6, 6).EnergyAfter(100, *Layer(TargetBlock)->material, 0.5);
    const distribution &d = ConvolutionMomentumDistribution(Celement(4, 3, 4), E, -1, 1, false);
    double w0 = 0, w1 = 0, w2 = 0;
    for (int i = 0; i <= d.n; ++i) {
        const double p = d.Abscissa(i), w = d.values[i];
        w0 += w, w1 += w * p, w2 += w * p * p;
    }
    const double mean = w1 / w0, rms = std::sqrt(w2 / w0 - mean * mean);
    double tail = 0;
    for (int i = 0; i <= d.n; ++i)
        if (d.Abscissa(i) < mean - 2 * rms) tail += d.values[i];
    tail /= w0;

    double s1 = 0, s2 = 0, low = 0;
    for (double p : drawn) {
        s1 += p;
        s2 += p * p;
        low += p < mean - 2 * rms;
    }
    const double gotMean = s1 / n, gotRms = std::sqrt(s2 / n - gotMean * gotMean);
    // The drawn momenta follow the model's distribution (a Gaussian of gamma
    // times its width, as for the other width models, is some 10 % wider).
    EXPECT_NEAR(gotMean, mean, 4 * rms / std::sqrt(n));
    EXPECT_NEAR(gotRms, rms, 0.02 * rms);
    EXPECT_NEAR(low / n, tail, 4 * std::sqrt(tail / n) + 0.1 * tail);
}

// 42S made by a 48Ca beam at 140 MeV/u in beryllium, the convolution model
// of the parallel momentum; y' observed behind the target (no straggling, no
// beam emittance, so that each plane's angle is the reaction's p_perp / p).
//
// The independent figure: the transverse width of Van Bibber et al., Phys.
// Rev. Lett. 43 (1979) 840, sigma_perp^2 = sigma_par^2 + sigma_D^2 A_F (A_F -
// 1) / (A_P (A_P - 1)), sigma_D = 200 MeV/c, with the ions' masses (u) for
// the mass numbers and sigma_par the model's width in the projectile's frame:
// its Gaussian, 120 MeV/c sqrt(w t / (A_P - 1)) with the prefragment's mass t
// and the w = A_P - t nucleons it lost, times the square root of the Coulomb
// factor. The transverse momentum is not changed by the boost along the beam,
// and both its parts (the Fermi motion of the removed nucleons, the orbital
// motion) belong to the fragmentation in the projectile's frame: the same at
// every depth and every beam energy, without the model's Lorentz factor, its
// square root of beta and its tail, which shape the parallel distribution.
// y' rms = sigma_perp sqrt(<1/p^2>), integrated here over the reaction depths
// (uniform, 400 of them; the beam slowed to each by the energy-loss library)
// and over the model's momenta at the beam energy there. Without a
// prefragment model, as here, the fragment is its own prefragment (w = 6):
// 275 MeV/c, 326 with the orbital dispersion (taken from the model's
// laboratory width at 140 MeV/u it was 300, and it grew with the energy).
TEST_F(OriginsTest, ConvolutionModelGivesTheTransverseWidthOfTheOrbitalDispersion)
{
    struct Case
    {
        double thickness; // mg/cm2 of beryllium
        double expected;  // y' rms of the integration, mrad (a check of the integration itself)
    };
    const Case cases[] = {{1, 14.83}, {300, 15.19}, {1000, 16.30}};
    delete Projectile;
    Projectile = new Cproj(20, 28, 20, 140, 1, 1);
    Fragmentation();
    OptionsRecord->MomentumMethod = 3;
    const Creglage calcium(20, 28, 20), sulphur(16, 26, 16);
    const double mf = sulphur.IonMass(16), mp = calcium.IonMass(20);
    Celement prefragment;
    // (without a prefragment model the fragment is its own prefragment)
    const double made =
        ReferencePrefragmentModel ? ReferencePrefragmentModel->FindPrefragment(sulphur, prefragment) : 42;
    const double coulomb = sulphur.CoulombFactor(*Layer(TargetBlock)->material, 140);
    const double sigmaPar = 120 * std::sqrt((mp - made) * made / (mp - 1)) * std::sqrt(coulomb);
    const double sigmaPerp = std::sqrt(sigmaPar * sigmaPar + 200.0 * 200.0 * mf * (mf - 1) / (mp * (mp - 1)));
    double parallel = 0;
    EXPECT_NEAR(Celement::TransverseMomentumWidth(sulphur, false, parallel), sigmaPerp, 1e-6 * sigmaPerp);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.thickness);
        Layer(TargetBlock)->SetThickness(c.thickness, 3);
        const Compound &be = *Layer(TargetBlock)->material;
        const int depths = 400;
        double inverse = 0;
        for (int i = 0; i < depths; ++i) {
            const double E = calcium.EnergyAfter(140, be, (i + 0.5) / depths * c.thickness);
            const distribution &d = ConvolutionMomentumDistribution(sulphur, E, -1, 1, false);
            double w0 = 0, w2 = 0;
            for (int k = 0; k <= d.n; ++k) {
                const double p = d.Abscissa(k), w = d.values[k];
                if (p <= 0) continue;
                w0 += w;
                w2 += w / (p * p);
            }
            inverse += w2 / w0 / depths;
        }
        const double expected = sigmaPerp * std::sqrt(inverse) * 1000; // mrad
        EXPECT_NEAR(expected, c.expected, 0.01 * c.expected);

        auto run = std::make_unique<MCtransmission>(Ccalc(16, 26), 0, MClocation(3, end, end, end),
                                                    MClocation(9, end, end, end), nullptr, false, false);
        ASSERT_EQ(run->Prepare(), 1);
        const Tally t = Run(*run, 100000);
        const double n = double(t.x.size());
        ASSERT_GT(n, 99000);
        double s2 = 0;
        for (double a : t.x) s2 += a * a;
        // The statistical error of the r.m.s. is 0.22 %.
        EXPECT_NEAR(std::sqrt(s2 / n), expected, 0.01 * expected);
    }
}
