#include "core/distributions/math_helpers.h"
#include "core/distributions/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(InterpolateQuadratic, GuardsAndParabola)
{
    struct Case
    {
        double x1, y1, x2, y2, x3, y3, x, expected;
        const char *what;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 2, 5, 0.5, 1, "flat pair L-M stays flat"},
        {0, 1, 1, 1, 2, 5, 1.5, 3, "line through M and H: 1 + 4*0.5"},
        {1, 2, 1, 4, 3, 6, 2, 4.5, "merged (1,3) and (3,6): 3 + 1.5*1"},
        {3, 6, 1, 2, 1, 4, 2, 4.5, "same points in another order"},
        {0, 0, 1, 1, 2, 4, 3, 9, "parabola y = x^2 extrapolated"},
        {2, 4, 0, 0, 1, 1, 1.5, 2.25, "parabola from unordered points"},
        {0, 7, 1, 7, 2, 7, 5, 7, "all values equal"},
        {0, 1, 1, 2, 2, 3, 1, 2, "x on a node"},
        {1, 2, 1, 4, 1, 6, 2, 3, "all abscissae equal: the merged mean (vertical line)"},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(InterpolateQuadratic(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x), c.expected) << c.what;
    EXPECT_DOUBLE_EQ(InterpolateLinear(1, 2, 3, 6, 2), 4);
    EXPECT_DOUBLE_EQ(InterpolateLinear(1, 2, 1, 6, 2), 2);
}

// A table may keep the parabola of three points and evaluate it later only where InterpolateQuadratic
// takes that parabola itself: there the two must agree to the last bit, and the guards must refuse the
// points where InterpolateQuadratic does something else.
TEST(InterpolateQuadratic, PreparedPieceIsTheSameNumber)
{
    struct Points
    {
        double xl, yl, xm, ym, xh, yh;
        bool plain;
        const char *what;
    };
    const Points cases[] = {
        {0.001, 2.1e-4, 0.002, 3.9e-4, 0.005, 8.3e-4, true, "range table at its low end"},
        {340, 1801.5, 350, 1889.25, 360, 1978.125, true, "range table near 345 MeV/u"},
        {1801.5, 340, 1889.25, 350, 1978.125, 360, true, "its inverse"},
        {1, 2, 3, 7, 4, -5, true, "falling last point"},
        {0, 1, 1, 1, 2, 5, false, "flat pair L-M"},
        {0, 1, 1, 5, 2, 5, false, "flat pair M-H"},
        {0, 1, 0, 2, 2, 5, false, "coinciding abscissae"},
        {2, 1, 1, 2, 3, 5, false, "abscissae not rising"},
    };
    for (const Points &p : cases) {
        const QuadraticPiece q = QuadraticThrough(p.xl, p.yl, p.xm, p.ym, p.xh, p.yh);
        EXPECT_EQ(IsPlainQuadratic(p.xl, p.yl, p.xm, p.ym, p.xh, p.yh, q), p.plain) << p.what;
        if (!p.plain) continue;
        for (int k = 1; k < 40; ++k) {
            const double x = p.xl + (p.xh - p.xl) * (k / 37.0 - 0.02);
            if (x == p.xl || x == p.xm || x == p.xh) continue;
            EXPECT_EQ(QuadraticAt(q, x), InterpolateQuadratic(p.xl, p.yl, p.xm, p.ym, p.xh, p.yh, x))
                << p.what;
        }
    }
}

TEST(TableLookup, RangeAndInterpolation)
{
    // y = x^2 at x = 0..4; usable range is [0, 3] (up to pair N-2).
    const double table[] = {0, 0, 1, 1, 2, 4, 3, 9, 4, 16};
    EXPECT_EQ(TableLookup(-0.1, table, 5, false), -777);
    EXPECT_EQ(TableLookup(3.5, table, 5, false), -777);
    EXPECT_EQ(TableLookup(0, table, 5, false), 0);
    EXPECT_DOUBLE_EQ(TableLookup(0.5, table, 5, false), 0.5);  // j = 1: straight line
    EXPECT_DOUBLE_EQ(TableLookup(2.5, table, 5, false), 6.25); // parabola through pairs 1..3
    // y = e^x is linear in log: exact with log on.
    const double ex[] = {0, 1, 1, std::exp(1.0), 2, std::exp(2.0), 3, std::exp(3.0)};
    EXPECT_NEAR(TableLookup(1.3, ex, 4, true), std::exp(1.3), 1e-12);
}

TEST(ErrorFunction, AgainstAbramowitzStegunTable71)
{
    // Abramowitz & Stegun, Table 7.1 (erf to 10 places) and 7.1.28/eq. for erfc(5).
    struct Case
    {
        double x, erf, tol;
    };
    const Case cases[] = {
        {0.0, 0.0, 0},
        {0.02, 0.0225645747, 1e-9},
        {0.5, 0.5204998778, 1e-9},
        {0.55, 0.5633233663, 1e-4}, // between nodes: parabola through 0.4, 0.5, 0.6
        {1.0, 0.8427007929, 1e-9},
        {1.25, 0.9229001283, 1e-4},
        {2.0, 0.9953222650, 1e-9},
        {3.0, 0.9999779095, 1e-9},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(Erf(c.x), c.erf, c.tol) << c.x;
        EXPECT_NEAR(Erf(-c.x), -c.erf, c.tol) << c.x;
        EXPECT_NEAR(Erfc(c.x), 1 - c.erf, c.tol) << c.x;
        EXPECT_NEAR(Erfc(-c.x), 1 + c.erf, c.tol) << c.x;
    }
    EXPECT_EQ(Erf(25), 1);
    EXPECT_EQ(Erf(-25), -1);
    EXPECT_EQ(Erfc(25), 0);
    EXPECT_EQ(Erfc(-25), 2);
    EXPECT_NEAR(Erfc(5) / 1.5374597944e-12, 1, 1e-9);
    EXPECT_NEAR(Erfc(6.05) / std::erfc(6.05), 1, 1e-4); // log interpolation of the erfc table
    EXPECT_NEAR(Erf(4.5), 1 - std::erfc(4.5), 1e-15);
    // The whole tabulated range, up to the switch to the erfc table at 4.1
    // (three-point interpolation on steps of 0.02 and 0.1).
    for (double x = 0; x < 4.1; x += 0.0137) EXPECT_NEAR(Erf(x), std::erf(x), 1e-4) << x;
    // erfc: log interpolation, a straight line in the first interval 4.1..4.2 (0.2%).
    for (double x = 4.1; x < 19.9; x += 0.0731) EXPECT_NEAR(Erfc(x) / std::erfc(x), 1, 3e-3) << x;
}

// Erf and Erfc find their table node from the even spacing instead of searching, and take the parabolas of
// the nodes prepared once: the values must be those of the general table search on the same tables, on the
// nodes, a hair either side of them and between.
TEST(ErrorFunction, NodeFromSpacingGivesTheSearchedTableValues)
{
    std::vector<double> e, c;
    for (int i = 0; i < 70; ++i) {
        const double x = i <= 20 ? 0.02 * i : 0.4 + 0.1 * (i - 20);
        e.insert(e.end(), {x, std::erf(x)});
    }
    for (int i = 0; i < 160; ++i) {
        const double x = 4.1 + 0.1 * i;
        c.insert(c.end(), {x, std::erfc(x)});
    }
    std::vector<double> xs;
    for (int i = 0; i < 70; ++i)
        for (double d : {0.0, 1e-15, -1e-15, 1e-9, 0.004, 0.011}) xs.push_back(e[2 * i] + d);
    for (int i = 0; i < 160; ++i)
        for (double d : {0.0, 4e-15, -4e-15, 1e-9, 0.03, 0.07}) xs.push_back(c[2 * i] + d);
    for (double x = 0; x < 19.9; x += 0.00731) xs.push_back(x);
    for (double x : xs) {
        if (!(x >= 0 && x <= 19.9)) continue;
        if (x < 4.1) {
            const double t = TableLookup(x, e.data(), 70, false);
            EXPECT_EQ(Erf(x), t) << x;
            EXPECT_EQ(Erfc(x), 1.0 - t) << x;
            EXPECT_EQ(Erfc(-x), 1.0 + t) << x;
        } else {
            const double t = TableLookup(x, c.data(), 160, true);
            EXPECT_EQ(Erfc(x), t) << x;
            EXPECT_EQ(Erf(-x), -(1.0 - t)) << x;
            EXPECT_EQ(Erfc(-x), 2.0 - t) << x;
        }
    }
}

TEST(SmallHelpers, SumsPowersClampsRounding)
{
    EXPECT_EQ(QuadratureSum(3, 4, 0, 0), 5);
    EXPECT_NEAR(QuadratureSum(1e200, 0, 0, 0), 1e150, 1e136);
    EXPECT_EQ(QuadratureSum(0, 0, 0, 0), 0);
    EXPECT_EQ(AddSquare(2, 1), 5);
    EXPECT_EQ(AddSquare(0, 1), 1);
    const double c[] = {1, 0, 3};
    EXPECT_EQ(EvaluatePolynomial(2, 2, c), 13);
    EXPECT_EQ(EvaluatePolynomial(-1, 2, c), 0);
    double lo = 1, hi = 1;
    EXPECT_FALSE(ExtendRange(1, lo, hi));
    EXPECT_TRUE(ExtendRange(-2, lo, hi));
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(ClampInt(7, 0, 5), 5);
    EXPECT_EQ(ClampDouble(-1.5, 0, 5), 0);
    EXPECT_EQ(Sign(-4), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.26, 1), -1.2); // truncation of -12.1
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.26, 1), 1.3);
    double a = 1, b = 2;
    EXPECT_EQ(SwapDoublesReturnFirst(a, b), 1);
    EXPECT_EQ(a, 2);
    int32_t words[4] = {1, 2, 3, 4}, copy[4] = {};
    CopyWordsBytes(copy, words, 12);
    EXPECT_EQ(copy[2], 3);
    EXPECT_EQ(copy[3], 0);
    FillIntsBytes(words, 9, 8);
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(words[2], 3);
}

TEST(WeightedMean, StatisticsAndSpread)
{
    // Two measurements 1 +- 0.1 and 3 +- 0.1 of weight 1 (no weight errors).
    double r0[6] = {1, 1, 0.1, 0, 0, 0}, r1[6] = {3, 1, 0.1, 0, 0, 0};
    double *records[2] = {r0, r1};
    double out[WeightedMeanStatCount];
    // t_i = (1/2)(2 - v_i) = -+0.5, sum of squares 0.5.
    EXPECT_DOUBLE_EQ(WeightedMeanStatistics(records, 2, out), 0.5);
    EXPECT_DOUBLE_EQ(out[0], 2);
    EXPECT_DOUBLE_EQ(out[4], 1);
    EXPECT_DOUBLE_EQ(out[1], std::sqrt(2.0) / 2);
    EXPECT_DOUBLE_EQ(out[2], std::sqrt(0.01 + 0.01) / 2); // sqrt(sum (sigma w)^2) / W
    EXPECT_DOUBLE_EQ(out[5], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(r0[WmNormWeight], 0.5);
    EXPECT_EQ(out[3], -777);

    RandomState = 13;
    WeightedMeanSpread(records, 2, out);
    // The spread of the trial means is the propagated error of the mean.
    EXPECT_NEAR(out[8], 2, 0.01);
    EXPECT_NEAR(out[3], out[2], 0.05 * out[2]);
    EXPECT_NEAR(out[9], 1, 0.01);

    // Without any error every trial is the data itself: the spreads are 0,
    // not the rounding of 3000 equal terms summed and divided (0.1 and 0.7
    // leave 3e-16 in the mean and 1.5e-14 in the deviation that way).
    double e0[6] = {0.1, 1, 0, 0, 0, 0}, e1[6] = {0.7, 1, 0, 0, 0, 0};
    double *exact[2] = {e0, e1};
    double exactOut[WeightedMeanStatCount];
    WeightedMeanStatistics(exact, 2, exactOut);
    WeightedMeanSpread(exact, 2, exactOut);
    EXPECT_EQ(exactOut[3], 0);
    EXPECT_EQ(exactOut[7], 0);
    // No trial with a positive weight sum: nothing to average (0 / 0), the
    // trial statistics stay unknown.
    double n0[6] = {1, 1, 0, 5, 0, 0};
    double *negative[1] = {n0};
    double negativeOut[WeightedMeanStatCount];
    WeightedMeanStatistics(negative, 1, negativeOut);
    n0[WmWeight] = -1e6; // the spread's trials draw from this weight
    WeightedMeanSpread(negative, 1, negativeOut);
    EXPECT_EQ(negativeOut[8], -777);
    EXPECT_EQ(negativeOut[3], -777);

    double empty[WeightedMeanStatCount];
    EXPECT_EQ(WeightedMeanStatistics(records, 0, empty), -777);
    r0[WmWeight] = r1[WmWeight] = 0;
    EXPECT_EQ(WeightedMeanStatistics(records, 2, empty), 0); // last record's w v
    EXPECT_EQ(empty[0], -777);
}
