// The identification plot window on a test chain: a 136Xe beam, a target, a stripper,
// thin (1 um) silicon time-of-flight start and stop foils 30 m apart along
// drifts, a 300 um silicon dE and a 5 mm silicon TKE detector, fragments
// near 132Sn. The spots against times of flight worked out by hand, A/q
// against the AME2016 mass, the energy-loss charge estimate, the RF fold,
// the detector warnings of the window and its spots, ranges and Cancel.

#include "app/gui_test_support.h"
#include "core/nuclei/kinematics.h"
#include "files/block_reference.h"
#include "files/global_state.h"
#include "matter/stopping/energy_loss.h"
#include "optics/block_drift.h"
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/block_snapshot.h"
#include "transmission/charge_estimate.h"
#include "transmission/fragment_observables.h"
#include "transmission/mc_identification_sampler.h"
#include "widgets/tmygauge.h"

#include "tests/support/message_recorder.h"
#include "tests/transmission/ame_masses.h"
#include "tests/transmission/transport_fixture.h"
#include "tests/support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double C = 0.299792458; // m/ns
// Silicon, 2.33 g/cm3: mg/cm2 per micrometre.
constexpr double SiliconPerMicron = 0.233;

// Records the messages the window shows.
// Presses Cancel (and Yes to its question) on the gauge of the title once
// its bar has reached the value; pressed tells whether it happened.
gui_test::Answer CancelGauge(const QString &title, int value, std::shared_ptr<bool> pressed)
{
    return gui_test::WhenShown<TMyGauge>(
        [title, value, pressed](TMyGauge *gauge) {
            const auto *bar = gauge->findChild<QProgressBar *>();
            auto *button = gauge->findChild<QPushButton *>("pB_Cancel");
            if (*pressed || gauge->windowTitle() != title || !bar || !button || bar->value() < value) return;
            *pressed = true;
            const gui_test::Answer yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
            button->click();
        },
        true, 0);
}

class IdentificationPlotTest : public TransportTest
{
protected:
    std::unique_ptr<AmeMasses> masses;
    MessageRecorder recorder;
    PlotDetectorSettings *savedOptions = nullptr;
    BLOCK *d1 = nullptr, *d2 = nullptr, *d3 = nullptr;
    BLOCK_M *start = nullptr, *stop = nullptr, *dE = nullptr, *tke = nullptr;

    void SetUp() override
    {
        TransportTest::SetUp();
        masses = std::make_unique<AmeMasses>();
        InstallGuiServices(&recorder); // over the fixture's own
        // A 136Xe beam whose fragments near 132Sn leave the target at about 200 MeV/u.
        delete Projectile;
        Projectile = new Cproj(54, 82, 54, 215, 1, 1);
        OptionsRecord->EnergyLoss = 4; // the ATIMA 1.4 stopping powers
        ReleaseRangeTableCache();
        CreateRangeTableCache();
        savedOptions = PlotOptions;
        PlotOptions = new PlotDetectorSettings();
        Name(PlotDetectorSettings::TofStart, "M1");
        Name(PlotDetectorSettings::TofStop, "M2");
        Name(PlotDetectorSettings::DeDetector, "M3");
        Name(PlotDetectorSettings::TkeDetector, "M4");
        PlotOptions->RfTriggerFraction = 1;
        d1 = Drift("D1", 2);
        start = Silicon("Start", 1);
        d2 = Drift("D2", 12);
        d3 = Drift("D3", 18);
        stop = Silicon("Stop", 1);
        dE = Silicon("dE", 300);
        tke = Silicon("TKE", 5000);
        Layout();
    }
    void TearDown() override
    {
        QList<QPointer<TGraph>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *graph = qobject_cast<TGraph *>(w)) windows << graph;
        for (const QPointer<TGraph> &graph : windows) delete graph.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AcquisitionStart = 0;
        TofRfShift = 0;
        delete PlotOptions;
        PlotOptions = savedOptions;
        ReleaseRangeTableCache();
        masses.reset();
        TransportTest::TearDown();
    }
    static void Name(PlotDetectorSettings::Name which, const char *code)
    {
        std::snprintf(PlotOptions->names[which], sizeof PlotOptions->names[which], "%s", code);
    }
    static BLOCK *Drift(const char *name, double length)
    {
        BLOCK *d = MakeBlock(BLOCK::Drift, name, nullptr);
        d->SetLength(length, false);
        return d;
    }
    static BLOCK_M *Silicon(const char *name, double microns)
    {
        auto *m = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, name, nullptr));
        m->SetIngredientZ(0, 14, true);
        m->ComputeDensity();
        m->SetThickness(microns * SiliconPerMicron, 3);
        m->SetThicknessError(0, true);
        return m;
    }
    // A fragment row of rate r flying with energy e (MeV/u) behind the target.
    static void AddFragment(int Z, int N, double rate, double energy)
    {
        auto *row = new Ccalc(Fragment(Z, N, 1));
        row->values[Ccalc::RateColumn] = rate;
        row->values[Ccalc::EnergyAfterTargetColumn] = energy;
        row->values[Ccalc::EnergyDeviationColumn] = 0;
        AppendToResultTable(row);
    }
    // The energy behind the target with which the ion leaves the start foil at e.
    double EnergyBeforeStart(int Z, int N, double e) const
    {
        Creglage ion(Z, N, Z);
        return ion.EnergyAfter(e, *start->material, -BlockThickness(start));
    }
    // The observables of result row i as the window computes them.
    FragmentObservables Observe(int i, int periods = 0) const
    {
        Ccalc ion(*ResultTable[i]);
        FragmentObservables o;
        o.setup.Clear();
        o.setup.startBlock = start;
        o.setup.stopBlock = stop;
        o.setup.dEBlock = dE;
        o.setup.tkeBlock = tke;
        o.ion = &ion;
        o.reaction = ion.GetReaction();
        o.rfPeriods = periods;
        o.energy = ion.values[Ccalc::EnergyAfterTargetColumn];
        o.energySpread = 0;
        o.Calculate();
        return o;
    }
    // A window built (true) or closed, with its pointer.
    static QPointer<TGraph2> Open(int pair, bool &built, int count = 0)
    {
        QPointer<TGraph2> graph = new TGraph2(nullptr, pair, count);
        graph->show();
        built = graph->Build();
        if (built && graph) graph->ShowGraph(1);
        return graph;
    }
    static bool ClosedAfterEvents(QPointer<TGraph2> &graph)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return graph.isNull();
    }
    // Ten fragments near 132Sn at about 200 MeV/u.
    void TenFragments()
    {
        const int nuclides[10][2] = {{50, 82}, {50, 81}, {50, 80}, {49, 82}, {49, 81},
                                     {49, 80}, {51, 82}, {51, 83}, {48, 80}, {48, 81}};
        for (int i = 0; i < 10; ++i) {
            const int Z = nuclides[i][0], N = nuclides[i][1];
            AddFragment(Z, N, std::pow(10.0, 3 - 0.4 * i), EnergyBeforeStart(Z, N, 200 - 2 * (N - 81)));
        }
    }
};

} // namespace

// ---- physics on the test chain ----

TEST_F(IdentificationPlotTest, TimeOfFlightSpotOverThirtyMetres)
{
    AddFragment(50, 82, 100, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 1u);
    const PlotSpot &spot = graph->plots[0]->spots[0];
    // beta at 200 MeV/u: gamma = 1 + 200 / 931.494, beta = sqrt(1 - 1/gamma^2).
    const double beta = BetaFromEnergy(200);
    EXPECT_NEAR(beta, 0.56769, 1e-5);
    EXPECT_NEAR(30 / (beta * C), 176.27, 0.005);
    EXPECT_NEAR(spot.x, 30 / (beta * C), 1e-4 * 176.27);
    // The spot centre is the detector response of the fragment.
    const FragmentObservables o = Observe(0);
    EXPECT_DOUBLE_EQ(spot.x, o.tof);
    EXPECT_DOUBLE_EQ(spot.y, o.dE);
    EXPECT_DOUBLE_EQ(spot.xWidth, o.tofSigma);
    EXPECT_DOUBLE_EQ(spot.yWidth, o.dESigma);
    EXPECT_GT(spot.y, 0);
    EXPECT_EQ(graph->windowTitle(), "dE-ToF");
    EXPECT_EQ(graph->plots[0]->xTitle, "Time of flight (ns)");
    EXPECT_EQ(graph->infoLines[2],
              "Start: Start;  Stop: Stop;  ACQ_start: Detector ** dE: dE - " + dE->material->text);
    EXPECT_EQ(graph->detectors.lastAxisBlock, dE);
    EXPECT_EQ(graph->detectors.firstAxisBlock, start);
}

TEST_F(IdentificationPlotTest, EveryDeToFSpotIsTheDetectorResponse)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    const auto &spots = graph->plots[0]->spots;
    ASSERT_EQ(spots.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const FragmentObservables o = Observe(i);
        EXPECT_DOUBLE_EQ(spots[size_t(i)].x, o.tof) << i;
        EXPECT_DOUBLE_EQ(spots[size_t(i)].y, o.dE) << i;
        EXPECT_DOUBLE_EQ(spots[size_t(i)].value, ResultTable[i]->values[0]);
    }
    // The axes refer to the stop detector's time-of-flight calibration and
    // the dE detector's energy-loss calibration, numbered in physical values.
    EXPECT_EQ(graph->plots[0]->xCalibration, &stop->Calibrations[0]);
    EXPECT_EQ(graph->plots[0]->yCalibration, &dE->Calibrations[1]);
    EXPECT_TRUE(graph->plots[0]->xPlain);
    EXPECT_TRUE(graph->plots[0]->yPlain);
}

TEST_F(IdentificationPlotTest, MassToChargeAndChargeEstimate)
{
    AddFragment(50, 82, 100, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(13, built); // "Z-A/q"
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 1u);
    const PlotSpot &spot = graph->plots[0]->spots[0];
    // AME2016: 132Sn atomic mass 131.917826 u (excess -76.5436 MeV), less 50
    // electron masses of 5.48579909e-4 u, over q = 50.
    const double expected = (131.917826 - 50 * 5.48579909e-4) / 50;
    EXPECT_NEAR(expected, 2.6378, 1e-4);
    EXPECT_NEAR(spot.x, expected, 1e-4);
    EXPECT_EQ(spot.y, 50);
    EXPECT_GT(spot.yWidth, 0);
    EXPECT_GT(spot.xWidth, 0);
    EXPECT_EQ(graph->windowTitle(), "Z-A/q");
    // The charge estimate gives the fragment's Z at its nominal beta and dE.
    const FragmentObservables o = Observe(0);
    Creglage tin(50, 82, 50);
    const double k = tin.ChargeScaleFactor(o.betaAtStop, o.dE);
    EXPECT_NEAR(ChargeFromEnergyLoss(o.betaAtStop, o.dE, k), 50, 1e-9);
    EXPECT_LT(ChargeFromEnergyLoss(o.betaAtStop, 0.8 * o.dE, k), 50);
}

TEST(ChargeEstimate, VelocityTermAndItsLimits)
{
    // d(beta) = ln(5930 beta^2 / (1 - beta^2)) / beta^2 - 1 by hand at 0.99999.
    const double b2 = 0.99999 * 0.99999;
    EXPECT_NEAR(EnergyLossVelocityTerm(0.99999), std::log(5930 * b2 / (1 - b2)) / b2 - 1, 1e-12);
    EXPECT_NEAR(EnergyLossVelocityTerm(0.99999), 18.50793, 1e-5);
    // Beyond 0.99999 the term stays there; dE below 1e-5 counts as 1e-5:
    // the floor k sqrt(1e-5 / 18.50793...) = k x 7.35057e-4.
    EXPECT_NEAR(ChargeFromEnergyLoss(0.9999999, 0, 1), 7.35057e-4, 1e-9);
    EXPECT_NEAR(ChargeFromEnergyLoss(0.9999999, 1e-9, 3), 3 * 7.35057e-4, 3e-9);
    EXPECT_EQ(ChargeFromEnergyLoss(1e-6, 10, 1), 0);
    // At beta = 0.01, 5930 b^2 / (1 - b^2) = 0.593: d < 0, no estimate.
    EXPECT_LT(EnergyLossVelocityTerm(0.01), 0);
    EXPECT_EQ(ChargeFromEnergyLoss(0.01, 10, 1), 0);
    const Creglage tin(50, 82, 50);
    EXPECT_EQ(tin.ChargeScaleFactor(1.0, 10), 0);
    EXPECT_EQ(tin.ChargeScaleFactor(0.5, 0), 0);
    EXPECT_NEAR(ChargeFromEnergyLoss(0.5, 12, tin.ChargeScaleFactor(0.5, 12)), 50, 1e-12);
}

TEST_F(IdentificationPlotTest, RfStartFoldsEachPeriod)
{
    AcquisitionStart = 1;
    Projectile->rfFrequency = 10; // T = 100 ns
    TofRfShift = 37;
    PlotOptions->RfTriggerFraction = 3;
    const int nuclides[4][2] = {{50, 82}, {50, 81}, {49, 82}, {51, 83}};
    for (auto &n : nuclides) AddFragment(n[0], n[1], 10, EnergyBeforeStart(n[0], n[1], 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    EXPECT_EQ(graph->FragmentCount(), 12);
    const auto &spots = graph->plots[0]->spots;
    ASSERT_EQ(spots.size(), 12u);
    for (int h = 0; h < 3; ++h)
        for (int i = 0; i < 4; ++i) {
            const FragmentObservables o = Observe(i, h);
            const double t = o.flightTime;
            EXPECT_NEAR(spots[size_t(4 * h + i)].x, h * 100 + std::fmod(t + 37, 100), 1e-6) << h << " " << i;
        }
    // Each fragment's periods lie exactly 100 ns apart.
    EXPECT_NEAR(spots[8].x - spots[0].x, 200, 1e-9);
    // The start mode by its name in the plot options.
    EXPECT_EQ(graph->infoLines[2],
              "Start: Start;  Stop: Stop;  ACQ_start: RF       ** dE: dE - " + dE->material->text);
}

TEST_F(IdentificationPlotTest, WidthOfAMinus2qByHand)
{
    AddFragment(50, 82, 100, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(14, built); // "Z vs A-2q"
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 1u);
    const PlotSpot &spot = graph->plots[0]->spots[0];
    const FragmentObservables o = Observe(0);
    // sqrt(max(1, |A-2q|)) x sqrt((sTKE / TKE)^2 + (2 s(A/q) / (A/q))^2)
    const double a = o.massMinus2q;
    const double r1 = o.tkeSigma / o.tke, r2 = 2 * o.massToChargeResolution / o.massToCharge;
    EXPECT_NEAR(spot.x, a, 1e-12);
    EXPECT_NEAR(a, 131.89 - 100, 0.01);
    EXPECT_NEAR(spot.xWidth, std::sqrt(std::fabs(a)) * std::sqrt(r1 * r1 + r2 * r2), 1e-12);
    EXPECT_GT(spot.xWidth, 0);
}

// ---- the window ----

TEST_F(IdentificationPlotTest, MissingDetectorsAreNamedAndCloseTheWindow)
{
    AddFragment(50, 82, 100, EnergyBeforeStart(50, 82, 200));
    const QString prefix = "\"WAVO++\" -  Attention!|See \"Plot Options\" dialog\n ==> ";
    struct Case
    {
        int pair;
        const char *cleared[2];
        const char *expected;
    } cases[] = {
        {13, {nullptr, nullptr}, nullptr},           // everything there
        {13, {"dE", nullptr}, "dE-detector"},        // Z-A/q without dE
        {13, {"dE", "stop"}, "ToF settings"},        // ToF first
        {11, {"stop", nullptr}, "ToF settings"},     // X-X2 needs the ToF blocks too
        {11, {nullptr, nullptr}, "X2-detector"},     // X-X2 without X detectors: the last one
        {5, {nullptr, nullptr}, "Y-detector"},       // dE-Y
        {1, {"tke", nullptr}, "TKE(Range)-detector"} // TKE-ToF
    };
    for (const Case &c : cases) {
        Name(PlotDetectorSettings::DeDetector, "M3");
        Name(PlotDetectorSettings::TofStop, "M2");
        Name(PlotDetectorSettings::TkeDetector, "M4");
        for (const char *what : c.cleared) {
            if (!what) continue;
            const QString w = what;
            Name(w == "dE" ? PlotDetectorSettings::DeDetector
                 : w == "stop" ? PlotDetectorSettings::TofStop
                               : PlotDetectorSettings::TkeDetector,
                 "");
        }
        recorder.messages.clear();
        recorder.titled.clear();
        bool built = true;
        QPointer<TGraph2> graph = Open(c.pair, built);
        if (!c.expected) {
            EXPECT_TRUE(built);
            EXPECT_TRUE(recorder.messages.isEmpty());
            EXPECT_TRUE(recorder.titled.isEmpty());
            graph->close();
            EXPECT_TRUE(ClosedAfterEvents(graph));
            continue;
        }
        EXPECT_FALSE(built) << c.expected;
        EXPECT_FALSE(graph.isNull());
        EXPECT_FALSE(graph->building) << "a failed window must not stay in the building state";
        EXPECT_EQ(recorder.titled, QStringList{prefix + c.expected});
        EXPECT_TRUE(recorder.messages.isEmpty()) << c.expected;
        EXPECT_TRUE(ClosedAfterEvents(graph)) << c.expected;
    }
}

TEST_F(IdentificationPlotTest, ZeroThicknessAndZeroPathAndEmptyTable)
{
    // An empty result table: the window goes without a word.
    bool built = true;
    QPointer<TGraph2> graph = Open(0, built);
    EXPECT_FALSE(built);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(ClosedAfterEvents(graph));

    AddFragment(50, 82, 100, EnergyBeforeStart(50, 82, 200));
    // A dE detector without thickness is given 100 in its unit.
    dE->material->SetThickness(0, 3);
    const int unit = dE->material->Unit();
    graph = Open(0, built);
    EXPECT_FALSE(built);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(recorder.titled,
              QStringList{"\"WAVO++\" -  Attention!|One of dE-detectors thickness\n has been changed !"});
    EXPECT_DOUBLE_EQ(dE->material->Thickness(unit), 100);
    EXPECT_TRUE(ClosedAfterEvents(graph));

    // Start and stop in one place: no flight path. A dE detector without
    // thickness as well keeps it: the window ends for the path before any
    // change, so the detector is not changed without a word (and without
    // the blocks being renewed).
    recorder.titled.clear();
    Name(PlotDetectorSettings::TofStart, "M2");
    dE->material->SetThickness(0, 3);
    graph = new TGraph2(nullptr, 0, 0);
    int renewed = 0;
    QObject::connect(graph.data(), &TGraph2::sendRenewBlocks, [&renewed] { ++renewed; });
    graph->show();
    built = graph->Build();
    EXPECT_FALSE(built);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(recorder.titled, QStringList{"\"WAVO++\" -  Attention!|See \"Plot Options\" dialog\n ==> "
                                             "The Path is equal to 0\n (for ToF)! Check for Faraday Cup"});
    EXPECT_EQ(dE->material->Thickness(3), 0);
    EXPECT_EQ(renewed, 0);
    EXPECT_TRUE(ClosedAfterEvents(graph));
}

TEST_F(IdentificationPlotTest, SpotCountsLabelsAndRanges)
{
    const int nuclides[3][2] = {{50, 82}, {50, 81}, {49, 82}};
    for (auto &n : nuclides) AddFragment(n[0], n[1], 10, EnergyBeforeStart(n[0], n[1], 200));
    // The third below the plot threshold, far off in energy.
    ResultTable[2]->values[0] = 1e-3;
    ResultTable[2]->values[Ccalc::EnergyAfterTargetColumn] = 120;
    PlotOptions->Threshold2D = 0.01;
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    const auto &spots = graph->plots[0]->spots;
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_TRUE(graph->plots[0]->labels);
    // The ranges: ToF v +- w, dE v +- 2w over the first two only.
    const double t0 = std::min(spots[0].x - spots[0].xWidth, spots[1].x - spots[1].xWidth);
    const double t1 = std::max(spots[0].x + spots[0].xWidth, spots[1].x + spots[1].xWidth);
    EXPECT_DOUBLE_EQ(graph->ranges[3][0], t0);
    EXPECT_DOUBLE_EQ(graph->ranges[3][1], t1);
    const double e0 = std::min(spots[0].y - 2 * spots[0].yWidth, spots[1].y - 2 * spots[1].yWidth);
    const double e1 = std::max(spots[0].y + 2 * spots[0].yWidth, spots[1].y + 2 * spots[1].yWidth);
    EXPECT_DOUBLE_EQ(graph->ranges[1][0], std::max(e0, 0.0));
    EXPECT_DOUBLE_EQ(graph->ranges[1][1], e1);
    EXPECT_GT(spots[2].x, graph->ranges[3][1]); // slower, outside
    // The colour scale: logarithmic from just below the smallest rate, the
    // linear one (after the log/lin command) from the smallest rate itself,
    // neither below the plot threshold.
    EXPECT_TRUE(graph->plots[0]->logColourScale);
    EXPECT_DOUBLE_EQ(graph->plots[0]->scaleStart, std::max(0.01, 1e-3 / 1.1));
    EXPECT_DOUBLE_EQ(graph->plots[0]->linearStart, std::max(0.01, 1e-3));
    graph->close();
    ClosedAfterEvents(graph);

    // Every fragment below the threshold: no inverted axis from 1e10 down
    // to 0 with the spots outside it; the spots' extent is the range.
    PlotOptions->Threshold2D = 1e6;
    graph = Open(0, built);
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 3u);
    for (int axis : {3, 1}) {
        EXPECT_LT(graph->ranges[axis][0], graph->ranges[axis][1]) << axis;
        EXPECT_LT(graph->ranges[axis][1], 1e4) << axis;
    }
    for (const PlotSpot &spot : graph->plots[0]->spots) {
        EXPECT_GE(spot.x, graph->ranges[3][0]);
        EXPECT_LE(spot.x, graph->ranges[3][1]);
        EXPECT_GE(spot.y, graph->ranges[1][0]);
        EXPECT_LE(spot.y, graph->ranges[1][1]);
    }
    graph->close();
    ClosedAfterEvents(graph);

    // 17 fragments in three RF periods: 51 spots, no labels.
    ClearResultTable();
    AcquisitionStart = 1;
    Projectile->rfFrequency = 10;
    PlotOptions->RfTriggerFraction = 3;
    PlotOptions->Threshold2D = 0;
    for (int i = 0; i < 17; ++i) AddFragment(50 - i % 3, 80 + i / 3, 1 + i, 200);
    graph = Open(0, built);
    ASSERT_TRUE(built);
    EXPECT_EQ(graph->plots[0]->spots.size(), 51u);
    EXPECT_FALSE(graph->plots[0]->labels);
}

// The yield gate "A<n>" (the n-th enabled block behind the stripper) is
// taken, remembered and shown only when it lies behind the axes' blocks;
// the build clears the plotted quantity of the distribution plots.
TEST_F(IdentificationPlotTest, YieldGateBehindTheAxesIsRemembered)
{
    AddFragment(50, 82, 10, EnergyBeforeStart(50, 82, 200));
    auto gateCode = [](const BLOCK *block) {
        for (int n = 0; BLOCK *b = GateListBlock(n); ++n)
            if (b == block) return QByteArray("A") + QByteArray::number(n);
        return QByteArray();
    };
    PlotOptions->UseCondition = 1;
    const struct
    {
        BLOCK *gate;
        BLOCK *remembered;
    } cases[] = {{tke, tke}, {stop, nullptr}, {dE, nullptr}};
    for (const auto &c : cases) {
        const QByteArray code = gateCode(c.gate);
        ASSERT_FALSE(code.isEmpty());
        Name(PlotDetectorSettings::ConditionBlock, code.constData());
        YieldConditionBlock = d1;
        PlotQuantityFlag = 4;
        bool built = false;
        QPointer<TGraph2> graph = Open(0, built); // dE against ToF: the dE block is the later axis
        ASSERT_TRUE(built) << code.constData();
        EXPECT_EQ(YieldConditionBlock, c.remembered) << code.constData();
        EXPECT_EQ(graph->yieldBlock, c.remembered ? QString("TKE") : QString()) << code.constData();
        EXPECT_EQ(PlotQuantityFlag, 0);
        delete graph.data();
    }
    // The switch off: no gate, whatever the code names.
    PlotOptions->UseCondition = 0;
    Name(PlotDetectorSettings::ConditionBlock, gateCode(tke).constData());
    YieldConditionBlock = d1;
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    EXPECT_EQ(YieldConditionBlock, nullptr);
    EXPECT_TRUE(graph->yieldBlock.isEmpty());
}

TEST_F(IdentificationPlotTest, CancelLeavesTheRestWithoutSpots)
{
    for (int i = 0; i < 12; ++i) AddFragment(50, 76 + i, 10, 200);
    auto pressed = std::make_shared<bool>(false);
    const gui_test::Answer cancel = CancelGauge("Two-dimensional (\"ellipse\") plot initialization", 5, pressed);
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    EXPECT_TRUE(*pressed);
    const auto &spots = graph->plots[0]->spots;
    // Stopped at an entry that is a multiple of 5: the computed ones only.
    ASSERT_GE(spots.size(), 5u);
    ASSERT_LT(spots.size(), 12u);
    EXPECT_EQ(spots.size() % 5, 0u);
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(graph->SpotEntries()[i], int(i));
    EXPECT_EQ(graph->ComputedEntries(), int(spots.size()));
}

// What the detectors leave undefined (-777) and a spot of rate 0.
TEST_F(IdentificationPlotTest, UndefinedWidthsAndAZeroRateKeepTheDrawingFinite)
{
    AddFragment(50, 82, 10, 200);
    AddFragment(50, 81, 0, 200);
    PlotOptions->Threshold2D = 0;
    QPointer<TGraph> graph = new TGraph(nullptr, 20, 2);
    graph->CreatePlots(1, true);
    TMyPlot &plot = *graph->plots[0];
    const double xv[2] = {5, -777}, xw[2] = {-777, 0.1}, yv[2] = {50, 50}, yw[2] = {1, -777};
    plot.SetIdentSpots(2, xv, xw, yv, yw, 2, nullptr);
    ASSERT_EQ(plot.spots.size(), 2u); // an undefined value is a spot too, off the axis
    EXPECT_EQ(plot.spots[1].x, -777);
    // A width of -777 taken as it is would draw rings 777 units wide across
    // the plot.
    EXPECT_EQ(plot.spots[0].xWidth, 0);
    EXPECT_EQ(plot.spots[0].yWidth, 1);
    EXPECT_EQ(plot.spots[1].xWidth, 0.1);
    EXPECT_EQ(plot.spots[1].yWidth, 0);
    // Rate 0 under a threshold of 0: the logarithmic scale starts above 0,
    // every level finite (not log10(0)).
    EXPECT_GT(plot.scaleStart, 0);
    for (int i = 0; i < ColourLevelCount; ++i) EXPECT_TRUE(std::isfinite(plot.colourLevels[1][i].value)) << i;
    delete graph.data();
}

// ---- picture ----

TEST_F(IdentificationPlotTest, PictureOfTenFragments)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    graph->resize(1000, 800);
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "identification_de_tof"));
    // Spots of one Z line up along dE: the dE of the tin isotopes lie
    // closer to each other than to the indium ones.
    const auto &spots = graph->plots[0]->spots;
    ASSERT_EQ(spots.size(), 10u);
    EXPECT_LT(std::fabs(spots[0].y - spots[2].y), std::fabs(spots[0].y - spots[3].y));
    // Every spot is drawn as rings in colours of colour table A, within the
    // box of its outer ring (the legend at the right takes the same colours,
    // so the pixels are counted only where the spots are).
    const TMyPlot &plot = *graph->plots[0];
    const double threshold = plot.logColourScale ? plot.scaleStart : plot.linearStart;
    const int rings = std::clamp(plot.sigmaCount, 1, 4);
    auto toImage = [&](double x, double y) {
        const QPointF scenePoint = plot.mapToScene(QPointF(plot.XToItem(x, false), plot.YToItem(y, false)));
        return graph->view->viewport()->mapTo(graph.data(), graph->view->mapFromScene(scenePoint));
    };
    int drawn = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        const PlotSpot &spot = spots[i];
        if (!spot.shown || spot.value < threshold) continue;
        ++drawn;
        const QRect box = QRect(toImage(spot.x - rings * spot.xWidth, spot.y + rings * spot.yWidth),
                                toImage(spot.x + rings * spot.xWidth, spot.y - rings * spot.yWidth))
                              .normalized()
                              .adjusted(-1, -1, 1, 1)
                              .intersected(image.rect());
        ASSERT_FALSE(box.isEmpty()) << i;
        int coloured = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                for (int k = 0; k < ColourLevelCount; ++k)
                    if ((image.pixel(x, y) & 0xffffff) == (ColourTableA[k] & 0xffffff)) ++coloured;
        EXPECT_GE(coloured, 8) << "spot " << i;
    }
    EXPECT_GE(drawn, 5);
}

// ---- the pseudo Monte Carlo ----

namespace {

long PixelSum(const TMyPlot &plot)
{
    long sum = 0;
    for (int16_t c : plot.pixelCounts) sum += c;
    return sum;
}

// The rate of every spot's row up to the last axis block.
std::vector<double> SpotRates(const TGraph2 &graph)
{
    std::vector<double> r;
    for (int entry : graph.SpotEntries())
        r.push_back(RateUpToBlock(graph.detectors.lastAxisBlock, entry % graph.RowsPerPeriod(), false));
    return r;
}

} // namespace

TEST_F(IdentificationPlotTest, RunShowsGaugePseudoLabelAndFillsTheMap)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    graph->resize(1000, 800);
    QStringList titles, labels;
    const gui_test::Answer watch = gui_test::WhenShown<TMyGauge>(
        [&titles, &labels](TMyGauge *gauge) {
            titles << gauge->windowTitle();
            if (auto *label = gauge->findChild<QLabel *>("label")) labels << label->text();
        },
        true, 0);
    bool pseudo = false;
    long pixels = 0;
    // The run is stopped once events show in the map (or after 60 s): the
    // preparation takes longer on a busy machine, so no fixed delay is used.
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (graph.isNull()) return;
        pseudo = pseudo || graph->label_pseudo->isVisible();
        pixels = PixelSum(*graph->plots[0]);
        if ((pseudo && pixels > 0) || clock.elapsed() > 60000) {
            poll.stop();
            graph->CmButtonMonteCarloStop();
        }
    });
    poll.start();
    graph->CmButtonMonteCarlo();
    poll.stop();
    ASSERT_FALSE(graph.isNull());
    EXPECT_TRUE(titles.contains("2D MonteCarlo plot"));
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QString &t) { return t.startsWith("it remains 00:00:"); }));
    EXPECT_TRUE(pseudo);
    EXPECT_EQ(graph->label_pseudo->text(), " It's PSEUDO\nMonte Carlo!");
    EXPECT_GT(pixels, 0);
    EXPECT_EQ(graph->preparedFragments, 10);
    EXPECT_EQ(graph->mcState, 1);
    // The picture of the stopped run.
    graph->plots[0]->Refresh(true);
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "identification_de_tof_run"));
}

TEST_F(IdentificationPlotTest, EventsFollowTheRatesAndCentreOnTheSpots)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    IdentificationEventSampler &sampler = *graph->identSampler;
    const auto &spots = graph->plots[0]->spots;
    const std::vector<double> rates = SpotRates(*graph);
    double total = 0;
    for (double r : rates) total += r;
    ASSERT_GT(total, 0);
    EXPECT_NEAR(graph->totalRunRate, total, 1e-9 * total);
    // Cannot be negative: the low bounds of ToF and dE.
    EXPECT_GE(sampler.xMin, 0);
    EXPECT_GE(sampler.yMin, 0);

    const int n = 100000, fragments = int(spots.size());
    std::vector<int> counts(size_t(fragments), 0);
    std::vector<std::vector<double>> xs(static_cast<size_t>(fragments)), ys(static_cast<size_t>(fragments));
    for (int e = 0; e < n; ++e) {
        double x = 0, y = 0;
        const int i = sampler.DrawEvent(x, y);
        ASSERT_GE(i, 0);
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        ++counts[size_t(i)];
        xs[size_t(i)].push_back(x);
        ys[size_t(i)].push_back(y);
    }
    // Pearson's chi-square against the rate shares, over the fragments
    // expecting at least 5 events; 9 degrees of freedom at most: the 0.1 %
    // point is 27.9.
    double chi2 = 0;
    int dof = -1;
    for (int i = 0; i < fragments; ++i) {
        const double expected = n * rates[size_t(i)] / total;
        if (expected < 5) continue;
        chi2 += (counts[size_t(i)] - expected) * (counts[size_t(i)] - expected) / expected;
        ++dof;
    }
    ASSERT_GE(dof, 3);
    EXPECT_LT(chi2, 27.9) << dof;
    // Each fragment's events centre on its spot, now at the medians.
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    for (int i = 0; i < fragments; ++i) {
        const size_t m = xs[size_t(i)].size();
        if (m < 400) continue;
        const double sx = sampler.xSamplers[size_t(i)].sigma, sy = sampler.ySamplers[size_t(i)].sigma;
        const double spanX = sampler.xSamplers[size_t(i)].Highest() - sampler.xSamplers[size_t(i)].Lowest();
        const double spanY = sampler.ySamplers[size_t(i)].Highest() - sampler.ySamplers[size_t(i)].Lowest();
        // Median error ~ 1.25 sigma / sqrt(m) of the event spread.
        EXPECT_NEAR(median(xs[size_t(i)]), spots[size_t(i)].x, 5 * (sx + spanX) / std::sqrt(double(m))) << i;
        EXPECT_NEAR(median(ys[size_t(i)]), spots[size_t(i)].y, 5 * (sy + spanY) / std::sqrt(double(m))) << i;
    }
    // The time of flight per momentum bin rises as the momentum falls: the
    // table in bin order (momentum upward) falls.
    const QuantileSampler &tof = sampler.xSamplers[0];
    ASSERT_TRUE(tof.table);
    ASSERT_GE(tof.points, 2);
    const double *values = tof.table->values;
    EXPECT_GT(values[0], values[tof.points]);
    for (int j = 1; j <= tof.points; ++j) EXPECT_LE(values[j], values[j - 1] + 1e-9) << j;
}

TEST_F(IdentificationPlotTest, RfRunPreparesEveryPeriodButCountsTheFirst)
{
    AcquisitionStart = 1;
    Projectile->rfFrequency = 10;
    PlotOptions->RfTriggerFraction = 2;
    const int nuclides[3][2] = {{50, 82}, {50, 81}, {49, 82}};
    for (auto &nz : nuclides) AddFragment(nz[0], nz[1], 10, EnergyBeforeStart(nz[0], nz[1], 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 6u);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    EXPECT_EQ(graph->preparedFragments, 6);
    EXPECT_EQ(graph->identSampler->count, 6);
    const std::vector<double> rates = SpotRates(*graph);
    EXPECT_NEAR(graph->totalRunRate, rates[0] + rates[1] + rates[2], 1e-12);
    EXPECT_GT(rates[0], 0);
    // The second period's spots lie one RF period (100 ns) later.
    const auto &spots = graph->plots[0]->spots;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(spots[size_t(i + 3)].x - spots[size_t(i)].x, 100, 0.5) << i;
}

TEST_F(IdentificationPlotTest, SelectIdentValueSwitchesTheWeights)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    TMyPlot &plot = *graph->plots[0];
    // Only the third fragment has an isomer-gamma rate.
    plot.spots[2].values[1] = 0.5 * plot.spots[2].values[0];
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    IdentificationEventSampler &sampler = *graph->identSampler;
    EXPECT_EQ(sampler.active, 0);
    plot.runState = 1; // a stopped run
    plot.restart = false;
    // Column 2 weighs nothing: the shown values change, the events do not.
    plot.SelectIdentValue(2);
    EXPECT_EQ(plot.spots[0].value, 0);
    EXPECT_EQ(sampler.active, 0);
    EXPECT_TRUE(plot.restart);
    // Column 1: every event from the third fragment, the map restarted.
    plot.restart = false;
    plot.SelectIdentValue(1);
    EXPECT_EQ(sampler.active, 1);
    EXPECT_TRUE(plot.restart);
    EXPECT_EQ(plot.spots[2].value, plot.spots[2].values[1]);
    for (int e = 0; e < 1000; ++e) {
        double x, y;
        EXPECT_EQ(sampler.DrawEvent(x, y), 2);
    }
    // Outside a stopped run the colour scale is rebuilt instead.
    plot.runState = -1;
    plot.restart = false;
    plot.SelectIdentValue(0);
    EXPECT_FALSE(plot.restart);
    EXPECT_EQ(plot.spots[0].value, plot.spots[0].values[0]);
}

TEST_F(IdentificationPlotTest, CancelKeepsThePreparedFragments)
{
    TenFragments();
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    auto pressed = std::make_shared<bool>(false);
    const gui_test::Answer cancel = CancelGauge("2D MonteCarlo plot", 30, pressed);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    EXPECT_TRUE(*pressed);
    const int prepared = graph->preparedFragments;
    EXPECT_GE(prepared, 3);
    EXPECT_LT(prepared, 10);
    const IdentificationEventSampler &sampler = *graph->identSampler;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sampler.HasNuclide(i), i < prepared) << i;
    // Events come from the prepared fragments only (or none).
    for (int e = 0; e < 2000; ++e) {
        double x, y;
        const int i = graph->identSampler->DrawEvent(x, y);
        EXPECT_LT(i, prepared);
    }
}

namespace {

// Published constants of the hand calculations below: the atomic mass unit
// 931.494061 MeV (CODATA 2010), the electron mass 5.48579909e-4 u (CODATA)
// and the AME2016 atomic mass of 132Sn, 131.917826 u.
constexpr double MassUnit = 931.494061;
constexpr double ElectronMass = 5.48579909e-4;
constexpr double Sn132 = 131.917826;

// Velocity, Lorentz factor and kinetic energy per u (MeV/u) of an ion of
// mass m (u) with momentum p (MeV/c).
struct Motion
{
    double beta, gamma, energy;
    Motion(double p, double m)
    {
        const double rest = m * MassUnit, total = std::sqrt(p * p + rest * rest);
        beta = p / total;
        gamma = total / rest;
        energy = (gamma - 1) * MassUnit;
    }
};

// The momentum bins (MeV/c) of result row `row` caught at block `at` by one
// transport of the fragment, as the identification run makes it; the
// blocks keep the momentum widths of this transport.
struct CaughtBins
{
    double first = 0, step = 0;
    double energyBehindTarget = 0; // MeV/u, as the transport leaves it in the row
    std::vector<double> weights;
    int Peak() const { return int(std::max_element(weights.begin(), weights.end()) - weights.begin()); }
    int Lowest() const
    {
        for (size_t j = 0; j < weights.size(); ++j)
            if (weights[j] > 0) return int(j);
        return -1;
    }
    int Highest() const
    {
        for (size_t j = weights.size(); j-- > 0;)
            if (weights[j] > 0) return int(j);
        return -1;
    }
    double Momentum(int j) const { return first + j * step; }
};

CaughtBins Catch(int row, BLOCK *at)
{
    BlockSnapshot snapshot(at);
    Ccalc ion(*ResultTable[row]);
    const int saved = OptionsRecord->Reaction;
    OptionsRecord->Reaction = ion.GetReaction();
    ion.Transport(&snapshot, nullptr, 0, true, false);
    OptionsRecord->Reaction = saved;
    CaughtBins bins;
    bins.energyBehindTarget = ion.values[Ccalc::EnergyAfterTargetColumn];
    const distribution &w = *snapshot.weights;
    bins.first = w.first;
    bins.step = w.step;
    bins.weights.assign(w.values, w.values + w.n + 1);
    return bins;
}

double LargerWidth(const BLOCK *b)
{
    return std::max(b->MeanMomentumSpread[0], b->MeanMomentumSpread[1]);
}

} // namespace

// The time of flight of each momentum bin is summed block by block, walking
// back from the stop foil over the 12 m and 18 m drifts to the start foil:
// 30 m / (beta c). Its spread adds each drift's change of time at the
// momentum raised by the width in front of the stop foil in quadrature:
// |1/beta - 1/beta'| / c x sqrt(12^2 + 18^2), not linearly (x 30).
TEST_F(IdentificationPlotTest, RunTimeOfFlightPerBinSummedBackOverTheDrifts)
{
    Name(PlotDetectorSettings::XDetector, "M1"); // the start foil: the stop foil is the last axis block
    start->material->timeResolution = stop->material->timeResolution = 0;
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(8, built); // "ToF-X"
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->detectors.lastAxisBlock, stop);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    const QuantileSampler &tof = graph->identSampler->xSamplers[0];
    ASSERT_TRUE(tof.table);

    const CaughtBins bins = Catch(0, stop);
    ASSERT_GE(bins.Lowest(), 0);
    ASSERT_LT(bins.Lowest(), bins.Highest());
    const double M = Sn132 - 50 * ElectronMass; // 132Sn50+
    auto flight = [&](double p) { return 30 / (Motion(p, M).beta * C); };
    // The slowest and the fastest bin with weight bound the table.
    EXPECT_NEAR(tof.Highest(), flight(bins.Momentum(bins.Lowest())), 1e-6 * tof.Highest());
    EXPECT_NEAR(tof.Lowest(), flight(bins.Momentum(bins.Highest())), 1e-6 * tof.Lowest());
    EXPECT_NEAR(tof.Lowest(), 176, 2); // about 200 MeV/u

    // Without time resolutions on the foils the width is the spread alone.
    const double p = bins.Momentum(bins.Peak()), sigmaP = LargerWidth(d3);
    ASSERT_GT(sigmaP, 0);
    const double b = Motion(p, M).beta, bRaised = Motion(p + sigmaP, M).beta;
    const double expected = std::fabs(1 / b - 1 / bRaised) / C * std::sqrt(12.0 * 12 + 18 * 18);
    ASSERT_GT(expected, 1e-4);
    EXPECT_NEAR(tof.sigma, expected, 1e-6 * expected);
}

// A-2q with the TKE and the dE detector on the two foils (the stop foil the
// last axis block, so every value is that of the bin's own momentum there):
// its spread and its resolution are those of the TKE and of A/q combined,
// sqrt(max(1, |A-2q|)) x sqrt((w_TKE / TKE)^2 + (2 w_A/q / (A/q))^2), with
// A/q = p / (q 931.494061 beta gamma), its resolution the change of A/q at
// the velocity of the raised momentum p + sigma_p, its spread
// (A/q) (sigma_t beta0 / T) / beta0 / (1 - beta0^2) with T the mean flight
// time over the bins and beta0 the nominal velocity at the stop foil; TKE = E M, its spread (E' - E) M and its resolution a share
// of E M. The width drawn is sqrt(spread^2 + resolution^2). Without time and
// energy resolutions the width is the momentum width's alone, where the
// A/q term of the resolution counts as much as the TKE's spread.
TEST_F(IdentificationPlotTest, RunWidthOfAMinus2qByHand)
{
    Name(PlotDetectorSettings::DeDetector, "M1");
    Name(PlotDetectorSettings::TkeDetector, "M2");
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    struct Case
    {
        double stopTime, startTime, tkePercent; // ns, ns, %
    };
    for (const Case c : {Case{0, 0, 0}, Case{0.1, 0.05, 1}}) {
        stop->material->energyResolutionMode = 0;
        stop->material->energyResolutionPercent = c.tkePercent;
        stop->material->timeResolution = c.stopTime;
        start->material->timeResolution = c.startTime;
        bool built = false;
        QPointer<TGraph2> graph = Open(14, built); // "Z vs A-2q"
        ASSERT_TRUE(built);
        ASSERT_EQ(graph->detectors.lastAxisBlock, stop);
        ASSERT_TRUE(graph->PrepareIdentificationRun());
        const double sigma = graph->identSampler->xSamplers[0].sigma;
        delete graph.data();

        const CaughtBins bins = Catch(0, stop);
        const double M = Sn132 - 50 * ElectronMass, q = 50;
        const double p = bins.Momentum(bins.Peak()), sigmaP = LargerWidth(d3);
        ASSERT_GT(sigmaP, 0);
        const Motion at(p, M), raised(p + sigmaP, M);
        // The mean time of flight over the bins, 30 m at each bin's velocity.
        double sum = 0, weight = 0;
        for (size_t j = 0; j < bins.weights.size(); ++j) {
            if (!(bins.weights[j] > 0)) continue;
            sum += bins.weights[j] * 30 / (Motion(bins.Momentum(int(j)), M).beta * C);
            weight += bins.weights[j];
        }
        const double T = sum / weight, sigmaT = std::hypot(c.stopTime, c.startTime);
        const double mq = p / (q * MassUnit * at.beta * at.gamma);
        const double rMq = std::fabs(mq - p / (q * MassUnit * raised.beta * raised.gamma));
        // The velocity spread of A/q is scaled by the nominal velocity at the
        // stop foil, not the peak bin's: the fragment's energy behind the
        // target less its loss in the start foil.
        const double eStop = Creglage(50, 82, 50).EnergyAfter(bins.energyBehindTarget, *start->material,
                                                               BlockThickness(start));
        const double gamma0 = 1 + eStop / MassUnit, beta0 = std::sqrt(1 - 1 / (gamma0 * gamma0));
        const double sMq = (M / q) * (sigmaT * beta0 / T) / beta0 / (1 - beta0 * beta0);
        const double tke = at.energy * M, sTke = (raised.energy - at.energy) * M;
        const double rTke = c.tkePercent / 100 * tke;
        // m = E M u with u = 1 / ((gamma - 1) 931.494 A/q): A-2q = (A/q) m - 2 m.
        const double m = at.energy * M / ((at.gamma - 1) * MassUnit * mq), a = mq * m - 2 * m;
        EXPECT_NEAR(a, M - 2 * q, 0.01); // the ion's mass in u less 2q
        const double scale = std::sqrt(std::fabs(a));
        const double s = scale * std::hypot(sTke / tke, 2 * sMq / mq);
        const double r = scale * std::hypot(rTke / tke, 2 * rMq / mq);
        if (c.tkePercent == 0) ASSERT_GT(2 * rMq / mq, 0.5 * sTke / tke); // the A/q term counts
        EXPECT_NEAR(sigma, std::hypot(s, r), 1e-5 * std::hypot(s, r)) << c.tkePercent;
    }
}

// The TKE's spread and resolution take the mass of the ion at its charge:
// 132Sn20+ carries 30 electrons, 30 x 5.486e-4 u more than the bare nucleus
// the value itself is worked out with (1.2e-4 of the mass).
TEST_F(IdentificationPlotTest, RunTkeWidthsWithTheMassAtTheCharge)
{
    tke->material->energyResolutionMode = 0;
    tke->material->energyResolutionPercent = 1;
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    Ccalc &row = *ResultTable[0];
    row.q = 20;
    for (int i = 0; row.stageCharges && i < row.stageCount; ++i) row.stageCharges[i] = 20;
    bool built = false;
    QPointer<TGraph2> graph = Open(1, built); // "TKE-ToF"
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->detectors.lastAxisBlock, tke);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    const QuantileSampler &y = graph->identSampler->ySamplers[0];

    const CaughtBins bins = Catch(0, tke);
    const double Mq = Sn132 - 20 * ElectronMass; // 132Sn20+: 20 electrons taken off
    const double p = bins.Momentum(bins.Peak()), sigmaP = LargerWidth(dE);
    ASSERT_GT(sigmaP, 0);
    const Motion at(p, Mq), raised(p + sigmaP, Mq);
    const double s = (raised.energy - at.energy) * Mq, r = 0.01 * at.energy * Mq;
    EXPECT_NEAR(y.sigma, std::hypot(s, r), 1e-6 * std::hypot(s, r));
}

// The gauge of the preparation counts in candidates of the table: with the
// middle one of three rows of another reaction, two fragments are prepared
// and the second starts at 100 x 1 / (2 + 1) = 33 %, not at 1 / 2.
TEST_F(IdentificationPlotTest, RunGaugeCountsTheCandidatesUpToTheLast)
{
    OptionsRecord->PlotReaction = 0; // only rows of the current reaction
    const int nuclides[3][2] = {{50, 82}, {50, 81}, {49, 82}};
    for (auto &nz : nuclides) AddFragment(nz[0], nz[1], 10, EnergyBeforeStart(nz[0], nz[1], 200));
    ResultTable[1]->SetReaction(OptionsRecord->Reaction + 1);
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built);
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->plots[0]->spots.size(), 2u);
    int highest = -1;
    const gui_test::Answer watch = gui_test::WhenShown<TMyGauge>(
        [&highest](TMyGauge *gauge) {
            if (gauge->windowTitle() != "2D MonteCarlo plot") return;
            if (const auto *bar = gauge->findChild<QProgressBar *>()) highest = std::max(highest, bar->value());
        },
        true, 0);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    EXPECT_EQ(graph->preparedFragments, 2);
    EXPECT_EQ(highest, 33);
}

// The X of the identification run is read at the X detector's own place:
// the positions caught at the last detector are carried back through the
// optics between. A dipole tuned to 132Sn50+ with a dispersion of 30 mm/%
// between the X detector (the start foil) and the last detector spreads the
// momentum bins at the last detector by 30 mm per per cent, but not at the
// start foil: the range of X there must not change with the dispersion.
TEST_F(IdentificationPlotTest, XIsTakenAtTheXDetectorWhateverTheDispersionBehindIt)
{
    Name(PlotDetectorSettings::XDetector, "M1"); // the start foil, in front of the dipole
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    // A beam spot of 0.5 mm on the target's axis.
    BEAM beam{0.5, 0.5, 0.5, 0.5, 0, 0.1};
    BEAM *savedBeam = BeamEmittance;
    BeamEmittance = &beam;
    auto *dipole = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "DP", start));
    Layout();
    // B rho = p / (q c): 132Sn50+ leaving the start foil at 200 MeV/u.
    const Creglage tin(50, 82, 50);
    dipole->SetBrho(tin.MomentumFromEnergy(200) / (50 * 299.792458));
    auto xRange = [&](double r16, double &xLow, double &xHigh) {
        // A unit map but for (x|delta), in mm/%.
        dipole->Maps.Own.SetIdentity();
        dipole->Maps.Own(0, 5) = r16;
        dipole->Maps.Update();
        bool built = false;
        QPointer<TGraph2> graph = Open(4, built); // "dE-X"
        EXPECT_TRUE(built);
        if (!built) return 0.0;
        EXPECT_TRUE(graph->PrepareIdentificationRun());
        const QuantileSampler &x = graph->identSampler->xSamplers[0];
        xLow = x.Lowest();
        xHigh = x.Highest();
        const double range = graph->identSampler->xMax - graph->identSampler->xMin;
        delete graph.data();
        return range;
    };
    double low0 = 0, high0 = 0, low30 = 0, high30 = 0;
    const double flat = xRange(0, low0, high0), dispersed = xRange(30, low30, high30);
    ASSERT_GT(flat, 0);
    EXPECT_NEAR(dispersed, flat, 0.01 * flat);
    // The bins' own X at the start foil, before the smearing by the widths.
    EXPECT_NEAR(low30, low0, 0.01 * flat);
    EXPECT_NEAR(high30, high0, 0.01 * flat);
    BeamEmittance = savedBeam;
}

// The resolution of the Z axis takes the whole width of the energy loss in
// the dE detector, its straggling included. Z is proportional to sqrt(dE)
// at a given velocity, so a loss width Omega alone gives a Z width of
// Z Omega / (2 dE). Omega for 132Sn in 300 um of silicon (69.9 mg/cm2,
// 1.499e21 atoms/cm2) by Bohr's formula Omega^2 = 0.26 Z1^2 Z2 N t keV^2
// (N t in 1e18/cm2) = (3.69 MeV)^2, times the relativistic factor
// (1 - beta^2/2) / (1 - beta^2) = 1.24 at 200 MeV/u: 4.1 MeV. The Z width
// cannot be below it (less 30 % for the model), nor far above it with the
// foils' small momentum and time spreads; leaving the straggling out gave
// a width of 3e-4.
TEST_F(IdentificationPlotTest, RunChargeWidthTakesTheStragglingInTheDeDetector)
{
    start->material->timeResolution = stop->material->timeResolution = 0;
    dE->material->energyResolutionMode = 0;
    dE->material->energyResolutionPercent = 0;
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(13, built); // "Z-A/q"
    ASSERT_TRUE(built);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    const double sigma = graph->identSampler->ySamplers[0].sigma;
    const double dE0 = Observe(0).dE;
    ASSERT_GT(dE0, 300); // about 540 MeV
    const double omega = 4.1, byStraggling = 50 * omega / (2 * dE0);
    EXPECT_GT(sigma, 0.7 * byStraggling);
    EXPECT_LT(sigma, 2 * byStraggling);
}

// A start detector on the target reads the flight from the target: the
// target takes the time of the block behind the stripper, so the time of
// flight runs over the 2 m drift in front of the start foil besides the
// 30 m: 32 / 30 of the 176 ns over 30 m at about 200 MeV/u, not 0.
TEST_F(IdentificationPlotTest, RunStartOnTheTargetTimesTheFlightFromIt)
{
    WriteBlockReference(PlotOptions->names[PlotDetectorSettings::TofStart], TargetBlock);
    start->material->timeResolution = stop->material->timeResolution = 0;
    AddFragment(50, 82, 1000, EnergyBeforeStart(50, 82, 200));
    bool built = false;
    QPointer<TGraph2> graph = Open(0, built); // "dE-ToF"
    ASSERT_TRUE(built);
    ASSERT_EQ(graph->detectors.startBlock, TargetBlock);
    ASSERT_TRUE(graph->PrepareIdentificationRun());
    const QuantileSampler &tof = graph->identSampler->xSamplers[0];
    ASSERT_TRUE(tof.table);
    EXPECT_NEAR(tof.Lowest(), 176 * 32.0 / 30, 2.5);
}
