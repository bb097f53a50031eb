// What the evaporation calculator's plots take from a cascade: the cells and
// ranges of the five maps and of the decay-channel analysis on hand-made
// cascades, the four excitation panels of the final nucleus, and the search
// for the initial prefragments of 42S in 48Ca on beryllium (with a counting
// stand-in cascade and with the real one).
#include "reactions/evaporation_plots.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "tests/support/cascade_fixture.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

// A cascade of hand-made nodes (no populations), in list order, all processed.
class HandCascade
{
public:
    HandCascade() { cascade.Mode = 2; }
    ~HandCascade() { cascade.Clear(); }
    AbraAbla &Add(int Z, int N)
    {
        auto *node = new AbraAbla(&cascade, Z, N, 0, cascade.Tail, 0, 10, 1, 0);
        node->Processed = true;
        if (cascade.Tail)
            cascade.Tail->Next = node;
        else
            cascade.Head = node;
        cascade.Tail = node;
        cascade.NodeCount = ++count;
        cascade.ProcessedCount = count;
        return *node;
    }
    EvaporationCascade cascade;
    int count = 0;
};

struct Cell
{
    double N, Z, value;
};

std::vector<Cell> CellsOf(const ChartCells &c)
{
    std::vector<Cell> out;
    for (int i = 0; i < c.Count(); ++i) out.push_back({c.x[size_t(i)], c.y[size_t(i)], c.value[size_t(i)]});
    return out;
}

using EvaporationPlotTest = CascadeTest;

TEST_F(EvaporationPlotTest, OneNodeCascadeGivesOneCellInTheFramedRange)
{
    HandCascade h;
    h.Add(20, 28).CSrest = 2.5;
    const ChartCells c = EvaporationMapCells(h.cascade, EvaporationMap::Residue, 28, 20);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.x[0], 28);
    EXPECT_EQ(c.y[0], 20);
    EXPECT_EQ(c.halfX[0], 0.5);
    EXPECT_EQ(c.halfY[0], 0.5);
    EXPECT_EQ(c.value[0], 2.5);
    // N0 - 1.5 .. N0 + 1.5 and Z0 - 1 .. Z0 + 1.2.
    EXPECT_DOUBLE_EQ(c.AxisXLow(), 26.5);
    EXPECT_DOUBLE_EQ(c.AxisXHigh(), 29.5);
    EXPECT_DOUBLE_EQ(c.AxisYLow(), 19);
    EXPECT_DOUBLE_EQ(c.AxisYHigh(), 21.2);
}

TEST_F(EvaporationPlotTest, FiveMapsTakeTheirQuantityValueScaleTitleAndUnit)
{
    HandCascade h;
    AbraAbla &a = h.Add(20, 28); // hot, fissions, breaks up
    a.CSrest = 3;
    a.Temperature = 2.0;
    a.MeanExcit = 45;
    a.OutgoingCS[ChannelFission] = 0.4;
    a.OutgoingCS[ChannelBreakup] = 0.02;
    AbraAbla &b = h.Add(19, 28); // hot, no fission: a fission-energy cell of 0
    b.CSrest = 0.5;
    b.Temperature = 1.2;
    AbraAbla &c = h.Add(18, 25); // cold residue only (temperature never computed)
    c.CSrest = 1e-3;
    struct Case
    {
        EvaporationMap map;
        const char *title;
        bool log;
        const char *unit;
        std::vector<Cell> cells;
        double xlo, xhi, ylo, yhi;
    };
    const Case cases[] = {
        {EvaporationMap::Residue, "Final Evaporation Residue cross-sections (WavFus)", true, "mb",
         {{28, 20, 3}, {28, 19, 0.5}, {25, 18, 1e-3}}, 24, 29.5, 17.5, 21.2},
        {EvaporationMap::Temperature, "Temperature (from average excitation energy excluding break-up)", false,
         "MeV", {{28, 20, 2.0}, {28, 19, 1.2}}, 26.5, 29.5, 18.5, 21.2},
        {EvaporationMap::FissionEnergy, "Average fission excitation energy", false, "MeV",
         {{28, 20, 45}, {28, 19, 0}}, 26.5, 29.5, 18.5, 21.2},
        {EvaporationMap::FissionCS, "Fission channel cross-sections", true, "mb", {{28, 20, 0.4}}, 26.5, 29.5,
         19, 21.2},
        {EvaporationMap::BreakupCS, "Break-up channel cross-sections", true, "mb", {{28, 20, 0.02}}, 26.5, 29.5,
         19, 21.2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        const EvaporationMapLook look = EvaporationMapLookOf(k.map);
        EXPECT_STREQ(look.title, k.title);
        EXPECT_EQ(look.logarithmic, k.log);
        EXPECT_STREQ(look.unit, k.unit);
        std::vector<int> percents;
        const ChartCells cells =
            EvaporationMapCells(h.cascade, k.map, 28, 20, [&](int p) { percents.push_back(p); });
        const std::vector<Cell> got = CellsOf(cells);
        ASSERT_EQ(got.size(), k.cells.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].N, k.cells[i].N);
            EXPECT_EQ(got[i].Z, k.cells[i].Z);
            EXPECT_DOUBLE_EQ(got[i].value, k.cells[i].value);
        }
        EXPECT_DOUBLE_EQ(cells.AxisXLow(), k.xlo);
        EXPECT_DOUBLE_EQ(cells.AxisXHigh(), k.xhi);
        EXPECT_DOUBLE_EQ(cells.AxisYLow(), k.ylo);
        EXPECT_DOUBLE_EQ(cells.AxisYHigh(), k.yhi);
        EXPECT_EQ(percents, (std::vector<int>{0, 33, 66})); // 100 k / n, integer division
    }
    // Only the processed nodes count.
    h.cascade.ProcessedCount = 1;
    EXPECT_EQ(EvaporationMapCells(h.cascade, EvaporationMap::Residue, 28, 20).Count(), 1);
}

TEST_F(EvaporationPlotTest, MapWithoutPositiveValuesHasNoCellsAndTheFrameOfTheStart)
{
    HandCascade h;
    h.Add(20, 28);
    const ChartCells c = EvaporationMapCells(h.cascade, EvaporationMap::BreakupCS, 28, 20);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_DOUBLE_EQ(c.AxisXLow(), 26.5);
    EXPECT_DOUBLE_EQ(c.AxisYHigh(), 21.2);
}

TEST_F(EvaporationPlotTest, DecayAnalysisValuesOfAPlainChannelAndOfTheInitialCrossSection)
{
    HandCascade h;
    AbraAbla &n = h.Add(19, 27);
    n.IncomingCS[2] = 4;
    n.ResidueByChannel[2] = 1;
    n.OutgoingCS[2] = 2.5;
    n.CSinit = 7;
    n.ResidueByChannel[10] = 3;
    n.OutgoingCS[10] = 0.5;
    n.CSparent = 10;
    n.CSrest = 3;
    n.CSevapor = 6;
    n.IncomingCS[0] = 5;
    n.ResidueByChannel[0] = 6; // more residue than received: value 2 stays 0
    struct Case
    {
        int channel;
        double values[8];
    };
    const Case cases[] = {
        {2, {4, 1, 3, 2.5, 4, 10, 3, 6}},
        {10, {7, 3, 4, 0.5, 7, 10, 3, 6}},
        {0, {5, 6, 0, 0, 5, 10, 3, 6}},
    };
    for (const Case &k : cases) {
        double v[8];
        DecayAnalysisValues(n, k.channel, v);
        for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(v[i], k.values[i]) << "channel " << k.channel << " #" << i;
    }
    double v[8];
    DecayAnalysisValues(n, 2, v);
    EXPECT_DOUBLE_EQ(DecayAnalysisCell(v, {2, 1, 0, 0}), 1);        // S residue
    EXPECT_DOUBLE_EQ(DecayAnalysisCell(v, {2, 3, 1, 2}), 2.5 / 3);  // (So total) evap / Sr total
    EXPECT_DOUBLE_EQ(DecayAnalysisCell(v, {2, 0, 1, 3}), 4.0 / 6);  // S parent / So total
    EXPECT_STREQ(DecayAnalysisUnit({2, 0, 1, 3}), " ");
    EXPECT_STREQ(DecayAnalysisUnit({2, 0, 0, 3}), "mb");

    // Channel 10, quantity 0 maps the initial cross section of every node.
    const ChartCells initial = DecayAnalysisCells(h.cascade, {10, 0, 0, 0}, 27, 19);
    ASSERT_EQ(initial.Count(), 1);
    EXPECT_EQ(initial.value[0], 7);
}

TEST_F(EvaporationPlotTest, RatioBelowTheSmallestDenominatorGivesNoCell)
{
    HandCascade h;
    AbraAbla &fed = h.Add(20, 27);
    fed.IncomingCS[0] = 2;
    fed.ResidueByChannel[0] = 0.5;
    AbraAbla &unfed = h.Add(17, 24); // received nothing through 1n
    unfed.ResidueByChannel[0] = 1e-60;
    const ChartCells c = DecayAnalysisCells(h.cascade, {0, 1, 1, 0}, 27, 20);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_DOUBLE_EQ(c.value[0], 0.25);
    EXPECT_EQ(c.value[1], -777); // left out by the plot
    // The missing cell does not widen the frame.
    EXPECT_DOUBLE_EQ(c.AxisXLow(), 25.5);
    EXPECT_DOUBLE_EQ(c.AxisYLow(), 19);
}

// ---------------------------------------------------------------------------
// Excitation panels
// ---------------------------------------------------------------------------

// A named curve on [a, b] with values rising to top in the middle.
distribution2 *Curve(const char *name, double a, double b, double top)
{
    auto *d = new distribution2(a, b, 4, name, "MeV");
    const double v[5] = {0.25, 0.5, 1, 0.5, 0.25};
    for (int i = 0; i <= 4; ++i) d->values[i] = top * v[i];
    d->ResetStatistics();
    return d;
}

QStringList Legends(const ExcitationPanel &p)
{
    QStringList l;
    for (const ExcitationPanelCurve &c : p.curves) l << c.legend;
    return l;
}

TEST_F(EvaporationPlotTest, ExcitationPanelsNameTheirCurvesAndFrameThem)
{
    for (bool withBreakup : {false, true}) {
        SCOPED_TRACE(withBreakup ? "with entry 46" : "without entry 46");
        EvaporationCascade cascade;
        cascade.PlotSum = Curve("sum", 0, 20, 10);
        if (withBreakup) cascade.PlotSumInit = Curve("sum_init", 0, 30, 12);
        cascade.PlotInit = Curve("init", 2, 18, 8);
        cascade.PlotResidue = Curve("rest", 0, 6, 0.1);
        cascade.PlotIncoming[0] = Curve("1n", 0, 15, 4);
        cascade.PlotOutgoingByParent[0] = Curve("1n", 8, 20, 3);
        cascade.PlotOutgoingByParent[4] = Curve("alpha", 10, 20, 0.5);
        cascade.PlotOutgoingByParent[ChannelFission] = Curve("fission", 12, 20, 0.2);
        cascade.PlotOutgoingByParent[ChannelBreakup] = Curve("Breakup", 14, 30, 0.1);
        cascade.PlotOutgoing[0] = Curve("1n", 0, 12, 3);
        cascade.PlotParticle[0] = Curve("1n", 0.001, 9, 2);

        const std::vector<ExcitationPanel> p = ExcitationPanels(cascade, 4, 8, 99);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_STREQ(p[0].note, "Input parent distr.");
        EXPECT_STREQ(p[1].note, "Channels in exc.nucleus");
        EXPECT_STREQ(p[2].note, "Output daughter distr.");
        EXPECT_STREQ(p[3].note, "Emitted particle energies");
        EXPECT_EQ(Legends(p[0]), (withBreakup ? QStringList{"sum_init", "init", "1n-parent"}
                                              : QStringList{"sum", "init", "1n-parent"}));
        EXPECT_EQ(Legends(p[1]), (QStringList{withBreakup ? "sum without breakup" : "sum", "remain",
                                              "1n-channel", "alpha-channel", "fission-channel", "Breakup"}));
        EXPECT_EQ(Legends(p[2]), QStringList{"1n-daughter"});
        EXPECT_EQ(Legends(p[3]), QStringList{"1n-particle"});
        EXPECT_FALSE(p[0].symbols);
        EXPECT_TRUE(p[1].symbols);
        EXPECT_FALSE(p[2].symbols);
        EXPECT_TRUE(p[3].symbols);

        // Panel 0 by hand: largest abscissa 30 (sum_init) or 20 (sum), largest
        // value 12 or 10; the lowest of 0.001 x each curve's maximum is 0.004
        // (the 1n parent curve), halved.
        EXPECT_DOUBLE_EQ(p[0].xmin, -0.1);
        EXPECT_DOUBLE_EQ(p[0].xmax, 1.05 * (withBreakup ? 30 : 20));
        EXPECT_DOUBLE_EQ(p[0].ymax, withBreakup ? 12 : 10);
        EXPECT_DOUBLE_EQ(p[0].ymin, 0.5 * 0.001 * 4);
        // Panel 1: the break-up channel reaches 30; smallest maximum 0.1.
        EXPECT_DOUBLE_EQ(p[1].xmax, 31.5);
        EXPECT_DOUBLE_EQ(p[1].ymin, 0.5 * 0.001 * 0.1);
        EXPECT_DOUBLE_EQ(p[3].xmax, 1.05 * 9);
        // Markers: the window 4..8 on panels 0 and 1; 0 with 0.0001 on panel 2; none on 3.
        for (int i : {0, 1}) {
            EXPECT_DOUBLE_EQ(p[size_t(i)].markerCentre, 6);
            EXPECT_DOUBLE_EQ(p[size_t(i)].markerHalfWidth, 2);
        }
        EXPECT_DOUBLE_EQ(p[2].markerCentre, 0);
        EXPECT_DOUBLE_EQ(p[2].markerHalfWidth, 0.0001);
        EXPECT_EQ(p[3].markerHalfWidth, 0);
        cascade.Clear();
    }
}

TEST_F(EvaporationPlotTest, WindowMarkerTakesTheAlternativeUpperBound)
{
    struct Case
    {
        double L, U, alt, centre, half;
    };
    const Case cases[] = {
        {4, 8, 99, 6, 2},        // the window itself
        {2, -1, 10, 6, 4},       // negative upper bound: 2 .. 10
        {3, 3, 0, 3, 0.001},     // a point: the smallest half-width
        {0, -1, 0, 0, 0.001},    // nothing known
        {5, 1, 0, 3, 2},         // reversed bounds keep a positive half-width
    };
    for (const Case &k : cases) {
        double c = 0, h = 0;
        ExcitationWindowMarker(k.L, k.U, k.alt, c, h);
        EXPECT_DOUBLE_EQ(c, k.centre) << k.L << " " << k.U;
        EXPECT_DOUBLE_EQ(h, k.half) << k.L << " " << k.U;
    }
}

TEST_F(EvaporationPlotTest, LongLegendsAreCutAtTwentyFourCharacters)
{
    EvaporationCascade cascade;
    cascade.PlotOutgoing[3] = Curve("a-rather-long-channel-name", 0, 5, 1);
    const std::vector<ExcitationPanel> p = ExcitationPanels(cascade, 0, 1, 0);
    ASSERT_EQ(p[2].curves.size(), 1u);
    EXPECT_EQ(p[2].curves[0].legend, QString("a-rather-long-channel-name-daughter").left(24));
    EXPECT_TRUE(p[0].curves.empty());
    cascade.Clear();
}

// ---------------------------------------------------------------------------
// Initial prefragments
// ---------------------------------------------------------------------------

// Gauges that record their labels and values and press Cancel at a value.
class PrefragmentGauges : public GuiServices
{
public:
    struct Gauge : ProgressGauge
    {
        PrefragmentGauges *owner;
        explicit Gauge(PrefragmentGauges *o) : owner(o) {}
        int value = 0;
        void Start(const QString &title, const QString &label, int lo, int hi, int dx, int dy) override
        {
            owner->start = QString("%1|%2|%3|%4|%5|%6").arg(title, label).arg(lo).arg(hi).arg(dx).arg(dy);
            owner->startLabels << label;
        }
        void SetValue(int v) override
        {
            value = v;
            owner->values.push_back(v);
        }
        void SetLabelText(const QString &l) override { owner->labels.push_back(l); }
        bool Cancelled() const override { return owner->cancelAt > 0 && value >= owner->cancelAt; }
        bool CheckCancel() override
        {
            if (Cancelled()) StopFlag = 1;
            return Cancelled();
        }
        void Stop() override { ++owner->stops; }
    };
    ProgressGauge *NewProgressGauge() override { return new Gauge(this); }
    QString start;
    QStringList startLabels; // the label of every Start
    QStringList labels;
    std::vector<int> values;
    int stops = 0, cancelAt = -1;
};

class InitialPrefragmentTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        InstallGuiServices(&gui);
        EvapMethod = 0;
    }
    // The stand-in cascade: counts its runs, answers a value per candidate.
    PrefragmentSearchHooks Hooks()
    {
        PrefragmentSearchHooks h;
        h.cascade = [this](const Celement &c, const Celement &f, double low, double high) {
            runs.push_back({c.Z, c.N});
            EXPECT_EQ(f.Z, 16);
            EXPECT_EQ(f.N, 26);
            EXPECT_GE(low, 0);
            EXPECT_GT(high, low);
            const auto it = answers.find({c.Z, c.N});
            return it == answers.end() ? 0.0 : it->second;
        };
        h.seconds = [this] { return now += 10; }; // ten seconds per reading
        return h;
    }
    PrefragmentGauges gui;
    std::vector<std::pair<int, int>> runs;
    std::map<std::pair<int, int>, double> answers;
    long long now = 0;
    const Celement final42S{16, 26};
    const Celement beam48Ca{20, 28};
};

TEST_F(InitialPrefragmentTest, GridAndCellIndexByHand)
{
    const PrefragmentGrid g{16, 26, 20, 28};
    // (20 - 16 + 1) (28 - 26 + 1) = 15 candidates.
    EXPECT_EQ(g.Count(), 15);
    // (Zb - Z) + (Nb - N) (Zb - Zf + 1)
    EXPECT_EQ(g.Index(20, 28), 0);
    EXPECT_EQ(g.Index(16, 28), 4);
    EXPECT_EQ(g.Index(19, 27), 6);
    EXPECT_EQ(g.Index(16, 26), 14);
    EXPECT_EQ((PrefragmentGrid{21, 26, 20, 28}.Count()), 0);
    EXPECT_EQ((PrefragmentGrid{16, 29, 20, 28}.Count()), 0);
}

TEST_F(InitialPrefragmentTest, SumsBestCandidateAndLog)
{
    answers = {{{19, 27}, 2e-2}, {{18, 26}, 5e-3}, {{17, 26}, 2e-2}, {{20, 27}, 1e-4}, {{16, 28}, 0}};
    const PrefragmentSearchResult r = SearchInitialPrefragments(final42S, beam48Ca, Hooks());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.cells.Count(), 15);
    EXPECT_EQ(r.evaluated, 14); // every candidate but the beam
    EXPECT_EQ(gui.start, "Prefragments Plot| |0|15|-320|240");
    // The beam's cell stays 0 and runs no cascade.
    EXPECT_EQ(r.cells.value[0], 0);
    for (const auto &run : runs) EXPECT_NE(run, std::make_pair(20, 28));
    // Cells stand at their index.
    for (int Z = 16; Z <= 20; ++Z)
        for (int N = 26; N <= 28; ++N) {
            const size_t i = size_t(r.grid.Index(Z, N));
            EXPECT_EQ(r.cells.x[i], N);
            EXPECT_EQ(r.cells.y[i], Z);
        }
    // The sums recomputed from the returned cells.
    double S = 0, SN = 0, SZ = 0;
    for (int i = 0; i < r.cells.Count(); ++i) {
        S += r.cells.value[size_t(i)];
        SN += (r.cells.x[size_t(i)] - 26) * r.cells.value[size_t(i)];
        SZ += (r.cells.y[size_t(i)] - 16) * r.cells.value[size_t(i)];
    }
    EXPECT_DOUBLE_EQ(r.sum, S);
    EXPECT_DOUBLE_EQ(r.sum, 2e-2 + 5e-3 + 2e-2 + 1e-4);
    EXPECT_DOUBLE_EQ(r.meanDN, SN / S);
    EXPECT_DOUBLE_EQ(r.meanDZ, SZ / S);
    // 19/27 comes first in the walk (Z downward): the later tie does not replace it.
    EXPECT_EQ(r.bestZ, 19);
    EXPECT_EQ(r.bestN, 27);
    EXPECT_DOUBLE_EQ(r.bestValue, 2e-2);
    // The axes: (Nf - 1) - 0.5 .. (Nb + 1) + 0.5, Zf - 1 .. (Zb + 1) + 0.2.
    EXPECT_DOUBLE_EQ(r.cells.AxisXLow(), 24.5);
    EXPECT_DOUBLE_EQ(r.cells.AxisXHigh(), 29.5);
    EXPECT_DOUBLE_EQ(r.cells.AxisYLow(), 15);
    EXPECT_DOUBLE_EQ(r.cells.AxisYHigh(), 21.2);

    // Remaining time from the third candidate on: 10 s per reading, k
    // evaluated, elapsed * (15 - k + 1) / k.
    // The clock reads 10 at the start and 10 s more at each label.
    ASSERT_EQ(gui.labels.size(), 12u);
    EXPECT_EQ(gui.labels[0], "it remains 00:01:10");     // k 2: 10 s * 14 / 2
    EXPECT_EQ(gui.labels[1], "it remains 00:01:26");     // k 3: 20 s * 13 / 3 = 86
    EXPECT_EQ(gui.labels.back(), "it remains 00:00:27"); // k 13: 120 s * 3 / 13 = 27
    EXPECT_EQ(gui.values.front(), 2);
    EXPECT_EQ(gui.values.back(), 13);
    EXPECT_EQ(gui.stops, 1);
    EXPECT_EQ(StopRequested(), 0);

    const QString info[3] = {"Abrasion <b>line</b>", "", "de-excitation"};
    EXPECT_EQ(PrefragmentInfoLine("L0", r),
              QString("L0: more probable <sup>46 </sup>K(2.00e-02 mb); &lt;-dZ&gt;=%1 &lt;-dN&gt;=%2")
                  .arg(QString::asprintf("%.2f", SZ / S), QString::asprintf("%.2f", SN / S)));
    const QString log = PrefragmentLogText("Initial Prefragments Plot for <sup>42 </sup>S", info, r);
    const QString rule(32, '-');
    const QStringList expected = {
        "Initial Prefragments Plot for 42S",
        "Abrasion line",
        "de-excitation",
        rule,
        " # |  A  |  Z |  N |   CS,mb   |",
        rule,
        // Equal values in cell-index order: 19/27 has index 6, 17/26 index 13.
        "  1|  46 | 19 | 27 | 2.000e-02 |",
        "  2|  43 | 17 | 26 | 2.000e-02 |",
        "  3|  44 | 18 | 26 | 5.000e-03 |",
        "  4|  47 | 20 | 27 | 1.000e-04 |",
        rule,
        "",
    };
    EXPECT_EQ(log.split('\n'), expected);
}

// The caller's nucleus holds every candidate, fully stripped, while its
// cascade runs; the search's gauge comes from the caller when it gives one.
TEST_F(InitialPrefragmentTest, TheGivenNucleusHoldsEachCandidate)
{
    Celement held(20, 28, 7);
    PrefragmentSearchHooks h = Hooks();
    h.candidate = &held;
    std::vector<std::pair<int, int>> seen;
    h.cascade = [&](const Celement &c, const Celement &, double, double) {
        EXPECT_EQ(&c, &held);
        EXPECT_EQ(c.q, c.Z);
        seen.push_back({c.Z, c.N});
        return 1e-3;
    };
    int made = 0;
    h.newGauge = [&]() -> ProgressGauge * {
        ++made;
        return gui.NewProgressGauge();
    };
    const PrefragmentSearchResult r = SearchInitialPrefragments(final42S, beam48Ca, h);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(gui.start, "Prefragments Plot| |0|15|-320|240");
    ASSERT_EQ(int(seen.size()), r.cascades);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::make_pair(20, 26)); // Z downward, N upward
    for (const auto &c : seen) EXPECT_NE(c, std::make_pair(20, 28)); // the beam is skipped
    // The last candidate stays in it: the caller restores its own value.
    EXPECT_EQ(held.Z, 16);
    EXPECT_EQ(held.N, 28);
    EXPECT_EQ(held.A, 44);
}

TEST_F(InitialPrefragmentTest, RemainingTimeLabelByHand)
{
    EXPECT_EQ(RemainingTimeLabel(20, 15, 2), "it remains 00:02:20");   // 20 * 14 / 2 = 140
    EXPECT_EQ(RemainingTimeLabel(130, 15, 13), "it remains 00:00:30"); // 130 * 3 / 13
    EXPECT_EQ(RemainingTimeLabel(3725, 2, 1), "it remains 02:04:10");  // 7450 s
    EXPECT_EQ(RemainingTimeLabel(745, 2, 1), "it remains 00:24:50");
}

TEST_F(InitialPrefragmentTest, CandidatesWithoutAbrasionCrossSectionRunNoCascade)
{
    const PrefragmentSearchResult r = SearchInitialPrefragments(final42S, beam48Ca, Hooks());
    int gated = 0;
    for (int Z = 16; Z <= 20; ++Z)
        for (int N = 26; N <= 28; ++N) {
            if (Z == 20 && N == 28) continue;
            double cs = 0, low = 0, high = 0;
            const bool runs = PrefragmentExcitationGate(Celement(Z, N), cs, low, high);
            gated += runs;
            if (cs <= 0) {
                EXPECT_FALSE(runs) << Z << " " << N;
            }
        }
    EXPECT_EQ(r.cascades, gated);
    EXPECT_EQ(int(runs.size()), gated);
    // No positive value anywhere: the sum 0, dZ and dN -1, "none" is the most probable.
    EXPECT_EQ(r.sum, 0);
    EXPECT_EQ(r.meanDZ, -1);
    EXPECT_EQ(r.meanDN, -1);
    EXPECT_EQ(PrefragmentInfoLine("L0", r),
              "L0: more probable none(0.00e+00 mb); &lt;-dZ&gt;=-1.00 &lt;-dN&gt;=-1.00");
    const QString info[3];
    EXPECT_EQ(PrefragmentLogText("T", info, r).count('\n'), 5);

    // The polynomial model with a mean of 0 everywhere: every candidate's
    // cross section becomes 0 and no cascade runs.
    runs.clear();
    EvapMethod = 2;
    const AAOptions saved = ExcitationPolynomial;
    ExcitationPolynomial.energyByMass = QuadraticCoefficients();
    ExcitationPolynomial.energyByRemoved = QuadraticCoefficients();
    const PrefragmentSearchResult none = SearchInitialPrefragments(final42S, beam48Ca, Hooks());
    ExcitationPolynomial = saved;
    EXPECT_EQ(none.cascades, 0);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(none.evaluated, 14);
}

TEST_F(InitialPrefragmentTest, SmallestGridAndNothingAboveTheBeam)
{
    // Zf = Zb - 1, Nf = Nb: two cells, one candidate, no remaining-time label.
    answers = {{{19, 28}, 0.3}};
    PrefragmentSearchHooks h = Hooks();
    h.cascade = [this](const Celement &c, const Celement &, double, double) {
        runs.push_back({c.Z, c.N});
        return 0.3;
    };
    const PrefragmentSearchResult r = SearchInitialPrefragments(Celement(19, 28), beam48Ca, h);
    EXPECT_EQ(r.cells.Count(), 2);
    EXPECT_EQ(r.evaluated, 1);
    EXPECT_EQ(r.cells.value[0], 0);
    EXPECT_TRUE(gui.labels.isEmpty());

    for (const Celement &above : {Celement(21, 26), Celement(16, 29), Celement(20, 28)}) {
        runs.clear();
        const PrefragmentSearchResult none = SearchInitialPrefragments(above, beam48Ca, Hooks());
        EXPECT_FALSE(none.done);
        EXPECT_EQ(none.cells.Count(), 0);
        EXPECT_TRUE(runs.empty());
    }
}

TEST_F(InitialPrefragmentTest, CancelKeepsTheValuesFoundSoFar)
{
    for (int Z = 16; Z <= 20; ++Z)
        for (int N = 26; N <= 28; ++N) answers[{Z, N}] = 1e-3 * (Z - 15);
    gui.cancelAt = 5;
    const PrefragmentSearchResult r = SearchInitialPrefragments(final42S, beam48Ca, Hooks());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(StopRequested(), 0); // cleared at the end
    int positive = 0;
    double S = 0;
    for (double v : r.cells.value) {
        positive += v > 0;
        S += v;
    }
    // Candidates 0..4 were asked; the fifth pressed Cancel before its cascade.
    EXPECT_EQ(r.evaluated, 5);
    EXPECT_LE(positive, 5);
    EXPECT_EQ(int(runs.size()), r.cascades);
    EXPECT_DOUBLE_EQ(r.sum, S);
    EXPECT_LT(r.cascades, 14);
}

// Each candidate's cascade shows its own gauge under the progress parent the
// search is given (the calculator's window), none without one; the search's
// own gauge starts with the label " " either way.
TEST_F(InitialPrefragmentTest, EachCascadeShowsItsGaugeUnderTheProgressParent)
{
    QObject window;
    PrefragmentSearchHooks h;
    h.progressParent = &window;
    const PrefragmentSearchResult r = SearchInitialPrefragments(Celement(19, 28), beam48Ca, h);
    ASSERT_EQ(r.cascades, 1);
    EXPECT_EQ(gui.startLabels.count(" "), 1);
    EXPECT_EQ(gui.startLabels.count("Initialization"), 1);
    gui.startLabels.clear();
    const PrefragmentSearchResult without = SearchInitialPrefragments(Celement(19, 28), beam48Ca);
    ASSERT_EQ(without.cascades, 1);
    EXPECT_EQ(gui.startLabels, QStringList{" "});
    EXPECT_EQ(without.sum, r.sum);
}

// The real search for 42S from 48Ca on beryllium: every candidate but the
// beam runs its own cascade from the model population; the sum, the best
// candidate and the mean losses are those of the cells. The abrasion-ablation
// residue of 42S in the one cascade over the whole chart is printed beside
// it for comparison.
TEST_F(InitialPrefragmentTest, RealSearchForSulphur42)
{
    InstallGuiServices(nullptr);
    const PrefragmentSearchResult r = SearchInitialPrefragments(final42S, beam48Ca);
    ASSERT_TRUE(r.done);
    EvaporationCascade aa;
    Celement beam(beam48Ca);
    aa.Run(nullptr, beam, 0, 0, false, 16, false, false, false, 0, 0, 0, 0, QString(), QString(), QString(),
           nullptr, 0);
    const double residue = aa.ResidueCS(42, 16);
    double initialSum = 0;
    for (const AbraAbla *n = aa.Head; n; n = n->Next)
        if (n->Z >= 16 && n->N >= 26) initialSum += n->CSinit;
    aa.Clear();
    std::printf("42S from 48Ca+Be: search S = %.3e mb over %d cascades, abrasion-ablation %.3e mb; most probable "
                "Z=%d N=%d (%.3e mb); <-dZ> = %.2f, <-dN> = %.2f\n",
                r.sum, r.cascades, residue, r.bestZ, r.bestN, r.bestValue, r.meanDZ, r.meanDN);
    EXPECT_EQ(r.cascades, 14); // every candidate but the beam has an abrasion cross section
    // The search leaves nothing behind that changes a second one.
    const PrefragmentSearchResult again = SearchInitialPrefragments(final42S, beam48Ca);
    EXPECT_EQ(again.sum, r.sum);
    EXPECT_GT(r.sum, 0);
    // A cascade never ends with more than its prefragments were made with.
    EXPECT_LT(r.sum, initialSum);
    double best = 0;
    for (double v : r.cells.value) best = std::max(best, v);
    EXPECT_EQ(r.bestValue, best);
    EXPECT_GE(r.meanDZ, 0);
    EXPECT_LE(r.meanDZ, 4);
    EXPECT_GE(r.meanDN, 0);
    EXPECT_LE(r.meanDN, 2);
}

// The emitted-neutron curve of panel 3: an evaporation spectrum
// E exp(-E/T) has the mean 2T. The neutrons leave 48Ca (excited 20..22 MeV,
// a rectangle) and T is that of the daughter 47Ca at its highest excitation,
// E* - Sn, with Sn(48Ca) = 9.952 MeV (AME2016) and the level-density
// parameter a = A/8 per MeV: T = sqrt(11.05 / 5.875) = 1.371 MeV. The
// emitting nucleus itself is hotter: the mean stays below twice its temperature.
TEST_F(EvaporationPlotTest, EmittedNeutronsHaveTheMeanEnergyOfAnEvaporationSpectrum)
{
    OnlyChannels({0, 2, 4});
    EvaporationCascade cascade;
    Celement hot(20, 28);
    cascade.Run(nullptr, hot, 0, 1, false, 18, false, false, false, 20, 22, 1, 1, QString(), QString(), QString(),
                &hot, 0);
    ASSERT_TRUE(cascade.FindNucleus(20, 28, false));
    const double T = cascade.Current->Temperature;
    const std::vector<ExcitationPanel> p = ExcitationPanels(cascade, 20, 22, 0);
    const distribution2 *neutrons = nullptr;
    for (const ExcitationPanelCurve &c : p[3].curves)
        if (c.legend == "1n-particle") neutrons = c.curve;
    ASSERT_NE(neutrons, nullptr);
    distribution2 copy(*neutrons);
    const double mean = copy.Mean();
    const double daughterT = std::sqrt((21 - 9.952) / (47 / 8.0));
    std::printf("48Ca at 20-22 MeV: mean neutron energy %.3f MeV; 2T of 47Ca %.3f MeV; 2T of 48Ca (cascade) "
                "%.3f MeV\n",
                mean, 2 * daughterT, 2 * T);
    EXPECT_NEAR(mean / (2 * daughterT), 1, 0.25);
    EXPECT_LT(mean, 2 * T);
    cascade.Clear();
}

} // namespace
