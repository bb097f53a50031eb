// The target-and-wedge run on the chain of rate_chain_fixture.h (48Ca on
// beryllium, a beryllium wedge, tuned to 46Ar), with a host stub whose area
// run transmits the setting fragment and the neighbour 44Cl: the grid is
// walked in point order, every point gets the fragment's rate, the log is
// written, a stop leaves only the statistics, and the set-up is restored.
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/target_wedge_run.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"

#include "tests/transmission/rate_chain_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

class StubHost : public TargetWedgeHost
{
public:
    int stopAt = -1;
    int areaRuns = 0, logFailures = 0, maps = 0, logsShown = 0;
    TargetWedgeArea area;
    std::vector<double> targets, wedges;
    BLOCK *wedge = nullptr;

    bool Progress(int k, int, const QString &) override { return k == stopAt; }
    void SetAreaCorners(const TargetWedgeArea &a) override { area = a; }
    void AreaRates() override
    {
        ++areaRuns;
        targets.push_back(TargetBlock->material->Thickness(3));
        wedges.push_back(wedge->material->Thickness(3));
        ClearResultTable();
        for (Creglage n : {*SettingFragment, Creglage(17, 27, 17)}) {
            *CurrentFragment = n;
            CurrentFragment->EnsureStages();
            TransmitFragment(nullptr, 0, false);
        }
    }
    void LogCreationFailed() override { ++logFailures; }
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
        setup.target = {150, 250, 2};
        setup.wedge1 = {300, 500, 2};
        setup.dP = setup.dN = 1;
        setup.primaryBeam = 0;
        setup.wedgeAngle = 1;
        OptionsRecord->threshold = 0;
        *CurrentFragment = *SettingFragment;
    }
};

TEST_F(TargetWedgeRunTest, WalksTheGridWritesTheLogAndRestores)
{
    const double target = TargetBlock->material->Thickness(3), wedgeThickness = wedge->material->Thickness(3);
    const Creglage setting(*SettingFragment);
    const int secondary = SecondaryReactions, points = SecondaryReactionPoints, selector = SecondaryCacheSelector;
    TargetWedgeScan scan;
    const QString log = dir.filePath("run_TW.fit");
    ASSERT_TRUE(RunTargetWedge(host, setup, false, false, log, scan));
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
    ASSERT_TRUE(RunTargetWedge(host, setup, false, false, log, scan));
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
    ASSERT_TRUE(RunTargetWedge(other, setup, false, false, dir.filePath("missing/run_TW.fit"), scan));
    EXPECT_EQ(other.logFailures, 1);
    EXPECT_EQ(other.maps, 1);
    EXPECT_EQ(other.logsShown, 0);
}

TEST_F(TargetWedgeRunTest, MissingWedgeEndsTheRun)
{
    setup.firstWedge = 3;
    TargetWedgeScan scan;
    EXPECT_FALSE(RunTargetWedge(host, setup, false, false, dir.filePath("x_TW.fit"), scan));
    EXPECT_EQ(host.areaRuns, 0);
}

} // namespace
