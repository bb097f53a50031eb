// The compensating dipole's inclination search: the minimum of a sampled
// curve (end points, exact zeros, zero crossings, one-signed vertices), the
// scan over the inclination on the dipole alone and behind a sector dipole,
// checked against first-order matrices multiplied here (K. L. Brown,
// SLAC-75), and what the scan leaves behind. Also the readings of the
// gas-filled separator's editor.
#include "core/nuclei/kinematics.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"
#include "optics/block_optic.h"
#include "optics/compensating_dipole_search.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const double Pi = std::acos(-1.0);
double Rad(double degrees)
{
    return degrees * Pi / 180;
}

// A curve of 101 points on [0, 1] sampled from f.
distribution Sampled(const std::function<double(double)> &f)
{
    distribution d(0, 1, 100, "c", "c");
    for (int i = 0; i <= 100; ++i) d.values[i] = f(d.Abscissa(i));
    d.ResetStatistics();
    return d;
}

TEST(CompensatingDipoleMinimum, EndPointsZerosCrossingsAndVertices)
{
    const struct
    {
        const char *what;
        std::function<double(double)> f;
        double angle, value;
    } cases[] = {
        // Smallest at the last point: that point, signed.
        {"falling to the end", [](double x) { return 2 - x; }, 1, 1},
        {"negative at the end", [](double x) { return -2 + x; }, 1, -1},
        // A tie: the first point wins.
        {"flat", [](double) { return 2.0; }, 0, 2},
        // Exactly 0 at a grid point.
        {"zero on the grid", [](double x) { return x - 0.37; }, 0.37, 0},
        // A straight crossing between points: the interpolated zero.
        {"crossing", [](double x) { return x - 0.375; }, 0.375, 0},
        // One sign: the parabola's vertex, its value (a parabola is exact).
        {"positive parabola", [](double x) { return (x - 0.333) * (x - 0.333) + 0.5; }, 0.333, 0.5},
        // A negative curve is reported by its size.
        {"negative parabola", [](double x) { return -(x - 0.333) * (x - 0.333) - 0.5; }, 0.333, 0.5},
    };
    for (const auto &c : cases) {
        const distribution d = Sampled(c.f);
        double angle = -1, value = -1;
        D6CurveMinimum(d, angle, value);
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.what;
        EXPECT_NEAR(value, c.value, 1e-9) << c.what;
    }
}

class CompensatingDipoleSearch : public FactoryChainTest
{
protected:
    static BLOCK_D6 *D6()
    {
        return static_cast<BLOCK_D6 *>(MakeBlock(BLOCK::CompensatingDipole, "D6", nullptr));
    }
};

TEST_F(CompensatingDipoleSearch, TheRangeIsPutInOrder)
{
    BLOCK_D6 *d6 = D6();
    const struct
    {
        double min, max, orderedMin, orderedMax;
    } cases[] = {{0, 25, 0, 25}, {25, 0, 0, 25}, {7, 7, 7, 8}, {-3, -10, -10, -3}};
    for (const auto &c : cases) {
        d6->MinAngle = c.min;
        d6->MaxAngle = c.max;
        OrderInclinationRange(*d6);
        EXPECT_EQ(d6->MinAngle, c.orderedMin) << c.min << " " << c.max;
        EXPECT_EQ(d6->MaxAngle, c.orderedMax) << c.min << " " << c.max;
    }
}

TEST_F(CompensatingDipoleSearch, AloneTheDipoleIsASectorMagnet)
{
    BLOCK_D6 *d6 = D6();
    // The default geometry: L1 = L2 = 0.4 m, 5 degrees, circular face:
    // d = L2 cos 5, chord = sqrt((d tan 5)^2 + (L1 + d)^2) = 0.79908 m,
    // radius = chord / (2 sin 2.5) = 9.1615 m, arc = radius * 5 pi / 180.
    const double d = 0.4 * std::cos(Rad(5));
    const double chord = std::hypot(d * std::tan(Rad(5)), 0.4 + d);
    EXPECT_NEAR(d6->Radius, chord / (2 * std::sin(Rad(2.5))), 1e-12);
    EXPECT_NEAR(d6->Radius, 9.1615, 1e-4);
    EXPECT_NEAR(d6->length, 0.79949, 1e-5);
    d6->SecondOrderOn = 1;
    d6->CalcDipoleMatrix(1);
    RecalcBlockOptics();
    const double before = d6->Maps.Cumulative(0, 5);

    D6Search search;
    ASSERT_TRUE(SearchInclination(*d6, d6, search));
    for (int p = 0; p < D6ParameterCount; ++p) {
        ASSERT_TRUE(search.curves[p]);
        EXPECT_EQ(search.curves[p]->n, 100);
        EXPECT_EQ(search.curves[p]->first, 0);
        EXPECT_EQ(search.curves[p]->last, 25);
    }
    // X/X = cos(theta) falls all the way: its smallest value is at 25 deg.
    EXPECT_NEAR(search.minimumAngle[0], 25, 1e-12);
    EXPECT_NEAR(search.minimumValue[0], std::cos(Rad(25)), 1e-9);
    EXPECT_NEAR(search.curves[0]->values[40], std::cos(Rad(10)), 1e-9);
    // Y/Y of a sector magnet without field index is 1 everywhere.
    EXPECT_NEAR(search.minimumValue[4], 1, 1e-12);
    EXPECT_NEAR(search.low[0], std::cos(Rad(25)), 1e-9);
    EXPECT_NEAR(search.high[0], 1, 1e-9);
    // The inclination, the order and the chain are as before.
    EXPECT_EQ(d6->InclinationAngle, 5);
    EXPECT_EQ(d6->SecondOrderOn, 1);
    EXPECT_EQ(d6->Maps.SecondOrder, 1);
    EXPECT_NEAR(d6->Angle, 5, 1e-12);
    EXPECT_DOUBLE_EQ(d6->Maps.Cumulative(0, 5), before);
}

TEST_F(CompensatingDipoleSearch, BehindASectorDipoleTheDispersionCrossesZero)
{
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D", nullptr));
    d->Radius = 3;
    d->Angle = -5;
    d->SetConstructionMode(1);
    d->CalcDipoleMatrix(0);
    BLOCK_D6 *d6 = D6();

    // Brown's first-order matrices (SLAC-75): a sector of radius rho and
    // signed angle a has R11 = cos a, R12 = rho sin|a|, R16 = rho (1 - cos a)
    // sgn a, R26 = sin a. X/D of the pair in mm/% (10 per m per unit).
    const auto xd = [](double degrees) {
        const double t = Rad(degrees), dd = 0.4 * std::cos(t);
        const double r = std::hypot(dd * std::tan(t), 0.4 + dd) / (2 * std::sin(t / 2));
        const double a = Rad(-5);
        const double d16 = -3 * (1 - std::cos(a)), d26 = std::sin(a);
        return 10 * (std::cos(t) * d16 + r * std::sin(t) * d26 + r * (1 - std::cos(t)));
    };
    double lo = 5, hi = 20;
    for (int i = 0; i < 60; ++i) {
        const double m = 0.5 * (lo + hi);
        (xd(lo) * xd(m) <= 0 ? hi : lo) = m;
    }
    EXPECT_NEAR(lo, 11.57, 0.01);

    D6Search search;
    ASSERT_TRUE(SearchInclination(*d6, d6, search));
    EXPECT_NEAR(search.minimumAngle[2], lo, 0.05);
    EXPECT_EQ(search.minimumValue[2], 0);
    // The scanned curve is the product of the two matrices (an inclination
    // of 0 bends by 0.001 degrees).
    for (int i : {0, 30, 77, 100})
        EXPECT_NEAR(search.curves[2]->values[i], xd(i == 0 ? 0.001 : 0.25 * i), 1e-6) << i;
}

TEST_F(CompensatingDipoleSearch, WithoutAnOpticalBlockNothingHappens)
{
    BLOCK_D6 *d6 = D6();
    d6->InclinationAngle = 7;
    D6Search search;
    EXPECT_FALSE(SearchInclination(*d6, TargetBlock, search));
    EXPECT_FALSE(SearchInclination(*d6, nullptr, search));
    EXPECT_EQ(d6->InclinationAngle, 7);
    EXPECT_FALSE(search.curves[0]);
}

// ---------------------------------------------------------------------------
// The gas-filled separator's readings

TEST_F(CompensatingDipoleSearch, GasReadingsAreTheRigiditiesOfBothChargesAtTheExit)
{
    EnergyAfterService = LinearLoss;
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->SetBrho(1.0);
    auto *g = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr));
    g->electrons = 2;
    const Creglage &f = *SettingFragment; // 42S
    const GasSeparatorReadings r = g->Readings(f);
    // Entrance from the dipole's momentum for q = 16; exit 0.01 MeV/u less
    // per mg/cm2 of gas.
    const double exit = f.EnergyFromMomentum(MomentumFromBrho(1.0, 16), 0) - 0.01 * g->Thickness(3);
    EXPECT_NEAR(r.exitEnergy, exit, 1e-9);
    EXPECT_DOUBLE_EQ(r.thickness, g->Thickness(3));
    EXPECT_GT(r.meanCharge, 0);
    EXPECT_EQ(r.meanCharge, g->SettingMeanCharge);
    // By hand: Brho = 3.107129578 M(q) beta gamma / q, beta gamma =
    // sqrt(t (t + 2)), t = E / 931.49410242 MeV (CODATA 2018).
    const double t = exit / 931.49410242, bg = std::sqrt(t * (t + 2));
    EXPECT_NEAR(r.brhoSetCharge, 3.107129578 * f.IonMass(14) * bg / 14, 1e-6 * r.brhoSetCharge);
    const double q = r.meanCharge;
    EXPECT_NEAR(r.brhoMeanCharge, 3.107129578 * f.IonMass(int(q)) * bg / q, 1e-6 * r.brhoMeanCharge);

    // Without gas: no thickness, the stored mean charge stays.
    g->SettingMeanCharge = 7.5;
    g->SetGasMode(0);
    const GasSeparatorReadings off = g->Readings(f);
    EXPECT_EQ(off.thickness, 0);
    EXPECT_EQ(off.meanCharge, 7.5);
    EXPECT_NEAR(off.exitEnergy, f.EnergyFromMomentum(MomentumFromBrho(1.0, 16), 0), 1e-9);
}

} // namespace
