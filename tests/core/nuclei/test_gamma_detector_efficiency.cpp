// The gamma-detector model. Reference numbers are hand calculations from the
// model's formulas: eff(E) = 100 a (E - c + d exp(-e E))^(-b) with the
// default coefficients a 1.39905, b 0.69523, c -5.9211988, d 1, e 0.269; the
// disc of radius r = sqrt(area / pi) at distance D covers the cone of
// half-angle atan(r / D), whose share of 4 pi is (1 - cos theta) / 2.
#include "core/nuclei/gamma_detector_efficiency.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GammaDetectorModel, DefaultsAndTheEnergyPart)
{
    GammaDetectorEfficiency g;
    g.gate = 3;
    g.coef[2] = 7;
    g.SetDefaults();
    EXPECT_EQ(g.coef[2], -5.9211988);
    EXPECT_EQ(g.gate, 20);
    EXPECT_EQ(g.gammaPerFragment, 1.0);
    EXPECT_EQ(g.mode, 2);
    EXPECT_EQ(g.useEnergy, 1);
    EXPECT_EQ(g.useGeometrical, 0);

    // [B] alone: 1330 keV gives 100 x 1.39905 x 1335.9212^-0.69523.
    EXPECT_NEAR(g.TotalEfficiency(1330), 0.93907, 5e-6);
    // Equal to the threshold passes; just below gives nothing.
    EXPECT_NEAR(g.TotalEfficiency(100), 5.4702, 5e-5);
    EXPECT_EQ(g.TotalEfficiency(99.99), 0);
    // The energy part itself has no threshold (exp(-0.269) enters at 1 keV).
    EXPECT_NEAR(g.EnergyEfficiency(1), 33.89, 5e-3);
    EXPECT_NEAR(g.EnergyEfficiency(4000), 0.4376, 5e-5);
    EXPECT_EQ(g.EnergyEfficiencyAboveThreshold(50), 0);
    EXPECT_EQ(g.EnergyEfficiencyAboveThreshold(1330), g.EnergyEfficiency(1330));
}

TEST(GammaDetectorModel, PartsSwitchedOff)
{
    GammaDetectorEfficiency g;
    g.useEnergy = 0;
    for (double e : {0.0, 50.0, 1330.0, 1e4}) EXPECT_EQ(g.TotalEfficiency(e), 100) << e;

    // [A] alone with a given efficiency: the stored value, unchecked, even
    // one no disc can reach.
    g.useGeometrical = 1;
    for (int mode : {0, 1}) {
        for (double stored : {70.0, -3.0, 0.5}) {
            g.mode = mode;
            g.geometricalEfficiency = stored;
            EXPECT_EQ(g.TotalEfficiency(20), stored) << mode;
            EXPECT_EQ(g.TotalEfficiency(3000), stored) << mode;
            EXPECT_EQ(g.geometricalEfficiency, stored);
        }
    }
}

TEST(GammaDetectorModel, GeometryFromTwoOfThree)
{
    // Mode 2 on the defaults: r = 3.51477 cm, theta = 0.170618 rad, share
    // (1 - cos theta) / 2 = 0.72599 %; the total call stores it.
    GammaDetectorEfficiency g;
    g.useGeometrical = 1;
    g.useEnergy = 0;
    EXPECT_NEAR(g.TotalEfficiency(500), 0.72599, 5e-6);
    EXPECT_NEAR(g.geometricalEfficiency, 0.72599, 5e-6);
    // Both parts: product / 100.
    g.useEnergy = 1;
    EXPECT_NEAR(g.TotalEfficiency(1330), 0.72599 * 0.93907 / 100, 1e-7);

    // 1 %: cos theta = 0.98, tan theta = 0.20306. Mode 0 from 20.4 cm gives
    // pi (20.4 tan theta)^2 = 53.908 cm2; mode 1 from 38.81 cm2 gives
    // 3.51477 / tan theta = 17.309 cm.
    GammaDetectorEfficiency a;
    a.mode = 0;
    EXPECT_NEAR(a.SolveGeometry(), 53.908, 5e-4);
    EXPECT_NEAR(a.area, 53.908, 5e-4);
    EXPECT_EQ(a.distance, 20.4);
    GammaDetectorEfficiency d;
    d.mode = 1;
    EXPECT_NEAR(d.SolveGeometry(), 17.309, 5e-4);
    EXPECT_NEAR(d.distance, 17.309, 5e-4);
    EXPECT_EQ(d.area, 38.81);
}

TEST(GammaDetectorModel, GeometryClamps)
{
    // Above a hemisphere: 50 % before anything is derived; 50 % is the half
    // sphere, so the distance for any area is (nearly) 0.
    GammaDetectorEfficiency g;
    g.mode = 1;
    g.geometricalEfficiency = 80;
    const double distance = g.SolveGeometry();
    EXPECT_EQ(g.geometricalEfficiency, 50);
    EXPECT_LT(distance, 1e-6);
    EXPECT_GE(distance, 0);
    // ... and the area at 20.4 cm very large but finite.
    g.mode = 0;
    g.distance = 20.4;
    g.geometricalEfficiency = 80;
    const double area = g.SolveGeometry();
    EXPECT_TRUE(std::isfinite(area));
    EXPECT_GT(area, 1e20);

    // Area 0 and a negative distance become 1e-10 and are stored; a tiny
    // efficiency becomes 1e-10 too.
    GammaDetectorEfficiency z;
    z.mode = 3; // no quantity derived
    z.area = 0;
    z.distance = -4;
    z.geometricalEfficiency = -1;
    z.SolveGeometry();
    EXPECT_EQ(z.area, 1e-10);
    EXPECT_EQ(z.distance, 1e-10);
    EXPECT_EQ(z.geometricalEfficiency, 1e-10);
    // Mode 2 with the smallest disc at 20.4 cm: an efficiency near 0, finite.
    z.mode = 2;
    z.distance = 20.4;
    EXPECT_GE(z.SolveGeometry(), 0);
    EXPECT_LT(z.geometricalEfficiency, 1e-9);
}

TEST(GammaDetectorModel, CoefficientsBeyondTheirUse)
{
    // c = 23.1649 above E = 10 keV: u = 10 - 23.1649 + exp(-2.69) < 0. The
    // formula gives no number; the total counts it as nothing detected.
    GammaDetectorEfficiency g;
    g.threshold = 0;
    g.coef[2] = 23.1649;
    EXPECT_TRUE(std::isnan(g.EnergyEfficiency(10)));
    EXPECT_EQ(g.TotalEfficiency(10), 0);
    // u = 0 exactly (d = 0, E = c): infinite formula, no detection either.
    g.coef[3] = 0;
    g.coef[2] = 10;
    EXPECT_TRUE(std::isinf(g.EnergyEfficiency(10)));
    EXPECT_EQ(g.TotalEfficiency(10), 0);
    // With [B] off the coefficients do not matter.
    g.useEnergy = 0;
    EXPECT_EQ(g.TotalEfficiency(10), 100);
}

TEST(GammaDetectorModel, ANegativeCoefficientGivesItsOwnFiniteProduct)
{
    // a = -1.39905 (the options let a coefficient be negative) with the other
    // defaults: the energy efficiency is finite, -0.939 % at 1330 keV, and the
    // total is G times it / 100 as for any finite value, not a 0.
    GammaDetectorEfficiency g;
    g.coef[0] = -1.39905;
    const double e = g.EnergyEfficiency(1330);
    EXPECT_NEAR(e, -0.93907, 1e-4);
    EXPECT_DOUBLE_EQ(g.TotalEfficiency(1330), e);
    g.useGeometrical = 1;
    g.mode = 0;
    g.geometricalEfficiency = 2;
    EXPECT_DOUBLE_EQ(g.TotalEfficiency(1330), 2 * e / 100);
}

TEST(GammaDetectorModel, AssignCopiesEveryField)
{
    GammaDetectorEfficiency a, b;
    a.useGeometrical = 1;
    a.useEnergy = 0;
    for (int i = 0; i < 5; ++i) a.coef[i] = i + 0.5;
    a.area = 2;
    a.distance = 3;
    a.geometricalEfficiency = 4;
    a.mode = 1;
    a.threshold = 5;
    a.delay = 6;
    a.gate = 7;
    a.useTOFforZQ0 = 1;
    a.displayEnergy = 8;
    a.gammaPerFragment = 9;
    EXPECT_EQ(&b.Assign(a), &b);
    EXPECT_EQ(b.useGeometrical, 1);
    EXPECT_EQ(b.useEnergy, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.coef[i], i + 0.5);
    EXPECT_EQ(b.area, 2);
    EXPECT_EQ(b.distance, 3);
    EXPECT_EQ(b.geometricalEfficiency, 4);
    EXPECT_EQ(b.mode, 1);
    EXPECT_EQ(b.threshold, 5);
    EXPECT_EQ(b.delay, 6);
    EXPECT_EQ(b.gate, 7);
    EXPECT_EQ(b.useTOFforZQ0, 1);
    EXPECT_EQ(b.displayEnergy, 8);
    EXPECT_EQ(b.gammaPerFragment, 9);
}
