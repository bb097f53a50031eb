// The kinematics calculator's Monte-Carlo map of two fission fragments and
// its registration-efficiency batch over a ZN list, offscreen, with boxes,
// file dialogs and the settings dialog answered from timers. The reaction is
// the break-up of 238U (20 MeV excitation, 500 MeV/u); the evaporation
// cascade is the stand-in of the two-fragment tests (two neutrons with 60 %),
// and the event generator a stand-in that accepts Z / 2 per cent of its
// events (Z of the fragment C), so every efficiency is known beforehand.
#include "app/gui_test_support.h"
#include "support/box_answerer.h"
#include "support/file_size_limit.h"
#include "support/graph_windows.h"
#include "support/kinematics_calculator_fixture.h"
#include "support/text_files.h"
#include "support/two_fragment_fixture.h"
#include "support/url_recorder.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plot/mc_run.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "tools/kinematics/tes_batch_dlg.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "transmission/mc_two_body.h"
#include "transmission/two_fragment_batch.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include "tools/kinematics/ui_tes_batch_dlg.h"
#include "tools/kinematics/ui_tmonitor_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QObject>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Name(int Z, int N)
{
    return QString::fromLatin1(Celement(Z, N).GetName(10));
}

// Accepts event k (counted from 0) when k mod 200 < Z of the fragment C:
// Z / 2 per cent; the partner goes with its fragment. Every pair lies in
// the middle of the plot's ranges.
struct HalfZGenerator : TwoBodyMC
{
    long long events = 0;
    bool lastAccepted = false;
    std::function<void()> onEvent;
    int GenerateParticle(bool partner, double &x, double &y) override
    {
        if (onEvent) onEvent();
        x = (xMin + xMax) / 2, y = (yMin + yMax) / 2;
        if (!partner) lastAccepted = events++ % 200 < reaction->ejectile.Z;
        return lastAccepted ? 1 : -1;
    }
};

// Records every change of TwoBodyMcState seen by the event loop, by the
// generator factory and by the generators.
struct StateRecorder : QObject
{
    std::vector<int> states;
    void Note()
    {
        if (states.empty() || states.back() != TwoBodyMcState) states.push_back(TwoBodyMcState);
    }
    bool eventFilter(QObject *, QEvent *) override
    {
        Note();
        return false;
    }
};

class TwoFragmentMapTest : public KinematicsCalculatorFixture
{
protected:
    void SetUp() override
    {
        KinematicsCalculatorFixture::SetUp();
        InstallEvaporationCascade(&cascade);
        savedKnown = FusionCompoundIsKnown;
        FusionCompoundIsKnown = nullptr;
        TwoFragmentResult = TwoFragmentRecord();
        savedSettings.CopySettings(TwoBodyMCSettings);
        TwoBodyMCSettings.CopySettings(TwoBodyMC());
        savedMaxEvents = TwoBodyMaxEvents;
        TwoBodyMaxEvents = 1000;
        savedInput = ZNInputFile, savedOutput = ZNOutputFile;
        ZNInputFile.clear(), ZNOutputFile.clear();
        savedFolder = CrossSectionsFolder;
        CrossSectionsFolder = dir.path();
        StopFlag = 0;
        // 238U at 500 MeV/u splitting into 118Pd (the setting fragment) and
        // 120Pd.
        UseBeam(92, 146, 500);
        UseSettingFragment(46, 72);
        OptionsRecord->Reaction = 3;
    }
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PlotsMinimized = false;
        StopFlag = 0;
        CrossSectionsFolder = savedFolder;
        ZNInputFile = savedInput, ZNOutputFile = savedOutput;
        TwoBodyMaxEvents = savedMaxEvents;
        TwoBodyMCSettings.CopySettings(savedSettings);
        FusionCompoundIsKnown = savedKnown;
        InstallEvaporationCascade(nullptr);
        KinematicsCalculatorFixture::TearDown();
    }
    // The calculator with A excited by 20 MeV, handing out the stand-in
    // generator.
    TMonitorDlg &Open()
    {
        delete window;
        window = new TMonitorDlg(nullptr);
        window->Form()->edit_ES_DQ1->setText("20");
        window->SetGeneratorFactory([this]() -> TwoBodyMC * {
            recorder.Note();
            auto *g = new HalfZGenerator;
            g->onEvent = [this] { recorder.Note(); };
            generators.push_back(g);
            return g;
        });
        return *window;
    }
    Ui::TMonitorDlg &F() { return *window->Form(); }
    // The map's plot window after its settings dialog was accepted as it opened.
    TGraph *PlotWithOpeningSettings()
    {
        auto answer = gui_test::WhenShown<TFisDlgPlotDlg>(
            [](TFisDlgPlotDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
        F().pB_ES_PLOT_Fission->click();
        return window->FissionPlot();
    }
    // Plot window of the map opened by the calculator, after the event loop
    // ran for at most ms; the run is stopped then.
    TGraph *RunMap(int ms)
    {
        TGraph *graph = window->FissionPlot();
        if (!graph) return nullptr;
        QTimer::singleShot(ms, graph, &TGraph::CmButtonMonteCarloStop);
        QTest::qWait(ms + 50);
        return graph;
    }
    QString WriteList(const std::string &text, const char *name = "list.zn")
    {
        const QString path = dir.filePath(name);
        WriteText(path, text);
        return path;
    }

    QTemporaryDir dir;
    StandInFragmentCascade cascade;
    StateRecorder recorder;
    std::vector<HalfZGenerator *> generators; // owned by their windows
    QPointer<TMonitorDlg> window;
    TwoBodyMC savedSettings;
    double savedMaxEvents = 0;
    QString savedInput, savedOutput, savedFolder;
    bool (*savedKnown)(int, int) = nullptr;
};

// ---------------------------------------------------------------------------
// The map

TEST_F(TwoFragmentMapTest, NothingWithoutTheTwoFragmentButton)
{
    OptionsRecord->Reaction = 0; // scattering: the button is off
    Open();
    ASSERT_FALSE(F().pB_ES_PLOT_Fission->isEnabled());
    int dialogs = 0;
    auto answer = gui_test::WhenShown<TFisDlgPlotDlg>([&dialogs](TFisDlgPlotDlg *d) {
        ++dialogs;
        d->reject();
    });
    const QList<TGraph *> before = GraphWindows();
    window->CmPlotFission();
    QTest::qWait(30);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    EXPECT_TRUE(generators.empty());
}

TEST_F(TwoFragmentMapTest, ARejectedSettingsDialogOpensNoWindow)
{
    Open();
    ASSERT_TRUE(F().pB_ES_PLOT_Fission->isEnabled());
    auto answer = gui_test::WhenShown<TFisDlgPlotDlg>(
        [](TFisDlgPlotDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); });
    const QList<TGraph *> before = GraphWindows();
    F().pB_ES_PLOT_Fission->click();
    QTest::qWait(30);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    EXPECT_EQ(window->FissionPlot(), nullptr);
    EXPECT_TRUE(generators.empty());
}

TEST_F(TwoFragmentMapTest, FinalFragmentsMapTextsMarkersFrameAndRun)
{
    // Plot kinds 11 (Ax, Ay) and 4 (E, A): the signed angles at +-90
    // degrees, the polar angle at 90 and 180 degrees (in mrad).
    const struct
    {
        int kind;
        double xHalf, xCentre, yHalf, yCentre;
        const char *xTitle, *yTitle;
    } cases[] = {{11, 1570.7963267948965, 0, 1570.7963267948965, 0, "Ax [Lab-mrad]", "Ay [Lab-mrad]"},
                 {4, 0, 0, 785.3981633974482, 2356.194490192345, "E [Lab-MeV/u]", "A [Lab-mrad]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        TwoBodyMCSettings.plotKind = c.kind;
        Open();
        auto answer = gui_test::WhenShown<TFisDlgPlotDlg>([](TFisDlgPlotDlg *d) {
            d->findChild<QCheckBox *>("cB_PHYS_PLOT_D")->setChecked(true);
            d->findChild<QPushButton *>("pbOk")->click();
        });
        F().pB_ES_PLOT_Fission->click();
        TGraph *graph = window->FissionPlot();
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(generators.size(), 1u);
        EXPECT_EQ(graph->kind, 26);
        // Both products excited by the systematics, both two neutrons
        // lighter after evaporation.
        EXPECT_EQ(graph->title, Name(46, 70) + "  & " + Name(46, 72) + "  fragment kinematics (final)");
        EXPECT_EQ(graph->infoLines[0], Name(92, 146) + " => " + Name(46, 70) + "(" + Name(46, 72) + "*) + " +
                                           Name(46, 72) + "(" + Name(46, 74) + "*)        (Projectile Energy : "
                                                                               "500.00 MeV/u)");
        // The default momentum acceptance (1000 %) shows no momentum part.
        EXPECT_EQ(graph->infoLines[2], "Rectangle Ang.Acc.(mrad): H = +-3000.0(0.5); V = +-3000.0(0.5)");
        TMyPlot *plot = graph->plots[0];
        EXPECT_EQ(plot->xTitle, c.xTitle);
        EXPECT_EQ(plot->yTitle, c.yTitle);
        EXPECT_DOUBLE_EQ(plot->xMarkerHalfWidth, c.xHalf);
        EXPECT_DOUBLE_EQ(plot->xMarkerCentre, c.xCentre);
        EXPECT_DOUBLE_EQ(plot->yMarkerHalfWidth, c.yHalf);
        EXPECT_DOUBLE_EQ(plot->yMarkerCentre, c.yCentre);
        // The ranges of the generator's set-up, an interactive run (no limit).
        const HalfZGenerator &g = *generators[0];
        EXPECT_FALSE(g.batch);
        EXPECT_DOUBLE_EQ(plot->homeXMin, g.xMin);
        EXPECT_DOUBLE_EQ(plot->homeXMax, g.xMax);
        EXPECT_DOUBLE_EQ(plot->homeYMin, g.yMin);
        EXPECT_DOUBLE_EQ(plot->homeYMax, g.yMax);
        EXPECT_EQ(g.reaction->ejectile.Z, 46);
        // The command returned before the run; the run starts from the loop.
        EXPECT_EQ(graph->mcState, -1);
        RunMap(150);
        EXPECT_GT(plot->GeneratedTotal(), 0);
        EXPECT_EQ(graph->mcState, 1);
        Dispose(graph);
        generators.clear();
    }
}

TEST_F(TwoFragmentMapTest, ExcitedFragmentsAndMomentumAcceptance)
{
    Open();
    F().edit_ES_DQ4->setText("5"); // D excited by hand, C not
    auto answer = gui_test::WhenShown<TFisDlgPlotDlg>([](TFisDlgPlotDlg *d) {
        d->findChild<QRadioButton *>("rB_PHISDLG_MANUALY")->click();
        d->findChild<QRadioButton *>("rB_PHIS_EXCITED")->click();
        d->findChild<QCheckBox *>("cB_PHYS_PLOT_D")->setChecked(true);
        d->findChild<QPushButton *>("pbOk")->click();
    });
    F().pB_ES_PLOT_Fission->click();
    TGraph *graph = window->FissionPlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->title, Name(46, 72) + "  & " + Name(46, 74) + "* fragment kinematics(excited)");
    EXPECT_TRUE(graph->infoLines[0].endsWith(" => " + Name(46, 72) + " + " + Name(46, 74) +
                                             "*        (Projectile Energy : 500.00 MeV/u)"))
        << graph->infoLines[0].toStdString();
    EXPECT_TRUE(graph->infoLines[1].contains("(Excitations 20.0=>0.0+5.0)")) << graph->infoLines[1].toStdString();
    EXPECT_TRUE(graph->infoLines[2].isEmpty());
    Dispose(graph);

    // The final fragments within 2.5 % of a rigidity.
    auto again = gui_test::WhenShown<TFisDlgPlotDlg>([](TFisDlgPlotDlg *d) {
        d->findChild<QRadioButton *>("rB_PHIS_FINAL")->click();
        d->findChild<QLineEdit *>("edit_FD_ENERGY_ACC")->setText("2.5");
        d->findChild<QLineEdit *>("edit_FD_ENERGY_SET")->setText("9.8764");
        d->findChild<QPushButton *>("pbOk")->click();
    });
    F().pB_ES_PLOT_Fission->click();
    graph = window->FissionPlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->infoLines[2].endsWith("; &nbsp; Momentum Acc.: +-2.50 % @ Brho = 9.876 T*m"))
        << graph->infoLines[2].toStdString();
}

TEST_F(TwoFragmentMapTest, AGammaBeamRunsAtItsEnergyInMeV)
{
    // 12C(gamma, p)11B with 50 MeV photons.
    KinematicsSettings.beamKind = BeamGamma;
    KinematicsSettings.particleEnergy = 50;
    OptionsRecord->Reaction = 7;
    UseSettingFragment(5, 6);
    BoxAnswerer boxes;
    Open();
    TGraph *graph = PlotWithOpeningSettings();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->infoLines[0].contains(" + " + Name(6, 6) + " => ")) << graph->infoLines[0].toStdString();
    EXPECT_TRUE(graph->infoLines[0].endsWith("        (Projectile Energy : 50.00 MeV )"))
        << graph->infoLines[0].toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join(";").toStdString();
}

TEST_F(TwoFragmentMapTest, ANeutronBeamRunsAtItsKineticEnergyNotAtThatPerMassUnit)
{
    // 12C(n,p)12B with 30 MeV neutrons. The two-body tables take an energy
    // per mass unit: 30 MeV of a neutron are 30 / 1.00866491588 MeV/u (the
    // neutron's mass in u, CODATA 2018); 30 MeV/u would be a 30.26 MeV
    // neutron.
    KinematicsSettings.beamKind = BeamNeutron;
    KinematicsSettings.particleEnergy = 30;
    OptionsRecord->Reaction = 7;
    UseSettingFragment(5, 7);
    BoxAnswerer boxes;
    Open();
    TGraph *graph = PlotWithOpeningSettings();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(generators.size(), 1u);
    const HalfZGenerator &g = *generators[0];
    EXPECT_NEAR(g.energy, 30 / 1.00866491588, 1e-5);
    EXPECT_NEAR(double(g.reaction->projectile.kineticEnergy), 30, 1e-6);
    EXPECT_TRUE(graph->infoLines[0].endsWith("        (Projectile Energy : 30.00 MeV )"))
        << graph->infoLines[0].toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join(";").toStdString();
}

// ---------------------------------------------------------------------------
// The batch dialog

class BatchDialogTest : public TwoFragmentMapTest
{
};

TEST_F(BatchDialogTest, OutputNamesFollowTheInput)
{
    const QString list = WriteList("50 80 1e5\n40 60\n");
    const QString plain = WriteList("46 72\n", "list");
    int count = -1;
    TES_BatchDlg dialog(nullptr, &count);
    Ui::TES_BatchDlg &f = *dialog.Form();
    EXPECT_FALSE(dialog.InputValid());
    EXPECT_FALSE(f.pbOk->isEnabled());
    EXPECT_FALSE(f.pB_ESB_VIEW_FILE->isEnabled());
    EXPECT_FALSE(f.pB_ESB_BROWSE_OUTPUT->isEnabled());
    EXPECT_EQ(f.label_ESB_START->text(), " ");
    EXPECT_EQ(f.edit_ESB_Nevents->text(), "1.00e+03");
    {
        auto answer = gui_test::AnswerFileDialog(list);
        f.pB_ESB_BROWSE->click();
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ZNInputFile, list);
    EXPECT_EQ(ZNOutputFile, dir.filePath("list_out.zn"));
    EXPECT_EQ(f.label_ESB_START->text(), "list.zn");
    EXPECT_EQ(f.label_ESB_END->text(), "list_out.zn");
    EXPECT_EQ(f.label_ESB_N->text(), "2");
    EXPECT_TRUE(f.pbOk->isEnabled());
    // A new input clears the output: it is derived again. The dialog
    // starts at the list chosen before.
    {
        QString startFolder;
        auto answer = gui_test::AnswerFileDialog(plain, &startFolder);
        f.pB_ESB_BROWSE->click();
        EXPECT_EQ(startFolder, QDir(dir.path()).absolutePath());
    }
    EXPECT_EQ(ZNOutputFile, dir.filePath("list_out"));
    EXPECT_EQ(count, 1);
    // A chosen output stays.
    {
        auto answer = gui_test::AnswerFileDialog(list);
        f.pB_ESB_BROWSE_OUTPUT->click();
    }
    EXPECT_EQ(ZNOutputFile, list);
    EXPECT_EQ(f.label_ESB_END->text(), "list.zn");

    // View shows the input list without blocking; Help opens the batch's page.
    f.pB_ESB_VIEW_FILE->click();
    TListWinFile *viewer = dialog.findChild<TListWinFile *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
    EXPECT_EQ(viewer->View()->toPlainText(), "46 72\n");
    UrlRecorder urls;
    f.pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("doc/two_fragment_batch.pdf")) << urls.opened[0].toStdString();
}

TEST_F(BatchDialogTest, CountsOnlyNucleiOfTheChart)
{
    // Comments, one-token lines and nuclei off the chart are not counted;
    // a relative name is taken in the cross-sections folder.
    WriteList("; comment 50 80\n! 40 60\n12\n50 80 3e4\n40,60\n201 10\n20 201\n 7\t8 x\n");
    ZNInputFile = "list.zn";
    int count = -1;
    TES_BatchDlg dialog(nullptr, &count);
    EXPECT_EQ(ZNInputFile, dir.filePath("list.zn"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(dialog.Form()->label_ESB_N->text(), "3");

    // All above Z = 200: nothing to run, though the list opened.
    WriteList("201 100\n250 10\n", "high.zn");
    ZNInputFile = dir.filePath("high.zn");
    ZNOutputFile.clear();
    TES_BatchDlg high(nullptr, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(high.Form()->pbOk->isEnabled());

    // A list that does not open.
    ZNInputFile = dir.filePath("missing.zn");
    TES_BatchDlg missing(nullptr, &count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(missing.InputValid());
    EXPECT_FALSE(missing.Form()->pbOk->isEnabled());
    EXPECT_EQ(missing.Form()->label_ESB_END->text(), " ");
}

TEST_F(BatchDialogTest, EventCountBounds)
{
    ZNInputFile = WriteList("50 80\n");
    int count = 0;
    const struct
    {
        const char *text;
        bool accepted;
    } cases[] = {{"10", true}, {"1e8", true}, {"9.99", false}, {"1.0000001e8", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TwoBodyMaxEvents = 777;
        TES_BatchDlg dialog(nullptr, &count);
        dialog.Form()->edit_ESB_Nevents->setText(c.text);
        BoxAnswerer boxes;
        dialog.Form()->pbOk->click();
        QTest::qWait(20);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.boxes.isEmpty());
            EXPECT_DOUBLE_EQ(TwoBodyMaxEvents, QString(c.text).toDouble());
        } else {
            EXPECT_EQ(boxes.boxes, QStringList{"Non-acceptable value!|Check \"Number of event to play\" value\n1e1 < N < 1e8"});
            EXPECT_DOUBLE_EQ(TwoBodyMaxEvents, 777);
        }
    }
}

// ---------------------------------------------------------------------------
// The batch run

class BatchRunTest : public TwoFragmentMapTest
{
protected:
    // Runs the batch over the list with the batch dialog accepted as it
    // opens; firstDialog acts on the first nucleus' settings dialog (then OK).
    void RunBatch(std::function<void(TFisDlgPlotDlg *)> firstDialog = {})
    {
        ZNInputFile = list;
        auto batch = gui_test::WhenShown<TES_BatchDlg>(
            [](TES_BatchDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
        // Every settings dialog shown: the first one gets firstDialog.
        QTimer settings;
        QPointer<TFisDlgPlotDlg> last;
        QObject::connect(&settings, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TFisDlgPlotDlg *>(QApplication::activeModalWidget());
            if (!d || d == last || !d->isVisible()) return;
            last = d;
            if (settingsShown++ == 0) {
                gaugeText = GaugeLabel();
                if (firstDialog) firstDialog(d);
            }
            if (d->isVisible()) d->findChild<QPushButton *>("pbOk")->click();
        });
        settings.start(5);
        F().pB_ES_BATCH->click();
    }
    static QString GaugeLabel()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible())
                return g->findChild<QLabel *>("label")->text();
        return "no gauge";
    }
    static TMyGauge *Gauge()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible()) return g;
        return nullptr;
    }
    // Esc in the gauge, once, at the first pass of the event loop where the
    // gauge is up and ready() holds.
    void EscapeGaugeWhen(std::function<bool()> ready)
    {
        QObject::connect(&escape, &QTimer::timeout, [this, ready] {
            TMyGauge *g = Gauge();
            if (escaped || !g || !ready()) return;
            escaped = true;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(g, &key);
        });
        escape.start(0);
    }
    std::vector<std::string> TableLines()
    {
        std::vector<std::string> lines;
        const QString text = QString::fromStdString(ReadText(dir.filePath("list_out.zn")));
        for (const QString &l : text.split('\n', Qt::SkipEmptyParts)) lines.push_back(l.toStdString());
        return lines;
    }
    // Three nuclei: 100Zr with 1e6 pps, 130Sn with 2e5 pps, 118Pd without
    // a yield.
    QString list = WriteList("40 60 1e6\n50 80 2e5\n46 72\n");
    int settingsShown = 0;
    QString gaugeText;
    QTimer escape;
    bool escaped = false;
};

TEST_F(BatchRunTest, TableRowsMapsAndStates)
{
    Open();
    QCoreApplication::instance()->installEventFilter(&recorder);
    // The gauge's bar: the nuclei done so far, of three.
    std::vector<int> bar;
    int barMaximum = 0;
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        TMyGauge *g = Gauge();
        if (!g) return;
        auto *b = g->findChild<QProgressBar *>("progressBar");
        barMaximum = b->maximum();
        if (bar.empty() || bar.back() != b->value()) bar.push_back(b->value());
    });
    progress.start(0);
    // The settings of the first nucleus change the table's head.
    RunBatch([](TFisDlgPlotDlg *d) {
        d->findChild<QLineEdit *>("edit_FD_ACC_AX")->setText("123");
        d->findChild<QCheckBox *>("cB_PHYS_PLOT_D")->setChecked(true);
    });
    QCoreApplication::instance()->removeEventFilter(&recorder);
    progress.stop();
    EXPECT_EQ(barMaximum, 3);
    EXPECT_EQ(bar, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(settingsShown, 1) << "the further nuclei accept their dialogs by themselves";
    EXPECT_EQ(gaugeText, "it remains 00:00:00");
    EXPECT_EQ(window->BatchRunning(), 0);
    EXPECT_EQ(StopFlag, 0);
    ASSERT_EQ(generators.size(), 3u) << ::testing::PrintToString(recorder.states) << " events "
                                     << (generators.empty() ? -1 : generators[0]->events);
    for (const HalfZGenerator *g : generators) EXPECT_TRUE(g->batch);

    // Each nucleus: a new map (0), the batch waiting (2), the slices (1),
    // the end of its events (-1).
    const std::vector<int> cycle = {0, 2, 1, -1};
    std::vector<int> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), cycle.begin(), cycle.end());
    const auto at = std::search(recorder.states.begin(), recorder.states.end(), expected.begin(), expected.end());
    EXPECT_NE(at, recorder.states.end()) << ::testing::PrintToString(recorder.states);

    const std::vector<int> Z = {40, 50, 46}, N = {60, 80, 72};
    const std::vector<double> yields = {1e6, 2e5, -777};
    ASSERT_EQ(window->BatchEfficiencies().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(window->BatchEfficiencies()[i], Z[i] / 2.0, 0.1) << i;

    const std::vector<std::string> lines = TableLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Input ZN batch file: " + list.toStdString());
    EXPECT_EQ(lines[1], ("Projectile " + Name(92, 146)).toStdString() +
                            " &nbsp; (E=500.00 MeV/u; E*=20.00); &nbsp; kinematics of two fragment(s)(final)");
    EXPECT_EQ(lines[2], "Rectangle Ang.Acc.(mrad): H = +-123.0(0.5); &nbsp; V = +-3000.0(0.5)");
    EXPECT_EQ(lines[3], "!-----------------------------------------");
    EXPECT_EQ(lines[4], "!Z\tN\tYieldAfterTarget\tEff,%\tFinalYield\tNevap3\tNevap4\tEx3\tEx4\tIndex3*\tIndex4*\tTKE");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QStringList c = QString::fromStdString(lines[size_t(5 + i)]).split('\t');
        ASSERT_EQ(c.size(), 12);
        EXPECT_EQ(c[0].toInt(), Z[i]);
        EXPECT_EQ(c[1].toInt(), N[i]);
        EXPECT_EQ(c[2], QString::asprintf("%.2e", yields[i]));
        const double efficiency = window->BatchEfficiencies()[i];
        EXPECT_EQ(c[3], QString::asprintf("%.2e", efficiency));
        // An unknown yield stays unknown in the final yield.
        EXPECT_EQ(c[4], QString::asprintf("%.2e", yields[i] == -777 ? -777 : yields[i] * efficiency / 100));
        // The pass of the stand-in cascade: two neutrons from each fragment,
        // so C starts two neutrons richer than the listed final one.
        EXPECT_EQ(c[5], "2.0");
        EXPECT_EQ(c[9].toInt(), Z[i] * 1000 + N[i] + 2);
        EXPECT_EQ(c[10].toInt(), (92 - Z[i]) * 1000 + 146 - N[i] - 2);
    }

    // The two maps: one cell per nucleus at (N, Z), the beam's lines, the
    // table's lines; the yield map leaves out the nucleus without a yield.
    TGraph *maps[2] = {window->EfficiencyMap(), window->YieldMap()};
    ASSERT_NE(maps[0], nullptr);
    ASSERT_NE(maps[1], nullptr);
    EXPECT_EQ(maps[0]->windowTitle(), "Fission fragment registration efficiency");
    EXPECT_EQ(maps[1]->windowTitle(), "Final Fission Fragment Yields");
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        TMyPlot *plot = maps[m]->plots[0];
        EXPECT_EQ(maps[m]->kind, 25);
        EXPECT_EQ(plot->valueUnit, m == 0 ? "%" : "pps");
        ASSERT_EQ(plot->cells.size(), m == 0 ? 3u : 2u);
        for (size_t i = 0; i < plot->cells.size(); ++i) {
            EXPECT_EQ(plot->cells[i].x, N[i]);
            EXPECT_EQ(plot->cells[i].y, Z[i]);
            const double e = window->BatchEfficiencies()[i];
            EXPECT_DOUBLE_EQ(plot->cells[i].value, m == 0 ? e : yields[i] * e / 100);
        }
        EXPECT_DOUBLE_EQ(plot->xMarkerCentre, 146);
        EXPECT_DOUBLE_EQ(plot->xMarkerHalfWidth, 0.5);
        EXPECT_DOUBLE_EQ(plot->yMarkerCentre, 92);
        EXPECT_DOUBLE_EQ(plot->yMarkerHalfWidth, 0.5);
        EXPECT_DOUBLE_EQ(plot->homeXMin, 60 - 0.6);
        EXPECT_DOUBLE_EQ(plot->homeXMax, 80 + 0.6);
        for (int l = 0; l < 3; ++l) EXPECT_EQ(maps[m]->infoLines[l].toStdString(), lines[size_t(l)]);
    }
    EXPECT_FALSE(maps[0]->plots[0]->logColourScale);
}

TEST_F(BatchRunTest, SettingsCancelRunsThisNucleusThenStops)
{
    Open();
    RunBatch([](TFisDlgPlotDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); });
    EXPECT_EQ(generators.size(), 1u);
    const std::vector<std::string> lines = TableLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].substr(0, 6), "40\t60\t");
    EXPECT_NEAR(window->BatchEfficiencies()[0], 20, 0.1);
    EXPECT_EQ(window->BatchEfficiencies()[1], 0);
    EXPECT_EQ(window->BatchEfficiencies()[2], 0);
    // The maps still show every nucleus, the ones not run at 0.
    ASSERT_NE(window->EfficiencyMap(), nullptr);
    EXPECT_EQ(window->EfficiencyMap()->plots[0]->cells.size(), 3u);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(BatchRunTest, GaugeCancelStopsBeforeTheNextNucleus)
{
    Open();
    // Once the first nucleus' run has ended, Esc in the gauge, confirmed.
    BoxReplies yes(QMessageBox::Yes);
    EscapeGaugeWhen([this] { return TwoBodyMcState == -1 && generators.size() == 1; });
    RunBatch();
    EXPECT_TRUE(escaped);
    EXPECT_EQ(yes.boxes, QStringList{"Cancel?|Do you want to interrupt calcualtions?"});
    EXPECT_EQ(generators.size(), 1u);
    EXPECT_EQ(TableLines().size(), 6u);
    EXPECT_NEAR(window->BatchEfficiencies()[0], 20, 0.1);
    EXPECT_EQ(window->BatchEfficiencies()[1], 0);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(Gauge(), nullptr);
}

TEST_F(BatchRunTest, GaugeCancelBeforeTheFirstNucleusLeavesZeros)
{
    Open();
    PlotsMinimized = true; // as another long run may leave it
    BoxReplies yes(QMessageBox::Yes);
    EscapeGaugeWhen([] { return true; });
    RunBatch();
    EXPECT_TRUE(escaped);
    EXPECT_EQ(settingsShown, 0);
    EXPECT_TRUE(generators.empty());
    EXPECT_TRUE(TableLines().empty());
    ASSERT_NE(window->EfficiencyMap(), nullptr);
    for (const PlotCell &cell : window->EfficiencyMap()->plots[0]->cells) EXPECT_EQ(cell.value, 0);
    // The lines follow the settings as they stand.
    EXPECT_EQ(window->EfficiencyMap()->infoLines[2], "Rectangle Ang.Acc.(mrad): H = +-3000.0(0.5); &nbsp; V = +-3000.0(0.5)");
    EXPECT_FALSE(PlotsMinimized);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(BatchRunTest, ClosingTheRunningMapEndsTheWaitWithoutARow)
{
    TwoBodyMaxEvents = 1e8; // a run that would last
    Open();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TGraph *g = window ? window->FissionPlot() : nullptr;
        if (g && g->mcState == 0 && !generators.empty() && generators[0]->events > 100) g->close();
    });
    closer.start(0);
    RunBatch();
    closer.stop();
    EXPECT_EQ(generators.size(), 1u);
    const std::vector<std::string> lines = TableLines();
    EXPECT_TRUE(lines.empty()) << "no row, and so no head either";
    EXPECT_EQ(window->BatchEfficiencies()[0], 0);
    // The maps carry the settings' lines all the same.
    ASSERT_NE(window->EfficiencyMap(), nullptr);
    EXPECT_EQ(window->EfficiencyMap()->infoLines[0], "Input ZN batch file: " + list);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(BatchRunTest, AnUnwritableTableStillRunsAndMaps)
{
    Open();
    ZNOutputFile = dir.filePath("no/such/folder/out.zn");
    BoxAnswerer boxes;
    RunBatch();
    EXPECT_EQ(boxes.boxes, QStringList{"File open error!|out.zn"});
    EXPECT_EQ(generators.size(), 3u);
    ASSERT_NE(window->EfficiencyMap(), nullptr);
    EXPECT_NEAR(window->EfficiencyMap()->plots[0]->cells[1].value, 25, 0.1);
    EXPECT_TRUE(window->EfficiencyMap()->infoLines[1].contains("kinematics of one fragment(s)(final)"));
}

TEST_F(BatchRunTest, ATableThatCannotBeWrittenWholeIsReported)
{
    Open();
    BoxAnswerer boxes;
    {
        FileSizeLimit limit(100);
        RunBatch();
    }
    EXPECT_EQ(boxes.boxes, QStringList{"File write error!|The table was not written whole:\nlist_out.zn"});
    EXPECT_EQ(generators.size(), 3u);
    EXPECT_NE(window->EfficiencyMap(), nullptr);
}

TEST_F(BatchRunTest, TheProgramsGeneratorPassesEveryEventThroughWideAcceptances)
{
    // Acceptances of +-3000 mrad and 1000 % hold every fragment of a
    // break-up at 500 MeV/u, whose lab angles stay below a few degrees.
    list = WriteList("50 80\n", "one.zn");
    Open();
    window->SetGeneratorFactory(nullptr);
    RunBatch();
    ASSERT_EQ(window->BatchEfficiencies().size(), 1u);
    EXPECT_DOUBLE_EQ(window->BatchEfficiencies()[0], 100);
}

// 238U breaks up into no 93Np (D would have Z -1): the calculator falls back
// to C = A, whose run would be written as the neptunium's row. The nucleus
// is passed over, the next one runs.
TEST_F(BatchRunTest, ANucleusTheReactionCannotMakeGetsNoRowOfAnotherReaction)
{
    list = WriteList("93 150 1e6\n40 60 1e6\n", "np.zn");
    Open();
    RunBatch();
    ASSERT_EQ(generators.size(), 1u);
    ASSERT_EQ(window->BatchEfficiencies().size(), 2u);
    EXPECT_EQ(window->BatchEfficiencies()[0], 0);
    EXPECT_NEAR(window->BatchEfficiencies()[1], 20, 0.1);
    const QString text = QString::fromStdString(ReadText(dir.filePath("np_out.zn")));
    EXPECT_TRUE(text.contains("\n40\t60\t")) << text.toStdString();
    EXPECT_FALSE(text.contains("\n93\t") || text.contains("\n92\t")) << text.toStdString();
    EXPECT_EQ(StopFlag, 0);
}

// A stop request ends the batch after the current nucleus also when that
// nucleus opened no map (238U into 238U leaves a gamma for D: no
// two-fragment plot) or was passed over: the next one is not run.
TEST_F(BatchRunTest, AStopRequestEndsTheBatchAfterANucleusWithoutARun)
{
    for (const char *first : {"92 146\n", "93 150\n"}) {
        SCOPED_TRACE(first);
        list = WriteList(std::string(first) + "40 60\n", "stop.zn");
        Open();
        // Stop asked for (StopFlag raised, as a Stop elsewhere does) once
        // the gauge is up, before the first nucleus.
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (Gauge() && settingsShown == 0 && generators.empty()) StopFlag = 1;
        });
        stop.start(0);
        RunBatch();
        stop.stop();
        EXPECT_TRUE(generators.empty());
        EXPECT_EQ(settingsShown, 0);
        ASSERT_EQ(window->BatchEfficiencies().size(), 2u);
        EXPECT_EQ(window->BatchEfficiencies()[1], 0);
        EXPECT_NE(window->EfficiencyMap(), nullptr);
        EXPECT_EQ(StopFlag, 0);
        generators.clear();
    }
}

TEST_F(BatchRunTest, AListWithoutNucleiRunsNothing)
{
    list = WriteList("201 100\n", "high.zn");
    Open();
    RunBatch();
    EXPECT_EQ(settingsShown, 0);
    EXPECT_TRUE(generators.empty());
    EXPECT_EQ(window->EfficiencyMap(), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("high_out.zn")));
}

} // namespace
