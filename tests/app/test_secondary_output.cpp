// The main window's secondary-reaction analysis of one fragment, asked for by
// the secondary-reactions dialog: the fragment chooser, then the two-step
// computation on the analysis cache, the transmission runs' cache untouched.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/fission/tsecreact_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "optics/block.h"
#include "plot/tmyplot.h"
#include "reactions/secondary_reactions.h"
#include "tests/support/graph_windows.h"
#include "tests/support/nucleus_cells.h"
#include "transmission/analysis/fragment_output.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <utility>

#include <initializer_list>

namespace {

using gui_test::DialogScript;
using nucleus_cells::Press;

class SecondaryOutputTest : public StartedWindowTest
{
protected:
    int savedPoints = 0;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedPoints = SecondaryReactionPoints;
        SecondaryReactionPoints = 16;
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
    }
    void TearDown() override
    {
        ReleaseSecondaryReactionWork(false);
        SecondaryReactionPoints = savedPoints;
        InitSecondaryReactionWork(false);
        StartedWindowTest::TearDown();
    }
};

TEST_F(SecondaryOutputTest, ChosenFragmentRunsTheAnalysisOnItsOwnCache)
{
    ASSERT_NE(Projectile, nullptr);
    // Two protons and two neutrons below the beam.
    SettingFragment->Set(Projectile->Z - 2, Projectile->N - 2, Projectile->Z - 2);
    SecondaryReactionCaches[0].ClearAndRekey();
    SecondaryReactionCaches[0].Store(Celement(Projectile->Z - 1, Projectile->N), 1.25);
    ContributionList.clear();
    const QString report = QDir(WorkDir).filePath("contribution.txt");
    QFile::remove(report);

    {
        DialogScript<d_CN0_Dlg> script({[](d_CN0_Dlg *d) { Press(d, "pbCancel"); }});
        window->CmOutputSecondary();
        EXPECT_EQ(script.Shown(), 1u);
    }
    EXPECT_TRUE(ContributionList.empty());
    EXPECT_FALSE(QFile::exists(report));

    {
        DialogScript<d_CN0_Dlg> script({[](d_CN0_Dlg *d) { Press(d, "pbOk"); }});
        window->CmOutputSecondary();
        EXPECT_EQ(script.Shown(), 1u);
    }
    EXPECT_EQ(CurrentFragment->Z, Projectile->Z - 2);
    EXPECT_EQ(CurrentFragment->N, Projectile->N - 2);
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_EQ(StopFlag, 0);
    // The transmission runs' coefficients stay as they were.
    ASSERT_EQ(SecondaryReactionCaches[0].Last(), 0);
    EXPECT_EQ(SecondaryReactionCaches[0].FactorAt(0), 1.25);
}

} // namespace

namespace {

// The fragment-output numbers on curves and parents made here: the beam and
// target of the default set-up, the work curves filled by hand.
class FragmentOutputPlotTest : public SecondaryOutputTest
{
protected:
    void Fill(double scale, double primaryScale)
    {
        for (int i = 0; i < SecondaryWorkCount; ++i) {
            for (int k = 0; k <= FragmentOutput[i]->n; ++k) {
                const double v = (i == 1 ? primaryScale : scale) * (k + 1) * (i + 1);
                FragmentOutput[i]->values[k] = v;
                AllNucleiOutput[i]->values[k] = 10 * v;
            }
            FragmentOutput[i]->ResetStatistics();
            AllNucleiOutput[i]->ResetStatistics();
        }
    }
    void Parents(std::initializer_list<std::pair<Celement, double>> list)
    {
        ContributionList.clear();
        for (const auto &p : list) {
            Ccross c(p.first, 0);
            c.crossSection = p.second;
            ContributionList.push_back(c);
        }
    }
};
// Its cases that leave the window as they found it share one.
using FragmentOutputPlotOnSharedWindow = FragmentOutputPlotTest;

TEST_F(FragmentOutputPlotOnSharedWindow, CurvesRangesAndParents)
{
    const Celement fragment(Projectile->Z - 2, Projectile->N - 3);
    Fill(1e-4, 1e-4);
    Parents({{*Projectile, 0.5}, {Celement(Projectile->Z - 1, Projectile->N), 2e-3},
             {Celement(Projectile->Z - 1, Projectile->N - 1), 1e-31}});
    EXPECT_FALSE(ComputeFragmentOutputPlot(fragment, 0, 3).shown); // a result below 1 shows nothing

    const FragmentOutputPlot p = ComputeFragmentOutputPlot(fragment, 4, 3);
    ASSERT_TRUE(p.shown);
    for (int i = 0; i < SecondaryWorkCount; ++i)
        for (int k = 0; k <= FragmentOutput[i]->n; ++k) {
            ASSERT_EQ(p.fragmentCurves[i]->values[k], FragmentOutput[i]->values[k]);
            ASSERT_EQ(p.allCurves[i]->values[k], AllNucleiOutput[i]->values[k]);
        }
    // Points 0..8 (16 / 2): smallest 1e-4 (curve 0, point 0), largest 9 x 5 x 1e-4.
    EXPECT_DOUBLE_EQ(p.leftY[0], 0.9e-4);
    EXPECT_DOUBLE_EQ(p.leftY[1], 1.2 * 45e-4);
    EXPECT_DOUBLE_EQ(p.rightY[1], 1.2 * 45e-3);
    // The marker spans the ranges of beam and fragment in the target at the beam energy.
    const double Rb = Projectile->Range(Projectile->energy, *TargetBlock->material);
    const double Rf = fragment.Range(Projectile->energy, *TargetBlock->material);
    // Range ~ A / Z^2 at the same energy per nucleon: the fragment with fewer protons goes further.
    EXPECT_GT(Rf, Rb);
    EXPECT_NEAR(p.markerCentre - p.markerHalfWidth, Rb, 1e-9 * Rb);
    EXPECT_NEAR(p.markerCentre + p.markerHalfWidth, Rf, 1e-9 * Rf);
    // Entry 0 (the beam) is no parent; the 1e-31 one is left out.
    ASSERT_TRUE(p.chart);
    ASSERT_EQ(p.cells.size(), 1u);
    EXPECT_EQ(p.cells[0].Z, Projectile->Z - 1);
    EXPECT_EQ(p.cells[0].value, 2e-3);
    // total / primary at full thickness: (9 x 1) / (9 x 2).
    EXPECT_DOUBLE_EQ(p.ratio, 0.5);
    EXPECT_TRUE(p.chartInfo[2].startsWith("Total / Primary: 5.00e-01;"));
}

TEST_F(FragmentOutputPlotOnSharedWindow, EdgeCases)
{
    // A primary output below 1e-130: ratio 0.
    Fill(1e-4, 1e-140);
    Parents({{*Projectile, 0.5}, {Celement(Projectile->Z - 1, Projectile->N), 1e-3}});
    const Celement fragment(Projectile->Z - 1, Projectile->N + 3); // more neutrons than the beam
    const FragmentOutputPlot p = ComputeFragmentOutputPlot(fragment, 2, 2);
    ASSERT_TRUE(p.chart);
    EXPECT_EQ(p.ratio, 0);
    EXPECT_LE(p.Nmin, p.Nmax);
    EXPECT_LE(p.Zmin, p.Zmax);
    EXPECT_EQ(p.Nmin, Projectile->N - 1);
    EXPECT_EQ(p.Nmax, Projectile->N + 2);

    // No parent above 1e-30: the curves only.
    Parents({{*Projectile, 0.5}, {Celement(Projectile->Z - 1, Projectile->N), 1e-30}});
    const FragmentOutputPlot q = ComputeFragmentOutputPlot(fragment, 2, 2);
    EXPECT_TRUE(q.shown);
    EXPECT_FALSE(q.chart);
}

// Asked for from the secondary-reactions dialog, as a user does: its
// button's signal reaches the main window's command, whose chooser opens.
TEST_F(SecondaryOutputTest, ChosenFragmentOpensTheOutputWindows)
{
    SettingFragment->Set(Projectile->Z - 2, Projectile->N - 2, Projectile->Z - 2);
    const QList<TGraph *> before = GraphWindows();
    {
        TSecReactDlg dialog(nullptr);
        auto *button = dialog.findChild<QPushButton *>("pB_OUTPUT_SECONDARY_OPT");
        ASSERT_NE(button, nullptr);
        DialogScript<d_CN0_Dlg> script({[](d_CN0_Dlg *d) { Press(d, "pbOk"); }});
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(script.Shown(), 1u);
    }
    QList<TGraph *> opened;
    for (TGraph *g : GraphWindows())
        if (!before.contains(g)) opened << g;
    ASSERT_FALSE(opened.isEmpty());
    bool output = false;
    for (TGraph *g : opened) {
        if (g->title == "Fragments output from a target") {
            output = true;
            ASSERT_EQ(g->plots.size(), 2u);
            EXPECT_EQ(g->plots[0]->curves.size(), 5u);
        }
    }
    EXPECT_TRUE(output);
    EXPECT_TRUE(ContributionList.empty()); // freed once drawn
    for (TGraph *g : opened) Dispose(g);
}

} // namespace
