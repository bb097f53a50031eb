// The target-and-wedge optimisation from the main window on the default
// set-up, driven as a user would: the chooser and the settings dialog
// answered with OK, messages acknowledged; then the log and the maps.
#include "main_window_fixture.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "plot/tmyplot.h"

#include "tests/plots/plot_window_fixture.h"
#include "tests/support/graph_windows.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class TargetWedgeCommandTest : public StartedWindowTest
{
protected:
    QStringList opened, messages;
    bool optimiseCharges = false; // ticked in the fragment chooser
    QTemporaryDir dir;
    QString savedLog;

    void SetUp() override
    {
        StartedWindowTest::SetUp();
        Projectile->Set(20, 28, 20);
        *SettingFragment = Creglage(18, 28, 18);
        SettingFragment->EnsureStages();
        TargetWedgeRecord &r = *TargetWedgeSettings;
        r.mode = 0;
        r.Tmin = 100;
        r.Tmax = 300;
        r.T_N = 2;
        r.Wmin = 100;
        r.Wmax = 400;
        r.W_N = 2;
        r.dP = r.dN = 0;
        r.firstWedge = -1;
        r.PrimaryBeam = 0;
        savedLog = TargetWedgeLogFile;
        TargetWedgeLogFile = dir.filePath("run_TW.fit");
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        TargetWedgeLogFile = savedLog;
        StartedWindowTest::TearDown();
    }
    void Run(const std::function<void()> &action)
    {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                messages << box->windowTitle() + "|" + box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            if (w->inherits("TMyGauge")) return;
            opened << w->metaObject()->className();
            if (optimiseCharges && w->inherits("TCNoptimalDlg"))
                if (auto *box = w->findChild<QCheckBox *>("cB_CN_OPT_CHARGE")) box->setChecked(true);
            if (w->inherits("TListWinFile")) {
                qobject_cast<QDialog *>(w)->reject();
                return;
            }
            QMetaObject::invokeMethod(w, "CmOk");
        });
        timer.start(5);
        action();
    }
};

TEST_F(TargetWedgeCommandTest, RunsTheGridWritesTheLogAndShowsFiveMaps)
{
    const double thickness = TargetBlock->material->Thickness(3);
    Run([&] { window->OptimizeTargetWedge(); });
    ASSERT_GE(opened.size(), 2);
    EXPECT_EQ(opened[0], "TCNoptimalDlg");
    EXPECT_EQ(opened[1], "T_TW_Dlg");
    QFile log(TargetWedgeLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("N\tTarget       \tWedge          \tRate")) << text.left(200).toStdString();
    // The grid as the dialog left it: the first row at both minima, the
    // thickest target with the thinnest wedge at point K2 (the thickest of
    // both may stop the fragment and leave no row).
    const TargetWedgeRecord &r = *TargetWedgeSettings;
    const bool wedge = r.firstWedge >= 0 && BLOCK::FindEnabledOfKind(BLOCK::Wedge, r.firstWedge + 1);
    const int K2 = wedge ? r.W_N : 1;
    EXPECT_TRUE(text.contains(QString::asprintf("\n0\t%-10.3e\t%-10.3e\t", r.Tmin, r.Wmin).toLatin1()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QString::asprintf("\n%d\t%-10.3e\t%-10.3e\t", (r.T_N - 1) * K2, r.Tmax, r.Wmin).toLatin1()))
        << text.toStdString();
    EXPECT_LE(text.left(text.indexOf("=====")).count('\n'), r.T_N * K2 + 2); // header, rows, blank line
    int maps = 0;
    for (TGraph *g : GraphWindows())
        if (!g->closed && g->kind == 25 && g->title.startsWith("Target & Wedge plot: ")) ++maps;
    EXPECT_EQ(maps, 5);
    EXPECT_EQ(TargetBlock->material->Thickness(3), thickness);
    // dP = dN = 0: the area runs recompute 46Ar alone.
    EXPECT_EQ(PreviousAreaHighest->Z, 18);
    EXPECT_EQ(PreviousAreaHighest->N, 28);
    EXPECT_EQ(PreviousAreaLowest->Z, 18);
    EXPECT_EQ(PreviousAreaLowest->N, 28);
}

// Each map's markers frame the cell of its largest value: centred on that
// grid point with the half-widths of a cell, half a grid step in each
// thickness, as the window holds them and as its frame draws them.
TEST_F(TargetWedgeCommandTest, MapMarkersFrameTheBestCell)
{
    Run([&] { window->OptimizeTargetWedge(); });
    const TargetWedgeRecord &r = *TargetWedgeSettings;
    const bool wedge = r.firstWedge >= 0 && BLOCK::FindEnabledOfKind(BLOCK::Wedge, r.firstWedge + 1);
    const int K2 = wedge ? r.W_N : 1;
    auto step = [](double min, double max, int K) {
        const double d = (max - min) / std::max(K - 1, 1);
        return d < 1e-10 ? 1 : d;
    };
    const double h1 = step(r.Tmin, r.Tmax, r.T_N) / 2, h2 = step(r.Wmin, r.Wmax, K2) / 2;
    int maps = 0;
    for (TGraph *g : GraphWindows()) {
        if (g->closed || !g->title.startsWith("Target & Wedge plot: ")) continue;
        ++maps;
        TMyPlot *p = g->plots[0];
        ASSERT_FALSE(p->cells.empty()) << g->title.toStdString();
        const PlotCell &best =
            *std::max_element(p->cells.begin(), p->cells.end(),
                              [](const PlotCell &a, const PlotCell &b) { return a.value < b.value; });
        EXPECT_EQ(p->xMarkerCentre, best.x) << g->title.toStdString();
        EXPECT_EQ(p->yMarkerCentre, best.y) << g->title.toStdString();
        EXPECT_NEAR(p->xMarkerHalfWidth, h1, 1e-9 * h1) << g->title.toStdString();
        EXPECT_NEAR(p->yMarkerHalfWidth, h2, 1e-9 * h2) << g->title.toStdString();
        EXPECT_EQ(best.halfX, p->xMarkerHalfWidth);
        EXPECT_EQ(best.halfY, p->yMarkerHalfWidth);
        EXPECT_NE(p->mapOptions[6], 0); // "Slits": the frame draws the marker pairs
        if (!g->title.endsWith("Combined")) continue;
        // The vertical marker line that lies inside the x range runs down
        // the plot in the marker green; the cell's middle column holds only
        // the crossings of the horizontal pair.
        const QImage image = plot_dialogs::RenderPlot(*p);
        const double inside =
            p->xMarkerCentre - h1 > p->axes.xLow + 1e-6 * h1 ? p->xMarkerCentre - h1 : p->xMarkerCentre + h1;
        auto greenInColumn = [&](double x) {
            const int column = plot_dialogs::PlotPixel(*p, x, 0).x();
            const int top = plot_dialogs::PlotPixel(*p, 0, p->axes.yHigh).y();
            const int bottom = plot_dialogs::PlotPixel(*p, 0, p->axes.yLow).y();
            int count = 0;
            for (int y = top; y <= bottom; ++y)
                for (int dx = -2; dx <= 2; ++dx)
                    if (QColor(image.pixel(column + dx, y)) == QColor(0, 255, 0)) {
                        ++count;
                        break;
                    }
            return count;
        };
        const int bottom = plot_dialogs::PlotPixel(*p, 0, p->axes.yLow).y();
        const int top = plot_dialogs::PlotPixel(*p, 0, p->axes.yHigh).y();
        EXPECT_GT(greenInColumn(inside), (bottom - top) / 4);
        EXPECT_LT(greenInColumn(p->xMarkerCentre), (bottom - top) / 10);
    }
    EXPECT_EQ(maps, 5);
}

// A plot window stays in its building state (close refused, mouse ignored)
// until it is finished; finishing only the last map would leave four windows
// the user can never close, without their title line.
TEST_F(TargetWedgeCommandTest, EveryMapShowsItsTitleAndCanBeClosed)
{
    Run([&] { window->OptimizeTargetWedge(); });
    QList<TGraph *> maps;
    for (TGraph *g : GraphWindows())
        if (!g->closed && g->title.startsWith("Target & Wedge plot: ")) maps << g;
    ASSERT_EQ(maps.size(), 5);
    for (TGraph *g : maps) {
        EXPECT_EQ(g->label_title->text(), g->title);
        EXPECT_TRUE(g->close()) << g->title.toStdString();
        EXPECT_TRUE(g->closed) << g->title.toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed maps are gone
}

// The charge-state optimisation chosen in the fragment chooser: the
// charge-state mode is switched on with its point count and stays on after
// the run; the maps name the optimisation; the setting fragment's charges
// come back.
TEST_F(TargetWedgeCommandTest, ChargeStateOptimisationLeavesTheModeOn)
{
    OptionsRecord->ChargeStateMode = 0;
    if (DistributionPointCount != NPsimple) SetDistributionPointCount(NPsimple);
    const Creglage setting(*SettingFragment);
    optimiseCharges = true;
    Run([&] { window->OptimizeTargetWedge(); });
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
    EXPECT_EQ(DistributionPointCount, NPcharge_states);
    ASSERT_EQ(SettingFragment->stageCount, setting.stageCount);
    for (int i = 0; i < setting.stageCount; ++i)
        EXPECT_EQ(SettingFragment->stageCharges[i], setting.stageCharges[i]);
    int maps = 0;
    for (TGraph *g : GraphWindows())
        if (!g->closed && g->title.startsWith("Target & Wedge plot: ")) {
            ++maps;
            EXPECT_TRUE(g->infoLines[0].contains(" -> <sup>46 </sup>Ar <sup>optimization</sup>    Config: "))
                << g->infoLines[0].toStdString();
        }
    EXPECT_EQ(maps, 5);
    OptionsRecord->ChargeStateMode = 0;
    SetDistributionPointCount(NPsimple);
}

// A log that cannot be created (its folder does not exist, also for root)
// is said in the information box, and the run goes on to its maps.
TEST_F(TargetWedgeCommandTest, ALogThatCannotBeCreatedIsSaidAndTheRunGoesOn)
{
    TargetWedgeLogFile = dir.filePath("no such folder/run_TW.fit");
    Run([&] { window->OptimizeTargetWedge(); });
    EXPECT_TRUE(messages.contains("Error of file creation!|Target and Wedge optimization"))
        << messages.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(TargetWedgeLogFile));
    int maps = 0;
    for (TGraph *g : GraphWindows())
        if (!g->closed && g->kind == 25 && g->title.startsWith("Target & Wedge plot: ")) ++maps;
    EXPECT_EQ(maps, 5);
}

TEST_F(TargetWedgeCommandTest, TheBeamChosenWarnsAndGoesOn)
{
    *SettingFragment = Creglage(20, 28, 20);
    SettingFragment->EnsureStages();
    Run([&] { window->OptimizeTargetWedge(); });
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0], "You have chosen the beam for optimal target calculation!|WAVO++ attention!");
    EXPECT_TRUE(opened.contains("T_TW_Dlg"));
}

} // namespace
