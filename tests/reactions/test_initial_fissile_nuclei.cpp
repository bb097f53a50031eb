// The initial-fissile-nuclei search: entries of a hand-made cascade (the
// three-point scheme, the cuts, the Coulomb node), step II with a stand-in
// fission answer (bookkeeping, stop, smoothing, statistics by hand), the
// result and log files, the ZN list reader, and one real search of 238U on
// beryllium.
#include "reactions/initial_fissile_nuclei.h"

#include "core/distributions/run_control.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/initial_fissile_nuclei_files.h"
#include "tests/support/fission_fixture.h"
#include "tests/support/ifn_stand_in_model.h"
#include "tests/support/text_files.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

QStringList ReadTextLines(const QString &path)
{
    QStringList lines = QString::fromStdString(ReadText(path)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void WriteTextFile(const QString &path, const QString &text)
{
    WriteText(path, text.toStdString());
}

// A gauge that cancels from the value cancelAt on and counts its checks.
class StoppingGauge : public ProgressGauge
{
public:
    int cancelAt = 1 << 30, checks = 0, stops = 0;
    bool cancelled = false;
    std::vector<QString> labels;
    void Start(const QString &, const QString &, int, int, int, int) override {}
    void SetValue(int v) override { cancelled = cancelled || v >= cancelAt; }
    bool Cancelled() const override { return cancelled; }
    void Stop() override { ++stops; }
    void SetLabelText(const QString &t) override { labels.push_back(t); }
    bool CheckCancel() override
    {
        ++checks;
        StopFlag = cancelled ? 1 : 0;
        return cancelled;
    }
};

class IFNSearchTest : public FissionBeamTest
{
protected:
    IFNSearch search;
    // Nodes as the cascade stores them (AddNucleus), then their fission
    // cross section, mean excitation and width at fission.
    AbraAbla *Node(int Z, int N, double cs, double E, double w)
    {
        if (!search.cascade) {
            search.cascade = std::make_unique<EvaporationCascade>();
            search.cascade->Mode = 2; // nodes without a population of their own
        }
        EXPECT_TRUE(search.cascade->AddNucleus(Z, N, 0, 0, 0, 0)) << Z << " " << N;
        AbraAbla *node = search.cascade->Tail;
        node->OutgoingCS[ChannelFission] = cs;
        node->MeanExcit = E;
        node->SigmaExcit = w;
        return node;
    }
};

TEST_F(IFNSearchTest, ThreePointsShareTheChannelAtTheGaussQuadraturePoints)
{
    Node(88, 138, 20, 60, 8); // 226Ra
    search.Nstop = 100;
    search.threshold = 1e-8;
    search.points = 3;
    ASSERT_EQ(search.CountFissileNuclei(), 1);
    EXPECT_EQ(search.entryCount, 3);
    const std::vector<IFN_element> e = search.MakeEntries();
    ASSERT_EQ(e.size(), 3u);
    // (weight factor, offset in widths) of the centre, lower and upper point.
    const double table[3][2] = {{0.6871527369, 0}, {0.1564236315, -1.1775}, {0.1564236315, 1.1775}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(e[j].point, j);
        EXPECT_DOUBLE_EQ(e[j].channelCS, 20 * table[j][0]);
        EXPECT_DOUBLE_EQ(e[j].excitation, 60 + table[j][1] * 8);
        EXPECT_DOUBLE_EQ(e[j].sigma, 8 * 0.7562409812);
        EXPECT_EQ(e[j].Z, 88);
        EXPECT_EQ(e[j].N, 138);
    }
    // The weights of a Gauss-Hermite rule of three points sum to 1 (to the ten digits given).
    EXPECT_NEAR(e[0].channelCS + e[1].channelCS + e[2].channelCS, 20 * 0.9999999999, 1e-12);
    // One point: the node unchanged; the work estimate is the sum of E^2 (x 3 with three points).
    search.points = 1;
    search.CountFissileNuclei();
    EXPECT_DOUBLE_EQ(search.workEstimate, 3600);
    const std::vector<IFN_element> one = search.MakeEntries();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].channelCS, 20);
    EXPECT_DOUBLE_EQ(one[0].excitation, 60);
    EXPECT_DOUBLE_EQ(one[0].sigma, 8);
}

TEST_F(IFNSearchTest, CutsOfTheNucleiUsed)
{
    search.Nstop = 130;
    search.threshold = 0.5;
    struct Case
    {
        int Z, N;
        double cs;
        bool fissile, used;
    } cases[] = {
        {90, 140, 2.0, true, true},   // above threshold, N above Nstop
        {90, 130, 0.6, true, true},   // N exactly Nstop
        {90, 129, 2.0, true, false},  // N below Nstop
        {89, 138, 0.5, true, false},  // exactly at the threshold: not used
        {89, 137, 0.0, false, false}, // no fission: not in the region
    };
    for (const Case &c : cases) Node(c.Z, c.N, c.cs, 30, 5);
    EXPECT_EQ(search.CountFissileNuclei(), 2);
    EXPECT_EQ(search.fissileCount, 4);
    EXPECT_DOUBLE_EQ(search.regionCS, 2.0 + 0.6 + 2.0 + 0.5);
    int i = 0;
    for (const AbraAbla *n = search.cascade->Head; n; n = n->Next, ++i) EXPECT_EQ(search.IsUsed(*n), cases[i].used) << i;

    // The beam's Coulomb channel is one more node: used only with N >= Nstop
    // and a cross section above the threshold.
    struct Coulomb
    {
        int N;
        double integral;
        int used;
    } coulomb[] = {{146, 5.0, 3}, {146, 0.5, 2}, {128, 5.0, 2}};
    for (const Coulomb &c : coulomb) {
        IFNSearch s;
        s.Nstop = 130;
        s.threshold = 0.5;
        std::swap(s.cascade, search.cascade);
        ASSERT_TRUE(s.AddCoulombChannel(92, c.N, c.integral, 12, 3, 4));
        const AbraAbla *node = s.cascade->Tail;
        EXPECT_DOUBLE_EQ(NodeFissionCS(*node), c.integral);
        EXPECT_DOUBLE_EQ(node->MeanExcit, 12);
        EXPECT_DOUBLE_EQ(node->SigmaExcit, 3); // the lower width
        EXPECT_EQ(s.CountFissileNuclei(), c.used) << c.N << " " << c.integral;
        s.cascade->RemoveNucleus(s.cascade->Tail);
        --s.cascade->NodeCount;
        std::swap(s.cascade, search.cascade);
    }
}

TEST_F(IFNSearchTest, ProtonsEmittedAreNeverBelowAMinimum)
{
    const double cases[][3] = {{5, 3, 2}, {3, 3, 1e-9}, {2, 4, 1e-9}, {3.5, 3.25, 0.25}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(IFNEmittedProtons(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(IFNSearchTest, StepTwoKeepsTheBookkeepingAndSmoothsWhatFedIt)
{
    Node(90, 140, 10, 40, 6);
    Node(80, 120, 30, 50, 6); // no velocity answer
    Node(84, 126, 5, 30, 6);  // gives no final fragment
    search.Nstop = 100;
    search.points = 3;
    search.CountFissileNuclei();
    StandInModel model;
    model.silentZ = {84};
    StoppingGauge gauge;
    ASSERT_EQ(search.Calculate2(model, &gauge, QString()), IFNRunEnd::Done);
    EXPECT_EQ(model.calls, 9);
    EXPECT_EQ(search.entriesMade, 9);
    EXPECT_EQ(gauge.stops, 1);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_DOUBLE_EQ(search.finalTotal, 0.01 * (10 + 30) * (0.6871527369 + 2 * 0.1564236315));
    // The gauge names each entry and, from the second, the time left.
    ASSERT_EQ(gauge.labels.size(), 9u);
    EXPECT_EQ(gauge.labels[0], "230Th");
    EXPECT_TRUE(gauge.labels[1].startsWith("230Th: remains ")) << gauge.labels[1].toStdString();
    // Each density's integral is the cross section of the entries that fed
    // it: all with a result, for the velocity only those with an answer.
    const double withVelocity = 0.01 * 10 * 0.9999999999;
    for (int r = 0; r < IFNResultCount; ++r) {
        ASSERT_TRUE(search.results[r]);
        EXPECT_NEAR(search.results[r]->Integral(), r == IFNRes_Vcm ? withVelocity : search.finalTotal, 1e-9) << r;
    }
    // dA of the three points is 4, 5, 6 with weights 0.687 : 0.156 : 0.156 around 4.47.
    search.statisticsMode = 0;
    search.Statistics();
    EXPECT_NEAR(search.stats[IFN_dA].centre, 4 * 0.6871527369 + 5 * 0.1564236315 + 6 * 0.1564236315, 0.02);
    EXPECT_NEAR(search.stats[IFN_dN].centre, 3, 0.02);
    EXPECT_NEAR(search.stats[IFN_Vcm].centre, 1.3, 1e-3);
}

TEST_F(IFNSearchTest, AStopBeforeAnyResultLeavesEveryCentreAndWidthZero)
{
    Node(90, 140, 10, 40, 6);
    Node(91, 141, 10, 40, 6);
    search.Nstop = 100;
    search.CountFissileNuclei();
    for (IFNStatistic &s : search.stats) s = {7, 7, 7}; // from an earlier run
    StandInModel model;
    StoppingGauge gauge;
    gauge.cancelAt = 0;
    ASSERT_EQ(search.Calculate2(model, &gauge, QString()), IFNRunEnd::Done);
    EXPECT_EQ(model.calls, 0);
    EXPECT_EQ(gauge.checks, 2); // every entry is still made and shown
    EXPECT_EQ(search.entriesMade, 2);
    EXPECT_EQ(search.finalTotal, 0);
    EXPECT_EQ(StopFlag, 0); // cleared at the end of the run
    for (const IFNStatistic &s : search.stats) {
        EXPECT_EQ(s.centre, 0);
        EXPECT_EQ(s.lower, 0);
        EXPECT_EQ(s.upper, 0);
    }
    // A stop in the middle keeps what was calculated before it.
    StoppingGauge half;
    half.cancelAt = 1;
    StandInModel again;
    search.Calculate2(again, &half, QString());
    EXPECT_EQ(again.calls, 1);
    EXPECT_DOUBLE_EQ(search.finalTotal, 0.1);
}

TEST_F(IFNSearchTest, NothingRunsWithoutNucleiUsedOrWithTooMany)
{
    StandInModel model;
    EXPECT_EQ(search.Calculate2(model, nullptr, QString()), IFNRunEnd::NotRun); // no cascade
    Node(90, 140, 10, 40, 6);
    search.Nstop = 200;
    search.CountFissileNuclei();
    EXPECT_EQ(search.Calculate2(model, nullptr, QString()), IFNRunEnd::NotRun); // none used
    search.Nstop = 100;
    search.CountFissileNuclei();
    search.usedCount = IFNMaxNucleiUsed + 1;
    EXPECT_EQ(search.Calculate2(model, nullptr, QString()), IFNRunEnd::NotRun);
    EXPECT_EQ(model.calls, 0);
}

TEST_F(IFNSearchTest, StatisticsOfTheThreeModesByHand)
{
    // Nuclei Z 50, 51, 52 with final-fragment cross sections 1, 2, 1 mb (the
    // Z histogram, symmetric about 51), at excitations 30, 40 and 50 MeV.
    const int Z[] = {50, 51, 52};
    const double cs[] = {1, 2, 1}, E[] = {30, 40, 50};
    for (int k = 0; k < 3; ++k) {
        IFN_element e(Celement(Z[k], 70), 1, E[k], 5);
        e.finalCS = cs[k];
        search.entries.push_back(e);
    }
    search.sigmaPfn = 5;
    search.Smooth();
    // Mode 0: E*pfn is the three points blurred by a Gaussian of width 5 cut
    // at 3 widths: mean 40; variance 50 (the points) + 25 x 0.97334 (a
    // Gaussian cut at 3 sigma keeps 1 - 6 phi(3) / (2 Phi(3) - 1) of its variance).
    search.statisticsMode = 0;
    search.Statistics();
    EXPECT_NEAR(search.stats[IFN_Epfn].centre, 40, 1e-3);
    EXPECT_NEAR(search.stats[IFN_Epfn].lower, std::sqrt(50 + 25 * 0.97334), 0.01);
    EXPECT_EQ(search.stats[IFN_Epfn].lower, search.stats[IFN_Epfn].upper);
    EXPECT_NEAR(search.stats[IFN_Zpfn].centre, 51, 1e-9);
    // Modes 1 (peak) and 2 (median): the centre is 51 by symmetry, each
    // side's width the root-mean-square distance of its cells (the centre
    // cell included): sqrt((1 x 1 + 2 x 0) / 3).
    for (int mode : {1, 2}) {
        search.statisticsMode = mode;
        search.Statistics();
        const IFNStatistic &s = search.stats[IFN_Zpfn];
        EXPECT_NEAR(s.centre, 51, 1e-6) << mode;
        EXPECT_NEAR(s.lower, std::sqrt(1.0 / 3), 1e-6) << mode;
        EXPECT_NEAR(s.upper, std::sqrt(1.0 / 3), 1e-6) << mode;
        EXPECT_NEAR(search.stats[IFN_Npfn].centre, 70, 1e-6) << mode; // one N only
        EXPECT_NEAR(search.stats[IFN_Epfn].centre, 40, 0.05) << mode;
    }
}

TEST_F(IFNSearchTest, ResultFileAndLog)
{
    QTemporaryDir dir;
    // The generated name: 238U, 9Be, 132Sn, one point, median.
    EXPECT_EQ(MakeIFNResultFileName(dir.path(), Celement(92, 146), 4, 9, Celement(50, 82), 1, 2),
              QDir(dir.path()).filePath("23892_00904_13250_p1m.wfncs"));
    EXPECT_TRUE(MakeIFNResultFileName("f", Celement(92, 146), 4, 9, Celement(50, 82), 3, 0).endsWith("_p3a.wfncs"));
    EXPECT_TRUE(MakeIFNResultFileName("f", Celement(92, 146), 4, 9, Celement(50, 82), 3, 1).endsWith("_p3p.wfncs"));

    Node(90, 140, 10, 40, 6);
    Node(84, 126, 5, 30, 6); // no result: counted, no row
    Node(80, 120, 30, 50, 6);
    search.Nstop = 100;
    search.CountFissileNuclei();
    StandInModel model;
    model.silentZ = {84};
    const QString result = dir.filePath("r.wfncs");
    ASSERT_EQ(search.Calculate2(model, nullptr, result), IFNRunEnd::Done);
    const QStringList rows = ReadTextLines(result);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "!~\tEl\tZ\tN\tPri\tCS\tE*\tVcm\tdN\tdZ");
    EXPECT_EQ(rows[1], "1\t230Th\t90\t140\t0\t1.000e-01\t4.00\t1.300\t3.000\t1.000");
    EXPECT_EQ(rows[2], "3\t200Hg\t80\t120\t0\t3.000e-01\t5.00\t0.000\t3.000\t1.000");

    // A result file that cannot be created: nothing else is done.
    model.calls = 0;
    EXPECT_EQ(search.Calculate2(model, nullptr, dir.filePath("no/such/folder/r.wfncs")),
              IFNRunEnd::ResultFileError);
    EXPECT_EQ(model.calls, 0);
    EXPECT_EQ(search.entriesMade, 3);

    // The log: its header once, then a line of 35 columns per run, the first and third empty.
    const QString log = dir.filePath("IFN.log");
    ASSERT_TRUE(AppendIFNLog(log, search));
    ASSERT_TRUE(AppendIFNLog(log, search));
    QStringList lines = ReadTextLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("! Date \tStop Time\tElapsed\t El \tZff"));
    EXPECT_EQ(lines[0].split('\t').size(), 35);
    for (int k : {1, 2}) {
        const QStringList cols = lines[k].split('\t');
        ASSERT_EQ(cols.size(), 35);
        EXPECT_TRUE(cols[0].isEmpty());
        EXPECT_EQ(cols[1], "00:00:00");
        EXPECT_TRUE(cols[2].isEmpty());
        EXPECT_EQ(cols[3], "132Sn");
        EXPECT_EQ(cols[22], "4.000e-01"); // the final fragment's cross section
    }
    // Deleted between runs: made again with its header.
    QFile::remove(log);
    ASSERT_TRUE(AppendIFNLog(log, search));
    lines = ReadTextLines(log);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("! Date "));
    // Elapsed times wrap at one day.
    search.elapsedSeconds = 86400 + 3661;
    AppendIFNLog(log, search);
    EXPECT_EQ(ReadTextLines(log).last().split('\t')[1], "01:01:01");
    EXPECT_FALSE(AppendIFNLog(dir.filePath("no/such/folder/IFN.log"), search));
}

TEST(ZNListFile, ValidLinesAndTheCallersTableSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.ZN");
    // The format's own example, with a comment line longer than 99
    // characters whose tail would look like data if lines were cut.
    const QString longComment = "; " + QString(110, 'x') + " 40 60";
    WriteTextFile(path, "; fragments of the run\n50 82\n" + longComment + "\n50, 83 1.5\n0 10\n201 120\n28 -1\n");
    EXPECT_EQ(ReadZNFile(path, nullptr, nullptr, 0), 2);
    int codes[4] = {-777, -777, -777, -777};
    double values[4] = {0, 0, 0, 0};
    EXPECT_EQ(ReadZNFile(path, codes, values, 4), 2);
    EXPECT_EQ(codes[0], 50082);
    EXPECT_EQ(codes[1], 50083);
    EXPECT_EQ(codes[2], -777);
    EXPECT_EQ(values[0], -777);
    EXPECT_EQ(values[1], 1.5);
    // Filled slots stay as they are.
    codes[0] = 1001;
    ReadZNFile(path, codes, nullptr, 4);
    EXPECT_EQ(codes[0], 1001);

    // A list that grew after it was counted fills only the slots the caller has.
    WriteTextFile(path, "50 82\n50 83\n50 84\n50 85\n");
    std::vector<int> one(1, -777); // a heap table of one slot: AddressSanitizer sees any write beyond
    EXPECT_EQ(ReadZNFile(path, one.data(), nullptr, 1), 4);
    EXPECT_EQ(one[0], 50082);

    EXPECT_EQ(ReadZNFile(dir.filePath("missing.ZN"), nullptr, nullptr, 0), -1);
    EXPECT_EQ(ReadZNFile(QString(), nullptr, nullptr, 0), -2);
    WriteTextFile(path, "! nothing\n0 0\nabc def\n");
    EXPECT_EQ(ReadZNFile(path, nullptr, nullptr, 0), 0);

    // A yield is a number of at least 0: a negative, NaN or infinite one
    // refuses its line (before, -100 made the final yield negative), a word
    // after N is a remark. The filling pass names the refused lines in one
    // warning.
    WriteTextFile(path, "50 82 -100\n50 83 nan\n50 84 inf\n50 85 2.5 run 7\n50 86 good\n300 86 1\n");
    MessageRecorder recorder;
    EXPECT_EQ(ReadZNFile(path, nullptr, nullptr, 0), 2);
    EXPECT_TRUE(recorder.messages.isEmpty());
    int yieldCodes[2] = {-777, -777};
    double yields[2] = {0, 0};
    EXPECT_EQ(ReadZNFile(path, yieldCodes, yields, 2), 2);
    EXPECT_EQ(yieldCodes[0], 50085);
    EXPECT_EQ(yields[0], 2.5);
    EXPECT_EQ(yieldCodes[1], 50086);
    EXPECT_EQ(yields[1], -777);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    EXPECT_TRUE(m.startsWith("4 values of")) << m.toStdString();
    for (const char *named : {"line 1 \"50 82 -100\"", "line 2", "line 3", "line 6"})
        EXPECT_TRUE(m.contains(named)) << named;
}

// The real model: 238U at 1 GeV/u on beryllium, the final fragment 132Sn,
// one point; the region is kept small (Z >= 85, N >= 135, 0.5 mb) so that
// the test stays short.
class RealSearchTest : public IFNSearchTest
{
protected:
    void SetUp() override
    {
        targetZ = 4;
        IFNSearchTest::SetUp();
    }
};

TEST_F(RealSearchTest, UraniumOnBerylliumFeedsTin132)
{
    search.Zstop = 85;
    search.Nstop = 135;
    search.threshold = 0.5;
    search.points = 1;
    search.finalFragment = Celement(50, 82);
    search.beamEnergy = 1000;
    search.Calculate1(nullptr, *Projectile, true);
    ASSERT_TRUE(search.cascade);
    EXPECT_GT(search.fissileCount, 0);
    ASSERT_GT(search.usedCount, 0);
    // The Coulomb channel of 238U at 1 GeV/u: some 100 mb of electromagnetic
    // fission on beryllium is far less than on lead; its excitation lies above the barrier (~6 MeV).
    EXPECT_GT(search.coulombIntegral, 0);
    EXPECT_GT(search.coulomb.centre, 5);
    IFNFissionModel model;
    ASSERT_EQ(search.Calculate2(model, nullptr, QString()), IFNRunEnd::Done);
    EXPECT_GT(search.finalTotal, 0);
    // 132Sn from uranium-like nuclei: the initial fragment emits a few neutrons and few protons.
    EXPECT_GT(search.stats[IFN_dN].centre, 0);
    EXPECT_LT(search.stats[IFN_dZ].centre, search.stats[IFN_dN].centre);
    EXPECT_GT(search.stats[IFN_Vcm].centre, 0.5); // cm/ns: some 1 MeV/u in the fissile frame
    EXPECT_LT(search.stats[IFN_Vcm].centre, 2.0);
    EXPECT_GE(search.stats[IFN_Zpfn].centre, 85);
    EXPECT_LE(search.stats[IFN_Zpfn].centre, 92);
}

} // namespace
