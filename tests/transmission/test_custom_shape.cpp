// The custom-shape degrader's arithmetic: the strip width, the bent-foil
// description of a thickness profile, the polynomial shape and the
// polynomial fit with its report, against hand values.
#include "transmission/custom_shape.h"

#include "core/distributions/distribution.h"
#include "optics/block_wedge.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <memory>

namespace {

TEST(CustomShape, TheStripIsAnEighthAQuarterOrAHalfOfTheStep)
{
    const struct
    {
        int intervals, divisor;
    } cases[] = {{16, 8}, {31, 8}, {32, 4}, {63, 4}, {64, 2}, {1024, 2}};
    for (const auto &c : cases) EXPECT_EQ(CustomStripDivisor(c.intervals), c.divisor) << c.intervals;
    // Trial step: the slope across two strips wins over 1e-4 of 1 g/cm2; a
    // missing angle counts as 0.1 mrad; never below 1e-10.
    EXPECT_DOUBLE_EQ(CustomTrialStep(1, 5, 2.5), 2 * std::tan(0.005) * 2.5);
    EXPECT_DOUBLE_EQ(CustomTrialStep(1, -777, 0.01), 1e-4);
    EXPECT_DOUBLE_EQ(CustomTrialStep(0, 0, 1), 1e-10);
}

// A profile of n intervals over -lower .. width - lower.
std::unique_ptr<DegraderProfile> Grid(int n, double lower, double width)
{
    auto p = std::make_unique<DegraderProfile>(1);
    p->Create(n, lower, width, true);
    return p;
}

// a0 + a1 x + a2 x^2 (mm, x in mm).
ProfilePolynom Quadratic(double a0, double a1, double a2)
{
    ProfilePolynom poly;
    poly.order = 2;
    poly.coef[0] = a0;
    poly.coef[1] = a1;
    poly.coef[2] = a2;
    return poly;
}

TEST(CustomShape, APolynomialGivesTheThicknessTangentsAndShiftedHeights)
{
    // t(x) = 2 - 0.01 x + 1e-4 x^2 mm on -20 .. 40 mm, 6 intervals of 10 mm:
    // 2.24, 2.11, 2, 1.91, 1.84, 1.79, 1.76 mm; minimum 1760 um at the right end.
    const auto grid = Grid(6, 20, 60);
    DegraderProfile &p = *grid;
    ProfilePolynom poly = Quadratic(2, -0.01, 1e-4);
    poly.coef[3] = 7; // above the order: not used
    EXPECT_FALSE(PolynomialShapeOf(p, poly));
    const double mm[7] = {2.24, 2.11, 2, 1.91, 1.84, 1.79, 1.76};
    double tangent[7], height[7];
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(p.Thickness->values[i], 1000 * mm[i], 1e-9) << i;
        tangent[i] = std::sqrt(std::pow(mm[i] / 1.76, 2) - 1); // tan(acos(r)) = sqrt(1/r^2 - 1)
        EXPECT_NEAR(p.Tangent->values[i], tangent[i], 1e-12) << i;
    }
    // The right end is the thinner: heights from there leftwards, 0 at it.
    height[6] = 0;
    for (int i = 5; i >= 0; --i) height[i] = height[i + 1] + (tangent[i] + tangent[i + 1]) / 2 * 10;
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(p.Height->values[i], height[i], 1e-9) << i;

    // A minimum inside, equal ends: the heights start at the first point;
    // t(x) = 1 + 1e-3 (x - 10)^2 is thinnest at 10 mm, where the foil lies flat.
    PolynomialShapeOf(p, Quadratic(1.1, -0.02, 1e-3));
    double lowest = 1e9;
    for (int i = 0; i < 7; ++i) lowest = std::min(lowest, p.Height->values[i]);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(p.Height->values[0], 0);
    EXPECT_EQ(p.Tangent->values[3], 0);
    EXPECT_NEAR(p.Tangent->values[0], std::sqrt(1.9 * 1.9 - 1), 1e-12);

    // A negative thickness is stored as 0 and flagged; its tangent is 0.
    EXPECT_TRUE(PolynomialShapeOf(p, Quadratic(0.5, 0.05, 0)));
    EXPECT_EQ(p.Thickness->values[0], 0); // 0.5 - 1 = -0.5 mm
    EXPECT_EQ(p.Tangent->values[0], 0);
    EXPECT_NEAR(p.Thickness->values[6], 2500, 1e-9);
}

TEST(CustomShape, TheFitReturnsTheCoefficientsOfAKnownShape)
{
    // 300 intervals of 1 mm over -150 .. 150; t = 3 + 0.02 x - 5e-5 x^2 mm.
    const auto grid = Grid(300, 150, 300);
    DegraderProfile &p = *grid;
    const ProfilePolynom truth = Quadratic(3, 0.02, -5e-5);
    PolynomialShapeOf(p, truth);
    ProfilePolynom poly;
    poly.order = 2;
    poly.coef[3] = 0;
    const CustomShapeFit fit = FitCustomShape(p, -30, 40, poly);
    ASSERT_EQ(fit.code, 1);
    EXPECT_EQ(fit.start, 120); // x = -30
    EXPECT_EQ(fit.stop, 190);  // x = 40
    EXPECT_EQ(fit.count, 71);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(poly.coef[k], truth.coef[k], 1e-9 * std::fabs(truth.coef[k])) << k;
    EXPECT_LT(fit.absRms, 1e-9);

    const QStringList lines = fit.report.split('\n');
    ASSERT_GE(lines.size(), 11 + 71);
    EXPECT_EQ(lines[0], "Polynom order : 2");
    EXPECT_EQ(lines[1], "Boundaries (mm):  Left=-30.0;   Right=40.0");
    EXPECT_EQ(lines[2], "Overcrossing with the distribution of the previous calculated custom shape");
    EXPECT_EQ(lines[3], "I_start=120;   I_stop=190;   N_points=71");
    EXPECT_TRUE(lines[4].startsWith("rms="));
    EXPECT_EQ(lines[5], "coef0 = +3.000000e+00  [mm^(+1)]");
    EXPECT_EQ(lines[6], "coef1 = +2.000000e-02  [mm^(+0)]");
    EXPECT_EQ(lines[7], "coef2 = -5.000000e-05  [mm^(-1)]");
    EXPECT_EQ(lines[8], QString(65, '-'));
    EXPECT_EQ(lines[9], "|  N  |   X (mm)   |   Y-old(mm)  |    Y-new(mm) |    dY (mm)   |");
    // Numbered from 1 whatever the first index: 3 + 0.02 (-30) - 5e-5 (900) = 2.355 mm.
    EXPECT_TRUE(lines[10].startsWith("|   1 |     -30.00 |  2.35500e+00 |  2.35500e+00 |")) << lines[10].toStdString();
    EXPECT_TRUE(lines[80].startsWith("|  71 |      40.00 |")) << lines[80].toStdString();
}

TEST(CustomShape, EachFitErrorLeavesThePolynomialAlone)
{
    const auto grid = Grid(16, 150, 300);
    DegraderProfile &p = *grid;
    PolynomialShapeOf(p, Quadratic(1, 0, 0));
    const struct
    {
        double left, right;
        int order, code;
    } cases[] = {
        {40, -30, 2, -1},     // right not above left
        {10, 10, 2, -1},      // equal
        {200, 400, 2, -2},    // the window lies beyond the profile
        {-400, -200, 2, -2},  // and before it
        {-10, 30, 2, -3},     // 2 points (x = 0, 18.75), order 2 needs 5
        {-150, 150, 4, 1},    // 17 points: enough for order 4 (at least 7)
    };
    for (const auto &c : cases) {
        ProfilePolynom poly;
        poly.order = c.order;
        for (int k = 0; k < 5; ++k) poly.coef[k] = 10 + k;
        const CustomShapeFit fit = FitCustomShape(p, c.left, c.right, poly);
        EXPECT_EQ(fit.code, c.code) << c.left << " " << c.right;
        if (c.code < 0) {
            for (int k = 0; k < 5; ++k) EXPECT_EQ(poly.coef[k], 10 + k) << c.left << " " << k;
        }
    }
    // A profile without a grid is not overcrossed.
    DegraderProfile empty(1);
    ProfilePolynom poly;
    EXPECT_EQ(FitCustomShape(empty, -30, 40, poly).code, -2);
}

} // namespace
