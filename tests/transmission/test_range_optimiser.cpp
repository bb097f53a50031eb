// The range optimiser's engine on target, stripper, D1, degrader M1, D2 and
// stopper M2, tuned to 46Ar: units and angles of the degrader, the four
// curves of the stopped-fragment scan, the backward thickness, the isotope
// and two-dimensional scans, what the scans leave behind, and the stop.
#include "transmission/range_optimiser.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"

#include "tests/transmission/range_optimiser_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Answers the stop question and counts how often it was asked.
class StopAnswerGui : public GuiServices
{
public:
    QuestionAnswer answer = QuestionAnswer::Yes;
    int asked = 0;
    QString title, text;
    QuestionAnswer AskQuestion(const QString &t, const QString &x, bool, QuestionAnswer) override
    {
        ++asked;
        title = t;
        text = x;
        return answer;
    }
};

double ThicknessAlongPath(const BLOCK *b)
{
    return b->material->Thickness(3);
}

TEST(RangeOptimiserUnits, ScanUnitIsTheUnitAlongThePath)
{
    // 0 um, 1 mg/cm2, 4 mm, 5 g/cm2 normal to the surface; +2 along the path.
    const int cases[][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {3, 3}};
    for (const auto &c : cases) EXPECT_EQ(RangeScanUnit(c[0]), c[1]) << c[0];
    for (const auto &c : {std::pair{-3, 2}, std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 2}, std::pair{180, 180}})
        EXPECT_EQ(RangeScanSteps(c.first), c.second) << c.first;
}

class RangeOptimiserChainTest : public RangeOptimiserTest
{
};

// A tilt of x degrees lengthens a thickness given normal to the surface by
// 1/cos x: twice at 60 degrees, sqrt(2) at 45; one given along the path stays.
TEST_F(RangeOptimiserChainTest, AngleModeTiltsTheDegrader)
{
    RangeScanContext c = Thickness(0, 1, 2);
    c.varyAngle = 1;
    Compound &m = *degrader->material;
    m.SetThickness(500, 1);
    SetDegraderValue(c, 0);
    const double t0 = ThicknessAlongPath(degrader);
    EXPECT_NEAR(t0, 500, 1e-9);
    SetDegraderValue(c, 60);
    EXPECT_NEAR(ThicknessAlongPath(degrader), 2 * t0, 1e-9 * t0);
    SetDegraderValue(c, 45);
    EXPECT_NEAR(ThicknessAlongPath(degrader), std::sqrt(2.0) * t0, 1e-9 * t0);
    EXPECT_EQ(m.Unit(), 1);

    m.SetAngle(0);
    m.SetThickness(500, 3);
    SetDegraderValue(c, 60);
    EXPECT_NEAR(ThicknessAlongPath(degrader), 500, 1e-9);

    // Thickness mode: the value in the scan unit becomes the material's unit.
    c.varyAngle = 0;
    m.SetAngle(0);
    m.SetThickness(1, 4);
    c.scanUnit = RangeScanUnit(m.Unit());
    SetDegraderValue(c, 0.25);
    EXPECT_EQ(m.Unit(), 6);
    EXPECT_DOUBLE_EQ(m.Thickness(6), 0.25);
}

TEST_F(RangeOptimiserChainTest, WhatCalculateChecksFirst)
{
    RangeScanContext c = Thickness(0, 1000, 10);
    EXPECT_EQ(CheckRangeScan(c, 1, false), RangeScanCheck::Ready);
    EXPECT_EQ(CheckRangeScan(c, 0, false), RangeScanCheck::Nothing);
    EXPECT_EQ(CheckRangeScan(c, 1, true), RangeScanCheck::Nothing); // no wedge
    c.scanMax = c.scanMin;
    EXPECT_EQ(CheckRangeScan(c, 1, false), RangeScanCheck::Nothing);
    c = Thickness(0, 1000, 10);
    c.stopper = nullptr;
    EXPECT_EQ(CheckRangeScan(c, 1, false), RangeScanCheck::Nothing);
    c = Thickness(0, 80, 10);
    c.varyAngle = 1;
    EXPECT_EQ(CheckRangeScan(c, 1, false), RangeScanCheck::Ready);
    c.scanMax = 80.01;
    EXPECT_EQ(CheckRangeScan(c, 1, false), RangeScanCheck::AngleTooLarge);
    EXPECT_STREQ(RangeAngleWarning, "The angle should be\nless than 80 degrees!");
}

TEST_F(RangeOptimiserChainTest, IntensityAndRangeOfTheSettingFragment)
{
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    EXPECT_GT(r.A, 0);
    EXPECT_EQ(r.scanUnit, 3);
    // 46Ar of some 120 MeV/u stops in a few g/cm2 of beryllium.
    EXPECT_GT(r.Rmax, 1000);
    EXPECT_LT(r.Rmax, 10000);
    EXPECT_TRUE(r.backward);
}

// Every point of a thickness scan up to R_max: curve 0 + curve 1 = curve 3
// (stopped + passing = arriving), curve 2 = A - B, 0 <= f <= 1; where the
// degrader stops the fragment nothing arrives and curve 2 is all of A.
TEST_F(RangeOptimiserChainTest, CurvesOfTheStoppedScan)
{
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    ASSERT_GT(r.Rmax, 0);
    const RangeScanContext c = Thickness(0, 1.1 * r.Rmax, 22);
    std::vector<int> percents;
    RangeScan1D s;
    {
        RangeChainKeeper keep(c);
        s = ScanRangeStopped(c, [&](int p) { percents.push_back(p); });
    }
    ASSERT_EQ(s.evaluations, 23);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    ASSERT_EQ(s.curves.size(), 4u);
    double peak = 0;
    bool stoppedInDegrader = false, someStopped = false;
    for (size_t j = 0; j < s.x.size(); ++j) {
        const double c0 = s.curves[0][j], c1 = s.curves[1][j], c2 = s.curves[2][j], c3 = s.curves[3][j];
        EXPECT_NEAR(c0 + c1, c3, 1e-9 * std::max(c3, 1e-30)) << j;
        if (c3 > 0) {
            const double f = c0 / c3;
            EXPECT_GE(f, 0) << j;
            EXPECT_LE(f, 1) << j;
        }
        for (int k = 0; k < 4; ++k) peak = std::max(peak, s.curves[k][j]);
        if (c0 > 0) someStopped = true;
        if (s.x[j] > 1.02 * r.Rmax) {
            stoppedInDegrader = true;
            EXPECT_EQ(c0, 0) << j;
            EXPECT_EQ(c1, 0) << j;
            EXPECT_EQ(c3, 0) << j;
            EXPECT_GT(c2, 0) << j;
            EXPECT_NEAR(c2, r.A, 1e-9 * r.A) << j;
        } else {
            // Curve 2 = A - B, A being the rate at the degrader, the same at every thickness.
            EXPECT_NEAR(c2, r.A - c3, 1e-9 * r.A) << j;
        }
    }
    EXPECT_TRUE(stoppedInDegrader);
    EXPECT_TRUE(someStopped);
    EXPECT_DOUBLE_EQ(s.runningMax, peak);
    // The maximum lies on curve 0, near the backward thickness.
    EXPECT_GT(s.yMax, 0);
    EXPECT_NEAR(s.xMax, r.backwardThickness, 0.1 * r.Rmax);

    // The chain is as before.
    EXPECT_EQ(degrader->material->Thickness(1), 0);
    EXPECT_EQ(degrader->material->Unit(), 1);
    EXPECT_EQ(degrader->material->angle, 0);
}

TEST_F(RangeOptimiserChainTest, AStopperOfNoThicknessStopsNothing)
{
    stopper->material->SetThickness(0, 1);
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    const RangeScanContext c = Thickness(0, r.Rmax, 6);
    const RangeScan1D s = ScanRangeStopped(c, {});
    for (size_t j = 0; j < s.x.size(); ++j) {
        EXPECT_EQ(s.curves[0][j], 0) << j;
        EXPECT_EQ(s.curves[1][j], s.curves[3][j]) << j;
    }
}

// Ranges add in one material: from rest in the middle of a stopper of the
// degrader's material, straight behind it, the fragment needs t_stopper / 2
// more of degrader range; a block of the same material between them adds
// its own thickness. Blocks before the degrader do not count.
TEST_F(RangeOptimiserChainTest, BackwardThicknessAddsRangesInOneMaterial)
{
    d2->enabled = false; // degrader right before the stopper
    struct Case
    {
        double stopper, between; // mg/cm2
        double stripper;
    };
    for (const Case k : {Case{100, 0, 100}, Case{300, 0, 100}, Case{300, 0, 200}, Case{200, 150, 100}}) {
        Stripper()->SetThickness(k.stripper, 1);
        stopper->material->SetThickness(k.stopper, 1);
        BLOCK *middle = nullptr;
        if (k.between > 0) {
            middle = MakeBlock(BLOCK::Material, "M3", degrader);
            middle->material->SetThickness(k.between, 1);
            Layout();
        }
        const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
        ASSERT_TRUE(r.backward);
        const double expected = k.between + k.stopper / 2;
        EXPECT_NEAR(r.Rneed, expected, 0.005 * expected) << k.stopper << " " << k.between;
        EXPECT_NEAR(r.backwardThickness, r.Rmax - r.Rneed, 1e-9 * r.Rmax);
        delete middle;
        Layout();
    }
}

// At the backward thickness the setting fragment leaves the degrader with an
// energy whose range in the stopper is half the stopper.
TEST_F(RangeOptimiserChainTest, BackwardThicknessBringsTheFragmentToTheMiddle)
{
    d2->enabled = false;
    stopper->material->SetThickness(400, 1);
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    ASSERT_TRUE(r.backward);
    degrader->material->SetThickness(r.backwardThickness, 3);
    const double E0 = WorkingRow->values[Ccalc::EnergyAfterTargetColumn];
    const double E = degrader->GetEnergyAfter(*SettingFragment, E0, false);
    ASSERT_GT(E, 0);
    EXPECT_NEAR(SettingFragment->Range(E, *stopper->material), 200, 0.02 * 200);

    // In micrometres the same thickness comes in micrometres along the path.
    degrader->material->SetThickness(0, 0);
    const RangeIntensity um = EstimateRangeIntensity(degrader, stopper);
    EXPECT_EQ(um.scanUnit, 2);
    Compound probe(*degrader->material);
    probe.SetThickness(r.backwardThickness, 3);
    EXPECT_NEAR(um.backwardThickness, probe.Thickness(2), 1e-6 * probe.Thickness(2));

    const RangeIntensity none = EstimateRangeIntensity(degrader, nullptr);
    EXPECT_FALSE(none.backward);
    EXPECT_GT(none.A, 0);
    const RangeIntensity nothing = EstimateRangeIntensity(nullptr, nullptr);
    EXPECT_EQ(nothing.A, 0);
    EXPECT_EQ(nothing.Rmax, 0);
}

// With the defaults the scans make 181 and 181 x 16 = 2896 evaluations.
TEST_F(RangeOptimiserChainTest, DefaultCounts)
{
    const RangeOptimSettings defaults;
    EXPECT_EQ(defaults.steps, 180);
    EXPECT_EQ(defaults.wedgeSteps, 15);
    RangeScanContext c = Thickness(0, 3000, defaults.steps);
    EXPECT_EQ(ScanRangeStopped(c, {}).evaluations, 181);
}

// Yes to the stop question keeps the points computed and zeros after them;
// No goes on and the question comes again after every point; afterwards the
// stop flag is clear.
TEST_F(RangeOptimiserChainTest, StopKeepsThePointsComputed)
{
    StopAnswerGui answers;
    InstallGuiServices(&answers);
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    const RangeScanContext c = Thickness(0, r.backwardThickness, 10);
    RangeScan1D s = ScanRangeStopped(c, [](int p) {
        if (p >= 30) StopFlag = 1;
    });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(answers.title, "Cancel?");
    EXPECT_EQ(answers.text, "Do you really want to cancel calculations?");
    EXPECT_EQ(s.evaluations, 4);
    EXPECT_EQ(StopRequested(), 0);
    for (int j = 0; j < 4; ++j) EXPECT_GT(s.curves[3][static_cast<size_t>(j)], 0) << j;
    for (size_t j = 4; j < s.x.size(); ++j)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.curves[k][j], 0) << j;

    answers.answer = QuestionAnswer::No;
    answers.asked = 0;
    s = ScanRangeStopped(c, [](int p) {
        if (p >= 30) StopFlag = 1;
    });
    EXPECT_FALSE(s.stopped);
    EXPECT_EQ(s.evaluations, 11);
    EXPECT_EQ(answers.asked, 8);
    EXPECT_EQ(StopRequested(), 0);
    InstallGuiServices(&gui);
}

// Of two rows the isotope scan takes min(rows, N_distributions); the maximum
// is on the setting fragment's row, or on the first when it has none.
TEST_F(RangeOptimiserChainTest, IsotopeScanRows)
{
    *CurrentFragment = Creglage(17, 27, 17);
    CurrentFragment->EnsureStages();
    TransmitFragment(nullptr, 0, false);
    ASSERT_EQ(ResultTableLast, 0);
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    RangeScanContext c = Thickness(0, r.Rmax, 8);
    int settingRow = -2;
    OptionsRecord->N_distributions = 1;
    EXPECT_EQ(PrepareIsotopeRows(c, nullptr, settingRow), 1);
    ASSERT_EQ(ResultTableLast, 1);
    EXPECT_EQ(settingRow, 0); // sorted first
    EXPECT_TRUE(ResultTable[0]->IsSameNucleus(*SettingFragment));
    EXPECT_TRUE(CurrentFragment->IsSameNucleus(*SettingFragment));
    OptionsRecord->N_distributions = 50;
    EXPECT_EQ(PrepareIsotopeRows(c, nullptr, settingRow), 2);
    RangeScan1D s;
    {
        RangeChainKeeper keep(c);
        s = ScanRangeIsotopes(c, 2, settingRow, {});
        RetransportRows(2);
    }
    EXPECT_EQ(s.evaluations, 2 * 9);
    ASSERT_EQ(s.curves.size(), 2u);
    EXPECT_EQ(s.maxCurve, 0);
    double best = 0;
    for (double v : s.curves[0]) best = std::max(best, v);
    EXPECT_GT(best, 0);
    EXPECT_LE(s.yMax, best * 1.0001);
    // No row of the setting fragment: the first curve.
    s = ScanRangeIsotopes(c, 2, -1, {});
    EXPECT_EQ(s.maxCurve, 0);
    s = ScanRangeIsotopes(c, 2, 1, {});
    EXPECT_EQ(s.maxCurve, 1);
    s = ScanRangeIsotopes(c, 2, 5, {});
    EXPECT_EQ(s.maxCurve, 0);
}

class RangeOptimiserWedgeTest : public RangeOptimiserTest
{
protected:
    RangeOptimiserWedgeTest() : RangeOptimiserTest(true) {}
};

// The wedge's profile mode and its slope angle (3.7 mrad) come back exactly;
// the cells cover the grid, and of equal maxima the first counts.
TEST_F(RangeOptimiserWedgeTest, TwoDimensionalScan)
{
    wedge->SetProfileMode(BLOCK_Wedge::CurvedMode);
    wedge->WedgeAngleValue = 3.7;
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    const double b = r.backwardThickness;
    RangeScanContext c = Thickness(b - 100, b + 100, 4);
    c.wedgeMin = -5;
    c.wedgeMax = 5;
    c.wedgeSteps = 3;
    RangeScan2D s;
    {
        RangeChainKeeper keep(c);
        s = ScanRange2D(c, {});
        EXPECT_EQ(wedge->WedgeAngleValue, 3.7);
        EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::CurvedMode);
    }
    EXPECT_EQ(wedge->WedgeAngleValue, 3.7);
    EXPECT_EQ(wedge->ProfileMode, BLOCK_Wedge::CurvedMode);
    ASSERT_EQ(s.value.size(), 20u);
    EXPECT_EQ(s.evaluations, 20);
    EXPECT_DOUBLE_EQ(s.x[5], b - 50);
    EXPECT_DOUBLE_EQ(s.y[5], -5 + 10.0 / 3);
    EXPECT_DOUBLE_EQ(s.halfX[0], 25);
    EXPECT_DOUBLE_EQ(s.halfY[0], 10.0 / 6);
    double best = -1;
    for (double v : s.value) best = std::max(best, v);
    EXPECT_GT(best, 0);
    EXPECT_EQ(s.maximum, best);

    // Nothing stops anywhere: the first cell holds the maximum.
    stopper->material->SetThickness(0, 1);
    s = ScanRange2D(c, {});
    EXPECT_EQ(s.maximum, 0);
    EXPECT_EQ(s.xAtMax, b - 100);
    EXPECT_EQ(s.yAtMax, -5);
    EXPECT_EQ(wedge->WedgeAngleValue, 3.7);
}

// The keeper gives back the degrader's material and the retuned rigidities.
TEST_F(RangeOptimiserChainTest, KeeperRestoresTheChain)
{
    degrader->material->SetThickness(300, 1);
    degrader->material->SetAngle(12.5);
    const double brho = d2->GetBrho();
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    RangeScanContext c = Thickness(0, r.Rmax / 2, 3);
    {
        RangeChainKeeper keep(c);
        ScanRangeStopped(c, {});
        EXPECT_NE(d2->GetBrho(), brho);
        EXPECT_EQ(degrader->material->angle, 0);
    }
    EXPECT_EQ(d2->GetBrho(), brho);
    EXPECT_EQ(degrader->material->Unit(), 1);
    EXPECT_EQ(degrader->material->Thickness(1), 300);
    EXPECT_EQ(degrader->material->angle, 12.5);
}

} // namespace

namespace {
TEST_F(RangeOptimiserWedgeTest, DefaultTwoDimensionalCount)
{
    const RangeOptimSettings defaults;
    RangeScanContext c = Thickness(0, 3000, defaults.steps);
    c.wedgeMin = defaults.wedgeAngleRange[0];
    c.wedgeMax = defaults.wedgeAngleRange[1];
    c.wedgeSteps = defaults.wedgeSteps;
    EXPECT_EQ(ScanRange2D(c, {}).evaluations, 181 * 16);
}
} // namespace

namespace {
// The main window may compute another fragment into the working row, or
// clear the result table, while a scan lets events run: the stopped-fragment
// scan goes on with its own fragment, the isotope scan ends.
TEST_F(RangeOptimiserChainTest, WorkFromTheMainWindowDuringAScan)
{
    const RangeIntensity r = EstimateRangeIntensity(degrader, stopper);
    const RangeScanContext c = Thickness(0, r.Rmax, 6);
    RangeScan1D clean, disturbed;
    {
        const RangeChainKeeper keep(c);
        clean = ScanRangeStopped(c, {});
        disturbed = ScanRangeStopped(c, [](int) {
            *WorkingRow = Creglage(17, 27, 17);
            WorkingRow->Transport(nullptr, nullptr, 0, true, true);
        });
    }
    for (int k = 0; k < 4; ++k)
        for (size_t j = 0; j < clean.x.size(); ++j)
            EXPECT_DOUBLE_EQ(disturbed.curves[k][j], clean.curves[k][j]) << k << " " << j;

    int settingRow = -1;
    ASSERT_EQ(PrepareIsotopeRows(c, nullptr, settingRow), 1);
    const RangeScan1D cut = ScanRangeIsotopes(c, 1, settingRow, [](int p) {
        if (p >= 30) ClearResultTable();
    });
    EXPECT_TRUE(cut.stopped);
    EXPECT_EQ(cut.evaluations, 3);
    RetransportRows(1); // nothing left to carry
}
} // namespace
