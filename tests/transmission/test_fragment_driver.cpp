// The driver of one nucleus: which nuclei are calculated, the production
// cross sections, the charge-state enumeration with its pruning, stop and
// Cancel, the conservation of the rate over the charge states and the walk
// over the abrasion-fission classes. The transport's physics steps run as
// built; the observer turns single results where a case needs it.
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "matter/stopping/charge_states.h"
#include "optics/block_gfs.h"
#include "optics/block_optic.h"
#include "optics/block_statistics.h"
#include "optics/chain_queries.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reactions.h"
#include "transmission/fragment_driver.h"

#include "tests/transmission/driver_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

// A gauge that records what it is given and presses Cancel at a value.
class RecordingGauge : public ProgressGauge
{
public:
    QString title;
    int minimum = -1, maximum = -1;
    std::vector<int> values;
    int cancelAt = -1;
    bool stopped = false;
    void Start(const QString &t, const QString &, int lo, int hi, int, int) override
    {
        title = t;
        minimum = lo;
        maximum = hi;
    }
    void SetValue(int v) override { values.push_back(v); }
    bool Cancelled() const override { return cancelAt >= 0 && !values.empty() && values.back() >= cancelAt; }
    void Stop() override { stopped = true; }
};

// Hands out gauges and keeps what the last one was given (the driver deletes it).
class GaugeGui : public CountingGui
{
public:
    struct Recorded : RecordingGauge
    {
        GaugeGui *owner = nullptr;
        ~Recorded() override { owner->kept = *this; }
    };
    RecordingGauge kept;
    int gauges = 0;
    ProgressGauge *NewProgressGauge() override
    {
        ++gauges;
        auto *g = new Recorded;
        g->owner = this;
        return g;
    }
};

class FragmentDriverTest : public DriverTest
{
protected:
    std::vector<int> transported; // mechanism of every transport
    BLOCK_Optic *d1 = nullptr;
    BLOCK_Optic *d2 = nullptr;

    void SetUp() override
    {
        DriverTest::SetUp();
        TransportStepObserver = [this](TransportStep s, BLOCK *, Ccalc &, double r) {
            if (s == TransportStep::ReactionInTarget) transported.push_back(OptionsRecord->Reaction);
            return r;
        };
    }
    void TearDown() override
    {
        EnvelopeStatisticsOn = false;
        DriverTest::TearDown();
    }
    // A charge-changing stripper of 20 mg/cm2 and D1 at 2 Tm.
    void StripperStageAndD1()
    {
        Stripper()->SetThickness(20, 1);
        Stripper()->ChargeStage = 1;
        d1 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        d1->SetBrho(2);
    }
    // Stripper (charge-changing), D1, a charge-changing degrader, D2.
    void TwoStages()
    {
        StripperStageAndD1();
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
        m->SetThickness(1, 1); // thin enough to pass every charge at D1's rigidity
        m->ChargeStage = 1;
        d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        d2->SetBrho(1.9);
        Layout();
    }
    // The current fragment (Z, N) on the chart with the code, its cross
    // section in the user list for the current mechanism.
    void Nucleus(int Z, int N, int code = 1, double sigma = 10)
    {
        delete CurrentFragment;
        CurrentFragment = new Creglage(Z, N, -1);
        CurrentFragment->SetDecayModeCode(code);
        list->Set(*CurrentFragment, sigma, 0, OptionsRecord->Reaction);
    }
    // Without fission objects the reaction step refuses: let it pass,
    // recording the mechanism (and asking to stop).
    void PassFissionSteps(bool stop)
    {
        TransportStepObserver = [this, stop](TransportStep s, BLOCK *, Ccalc &, double r) {
            if (s != TransportStep::ReactionInTarget) return r;
            transported.push_back(OptionsRecord->Reaction);
            if (stop) StopFlag = 1;
            return 1.0;
        };
    }
    static int RowsOf(const Celement &n)
    {
        int rows = 0;
        for (int i = 0; i <= ResultTableLast; ++i) rows += ResultTable[i]->Z == n.Z && ResultTable[i]->A == n.A;
        return rows;
    }
};

TEST_F(FragmentDriverTest, WhichNucleiAreCalculated)
{
    Layout();
    struct Case
    {
        int code, showUnbound, showUnknown;
        bool calculated;
    } cases[] = {{0, 1, 1, false}, {1, 0, 0, true},  {15, 0, 1, false},
                 {15, 1, 1, true}, {16, 1, 0, false}, {16, 0, 1, true}};
    for (const Case &c : cases) {
        ClearResultTable();
        transported.clear();
        OptionsRecord->ShowUnbound = c.showUnbound;
        OptionsRecord->ShowUnknown = c.showUnknown;
        Nucleus(16, 26, c.code);
        TransmitFragment(nullptr, 0, false);
        EXPECT_EQ(transported.size(), c.calculated ? 1u : 0u) << "code " << c.code;
        EXPECT_EQ(RowsOf(*CurrentFragment), c.calculated ? 1 : 0) << "code " << c.code;
    }
    // Mode 2 does nothing.
    ClearResultTable();
    transported.clear();
    TransmitFragment(nullptr, 2, false);
    EXPECT_TRUE(transported.empty());
}

TEST_F(FragmentDriverTest, ASecondCallForTheSameNucleusAndMechanismDoesNothing)
{
    Layout();
    Nucleus(16, 26);
    TransmitFragment(nullptr, 0, false);
    TransmitFragment(nullptr, 0, false);
    EXPECT_EQ(transported.size(), 1u);
    EXPECT_EQ(RowsOf(*CurrentFragment), 1);
    EnvelopeStatisticsOn = true;
    TransmitFragment(nullptr, 0, false);
    EXPECT_EQ(transported.size(), 2u);
    // The totals of the nucleus: one row, its own rate.
    EXPECT_EQ(ResultTable[0]->values[Ccalc::AllReactionsColumn], ResultTable[0]->values[0]);
}

TEST_F(FragmentDriverTest, ProductionCrossSections)
{
    Stripper()->SetThickness(20, 1);
    Layout();
    // The unreacted beam: cross section times atoms per mb is 1 in both.
    double t = 0, s = 0;
    Celement beam(20, 28);
    FragmentProductionCS(t, s, &beam);
    EXPECT_NEAR(t * Target()->AtomsPerMillibarn(), 1, 1e-12);
    EXPECT_NEAR(s * Stripper()->AtomsPerMillibarn(), 1, 1e-12);
    // ISOL: 1, or the list's value for reaction code 8.
    OptionsRecord->Reaction = 8;
    Celement s42(16, 26);
    FragmentProductionCS(t, s, &s42);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(s, 0);
    list->Set(s42, 3.5, 0, 8);
    FragmentProductionCS(t, s, &s42);
    EXPECT_EQ(t, 3.5);
    // The list's value for the mechanism; 0 becomes 1e-99. The stripper
    // value only for fragmentation (none here without a dispatcher).
    OptionsRecord->Reaction = 1;
    list->Set(s42, 0, 0, 1);
    s = 5;
    FragmentProductionCS(t, s, &s42);
    EXPECT_EQ(t, 1e-99);
    EXPECT_EQ(s, 0);
    OptionsRecord->Reaction = 0;
    list->Set(s42, 7, 0, 0);
    s = -7711;
    FragmentProductionCS(t, s, &s42);
    EXPECT_EQ(t, 7);
    EXPECT_EQ(s, 0);
}

// A fragment the target cannot make directly (cross section 0, taken as
// 1e-99) is transported only when secondary reactions are on: its
// secondary-reaction factor is at least 1, whether the cache holds an entry
// for it or not (an empty cache, never built, included).
TEST_F(FragmentDriverTest, ANegligibleCrossSectionIsTransportedOnlyWithSecondaryReactions)
{
    Layout();
    SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
    cache.Clear();
    struct Case
    {
        int secondary;
        double factor; // < 0: no entry
        bool transported;
    } cases[] = {{0, -1, false}, {0, 5, false}, {1, -1, true}, {1, 5, true}};
    for (const Case &c : cases) {
        ClearResultTable();
        transported.clear();
        cache.Clear();
        SecondaryReactions = c.secondary;
        Nucleus(16, 26, 1, 0);
        if (c.factor >= 0) ASSERT_GE(cache.Store(*CurrentFragment, c.factor), 0);
        TransmitFragment(nullptr, 0, false);
        EXPECT_EQ(transported.size(), c.transported ? 1u : 0u)
            << "secondary " << c.secondary << " factor " << c.factor;
    }
    cache.Clear();
    SecondaryReactions = 0;
}

TEST_F(FragmentDriverTest, TwoStagesOfNeonTryAtMostOneHundredCombinations)
{
    TwoStages();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    FragmentIndivid = FragmentTotal = 0; // every charge passes: 10 x 10
    Nucleus(10, 12);
    Ccalc f(*CurrentFragment);
    f.values[Ccalc::TargetCrossSectionColumn] = 10;
    ChargeStateSetRecord stats;
    ConstructChargeStateSetRecord(stats, 0);
    std::vector<double> fractions(2 * 10), chosen(2);
    BLOCK *blocks[2] = {};
    TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(), stats, blocks,
                                    nullptr);
    EXPECT_EQ(stats.visited, 100);
    EXPECT_EQ(blocks[0], StripperBlock);
    EXPECT_NE(blocks[1], nullptr);
    // Each stage's row is a charge-state distribution.
    EXPECT_NEAR(std::accumulate(fractions.begin(), fractions.begin() + 10, 0.0), 1, 1e-9);
    EXPECT_NEAR(std::accumulate(fractions.begin() + 10, fractions.end(), 0.0), 1, 1e-9);
    ReleaseChargeStateSetRecord(stats);

    // With the suppression a stage-0 charge below FragmentIndivid is never transported.
    FragmentIndivid = 1e-3;
    FragmentTotal = 1e-5;
    std::vector<int> stage0;
    TransportStepObserver = [&stage0](TransportStep s, BLOCK *, Ccalc &g, double r) {
        if (s == TransportStep::ReactionInTarget) stage0.push_back(g.stageCharges[0]);
        return r;
    };
    ConstructChargeStateSetRecord(stats, 0);
    TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(), stats, blocks,
                                    nullptr);
    EXPECT_LT(stats.visited, 100);
    ASSERT_FALSE(stage0.empty());
    for (int q : stage0) EXPECT_GE(fractions[10 - q], 1e-3) << "q = " << q;
    ReleaseChargeStateSetRecord(stats);
}

TEST_F(FragmentDriverTest, ACombinationThatDiesEarlyMakesItsFollowersSkipped)
{
    TwoStages();
    FragmentIndivid = FragmentTotal = 0;
    Nucleus(10, 12);
    // Charge 9 behind the stripper is stopped by D1.
    int q9Transports = 0;
    TransportStepObserver = [this, &q9Transports](TransportStep s, BLOCK *b, Ccalc &g, double r) {
        if (s == TransportStep::ReactionInTarget && g.stageCharges[0] == 9) ++q9Transports;
        if (s == TransportStep::SpaceTransport && b == d1 && g.stageCharges[0] == 9) b->ApertureX.SlitFactor = 0;
        return r;
    };
    for (int optimise : {1, 0}) {
        OptionsRecord->ChargeStateOptimimzation = optimise;
        q9Transports = 0;
        ClearResultTable();
        Ccalc f(*CurrentFragment);
        f.values[Ccalc::TargetCrossSectionColumn] = 10;
        Enumeration e(10);
        e.Run(f);
        EXPECT_EQ(e.stats.visited, 100);
        EXPECT_EQ(q9Transports, optimise ? 1 : 10);
        EXPECT_EQ(e.stats.skipped, optimise ? 9 : 0);
    }
}

TEST_F(FragmentDriverTest, StopAndCancelEndTheEnumerationKeepingStoredRows)
{
    TwoStages();
    FragmentIndivid = FragmentTotal = 0;
    Nucleus(10, 12);
    Ccalc f(*CurrentFragment);
    f.values[Ccalc::TargetCrossSectionColumn] = 10;
    std::vector<double> fractions(20), chosen(2);
    BLOCK *blocks[2] = {};
    ChargeStateSetRecord stats;
    ConstructChargeStateSetRecord(stats, 0);
    StopFlag = 1;
    EXPECT_EQ(TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(),
                                              stats, blocks, nullptr),
              -2);
    StopFlag = 0;
    RecordingGauge gauge;
    gauge.cancelAt = 3; // the second charge, q = 9
    EXPECT_EQ(TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(),
                                              stats, blocks, &gauge),
              -7);
    EXPECT_EQ(stats.visited, 10); // q = 10 with its ten second-stage charges
    EXPECT_GT(ResultTableLast, -1);
    ReleaseChargeStateSetRecord(stats);
}

TEST_F(FragmentDriverTest, TheGaugeRunsOverThreeTimesZSoThatItsStepsOfThreeFit)
{
    TwoStages();
    GaugeGui gaugeGui;
    InstallGuiServices(&gaugeGui);
    OptionsRecord->ChargeStateMode = 1;
    Nucleus(10, 12);
    TransmitFragment(nullptr, 0, false);
    InstallGuiServices(&gui);
    ASSERT_EQ(gaugeGui.gauges, 1);
    EXPECT_EQ(gaugeGui.kept.title, QString("%1 charge states transmission").arg(CurrentFragment->GetName()));
    EXPECT_EQ(gaugeGui.kept.minimum, 0);
    EXPECT_EQ(gaugeGui.kept.maximum, 30);
    ASSERT_FALSE(gaugeGui.kept.values.empty());
    EXPECT_EQ(gaugeGui.kept.values.back(), 27); // charge 1: 3 (Z - 1)
    EXPECT_TRUE(gaugeGui.kept.stopped);
    // Batch runs go without a gauge.
    QuietCalculation = 1;
    ClearResultTable();
    InstallGuiServices(&gaugeGui);
    TransmitFragment(nullptr, 0, false);
    InstallGuiServices(&gui);
    QuietCalculation = 0;
    EXPECT_EQ(gaugeGui.gauges, 1);
}

TEST_F(FragmentDriverTest, RatesOfTheChargeRowsAddUpToTheRateWithoutChargeStates)
{
    // One stage: the stripper's charge states before D1.
    StripperStageAndD1();
    MakeBlock(BLOCK::Drift, "Q", nullptr);
    Layout();
    // Bare neon dominates: let the rare charges count too.
    FragmentIndivid = 1e-7;
    FragmentTotal = 1e-9;
    Nucleus(10, 12);
    TransmitFragment(nullptr, 0, false);
    ASSERT_EQ(RowsOf(*CurrentFragment), 1);
    const double off = ResultTable[0]->values[0];
    ASSERT_GT(off, 0);

    ClearResultTable();
    OptionsRecord->ChargeStateMode = 1;
    TransmitFragment(nullptr, 0, false);
    ASSERT_GT(RowsOf(*CurrentFragment), 1);
    // The fractions kept: those of the stripper at the fragment's energy
    // behind it that pass FragmentIndivid.
    double low, high, mean, mid;
    Ccalc probe(*CurrentFragment);
    probe.EnergyWindowAfterTarget(low, high, mean, mid, true);
    probe.ChargeStateDistribution(mean, *Stripper(), true);
    double kept = 0;
    for (int j = 0; j < 10; ++j)
        if (ChargeStateFractions[j] >= FragmentIndivid) kept += ChargeStateFractions[j];
    double sum = 0;
    for (int i = 0; i <= ResultTableLast; ++i) sum += ResultTable[i]->values[0];
    EXPECT_NEAR(sum / (off * kept), 1, 1e-4);
    for (int i = 0; i <= ResultTableLast; ++i)
        EXPECT_NEAR(ResultTable[i]->values[Ccalc::ReactionTotalColumn], sum, 1e-9 * sum);
}

TEST_F(FragmentDriverTest, AbrasionFissionClassesAreWalkedFromTheSelectedOne)
{
    Layout();
    OptionsRecord->Reaction = 5;
    OptionsRecord->HML = 7;
    SecondaryReactions = 1;
    Nucleus(40, 56);
    list->Set(*CurrentFragment, 2, 0, 4);
    list->Set(*CurrentFragment, 3, 0, 6);
    PassFissionSteps(false);
    TransmitFragment(nullptr, 0, false);
    EXPECT_EQ(transported, (std::vector<int>{5, 4, 6}));
    EXPECT_EQ(OptionsRecord->Reaction, 5);
    EXPECT_EQ(SecondaryReactions, 1);
    EXPECT_EQ(RowsOf(*CurrentFragment), 3);

    // A stop request during the first class ends the walk with the user's
    // class and the secondary reactions back.
    ClearResultTable();
    transported.clear();
    PassFissionSteps(true);
    TransmitFragment(nullptr, 0, false);
    StopFlag = 0;
    EXPECT_EQ(transported, (std::vector<int>{5}));
    EXPECT_EQ(OptionsRecord->Reaction, 5);
    EXPECT_EQ(SecondaryReactions, 1);
    PassFissionSteps(false);

    // A class whose bit is clear is skipped.
    ClearResultTable();
    transported.clear();
    OptionsRecord->HML = 2 | 4;
    TransmitFragment(nullptr, 0, false);
    EXPECT_EQ(transported, (std::vector<int>{5, 6}));
    EXPECT_EQ(OptionsRecord->Reaction, 5);
}


TEST_F(FragmentDriverTest, MechanismShareOfTheStoredRows)
{
    Layout();
    const Celement n(16, 26);
    EXPECT_EQ(n.MechanismSharePercent(false), -777);
    // Fragmentation: rate 2 at 50 % transmission (production 4); a weaker
    // row of it is not used; fusion residues: rate 1 at 25 % (production 4);
    // a row below 1e-10 transmission is not counted. Total of all rates 3:
    // 3 / 8 = 37.5 %.
    struct Row
    {
        int mechanism;
        double rate, transmission;
    } rows[] = {{0, 2, 0.5}, {0, 1, 0.9}, {1, 1, 0.25}, {3, 5, 1e-11}};
    for (const Row &r : rows) {
        auto *c = new Ccalc(16, 26);
        c->SetResultsToOne();
        c->SetReaction(r.mechanism);
        c->values[0] = r.rate;
        c->values[Ccalc::TotalTransmissionColumn] = r.transmission;
        c->values[Ccalc::AllReactionsColumn] = 3;
        AppendToResultTable(c);
    }
    EXPECT_DOUBLE_EQ(n.MechanismSharePercent(false), 37.5);
}

TEST_F(FragmentDriverTest, AbrasionFissionTotalSumsThePositiveEnabledClasses)
{
    Layout();
    const uint32_t saved = ReactionSet;
    const Celement n(40, 56);
    list->Set(n, 2, 0, 4);
    list->Set(n, -1, 0, 5);
    list->Set(n, 3, 0, 6);
    ReactionSet = (1u << 4) | (1u << 5) | (1u << 6);
    OptionsRecord->Reaction = 0;
    EXPECT_EQ(n.AbrasionFissionTotalCS(), 5);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    ReactionSet = 1u << 4;
    EXPECT_EQ(n.AbrasionFissionTotalCS(), 2);
    ReactionSet = saved;
}


// The cross sections of a fragment for a mechanism other than the current
// one: the list's value for that mechanism, or the columns of a stored row
// of the same nucleus and mechanism; the current mechanism stays.
TEST_F(FragmentDriverTest, CrossSectionsForAnotherMechanism)
{
    Layout();
    Ccalc f(16, 26);
    f.SetResultsToOne();
    list->Set(f, 7, 0, 0);
    list->Set(f, 3, 0, 1);
    OptionsRecord->Reaction = 0;
    CrossSectionsForMechanism(f, 1);
    EXPECT_EQ(f.values[Ccalc::TargetCrossSectionColumn], 3);
    EXPECT_EQ(f.values[Ccalc::StripperCrossSectionColumn], 0); // fusion residues: none in the stripper
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    CrossSectionsForMechanism(f, 0);
    EXPECT_EQ(f.values[Ccalc::TargetCrossSectionColumn], 7);
    // A stored row of the nucleus and mechanism answers before the list.
    auto *row = new Ccalc(16, 26);
    row->SetResultsToOne();
    row->SetReaction(1);
    row->values[Ccalc::TargetCrossSectionColumn] = 11;
    row->values[Ccalc::StripperCrossSectionColumn] = 0.5;
    AppendToResultTable(row);
    CrossSectionsForMechanism(f, 1);
    EXPECT_EQ(f.values[Ccalc::TargetCrossSectionColumn], 11);
    EXPECT_EQ(f.values[Ccalc::StripperCrossSectionColumn], 0.5);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
}

TEST_F(FragmentDriverTest, ProductsOfAProductionBlockStartWithTheChargeTheReactionLeaves)
{
    // Stripper, D1, production block P, D2: the product's charges enter at
    // stage 1 only; stage 0 carries the charge left by the reaction.
    StripperStageAndD1();
    auto *p = static_cast<BLOCK_Compound_CS *>(MakeBlock(BLOCK::Material, "P", nullptr));
    p->ReactionMaterial = 1;
    p->ChargeStage = 1;
    p->SetThickness(100, 1);
    d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
    d2->SetBrho(1.9);
    Layout();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    OptionsRecord->Reaction = 9;
    OptionsRecord->ChargeStateMode = 1;
    OptionsRecord->ZmQ_AfterReaction = 0;
    FragmentIndivid = FragmentTotal = 0;
    Nucleus(10, 12);
    // Without a product entry nothing is transported.
    TransmitFragment(nullptr, 0, false);
    EXPECT_TRUE(transported.empty());
    std::vector<int> stage0;
    TransportStepObserver = [&stage0](TransportStep s, BLOCK *, Ccalc &g, double r) {
        if (s == TransportStep::ProductionStart) stage0.push_back(g.stageCharges[0]);
        return r;
    };
    ClearResultTable(); // also empties the products lists
    D2calc product(Celement(10, 12));
    product.meanCrossSection = 10;
    product.energy = 100;
    ProductLists[0].AppendCopy(product);
    TransmitFragment(nullptr, 0, false);
    ASSERT_FALSE(stage0.empty());
    EXPECT_LE(stage0.size(), 10u); // the charges of stage 1 only
    for (int q : stage0) EXPECT_EQ(q, 10);
    ProductLists[0].Clear();
}


TEST_F(FragmentDriverTest, TheGasOfAGasFilledSeparatorMakesItsStage)
{
    StripperStageAndD1();
    auto *gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "G", nullptr));
    gfs->SetBrho(2);
    Layout();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    ASSERT_GT(gfs->Gas().Thickness(3), 0);
    FragmentIndivid = FragmentTotal = 0;
    Nucleus(10, 12);
    Ccalc f(*CurrentFragment);
    f.values[Ccalc::TargetCrossSectionColumn] = 10;
    Enumeration e(10);
    e.Run(f);
    EXPECT_EQ(e.blocks[0], StripperBlock);
    EXPECT_EQ(e.blocks[1], gfs);
    EXPECT_NEAR(std::accumulate(e.fractions.begin() + 10, e.fractions.end(), 0.0), 1, 1e-9);
    // With the gas off it is a plain dipole: the charge passes unchanged.
    gfs->SetGasMode(0);
    e.Run(f);
    EXPECT_EQ(e.blocks[1], nullptr);
}


TEST_F(FragmentDriverTest, TheStripperValueIsFragmentationInTheStrippersMaterial)
{
    Stripper()->SetThickness(20, 1);
    Layout();
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->Reaction = 0;
    const Celement n(16, 26);
    list->Set(n, 7, 0, 0);
    Compound *targetMaterial = TargetBlock->material;
    double t = 0, s[3] = {};
    const int models[3] = {0, 4, 1}; // abrasion-ablation, EPAX 3.1a, another parametrisation
    for (int i = 0; i < 3; ++i) {
        OptionsRecord->CrossSection = models[i];
        FragmentProductionCS(t, s[i], &n);
        EXPECT_EQ(t, 7); // the target's value from the list
        EXPECT_EQ(TargetBlock->material, targetMaterial);
    }
    EXPECT_GT(s[1], 0);
    EXPECT_EQ(s[0], s[1]); // abrasion-ablation takes EPAX 3.1a in the stripper
    EXPECT_NE(s[2], s[1]);
    // Other mechanisms have no stripper value.
    OptionsRecord->Reaction = 1;
    list->Set(n, 7, 0, 1);
    FragmentProductionCS(t, s[0], &n);
    EXPECT_EQ(s[0], 0);
    ReleaseCrossSectionDispatcher();
}

} // namespace

