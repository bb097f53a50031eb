// The numbers of the target-and-wedge optimisation on stub rates: the grid,
// the rectangle of nuclei, the rate/purity decision of a point, the quality
// measures (checked against values worked out by hand) and the "_TW.fit"
// log, whose golden file was written from the hand values with printf.
#include "transmission/analysis/target_wedge.h"

#include "tests/support/file_size_limit.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(TargetWedgeGrid, StepsPointsAndAbsentWedges)
{
    const TargetWedgeAxis target{100, 200, 5}, wedge1{50, 150, 3}, wedge2{10, 30, 2};
    // Mode 0: target x first wedge; steps (max - min)/(K - 1), both ends on the grid.
    TargetWedgeGrid g = TargetWedgeGridFor(0, target, wedge1, wedge2, true, true);
    EXPECT_EQ(g.K1, 5);
    EXPECT_EQ(g.K2, 3);
    EXPECT_EQ(g.Count(), 15);
    EXPECT_DOUBLE_EQ(g.d1, 25);
    EXPECT_DOUBLE_EQ(g.d2, 50);
    EXPECT_DOUBLE_EQ(g.X1(4), 200);
    EXPECT_DOUBLE_EQ(g.X2(2), 150);
    // Point k = i*K2 + j.
    TargetWedgeScan scan;
    scan.Start(g);
    EXPECT_DOUBLE_EQ(scan.points[7].x1, 150); // i = 2
    EXPECT_DOUBLE_EQ(scan.points[7].x2, 100); // j = 1
    EXPECT_DOUBLE_EQ(scan.points[7].h1, 12.5);
    EXPECT_DOUBLE_EQ(scan.points[7].h2, 25);
    EXPECT_EQ(scan.points[7].rate, -777);
    EXPECT_EQ(scan.points[7].purity, -777);

    // Mode 0 without a first wedge scans the target alone.
    g = TargetWedgeGridFor(0, target, wedge1, wedge2, false, true);
    EXPECT_EQ(g.K1, 5);
    EXPECT_EQ(g.K2, 1);
    // Mode 1: first wedge x second wedge; a missing one gives its axis one point.
    g = TargetWedgeGridFor(1, target, wedge1, wedge2, true, true);
    EXPECT_EQ(g.K1, 3);
    EXPECT_EQ(g.K2, 2);
    EXPECT_DOUBLE_EQ(g.d2, 20);
    EXPECT_EQ(TargetWedgeGridFor(1, target, wedge1, wedge2, true, false).K2, 1);
    EXPECT_EQ(TargetWedgeGridFor(1, target, wedge1, wedge2, false, true).K1, 1);

    // One step: a single point at the minimum, the step the range (max(K - 1, 1) = 1).
    g = TargetWedgeGridFor(0, TargetWedgeAxis{100, 140, 1}, wedge1, wedge2, false, false);
    EXPECT_EQ(g.Count(), 1);
    EXPECT_DOUBLE_EQ(g.X1(0), 100);
    EXPECT_DOUBLE_EQ(g.d1, 40);
    // A step below 1e-10 is taken as 1 (half-cell 0.5).
    g = TargetWedgeGridFor(0, TargetWedgeAxis{100, 100, 1}, wedge1, wedge2, false, false);
    EXPECT_DOUBLE_EQ(g.d1, 1);

    EXPECT_EQ(TargetWedgeVariableName(0, 0), "Target");
    EXPECT_EQ(TargetWedgeVariableName(0, 1), "Wedge");
    EXPECT_EQ(TargetWedgeVariableName(1, 0), "Wedge1");
    EXPECT_EQ(TargetWedgeVariableName(1, 1), "Wedge2");
}

TEST(TargetWedgeRectangle, CornersLimitedByTheReferenceNucleus)
{
    struct Case
    {
        int Z, N, dP, dN, refZ, refN;
        bool fusion;
        TargetWedgeArea expected;
    } cases[] = {
        // 132Sn (Z 50, N 82) from 238U: nothing limits.
        {50, 82, 3, 3, 92, 146, false, {47, 53, 79, 85}},
        // Near the projectile 48Ca: Z + dP and N + dN stop at the beam + 2.
        {19, 28, 3, 3, 20, 28, false, {16, 22, 25, 30}},
        // Fusion-evaporation: the compound itself is the limit.
        {19, 28, 3, 3, 20, 28, true, {16, 20, 25, 28}},
        // Light fragment: the lower corner stays at 1.
        {2, 1, 3, 3, 20, 28, false, {1, 5, 1, 4}},
        // dP = dN = 0: the fragment alone.
        {50, 82, 0, 0, 92, 146, false, {50, 50, 82, 82}},
    };
    for (const Case &c : cases) {
        const TargetWedgeArea a = TargetWedgeRectangle(c.Z, c.N, c.dP, c.dN, c.refZ, c.refN, c.fusion);
        EXPECT_EQ(a.zLow, c.expected.zLow) << c.Z << " " << c.N;
        EXPECT_EQ(a.zHigh, c.expected.zHigh) << c.Z << " " << c.N;
        EXPECT_EQ(a.nLow, c.expected.nLow) << c.Z << " " << c.N;
        EXPECT_EQ(a.nHigh, c.expected.nHigh) << c.Z << " " << c.N;
    }
}

// A 2 x 2 scan, target 100..200, wedge 50..150, with stub rates:
//   k 0: rate 1000 of 2000     k 1: below the threshold (no row)
//   k 2: rate 100 of 200       k 3: rate 500 of 500 (purity 1)
TargetWedgeScan StubScan(double threshold = 1e-3)
{
    TargetWedgeScan scan;
    scan.Start(TargetWedgeGridFor(0, {100, 200, 2}, {50, 150, 2}, {0, 0, 1}, true, false));
    const double rates[4] = {1000, 1e-4, 100, 500}, totals[4] = {2000, 300, 200, 500};
    const double angles[4] = {12.5, 12.5, 25, 25};
    for (int k = 0; k < 4; ++k) {
        scan.points[k].wedgeAngle = angles[k];
        scan.TakeRate(k, true, rates[k], totals[k], threshold);
    }
    return scan;
}

TEST(TargetWedgeScan, RateDecisionAndQualitiesAgainstHandValues)
{
    TargetWedgeScan scan = StubScan();
    EXPECT_EQ(scan.points[1].rate, -777);
    EXPECT_EQ(scan.points[1].purity, -777);
    ASSERT_TRUE(scan.HasResult());
    scan.ComputeQualities(1, 1, 0.1);
    // RateN = log10(10 Rate / 1000): 1 at the maximum, 0 at a tenth of it,
    // negative below; PurityN = Purity / 1 (k 3 is pure).
    EXPECT_DOUBLE_EQ(scan.RateN(scan.points[0]), 1);
    EXPECT_NEAR(scan.RateN(scan.points[2]), 0, 1e-15);
    TargetWedgePoint low = scan.points[2];
    low.rate = 10;
    EXPECT_NEAR(scan.RateN(low), -1, 1e-15);
    EXPECT_DOUBLE_EQ(scan.PurityN(scan.points[0]), 0.5);
    // Hand values: IP = a b, Combined = a + b + 0.1 a b.
    EXPECT_DOUBLE_EQ(scan.points[0].ip, 0.5);
    EXPECT_DOUBLE_EQ(scan.points[0].combined, 1.55);
    const double a3 = 0.698970004336019; // log10(5)
    EXPECT_NEAR(scan.points[3].ip, a3, 1e-12);
    EXPECT_NEAR(scan.points[3].combined, a3 + 1 + 0.1 * a3, 1e-12);
    EXPECT_EQ(scan.points[1].ip, -777);
    EXPECT_EQ(scan.points[1].combined, -777);
    // Other weights move the Combined maximum: intensity alone favours k 0.
    TargetWedgeScan intensityOnly = StubScan();
    intensityOnly.ComputeQualities(1, 0, 0);
    EXPECT_EQ(intensityOnly.trackers[TWCombined].maximumIndex, 0);
    EXPECT_EQ(scan.trackers[TWCombined].maximumIndex, 3);
    EXPECT_EQ(scan.trackers[TWTotal].maximumIndex, 0);
    EXPECT_DOUBLE_EQ(scan.trackers[TWTotal].maximum, 2000);

    // The threshold, a missing result row, a total not above it, and a rate of 1e50 or more give no rate.
    struct Case
    {
        bool found;
        double value, total, threshold;
        bool taken;
    } cases[] = {
        {true, 5, 10, 1, true},        {true, 1, 10, 1, false}, {false, 5, 10, 1, false}, {true, 5, 0.5, 1, false},
        {true, 1e50, 2e50, 1, false},  {true, 1e-49, 1, 0, true}, {true, 1e-51, 1, 0, false},
    };
    for (const Case &c : cases) {
        TargetWedgeScan one;
        one.Start(TargetWedgeGridFor(0, {1, 2, 1}, {0, 0, 1}, {0, 0, 1}, false, false));
        EXPECT_EQ(one.TakeRate(0, c.found, c.value, c.total, c.threshold), c.taken) << c.value << " " << c.total;
        EXPECT_EQ(one.points[0].rate > 0, c.taken);
        EXPECT_EQ(one.HasResult(), c.taken);
    }
}

TEST(TargetWedgeLog, GoldenFileOfATwoByTwoRun)
{
    TargetWedgeScan scan = StubScan();
    scan.ComputeQualities(1, 1, 0.1);
    QFile golden(QString(WAVO_SOURCE_DIR) + "/tests/transmission/data/target_wedge_2x2.fit");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(TargetWedgeLog(scan, "Target", "Wedge").toStdString(), golden.readAll().toStdString());
}

TEST(TargetWedgeLog, AfterAStopOnlyTheStatisticsWithEmptyQualityTrackers)
{
    TargetWedgeScan scan = StubScan();
    scan.stopped = true; // qualities are not computed after a stop
    const std::string log = TargetWedgeLog(scan, "Wedge1", "Wedge2").toStdString();
    const std::string expected = "\n=============== statistics ==================\n\n"
                                 "model    \tmaximum     \tWedge1    \tWedge2      \tindex\n"
                                 "Intensity\t1.000e+03 \t1.000e+02 \t5.000e+01 \t0\n"
                                 "Purity   \t1.000e+00 \t2.000e+02 \t1.500e+02 \t3\n"
                                 "IP       \t-1.000e+50\t0.000e+00 \t0.000e+00 \t-1\n"
                                 "Combined \t-1.000e+50\t0.000e+00 \t0.000e+00 \t-1\n"
                                 "\n\n=============== for combined plot ==================\n\n"
                                 "model    \tIntensity     \tPurity     \tIP\n";
    EXPECT_EQ(log, expected);
}

TEST(TargetWedgeLog, WrittenAnewAndFailuresReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TargetWedgeScan scan = StubScan();
    scan.ComputeQualities(1, 1, 0.1);
    const QByteArray text = TargetWedgeLog(scan, "Target", "Wedge");
    const QString path = dir.filePath("run_TW.fit");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4000, 'x')); // a longer earlier log
    }
    ASSERT_TRUE(WriteTargetWedgeLog(path, text));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), text);
    // No folder to create it in, and a disk that fills up half-way.
    EXPECT_FALSE(WriteTargetWedgeLog(dir.filePath("missing/run_TW.fit"), text));
    {
        const FileSizeLimit full(100);
        EXPECT_FALSE(WriteTargetWedgeLog(dir.filePath("full_TW.fit"), text));
    }
}

TEST(TargetWedgeMap, FiveMapsWithoutUnsetCellsAndMarkersAtTheMaximum)
{
    TargetWedgeScan scan = StubScan();
    scan.ComputeQualities(1, 1, 0.1);
    struct Case
    {
        const char *title;
        int best; // the point of the map's maximum (hand values above)
        size_t cells;
        bool log;
    } cases[] = {
        {"Target & Wedge plot: Intensity", 0, 3, false}, {"Target & Wedge plot: Purity", 3, 3, false},
        {"Target & Wedge plot: log10(I)*P", 3, 3, false}, {"Target & Wedge plot: Combined", 3, 3, false},
        {"Target & Wedge plot: Total Rate", 0, 4, true}, // k 1 has a total but no rate
    };
    for (int m = 0; m < 5; ++m) {
        const TargetWedgeMap map = TargetWedgeMapOf(scan, m, 0);
        EXPECT_EQ(map.title, cases[m].title);
        EXPECT_EQ(map.cells.size(), cases[m].cells) << cases[m].title;
        EXPECT_EQ(map.logarithmic, cases[m].log);
        const TargetWedgePoint &p = scan.points[cases[m].best];
        EXPECT_DOUBLE_EQ(map.xMarker, p.x1) << cases[m].title;
        EXPECT_DOUBLE_EQ(map.yMarker, p.x2) << cases[m].title;
        EXPECT_DOUBLE_EQ(map.xMarkerHalf, 50); // half of the 100 mg/cm2 step
        EXPECT_DOUBLE_EQ(map.yMarkerHalf, 50);
        for (const TargetWedgeCell &c : map.cells) EXPECT_NE(c.value, -777);
    }
    const TargetWedgeMap map = TargetWedgeMapOf(scan, 0, 0);
    EXPECT_EQ(map.xTitle, "Target thickness (mg/cm2)");
    EXPECT_EQ(map.yTitle, "Wedge thickness (mg/cm2)");
    // Ranges: the cells' outer edges, not below 0.
    EXPECT_DOUBLE_EQ(map.xLow, 50);
    EXPECT_DOUBLE_EQ(map.xHigh, 250);
    EXPECT_DOUBLE_EQ(map.yLow, 0);
    EXPECT_DOUBLE_EQ(map.yHigh, 200);
    EXPECT_EQ(TargetWedgeMapOf(scan, 3, 1).title, "Wedge1 & Wedge2 plot: Combined");
    EXPECT_EQ(TargetWedgeGridLine(20, 15, 3, 2, 1, 1, 0.1),
              "NofT=20; &nbsp; NofW=15; &nbsp; dP=3; &nbsp; dN=2; &nbsp; Weights: 1.00  1.00  0.10");
}

TEST(TargetWedgeAngle, RecomputedOrScaledWithThickness)
{
    // Recompute (option 0): the angle of the desired profile, -777 read as 0.
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(0, 0, 3.5, 7.25, 1, 100, 200), 3.5);
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(0, 1, 3.5, 7.25, 1, 100, 200), 7.25);
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(0, 0, -777, 7.25, 1, 100, 200), 0);
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(0, 1, 3.5, -777, 1, 100, 200), 0);
    // Scaled: an achromatic wedge's angle follows thickness / initial thickness.
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(1, 0, 3.5, 7.25, 4, 100, 250), 10);
    // Monochromatic, or no initial thickness: the initial angle stays.
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(1, 1, 3.5, 7.25, 4, 100, 250), 4);
    EXPECT_DOUBLE_EQ(TargetWedgeAngle(1, 0, 3.5, 7.25, 4, 0, 250), 4);
}

} // namespace
