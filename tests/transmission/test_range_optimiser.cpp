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
#include "transmission/result_table.h"

#include "tests/transmission/range_optimiser_fixture.h"

#include <cmath>
#include <functional>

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

} // namespace
