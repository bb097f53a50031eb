// Sigma-point tracker: energies, transport through a first-order map as
// momentum deviations, repair of crossed outer points and the cuts at slits.
#include "core/nuclei/element.h"
#include "optics/matrix.h"
#include "transmission/sigma_point_tracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const Creglage &Ion()
{
    static const Creglage ion(16, 26, 16);
    return ion;
}
double P(double E)
{
    return Ion().MomentumFromEnergy(E, 0);
}
} // namespace

TEST(SigmaPointTracker, StartSetEnergiesAndWidths)
{
    SigmaPointTracker t(Ion(), 2, 3, 100, 60);
    // The constructor does not clamp; SetEnergies does.
    EXPECT_EQ(t.lower3.pointEnergy, -80);
    EXPECT_EQ(t.upper3.pointEnergy, 280);
    EXPECT_EQ(t.lower1.x, -1e-10);
    EXPECT_EQ(t.upper3.y, 3e-10);
    EXPECT_EQ(t.width.x, 2);
    EXPECT_EQ(t.width.y, 3);
    t.SetEnergies(1, 0.6);
    EXPECT_DOUBLE_EQ(t.lower1.pointEnergy, 0.4);
    EXPECT_EQ(t.lower3.pointEnergy, 0);
    EXPECT_DOUBLE_EQ(t.upper3.pointEnergy, 2.8);
    EXPECT_DOUBLE_EQ(t.width.pointEnergy, 0.6);
    t.SetEnergies(1, -2);
    EXPECT_EQ(t.width.pointEnergy, 0);
    EXPECT_EQ(t.lower1.pointEnergy, 3);

    // Sigmas: the width term with the inner distance over 2.356.
    SigmaPointTracker s(Ion(), 0.3, 0, 50, 1);
    s.width.pointEnergy = 0.5;
    EXPECT_NEAR(s.SigmaE(), std::hypot(0.5, 2 / 2.356), 1e-12);
    EXPECT_NEAR(s.LowerEnergy(), 50 - s.SigmaE(), 1e-12);
    EXPECT_NEAR(s.UpperEnergy(), 50 + s.SigmaE(), 1e-12);
    s.ShiftX(4);
    EXPECT_NEAR(s.SigmaX(), 0.3, 1e-9);
    EXPECT_NEAR((s.lower1.x + s.upper1.x) / 2, 4, 1e-12);
    EXPECT_EQ(s.width.x, 0.3);
    EXPECT_NEAR(s.MomentumSpread(), P(50.5) - P(50), 1e-9);
}

TEST(SigmaPointTracker, TransportAsMomentumDeviations)
{
    SigmaPointTracker t(Ion(), 1, 2, 100, 2);
    t.ShiftX(0.5);
    OPTICAL_MATRIX R;
    R.SetIdentity();
    R(0, 0) = -0.8;
    R(0, 5) = 20; // mm per per cent
    R(2, 2) = 1.5;
    R(2, 5) = -3;
    // No reference momentum: nothing moves.
    for (double pRef : {0.0, -10.0}) {
        t.Transport(R, pRef);
        EXPECT_EQ(t.lower1.x, 0.5 - 1e-10);
        EXPECT_EQ(t.width.x, 1);
    }
    const double pRef = P(100);
    const double d = (P(98) - pRef) / pRef * 100;
    t.Transport(R, pRef);
    EXPECT_NEAR(t.lower1.x, -0.8 * (0.5 - 1e-10) + 20 * d, 1e-9);
    EXPECT_NEAR(t.lower1.y, 1.5 * -1e-10 - 3 * d, 1e-9);
    const double dW = 0; // the width point carries no energy width yet
    EXPECT_NEAR(t.width.x, std::hypot(-0.8 * 1, 20 * dW), 1e-12);
    EXPECT_NEAR(t.width.y, 3, 1e-12);
    // The outer points stay outside the inner ones.
    EXPECT_LT(t.lower3.x, t.lower1.x);
    EXPECT_GT(t.upper3.x, t.upper1.x);
}

TEST(SigmaPointTracker, MonoenergeticStartKeepsItsOrder)
{
    SigmaPointTracker t(Ion(), 0, 0, 80, 0);
    for (SigmaPoint *p : {&t.lower1, &t.upper1, &t.lower3, &t.upper3}) EXPECT_EQ(p->pointEnergy, 80);
    OPTICAL_MATRIX R;
    R.SetIdentity();
    R(0, 5) = 15;
    t.Transport(R, P(80));
    EXPECT_LT(t.lower3.x, t.lower1.x);
    EXPECT_LT(t.lower1.x, t.upper1.x);
    EXPECT_LT(t.upper1.x, t.upper3.x);
    EXPECT_EQ(t.lower3.xRepaired + t.upper3.xRepaired, 0);
}

TEST(SigmaPointTracker, CrossedOuterPointsAreRepaired)
{
    SigmaPointTracker t(Ion(), 0, 0, 100, 2);
    // x rises with the energy; P(-3) crossed inside the inner pair.
    t.lower1.x = -1;
    t.upper1.x = 1;
    t.lower3.x = 0.5;
    t.upper3.x = 3;
    t.RepairCrossings();
    EXPECT_EQ(t.lower3.xRepaired, 1);
    EXPECT_EQ(t.upper3.xRepaired, 0);
    const double expected = -1 + 2 * (P(94) - P(98)) / (P(102) - P(98));
    EXPECT_NEAR(t.lower3.x, expected, 1e-12);
    EXPECT_LT(t.lower3.x, -1);

    // An untrusted low energy side: only the high side is repaired.
    SigmaPointTracker u(Ion(), 0, 0, 100, 2);
    u.lower3.pointEnergy = 99; // above P(-1)
    u.lower1.y = -1;
    u.upper1.y = 1;
    u.lower3.y = 0.2;
    u.upper3.y = 0.7;
    u.RepairCrossings();
    EXPECT_EQ(u.lower3.y, 0.2);
    EXPECT_EQ(u.upper3.yRepaired, 1);
    EXPECT_GT(u.upper3.y, 1);
    // Both sides untrusted: nothing.
    u.upper3.pointEnergy = 101;
    u.upper3.y = 0.7;
    u.upper3.yRepaired = 0;
    u.RepairCrossings();
    EXPECT_EQ(u.upper3.y, 0.7);
}

TEST(SigmaPointTracker, SlitBesideTheBeamAndNarrowSlit)
{
    // Order of the arrays: P(-1), P(+1), P(-3), P(+3). The whole beam below a
    // 0.4 mm slit, which is treated as 1.4 mm wide (-0.3 .. 1.1).
    double position[4] = {-10, -8, -12, -6};
    double other[4] = {1, 2, 0, 3};
    double momenta[4] = {100, 110, 90, 120};
    EXPECT_TRUE(CutPlaneAtSlit(position, other, momenta, false, false, 0.6, 0.2, 0.05));
    EXPECT_NEAR(position[2], -0.8, 1e-12);
    EXPECT_NEAR(position[0], -0.5, 1e-12);
    EXPECT_NEAR(position[1], -0.1, 1e-12);
    EXPECT_NEAR(position[3], 0.2, 1e-12);
    // |dispersion| < 0.1: the tables are held at their edge values (-6 mm).
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(momenta[i], 120, 0.01) << i;
        EXPECT_NEAR(other[i], 3, 1e-3) << i;
    }

    // Inner points on one position: no cut.
    double same[4] = {1, 1, 0, 2};
    EXPECT_FALSE(CutPlaneAtSlit(same, other, momenta, false, false, -0.1, 0.1, 1));
    // A beam inside the slit passes.
    double inside[4] = {-1, 1, -3, 3};
    EXPECT_FALSE(CutPlaneAtSlit(inside, other, momenta, false, false, -5, 5, 1));
}

TEST(SigmaPointTracker, SlitCuttingIntoTheProfile)
{
    // A Gaussian of sigma 1 mm on 0; the jaws at -0.5 and +1 mm. The outer
    // points go to the passing interval widened by 1 mm: -1.5 .. 2 mm.
    double position[4] = {-1, 1, -3, 3};
    double other[4], momenta[4];
    for (int i = 0; i < 4; ++i) {
        other[i] = 0.5 * position[i] + 2; // linear: the quadratic tables are exact
        momenta[i] = 1000 + 10 * position[i];
    }
    EXPECT_TRUE(CutPlaneAtSlit(position, other, momenta, false, false, 1, -0.5, 2));
    EXPECT_NEAR(position[2], -1.5, 1e-9);
    EXPECT_NEAR(position[3], 2, 1e-9);
    // Inner points at the mean -+ sigma of the Gaussian truncated to that
    // interval (integrated here with Simpson's rule).
    double w = 0, m1 = 0, m2 = 0;
    const int n = 2000;
    for (int i = 0; i <= n; ++i) {
        const double x = -1.5 + 3.5 * i / n;
        const double f = std::exp(-x * x / 2) * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
        w += f;
        m1 += f * x;
        m2 += f * x * x;
    }
    const double mean = m1 / w, sigma = std::sqrt(m2 / w - mean * mean);
    EXPECT_NEAR(position[0], mean - sigma, 0.03);
    EXPECT_NEAR(position[1], mean + sigma, 0.03);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(other[i], 0.5 * position[i] + 2, 1e-6) << i;
        EXPECT_NEAR(momenta[i], 1000 + 10 * position[i], 1e-6) << i;
    }
}
