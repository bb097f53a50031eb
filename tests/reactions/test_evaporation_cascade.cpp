// The evaporation cascade: the initial populations of the nodes, the decay
// step's conservation of cross section, the physics of a hot lead nucleus,
// the driver's order and limits, the result files, the cascade conditions and
// the dispatcher's cache.
#include "reactions/evaporation_cascade.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/cascade_conditions.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/two_body_reaction.h"
#include "tests/support/cascade_fixture.h"
#include "tests/support/installed_data_fixture.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Records the gauges and status texts of a run; its gauges press Cancel once
// the cascade label has been shown and the value reaches cancelAt.
class RecordingGui : public GuiServices
{
public:
    struct Gauge : ProgressGauge
    {
        RecordingGui *owner;
        explicit Gauge(RecordingGui *o) : owner(o) {}
        bool cascadeStage = false;
        int value = -1;
        void Start(const QString &title, const QString &label, int, int, int, int) override
        {
            owner->titles.push_back(title);
            cascadeStage = label == "evaporation cascade calculation";
        }
        void SetValue(int v) override { value = v; }
        bool Cancelled() const override
        {
            return cascadeStage && owner->cancelAt >= 0 && value >= owner->cancelAt;
        }
        void Stop() override { ++owner->stops; }
    };
    std::vector<QString> titles, statusTexts;
    std::vector<int> gridDuringRun;
    int gauges = 0, stops = 0, messages = 0, cancelAt = -1;
    QString lastMessage, lastTitle;
    ProgressGauge *NewProgressGauge() override
    {
        ++gauges;
        return new Gauge(this);
    }
    void ShowStatusText(const QString &text) override
    {
        statusTexts.push_back(text);
        gridDuringRun.push_back(NPevaporation);
    }
    void ShowMessage(MessageKind, const QString &text, const QString &) override
    {
        ++messages;
        lastMessage = text;
    }
    void ShowTitledMessage(MessageKind, const QString &title, const QString &text, QObject *) override
    {
        ++messages;
        lastTitle = title;
        lastMessage = text;
    }
    void ProcessEvents(int) override {}
};

// A mode-1 run of (Z, N) excited in [lo, hi] with 1 mb, down to lowestZ.
void RunExcited(EvaporationCascade &cascade, int Z, int N, double lo, double hi, int lowestZ = 1)
{
    Celement nucleus(Z, N);
    cascade.Run(nullptr, nucleus, 0, 1, false, lowestZ, false, false, false, lo, hi, 1.0, 0, QString(),
                QString(), QString(), nullptr, 0);
}

} // namespace

TEST_F(CascadeTest, WindowPopulationsOfTheCaller)
{
    EvaporationCascade cascade;
    cascade.Mode = 2;
    struct Case
    {
        double Ea, Eb, sigma;
        double low, high, width; // window and Gaussian width, MeV
        bool populated;
    } cases[] = {
        {5, 5, 1, 5, 5.1, 0.1 / 2.355, true},
        {0, 0, 1, 0, 0.1, 0.042462845010615716, true},
        {0, 0, 0, 0, 0.1, 0.042462845010615716, false}, // no cross section: no population
        {12, 8, 2, 8, 12, 4 / 2.355, true},
    };
    for (const Case &c : cases) {
        AbraAbla node(&cascade, 50, 70, 0, nullptr, c.Ea, c.Eb, c.sigma, 0);
        EXPECT_DOUBLE_EQ(node.Ex_L, c.low) << c.Ea;
        EXPECT_DOUBLE_EQ(node.Ex_H, c.high) << c.Ea;
        ASSERT_EQ(node.Init != nullptr, c.populated) << c.Ea;
        if (!c.populated) continue;
        EXPECT_NEAR(node.Init->Integral(), c.sigma, 1e-12 * c.sigma);
        // The Gaussian keeps its width away from 0 (the window at 0 is cut at
        // its lower side, which narrows it).
        if (c.low > 0) {
            EXPECT_NEAR(node.Init->Sigma(), c.width, 0.03 * c.width) << c.Ea;
        }
    }
}

TEST_F(CascadeTest, PopulationBelowThresholdStaysAsResidue)
{
    NPevaporation = 16;
    EvaporationCascade cascade;
    RunExcited(cascade, 82, 126, 1, 2); // 208Pb: S(n) = 7.37 MeV
    ASSERT_NE(cascade.Head, nullptr);
    const AbraAbla &lead = *cascade.Head;
    EXPECT_TRUE(lead.Processed);
    EXPECT_NEAR(lead.CSrest, lead.CSsum, 1e-12);
    EXPECT_NEAR(lead.CSsum, 1.0, 1e-9);
    for (double out : lead.OutgoingCS) EXPECT_EQ(out, 0.0);
    EXPECT_EQ(lead.N_D, 0); // every channel opened was closed again: nothing flows
    EXPECT_DOUBLE_EQ(cascade.ResidueCS(208, 82), lead.CSrest);
}

namespace {

// Conservation figures of a finished run (nodes kept).
struct Balance
{
    int decayed = 0, clamped = 0, violations = 0;
    double worstNode = 0, worstTransfer = 0;
    double fission = 0, refused = 0, undecayed = 0;
};

Balance CheckBalance(EvaporationCascade &cascade)
{
    Balance b;
    const double eps1 = cascade.Mode == 0 ? 1e-17 : 1e-22;
    for (AbraAbla *p = cascade.Head; p; p = p->Next) {
        if (!p->Processed) {
            for (int c = 0; c < 10; ++c)
                if (p->Incoming[c] && p->Incoming[c]->MaxX() > 0) b.undecayed += p->Incoming[c]->Integral();
            continue;
        }
        if (p->CSsum <= eps1) continue;
        ++b.decayed;
        const double parts = p->CSrest + p->CSevapor + p->OutgoingCS[ChannelBreakup] + p->CSlost;
        const double miss = std::fabs(p->CSsum - parts) / p->CSsum;
        if (miss > 1e-9) {
            // Only a residue clamped at 0 may break the balance, and then upward.
            if (p->CSrest == 0 && parts > p->CSsum)
                ++b.clamped;
            else
                ++b.violations;
        } else {
            b.worstNode = std::max(b.worstNode, miss);
        }
        b.fission += p->OutgoingCS[ChannelFission];
        for (int c = 0; c < ChannelFission; ++c) {
            if (!(p->OutgoingCS[c] > 0)) continue;
            const AbraAbla *d = nullptr;
            for (AbraAbla *q = cascade.Head; q; q = q->Next)
                if (q->Z == p->Z - DecayChannels[c].emittedZ && q->N == p->N - DecayChannels[c].emittedN)
                    d = q;
            if (!d) {
                b.refused += p->OutgoingCS[c];
            } else if (d->Processed) {
                b.worstTransfer = std::max(b.worstTransfer,
                                           std::fabs(d->IncomingCS[c] - p->OutgoingCS[c]) / p->OutgoingCS[c]);
            }
        }
    }
    return b;
}

} // namespace

TEST_F(CascadeTest, EveryDecayConservesCrossSection)
{
    // Abrasion-ablation of 48Ca on beryllium over the whole chart below it,
    // break-up off; fission stays on. Surface excitation: with the polynomial
    // excitation and pairing the 1n flow of unbound 10Li reaches 9Li on a grid
    // that ends at or below 0 MeV, which the cascade drops (0.04 % of the run).
    ChannelSwitches[ChannelBreakup] = 0;
    NPevaporation = 16;
    EvapMethod = 0;
    EvaporationCascade cascade;
    Celement beam(20, 28);
    cascade.Run(nullptr, beam, 0, 0, false, 1, false, false, false, 0, 0, 0, -1, QString(), QString(),
                QString(), nullptr, 0);
    const Balance b = CheckBalance(cascade);
    EXPECT_GT(b.decayed, 100);
    EXPECT_EQ(b.violations, 0);
    EXPECT_EQ(b.clamped, cascade.ClampedResidues);
    EXPECT_LT(b.worstTransfer, 0.01);
    // The run: what the prefragments start with ends as residues, fission,
    // dropped strength or in nuclei that were refused or not decayed.
    const double out = cascade.TotalRest + b.fission + cascade.TotalLost + b.refused + b.undecayed;
    EXPECT_NEAR(out / cascade.TotalInit, 1.0, 0.02);
    RecordProperty("clamped", b.clamped);
    RecordProperty("run_balance_ppm", int(1e6 * (out / cascade.TotalInit - 1)));
    std::printf("48Ca+9Be: %d nodes decayed, worst node balance %.2e, worst hand-over %.2e, clamped %d, "
                "run balance %.5f (init %.4g mb)\n",
                b.decayed, b.worstNode, b.worstTransfer, b.clamped, out / cascade.TotalInit,
                cascade.TotalInit);
}

TEST_F(CascadeTest, HotLeadEvaporatesFourNeutrons)
{
    // 208Pb at E* = 40 MeV, fission off: mostly 204Pb. Each neutron takes its
    // separation energy plus about 2T (the mean kinetic energy of a neutron
    // evaporated from a Fermi gas of temperature T is 2T).
    OnlyChannels({Channel1n, Channel2n, Channel1p, ChannelAlpha});
    NPevaporation = 32;
    EvaporationCascade cascade;
    const Celement lead(82, 126);
    cascade.Run(nullptr, *std::make_unique<Celement>(lead), 0, 1, false, 70, false, false, false, 39.9, 40.1,
                1.0, 0, QString(), QString(), QString(), &lead, 0);
    cascade.MeanLosses();
    EXPECT_GE(cascade.MeanNeutronLoss, 3.0);
    EXPECT_LE(cascade.MeanNeutronLoss, 5.0);
    EXPECT_EQ(cascade.mostProbable.A, 204);
    EXPECT_EQ(cascade.mostProbable.Z, 82);
    const Balance b = CheckBalance(cascade);
    EXPECT_EQ(b.violations, 0);
    EXPECT_NEAR(cascade.TotalRest + b.refused + b.undecayed, 1.0, 0.01);
    // The neutron chain: mean excitations of the lead isotopes from the plots of
    // each decay are not kept, so follow the hand-over: the mean energy after
    // one neutron, from the initial nucleus' plot of its 1n channel.
    ASSERT_NE(cascade.PlotOutgoing[Channel1n], nullptr);
    const double after = cascade.PlotOutgoing[Channel1n]->Mean();
    // T of the daughter 207Pb at the highest excitation it can reach.
    SCelement parent(82, 126, 0);
    const SCelement daughter(82, 125, 0);
    const double T = NuclearTemperature(daughter, 40 - parent.NeutronSeparation, false);
    const double carried = 40 - after - parent.NeutronSeparation;
    EXPECT_GT(carried, 1.3 * T);
    EXPECT_LT(carried, 2.7 * T);
    std::printf(
        "208Pb E*=40: mean neutrons %.3f, nucleons %.3f; first neutron carries %.3f MeV = S(n) + %.2f T; "
        "clamped %d\n",
        cascade.MeanNeutronLoss, cascade.MeanNucleonLoss, 40 - after, carried / T, cascade.ClampedResidues);
}

namespace {

// The keys of the cross-section table's rows, in the order written.
std::vector<int> RowKeys(const std::string &table)
{
    std::vector<int> keys;
    size_t at = 0;
    while ((at = table.find('\n', at)) != std::string::npos) {
        ++at;
        int Z, N;
        if (std::sscanf(table.c_str() + at, "%3d|%3d|", &Z, &N) == 2) keys.push_back(Z * 1000 + N);
    }
    return keys;
}

} // namespace

TEST_F(CascadeTest, AbrasionAblationSeedsTheChartAndDecaysHeaviestFirst)
{
    QTemporaryDir dir;
    WorkDir = dir.path() + "/";
    NPevaporation = 8;
    EvaporationCascade cascade;
    Celement beam(20, 28);
    cascade.Run(nullptr, beam, 0, 0, false, 17, true, false, false, 0, 0, 0, -1, QString(), QString(),
                QString(), nullptr, 0);
    // The first two nodes, then the projectile with the rest of the chart rectangle.
    ASSERT_NE(cascade.Head, nullptr);
    EXPECT_EQ(cascade.Head->Key, 20027);
    EXPECT_EQ(cascade.Head->Next->Key, 19028);
    EXPECT_EQ(cascade.Head->Next->Next->Key, 20028);
    const std::vector<int> keys = RowKeys(ReadText(EvaporationCascade::DefaultFileName(0, 0, beam)));
    ASSERT_GT(keys.size(), 30u);
    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
    EXPECT_EQ(keys.front(), 20028);
    EXPECT_EQ(keys.back() / 1000, 17); // the lowest Z followed
    EXPECT_EQ(cascade.LowestZ, 17);
}

TEST_F(CascadeTest, KeyLimitAndLowestZ)
{
    NPevaporation = 16;
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    struct Case
    {
        int lowestZ, keyLimit;
        std::vector<int> decayed; // keys in the list that decayed
        int lowestZAfter;
    } cases[] = {
        // Nodes with N below 123 are skipped; the first key below 82123 (81126) ends the run.
        {1, 82123, {82126, 82125, 82124, 82123}, 1},
        // A lowest Z above the nucleus' follows that element only.
        {90, 0, {82126, 82125, 82124, 82123, 82122, 82121}, 82},
    };
    for (const Case &c : cases) {
        EvaporationCascade cascade;
        Celement lead(82, 126);
        cascade.Run(nullptr, lead, 0, 1, false, c.lowestZ, false, false, false, 39.9, 40.1, 1, 0, QString(),
                    QString(), QString(), nullptr, c.keyLimit);
        std::vector<int> decayed;
        for (AbraAbla *p = cascade.Head; p; p = p->Next)
            if (p->Processed && p->CSsum > 0) decayed.push_back(p->Key);
        std::sort(decayed.rbegin(), decayed.rend());
        std::vector<int> expected = c.decayed;
        decayed.resize(std::min(decayed.size(), expected.size()));
        EXPECT_EQ(decayed, expected) << c.keyLimit;
        EXPECT_EQ(cascade.LowestZ, c.lowestZAfter);
        for (AbraAbla *p = cascade.Head; p; p = p->Next) {
            if (c.keyLimit) {
                EXPECT_FALSE(p->Processed && p->N < 123) << p->Key;
            }
            if (c.lowestZ == 90) {
                EXPECT_FALSE(p->Processed && p->Z < 82) << p->Key;
            }
        }
    }
}

TEST_F(CascadeTest, FastModeDropsWeakChannelsAndCountsThem)
{
    NPevaporation = 8; // fewer than 9 intervals and a cross section: fast mode
    EvaporationCascade cascade;
    RunExcited(cascade, 50, 70, 59, 61, 40);
    EXPECT_TRUE(cascade.Fast);
    EXPECT_DOUBLE_EQ(cascade.DropThreshold, 0.01);
    EXPECT_GT(cascade.FastDropped, 0);
    // A dropped channel is counted by at least one of the two rules.
    EXPECT_LE(cascade.FastDropped, cascade.FastBelowThreshold + cascade.FastSmallShare);
    EXPECT_GE(cascade.FastDropped, std::max(cascade.FastBelowThreshold, cascade.FastSmallShare));
    // What is dropped is counted as lost, not vanished.
    EXPECT_GT(cascade.TotalLost, 0);
    const Balance b = CheckBalance(cascade);
    EXPECT_EQ(b.violations, 0);
    // Every kept particle channel carries at least 1/25 of its node and 1/8 of
    // the threshold (before the final scaling by the balance, which stays near 1).
    for (AbraAbla *p = cascade.Head; p; p = p->Next)
        for (int c = 0; c < ChannelFission; ++c)
            if (p->Processed && p->OutgoingCS[c] > 0) {
                EXPECT_GE(p->OutgoingCS[c] * 25 * 1.05, p->CSsum) << p->Key << " " << c;
                EXPECT_GE(p->OutgoingCS[c] * 8 * 1.05, cascade.DropThreshold) << p->Key << " " << c;
            }
}

TEST_F(CascadeTest, InitialSettingsFileSeedsTheNodes)
{
    QTemporaryDir dir;
    WorkDir = dir.path() + "/";
    CascadeInputFile = "seed.csev";
    WriteText(WorkDir + "seed.csev", "! Z, N, CS, dCS, shape, Ex1, Ex2\n"
                                     "26, 30, 1.5, 0, R1, 10, 20\n"
                                     "25 29 0.5 0 3 5 9\n"
                                     "24 28 0.5 0 x 5 9\n"
                                     "24 27 0.5 0 R0 5\n"    // six fields: skipped
                                     "23 27 -1 0 R0 5 9\n"); // negative cross section: skipped
    NPevaporation = 16;
    EvaporationCascade cascade;
    Celement nucleus(1, 1);
    cascade.Run(nullptr, nucleus, 0, 3, false, 20, false, false, false, 0, 0, 0, 2, QString(), QString(),
                QString(), nullptr, 0);
    CascadeInputFile.clear();
    EXPECT_EQ(nucleus.Z, 26);
    EXPECT_EQ(nucleus.N, 30);
    struct Case
    {
        int key, shape;
        double cs, low, high;
    } cases[] = {{26030, 1, 1.5, 10, 20}, {25029, 3, 0.5, 5, 9}, {24028, 2, 0.5, 5, 9}};
    for (const Case &c : cases) {
        const AbraAbla *node = nullptr;
        for (AbraAbla *p = cascade.Head; p; p = p->Next)
            if (p->Key == c.key) node = p;
        ASSERT_NE(node, nullptr) << c.key;
        EXPECT_EQ(node->Shape, c.shape) << c.key; // "x" reads as -777: the default shape 2
        EXPECT_DOUBLE_EQ(node->CSinit, c.cs);
        EXPECT_DOUBLE_EQ(node->Ex_L, c.low);
        EXPECT_DOUBLE_EQ(node->Ex_H, c.high);
    }
    // The skipped lines seed nothing (the nuclei may still be reached as daughters).
    for (AbraAbla *p = cascade.Head; p; p = p->Next)
        if (p->Key == 24027 || p->Key == 23027) {
            EXPECT_EQ(p->CSinit, 0.0) << p->Key;
        }
    // The smoothed rectangle from 10 to 20 MeV of (26, 30), from the plot of the first decay.
    Celement iron(26, 30);
    EvaporationCascade again;
    CascadeInputFile = "seed.csev";
    Celement start;
    again.Run(nullptr, start, 0, 3, false, 26, false, false, false, 0, 0, 0, 2, QString(), QString(),
              QString(), &iron, 0);
    CascadeInputFile.clear();
    ASSERT_NE(again.PlotInit, nullptr);
    EXPECT_NEAR(again.PlotInit->Integral(), 1.5, 1e-9);
    EXPECT_NEAR(again.PlotInit->Mean(), 15, 0.1);
    EXPECT_GT(again.PlotInit->ValueAt(11, 2, false, true), 0.9 * again.PlotInit->ValueAt(15, 2, false, true));
    EXPECT_LT(again.PlotInit->ValueAt(21.5, 2, false, true),
              0.1 * again.PlotInit->ValueAt(15, 2, false, true));
}

TEST_F(CascadeTest, RunningTwiceKeepsOnlyTheLastNodes)
{
    NPevaporation = 8;
    EvaporationCascade cascade;
    RunExcited(cascade, 50, 70, 30, 32, 45);
    const int first = cascade.NodeCount;
    RunExcited(cascade, 50, 70, 30, 32, 45); // no Clear in between: the earlier nodes go
    int linked = 0;
    for (AbraAbla *p = cascade.Head; p; p = p->Next) ++linked;
    EXPECT_EQ(cascade.NodeCount, first);
    EXPECT_EQ(linked, cascade.NodeCount - 1 + 1); // NodeCount counts the list
    cascade.Clear();
    EXPECT_EQ(cascade.Head, nullptr);
    EXPECT_EQ(cascade.Tail, nullptr);
}

TEST_F(CascadeTest, DefaultResultFileNames)
{
    WorkDir = "/data/runs/";
    const Celement calcium(20, 28), lead(82, 126);
    struct Case
    {
        int table, mode;
        const Celement &nucleus;
        const char *name;
    } cases[] = {
        {0, 0, calcium, "/data/runs/04820_00904.wcs"},   {1, 0, calcium, "/data/runs/04820_00904.wpd"},
        {2, 0, calcium, "/data/runs/04820_00904.wfcs"},  {0, 1, lead, "/data/runs/f208Pb.wcr"},
        {1, 1, lead, "/data/runs/f208Pb.wpd"},           {2, 1, lead, "/data/runs/f208Pb.wfcs"},
        {0, 2, calcium, "/data/runs/s_04820_00904.wcs"}, {1, 2, calcium, "/data/runs/s_04820_00904.wpd"},
        {2, 3, calcium, "/data/runs/s_04820_file.wfcs"}, {0, 3, calcium, "/data/runs/s_04820_file.wcs"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EvaporationCascade::DefaultFileName(c.table, c.mode, c.nucleus).toStdString(), c.name);
}

TEST_F(CascadeTest, ResultFilesOfASmallRun)
{
    // 208Pb excited to 1..2 MeV, below every threshold: one residue of 1 mb and
    // two empty daughters; channels 1n and 1p.
    QTemporaryDir dir;
    WorkDir = dir.path() + "/";
    OnlyChannels({Channel1n, Channel1p});
    NPevaporation = 16;
    EvaporationCascade cascade;
    Celement lead(82, 126);
    cascade.Run(nullptr, lead, 0, 1, false, 1, true, true, true, 1, 2, 1, 0, QString(), QString(), QString(),
                nullptr, 0);
    const QString cs = WorkDir + "f208Pb.wcr", pd = WorkDir + "f208Pb.wpd", fcs = WorkDir + "f208Pb.wfcs";
    auto version = [](const QString &path) { return "Version 14.21.03:     " + path.toStdString() + "\n"; };
    EXPECT_EQ(ReadText(cs), version(cs) + "----------------------------------------\n"
                                          " Z | N | CS rest  | CS sum   | CS init  \n"
                                          " 82|126|1.000e+00|1.000e+00|1.000e+00\n"
                                          " 82|125|0.000e+00|0.000e+00|0.000e+00\n"
                                          " 81|126|0.000e+00|0.000e+00|0.000e+00\n"
                                          "  sum  |1.000e+00|          |1.000e+00\n");
    const std::string dashes = "-------" + std::string(80, '-') + "\n";
    EXPECT_EQ(ReadText(pd),
              version(pd) + "--------" + std::string(70, '-') + "\n" + "Parents" + std::string(10 + 20, ' ') +
                  "|   Daughters " + std::string(6, ' ') + "|    Parent to RESIDUE \n" + dashes +
                  " Z | N |   Init  |   1n    |   1p    |   1n    |   1p    |   1n    |   1p    |   Init\n" +
                  dashes +
                  " 82|126|1.00e+00|         |         |         |         |         |         |1.00e+00\n"
                  " 82|125|0.00e+00|         |         |         |         |         |         |         \n"
                  " 81|126|0.00e+00|         |         |         |         |         |         |         \n" +
                  dashes +
                  "   |sum|1.00e+00|         |         |0.00e+00|0.00e+00|0.00e+00|0.00e+00| 1.0e+00\n");
    EXPECT_EQ(ReadText(fcs), version(fcs) + "------------------------------------------\n"
                                            " A | Z | N |  CS fis   | <Excit> | d_Excit \n"
                                            "  sum      | 0.000e+00\n");

    // Two of the first ten channels and three of all eleven: 16 blanks after
    // "|   Daughters " in line 3.
    OnlyChannels({Channel1n, Channel1p, ChannelGamma});
    Celement tin(50, 70);
    cascade.Run(nullptr, tin, 0, 2, false, 50, false, true, false, 0, 0, 0, 0, QString(), QString(),
                QString(), nullptr, 0);
    const std::string text = ReadText(EvaporationCascade::DefaultFileName(1, 2, tin));
    const size_t line3 = text.find("Parents");
    ASSERT_NE(line3, std::string::npos);
    EXPECT_EQ(text.substr(line3, text.find('\n', line3) - line3),
              "Parents" + std::string(30, ' ') + "|   Daughters " + std::string(16, ' ') +
                  "|    Parent to RESIDUE ");
}

TEST_F(CascadeTest, LongFileNamesAreNeitherCutNorOverflowing)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/" + QString(200, 'a') + "/" + QString(200, 'b');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + "/" + QString(100, 'c') + ".wcr";
    ASSERT_GT(name.size(), 500);
    NPevaporation = 8;
    EvaporationCascade cascade;
    Celement lead(82, 126);
    cascade.Run(nullptr, lead, 0, 1, false, 82, true, false, false, 1, 2, 1, 0, name, QString(), QString(),
                nullptr, 0);
    const std::string text = ReadText(name);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Version 14.21.03:     " + name.toStdString());
}

TEST_F(CascadeTest, FusionPopulationThroughTheTarget)
{
    RecordingGui gui;
    InstallGuiServices(&gui);
    NPevaporation = 8;
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    Projectile->energy = 5; // 48Ca + 9Be above the barrier
    EvaporationCascade cascade;
    Celement compound(24, 33);
    cascade.Run(nullptr, compound, 0, 1, false, 20, false, false, false, 0, 0, FusionPopulationCode, 0,
                QString(), QString(), QString(), &compound, 0);
    ASSERT_NE(cascade.PlotInit, nullptr);
    // The population spans the compound's excitation from the exit to the
    // entrance of the target; its cross section is the thickness average of
    // the compound-formation cross section, between its values at the two ends.
    const double exitEx = ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation];
    const double entranceEx = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation];
    EXPECT_NEAR(cascade.PlotInit->MinX(), exitEx, 1e-6 * entranceEx);
    EXPECT_NEAR(cascade.PlotInit->MaxX(), entranceEx, 1e-6 * entranceEx);
    const double a = ReactionPlaces[ReactionPlaceExit][ReactionPlaceCompoundCS];
    const double b = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceCompoundCS];
    const double csInit = cascade.TotalInit;
    EXPECT_GE(csInit, std::min(a, b) * 0.999);
    EXPECT_LE(csInit, std::max(a, b) * 1.001);
    EXPECT_GT(csInit, 1.0);
    EXPECT_EQ(gui.messages, 0);

    // Below the barrier: 1 mb and one warning.
    Projectile->energy = 0.01; // stops in the target: no fusion at all
    cascade.Run(nullptr, compound, 0, 1, false, 20, false, false, false, 0, 0, FusionPopulationCode, 0,
                QString(), QString(), QString(), nullptr, 0);
    EXPECT_EQ(cascade.TotalInit, 1.0);
    EXPECT_EQ(gui.messages, 1);
    EXPECT_EQ(gui.lastTitle, "Attention!");
    EXPECT_EQ(gui.lastMessage,
              "Initial Fusion CS is equal to 0.\nThe code is using CS = 1 mb.\nCheck the primary beam energy!");
}

TEST_F(CascadeTest, ConditionsDecideWhetherAStoredCascadeHolds)
{
    CalcConditions conditions;
    auto taken = [&](int reaction, int fast) {
        OptionsRecord->Reaction = reaction;
        OptionsRecord->AA_fast = fast;
        EvapMethod = 0;
        NPevaporation = 16;
        EvaporationVelocity = 0;
        LastZToCalculate = 10;
        Projectile->energy = 140;
        conditions.Take();
        EXPECT_TRUE(conditions.IsUnchanged(false));
    };
    // The velocity conversion alone: false, and the record stays.
    taken(1, 0);
    EvaporationVelocity = 1;
    EXPECT_FALSE(conditions.IsUnchanged(true));
    EvaporationVelocity = 0;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    // The grid alone: false, and with refresh the new grid is recorded.
    NPevaporation = 24;
    EXPECT_FALSE(conditions.IsUnchanged(true));
    EXPECT_TRUE(conditions.IsUnchanged(false));
    // Fast abrasion-ablation: grid and velocity do not matter.
    taken(0, 1);
    NPevaporation = 40;
    EvaporationVelocity = 1;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    // Fusion residues: 1 % in beam energy holds, 3 % does not and records nothing.
    taken(1, 0);
    Projectile->energy = 141.4;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    Projectile->energy = 144.2;
    EXPECT_FALSE(conditions.IsUnchanged(true));
    EXPECT_FALSE(conditions.IsUnchanged(false));
    // A cascade followed deeper than now asked holds; a shallower one does not.
    taken(0, 0);
    LastZToCalculate = 12;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    LastZToCalculate = 8;
    EXPECT_FALSE(conditions.IsUnchanged(false));
    // Excitation model 3: the other models' parameters are not compared, its
    // own mean temperature is.
    taken(0, 0);
    EvapMethod = 3;
    conditions.Take();
    const double depth = DepthHole, sigma = ExcitationOptions.Ev_A_SigmaCoef, T = D_MeanTemp;
    DepthHole += 1;
    ExcitationOptions.Ev_A_SigmaCoef += 1;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    D_MeanTemp += 0.5;
    EXPECT_FALSE(conditions.IsUnchanged(false));
    DepthHole = depth;
    ExcitationOptions.Ev_A_SigmaCoef = sigma;
    D_MeanTemp = T;
    // Abrasion-ablation: the beam energy counts only with thermalisation,
    // whose share of the excitation follows the passage time.
    const int32_t thermalization = ExcitationOptions.Thermalization;
    for (int on : {0, 1}) {
        ExcitationOptions.Thermalization = on;
        taken(0, 0);
        Projectile->energy = 100;
        EXPECT_EQ(conditions.IsUnchanged(false), on == 0) << on;
    }
    ExcitationOptions.Thermalization = thermalization;
    // A mechanism other than 0 and 1 ignores the prefragment settings.
    taken(2, 0);
    const double surface = ExcitationOptions.G_Surface;
    ExcitationOptions.G_Surface += 0.1;
    EXPECT_TRUE(conditions.IsUnchanged(false));
    ExcitationOptions.G_Surface = surface;
}

TEST_F(CascadeTest, ConditionsSeeEverySettingThatChangesTheCascade)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->AA_fast = 0;
    CalcConditions conditions;
    conditions.Take();
    ASSERT_TRUE(conditions.IsUnchanged(false));
    const int32_t manual = Mode_Apf_manual, pairing = A_Pairing, bound = Auto_A_Bound,
                  unbound = AvoidUnboundCS, limit = ApplyLimitTemp;
    const double a1 = tun_a1, inT = Energy_in_T, factor = AA_factor, zDelta = ZdeltaOddEven;
    // Each change alone makes the stored result stale.
    struct Change
    {
        const char *name;
        std::function<void(int)> apply; // +1 changes, -1 restores
    } changes[] = {
        {"Mode_Apf_manual", [](int s) { Mode_Apf_manual += s; }},
        {"A_Pairing", [](int s) { A_Pairing += s; }},
        {"A_Bound", [](int s) { Auto_A_Bound += s; }},
        {"tun_a1", [](int s) { tun_a1 += 0.1 * s; }},
        {"Energy_in_T", [](int s) { Energy_in_T += 0.1 * s; }},
        {"AvoidUnboundCS", [](int s) { AvoidUnboundCS += s; }},
        {"ApplyLimitTemp", [](int s) { ApplyLimitTemp += s; }},
        {"AA_factor", [](int s) { AA_factor += 0.5 * s; }},
        {"FissionBarrierMode", [](int s) { OptionsRecord->FissionBarrierMode += s; }},
        {"ShellCorrections", [](int s) { OptionsRecord->ShellCorrections += s; }},
        {"VanishMode", [](int s) { OptionsRecord->VanishMode += s; }},
        {"ZdeltaOddEven", [](int s) { ZdeltaOddEven += 0.1 * s; }},
        {"DissipationBeta", [](int s) { OptionsRecord->DissipationBeta += 0.5 * s; }},
        {"BreakupTemperature150", [](int s) { OptionsRecord->BreakupTemperature150 += 0.5 * s; }},
    };
    ASSERT_NE(ChannelSwitches[ChannelBreakup], 0); // break-up on by default
    for (const Change &c : changes) {
        c.apply(1);
        EXPECT_FALSE(conditions.IsUnchanged(false)) << c.name;
        conditions.Take();
        EXPECT_TRUE(conditions.IsUnchanged(false)) << c.name;
    }
    Mode_Apf_manual = manual;
    A_Pairing = pairing;
    Auto_A_Bound = bound;
    tun_a1 = a1;
    Energy_in_T = inT;
    AvoidUnboundCS = unbound;
    ApplyLimitTemp = limit;
    AA_factor = factor;
    ZdeltaOddEven = zDelta;
}

namespace {

class DispatcherCascadeTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 0;
        LastZToCalculate = 17;
        NPevaporation = 8;
        CreateCrossSectionDispatcher(nullptr);
        InstallGuiServices(&gui);
    }
    RecordingGui gui;
};

} // namespace

TEST_F(DispatcherCascadeTest, StoredCascadeServesBelowItsLastZUntilASettingChanges)
{
    const double sigma = CrossSectionDispatcher->CrossSection(19, 46, -1, true);
    ASSERT_NE(FragmentationCascade, nullptr);
    EXPECT_GT(sigma, 1e-3);
    EXPECT_EQ(sigma, FragmentationCascade->ResidueCS(46, 19));
    EXPECT_EQ(FragmentationConditions->lastZ, 17);
    // Marks the stored cascade; a new run would not carry the mark.
    FragmentationCascade->TotalInit = -5;
    EXPECT_EQ(CrossSectionDispatcher->CrossSection(19, 46, -1, true), sigma);
    EXPECT_EQ(CrossSectionDispatcher->CrossSection(18, 44, -1, true),
              FragmentationCascade->ResidueCS(44, 18));
    EXPECT_EQ(FragmentationCascade->TotalInit, -5);
    // A nucleus below the elements followed, with the last Z unchanged: a new
    // run would go no deeper, so the stored cascade answers.
    EXPECT_EQ(CrossSectionDispatcher->EvaporationResidueCS(30, 12, 48, 20, 9, 4), 0.0);
    EXPECT_EQ(FragmentationCascade->TotalInit, -5);
    // A deeper last Z runs again.
    LastZToCalculate = 16;
    CrossSectionDispatcher->CrossSection(19, 46, -1, true);
    EXPECT_GT(FragmentationCascade->TotalInit, 0);
    EXPECT_EQ(FragmentationConditions->lastZ, 16);
    // A changed setting runs again too.
    FragmentationCascade->TotalInit = -5;
    ExcitationOptions.G_Surface += 0.05;
    CrossSectionDispatcher->CrossSection(19, 46, -1, true);
    ExcitationOptions.G_Surface -= 0.05;
    EXPECT_GT(FragmentationCascade->TotalInit, 0);
    // The lowest Z a run reached becomes the last Z: asked below 130, a run
    // from 48Ca reaches Z = 20 at most.
    LastZToCalculate = 130;
    FragmentationConditions->Spoil();
    CrossSectionDispatcher->CrossSection(20, 46, -1, true);
    EXPECT_EQ(LastZToCalculate, 20);
    EXPECT_EQ(FragmentationConditions->lastZ, 20);
}

// With thermalisation a stored abrasion-ablation cascade does not outlive
// a change of the beam energy: the excitation, and with it the cross
// section, follows the passage time.
TEST_F(DispatcherCascadeTest, ThermalisedCascadeFollowsTheBeamEnergy)
{
    const int32_t thermalization = ExcitationOptions.Thermalization;
    const double energy = Projectile->energy;
    ExcitationOptions.Thermalization = 1;
    const double fast = CrossSectionDispatcher->CrossSection(19, 46, -1, true);
    Projectile->energy = 30;
    const double slow = CrossSectionDispatcher->CrossSection(19, 46, -1, true);
    // What a fresh run at the new energy gives.
    delete FragmentationCascade;
    FragmentationCascade = nullptr;
    FragmentationConditions->Spoil();
    EXPECT_EQ(CrossSectionDispatcher->CrossSection(19, 46, -1, true), slow);
    EXPECT_NE(slow, fast);
    ExcitationOptions.Thermalization = thermalization;
    Projectile->energy = energy;
}

TEST_F(DispatcherCascadeTest, AblationOffAndTheFastMode)
{
    CalculateAblation = 0;
    const CIngradient &t = dynamic_cast<BLOCK_Compound *>(TargetBlock)->ingredients[0];
    EXPECT_EQ(CrossSectionDispatcher->EvaporationResidueCS(46, 19, 48, 20, t.A, 4),
              FastAbrasionCS(46, 19, 48, 20, t.A, 4));
    EXPECT_EQ(FragmentationCascade, nullptr);

    CalculateAblation = 1;
    OptionsRecord->AA_fast = 1;
    NPevaporation = 32;
    EvaporationVelocity = 1;
    EXPECT_GT(CrossSectionDispatcher->CrossSection(19, 46, -1, true), 0);
    ASSERT_FALSE(gui.gridDuringRun.empty());
    EXPECT_EQ(gui.gridDuringRun.back(), 8); // the run's grid
    EXPECT_EQ(NPevaporation, 32);           // restored
    EXPECT_EQ(EvaporationVelocity, 1.0f);
}

TEST_F(DispatcherCascadeTest, EscapeStopsTheCascadeAndSpoilsItsSnapshot)
{
    QObject window;
    ProductionCS dispatcher(&window);
    gui.cancelAt = 1; // Cancel once the cascade reaches Z = 19
    EXPECT_EQ(dispatcher.EvaporationResidueCS(46, 19, 48, 20, 9, 4), 0.0);
    EXPECT_EQ(StopFlag, 1); // raised for the caller
    EXPECT_EQ(gui.gauges, 1);
    EXPECT_EQ(gui.stops, 1);
    ASSERT_NE(FragmentationCascade, nullptr);
    EXPECT_EQ(FragmentationCascade->LowestZ, 20);
    EXPECT_FALSE(FragmentationConditions->IsUnchanged(false));
    // The next call computes again.
    gui.cancelAt = -1;
    const double sigma = dispatcher.EvaporationResidueCS(46, 19, 48, 20, 9, 4);
    EXPECT_GT(sigma, 0);
    EXPECT_EQ(gui.gauges, 2);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_TRUE(FragmentationConditions->IsUnchanged(false));
    ASSERT_GE(gui.titles.size(), 2u);
    EXPECT_EQ(gui.titles.back(), "Abrasion-Ablation");
}

TEST_F(CascadeTest, TwoBodyProductDeexcitesThroughTheCascade)
{
    // 12C(d,p)13C* to 10 MeV, above S(n) = 4.946 MeV of 13C (AME2016): the
    // residue is de-excited by the cascade itself (no stand-in installed) and
    // mostly ends as 12C after one neutron.
    const Celement d(1, 1), c12(6, 6), p(1, 0), c13(6, 7);
    TwoBodyReaction reaction(20.0 / d.IonMass(1), d, 0, c12, 0, p, 0, c13, 10.0);
    const DeexcitationSettings user = DeexcitationSettings::Current();
    const Celement &final = reaction.EvaporateProduct(1);
    EXPECT_EQ(final.Z, 6);
    EXPECT_EQ(final.A, 12);
    EXPECT_GT(reaction.residueProbability, 0.5);
    EXPECT_LE(reaction.residueProbability, 1.0);
    EXPECT_NEAR(reaction.residueEvaporated, 1.0, 0.3);
    const DeexcitationSettings after = DeexcitationSettings::Current();
    EXPECT_TRUE(std::equal(std::begin(user.channelSwitches), std::end(user.channelSwitches),
                           std::begin(after.channelSwitches)));
    EXPECT_EQ(after.npEvaporation, user.npEvaporation);
}
