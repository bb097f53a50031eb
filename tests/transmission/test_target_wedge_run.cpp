// The target-and-wedge run on the chain of rate_chain_fixture.h (48Ca on
// beryllium, a beryllium wedge, tuned to 46Ar), with a host stub whose area
// run transmits the setting fragment and the neighbour 44Cl: the grid is
// walked in point order, every point gets the fragment's rate, the log is
// written, a stop leaves only the statistics, and the set-up is restored.
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/target_wedge_run.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"

#include "tests/transmission/rate_chain_fixture.h"
#include "tests/support/file_size_limit.h"

#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace {

// What the separator looked like when the host was asked for the rates of
// the rectangle.
struct AreaState
{
    double target, wedge, brho1, brho2;
    int secondary, selector, points, chargeMode, electrons, lastCharge;
};

class StubHost : public TargetWedgeHost
{
public:
    int stopAt = -1;
    int areaRuns = 0, logFailures = 0, maps = 0, logsShown = 0, newSettings = 0, redraws = 0;
    TargetWedgeArea area;
    std::vector<double> targets, wedges, seconds;
    std::vector<AreaState> states;
    std::vector<QString> labels;
    std::vector<int> cachedAtFirst; // 46Ar and 44Cl in the cache at the first area run
    BLOCK *wedge = nullptr, *second = nullptr;
    BLOCK_Optic *d1 = nullptr, *d2 = nullptr;
    // The charge-state search: the last stage one electron short of bare;
    // the answer at point k is answers[k] (0.5 past its end).
    std::vector<double> answers;
    int searches = 0;

    bool Progress(int k, int, const QString &label) override
    {
        labels.push_back(label);
        return k == stopAt;
    }
    void SetAreaCorners(const TargetWedgeArea &a) override { area = a; }
    void AreaRates() override
    {
        if (++areaRuns == 1)
            for (const Celement &n : {Celement(18, 28), Celement(17, 27)})
                cachedAtFirst.push_back(CurrentSecondaryReactionCache().Find(n));
        targets.push_back(TargetBlock->material->Thickness(3));
        wedges.push_back(wedge->material->Thickness(3));
        if (second) seconds.push_back(second->material->Thickness(3));
        const Creglage &s = *SettingFragment;
        states.push_back({TargetBlock->material->Thickness(3), wedge->material->Thickness(3), d1->GetBrho(),
                          d2->GetBrho(), SecondaryReactions, SecondaryCacheSelector, SecondaryReactionPoints,
                          OptionsRecord->ChargeStateMode, d1->electrons + d2->electrons,
                          s.stageCount > 0 ? s.stageCharges[s.stageCount - 1] : s.q});
        ClearResultTable();
        if (transmitNothing) return;
        for (Creglage n : {*SettingFragment, Creglage(17, 27, 17)}) {
            *CurrentFragment = n;
            CurrentFragment->EnsureStages();
            TransmitFragment(nullptr, 0, false);
        }
    }
    // The wedge-angle formulas' answer.
    double achromatic = -777, monochromatic = -777;
    int angleQuestions = 0;
    void WedgeAngles(BLOCK_Wedge &, double &a, double &m) override
    {
        ++angleQuestions;
        a = achromatic;
        m = monochromatic;
    }
    bool transmitNothing = false;
    void NewSettings() override { ++newSettings; }
    void RedrawSetup() override { ++redraws; }
    double SearchChargeStates(Creglage &f) override
    {
        const size_t k = static_cast<size_t>(searches++);
        f.EnsureStages();
        if (f.stageCount > 0) f.stageCharges[f.stageCount - 1] = f.Z - 1;
        return k < answers.size() ? answers[k] : 0.5;
    }
    QString failedLog;
    void LogCreationFailed(const QString &path) override
    {
        ++logFailures;
        failedLog = path;
    }
    void ShowLog(const QString &) override { ++logsShown; }
    void ShowMaps(const TargetWedgeScan &) override { ++maps; }
};

class TargetWedgeRunTest : public RateChainTest
{
protected:
    StubHost host;
    TargetWedgeSetup setup;
    QTemporaryDir dir;

    void SetUp() override
    {
        RateChainTest::SetUp();
        host.wedge = wedge;
        host.d1 = static_cast<BLOCK_Optic *>(dipole);
        host.d2 = d2;
        setup.target = {150, 250, 2};
        setup.wedge1 = {300, 500, 2};
        setup.dP = setup.dN = 1;
        setup.primaryBeam = 0;
        setup.wedgeAngle = 1;
        OptionsRecord->threshold = 0;
    }
    // The run for the setting fragment, chosen as the command's chooser
    // offers it (the previous run leaves another current fragment).
    bool Run(StubHost &h, bool secondary, bool charges, const QString &log, TargetWedgeScan &scan)
    {
        *CurrentFragment = *SettingFragment;
        return RunTargetWedge(h, setup, secondary, charges, log, scan);
    }
};

TEST_F(TargetWedgeRunTest, WalksTheGridWritesTheLogAndRestores)
{
    const double target = TargetBlock->material->Thickness(3), wedgeThickness = wedge->material->Thickness(3);
    const Creglage setting(*SettingFragment);
    const int secondary = SecondaryReactions, points = SecondaryReactionPoints,
              selector = SecondaryCacheSelector;
    TargetWedgeScan scan;
    const QString log = dir.filePath("run_TW.fit");
    ASSERT_TRUE(Run(host, false, false, log, scan));
    // Point k = i*K2 + j: the target is the outer loop.
    EXPECT_EQ(host.targets, (std::vector<double>{150, 150, 250, 250}));
    ASSERT_EQ(host.wedges.size(), 4u);
    EXPECT_NEAR(host.wedges[0], 300, 1e-9);
    EXPECT_NEAR(host.wedges[1], 500, 1e-9);
    // 46Ar, limited by 48Ca + 2 on neither side.
    EXPECT_EQ(host.area.zLow, 17);
    EXPECT_EQ(host.area.zHigh, 19);
    EXPECT_EQ(host.area.nLow, 27);
    EXPECT_EQ(host.area.nHigh, 29);
    for (const TargetWedgePoint &p : scan.points) {
        EXPECT_GT(p.rate, 0);
        // The total holds 44Cl as well: purity below 1.
        EXPECT_GT(p.total, p.rate);
        EXPECT_NEAR(p.purity, p.rate / p.total, 1e-12);
    }
    EXPECT_EQ(host.maps, 1);
    EXPECT_EQ(host.logsShown, 1);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("N\tTarget       \tWedge          \tRate"));
    EXPECT_TRUE(text.contains("\n3\t2.500e+02 \t5.000e+02 \t"));
    EXPECT_TRUE(text.contains("Combined \t"));
    // Restored.
    EXPECT_NEAR(TargetBlock->material->Thickness(3), target, 1e-9);
    EXPECT_NEAR(wedge->material->Thickness(3), wedgeThickness, 1e-9);
    EXPECT_EQ(SettingFragment->Z, setting.Z);
    EXPECT_EQ(SettingFragment->N, setting.N);
    EXPECT_EQ(SecondaryReactions, secondary);
    EXPECT_EQ(SecondaryReactionPoints, points);
    EXPECT_EQ(SecondaryCacheSelector, selector);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(TargetWedgeRunTest, StopAndUnwritableLog)
{
    host.stopAt = 2;
    TargetWedgeScan scan;
    const QString log = dir.filePath("run_TW.fit");
    ASSERT_TRUE(Run(host, false, false, log, scan));
    EXPECT_EQ(host.areaRuns, 2);
    EXPECT_EQ(host.maps, 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("\n=============== statistics"));
    EXPECT_TRUE(text.contains("IP       \t-1.000e+50\t0.000e+00 \t0.000e+00 \t-1\n"));
    EXPECT_TRUE(text.endsWith("model    \tIntensity     \tPurity     \tIP\n"));

    // No folder for the log: told once, the run and the maps go on.
    StubHost other;
    other.wedge = wedge;
    other.d1 = host.d1;
    other.d2 = d2;
    ASSERT_TRUE(Run(other, false, false, dir.filePath("missing/run_TW.fit"), scan));
    EXPECT_EQ(other.logFailures, 1);
    EXPECT_EQ(other.failedLog, dir.filePath("missing/run_TW.fit"));
    EXPECT_EQ(other.maps, 1);
    EXPECT_EQ(other.logsShown, 0);

    // A log that fails only when it is written at the end (a full disk) is
    // named too, and the earlier log of that name stays as it was (before,
    // the run emptied it when it started).
    StubHost third;
    third.wedge = wedge;
    third.d1 = host.d1;
    third.d2 = d2;
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the earlier log\n");
    }
    {
        const FileSizeLimit full(100);
        ASSERT_TRUE(Run(third, false, false, log, scan));
    }
    EXPECT_EQ(third.logFailures, 1);
    EXPECT_EQ(third.failedLog, log);
    EXPECT_EQ(third.maps, 1);
    QFile kept(log);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the earlier log\n"));
}

TEST_F(TargetWedgeRunTest, MissingWedgeEndsTheRun)
{
    setup.firstWedge = 3;
    TargetWedgeScan scan;
    EXPECT_FALSE(Run(host, false, false, dir.filePath("x_TW.fit"), scan));
    EXPECT_EQ(host.areaRuns, 0);
}

} // namespace

namespace {

// Step 4 of a point: the charge-state search. A combination found above the
// threshold becomes the setting fragment's and the blocks' (the host told);
// a point without one is skipped (no rate, a gap in the log). The run
// switches the charge-state mode on and leaves it on; the setting
// fragment, the blocks' charges and the options' stage choices come back.
TEST_F(TargetWedgeRunTest, ChargeStateSearchAtEveryPoint)
{
    OptionsRecord->ChargeStateMode = 0;
    const int lastStage = SettingFragment->stageCount - 1;
    ASSERT_GE(lastStage, 0);
    const std::vector<int32_t> choices(OptionsRecord->StageChargeChoices,
                                       OptionsRecord->StageChargeChoices + OptionsRecord->StageCount);
    host.answers = {0.5, 0, 0.5, 0.5}; // point 1 finds nothing above the threshold 0
    TargetWedgeScan scan;
    const QString log = dir.filePath("charges_TW.fit");
    ASSERT_TRUE(Run(host, false, true, log, scan));
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(host.searches, 4);
    EXPECT_EQ(host.newSettings, 3);
    ASSERT_EQ(host.areaRuns, 3);
    EXPECT_EQ(scan.points[1].rate, -777);
    for (const AreaState &a : host.states) {
        EXPECT_EQ(a.chargeMode, 1);
        EXPECT_EQ(a.lastCharge, 17);
        EXPECT_EQ(a.electrons, 1); // the last stage's block carries 17+
    }
    for (int k : {0, 2, 3}) EXPECT_GT(scan.points[static_cast<size_t>(k)].rate, 0) << k;
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n0\t") && text.contains("\n2\t") && text.contains("\n3\t"));
    EXPECT_FALSE(text.contains("\n1\t"));
    // Restored, but the mode.
    EXPECT_EQ(SettingFragment->stageCharges[lastStage], 18);
    EXPECT_EQ(dipole->electrons + d2->electrons, 0);
    EXPECT_EQ(std::vector<int32_t>(OptionsRecord->StageChargeChoices,
                                   OptionsRecord->StageChargeChoices + OptionsRecord->StageCount),
              choices);

    // Already on: nothing to redraw.
    StubHost again;
    again.wedge = wedge;
    again.d1 = host.d1;
    again.d2 = d2;
    ASSERT_TRUE(Run(again, false, true, log, scan));
    EXPECT_EQ(again.redraws, 0);
}

// Step 10: with secondary reactions the cache in use is the second one,
// computed at 64 points for the whole rectangle of nuclei at the thickest
// target of the scan, so that every nucleus of the area runs is found in it.
// The switch, the point count, the selector and the last Z come back.
TEST_F(TargetWedgeRunTest, SecondaryReactionCacheCoversTheRectangle)
{
    SecondaryReactions = 0;
    SecondaryReactionPoints = 16;
    SecondaryCacheSelector = 0;
    const int32_t lastZ = LastZToCalculate;
    SecondaryReactionCache &cache = SecondaryReactionCaches[1];
    cache.Clear();
    setup.target = {150, 250, 2};
    TargetWedgeScan scan;
    ASSERT_TRUE(Run(host, true, false, dir.filePath("sr_TW.fit"), scan));
    ASSERT_EQ(host.areaRuns, 4);
    for (const AreaState &a : host.states) {
        EXPECT_EQ(a.secondary, 1);
        EXPECT_EQ(a.selector, 1);
        EXPECT_EQ(a.points, 64);
    }
    // Before any area run both nuclei of the rectangle that the fixture's
    // data can make are in the cache, not only the setting fragment.
    ASSERT_EQ(host.cachedAtFirst.size(), 2u);
    EXPECT_GE(host.cachedAtFirst[0], 0);
    EXPECT_GE(host.cachedAtFirst[1], 0);
    EXPECT_GE(cache.keyMaterial.Thickness(3), 250 - 1e-6);
    for (const TargetWedgePoint &p : scan.points) EXPECT_GT(p.rate, 0);
    EXPECT_EQ(SecondaryReactions, 0);
    EXPECT_EQ(SecondaryReactionPoints, 16);
    EXPECT_EQ(SecondaryCacheSelector, 0);
    EXPECT_EQ(LastZToCalculate, lastZ);
    cache.Clear();
}

// Step 5: a kept block holds its rigidity at every point; the blocks before
// it follow from downstream, those after it from upstream. Without one the
// spectrometer is tuned anew: D1 follows the target. Rigidities come back.
TEST_F(TargetWedgeRunTest, KeptBlockHoldsItsRigidity)
{
    auto *d1 = static_cast<BLOCK_Optic *>(dipole);
    const double B1 = d1->GetBrho(), B2 = d2->GetBrho();
    EXPECT_EQ(TargetWedgeKeptBlock(0), nullptr);
    EXPECT_EQ(TargetWedgeKeptBlock(1), dipole);
    EXPECT_EQ(TargetWedgeKeptBlock(2), d2);
    EXPECT_EQ(TargetWedgeKeptBlock(3), nullptr);
    TargetWedgeScan scan;
    // Points: (150, 300), (150, 500), (250, 300), (250, 500).
    for (int keep : {0, 1, 2}) {
        setup.keepBlock = keep;
        host = StubHost();
        host.wedge = wedge;
        host.d1 = d1;
        host.d2 = d2;
        ASSERT_TRUE(Run(host, false, false, dir.filePath("keep_TW.fit"), scan));
        ASSERT_EQ(host.states.size(), 4u) << keep;
        const std::vector<AreaState> &s = host.states;
        if (keep == 1) {
            for (const AreaState &a : s) EXPECT_NEAR(a.brho1, B1, 1e-12);
            // A thicker wedge slows the fragment: D2 lower.
            EXPECT_GT(s[0].brho2, s[1].brho2 + 0.01);
            EXPECT_GT(s[2].brho2, s[3].brho2 + 0.01);
        } else if (keep == 2) {
            for (const AreaState &a : s) EXPECT_NEAR(a.brho2, B2, 1e-12);
            // D2 held: a thicker wedge needs a faster fragment in D1.
            EXPECT_LT(s[0].brho1 + 0.01, s[1].brho1);
        } else {
            // A thicker target slows the fragment before D1.
            EXPECT_GT(s[0].brho1, s[2].brho1 + 0.01);
        }
        EXPECT_EQ(d1->GetBrho(), B1) << keep;
        EXPECT_EQ(d2->GetBrho(), B2) << keep;
    }
}

// Step 11.8: with the primary-beam option the unreacted beam is transmitted
// after the rectangle and its rate adds to the total (not to the fragment's
// rate); the mechanism comes back.
TEST_F(TargetWedgeRunTest, PrimaryBeamAddsToTheTotal)
{
    dipole->ApertureX.Slits.Use = 0; // let some of the beam through
    const int reaction = OptionsRecord->Reaction, beamCode = Projectile->DecayModeCode();
    Projectile->SetDecayModeCode(1); // a nucleus of the chart, as in the program's data
    TargetWedgeScan without, with;
    ASSERT_TRUE(Run(host, false, false, dir.filePath("b_TW.fit"), without));
    setup.primaryBeam = 1;
    ASSERT_TRUE(Run(host, false, false, dir.filePath("b_TW.fit"), with));
    EXPECT_EQ(OptionsRecord->Reaction, reaction);
    // The host's Refresh does nothing here: the table holds the last point.
    double beam = 0;
    for (int i = 0; i <= ResultTableLast; ++i)
        if (ResultTable[i]->Z == Projectile->Z && ResultTable[i]->A == Projectile->A)
            beam += ResultTable[i]->values[Ccalc::AllReactionsColumn];
    ASSERT_GT(beam, 0);
    for (size_t k = 0; k < with.points.size(); ++k) {
        EXPECT_NEAR(with.points[k].rate, without.points[k].rate, 1e-9 * without.points[k].rate) << k;
        EXPECT_GT(with.points[k].total, without.points[k].total) << k;
        EXPECT_LT(with.points[k].purity, without.points[k].purity) << k;
    }
    const TargetWedgePoint &last = with.points.back();
    EXPECT_NEAR(last.total - without.points.back().total, beam, 1e-6 * last.total);
    Projectile->SetDecayModeCode(beamCode);
}

// The gauge's label: r = |elapsed| (N + 1 - k)/k seconds, hand values; none
// at the first point; the run hands one to every point after it.
TEST_F(TargetWedgeRunTest, RemainingTimeLabel)
{
    EXPECT_EQ(TargetWedgeRemainingLabel(100, 25, 5), "it remains 00:07:00");  // 100*21/5 = 420 s
    EXPECT_EQ(TargetWedgeRemainingLabel(745, 9, 1), "it remains 01:51:45");   // 6705 s
    EXPECT_EQ(TargetWedgeRemainingLabel(-100, 25, 5), "it remains 00:07:00"); // the absolute value
    EXPECT_EQ(TargetWedgeRemainingLabel(12.9, 4, 4), "it remains 00:00:03");  // 3.225 s, whole seconds
    EXPECT_EQ(TargetWedgeRemainingLabel(100, 25, 0), "");
    TargetWedgeScan scan;
    ASSERT_TRUE(Run(host, false, false, dir.filePath("t_TW.fit"), scan));
    ASSERT_EQ(host.labels.size(), 4u);
    EXPECT_TRUE(host.labels[0].isEmpty());
    const QRegularExpression format("^it remains \\d\\d:\\d\\d:\\d\\d$");
    for (size_t k = 1; k < 4; ++k)
        EXPECT_TRUE(format.match(host.labels[k]).hasMatch()) << host.labels[k].toStdString();
}

// The maps' information lines: the fragment without charges when the
// charge-state mode is off (bare in every stage), with one charge per
// stage when it is on, with the optimisation mark when the charges are
// searched; the blocks after the stripper; the kept block with its rigidity.
TEST_F(TargetWedgeRunTest, InformationLines)
{
    TargetWedgeScan scan;
    scan.Start(TargetWedgeGridFor(0, setup.target, setup.wedge1, setup.wedge2, true, false));
    QString info[3];
    const QString config = QString("    Config: %1%2%1")
                               .arg(BLOCK::KindLetters[BLOCK::Dipole])
                               .arg(BLOCK::KindLetters[BLOCK::Wedge]);
    // Without the search the fragment's stage charges are named, whatever the
    // charge-state mode.
    QString charges;
    for (int i = 0; i < SettingFragment->stageCount; ++i) charges += "<sup> 18+</sup>";
    ASSERT_FALSE(charges.isEmpty());
    for (int mode : {0, 1}) {
        OptionsRecord->ChargeStateMode = mode;
        TargetWedgeInfoLines(setup, scan, false, info);
        EXPECT_TRUE(info[0].startsWith("T & W optimization: ")) << info[0].toStdString();
        EXPECT_TRUE(info[0].endsWith(" -> <sup>46 </sup>Ar" + charges + config)) << info[0].toStdString();
    }
    TargetWedgeInfoLines(setup, scan, true, info);
    EXPECT_TRUE(info[0].endsWith(" -> <sup>46 </sup>Ar <sup>optimization</sup>" + config))
        << info[0].toStdString();
    EXPECT_EQ(info[1], "NofT=2; &nbsp; NofW=2; &nbsp; dP=1; &nbsp; dN=1; &nbsp; Weights: 1.00  1.00  0.10");
    EXPECT_TRUE(info[2].endsWith("SecReact: \"off\"; &nbsp;    Wedge: W")) << info[2].toStdString();
    setup.keepBlock = 2;
    TargetWedgeInfoLines(setup, scan, false, info);
    EXPECT_TRUE(info[2].endsWith(
        QString::asprintf("Wedge: W    Keep values for the block: D2 (%.4fTm)", d2->GetBrho())))
        << info[2].toStdString();
}

// No rate anywhere (nothing reaches the end): the log stays empty, no maps.
TEST_F(TargetWedgeRunTest, NoRateNoLogContentNoMaps)
{
    host.transmitNothing = true;
    TargetWedgeScan scan;
    const QString log = dir.filePath("none_TW.fit");
    // A run without a result writes no log: an earlier one stays as it was.
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier log\n");
    }
    ASSERT_TRUE(Run(host, false, false, log, scan));
    EXPECT_EQ(host.areaRuns, 4);
    EXPECT_FALSE(scan.HasResult());
    EXPECT_EQ(host.maps, 0);
    EXPECT_EQ(host.logsShown, 0);
    EXPECT_EQ(host.logFailures, 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("an earlier log\n"));
}

// Step 11.6 at every point, for a wedge in slope mode: the option 0 takes
// the formulas' angle of the desired profile (-777 read as 0); otherwise an
// achromatic wedge scales its angle with its thickness (400 mg/cm2 at 4
// mrad: 300 -> 3, 500 -> 5). A wedge of another profile mode keeps its
// angle. The angle comes back after the run.
TEST_F(TargetWedgeRunTest, WedgeAnglesAtEveryPoint)
{
    wedge->ProfileMode = BLOCK_Wedge::WedgeMode;
    wedge->WedgeAngleValue = 4;
    host.achromatic = 7.5;
    const struct
    {
        int option, purpose, mode;
        double expected[4];
        int questions;
    } cases[] = {
        {1, 0, BLOCK_Wedge::WedgeMode, {3, 5, 3, 5}, 0},
        {1, 1, BLOCK_Wedge::WedgeMode, {4, 4, 4, 4}, 0}, // monochromatic: not scaled
        {0, 0, BLOCK_Wedge::WedgeMode, {7.5, 7.5, 7.5, 7.5}, 4},
        {0, 1, BLOCK_Wedge::WedgeMode, {0, 0, 0, 0}, 4},       // -777 from the formulas
        {0, 0, BLOCK_Wedge::HomogeneousMode, {4, 4, 4, 4}, 0}, // another profile mode
    };
    for (const auto &c : cases) {
        setup.wedgeAngle = c.option;
        wedge->ProfilePurpose = c.purpose;
        wedge->ProfileMode = c.mode;
        host.angleQuestions = 0;
        TargetWedgeScan scan;
        ASSERT_TRUE(Run(host, false, false, dir.filePath("angle_TW.fit"), scan));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(scan.points[size_t(k)].wedgeAngle, c.expected[k], 1e-9) << c.option << c.purpose << k;
        EXPECT_EQ(host.angleQuestions, c.questions);
        EXPECT_EQ(wedge->WedgeAngleValue, 4);
    }
}

// "Wedge1 & Wedge2": the first wedge is the outer loop, the second the
// inner one; the target keeps its thickness at every point, secondary
// reactions on or not; both wedges come back.
TEST_F(TargetWedgeRunTest, TwoWedgesLeaveTheTarget)
{
    auto *w2 = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "W2", nullptr)); // behind D2
    w2->SetThickness(100, 1);
    Layout();
    host.second = w2;
    setup.mode = 1;
    setup.wedge2 = {50, 150, 2};
    setup.firstWedge = 0;
    setup.secondWedge = 1;
    const double target = TargetBlock->material->Thickness(3);
    TargetWedgeScan scan;
    ASSERT_TRUE(Run(host, true, false, dir.filePath("ww_TW.fit"), scan));
    ASSERT_EQ(host.areaRuns, 4);
    for (double t : host.targets) EXPECT_NEAR(t, target, 1e-9);
    EXPECT_EQ(host.wedges, (std::vector<double>{300, 300, 500, 500}));
    EXPECT_EQ(host.seconds, (std::vector<double>{50, 150, 50, 150}));
    EXPECT_EQ(TargetWedgeVariableName(1, 0), "Wedge1");
    EXPECT_NEAR(wedge->material->Thickness(3), 400, 1e-9);
    EXPECT_NEAR(w2->material->Thickness(3), 100, 1e-9);
}

} // namespace
