// The main window's separator scans on the default set-up with a 48Ca beam,
// driven as a user would: the choosers and dialogs answered as they open,
// questions and messages by the scripted stand-in; then the windows the
// scans leave.
#include "main_window_fixture.h"

#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tmyplot.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/optimum_target_state.h"
#include "transmission/result_table.h"

#include "tests/support/graph_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

class SeparatorScanCommandTest : public StartedWindowTest
{
protected:
    bool chargeOptimisation = false;
    bool energyDependent = false;
    QStringList opened;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        NPforOptimalTargetPlot = 4;
        Projectile->Set(20, 28, 20);
        *SettingFragment = Creglage(18, 28, 18);
        SettingFragment->EnsureStages();
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        NPforOptimalTargetPlot = 50;
        StartedWindowTest::TearDown();
    }
    // Answers every modal window while `action` runs: OK in the choosers,
    // "Accept & Repeat" in the charge-state result, Yes in a message box.
    void Run(const std::function<void()> &action)
    {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            opened << w->metaObject()->className();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click()
                                              : box->done(QMessageBox::Ok);
            } else if (w->inherits("TOptChargeShowResultsDlg")) {
                w->findChild<QPushButton *>("pB_CNOPT_ACCEPTREPEAT")->click();
            } else if (w->inherits("TCNoptimalDlg")) {
                if (auto *c = w->findChild<QCheckBox *>("cB_CN_OPT_CHARGE"))
                    c->setChecked(chargeOptimisation);
                if (auto *r = w->findChild<QRadioButton *>("rB_CN_RB_DEPENDENT"))
                    if (r->isEnabled()) r->setChecked(energyDependent);
                QMetaObject::invokeMethod(w, "CmOk");
            } else if (!w->inherits("TMyGauge")) {
                QMetaObject::invokeMethod(w, "CmOk");
            }
        });
        timer.start(5);
        action();
    }
    static TGraph *WindowTitled(const QString &start, int kind)
    {
        for (TGraph *g : GraphWindows())
            if (!g->closed && g->kind == kind && g->title.startsWith(start)) return g;
        return nullptr;
    }
};

TEST_F(SeparatorScanCommandTest, OptimumTargetLeavesTheRateAndTransmissionWindows)
{
    const double thickness = TargetBlock->material->Thickness(3);
    Run([&] { window->OptimumTarget(); });
    ASSERT_GE(opened.size(), 2);
    EXPECT_EQ(opened[0], "TOptimalPlotDlg");
    EXPECT_EQ(opened[1], "TCNoptimalDlg");
    TGraph *rate = WindowTitled("Optimal target plot", 2);
    TGraph *transmission = WindowTitled("Transmission for optimal target plot", 1);
    ASSERT_TRUE(rate);
    ASSERT_TRUE(transmission);
    EXPECT_EQ(GraphWindows().size(), 2);
    // The rate window keeps the materials; the marker stands at the optimum
    // in the rate plot and the first two transmission plots.
    ASSERT_TRUE(rate->optimalTarget && rate->optimalStripper);
    ASSERT_EQ(rate->plots.size(), 1u);
    ASSERT_EQ(transmission->plots.size(), 3u);
    const double x = rate->plots[0]->xMarkerCentre;
    EXPECT_GT(x, 0.0);
    EXPECT_EQ(transmission->plots[0]->xMarkerCentre, x);
    EXPECT_EQ(transmission->plots[1]->xMarkerCentre, x);
    EXPECT_NEAR(rate->optimalTarget->Thickness(3), x, 1e-9 * x);
    EXPECT_TRUE(rate->infoLines[2].contains(QString::asprintf("%.1f mg/cm<sup>2</sup>", x)));
    // 30 px left of and 50 px above the rate window, the size kept.
    EXPECT_EQ(transmission->geometry().x(), rate->geometry().x() - 30);
    EXPECT_EQ(transmission->geometry().y(), rate->geometry().y() - 50);
    // The set-up is as before.
    EXPECT_EQ(TargetBlock->material->Thickness(3), thickness);
    EXPECT_EQ(ResultTableLast, -1);
}

// 132Sn from Coulomb fission of 238U at 345 MeV/u: with fixed cross
// sections the fission tables in force serve every point, with
// energy-dependent ones they follow the target and the cross-section window
// is added; either way the fragment is made and has an optimum.
TEST_F(SeparatorScanCommandTest, CoulombFissionScansHaveRatesAndTheCrossSectionWindow)
{
    *Projectile = Cproj(92, 146, 92, 345, 1, 1);
    *SettingFragment = Creglage(50, 82, 50);
    SettingFragment->EnsureStages();
    const int mechanism = OptionsRecord->Reaction;
    const int points = OptionsRecord->FisDeexcitFunctionPoints;
    OptionsRecord->Reaction = 3;
    window->CmNewSettings();
    for (bool dependent : {false, true}) {
        SCOPED_TRACE(dependent);
        energyDependent = dependent;
        Run([&] { window->OptimumTarget(); });
        EXPECT_EQ(GraphWindows().size(), dependent ? 3 : 2);
        TGraph *rate = WindowTitled("Optimal target plot", 2);
        ASSERT_TRUE(rate);
        EXPECT_FALSE(rate->infoLines[2].contains("Events : 0;")) << rate->infoLines[2].toStdString();
        EXPECT_GT(rate->plots[0]->xMarkerCentre, 0.0);
        int transmissionWindows = 0;
        for (TGraph *g : GraphWindows())
            if (g->title == "Transmission for optimal target plot") ++transmissionWindows;
        EXPECT_EQ(transmissionWindows, dependent ? 2 : 1); // the transmissions and the cross section
        for (TGraph *g : GraphWindows()) Dispose(g);
    }
    EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, points);
    OptionsRecord->Reaction = mechanism;
}

TEST_F(SeparatorScanCommandTest, TheBeamChosenAsksOrWarns)
{
    *SettingFragment = Creglage(20, 28, 20);
    gui.answers = {QuestionAnswer::No};
    Run([&] { window->OptimumTarget(); });
    ASSERT_EQ(gui.questions.size(), 1);
    EXPECT_EQ(gui.questions[0], "Continue?|You have chosen the beam for optimal target calculation!");
    EXPECT_TRUE(GraphWindows().isEmpty());

    Run([&] { window->BrhoScan(); });
    ASSERT_FALSE(gui.messages.isEmpty());
    EXPECT_TRUE(gui.messages.last().startsWith(
        "Brho scanning plot error!: You have chosen the beam\nfor optimal target calculation!"));
    EXPECT_TRUE(GraphWindows().isEmpty());
}

TEST_F(SeparatorScanCommandTest, AcceptAndRepeatRunsTheThirdStep)
{
    chargeOptimisation = true;
    Run([&] { window->OptimumTarget(); });
    EXPECT_TRUE(opened.contains("TOptChargeShowResultsDlg"));
    // Step 1 keeps its rate window; step 3 has both of its own.
    EXPECT_TRUE(WindowTitled("Optimal target plot -- Charge state optimization: 1st step", 2));
    EXPECT_TRUE(WindowTitled("Optimal target plot -- Charge state optimization: 3rd step", 2));
    EXPECT_EQ(GraphWindows().size(), 3);
    EXPECT_EQ(OptimumTargetMode, 0);
    EXPECT_EQ(OptimumTargetChargeOpt, 0);
}

TEST_F(SeparatorScanCommandTest, BatchModeLeavesNoWindow)
{
    const double thickness = TargetBlock->material->Thickness(TargetBlock->material->Unit());
    // The batch run sets the nucleus and the mode before it calls the scan.
    *CurrentFragment = *SettingFragment;
    OptimumTargetMode = 1;
    Run([&] { window->OptimumTarget(); });
    EXPECT_TRUE(opened.isEmpty()); // no chooser
    EXPECT_TRUE(GraphWindows().isEmpty());
    EXPECT_EQ(OptimumTargetMode, 0);
    EXPECT_GT(OptimumTargetResult, 0.0);
    EXPECT_NE(OptimumTargetResult, thickness);
    EXPECT_EQ(TargetBlock->material->Thickness(TargetBlock->material->Unit()), thickness);
}

TEST_F(SeparatorScanCommandTest, BrhoScanShowsItsWindow)
{
    BrhoScanSettingsRecord saved = BrhoScanSettings;
    BrhoScanSettings.min = 2;
    BrhoScanSettings.max = 4;
    PlotQuantityFlag = 4; // left by a momentum plot of a block
    Run([&] { window->BrhoScan(); });
    BrhoScanSettings = saved;
    EXPECT_EQ(PlotQuantityFlag, 0);
    TGraph *g = WindowTitled("Brho Scanning Plot", 1);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->plots.size(), 1u);
    EXPECT_TRUE(g->infoLines[2].startsWith("Optimum brho: "));
}

} // namespace
