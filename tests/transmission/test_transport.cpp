// The walk of one fragment through the chain: the steps called per block
// kind, how lost, stopped and killed fragments zero the blocks behind them,
// the rate against the threshold, the delay block, the optics of solenoid
// chains and the per-set-up cache. The observer records the steps, keeps the
// target's and the stripper's matter factors at 1 and changes results where a
// case needs it.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "optics/block_delay.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "tests/core/nucleardata/ame2016_masses.h"
#include "tests/support/decay_mode_map.h"
#include "transmission/transverse_steps.h"
#include "transmission/tuning.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Call = std::pair<TransportStep, BLOCK *>;

class TransportWalkTest : public TransportTest
{
protected:
    std::vector<Call> calls;

    void SetUp() override
    {
        TransportTest::SetUp();
        Record();
    }
    // Records every step; the function given may change a step's result.
    // The matter of the target and the stripper leaves every factor 1: these
    // cases are about the walk and the rate, not about slowing in matter.
    void Record(std::function<double(TransportStep, BLOCK *, Ccalc &, double)> change = nullptr)
    {
        TransportStepObserver = [this, change](TransportStep s, BLOCK *b, Ccalc &f, double r) {
            calls.emplace_back(s, b);
            if (s == TransportStep::TargetMatter || s == TransportStep::StripperMatter)
                if (auto *m = dynamic_cast<BLOCK_Compound *>(b))
                    m->UnreactedFactor = m->ChargeStateFactor = m->UnstoppedFactor = 1;
            return change ? change(s, b, f, r) : r;
        };
    }
    std::vector<TransportStep> StepsAt(const BLOCK *b) const
    {
        std::vector<TransportStep> steps;
        for (const Call &c : calls)
            if (c.second == b) steps.push_back(c.first);
        return steps;
    }
    static BLOCK_Optic *Selecting(int kind, const char *name, double brho = 2)
    {
        auto *b = static_cast<BLOCK_Optic *>(MakeBlock(kind, name, nullptr));
        b->SetBrho(brho);
        return b;
    }
    static void EmptyTheSet()
    {
        distribution2 &I = Target()->TargetDistributionSet.Column(ColumnIntensity);
        for (int i = 0; i <= I.n; ++i) I.values[i] = 0;
    }
    double Run(Ccalc &f, bool fresh = false) { return f.Transport(nullptr, nullptr, 0, true, fresh); }
};

using S = TransportStep;

TEST_F(TransportWalkTest, EveryBlockKindCallsItsStepsInChainOrder)
{
    BLOCK *wedge = MakeBlock(BLOCK::Wedge, "W", nullptr);
    BLOCK *material = MakeBlock(BLOCK::Material, "M", nullptr);
    BLOCK *dipole = Selecting(BLOCK::Dipole, "D");
    BLOCK *drift = MakeBlock(BLOCK::Drift, "Q", nullptr);
    BLOCK *disabled = MakeBlock(BLOCK::Drift, "Off", nullptr);
    disabled->enabled = false;
    BLOCK *rotation = MakeBlock(BLOCK::Rotate, "R", nullptr);
    BLOCK *shift = MakeBlock(BLOCK::Shift, "S", nullptr);
    BLOCK *gfs = Selecting(BLOCK::GasFilledSeparator, "G");
    BLOCK *buncher = MakeBlock(BLOCK::RfBuncher, "B", nullptr);
    BLOCK *delay = MakeBlock(BLOCK::Delay, "Z", nullptr);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "F", nullptr);
    BLOCK *behind = MakeBlock(BLOCK::Drift, "After", nullptr);
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    f.values[behind->firstColumn] = 0.5; // marks a block the walk must not touch
    Record();
    EXPECT_GT(Run(f), 0);

    const std::vector<S> matter = {S::SpaceTransport, S::MatterTransport, S::MatterAngularSpread};
    const std::vector<S> optical = {S::AngularAcceptance, S::SpaceTransport, S::AngleTransport};
    // The gas rebuilds the separator's entering momenta from the set it slowed.
    const std::vector<S> gas = {S::AngularAcceptance, S::EntranceMomentumRebuild, S::GasTransport,
                                S::MatterAngularSpread, S::SpaceTransport, S::AngleTransport};
    const std::vector<std::pair<BLOCK *, std::vector<S>>> expected = {
        {TargetBlock, {S::TargetSpot, S::ReactionInTarget, S::TargetMatter}},
        {StripperBlock, {S::StripperMatter, S::MatterAngularSpread}},
        {wedge, matter},
        {material, matter},
        {dipole, optical},
        {drift, optical},
        {disabled, {}},
        {rotation, {S::Rotation}},
        {shift, {S::Shift}},
        {gfs, gas},
        // The buncher remaps the momenta: the block's exit momenta are rebuilt from the set.
        {buncher,
         {S::AngularAcceptance, S::SpaceTransport, S::ExitMomentumRebuild, S::CutFissionAngularMap,
          S::AngleTransport}},
        {delay, optical},
        {cup, {S::SpaceTransport}},
        {behind, {}},
    };
    for (const auto &[block, steps] : expected) EXPECT_EQ(StepsAt(block), steps) << block->name;
    // The blocks are visited in chain order.
    std::vector<BLOCK *> order;
    for (const Call &c : calls)
        if (order.empty() || order.back() != c.second) order.push_back(c.second);
    const std::vector<BLOCK *> chain = {TargetBlock, StripperBlock, wedge, material, dipole, drift,
                                        rotation,    shift,         gfs,   buncher,  delay,  cup};
    EXPECT_EQ(order, chain);
    // The Faraday cup ends the walk: the block behind it keeps its value.
    EXPECT_EQ(Col(f, behind, 0), 0.5);
    EXPECT_EQ(Col(f, cup, 0), 1);
    // Only the separator's gas takes its share (reactions in the helium).
    EXPECT_LT(Col(f, gfs, 0), 1);
    EXPECT_NEAR(f.values[Ccalc::TotalTransmissionColumn], Col(f, gfs, 0), 1e-12);
}

TEST_F(TransportWalkTest, ABlockThatLeavesNoContentZeroesTheBlocksBehindIt)
{
    BLOCK *d1 = Selecting(BLOCK::Dipole, "D1");
    BLOCK *q = MakeBlock(BLOCK::Drift, "Q", nullptr);
    BLOCK *off = MakeBlock(BLOCK::Drift, "Off", nullptr);
    BLOCK *d2 = Selecting(BLOCK::Dipole, "D2");
    BLOCK *m = MakeBlock(BLOCK::Material, "M", nullptr);
    off->enabled = false;
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    Record([](S s, BLOCK *b, Ccalc &, double r) {
        if (s == S::SpaceTransport && std::string(b->name) == "Q") EmptyTheSet();
        return r;
    });
    EXPECT_EQ(Run(f), 0);
    EXPECT_EQ(TransportAlive, 0);
    EXPECT_EQ(Col(f, d1, 0), 1);
    for (BLOCK *b : {q, d2, m}) EXPECT_EQ(Col(f, b, 0), 0) << b->name;
    EXPECT_TRUE(StepsAt(d2).empty());
    EXPECT_EQ(f.values[Ccalc::RateColumn], 0);
    EXPECT_TRUE(StepsAt(off).empty());
}

// The target's entrance set is the set at the entrance of the last block the
// walk entered, also when that block is matter: after a walk that ends in
// two silicon blocks it holds the set behind the first of them, not the set
// before the dipole.
TEST_F(TransportWalkTest, TheEntranceSetIsTheSetBeforeTheLastBlockEntered)
{
    Selecting(BLOCK::Dipole, "D1");
    auto *m1 = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M1", nullptr));
    auto *m2 = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M2", nullptr));
    m1->SetThickness(500, 0);
    m2->SetThickness(500, 0);
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    std::vector<double> beforeDipole, beforeM2;
    const auto energies = [] {
        const distribution2 &e = Target()->TargetDistributionSet.Column(ColumnEnergy);
        return std::vector<double>(e.values, e.values + e.n + 1);
    };
    Record([&](S s, BLOCK *b, Ccalc &, double r) {
        if (s == S::MatterAngularSpread && b == StripperBlock) beforeDipole = energies();
        // The energies M2's own slits step (off here) leaves as it found them.
        if (s == S::SpaceTransport && b == m2) beforeM2 = energies();
        return r;
    });
    EXPECT_GT(Run(f), 0);
    ASSERT_FALSE(beforeM2.empty());
    const distribution2 &entrance = Target()->TargetEntranceSet.Column(ColumnEnergy);
    ASSERT_EQ(entrance.n + 1, int(beforeM2.size()));
    // The 500 um of silicon slow the fragment: the two sets differ.
    EXPECT_LT(beforeM2[entrance.n / 2], beforeDipole[entrance.n / 2] - 1);
    double largest = 0;
    for (int i = 0; i <= entrance.n; ++i) largest = std::max(largest, std::fabs(entrance.values[i] - beforeM2[i]));
    EXPECT_LT(largest, 1e-9);
}

TEST_F(TransportWalkTest, ASelectingBlockWithoutRigidityStopsTheFragment)
{
    BLOCK *d1 = Selecting(BLOCK::Dipole, "D1", 0);
    BLOCK *q = MakeBlock(BLOCK::Drift, "Q", nullptr);
    Layout();
    Ccalc f = Fragment(16, 26, 1);
    Record();
    EXPECT_EQ(Run(f), 0);
    EXPECT_EQ(Col(f, d1, 0), 0);
    EXPECT_EQ(Col(f, d1, 1), 0); // X space
    EXPECT_EQ(Col(f, d1, 2), 0); // Y space
    EXPECT_EQ(Col(f, d1, 3), 1); // the angular factors stay
    EXPECT_EQ(Col(f, q, 0), 0);
    EXPECT_TRUE(StepsAt(d1).empty());
}

TEST_F(TransportWalkTest, AChargeChangeWithoutMatterKillsAtTheSecondSelectingBlock)
{
    BLOCK *d1 = Selecting(BLOCK::Dipole, "D1");
    BLOCK *q = MakeBlock(BLOCK::Drift, "Q", nullptr);
    BLOCK *d2 = Selecting(BLOCK::Dipole, "D2");
    BLOCK *q2 = MakeBlock(BLOCK::Drift, "Q2", nullptr);
    Layout();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    // The fresh row has no cross section: the rate threshold is set aside.
    IgnoreRateThreshold = 1;
    Ccalc f = Fragment(16, 26, 1);
    f.stageCharges[1] = 15;
    Record();
    EXPECT_EQ(Run(f, true), 0);
    EXPECT_EQ(Col(f, d1, 0), 1);
    EXPECT_EQ(Col(f, q, 0), 1);
    for (int j = 0; j <= 4; ++j) EXPECT_EQ(Col(f, d2, j), 0) << "column +" << j;
    EXPECT_EQ(Col(f, q2, 0), 0);

    // Without the fresh-row flag the charges are taken as given.
    Ccalc g = Fragment(16, 26, 1);
    g.stageCharges[1] = 15;
    EXPECT_GT(Run(g, false), 0);
    EXPECT_EQ(g.q, 15); // the last stage's charge
    // Matter between the two that computes a charge ratio lets it pass.
    MakeBlock(BLOCK::Material, "M", d1);
    Layout();
    Record([](S s, BLOCK *, Ccalc &, double r) { return s == S::ChargeStateFraction ? 1 : r; });
    Ccalc h = Fragment(16, 26, 1);
    h.stageCharges[1] = 15;
    EXPECT_GT(Run(h, true), 0);
}

TEST_F(TransportWalkTest, DelayBlockFactors)
{
    // 9B, whose half-life the models give from the AME2016 masses (the beta
    // table and the data base empty): the shorter of 1e-4 s and the proton
    // emission model.
    const std::unique_ptr<MassTableSet> masses(NewAme2016MassTables());
    MassTableSet *savedMasses = MassTables;
    DBaseFile *savedDataBase = NuclideDataBase;
    NuclideValueTable *savedBeta = BetaHalfLifeTable;
    const int savedLevel = InitLevel;
    MassTables = masses.get();
    NuclideDataBase = nullptr;
    const std::unique_ptr<NuclideValueTable> beta(new NuclideValueTable(nullptr, 0, false));
    beta->extrapolate = false;
    BetaHalfLifeTable = beta.get();
    InitLevel = 2;

    Selecting(BLOCK::Dipole, "D1");
    auto *delay = static_cast<BLOCK_Delay *>(MakeBlock(BLOCK::Delay, "Z", nullptr));
    Layout();
    Ccalc f = Fragment(5, 4, 1);
    const double halfLife = f.HalfLifeEstimate(2, nullptr, nullptr);
    EXPECT_GT(halfLife, 0);
    // A hold-up time of one half-life: exp(-0.693) = 0.5000 within 1e-3.
    delay->TimeRecord.Use = 1;
    for (EfficiencyTerm &t : delay->TimeRecord.Terms) t.v = halfLife;
    delay->EfficiencyRecord.Use = 1;
    for (EfficiencyTerm &t : delay->EfficiencyRecord.Terms) t.v = 40;
    delay->RateRecord.Use = 1;
    // The working row is left as it was by the rate up to the block.
    WorkingRow->SetResultsToOne();
    WorkingRow->values[Ccalc::RateColumn] = 123;
    const Ccalc before(*WorkingRow);
    Run(f);
    EXPECT_NEAR(Col(f, delay, 5), 0.5, 1e-3);
    EXPECT_EQ(Col(f, delay, 6), 0.4);
    EXPECT_EQ(Col(f, delay, 7), 1); // no efficiency table: 1
    EXPECT_NEAR(Col(f, delay, 0), Col(f, delay, 5) * 0.4, 1e-12);
    for (int c = 0; c < WorkingRow->valueCount; ++c) EXPECT_EQ(WorkingRow->values[c], before.values[c]);

    MassTables = savedMasses;
    NuclideDataBase = savedDataBase;
    BetaHalfLifeTable = savedBeta;
    InitLevel = savedLevel;
}

class TransportRateTest : public TransportWalkTest
{
protected:
    BLOCK *dipole = nullptr;
    void SetUp() override
    {
        TransportWalkTest::SetUp();
        dipole = Selecting(BLOCK::Dipole, "D1");
        MakeBlock(BLOCK::Drift, "Q", nullptr);
        Layout();
    }
    // The dipole keeps the given fraction in X.
    void DipoleKeeps(double fraction)
    {
        Record([this, fraction](S s, BLOCK *b, Ccalc &, double r) {
            if (s == S::SpaceTransport && b == dipole) b->ApertureX.SlitFactor = fraction;
            return r;
        });
    }
};

TEST_F(TransportRateTest, RateByHand)
{
    // 10 mb in 180 mg/cm2 of beryllium (1.2028e-5 atoms per mb) with a 1 pnA
    // beam (6.2415e9 per second) and every factor 1: 7.507e5 per second.
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(Run(f), 1);
    const double rate = f.values[Ccalc::RateColumn];
    EXPECT_NEAR(rate, 7.507e5, 1e2);
    EXPECT_EQ(f.values[Ccalc::ReactionTotalColumn], rate);

    // Linear in the intensity and in each block factor.
    Projectile->SetIntensity(3, 1);
    Ccalc g = Fragment(16, 26, 10);
    Run(g);
    EXPECT_NEAR(g.values[Ccalc::RateColumn], 3 * rate, rate * 1e-12);
    DipoleKeeps(0.25);
    Ccalc h = Fragment(16, 26, 10);
    EXPECT_EQ(Run(h), 0.25);
    EXPECT_NEAR(h.values[Ccalc::RateColumn], 0.75 * rate, rate * 1e-12);

    // A stripper adds sigma_s n_s: 20 mb in 10 mg/cm2 of beryllium.
    Projectile->SetIntensity(1, 1);
    Record();
    Stripper()->SetThickness(10, 1);
    Ccalc s = Fragment(16, 26, 10, 20);
    Run(s);
    const double ns = Stripper()->AtomsPerMillibarn();
    EXPECT_NEAR(ns, 0.010 / 9.012182 * 6.02214076e23 * 1e-27, ns * 1e-4);
    EXPECT_NEAR(s.values[Ccalc::RateColumn], rate + 20 * ns * Projectile->intensity[2], rate * 1e-12);
}

TEST_F(TransportRateTest, TheUnreactedBeamHasTheProductionFactorOne)
{
    for (double sigma : {0.0, 1.0, 1e6}) {
        Ccalc beam = Fragment(20, 28, sigma, sigma);
        EXPECT_EQ(Run(beam), 1);
        EXPECT_NEAR(beam.values[Ccalc::RateColumn], Projectile->intensity[2], 1e-3) << sigma;
        EXPECT_TRUE(beam.GetBeamFlag());
    }
    // Another mechanism: the same nucleus is a reaction product.
    OptionsRecord->Reaction = 1;
    Ccalc fused = Fragment(20, 28, 0, 1e-3); // a row that holds its cross sections
    EXPECT_EQ(Run(fused), 0);
    EXPECT_FALSE(fused.GetBeamFlag());
}

TEST_F(TransportRateTest, Threshold)
{
    // Below the threshold only at the end: 0 returned, the rate kept in column 0.
    DipoleKeeps(1e-6);
    OptionsRecord->threshold = 1;
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(Run(f), 0);
    EXPECT_NEAR(f.values[Ccalc::RateColumn], 0.7507, 1e-3);
    IgnoreRateThreshold = 1;
    Ccalc g = Fragment(16, 26, 10);
    EXPECT_EQ(Run(g), 1e-6);
    IgnoreRateThreshold = 0;

    // Below it already behind the stripper: no walk, rate 0.
    OptionsRecord->threshold = 1e6;
    calls.clear();
    Ccalc h = Fragment(16, 26, 10);
    EXPECT_EQ(Run(h), 0);
    EXPECT_EQ(h.values[Ccalc::RateColumn], 0);
    EXPECT_TRUE(StepsAt(dipole).empty());
}

TEST_F(TransportRateTest, NotProducedZeroesTheChainFromTheTarget)
{
    Record([](S s, BLOCK *, Ccalc &, double r) { return s == S::ReactionInTarget ? 0 : r; });
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(Run(f), 0);
    EXPECT_EQ(f.values[Ccalc::RateColumn], 0);
    for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabled(b)) EXPECT_EQ(Col(f, b, 0), 0) << b->name;
    EXPECT_TRUE(StepsAt(StripperBlock).empty());
}

TEST_F(TransportRateTest, WithoutTheRateTheFragmentIsRestored)
{
    DipoleKeeps(0.5);
    Ccalc f = Fragment(16, 26, 10);
    f.values[Ccalc::TotalTransmissionColumn] = 0.125;
    f.values[dipole->firstColumn] = 0.75;
    EXPECT_EQ(f.Transport(nullptr, nullptr, 0, false, false), 0.125);
    EXPECT_EQ(Col(f, dipole, 0), 0.75);
    // The blocks keep this transport's factors for the plots.
    EXPECT_EQ(dipole->ApertureX.SlitFactor, 0.5);
}

TEST_F(TransportRateTest, ADistributionRequestEndsAtItsBlock)
{
    DistributionSet request;
    request.block = StripperBlock;
    Record();
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(f.Transport(nullptr, &request, 0, true, false), 0);
    EXPECT_TRUE(request.HasContent());
    EXPECT_EQ(request.block, StripperBlock);
    EXPECT_TRUE(StepsAt(dipole).empty());
}

// The angle width a request at the stripper publishes for the plots' titles
// is the transported fragment's: the sigma of its angles at the stripper as
// this transport leaves them, the same whichever fragment went before (the
// width was taken before the stripper's angle step filled the angles, so the
// first transport showed the flat +-1000 mrad the angles start with, 849
// mrad, and every later one its predecessor's).
TEST_F(TransportRateTest, TheStrippersAngleWidthIsTheTransportedFragments)
{
    Stripper()->SetThickness(100, 1);
    Layout();
    struct Shown
    {
        double published, own;
    };
    auto transport = [this](int Z, int N) {
        DistributionSet request;
        request.block = StripperBlock;
        Ccalc f = Fragment(Z, N, 10);
        f.Transport(nullptr, &request, 0, true, false);
        EXPECT_TRUE(request.HasContent()) << Z << " " << N;
        return Shown{DeliveredValues.AngleWidth[0], StripperBlock->ApertureX.Angle->SigmaFromFWHM(nullptr)};
    };
    const Shown light = transport(10, 14); // 24Ne first
    const Shown heavy = transport(16, 26); // then 42S
    const Shown again = transport(10, 14); // 24Ne behind 42S
    for (const Shown &s : {light, heavy, again}) {
        EXPECT_GT(s.own, 1);
        EXPECT_LT(s.own, 200); // far below the flat start's 849 mrad
        EXPECT_NEAR(s.published, s.own, 1e-9 * s.own);
    }
    // The lighter fragment takes more of the beam's transverse momentum
    // per unit of its own: its angles are wider.
    EXPECT_GT(light.own, 1.05 * heavy.own);
    EXPECT_NEAR(again.published, light.published, 1e-9 * light.published);
}

TEST_F(TransportRateTest, ThePlotSourceSeesEveryOpticalAndMatterBlock)
{
    struct Source : TransportPlotSource
    {
        std::vector<BLOCK *> seen;
        int TakeBlock(BLOCK *b) override
        {
            seen.push_back(b);
            return 0;
        }
    } source;
    Ccalc f = Fragment(16, 26, 10);
    f.Transport(&source, nullptr, 0, true, false);
    EXPECT_EQ(source.seen, (std::vector<BLOCK *>{dipole, LastBlock}));
}

TEST_F(TransportRateTest, SecondaryReactionsFoldIntoATinyCrossSection)
{
    SecondaryReactions = 1;
    CurrentSecondaryReactionCache().keyMechanism = 0;
    CurrentSecondaryReactionCache().Store(Celement(16, 26), 1e3);
    OptionsRecord->threshold = 0;
    // 0 < sigma < 1e-98: the coefficient is folded into the cross section.
    Ccalc f = Fragment(16, 26, 1e-100);
    f.values[TargetBlock->firstColumn + 8] = 7; // the row's value is replaced
    Run(f);
    EXPECT_NEAR(f.values[Ccalc::TargetCrossSectionColumn], 1e-97, 1e-110);
    EXPECT_EQ(Col(f, TargetBlock, 8), 1);
    EXPECT_TRUE(f.folded);
    // A cross section of 0 stays 0; the coefficient stays in the target's column.
    // (The stripper's keeps the row from having its cross sections computed.)
    Ccalc g = Fragment(16, 26, 0, 1e-3);
    Run(g);
    EXPECT_EQ(g.values[Ccalc::TargetCrossSectionColumn], 0);
    EXPECT_DOUBLE_EQ(Col(g, TargetBlock, 8), 1e3); // read off the factor-versus-thickness grid
    EXPECT_FALSE(g.folded);
    // A cache built for another mechanism is not used.
    CurrentSecondaryReactionCache().keyMechanism = 1;
    Ccalc h = Fragment(16, 26, 1e-100);
    Run(h);
    EXPECT_EQ(h.values[Ccalc::TargetCrossSectionColumn], 1e-100);
}

// A cache computed for the fragment (42S from 48Ca in the 180 mg/cm2
// beryllium target): the walk's target coefficient is its factor.
TEST_F(TransportRateTest, AComputedSecondaryCacheGivesTheTargetCoefficient)
{
    InstalledDecayModeMap chart;
    ASSERT_TRUE(chart.loaded);
    CreateCrossSectionDispatcher(nullptr);
    const int32_t savedLevel = InitLevel; // the work raises the start-up level
    InitSecondaryReactionWork(false);
    InitLevel = savedLevel;
    SecondaryReactions = 1;
    SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
    int count = 0;
    ASSERT_GT(cache.Calculate(nullptr, *TargetBlock->material, 0, count), 0);
    ASSERT_TRUE(cache.BuiltFor(0));
    const double factor = cache.Factor(Celement(16, 26));
    EXPECT_GT(factor, 1);
    Ccalc f = Fragment(16, 26, 1e-3);
    Run(f);
    EXPECT_DOUBLE_EQ(Col(f, TargetBlock, 8), factor);
    ReleaseSecondaryReactionWork(false);
    ReleaseCrossSectionDispatcher();
}

TEST_F(TransportRateTest, ProductsOfAProductionBlockStartThere)
{
    auto *m = static_cast<BLOCK_Compound_CS *>(MakeBlock(BLOCK::Material, "P", nullptr));
    m->ReactionMaterial = 1;
    m->SetThickness(100, 1);
    BLOCK *after = MakeBlock(BLOCK::Drift, "Q2", nullptr);
    Layout();
    OptionsRecord->Reaction = 9;
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_EQ(Run(f), -777); // no product entry
    // The product's yield is its rate at the block.
    D2calc product(Celement(16, 26));
    product.meanCrossSection = 10;
    product.energy = 100;
    product.yield = 1e4;
    product.distributions.dist[SlotEnergy]->SetGaussian(-5, 5, 100, 1);
    ProductLists[0].AppendCopy(product);
    Record();
    Ccalc g = Fragment(16, 26, 10);
    // The target's unreacted factor carries the yield: total transmission yield / (sigma n I).
    EXPECT_NEAR(Run(g), 1e4 / (10 * m->AtomsPerMillibarn() * Projectile->intensity[2]), 1e-12);
    EXPECT_EQ(StepsAt(m), (std::vector<S>{S::ExitMomentumRebuild, S::ProductionStart}));
    EXPECT_FALSE(StepsAt(after).empty());
    EXPECT_TRUE(StepsAt(dipole).empty());
    EXPECT_NEAR(g.values[Ccalc::RateColumn], 1e4, 1e-6);

    // A fragment of the target passing the production block is recorded
    // there; the dipole before it is tuned to the fragment.
    OptionsRecord->Reaction = 0;
    ASSERT_EQ(TuneSpectrometer(), 1);
    calls.clear();
    Ccalc h = Fragment(16, 26, 10);
    Run(h);
    const std::vector<S> production = {S::SpaceTransport,      S::ProductionEntrance,  S::ExitMomentumRebuild,
                                       S::MatterTransport,     S::ProductionExit,      S::MatterAngularSpread,
                                       S::ProductionPrimary};
    EXPECT_EQ(StepsAt(m), production);
}

TEST_F(TransportRateTest, CalculateAndStoreKeepsTheSettingAndOpticsOfASolenoidChain)
{
    auto *solenoid = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Solenoid, "L", nullptr));
    solenoid->SetLength(1, false);
    Layout();
    RecalcBlockOptics();
    auto matrices = [] {
        std::vector<double> m;
        for (BLOCK *b = FirstBlock; b; b = b->next)
            if (BlockMatrixFeature *f = b->MatrixFeature())
                for (int i = 0; i < 6; ++i)
                    for (int j = 0; j < 6; ++j) m.push_back(f->Cumulative(i, j));
        return m;
    };
    const std::vector<double> before = matrices();
    const Creglage setting(*SettingFragment);
    int seenZ = 0;
    Record([&seenZ](S s, BLOCK *, Ccalc &, double r) {
        if (s == S::AngleTransport) seenZ = SettingFragment->Z;
        return r;
    });
    Ccalc f = Fragment(18, 22, 10);
    EXPECT_TRUE(f.CalculateAndStore(false));
    EXPECT_EQ(seenZ, 18);
    EXPECT_EQ(SettingFragment->Z, setting.Z);
    EXPECT_EQ(SettingFragment->N, setting.N);
    EXPECT_EQ(matrices(), before);
    EXPECT_EQ(ResultTableLast, 0);
}

TEST_F(TransportRateTest, CalculateAndStoreStoresRowsWithARate)
{
    Ccalc f = Fragment(16, 26, 10);
    EXPECT_TRUE(f.CalculateAndStore(false));
    ASSERT_EQ(ResultTableLast, 0);
    EXPECT_NEAR(ResultRateSum, 7.507e5, 1e2);
    // A rate below the threshold: the row is not stored.
    OptionsRecord->threshold = 1e9;
    Ccalc g = Fragment(17, 26, 10);
    EXPECT_FALSE(g.CalculateAndStore(false));
    EXPECT_EQ(ResultTableLast, 0);
}

TEST_F(TransportRateTest, TheSetUpCacheFollowsBeamChainAndSlits)
{
    const unsigned g0 = CurrentTransportSetup().generation;
    EXPECT_EQ(CurrentTransportSetup().generation, g0);
    struct Change
    {
        const char *what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"beam energy", [] { Projectile->energy = 100; }},
        {"beam intensity", [] { Projectile->SetIntensity(2, 1); }},
        {"target thickness", [] { Target()->SetThickness(200, 1); }},
        {"slit", [this] { dipole->ApertureX.Slits.SetSymmetricOpening(5, 0); }},
        {"enabled", [] { LastBlock->enabled = false; }},
        {"mechanism", [] { OptionsRecord->Reaction = 1; }},
    };
    unsigned last = g0;
    for (const Change &c : changes) {
        c.apply();
        const unsigned now = CurrentTransportSetup().generation;
        EXPECT_NE(now, last) << c.what;
        last = now;
    }
    // The rate follows a changed target at once.
    OptionsRecord->Reaction = 0;
    Ccalc f = Fragment(16, 26, 10);
    Run(f);
    EXPECT_NEAR(f.values[Ccalc::RateColumn], 10 * Target()->AtomsPerMillibarn() * Projectile->intensity[2],
                1e-3);
}

// A 20 m drift, an RF separator (0.7 m electrodes, 1.5 m drift after,
// 2000 kV/m at 20 MHz, deflecting in X) and a slit block of zero length
// behind the stripper, with the beam spot of TargetBeamTest. No selecting
// block stands before the separator, so its rigidity comes from the setting
// fragment's own pass through target and stripper, asked in the middle of
// the walk, with the momentum service the program installs.
class SeparatorBehindStripperTest : public TargetBeamTest
{
protected:
    SettingMomentumFunction savedService = nullptr;
    BLOCK *drift = nullptr;
    BLOCK_Kicker *kicker = nullptr;
    BLOCK *slits = nullptr;

    void SetUp() override
    {
        TargetBeamTest::SetUp();
        savedService = SettingMomentumService;
        SettingMomentumService = SettingFragmentMomentumOf;
        drift = MakeBlock(BLOCK::Drift, "D", nullptr);
        drift->SetLength(20, false);
        kicker = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF", nullptr));
        kicker->ElectrodeLength = 0.7;
        kicker->DriftAfter = 1.5;
        kicker->SetLength(0, false);
        kicker->SetVoltageMode(false);
        kicker->SetField(2000);
        kicker->FrequencyMode = 1;
        kicker->OwnFrequency = 20;
        kicker->Plane = 0;
        slits = MakeBlock(BLOCK::Drift, "S", nullptr);
        slits->SetLength(0, false);
        Chain();
    }
    void TearDown() override
    {
        SettingMomentumService = savedService;
        TargetBeamTest::TearDown();
    }
    // The layout and optics of the chain as it stands; the slit block's X
    // slits at +-20 mm.
    void Chain()
    {
        Layout();
        RecalcBlockOptics();
        SlitInterval &s = slits->ApertureX.Slits;
        s.Use = 1;
        s.MinusEdge = -20;
        s.PlusEdge = 20;
    }
    double Rate(int Z = 16, int N = 26)
    {
        Ccalc f = Fragment(Z, N, 10);
        f.Transport(nullptr, nullptr, 0, true, false);
        return f.values[Ccalc::RateColumn];
    }
};

TEST_F(SeparatorBehindStripperTest, ASmallKickPassesNearlyWhatTheSlitsPassWithoutTheSeparator)
{
    kicker->enabled = false;
    Chain();
    const double without = Rate();
    ASSERT_GT(without, 0);
    const double centre = distribution(*slits->ApertureX.PositionUncut).Mean();
    kicker->enabled = true;
    Chain();
    const double with = Rate();
    // The kick at the reference momentum is a few mm while the spot at the
    // separator, 22 m behind the target, is some hundred mm wide: a centred
    // window on a wide bell shifted by d keeps a fraction lower by about
    // d^2 / (2 sigma^2), here near 1e-4 (below 0.5 % for any d < sigma / 10).
    const double kick = kicker->PositionOffset + kicker->PositionSlope * PlaneReferenceMomentum[0];
    EXPECT_GT(std::fabs(kick), 1);
    distribution spot(*kicker->ApertureX.PositionUncut);
    EXPECT_LT(std::fabs(kick), 0.1 * spot.Sigma());
    // The slit block sees the spot moved by the kick at the fragment's mean
    // momentum (to a tenth of it: the spot's mean is summed on 64 points
    // tens of mm apart).
    const double mean = distribution(*kicker->ExitMomentum).Mean();
    const double meanKick = kicker->PositionOffset + kicker->PositionSlope * mean;
    EXPECT_NEAR(distribution(*slits->ApertureX.PositionUncut).Mean() - centre, meanKick,
                0.1 * std::fabs(kick));
    EXPECT_NEAR(with, without, 1e-3 * without);
}

// A drift of zero length without slits is a mark in the chain: wherever it
// stands, in front of the separator or behind it, the rates stay.
TEST_F(SeparatorBehindStripperTest, AnEmptyDriftAnywhereLeavesTheRates)
{
    const double rate = Rate(), other = Rate(16, 24);
    ASSERT_GT(rate, 0);
    ASSERT_GT(other, 0);
    for (BLOCK *after : {StripperBlock, drift, static_cast<BLOCK *>(kicker), slits}) {
        SCOPED_TRACE(after->name);
        BLOCK *mark = MakeBlock(BLOCK::Drift, "M", after);
        mark->SetLength(0, false);
        Chain();
        EXPECT_NEAR(Rate(), rate, 1e-6 * rate);
        EXPECT_NEAR(Rate(16, 24), other, 1e-6 * other);
        delete mark;
    }
}

// The separator asks for its rigidity while another fragment (40S) is
// being transported: the setting fragment's pass through target and
// stripper that answers it leaves the working row, the carried set and
// distributions, the stripper's exit, the transport's flags and, in the
// two-body kinematics (mechanism 7), the target's reaction-product map of
// that fragment exactly as they were.
TEST_F(SeparatorBehindStripperTest, TheRigidityQuestionLeavesTheTransportedFragmentAlone)
{
    OptionsRecord->Reaction = 7;
    kicker->enabled = false; // the walk itself asks nothing here
    Chain();
    Ccalc f = Fragment(16, 24, 10);
    f.Transport(nullptr, nullptr, 0, true, false);
    ASSERT_GT(f.values[Ccalc::RateColumn], 0);
    *WorkingRow = f;
    SlitCutFlag = 1;
    auto same = [](const distribution &a, const distribution &b) {
        if (a.n != b.n || a.first != b.first || a.last != b.last) return false;
        for (int i = 0; i <= a.n; ++i)
            if (a.values[i] != b.values[i]) return false;
        return true;
    };
    const Ccalc row(*WorkingRow);
    const DistributionSet set(Target()->TargetDistributionSet);
    const distribution spot(*Target()->GroupX.Members[0]), angles(*Target()->GroupY.Members[1]);
    const distribution exit(*Stripper()->ExitMomentum), image(*Stripper()->ApertureX.PositionCut);
    const uint8_t alive = TransportAlive;
    const ReactionProductMap *map = Target()->ProductMap.get();
    ASSERT_TRUE(map->HasMaps());
    const std::vector<double> cells = map->maps[1];
    const distribution energies(*map->energy);

    kicker->enabled = true;
    // 42S(16+) (41.97 u) between 110 and 140 MeV/u: p = m beta gamma of
    // 19.55 to 22.23 GeV/c, Brho = p / (0.29979 q) of 4.07 to 4.64 Tm.
    const double brho = kicker->GetBrho();
    EXPECT_GT(brho, 4.07);
    EXPECT_LT(brho, 4.64);

    EXPECT_EQ(WorkingRow->Z, 16);
    EXPECT_EQ(WorkingRow->N, 24);
    for (int c = 0; c < row.valueCount; ++c) EXPECT_EQ(WorkingRow->values[c], row.values[c]) << c;
    for (int k = 0; k < set.count; ++k) EXPECT_TRUE(same(Target()->TargetDistributionSet.Column(k), set.Column(k))) << k;
    EXPECT_TRUE(same(*Target()->GroupX.Members[0], spot));
    EXPECT_TRUE(same(*Target()->GroupY.Members[1], angles));
    EXPECT_TRUE(same(*Stripper()->ExitMomentum, exit));
    EXPECT_TRUE(same(*Stripper()->ApertureX.PositionCut, image));
    EXPECT_EQ(TransportAlive, alive);
    EXPECT_EQ(SlitCutFlag, 1);
    EXPECT_EQ(Target()->ProductMap.get(), map);
    EXPECT_EQ(map->maps[1], cells);
    EXPECT_TRUE(same(*map->energy, energies));
}

} // namespace
