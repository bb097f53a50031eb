// The sector-element record in its four modes, its error bits with their
// substitutes, and the solid-angle functions, against hand calculations.
#include "optics/dipole_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const double Pi = std::acos(-1.0);
const double Deg = Pi / 180;
} // namespace

TEST(SectorElement, DefaultsAreABendingMagnetOfOneMetre)
{
    DipoleGeometry g;
    // 1 m bent by 19.0854 degrees: R = 1 / 0.333102 rad = 3.0021 m.
    EXPECT_EQ(g.flags, 0);
    EXPECT_EQ(g.mode, 0);
    EXPECT_NEAR(g.radius, 1 / (19.0854 * Deg), 1e-9);
    EXPECT_NEAR(g.radius, 3.0021, 5e-5);
    EXPECT_NEAR(g.h, 0.33310, 5e-6);
    EXPECT_NEAR(g.k2x, 0.11096, 5e-6); // h^2 with n = 0
    EXPECT_DOUBLE_EQ(g.k2x, g.h * g.h);
    EXPECT_EQ(g.k2y, 0);
    EXPECT_EQ(g.k2s, 0);
    EXPECT_EQ(g.SetDefaults(), 0);
    // The deflector's radius is its own input: the magnet's 3 m bending radius
    // does not become it. Mode 3 then bends 19.0854 degrees on 1 m.
    EXPECT_EQ(g.elRadius, 1);
    EXPECT_EQ(g.coef2x, 0);
    EXPECT_EQ(g.Calculate(3), 0);
    EXPECT_EQ(g.radius, 1);
    EXPECT_NEAR(g.length, 19.0854 * Deg, 1e-12);
    EXPECT_DOUBLE_EQ(g.k2x, 2); // cylindrical, v = 0: (2 - 0 - 0) / 1^2
    EXPECT_STREQ(DipoleGeometry::ModeName(3), "Electrostatic dipole");
    EXPECT_STREQ(DipoleGeometry::ShapeName(2), "Toroidal");
    EXPECT_STREQ(DipoleGeometry::ModeName(4), "");
}

TEST(SectorElement, QuadrupoleAndSextupoleStrengths)
{
    DipoleGeometry q;
    // 10 kG at a pole tip of 10 cm: a gradient of 1 T/cm = 10 T/m; over
    // Brho = 3.336 Tm, k^2 = 10 / 3.336 = 2.9976 m^-2.
    EXPECT_EQ(q.Calculate(1), DipoleGeometry::IndexNTooSmall); // n = 0
    EXPECT_NEAR(q.k2x, 2.9976, 5e-5);
    EXPECT_DOUBLE_EQ(q.k2y, -q.k2x);
    EXPECT_EQ(q.h, 1e-12);
    // With an index n the curvature is sqrt(|k2x / n|).
    q.n = 0.5;
    q.beta = 3;
    EXPECT_EQ(q.Calculate(1), 0);
    EXPECT_EQ(q.beta, 0);
    EXPECT_NEAR(q.h, std::sqrt(10 / 3.336 / 0.5), 1e-12);

    // Sextupole: k2s = 10 P / (a^2 Brho) = 10 * 8 / (4 * 2) = 10; h = |k2s / beta|^(1/3).
    DipoleGeometry s;
    s.aperture = 2;
    s.poleField = 8;
    s.brho = 2;
    s.beta = -1.25;
    s.n = 0.3;
    EXPECT_EQ(s.Calculate(2), 0);
    EXPECT_EQ(s.n, 0);
    EXPECT_DOUBLE_EQ(s.k2s, 10.0);
    EXPECT_EQ(s.k2x, 0);
    EXPECT_EQ(s.k2y, 0);
    EXPECT_NEAR(s.h, 2.0, 1e-12); // (10 / 1.25)^(1/3) = 2
}

TEST(SectorElement, EachFlagWithItsSubstitute)
{
    struct Case
    {
        const char *what;
        int mode;
        void (*spoil)(DipoleGeometry &);
        int flags;
        void (*check)(const DipoleGeometry &);
    };
    const Case cases[] = {
        {"aperture 0: a = 1e-5 cm", 1,
         [](DipoleGeometry &g) {
             g.aperture = 0;
             g.n = 1;
         },
         DipoleGeometry::ApertureTooSmall,
         [](const DipoleGeometry &g) { EXPECT_NEAR(g.k2x, 10 * 10 / (1e-5 * 3.336), 1e-3); }},
        {"Brho 0: 1/Brho = 1e5", 1,
         [](DipoleGeometry &g) {
             g.brho = 0;
             g.n = 1;
         },
         DipoleGeometry::BrhoTooSmall,
         [](const DipoleGeometry &g) { EXPECT_NEAR(g.k2x, 10 * 10 / (10 * 1e-5), 1e-6); }},
        {"pole field 0: +1e-5 kG", 1,
         [](DipoleGeometry &g) {
             g.poleField = 0;
             g.n = 1;
         },
         DipoleGeometry::PoleFieldTooSmall,
         [](const DipoleGeometry &g) { EXPECT_NEAR(g.k2x, 10 * 1e-5 / (10 * 3.336), 1e-15); }},
        {"negative pole field near 0: +1e-5 kG", 2,
         [](DipoleGeometry &g) {
             g.poleField = -1e-6;
             g.beta = 1;
         },
         DipoleGeometry::PoleFieldTooSmall, [](const DipoleGeometry &g) { EXPECT_GT(g.k2s, 0); }},
        {"length 0: L = 1e-5 m for the curvature", 0,
         [](DipoleGeometry &g) {
             g.length = 0;
             g.angle = 10;
         },
         DipoleGeometry::LengthTooSmall,
         [](const DipoleGeometry &g) {
             EXPECT_EQ(g.radius, 0);
             EXPECT_NEAR(g.h, 10 * 0.017453292519943 / 1e-5, 1e-6);
         }},
        {"angle 0: 1e-5 degrees for the radius, none in the curvature", 0,
         [](DipoleGeometry &g) {
             g.angle = 0;
             g.length = 2;
         },
         DipoleGeometry::AngleTooSmall,
         [](const DipoleGeometry &g) {
             EXPECT_DOUBLE_EQ(g.radius, 2 / 1.7453292519943003e-7);
             EXPECT_EQ(g.h, 0);
             EXPECT_EQ(g.k2x, 0);
             EXPECT_EQ(g.k2y, 0);
         }},
        {"n 0: h = 1e-12", 1, [](DipoleGeometry &g) { g.n = 0; }, DipoleGeometry::IndexNTooSmall,
         [](const DipoleGeometry &g) { EXPECT_EQ(g.h, 1e-12); }},
        {"beta 0: h = 1e-12", 2, [](DipoleGeometry &g) { g.beta = 0; }, DipoleGeometry::IndexBetaTooSmall,
         [](const DipoleGeometry &g) {
             EXPECT_EQ(g.h, 1e-12);
             EXPECT_NEAR(g.k2s, 10 * 10 / (100 * 3.336), 1e-12);
         }},
    };
    for (const Case &c : cases) {
        DipoleGeometry g;
        c.spoil(g);
        EXPECT_EQ(g.Calculate(c.mode), c.flags) << c.what;
        EXPECT_EQ(g.flags, c.flags) << c.what;
        c.check(g);
    }
    // A later usable calculation clears the bits.
    DipoleGeometry g;
    g.aperture = 0;
    g.Calculate(1);
    g.aperture = 5;
    g.n = 1;
    EXPECT_EQ(g.Calculate(1), 0);
}

TEST(SectorElement, NegativeAngleBendsTheOtherWay)
{
    DipoleGeometry g;
    g.angle = -19.0854;
    g.n = 0.5;
    EXPECT_EQ(g.Calculate(0), 0);
    EXPECT_NEAR(g.radius, 3.0021, 5e-5);
    EXPECT_NEAR(g.h, -0.33310, 5e-6);
    EXPECT_NEAR(g.k2x, 0.5 * 0.33310 * 0.33310, 1e-5);
    EXPECT_DOUBLE_EQ(g.k2x, g.k2y);
}

TEST(SectorElement, ElectrostaticShapes)
{
    // Spherical electrodes: n = 1, k2x = (2 - 0 - 1) / 1 = 1, k2y = 1;
    // cylindrical: n = 0, k2x = 2, k2y = 0.
    struct Case
    {
        int shape;
        double n, k2x, k2y, J, I;
    } cases[] = {{1, 1, 1, 1, -1, -0.5}, {0, 0, 2, 0, -7.0 / 3, 0}};
    for (const Case &c : cases) {
        DipoleGeometry g;
        g.h = 0.25;
        g.elRadius = 1;
        g.angle = 90;
        g.bendType = c.shape;
        EXPECT_EQ(g.Calculate(3), 0);
        EXPECT_EQ(g.n, c.n);
        EXPECT_DOUBLE_EQ(g.k2x, c.k2x);
        EXPECT_DOUBLE_EQ(g.k2y, c.k2y);
        EXPECT_DOUBLE_EQ(g.coef2x, c.J);
        EXPECT_DOUBLE_EQ(g.coef2y, c.I);
        EXPECT_NEAR(g.length, Pi / 2, 1e-12);
        EXPECT_EQ(g.h, 0.25); // left as it was
    }
    // Deflector radius 0: 1e-5 m stored back and taken as the bending radius;
    // toroidal radius 0: 1e-12 m.
    DipoleGeometry g;
    g.elRadius = 0;
    g.angle = 30;
    g.bendType = 2;
    g.torRadius = 0;
    g.Calculate(3);
    EXPECT_EQ(g.elRadius, 1e-5);
    EXPECT_EQ(g.radius, 1e-5);
    EXPECT_EQ(g.torRadius, 1e-12);
    EXPECT_NEAR(g.n, 1e7, 1e-3);
    EXPECT_NEAR(g.length, Pi / 6 * 1e-5, 1e-18);
}

// The toroidal shape passes into the cylinder (c = R / torRadius -> 0) and
// the sphere (c = 1): its coefficients are those shapes' there, where the
// formulas 2 (c - 1) and (5 c + 2) / 2 would give -2, 1 and 0, 3.5. (Its
// maps against traced rays: DeflectorTest.SecondOrderOfEveryShapeAgainstTracedRays.)
TEST(SectorElement, ToroidalCoefficientsPassIntoTheCylinderAndTheSphere)
{
    struct Case
    {
        double torRadius, n, J, I;
    } cases[] = {{1e14, 0, -7.0 / 3, 0}, {1, 1, -1, -0.5}};
    for (const Case &c : cases) {
        DipoleGeometry g;
        g.elRadius = 1;
        g.angle = 30;
        g.bendType = 2;
        g.torRadius = c.torRadius;
        g.Calculate(3);
        EXPECT_NEAR(g.n, c.n, 1e-12);
        EXPECT_NEAR(g.coef2x, c.J, 1e-12);
        EXPECT_NEAR(g.coef2y, c.I, 1e-12);
    }
}

TEST(SectorElement, UnknownModeChangesOnlyModeAndFlags)
{
    DipoleGeometry g;
    g.aperture = 0; // would raise flag 1 in modes 1 and 2
    g.Calculate(1);
    ASSERT_NE(g.flags, 0);
    DipoleGeometry before = g;
    EXPECT_EQ(g.Calculate(7), 0);
    EXPECT_EQ(g.mode, 7);
    EXPECT_EQ(g.flags, 0);
    const double kept[][2] = {{before.length, g.length},
                              {before.n, g.n},
                              {before.beta, g.beta},
                              {before.angle, g.angle},
                              {before.aperture, g.aperture},
                              {before.poleField, g.poleField},
                              {before.brho, g.brho},
                              {before.radius, g.radius},
                              {before.h, g.h},
                              {before.k2x, g.k2x},
                              {before.k2y, g.k2y},
                              {before.k2s, g.k2s},
                              {before.torRadius, g.torRadius},
                              {before.elRadius, g.elRadius},
                              {before.velocity, g.velocity},
                              {before.coef2x, g.coef2x},
                              {before.coef2y, g.coef2y}};
    for (const auto &k : kept) EXPECT_EQ(k[0], k[1]);
    EXPECT_EQ(before.bendType, g.bendType);
    EXPECT_EQ(before.secondOrder, g.secondOrder);
    EXPECT_EQ(g.CalcCurvature(), g.h);
}

TEST(SolidAngles, ConesBandsAndHalfAngles)
{
    // A cone of 100 mrad: 2 pi (1 - cos 0.1) sr = 31.39 msr.
    EXPECT_NEAR(ConeSolidAngle(0.1), 31.39, 5e-3);
    EXPECT_NEAR(SolidAngleFromHalfAngles(100, 100), 2 * Pi * (1 - std::cos(0.1)) * 1000, 1e-9);
    EXPECT_EQ(SolidAngleFromHalfAngles(0, 50), 0);
    EXPECT_EQ(SolidAngleFromHalfAngles(-3, 50), 0);
    EXPECT_NEAR(SolidAngleFromHalfAngles(4000, 4000), 4 * Pi * 1000, 1e-9);
    // Different half-widths: the geometric mean of the two cones' 1 - cos.
    EXPECT_NEAR(SolidAngleFromHalfAngles(100, 200),
                2 * Pi * std::sqrt((1 - std::cos(0.1)) * (1 - std::cos(0.2))) * 1000, 1e-9);
    // The band of polar angles 0..pi over all azimuths is the whole sphere;
    // a thin band at the equator is about its width times 2 pi.
    EXPECT_NEAR(BandSolidAngle(Pi / 2, Pi / 2, Pi), 4 * Pi * 1000, 1e-9);
    EXPECT_NEAR(BandSolidAngle(Pi / 2, 0.001, Pi), 2 * std::sin(0.001) * 2 * Pi * 1000, 1e-9);
    for (double t = 0.001; t <= Pi - 0.001; t += 0.0137)
        EXPECT_NEAR(ConeHalfAngle(ConeSolidAngle(t)), t, 1e-9) << t;
    EXPECT_NEAR(ConeHalfAngle(ConeSolidAngle(Pi - 0.001)), Pi - 0.001, 1e-9);
    EXPECT_EQ(ConeHalfAngle(-5), 0);
    EXPECT_EQ(ConeHalfAngle(0), 0);
    EXPECT_DOUBLE_EQ(ConeHalfAngle(20000), Pi);
}
