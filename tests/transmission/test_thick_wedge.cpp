// A thick aluminium wedge behind a dispersive stage: the spreads of the
// fragment behind the layer, traced event by event and carried by the
// analytical transport, against an independent integration of the
// energy-loss library's rates along the path; and the transmissions of the
// two methods through the start-up chain (two dipoles with momentum
// dispersion, the wedge between them), the slits of the first dipole closed
// to +-10 mm so that it selects a momentum window that the wedge widens.
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "matter/stopping/straggling.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "transmission/mc_particle.h"
#include "transmission/mc_transmission.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/target_momentum_integration.h"
#include "tests/support/thick_layer_integration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class ThickLayerTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->loss_reaction = 0;
        RandomState = 4711;
        RandomDrawCounter = 0;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
};

// The program as it starts (its chain: Target, Stripper, Dipole 1, Wedge 1,
// Dipole 2 and seven silicon detectors; 48Ca at 140 MeV/u, 42S) with the
// AME2016 masses.
class StartUpChainTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitReactionModels();
        InitKeyChoicesAndGates();
        MassTables = masses;
        RandomState = 12345;
        RandomDrawCounter = 0;
    }
    void TearDown() override
    {
        ReleaseCrossSectionDispatcher();
        ClearResultTable();
        MassTables = nullptr; // the suite's tables are not the release's to free
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        Ame2016MassesTest::TearDown();
    }
    // 42S made in the target only, carried by the analytical transport: its
    // momentum at the stripper is StripperBlock->ExitMomentum.
    static void TransportSulphurFromTheTarget()
    {
        Ccalc row(16, 26);
        row.EnsureStages();
        row.SetResultsToOne();
        row.values[Ccalc::TargetCrossSectionColumn] = 1;
        row.values[Ccalc::StripperCrossSectionColumn] = 0;
        row.SetReaction(0);
        row.Transport(nullptr, nullptr, 0, false, false);
    }
    // Mean and r.m.s. momentum at the stripper of the 42S ions traced from the
    // target (of `events` started; n < 0 when the run could not be prepared).
    struct TracedMomentum
    {
        double mean = 0, sigma = 0;
        int n = -1;
    };
    static TracedMomentum TraceSulphurToStripper(int events)
    {
        BLOCK *S = StripperBlock;
        MCtransmission run(Ccalc(16, 26), 0, MClocation(9, S, S, S), MClocation(7, S, S, S), nullptr, false,
                           false);
        TracedMomentum traced;
        if (run.Prepare() != 1) return traced;
        double s1 = 0, s2 = 0;
        traced.n = 0;
        for (int i = 0; i < events; ++i) {
            double p, E;
            if (run.TraceEvent(p, E) < 0) continue;
            s1 += p;
            s2 += p * p;
            ++traced.n;
        }
        if (traced.n > 0) {
            traced.mean = s1 / traced.n;
            traced.sigma = std::sqrt(std::max(s2 / traced.n - traced.mean * traced.mean, 0.0));
        }
        return traced;
    }
};

} // namespace

// 42S16+ entering 600 and 1000 mg/cm2 of aluminium at 100 MeV/u (as behind
// the first dipole of the start-up chain) leaves with a fifth to a third less
// energy. Traced with energy and angular straggling (2 x 10^4 ions, the
// statistical error of a width about 0.5 %), and as the analytical transport
// takes them (the stepped energy straggling of each point, the angular
// straggling along the path), the widths keep within 2 % of the integration.
TEST_F(ThickLayerTest, SpreadsBehindAThickLayerFollowTheRatesAlongThePath)
{
    const Creglage ion(16, 26, 16);
    Compound al(13, 1000, 3);
    for (double t : {600.0, 1000.0}) {
        SCOPED_TRACE(t);
        const ThickLayerSpreads ref = IntegrateThroughLayer(ion, al, 100, t);
        ASSERT_LT(ref.energy, 85);
        MCparticle p;
        const int n = 20000;
        double s1 = 0, s2 = 0, a2 = 0;
        for (int k = 0; k < n; ++k) {
            p.E = 100;
            p.position.Set(0, 0, 0);
            p.direction.Set(0, 0, 1);
            p.SetSpeedFromEnergy();
            ASSERT_GT(p.MatterPassage(ion, al, t, false, false), 0);
            s1 += p.E;
            s2 += p.E * p.E;
            const double x = 1000 * std::atan(p.direction.X() / p.direction.Z());
            a2 += x * x;
        }
        const double mean = s1 / n;
        EXPECT_NEAR(mean, ref.energy, 1e-3 * ref.energy);
        EXPECT_NEAR(std::sqrt(s2 / n - mean * mean), ref.energySigma, 0.02 * ref.energySigma);
        EXPECT_NEAR(std::sqrt(a2 / n), ref.angleSigma, 0.02 * ref.angleSigma);
        EXPECT_NEAR(ion.EnergyStraggling(100, al, t), ref.energySigma, 0.02 * ref.energySigma);
        EXPECT_NEAR(AngularStragglingAlongPath(ion, 100, al, t, -1), ref.angleSigma, 0.02 * ref.angleSigma);
    }
}

// The start-up chain retuned with the wedge 600 and 1000 mg/cm2 thick: the
// share of the 42S fragments that pass Dipole 2 by the tracer (6 x 10^4
// events) and by the analytical transport agree within three statistical
// errors and 2 %. Dipole 2 takes back the dispersion of Dipole 1, so the
// fragments reach its slits spread by how the wedge stretched the momentum
// window that the slits of Dipole 1 left.
TEST_F(StartUpChainTest, TracerAndAnalyticalAgreeBehindAThickWedge)
{
    BLOCK *d1 = StripperBlock->next, *wedge = d1->next, *d2 = wedge->next;
    ASSERT_EQ(wedge->kind, BLOCK::Wedge);
    ASSERT_TRUE(d2->IsSelecting());
    d1->ApertureX.Slits.SetSymmetricOpening(10, 0);
    d1->ApertureX.Slits.Use = 1;
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->threshold = 0;
    for (double t : {600.0, 1000.0}) {
        SCOPED_TRACE(t);
        static_cast<BLOCK_Compound *>(wedge)->SetThickness(t, 3);
        AssignBlockChargeStates();
        ResultColumnsLayout->Rebuild();
        ASSERT_EQ(TuneSpectrometer(), 1);
        Ccalc row(16, 26);
        row.EnsureStages();
        row.SetResultsToOne();
        row.values[Ccalc::TargetCrossSectionColumn] = 1; // (mb; the value does not enter)
        row.values[Ccalc::StripperCrossSectionColumn] = 0;
        row.SetReaction(0);
        row.Transport(nullptr, nullptr, 0, false, false);
        double analytical = 1;
        for (BLOCK *b = TargetBlock; b; b = b->next) {
            analytical *= b->Transmission(row.values);
            if (b == d2) break;
        }
        MCtransmission run(Ccalc(16, 26), 0, MClocation(0, d2, d2, d2), MClocation(2, d2, d2, d2), nullptr,
                           false, false);
        ASSERT_EQ(run.Prepare(), 1);
        ResetAllMcCounters();
        const int n = 60000;
        int passed = 0;
        for (int i = 0; i < n; ++i) {
            double x, y;
            passed += run.TraceEvent(x, y) >= 0;
            if (RandomDrawCounter > 9000000) RandomDrawCounter = 0;
        }
        const double p = double(passed) / n, sigma = std::sqrt(p * (1 - p) / n);
        ASSERT_GT(p, 0.2);
        EXPECT_NEAR(analytical, p, 3 * sigma + 0.02 * p);
    }
}

// Behind a thick target the fragments' angles are the ones they were made
// with: p_perp / p with the momentum at production, which is higher than the
// one they leave the target with. 42S from 48Ca at 140 MeV/u in 1000 mg/cm2
// of beryllium, no straggling, a beam without angular spread: the angle's
// r.m.s. in a plane is sigma_perp sqrt(<1/p^2>) over the depths of the
// reaction (uniform), p the fragment's momentum made by the beam at that
// depth (the velocity model of both methods), integrated here over 400
// depths; the analytical angle at the stripper keeps within 0.3 % of it
// (taken at the momentum made in the middle of the target it was 1 %
// narrow) and the traced one within 2 % (its statistics and its momentum
// drawn from the model's shape), while the momentum behind the target would
// make the angles some 8 % wider.
TEST_F(StartUpChainTest, AnglesBehindAThickTargetAreTheReactionsOwn)
{
    Compound &be = *TargetBlock->material;
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(1000, 3);
    OptionsRecord->strag_ang = 0;
    OptionsRecord->AngularStraggling = 3;
    (*BeamEmittance)[1] = (*BeamEmittance)[3] = 1e-7;
    AssignBlockChargeStates();
    ResultColumnsLayout->Rebuild();
    ASSERT_EQ(TuneSpectrometer(), 1);
    CreateCrossSectionDispatcher(nullptr);

    const Creglage ca(20, 28, 20);
    const Ccalc sulphur(16, 26);
    double parallel = 0;
    const double perp = Celement::TransverseMomentumWidth(sulphur, false, parallel);
    const int depths = 400;
    double inverse = 0, exitInverse = 0;
    for (int i = 0; i < depths; ++i) {
        const double x = (i + 0.5) * 1000.0 / depths;
        const double Eb = ca.EnergyAfter(140, be, x);
        const double made = EnergyFromVelocityRatio(Eb, VelocityRatioOf(*Projectile, sulphur, Eb, false));
        const double p = sulphur.MomentumFromEnergy(made);
        const double out = sulphur.MomentumFromEnergy(sulphur.EnergyAfter(made, be, 1000 - x));
        inverse += 1 / (p * p) / depths;
        exitInverse += 1 / (out * out) / depths;
    }
    const double expected = perp * std::sqrt(inverse) * 1000; // mrad
    ASSERT_GT(std::sqrt(exitInverse / inverse), 1.06);

    Ccalc row(16, 26);
    row.EnsureStages();
    row.SetResultsToOne();
    row.values[Ccalc::TargetCrossSectionColumn] = 1;
    row.values[Ccalc::StripperCrossSectionColumn] = 0;
    row.SetReaction(0);
    row.Transport(nullptr, nullptr, 0, false, false);
    ASSERT_NE(StripperBlock->ApertureY.Angle, nullptr);
    EXPECT_NEAR(StripperBlock->ApertureY.Angle->Sigma(), expected, 0.003 * expected);

    BLOCK *S = StripperBlock;
    MCtransmission run(Ccalc(16, 26), 0, MClocation(1, S, S, S), MClocation(3, S, S, S), nullptr, false,
                       false);
    ASSERT_EQ(run.Prepare(), 1);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 40000; ++i) {
        double x, y;
        if (run.TraceEvent(x, y) < 0) continue;
        sum += y * y;
        ++n;
    }
    ASSERT_GT(n, 30000);
    EXPECT_NEAR(std::sqrt(sum / n), expected, 0.02 * expected);
}

// Behind the production target the fragments' momenta spread by the
// reaction, by the depth of the reaction and by the beam's own spread, and a
// deviation made at a depth grows on the rest of the way, where the slower
// ions lose more energy (by S_exit / S_production). 42S from 48Ca at 140
// MeV/u in the start-up's 180 mg/cm2 of beryllium: the momentum distribution
// at the stripper, carried by the analytical transport and traced (2 x 10^4
// ions, the statistical error of a width about 0.5 %), against the
// independent integration over the reaction depths
// (target_momentum_integration.h): the mean momenta within 2e-4, the r.m.s.
// widths within 1.2 %, and the analytical share beyond +-1.5 % of the mean
// momentum (about 1.4 %) within 7 % of the integration's (the rest is the
// 64-interval grid's: the depth-to-energy box and its fold). Taken as made at
// the exit energy, the spreads came out 2.3 % narrower and that share 14 %
// smaller.
TEST_F(StartUpChainTest, MomentumBehindTheTargetCarriesTheSpreadsMadeInIt)
{
    AssignBlockChargeStates();
    ResultColumnsLayout->Rebuild();
    ASSERT_EQ(TuneSpectrometer(), 1);
    CreateCrossSectionDispatcher(nullptr);
    Creglage sulphur(16, 26, 16);
    const double window = 0.015;
    const double pMade = sulphur.MomentumFromEnergy(Projectile->energy);
    // The mean first, from a coarser integration; then the share about it.
    const TargetMomentumSpread first =
        IntegrateTargetMomentum(Creglage(*Projectile), sulphur, *TargetBlock->material, Projectile->energy,
                                0.0015, pMade, window, 10, 2, 200);
    const TargetMomentumSpread ref =
        IntegrateTargetMomentum(Creglage(*Projectile), sulphur, *TargetBlock->material, Projectile->energy,
                                0.0015, first.mean, window);
    ASSERT_GT(ref.outside, 0.005);

    TransportSulphurFromTheTarget();
    distribution &analytical = *StripperBlock->ExitMomentum;
    const double outside =
        1 - analytical.IntegralBetween(ref.mean * (1 - window), ref.mean * (1 + window), false) /
                analytical.IntegralBetween(0, 1e9, false);
    EXPECT_NEAR(analytical.Mean(), ref.mean, 2e-4 * ref.mean);
    EXPECT_NEAR(analytical.Sigma(), ref.sigma, 0.012 * ref.sigma);
    EXPECT_NEAR(outside, ref.outside, 0.07 * ref.outside);

    const TracedMomentum traced = TraceSulphurToStripper(20000);
    ASSERT_GT(traced.n, 19000);
    EXPECT_NEAR(traced.mean, ref.mean, 2e-4 * ref.mean);
    EXPECT_NEAR(traced.sigma, ref.sigma, 0.012 * ref.sigma);
}

// The same growth for the Gaussian momentum widths of Goldhaber and
// Morrissey with the velocities of Borrel and of Rami: behind 1000 mg/cm2 of
// beryllium (the fragments leave with a fifth less energy) the analytical
// width of the momentum at the stripper keeps within 2.5 % of the traced one
// (4 x 10^4 ions; the tracer makes every deviation at its depth and slows it
// out, as the integration of the test above). Taken as made at the exit
// energy, the analytical widths came out 8 % narrower.
TEST_F(StartUpChainTest, GaussianMomentumWidthsGrowOutOfAThickTarget)
{
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThickness(1000, 3);
    CreateCrossSectionDispatcher(nullptr);
    const struct
    {
        int velocity, width;
    } cases[] = {{1, 0}, {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.velocity * 10 + c.width);
        OptionsRecord->VelocityMethod = c.velocity;
        OptionsRecord->MomentumMethod = c.width;
        AssignBlockChargeStates();
        ResultColumnsLayout->Rebuild();
        ASSERT_EQ(TuneSpectrometer(), 1);
        TransportSulphurFromTheTarget();
        const double analytical = StripperBlock->ExitMomentum->Sigma();
        const TracedMomentum traced = TraceSulphurToStripper(40000);
        ASSERT_GT(traced.n, 30000); // some are lost by reactions in the thick target
        EXPECT_NEAR(analytical, traced.sigma, 0.025 * traced.sigma);
    }
}
