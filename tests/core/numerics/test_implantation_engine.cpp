// The implantation and decay engine against the Bateman solution of small
// test chains (half-lives given through DecayNetworkData), and the list file.
#include "core/numerics/implantation_engine.h"

#include "core/gui_services.h"
#include "core/numerics/decay_network.h"
#include "core/numerics/ode_integrators.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "tests/support/decay_test_chart.h"
#include "tests/support/text_files.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include "tests/support/address_space_limit.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
using decay_test_chart::Chart;

struct Box
{
    QString title, text;
};

// Records the boxes; its gauge counts the progress values and cancels at a
// chosen one.
class RecordingGui : public GuiServices
{
public:
    std::vector<Box> boxes;
    std::vector<int> values;
    int cancelAtValue = -1; // cancels when this value is shown (-1 never)
    int cancelAtCall = -1;  // or at this count of values shown
    class Gauge : public ProgressGauge
    {
    public:
        explicit Gauge(RecordingGui &g) : gui(g) {}
        RecordingGui &gui;
        bool cancelled = false;
        void Start(const QString &, const QString &, int, int, int, int) override {}
        void SetValue(int v) override
        {
            gui.values.push_back(v);
            if (v == gui.cancelAtValue || static_cast<int>(gui.values.size()) == gui.cancelAtCall) cancelled = true;
        }
        bool Cancelled() const override { return cancelled; }
        void Stop() override {}
    };
    void ShowTitledMessage(MessageKind, const QString &title, const QString &text, QObject *) override
    {
        boxes.push_back({title, text});
    }
    std::vector<Box> warnings; // the untitled messages: text and informative
    void ShowMessage(MessageKind, const QString &text, const QString &informative) override
    {
        warnings.push_back({text, informative});
    }
    ProgressGauge *NewProgressGauge() override { return new Gauge(*this); }
};

class ImplantationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ownsOptions = OptionsRecord == nullptr;
        if (ownsOptions) OptionsRecord = new OptionsRecordType();
        const OptionsRecordType &o = *OptionsRecord;
        saved = {o.T12min, o.T12max, o.RelErr, o.AbsErr, o.Y_threshold};
        savedInts = {o.Conservation, o.Nimplant, o.Nfinal, o.model};
        OptionsRecord->T12min = 1e-6;
        OptionsRecord->T12max = 1e20;
        OptionsRecord->Conservation = 1;
        OptionsRecord->RelErr = 1e-6;
        OptionsRecord->AbsErr = 1e-6;
        OptionsRecord->Y_threshold = 1e-10;
        OptionsRecord->Nimplant = 40;
        OptionsRecord->Nfinal = 40;
        OptionsRecord->model = 0;
        savedIrr = {IrrRate, IrrTime, DecayTime};
        savedMode = ImplantationMode;
        savedList = RadListFileName;
        savedWorkDir = WorkDir;
        savedFiles = FilesFolder;
        decay_test_chart::Install();
        InstallGuiServices(&gui);
        engine.refresh = [this] { ++refreshes; };
    }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        ImplantationIntegrators = ImplantationIntegratorSet();
        decay_test_chart::Release();
        OptionsRecordType &o = *OptionsRecord;
        o.T12min = saved[0];
        o.T12max = saved[1];
        o.RelErr = saved[2];
        o.AbsErr = saved[3];
        o.Y_threshold = saved[4];
        o.Conservation = savedInts[0];
        o.Nimplant = savedInts[1];
        o.Nfinal = savedInts[2];
        o.model = savedInts[3];
        if (ownsOptions) {
            delete OptionsRecord;
            OptionsRecord = nullptr;
        }
        IrrRate = savedIrr[0];
        IrrTime = savedIrr[1];
        DecayTime = savedIrr[2];
        ImplantationMode = savedMode;
        RadListFileName = savedList;
        WorkDir = savedWorkDir;
        FilesFolder = savedFiles;
    }
    // Builds the full network of the test chart.
    void BuildFull()
    {
        FullDecayNetwork = new DecayNetwork();
        ASSERT_GT(FullDecayNetwork->Build(nullptr), 0);
    }
    // One nucleus implanted in mode 0.
    void Implant(int Z, int N, double rate, double irr, double decay)
    {
        ImplantationMode = 0;
        engine.Z = Z;
        engine.N = N;
        IrrRate = rate;
        IrrTime = irr;
        DecayTime = decay;
    }
    const distribution2 *Curve(int Z, int N) const
    {
        for (const auto &c : engine.NuclideYields)
            if (QString::fromUtf8(c->name) == QString::number(Z * 200 + N)) return c.get();
        return nullptr;
    }
    // Index of the results point at time t (the grid holds it exactly).
    int PointAt(const distribution2 &c, double t) const
    {
        for (int k = 0; k <= c.n; ++k)
            if (std::fabs(c.x[k] - t) <= 1e-9 * t) return k;
        return -1;
    }

    RecordingGui gui;
    ImplantationEngine engine;
    int refreshes = 0;
    std::vector<double> saved;
    std::vector<int> savedInts;
    bool ownsOptions = false;
    std::vector<double> savedIrr;
    int savedMode = 0;
    QString savedList, savedWorkDir, savedFiles;
};

const double kLn2 = std::log(2.0);
} // namespace

TEST_F(ImplantationTest, ListFileCountsAcceptedEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("four.radlist");
    // The four forms: a comment, an entry followed by a word, a zero rate
    // separated by commas, and Z out of range.
    WriteText(path, "! comment line\n26 30 1e4 iron\n26,31,0\n300 10 5\n");
    EXPECT_EQ(ReadRadiationListFile(nullptr, path, true), 1);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 1e4);

    const QString twice = dir.filePath("twice.radlist");
    // A rate that is no finite number is no entry.
    WriteText(twice, "; semicolon comment\n50\t82\t100\n50 82 250.5\n\n50 82\n50 82 1e999\n");
    EXPECT_EQ(ReadRadiationListFile(nullptr, twice, true), 2);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 350.5);
    EXPECT_TRUE(gui.boxes.empty());

    RadListTotalRate = 7;
    EXPECT_EQ(ReadRadiationListFile(nullptr, dir.filePath("missing.radlist"), false), -1);
    EXPECT_TRUE(gui.boxes.empty());
    EXPECT_EQ(ReadRadiationListFile(nullptr, dir.filePath("missing.radlist"), true), -1);
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "Radiation list file open error!");
    EXPECT_EQ(RadListTotalRate, 7);
}

// Rates are numbers above 0 and at most 1e250: two of 1e308 gave a total of
// inf. The lines meant as entries but refused are named in one warning of
// the file when errors are shown.
TEST_F(ImplantationTest, ListFileRefusesRatesOutOfRangeAndNamesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.radlist");
    WriteText(path, "! two huge rates, NaN, inf, a negative rate and a good one\n26 30 1e308\n26 31 1e308\n"
                    "26 32 nan\n26 33 inf\n26 34 -5\n26 35 2.5e3\nFe 30 1\n");
    EXPECT_EQ(ReadRadiationListFile(nullptr, path, true), 1);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 2.5e3);
    ASSERT_EQ(gui.warnings.size(), 1u);
    EXPECT_TRUE(gui.warnings[0].title.startsWith("5 values of hostile.radlist were refused"))
        << gui.warnings[0].title.toStdString();
    for (const char *named : {"line 2 \"26 30 1e308\"", "line 3", "line 4 \"26 32 nan\"", "line 5", "line 6"})
        EXPECT_TRUE(gui.warnings[0].text.contains(named)) << named;
    EXPECT_FALSE(gui.warnings[0].text.contains("line 8")); // a word first: no entry meant
    // Without errors shown, the same count and nothing said.
    gui.warnings.clear();
    EXPECT_EQ(ReadRadiationListFile(nullptr, path, false), 1);
    EXPECT_TRUE(gui.warnings.empty());
    int Z = 0, N = 0;
    double rate = 0;
    EXPECT_TRUE(ParseRadListLine("26 30 1e250", Z, N, rate));
    EXPECT_FALSE(ParseRadListLine("26 30 1.5e250", Z, N, rate));
    EXPECT_FALSE(ParseRadListLine("26.5 30 1", Z, N, rate));
}

TEST_F(ImplantationTest, StableNucleusGrowsLinearlyWithoutActivity)
{
    Chart[26 * 200 + 30] = {1, 0};
    Chart[26 * 200 + 31] = {1, 0}; // a second stable nucleus that no chain reaches
    BuildFull();
    Implant(26, 30, 1e6, 50, 100);
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid);
    ASSERT_EQ(engine.ChainKeyCount, 1);
    EXPECT_EQ(engine.ChainKeys[0], 26 * 200 + 30);
    const distribution2 *c = Curve(26, 30);
    ASSERT_NE(c, nullptr);
    for (int k = 0; k <= c->n; ++k) {
        const double expected = 1e6 * std::min(c->x[k], 50.0); // R t, then constant
        EXPECT_NEAR(c->values[k], expected, 1e-5 * expected + 1e-6) << k;
        EXPECT_EQ(engine.ActivityCurve->values[k], 0.0);
    }
    EXPECT_NEAR(engine.ImplantedYieldAtIrrEnd, 5e7, 50);
    EXPECT_EQ(refreshes, 1);
}

// Grid counts beyond the limit (two thousand million points each gave a grid
// past the int range) are held to 10000 each; the largest grid is computed
// within 2 GiB more address space.
TEST_F(ImplantationTest, TheResultsGridIsHeldToItsLimit)
{
    Chart[26 * 200 + 30] = {1, 0};
    BuildFull();
    Implant(26, 30, 1e6, 50, 100);
    OptionsRecord->Nimplant = 2000000000;
    OptionsRecord->Nfinal = 2000000000;
    {
        AddressSpaceLimit limit;
        EXPECT_NO_THROW(engine.RadiationCalculate());
    }
    ASSERT_TRUE(engine.ResultsValid);
    const distribution2 *c = Curve(26, 30);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->n, 2 * ImplantationMaxPoints);
    EXPECT_NEAR(c->values[c->n], 5e7, 50);
}

// Parent 10 s (beta minus) -> stable daughter, R = 1e10 /s, 100 s + 100 s.
class SingleDecayModels : public ImplantationTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SingleDecayModels, FollowsBatemanForEveryModel)
{
    OptionsRecord->model = GetParam();
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {1, 0};
    BuildFull();
    const double R = 1e10, T = 100, t = 100, lambda = kLn2 / 10;
    Implant(50, 82, R, T, t);
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid) << (gui.boxes.empty() ? QString() : gui.boxes[0].text).toStdString();
    ASSERT_EQ(engine.ChainKeyCount, 2);
    const distribution2 *parent = Curve(50, 82), *daughter = Curve(51, 81);
    ASSERT_TRUE(parent && daughter);
    const int ke = PointAt(*parent, T), kf = parent->n;
    ASSERT_GT(ke, 0);
    // Bateman: N(T) = R/l (1 - e^-lT), then N(T) e^-lt.
    const double nIrr = R / lambda * (1 - std::exp(-lambda * T));
    const double tol = GetParam() == 1 ? 1e-4 : 1e-4;
    EXPECT_NEAR(parent->values[ke], nIrr, tol * nIrr);
    EXPECT_NEAR(parent->values[kf], nIrr * std::exp(-lambda * t), tol * nIrr);
    EXPECT_NEAR(engine.ImplantedYieldAtIrrEnd, nIrr, tol * nIrr);
    // Activity at the irradiation end: R (1 - 2^-10) (ten half-lives).
    EXPECT_NEAR(engine.ActivityCurve->values[ke], R * (1 - std::pow(2.0, -10)), tol * R);
    // Every implanted atom is still there, as parent or daughter.
    EXPECT_NEAR(parent->values[kf] + daughter->values[kf], R * T, 1e-4 * R * T);
    for (const auto &c : engine.NuclideYields) {
        EXPECT_EQ(c->values[0], 0.0);
        for (int k = 0; k <= c->n; ++k) EXPECT_GE(c->values[k], 0.0);
    }
    EXPECT_EQ(engine.ActivityCurve->values[0], 0.0);
}
INSTANTIATE_TEST_SUITE_P(Models, SingleDecayModels, ::testing::Values(0, 1, 2));

TEST_F(ImplantationTest, TwoMemberChainFollowsBateman)
{
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {3, 100.0};
    Chart[52 * 200 + 80] = {1, 0};
    BuildFull();
    const double R = 1e8, T = 200, t = 300;
    const double l1 = kLn2 / 10, l2 = kLn2 / 100;
    Implant(50, 82, R, T, t);
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid);
    ASSERT_EQ(engine.ChainKeyCount, 3);
    const distribution2 *a = Curve(50, 82), *b = Curve(51, 81);
    const int ke = PointAt(*a, T), kf = a->n;
    // Constant production R of member 1 (worked out by hand):
    // N1(T) = R/l1 (1 - e^-l1T),
    // N2(T) = R/l2 (1 - e^-l2T) - R/(l2 - l1) (e^-l1T - e^-l2T).
    const double n1 = R / l1 * (1 - std::exp(-l1 * T));
    const double n2 = R / l2 * (1 - std::exp(-l2 * T)) - R / (l2 - l1) * (std::exp(-l1 * T) - std::exp(-l2 * T));
    EXPECT_NEAR(a->values[ke], n1, 1e-4 * n1);
    EXPECT_NEAR(b->values[ke], n2, 1e-4 * n2);
    // Free decay for t: N1 = n1 e^-l1t, N2 = n2 e^-l2t + n1 l1/(l2-l1) (e^-l1t - e^-l2t).
    const double m1 = n1 * std::exp(-l1 * t);
    const double m2 = n2 * std::exp(-l2 * t) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * t) - std::exp(-l2 * t));
    EXPECT_NEAR(a->values[kf], m1, 1e-4 * n1);
    EXPECT_NEAR(b->values[kf], m2, 1e-4 * m2);
}

TEST_F(ImplantationTest, GridsAndRaisedIrradiationTime)
{
    Chart[26 * 200 + 30] = {1, 0};
    BuildFull();
    Implant(26, 30, 1e3, 10, 90);
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid);
    // First pass: Nimplant 40 clamped to 25 points; second: 40 + 40.
    ASSERT_EQ(gui.values.size(), 25u + 80u);
    EXPECT_EQ(gui.values[24], 24);
    EXPECT_EQ(gui.values[25], 0);
    const distribution2 &c = *engine.ActivityCurve;
    ASSERT_EQ(c.n, 80);
    EXPECT_EQ(c.x[0], 0.0);
    EXPECT_DOUBLE_EQ(c.x[1], 1e-8);
    EXPECT_NEAR(c.x[2] / c.x[1], std::pow(10 / 1e-8, 1.0 / 39), 1e-9);
    EXPECT_DOUBLE_EQ(c.x[40], 10);
    EXPECT_NEAR(c.x[41] / c.x[40], std::pow(10.0, 1.0 / 40), 1e-9);
    EXPECT_DOUBLE_EQ(c.x[80], 100);

    IrrTime = 0;
    engine.RadiationCalculate();
    EXPECT_TRUE(engine.ResultsValid);
    EXPECT_EQ(IrrTime, 1e-7);
    EXPECT_NEAR(FullDecayNetwork->calculationEnd, 1e-7, 1e-20);
}

TEST_F(ImplantationTest, RefusalsNeedNoLookup)
{
    Chart[26 * 200 + 30] = {1, 0};
    BuildFull();
    struct Case
    {
        int Z, N, code;
        const char *text;
    } cases[] = {{101, 30, -2, "Wrong implanted isotope\n 0 < Z <= 100 !"},
                 {26, 200, -2, "Wrong implanted isotope\n 0 <= N < 200 !"},
                 {27, 30, -1, "Implanted isotope is unbound!"}};
    for (const Case &c : cases) {
        gui.boxes.clear();
        Implant(c.Z, c.N, 1e3, 1, 1);
        EXPECT_EQ(engine.CalcInitialImplantation(), c.code);
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].title, "Error @ MODE=1");
        EXPECT_EQ(gui.boxes[0].text, c.text);
    }

    // Modes 1 and 2 without isotopes: nothing computed.
    for (int mode : {1, 2}) {
        gui.boxes.clear();
        refreshes = 0;
        ImplantationMode = mode;
        engine.listCount = 0;
        engine.detectorCount = 0;
        engine.RadiationCalculate();
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].text, "No isotopes selected\nin this implantation mode.");
        EXPECT_TRUE(gui.values.empty());
        EXPECT_EQ(refreshes, 0);
    }
}

TEST_F(ImplantationTest, ListFileModeUsesOnlyChartNuclei)
{
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {1, 0};
    BuildFull();
    QTemporaryDir dir;
    WorkDir = dir.path() + "/";
    FilesFolder = dir.filePath("files");
    QDir().mkpath(dir.filePath("files"));
    WriteText(dir.filePath("files/high.radlist"), "; only above Z = 100\n120 150 1e5\n101 150 1e5\n");
    ImplantationMode = 1;
    engine.listCount = 2;
    RadListFileName = "gone.radlist";
    EXPECT_EQ(engine.CalcInitialImplantation(), -4);
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "Radiation calcualtor");
    EXPECT_EQ(gui.boxes[0].text, "File open error!\ngone.radlist");
    RadListFileName = "high.radlist";
    IrrTime = 10;
    EXPECT_EQ(engine.CalcInitialImplantation(), -11);

    WriteText(dir.filePath("files/tin.radlist"), "50 82 3e3\n120 150 1e5\n50,82,1e3 twice\n");
    RadListFileName = "tin.radlist";
    IrrTime = 100;
    DecayTime = 10;
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 4e3);
    const double lambda = kLn2 / 10;
    const distribution2 *c = Curve(50, 82);
    const double nIrr = 4e3 / lambda * (1 - std::exp(-lambda * 100));
    EXPECT_NEAR(c->values[PointAt(*c, 100)], nIrr, 1e-4 * nIrr);
}

TEST_F(ImplantationTest, IntegratorFlags)
{
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {1, 0};
    BuildFull();
    Implant(50, 82, 1e6, 10, 10);
    struct Case
    {
        int model, flag;
        bool goesOn;
    } cases[] = {{1, 7, true}, {0, 5, true}, {1, 3, false}, {0, 3, false}, {2, 8, false}, {3, 1, false},
                 {4, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " flag " << c.flag);
        ImplantationIntegrators = ImplantationIntegratorSet();
        static int flag;
        flag = c.flag;
        ImplantationIntegrators.adams = [](OdeDerivatives, int, double *, double &t, double tout, double, double,
                                           int &f, double *, int *) {
            t = tout;
            f = flag;
        };
        ImplantationIntegrators.rkf45 = [](OdeDerivatives, int, double *, double *, double &t, double tout,
                                           double &, double, int) {
            t = tout;
            return flag;
        };
        ImplantationIntegrators.odeint = [](double *, int, double, double, double, double, double, int &good,
                                            int &bad, OdeDerivatives) {
            good = 0;
            bad = 3;
        };
        OptionsRecord->model = c.model;
        gui.boxes.clear();
        IntegratorStepLimit = 50000;
        const int first = engine.CalcInitialImplantation();
        if (c.goesOn) {
            // Every step went on; the fakes leave every population at 0.
            EXPECT_EQ(first, -11);
            EXPECT_TRUE(gui.boxes.empty());
        } else {
            EXPECT_EQ(first, -(10 * c.flag) - 11);
            ASSERT_EQ(gui.boxes.size(), 1u);
            EXPECT_EQ(gui.boxes[0].title, "Integrator Error!");
            EXPECT_EQ(gui.boxes[0].text, QString("Return Flag is %1").arg(c.flag));
            // The whole calculation: nothing valid, refreshed, step limit back.
            refreshes = 0;
            engine.RadiationCalculate();
            EXPECT_FALSE(engine.ResultsValid);
            EXPECT_EQ(refreshes, 1);
            EXPECT_EQ(IntegratorStepLimit, 50000);
            EXPECT_EQ(ImplantDecayNetwork, nullptr);
        }
    }
}

TEST_F(ImplantationTest, CancelEndsEachPass)
{
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {1, 0};
    BuildFull();
    Implant(50, 82, 1e6, 10, 10);
    IntegratorStepLimit = 50000;
    // First pass: the third progress value cancels.
    gui.cancelAtCall = 3;
    engine.RadiationCalculate();
    EXPECT_FALSE(engine.ResultsValid);
    EXPECT_EQ(gui.values.size(), 3u);
    EXPECT_EQ(ImplantDecayNetwork, nullptr);
    EXPECT_EQ(IntegratorStepLimit, 50000);
    EXPECT_EQ(refreshes, 1);

    // Irradiation phase (first pass 25 values, then 40): no decay step.
    gui.values.clear();
    gui.cancelAtCall = 25 + 5;
    engine.RadiationCalculate();
    EXPECT_FALSE(engine.ResultsValid);
    EXPECT_EQ(gui.values.size(), 30u);
    EXPECT_EQ(refreshes, 2);
    // The chain network of that run is kept: the second pass alone.
    ASSERT_NE(ImplantDecayNetwork, nullptr);
    gui.values.clear();
    gui.cancelAtCall = 5;
    EXPECT_EQ(engine.CalcImplantationAndDecay(), -501);
    EXPECT_EQ(engine.ActivityCurve->values[40 + 1], 0.0); // no decay point written
    gui.values.clear();
    gui.cancelAtCall = 45;
    EXPECT_EQ(engine.CalcImplantationAndDecay(), -502);
}

TEST_F(ImplantationTest, DecayPhaseGivesNoNoticeForItsFirstStep)
{
    Chart[50 * 200 + 82] = {3, 10.0};
    Chart[51 * 200 + 81] = {1, 0};
    BuildFull();
    Implant(50, 82, 1e6, 10, 10);
    std::vector<std::pair<int, QString>> notices;
    engine.stiffnessNotice = [&](int phase, const QString &text) { notices.push_back({phase, text}); };
    // Every step reports the step limit: the irradiation notice at its step 0,
    // the decay notice only at its step 1.
    ImplantationIntegrators.adams = [](OdeDerivatives d, int n, double *y, double &t, double tout, double rel,
                                       double abs, int &f, double *work, int *iwork) {
        AdamsODE(d, n, y, t, tout, rel, abs, f, work, iwork);
        IntegratorStepCount = IntegratorStepLimit;
    };
    engine.RadiationCalculate();
    ASSERT_TRUE(engine.ResultsValid);
    EXPECT_EQ(engine.StiffStepIrradiation, 0);
    EXPECT_EQ(engine.StiffStepDecay, 1);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].first, 1);
    EXPECT_EQ(notices[1].second, "Stiffness starts @ 1 step");
}

namespace {
// Bateman's solution for a chain fed at the constant rate R into its first
// member during [0, T] (H. Bateman, Proc. Cambridge Phil. Soc. 15 (1910) 423;
// the source term integrated over the one-atom solution):
//   N_k(t) = R l_1...l_(k-1) sum_i [e^(-l_i max(t-T,0)) - e^(-l_i t)] / (l_i prod_(j!=i) (l_j - l_i)),
// the sum over the members i = 1..k, every l_i distinct and above 0.
double BatemanChain(const std::vector<double> &lambda, size_t k, double R, double T, double t)
{
    double sum = 0;
    for (size_t i = 0; i <= k; ++i) {
        double denominator = lambda[i];
        for (size_t j = 0; j <= k; ++j)
            if (j != i) denominator *= lambda[j] - lambda[i];
        const double start = std::max(t - T, 0.0);
        // e^(-l start) - e^(-l t) without cancellation
        const double window = std::exp(-lambda[i] * start) * -std::expm1(-lambda[i] * (t - start));
        sum += window / denominator;
    }
    double feed = R;
    for (size_t j = 0; j < k; ++j) feed *= lambda[j];
    return feed * sum;
}
} // namespace

// The equations are linear in the rate, so at the program's own tolerances
// (relative 1e-3, absolute 1e-11, yields below 1e-10 dropped, 100 + 100
// points, the Adams integrator) the yields of a chain stay within twice the
// relative tolerance of Bateman's at every rate from 1 to 1e14 /s.
// 132Sn (39.7 s) -> 132Sb (2.79 min) -> 132Te (3.204 d) -> 132I (2.295 h)
// -> 132Xe, half-lives from NUBASE2020 (Kondev et al., Chin. Phys. C 45
// (2021) 030001); 100 s of irradiation, 1000 s of decay. At 1e6 /s the 132Sn
// yield at the end of the irradiation is 4.728e7 (the first member:
// R/l (1 - e^-lT) with l = ln2/39.7 s).
TEST_F(ImplantationTest, ChainYieldsFollowBatemanAtEveryRateWithTheDefaultTolerances)
{
    decay_test_chart::UseDefaultImplantationSettings();
    ASSERT_EQ(OptionsRecord->RelErr, 1e-3);
    const double halfLives[] = {39.7, 2.79 * 60, 3.204 * 86400, 2.295 * 3600};
    std::vector<double> lambda;
    for (int i = 0; i < 4; ++i) {
        Chart[(50 + i) * 200 + 82 - i] = {3, halfLives[i]};
        lambda.push_back(kLn2 / halfLives[i]);
    }
    Chart[54 * 200 + 78] = {1, 0};
    const double T = 100, t = 1000;
    EXPECT_NEAR(BatemanChain(lambda, 0, 1e6, T, T), 4.728e7, 1e4);
    for (int e = 0; e <= 14; ++e) {
        const double R = std::pow(10.0, e);
        SCOPED_TRACE(testing::Message() << "rate 1e" << e);
        decay_test_chart::Release();
        decay_test_chart::Install();
        for (int i = 0; i < 4; ++i) Chart[(50 + i) * 200 + 82 - i] = {3, halfLives[i]};
        Chart[54 * 200 + 78] = {1, 0};
        BuildFull();
        Implant(50, 82, R, T, t);
        engine.RadiationCalculate();
        ASSERT_TRUE(engine.ResultsValid);
        const double sn = BatemanChain(lambda, 0, R, T, T);
        EXPECT_NEAR(engine.ImplantedYieldAtIrrEnd, sn, 2e-3 * sn);
        for (size_t k = 0; k < 4; ++k) {
            const distribution2 *c = Curve(50 + static_cast<int>(k), 82 - static_cast<int>(k));
            ASSERT_NE(c, nullptr);
            for (double at : {T, T + t}) {
                const double expected = BatemanChain(lambda, k, R, T, at);
                // Yields below the dropping threshold are not followed.
                if (expected < 1e3 * OptionsRecord->Y_threshold) continue;
                EXPECT_NEAR(c->values[PointAt(*c, at)], expected, 2e-3 * expected) << "member " << k << " at " << at;
            }
        }
    }
}
