// The batch rate and transmission run with the engine replaced by a hook that
// stores canned rows: the walk of the rectangle, the tables and the log, the
// block products of a row, the remaining time, the per-fragment steps
// (tuning, rigidity limit, charge states) and the set-up given back however
// the run ends.
#include "files/batch_run.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "optics/block_factory.h"
#include "optics/chain_queries.h"
#include "reactions/fusion_hooks.h"
#include "transmission/charge_state_search.h"
#include "transmission/optimum_target_state.h"
#include "transmission/transport.h"

#include "tests/support/decay_mode_map.h"
#include "tests/support/text_files.h"
#include "tests/transmission/transport_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A gauge that records its labels and values and is cancelled at a chosen value.
class RecordingGauge : public ProgressGauge
{
public:
    explicit RecordingGauge(int cancelAt, std::vector<QString> &labels, int &maximum)
        : cancelAt(cancelAt), labels(labels), maximum(maximum)
    {
    }
    void Start(const QString &, const QString &, int, int max, int, int) override { maximum = max; }
    void SetValue(int v) override { value = v; }
    bool Cancelled() const override { return cancelAt > 0 && value >= cancelAt; }
    void Stop() override {}
    void SetLabelText(const QString &text) override { labels.push_back(text); }
    int cancelAt, value = 0;
    std::vector<QString> &labels;
    int &maximum;
};

std::vector<std::string> Lines(const QString &path)
{
    std::vector<std::string> lines;
    std::string text = ReadText(path), line;
    for (char c : text) {
        line += c;
        if (c == '\n') lines.push_back(std::move(line)), line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The existing nuclei of the rectangle in the run's order.
std::vector<std::pair<int, int>> WalkOrder(int zLow, int zHigh, int nLow, int nHigh)
{
    std::vector<std::pair<int, int>> order;
    for (int Z = zHigh; Z >= zLow; --Z)
        for (int N = nHigh; N >= nLow; --N)
            if (DecayModeCode(Z, N) > 0) order.push_back({Z, N});
    return order;
}

} // namespace

class BatchRunTest : public TransportTest
{
protected:
    InstalledDecayModeMap map;
    QTemporaryDir dir;
    QString savedResults;
    BatchRunSettingsRecord settings;
    BatchRunHooks hooks;
    std::vector<std::pair<int, int>> computed;
    std::vector<QString> shown;
    BLOCK_Optic *d1 = nullptr;

    void SetUp() override
    {
        TransportTest::SetUp();
        ASSERT_TRUE(map.loaded);
        d1 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        d1->SetBrho(3);
        Layout();
        *SettingFragment = Creglage(16, 26, -1);
        SettingFragment->SetChargesFromZminusQ();
        savedResults = BatchResultsFolder;
        BatchResultsFolder = dir.path();
        hooks = DefaultBatchRunHooks();
        hooks.tune = [] { return 1; };
        hooks.newGauge = [] { return nullptr; };
        hooks.showTable = [this](const QString &path) { shown.push_back(path); };
        hooks.transmit = [this] { Canned(); };
        settings.mode = 1;
        settings.tune = 0;
        settings.corner1Z = 1;
        settings.corner1N = 0;
        settings.corner2Z = 20;
        settings.corner2N = 24;
    }
    void TearDown() override
    {
        BatchResultsFolder = savedResults;
        ResetReactionSet();
        StopFlag = 0;
        TransportTest::TearDown();
    }

    // The engine's stand-in: a row of the current fragment with set values.
    void Canned()
    {
        computed.push_back({CurrentFragment->Z, CurrentFragment->N});
        auto *row = new Ccalc(*CurrentFragment);
        row->SetResultsToOne();
        double *v = row->values;
        v[Ccalc::RateColumn] = 1500;
        v[Ccalc::ReactionTotalColumn] = 1700;
        v[Ccalc::AllReactionsColumn] = 2000;
        v[Ccalc::TargetCrossSectionColumn] = 0.25;
        v[Ccalc::TotalTransmissionColumn] = 0.5;
        v[Ccalc::EnergyAfterTargetColumn] = 120.5;
        v[Ccalc::EnergyDeviationColumn] = 1.25;
        row->SetReaction(OptionsRecord->Reaction);
        AppendToResultTable(row);
    }

    BatchBeamRecord Beam(const QString &table) { return CurrentSetUpBeam(table); }
    BatchRunOutcome Run(const QList<BatchBeamRecord> &beams) { return RunBatchBeams(beams, settings, hooks); }
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }
};

TEST_F(BatchRunTest, SingleRunWalksTheRectangleDownwardsAndWritesEveryRowAndTheLogInsideTheResultsFolder)
{
    // The corners in either order give the same walk: Z 20 down to 1, each Z
    // from N 24 down to 0, nuclei without a decay mode skipped.
    std::swap(settings.corner1Z, settings.corner2Z);
    const BatchRunOutcome out = Run({Beam("single.txt")});
    const auto order = WalkOrder(1, 20, 0, 24);
    ASSERT_GT(order.size(), 100u);
    EXPECT_EQ(computed, order);
    EXPECT_EQ(out.tables, QStringList{Path("single.txt")});
    EXPECT_EQ(shown, std::vector<QString>{Path("single.txt")});
    EXPECT_EQ(BatchResultTableFile, Path("single.txt"));

    const auto lines = Lines(Path("single.txt"));
    ASSERT_EQ(lines.size(), 3 + order.size());
    EXPECT_EQ(lines[0], "48Ca (140 MeV/u) + Be\n");
    EXPECT_EQ(lines[1], BatchHeaderLine);
    EXPECT_EQ(lines[2], BatchUnitsLine);
    EXPECT_EQ(lines[1],
              "Target,A,Z,AZQ,Rate(one),ReactionsSum,ChargeStates Sum,Cross section,Total trans.,Q(charge),"
              "X-Angular,Y-Angular,X-space,Y-space,UnReacted,Unstopped('Dead'),SecondaryReactions,"
              "Energy after stripper,dEnergy,Brho1,Ab,Zb,Eb,Ivalue,Imode,reaction\n");
    EXPECT_EQ(lines[2], "mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u,Tm,,,MeV/u,,,reaction\n");
    // The first nucleus of the walk, 44Ca: the four segments with their own
    // separators; every block column of the canned row is 1.
    EXPECT_EQ(lines[3], "1.800e+02,44,20,44Ca 20+,1.500e+03, 2.000e+03, 1.700e+03, 2.500e-01, 50.000, "
                        "100.00, 100.00,  100.00,  100.00,  100.00,  100.00,  100.0,  1.000, 120.50, 1.25, "
                        "3.0000, 48, 20, 140.00, 1.000e+00, 1, 0\n");
    // The log: its two head lines and every row with a result.
    const auto log = Lines(Path("batch_log.txt"));
    ASSERT_EQ(log.size(), 2 + order.size());
    EXPECT_EQ(log[0], BatchHeaderLine);
    EXPECT_EQ(log[2], lines[3]);
    // The run gives the set-up back and leaves the result table empty.
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(BatchModeFlag, 0);
    EXPECT_EQ(QuietCalculation, 0);
}

TEST_F(BatchRunTest, NucleiWithoutResultGetShortRowsAndStayOutOfTheLog)
{
    // Odd Z: no row.
    hooks.transmit = [this] {
        if (CurrentFragment->Z % 2 == 0) Canned();
    };
    settings.corner1Z = 4;
    settings.corner2Z = 3;
    settings.corner1N = settings.corner2N = 4;
    Run({Beam("short.txt")});
    const auto lines = Lines(Path("short.txt"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 21), "1.800e+02,8,4, 8Be 4+");
    EXPECT_EQ(lines[4], "1.800e+02,7,3, 7Li 3+,kv=-1\n");
    EXPECT_EQ(Lines(Path("batch_log.txt")).size(), 3u);
}

TEST_F(BatchRunTest, WithoutTheRateBoxEveryNucleusIsShortAndTheLogHasItsHeadOnly)
{
    settings.rate = 0;
    settings.corner2Z = 3;
    settings.corner2N = 3;
    Run({Beam("norate.txt")});
    const auto order = WalkOrder(1, 3, 0, 3);
    const auto lines = Lines(Path("norate.txt"));
    ASSERT_EQ(lines.size(), 3 + order.size());
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_NE(lines[i].find(",kv=-1\n"), std::string::npos) << lines[i];
    EXPECT_TRUE(computed.empty());
    EXPECT_EQ(Lines(Path("batch_log.txt")).size(), 2u);
}

TEST_F(BatchRunTest, ARectangleWithoutNucleiWritesTheHeadOnly)
{
    // Hydrogen with 20 to 24 neutrons does not exist.
    settings.corner1Z = settings.corner2Z = 1;
    settings.corner1N = 20;
    settings.corner2N = 24;
    std::vector<QString> labels;
    int maximum = -1;
    hooks.newGauge = [&] { return new RecordingGauge(0, labels, maximum); };
    Run({Beam("empty.txt")});
    EXPECT_EQ(Lines(Path("empty.txt")).size(), 3u);
    EXPECT_EQ(maximum, 0);
    EXPECT_TRUE(computed.empty());
}

TEST_F(BatchRunTest, BeamListRunsFromHydrogenToTwoAboveTheBeamWithFragmentationAmongTheMechanisms)
{
    settings.mode = 0;
    AddToReactionSet(0);
    BatchBeamRecord ca = Beam("ca48.txt");
    BatchBeamRecord o18 = Beam("o18.txt");
    o18.A = 18;
    o18.Z = 8;
    Run({ca, o18});
    ASSERT_FALSE(computed.empty());
    // 48Ca (Z 20, N 28): Z 22 down to 1, N 30 down to 0; then 18O up to Z 10, N 12.
    const auto caOrder = WalkOrder(1, 22, 0, 30), oOrder = WalkOrder(1, 10, 0, 12);
    ASSERT_EQ(computed.size(), caOrder.size() + oOrder.size());
    const std::vector<std::pair<int, int>> caComputed(computed.begin(), computed.begin() + caOrder.size());
    EXPECT_EQ(caComputed, caOrder);
    EXPECT_EQ(computed.back(), oOrder.back());
    EXPECT_EQ(Lines(Path("o18.txt"))[0], "18O (140 MeV/u) + Be\n");
    EXPECT_EQ(BatchResultTableFile, Path("o18.txt"));
}

TEST_F(BatchRunTest, BlockProductsFollowTheChainUpToTheLastSelectingBlockBeforeTheCup)
{
    BLOCK *slits = MakeBlock(BLOCK::Drift, "slits", nullptr);
    BLOCK *d2 = MakeBlock(BLOCK::Dipole, "D2", nullptr);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
    BLOCK *d3 = MakeBlock(BLOCK::Dipole, "D3", nullptr);
    Layout();
    EXPECT_EQ(FirstSelectingBlock(false), d1);
    EXPECT_EQ(LastSelectingBeforeCup(), d2);
    Ccalc row(16, 26);
    row.SetResultsToOne();
    const auto set = [&](BLOCK *b, int j, double v) { row.values[b->firstColumn + j] = v; };
    // Columns from a block's first: 1 X space, 2 Y space, 3 X angular,
    // 4 Y angular, 5 unreacted, 6 Q ratio, 7 unstopped, 8 secondary.
    set(TargetBlock, 1, 0.9), set(TargetBlock, 3, 0.5), set(TargetBlock, 5, 0.95), set(TargetBlock, 6, 0.7);
    set(TargetBlock, 7, 0.9), set(TargetBlock, 8, 1.2);
    set(StripperBlock, 3, 0.5), set(StripperBlock, 4, 0.5), set(StripperBlock, 5, 0.9), set(StripperBlock, 6, 0.6);
    set(StripperBlock, 7, 0.8);
    set(d1, 1, 0.5), set(d1, 3, 0.4), set(d1, 4, 0.3);
    set(slits, 1, 0.5), set(slits, 3, 0.5);
    set(d2, 1, 0.8), set(d2, 3, 0.9);
    set(cup, 1, 0.1);
    set(d3, 1, 0.1), set(d3, 3, 0.1), set(d3, 4, 0.1);
    const BatchBlockProducts p = BatchProducts(row);
    EXPECT_NEAR(p.charge, 100 * 0.7 * 0.6, 1e-9);         // matter: target and stripper
    EXPECT_NEAR(p.unreacted, 100 * 0.95 * 0.9, 1e-9);
    EXPECT_NEAR(p.xSpace, 100 * 0.9 * 0.5 * 0.5 * 0.8, 1e-9); // target to D2; cup and D3 left out
    EXPECT_NEAR(p.ySpace, 100, 1e-9);
    EXPECT_NEAR(p.xAngular, 100 * 0.4 * 0.5 * 0.9, 1e-9); // after the stripper to D2
    EXPECT_NEAR(p.yAngular, 100 * 0.3, 1e-9);
    EXPECT_NEAR(p.unstopped, 100 * 0.9 * 0.8, 1e-9);
    EXPECT_NEAR(p.secondary, 1.2, 1e-12);
}

TEST_F(BatchRunTest, WithoutASelectingBlockProductsRunToTheEndAndOverNoBlockAreWhole)
{
    delete d1;
    d1 = nullptr;
    BLOCK *m = MakeBlock(BLOCK::Material, "M", nullptr);
    Layout();
    EXPECT_EQ(FirstSelectingBlock(false), nullptr);
    Ccalc row(16, 26);
    row.SetResultsToOne();
    row.values[m->firstColumn + 1] = 0.5;
    row.values[m->firstColumn + 6] = 0.5;
    row.values[TargetBlock->firstColumn + 3] = 0.5; // before the stripper: not an angular factor
    const BatchBlockProducts p = BatchProducts(row);
    EXPECT_NEAR(p.xSpace, 50, 1e-9);
    EXPECT_NEAR(p.charge, 50, 1e-9);
    // Only M lies behind the stripper: with its angular columns 1 the product is whole.
    EXPECT_NEAR(p.xAngular, 100, 1e-9);
    // Without a first selecting block Brho1 is 0.
    settings.corner1Z = settings.corner2Z = 16;
    settings.corner1N = settings.corner2N = 26;
    Run({Beam("nosel.txt")});
    const auto lines = Lines(Path("nosel.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find(", 1.25, 0.0000, 48,"), std::string::npos) << lines[3];
}

TEST_F(BatchRunTest, RemainingTimeFromTheSecondNucleusOn)
{
    // Elapsed 2 s at the 2nd of 100: 2000 ms x 99 / 2 = 99 s.
    EXPECT_EQ(BatchRemainingText(100, 2, 2000), "it remains 00:01:39");
    EXPECT_EQ(BatchRemainingText(100, 1, 2000), "");
    // 10 h 2 min 3 s, hours not wrapped.
    EXPECT_EQ(BatchRemainingText(2, 2, 2 * (36123000LL)), "it remains 10:02:03");

    // In a run the gauge gets no label for the first nucleus; the clock
    // stands 2 s further at each nucleus.
    long long now = 0;
    hooks.clockMs = [&] { return (now += 2000) - 2000; };
    std::vector<QString> labels;
    int maximum = -1;
    hooks.newGauge = [&] { return new RecordingGauge(0, labels, maximum); };
    settings.corner2Z = 2;
    settings.corner2N = 2;
    Run({Beam("timed.txt")});
    const int total = int(WalkOrder(1, 2, 0, 2).size());
    EXPECT_EQ(maximum, total);
    ASSERT_EQ(int(labels.size()), total - 1);
    // Start at 0; the 2nd nucleus reads the clock at 2 s.
    EXPECT_EQ(labels[0], BatchRemainingText(total, 2, 2000));
}

TEST_F(BatchRunTest, TheGaugeCancelEndsTheBeamAndTheRun)
{
    std::vector<QString> labels;
    int maximum = -1;
    hooks.newGauge = [&] { return new RecordingGauge(3, labels, maximum); };
    const BatchRunOutcome out = Run({Beam("a.txt"), Beam("b.txt")});
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(computed.size(), 2u);
    EXPECT_EQ(Lines(Path("a.txt")).size(), 5u);
    EXPECT_FALSE(QFile::exists(Path("b.txt")));
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(BatchRunTest, TuningDecidesWhichFragmentsAreComputed)
{
    settings.tune = 1;
    settings.corner2Z = 4;
    settings.corner2N = 4;
    std::vector<int> tuned;
    hooks.tune = [&] {
        tuned.push_back(SettingFragment->Z);
        return SettingFragment->Z % 2;
    };
    Run({Beam("tuned.txt")});
    const auto order = WalkOrder(1, 4, 0, 4);
    EXPECT_EQ(tuned.size(), order.size());
    ASSERT_FALSE(computed.empty());
    for (auto [Z, N] : computed) EXPECT_EQ(Z % 2, 1);
    // A setting fragment that cannot be tuned gets a short row.
    const auto lines = Lines(Path("tuned.txt"));
    EXPECT_NE(lines[3].find("kv=-1"), std::string::npos); // the walk starts at Z 4
}

TEST_F(BatchRunTest, TheRigidityLimitHoldsTheFirstSelectingBlock)
{
    BLOCK_Optic *d2 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
    Layout();
    settings.tune = 1;
    settings.brhoLimit = 1;
    BatchRigidityLimit = 2.5;
    settings.corner1Z = settings.corner2Z = 16;
    settings.corner1N = 25;
    settings.corner2N = 26;
    // Tuning sets D1 to 3 or 2 T m by the fragment's N.
    hooks.tune = [&] {
        d1->SetBrho(SettingFragment->N == 26 ? 3 : 2);
        d2->SetBrho(d1->GetBrho());
        return 1;
    };
    std::vector<std::pair<double, double>> seen;
    hooks.transmit = [&] {
        seen.push_back({d1->GetBrho(), d2->GetBrho()});
        Canned();
    };
    Run({Beam("limit.txt")});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0].first, 2.5); // 42S: held at the limit
    // D2 follows: nothing lies between the dipoles, so it takes D1's rigidity.
    EXPECT_NEAR(seen[0].second, 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(seen[1].first, 2);   // 41S: below it, untouched
    EXPECT_DOUBLE_EQ(seen[1].second, 2);
    // Brho1 of the rows is D1's rigidity.
    const auto lines = Lines(Path("limit.txt"));
    EXPECT_NE(lines[3].find(", 2.5000, 48,"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(", 2.0000, 48,"), std::string::npos) << lines[4];
    // Given back.
    EXPECT_DOUBLE_EQ(d1->GetBrho(), 3);
}

TEST_F(BatchRunTest, ChargeStatesApplyEachFragmentsBestCombination)
{
    settings.chargeStates = 1;
    settings.corner1Z = settings.corner2Z = 16;
    settings.corner1N = 24;
    settings.corner2N = 26;
    int shownResults = 0, newSettings = 0;
    hooks.chargeSearch = [](Creglage *f) {
        f->SetAllCharges(f->Z - 1);
        return 5.0;
    };
    hooks.chargeResult = [&](Creglage &, Creglage &best, double yield) {
        EXPECT_EQ(yield, 5.0);
        EXPECT_EQ(best.stageCharges[0], 15);
        ++shownResults;
    };
    hooks.newSettings = [&] { ++newSettings; };
    std::vector<int> charges, electrons;
    hooks.transmit = [&] {
        charges.push_back(SettingFragment->stageCharges[0]);
        electrons.push_back(d1->electrons);
        Canned();
    };
    const int savedElectrons = d1->electrons, savedKept = d1->SavedElectrons;
    Run({Beam("charges.txt")});
    EXPECT_EQ(shownResults, 3);
    EXPECT_EQ(newSettings, 3);
    EXPECT_EQ(charges, std::vector<int>(3, 15));
    EXPECT_EQ(electrons, std::vector<int>(3, 1));
    // Rows are found under the applied combination.
    const auto lines = Lines(Path("charges.txt"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].substr(0, 28), "1.800e+02,42,16,42S 15+,1.50");
    EXPECT_EQ(d1->electrons, savedElectrons);
    EXPECT_EQ(d1->SavedElectrons, savedKept);
}

TEST_F(BatchRunTest, OptimumTargetScanSetsTheThicknessOfEveryFragment)
{
    settings.optimumTarget = 1;
    settings.chargeStates = 1;
    settings.brhoLimit = 1;
    BatchRigidityLimit = 7;
    settings.corner1Z = settings.corner2Z = 16;
    settings.corner1N = 25;
    settings.corner2N = 26;
    std::vector<std::tuple<int, double, int, int, double>> scans;
    hooks.optimumTarget = [&] {
        scans.push_back({OptimumTargetMode, OptimumTargetResult, OptimumTargetChargeOpt, BatchBrhoLimitOn,
                         BatchBrhoLimit});
        OptimumTargetResult = 250 + CurrentFragment->N;
    };
    std::vector<double> thickness;
    hooks.transmit = [&] {
        thickness.push_back(TargetBlock->material->Thickness(3));
        Canned();
    };
    Run({Beam("optimum.txt")});
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[0], std::make_tuple(1, 180.0, 1, 1, 7.0));
    EXPECT_EQ(thickness, (std::vector<double>{276, 275}));
    const auto lines = Lines(Path("optimum.txt"));
    EXPECT_EQ(lines[3].substr(0, 10), "2.760e+02,");
    EXPECT_EQ(OptimumTargetChargeOpt, 0);
    EXPECT_DOUBLE_EQ(TargetBlock->material->Thickness(3), 180);
}

// ---------------------------------------------------------------------------
// The set-up given back
// ---------------------------------------------------------------------------

class BatchRestoreTest : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        // A three-element target, 2 enA of 48Ca, a stripper, mechanism 3.
        Compound &t = *TargetBlock->material;
        t.SetIngredientZ(0, 6, true);
        for (auto [i, Z, atoms] : {std::tuple{1, 1, 4}, std::tuple{2, 8, 2}}) {
            t.SetIngredientUsed(i, true, true);
            t.SetIngredientZ(i, Z, true);
            t.SetIngredientAtoms(i, atoms, true);
        }
        t.SetThickness(150, 1);
        Stripper()->SetThickness(20, 1);
        Projectile->SetIntensity(2, 0);
        OptionsRecord->Reaction = 3;
        OptionsRecord->threshold = 1e-3;
        *SettingFragment = Creglage(18, 28, -1);
        SettingFragment->SetChargesFromZminusQ();
        before = std::make_unique<Compound>(t);
        stripperBefore = std::make_unique<Compound>(*Stripper());
        beamBefore = std::make_unique<Cproj>(*Projectile);
        settingBefore = std::make_unique<Creglage>(*SettingFragment);
        settings.tune = 1;
        settings.corner1Z = settings.corner2Z = 16;
        settings.corner1N = 25;
        settings.corner2N = 26;
        hooks.tune = [this] {
            d1->SetBrho(1 + 0.1 * SettingFragment->N);
            return 1;
        };
    }
    std::unique_ptr<Compound> before, stripperBefore;
    std::unique_ptr<Cproj> beamBefore;
    std::unique_ptr<Creglage> settingBefore;

    // Beams of the list: other beams, targets and mechanisms.
    QList<BatchBeamRecord> ThreeBeams()
    {
        QList<BatchBeamRecord> beams;
        for (int k = 0; k < 3; ++k) {
            BatchBeamRecord b;
            b.A = 40 + 2 * k, b.Z = 20, b.energy = 100 + k, b.intensity = 10, b.intensityUnit = 2;
            b.targetAtoms = 1, b.targetZ = 4 + k, b.thickness = 300, b.reaction = 0;
            b.SetText(QString("beam%1.txt").arg(k));
            beams << b;
        }
        return beams;
    }

    void ExpectRestored()
    {
        const Compound &t = *TargetBlock->material;
        EXPECT_TRUE(t.IsSameMaterial(*before));
        EXPECT_EQ(t.IngredientCount(), 3);
        EXPECT_DOUBLE_EQ(t.Thickness(1), 150);
        EXPECT_EQ(t.Unit(), before->Unit());
        EXPECT_TRUE(Stripper()->IsSameMaterial(*stripperBefore));
        EXPECT_DOUBLE_EQ(Stripper()->Thickness(1), 20);
        EXPECT_EQ(Projectile->Z, beamBefore->Z);
        EXPECT_EQ(Projectile->N, beamBefore->N);
        EXPECT_DOUBLE_EQ(Projectile->energy, beamBefore->energy);
        EXPECT_EQ(Projectile->intensityUnit, 0);
        EXPECT_DOUBLE_EQ(Projectile->intensity[0], 2);
        EXPECT_EQ(OptionsRecord->Reaction, 3);
        EXPECT_DOUBLE_EQ(OptionsRecord->threshold, 1e-3);
        EXPECT_TRUE(SettingFragment->IsSame(*settingBefore));
        EXPECT_DOUBLE_EQ(d1->GetBrho(), 3);
        EXPECT_EQ(ResultTableLast, -1);
        EXPECT_EQ(StopFlag, 0);
        EXPECT_EQ(BatchModeFlag, 0);
        EXPECT_EQ(QuietCalculation, 0);
        EXPECT_FALSE(BatchRunInProgress());
    }
};

TEST_F(BatchRestoreTest, AfterANormalRun)
{
    settings.mode = 0;
    const BatchRunOutcome out = Run(ThreeBeams());
    EXPECT_EQ(out.tables.size(), 3);
    EXPECT_FALSE(out.stopped);
    ExpectRestored();
}

// The charge-state search keeps the selecting blocks' rigidities of its own
// moment in their saved settings (the tuned rigidity of an earlier fragment);
// the run must still give back the rigidities from before it, and the saved
// setting the user had.
TEST_F(BatchRestoreTest, AfterChargeSearchesThatSavedOtherRigidities)
{
    settings.mode = 0;
    settings.chargeStates = 1;
    d1->SavedSetting = 7.5;
    hooks.chargeSearch = [this](Creglage *) {
        d1->SaveSetting();
        return 0.0;
    };
    Run(ThreeBeams());
    ExpectRestored();
    EXPECT_DOUBLE_EQ(d1->SavedSetting, 7.5);
}

TEST_F(BatchRestoreTest, AfterAStopInTheSecondOfThreeBeams)
{
    settings.mode = 0;
    // Rows under the beam list's own rectangles; stop at the 5th nucleus of beam 2.
    int beam = 0, inBeam = 0;
    hooks.showTable = [&](const QString &path) {
        shown.push_back(path);
        ++beam, inBeam = 0;
    };
    hooks.transmit = [&] {
        if (beam == 1 && ++inBeam == 5) StopFlag = 1;
        Canned();
    };
    const BatchRunOutcome out = Run(ThreeBeams());
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(out.tables.size(), 2);
    EXPECT_TRUE(QFile::exists(Path("beam1.txt")));
    EXPECT_FALSE(QFile::exists(Path("beam2.txt")));
    // The stopped nucleus is not written: 4 rows in the second table.
    EXPECT_EQ(Lines(Path("beam1.txt")).size(), 7u);
    ExpectRestored();
}

TEST_F(BatchRestoreTest, AfterATableThatCannotBeCreated)
{
    settings.mode = 0;
    QList<BatchBeamRecord> beams = ThreeBeams();
    beams[1].SetText("no such folder/beam1.txt");
    const int messages = gui.messages;
    const BatchRunOutcome out = Run(beams);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.tables.size(), 1);
    EXPECT_EQ(gui.messages, messages + 1);
    EXPECT_FALSE(QFile::exists(Path("beam2.txt")));
    // The log was closed with the first beam's rows.
    EXPECT_GT(Lines(Path("batch_log.txt")).size(), 2u);
    ExpectRestored();
}

TEST_F(BatchRestoreTest, BeamsThatCannotBeAppliedAreSkippedAndNamedOnce)
{
    settings.mode = 0;
    QList<BatchBeamRecord> beams = ThreeBeams();
    beams[0].targetZ = -777;    // a word in the target Z
    beams[1].intensityUnit = 4; // no such unit
    const int messages = gui.messages;
    const BatchRunOutcome out = Run(beams);
    EXPECT_EQ(out.tables, QStringList{Path("beam2.txt")});
    ASSERT_EQ(out.skipped.size(), 2);
    EXPECT_TRUE(out.skipped[0].startsWith("beam0.txt"));
    EXPECT_EQ(gui.messages, messages + 1);
    ExpectRestored();
}

TEST(BatchBeamChecks, EveryUnusableFieldIsNamed)
{
    BatchBeamRecord good;
    good.A = 48, good.Z = 20, good.energy = 140, good.intensity = 80, good.intensityUnit = 1;
    good.targetAtoms = 1, good.targetZ = 4, good.thickness = 500, good.reaction = 0;
    EXPECT_EQ(BatchBeamProblem(good), "");
    // A numeric target Z out of 1..103 is clamped when applied, not refused.
    BatchBeamRecord heavy = good;
    heavy.targetZ = 150;
    EXPECT_EQ(BatchBeamProblem(heavy), "");
    const std::vector<std::pair<const char *, std::function<void(BatchBeamRecord &)>>> faults = {
        {"missing", [](BatchBeamRecord &b) { b.reaction = -777; }},
        {"A < Z", [](BatchBeamRecord &b) { b.A = 19; }},
        {"Z < 1", [](BatchBeamRecord &b) { b.Z = 0, b.A = 1; }},
        {"unit", [](BatchBeamRecord &b) { b.intensityUnit = -1; }},
        {"mechanism", [](BatchBeamRecord &b) { b.reaction = 12; }},
        {"energy", [](BatchBeamRecord &b) { b.energy = 0; }},
        {"thickness", [](BatchBeamRecord &b) { b.thickness = -5; }},
        {"infinite energy", [](BatchBeamRecord &b) { b.energy = HUGE_VAL; }},
    };
    for (const auto &[what, spoil] : faults) {
        BatchBeamRecord b = good;
        spoil(b);
        EXPECT_NE(BatchBeamProblem(b), "") << what;
    }
}

TEST_F(BatchRunTest, ASecondRunDuringARunDoesNothing)
{
    settings.corner2Z = 2;
    settings.corner2N = 2;
    BatchRunOutcome inner;
    bool once = true;
    hooks.transmit = [&] {
        if (once) {
            once = false;
            inner = RunBatchBeams({Beam("inner.txt")}, settings, hooks);
        }
        Canned();
    };
    Run({Beam("outer.txt")});
    EXPECT_TRUE(inner.failed);
    EXPECT_TRUE(inner.tables.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("inner.txt")));
}
