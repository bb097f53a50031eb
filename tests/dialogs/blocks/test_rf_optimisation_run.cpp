// The RF-separator optimisation run on a stand-in area calculation whose
// rates follow the slit width and the phase: the file read back and its
// figures recomputed from the table alone, purities, a second run appended,
// the four maps, an interrupted scan and a run without slit block.
#include "dialogs/blocks/sub_dialog_support.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "dialogs/blocks/rf/rf_optimisation_run.h"
#include "files/global_state.h"
#include "optics/block_kicker.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "plot/tgraph.h"
#include "transmission/result_table.h"
#include "widgets/tmygauge.h"

#include <QFile>
#include <QIODevice>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Replaces the globals the run works on with objects of its own and puts most of them back
// afterwards. Tests change the settings, pass Host() to the run, then read its log file back
// through FileText(), Table() and Stat() instead of trusting the returned outcome alone.
class RFoptRun : public SubDialogTest
{
protected:
    BLOCK_Kicker *kicker = nullptr;
    BLOCK *slits = nullptr;
    TargetWedgeRecord *savedRecord = nullptr;
    Celement *savedLow = nullptr, *savedHigh = nullptr;
    Creglage *savedCurrent = nullptr;
    QString fileName;
    // Incremented before it is compared with stopAt and pressAt, so the first call is number 1 and
    // the default -1 matches none.
    int areaCalls = 0;
    int stopAt = -1; // the area calculation of this call reports a stop
    int pressAt = -1; // during this call the run's gauge is pressed
    std::function<void(TMyGauge *)> press;

    void SetUp() override
    {
        // The base fixture is set up first and torn down last, because the blocks and the work
        // folder used below come from it.
        SubDialogTest::SetUp();
        savedRecord = TargetWedgeSettings;
        TargetWedgeSettings = new TargetWedgeRecord();
        savedLow = PreviousAreaLowest;
        savedHigh = PreviousAreaHighest;
        PreviousAreaLowest = new Celement(1, 1, 1);
        PreviousAreaHighest = new Celement(1, 1, 1);
        savedCurrent = CurrentFragment;
        CurrentFragment = new Creglage(16, 26, 16);
        // No old pointer is saved here: the previous layout is deleted and the new one stays in
        // the global after the test.
        delete ResultColumnsLayout;
        ResultColumnsLayout = new ResultColumns();
        kicker = dynamic_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF", nullptr));
        slits = MakeBlock(BLOCK::Drift, "Slits", nullptr);
        kicker->TuningMode = 0;
        kicker->Plane = 0;
        TargetWedgeRecord &tw = *TargetWedgeSettings;
        tw.Tmin = 0;
        tw.Tmax = 90;
        tw.T_N = 2;
        tw.Wmin = 2;
        tw.Wmax = 10;
        tw.W_N = 3;
        tw.dP = tw.dN = 1;
        // Three different weights, so that swapped coefficients show in the combined figure. A
        // point with both normalised figures at 1 gets 1 + 2 + 0.5 = 3.5.
        tw.coef0 = 1;
        tw.coef1 = 2;
        tw.coef2 = 0.5;
        tw.PrimaryBeam = 0;
        tw.SlitBlock = slits;
        tw.RFBlock = kicker;
        fileName = work.path() + "/run_RFopt.fit";
        // The run finds its log through this global; fileName keeps the same path for reading the
        // file back. TearDown clears the global so that no later test inherits it.
        RFOptLogFileName = fileName;
    }
    void TearDown() override
    {
        ClearResultTable();
        // The windows are collected first and deleted afterwards, since deleting one changes the
        // list of top-level widgets. A QPointer turns null if its window goes along with an
        // earlier one, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w) || w->inherits("TListWinFile")) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        delete TargetWedgeSettings;
        TargetWedgeSettings = savedRecord;
        delete PreviousAreaLowest;
        delete PreviousAreaHighest;
        PreviousAreaLowest = savedLow;
        PreviousAreaHighest = savedHigh;
        delete CurrentFragment;
        CurrentFragment = savedCurrent;
        RFOptLogFileName.clear();
        SubDialogTest::TearDown();
    }

    // The stand-in rates: the setting fragment passes a slit of width w as
    // min(1, w / 8) of 1000 pps; its neighbours as min(1, w / 12) of a rate
    // that follows the phase. Only nuclei of the rectangle are added.
    RFOptimisationHost Host()
    {
        // The callbacks capture the fixture by pointer, so a host must not outlive the test that
        // made it.
        RFOptimisationHost h;
        h.clearCalculation = [] { ClearResultTable(); };
        h.areaCalculation = [this] {
            ++areaCalls;
            // Returns before any row is appended, so a stopped point leaves no rates behind.
            if (areaCalls == stopAt) return false;
            // The press happens inside the calculation, which then carries on and returns true.
            // The title and the visibility check pick out the run's own gauge, as hidden gauges
            // may still exist.
            if (areaCalls == pressAt)
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *g = qobject_cast<TMyGauge *>(w);
                        g && g->isVisible() && g->windowTitle() == "RF separator optimization")
                        press(g);
            // The width is taken from the block itself, so the rates follow the grid only if the
            // run sets the slit before each calculation.
            const SlitInterval &s = slits->ApertureX.Slits;
            const double w = s.PlusEdge - s.MinusEdge;
            for (int Z = PreviousAreaLowest->Z; Z <= PreviousAreaHighest->Z; ++Z)
                for (int N = PreviousAreaLowest->N; N <= PreviousAreaHighest->N; ++N) {
                    double rate = 1000 * std::min(1.0, w / 8);
                    // Example at width 6 and phase 90: the setting fragment gets 750, and a
                    // neighbour one step away gets 300 * 0.5 * 1.2 / 2 = 90. At phase 0 the factor
                    // 1.2 becomes 2.2 and that neighbour gets 165.
                    if (Z != 16 || N != 26)
                        rate = 300 * std::min(1.0, w / 12) * (1.2 + std::cos(kicker->Phase * M_PI / 180)) /
                               (1 + std::abs(Z - 16) + std::abs(N - 26));
                    auto *row = new Ccalc(Z, N);
                    // Both columns hold the same rate, so the figures do not depend on which of
                    // the two is read.
                    row->values[Ccalc::RateColumn] = rate;
                    row->values[Ccalc::AllReactionsColumn] = rate;
                    AppendToResultTable(row);
                }
            return true;
        };
        return h;
    }

    // The members stand in the order of the nine tab-separated columns of a table line; Table()
    // relies on that order.
    struct Line
    {
        int c;
        double x, w, rate, purity, rateN, purityN, ip, combined;
    };
    // The table lines and the statistics of every run in the file.
    QStringList FileText()
    {
        QFile f(fileName);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        return QString::fromUtf8(f.readAll()).split('\n');
    }
    static std::vector<Line> Table(const QStringList &lines)
    {
        std::vector<Line> table;
        for (const QString &l : lines) {
            const QStringList f = l.split('\t');
            bool ok = false;
            const int c = f.value(0).toInt(&ok);
            // The header fails the integer test on its first field, and a statistics line has five
            // fields instead of nine, so only the computed points remain. Lines of several runs
            // are returned together in file order.
            if (!ok || f.size() != 9) continue;
            Line t{c, 0, 0, 0, 0, 0, 0, 0, 0};
            double *v[8] = {&t.x, &t.w, &t.rate, &t.purity, &t.rateN, &t.purityN, &t.ip, &t.combined};
            for (int i = 0; i < 8; ++i) *v[i] = f[i + 1].trimmed().toDouble();
            table.push_back(t);
        }
        return table;
    }
    // Returns one field of the first statistics line of a model, hence of the first run if the
    // file holds several, or -1 if there is none. The model name is passed with its padding
    // blanks, and field must be from 0 to 4.
    static double Stat(const QStringList &lines, const QString &model, int field)
    {
        for (const QString &l : lines)
            if (l.startsWith(model) && l.split('\t').size() == 5) return l.split('\t')[field].trimmed().toDouble();
        return -1;
    }
};

TEST_F(RFoptRun, FileFiguresFollowFromTheTableAlone)
{
    const RFOptimisationOutcome out = RunRFOptimisation(Host());
    EXPECT_EQ(out.points, 6);
    EXPECT_EQ(out.computed, 6);
    EXPECT_FALSE(out.interrupted);
    const QStringList lines = FileText();
    ASSERT_TRUE(lines[0].contains("*  Version "));
    EXPECT_TRUE(lines[2].startsWith("N\tPhase(deg)   \tSlits Width"));
    const std::vector<Line> t = Table(lines);
    ASSERT_EQ(t.size(), 6u);
    // The maxima need a pass of their own, because every normalised figure below is relative to
    // the best point of the whole table.
    double rMax = 0, pMax = 0;
    for (const Line &l : t) {
        rMax = std::max(rMax, l.rate);
        pMax = std::max(pMax, l.purity);
        EXPECT_GT(l.purity, 0);
        EXPECT_LE(l.purity, 1);
    }
    const TargetWedgeRecord &tw = *TargetWedgeSettings;
    // The last two start far below zero since a rate under a tenth of the maximum has a negative
    // logarithm, which can make these figures negative too.
    double best[4] = {0, 0, -1e9, -1e9};
    for (const Line &l : t) {
        SCOPED_TRACE(l.c);
        // The factor 10 puts the most intense point at 1 and a tenth of its rate at 0; a quarter
        // of it gives log10(2.5) = 0.398.
        const double rateN = std::log10(10 * l.rate / rMax), purityN = l.purity / pMax;
        EXPECT_NEAR(l.rateN, rateN, 2e-3 * std::max(1.0, std::fabs(rateN)));
        EXPECT_NEAR(l.purityN, purityN, 2e-3);
        EXPECT_NEAR(l.ip, rateN * purityN, 3e-3);
        EXPECT_NEAR(l.combined, tw.coef0 * rateN + tw.coef1 * purityN + tw.coef2 * rateN * purityN, 5e-3);
        best[0] = std::max(best[0], l.rate);
        best[1] = std::max(best[1], l.purity);
        best[2] = std::max(best[2], rateN * purityN);
        best[3] = std::max(best[3], tw.coef0 * rateN + tw.coef1 * purityN + tw.coef2 * rateN * purityN);
    }
    const char *models[4] = {"Intensity", "Purity   ", "IP       ", "Combined "};
    for (int m = 0; m < 4; ++m) EXPECT_NEAR(Stat(lines, models[m], 1), best[m], 2e-3 * std::fabs(best[m])) << m;
    // The grid: phases 0 and 90, widths 2, 6, 10; the widest slit at the
    // phase where the neighbours are weakest is the purest and most intense.
    EXPECT_EQ(Stat(lines, "Intensity", 4), 2);
    // The phase can be checked for purity because the neighbours' factor is 1.2 at 90 degrees and
    // 2.2 at 0 for each width. The setting fragment's rate does not depend on the phase.
    EXPECT_EQ(Stat(lines, "Purity   ", 2), 90);
}

TEST_F(RFoptRun, OnlyTheSettingFragmentGivesPurityOne)
{
    // With no margin around the setting fragment no neighbour adds to the total, so the purity
    // must be 1 at each width and phase.
    TargetWedgeSettings->dP = TargetWedgeSettings->dN = 0;
    TargetWedgeSettings->T_N = 3;
    TargetWedgeSettings->W_N = 3;
    RunRFOptimisation(Host());
    const std::vector<Line> t = Table(FileText());
    ASSERT_EQ(t.size(), 9u);
    for (const Line &l : t) EXPECT_DOUBLE_EQ(l.purity, 1) << l.c;
}

TEST_F(RFoptRun, ASecondRunAppendsAndFourMapsAreMade)
{
    RFOptimisationOutcome out = RunRFOptimisation(Host());
    // The file's viewer is shown without blocking and freed when closed.
    QPointer<QWidget> viewer;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TListWinFile") && w->isVisible()) viewer = w;
    ASSERT_FALSE(viewer.isNull());
    viewer->close();
    // Outside a running event loop, deferred deletions are not handled by ordinary event
    // processing, so they are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    ASSERT_EQ(out.maps.size(), 4u);
    const char *names[4] = {"Intensity", "Purity", "log10(I)*P", "Combined"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.maps[size_t(i)]->windowTitle(),
                  QString("RF separator optimization plot with \"Slits\" slits: ") + names[i]);
    EXPECT_TRUE(out.maps.back()->isVisible());
    RunRFOptimisation(Host());
    const QStringList lines = FileText();
    EXPECT_EQ(lines.filter(QRegularExpression("^N\\tPhase")).size(), 2);
    EXPECT_EQ(lines.filter("=============== statistics").size(), 2);
    EXPECT_EQ(Table(lines).size(), 12u);
}

// Information line 0 lists the blocks after the stripper up to the first
// enabled Faraday cup, the cup's letter included; a block behind the cup is
// not listed.
TEST_F(RFoptRun, TheConfigurationLettersEndWithTheFaradayCup)
{
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "Cup", nullptr);
    BLOCK *behind = MakeBlock(BLOCK::Drift, "Behind", nullptr);
    QString expected;
    // The walk stops at the block behind the cup, not at the cup, so the cup's letter is still
    // collected. The assertion below confirms that it comes last.
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b && b != behind; b = BLOCK::NextEnabled(b))
        expected += QChar(b->letter);
    ASSERT_TRUE(expected.endsWith(QChar(cup->letter)));
    RFOptimisationOutcome out = RunRFOptimisation(Host());
    ASSERT_FALSE(out.maps.empty());
    const QString line = out.maps.front()->infoLines[0];
    EXPECT_TRUE(line.endsWith("    Config: " + expected)) << line.toStdString();
}

TEST_F(RFoptRun, AStopInsideAPointEndsTheScanAndMarksTheFile)
{
    // The fourth call fails, so three points count as computed and the fourth must leave no line
    // in the table.
    stopAt = 4;
    const RFOptimisationOutcome out = RunRFOptimisation(Host());
    EXPECT_EQ(out.computed, 3);
    EXPECT_TRUE(out.interrupted);
    const QStringList lines = FileText();
    const std::vector<Line> t = Table(lines);
    ASSERT_EQ(t.size(), 3u);
    for (const Line &l : t) EXPECT_LT(l.c, 3);
    EXPECT_EQ(lines.filter("interrupted: 3 of 6 points").size(), 1);
}

// Esc or Cancel on the run's own gauge, confirmed, while the third point is
// computed: that point completes, the scan ends before the fourth, and the
// file holds the three computed points marked as interrupted.
TEST_F(RFoptRun, TheGaugesEscOrCancelEndsTheScanBeforeTheNextPoint)
{
    const std::pair<const char *, std::function<void(TMyGauge *)>> ways[2] = {
        {"Esc", [](TMyGauge *g) { QTest::keyClick(g, Qt::Key_Escape); }},
        {"Cancel", [](TMyGauge *g) { g->findChild<QPushButton *>("pB_Cancel")->click(); }}};
    boxes.answers["Cancel?"] = QMessageBox::Yes;
    for (const auto &[way, action] : ways) {
        SCOPED_TRACE(way);
        // Runs append to an existing file, so without the removal the second way would find six
        // table lines instead of three.
        QFile::remove(fileName);
        areaCalls = 0;
        pressAt = 3;
        press = action;
        boxes.Take();
        const RFOptimisationOutcome out = RunRFOptimisation(Host());
        EXPECT_EQ(boxes.Take().filter("Cancel?|").size(), 1);
        // The third call returns normally and its point counts, so calls and computed points
        // agree. With a stop reported by the calculation itself, the failing call is one more than
        // the computed points.
        EXPECT_EQ(areaCalls, 3);
        EXPECT_EQ(out.computed, 3);
        EXPECT_TRUE(out.interrupted);
        // A stop request left set would carry over into whatever runs next, here the second way.
        EXPECT_EQ(StopFlag, 0);
        const QStringList lines = FileText();
        const std::vector<Line> t = Table(lines);
        ASSERT_EQ(t.size(), 3u);
        for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].c, int(i));
        EXPECT_EQ(lines.filter("interrupted: 3 of 6 points").size(), 1);
        EXPECT_EQ(lines.filter("=============== statistics").size(), 1);
        ASSERT_EQ(out.maps.size(), 4u);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TMyGauge *>(w)) {
                EXPECT_FALSE(g->isVisible());
            }
    }
}

TEST_F(RFoptRun, NothingWithoutASlitBlockAndTheSlitsStayForTheCaller)
{
    TargetWedgeSettings->SlitBlock = nullptr;
    const RFOptimisationOutcome out = RunRFOptimisation(Host());
    EXPECT_EQ(out.points, 0);
    EXPECT_EQ(areaCalls, 0);
    EXPECT_FALSE(QFile::exists(fileName));
    // Nor without a separator or a setting fragment (no crash).
    TargetWedgeSettings->SlitBlock = slits;
    TargetWedgeSettings->RFBlock = nullptr;
    EXPECT_EQ(RunRFOptimisation(Host()).points, 0);
    TargetWedgeSettings->RFBlock = kicker;
    Creglage *fragment = SettingFragment;
    SettingFragment = nullptr;
    EXPECT_EQ(RunRFOptimisation(Host()).points, 0);
    // Restored at once, as the fixture does not save this global. The EXPECT above does not leave
    // the function on failure, so this line is still reached.
    SettingFragment = fragment;
    // Checked after all three refusals: none may have started a calculation or created the file.
    EXPECT_EQ(areaCalls, 0);
    EXPECT_FALSE(QFile::exists(fileName));
}

// The widths of one column reach the file in grid order with their own
// rates (the stand-in's rate grows with the width).
TEST_F(RFoptRun, WidthsOfAColumnKeepTheirRates)
{
    TargetWedgeSettings->T_N = 1;
    // Eight widths from 1 to 15 include both ends, so the step is 14 / 7 = 2.
    TargetWedgeSettings->W_N = 8;
    TargetWedgeSettings->Wmin = 1;
    TargetWedgeSettings->Wmax = 15;
    RunRFOptimisation(Host());
    const std::vector<Line> t = Table(FileText());
    ASSERT_EQ(t.size(), 8u);
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(t[i].w, 1 + 2.0 * double(i), 1e-3) << i;
        EXPECT_NEAR(t[i].rate, 1000 * std::min(1.0, t[i].w / 8), 1e-3 * t[i].rate) << i;
        if (i > 0) {
            // Equality is allowed because the rate levels off: 875 at width 7, then 1000 from
            // width 9 onwards.
            EXPECT_GE(t[i].rate, t[i - 1].rate) << i;
        }
    }
}

} // namespace
