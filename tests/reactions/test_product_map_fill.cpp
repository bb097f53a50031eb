// The fill of the reaction-product map against the kinematics computed
// here by hand and against an independent Monte-Carlo of the break-up:
// isotropic emission in the frame of the moving nucleus, a Lorentz boost to
// the laboratory and a histogram of the laboratory angles.
#include "core/crosssections/differential_cs.h"
#include "core/distributions/distribution.h"
#include "reactions/fission_cs.h"
#include "reactions/reaction_product_map.h"

#include "tests/support/ame2016_mass_fixture.h"
#include "tests/transmission/transport_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double Amu = 931.494061; // MeV
constexpr double Pi = 3.14159265358979323846;

// The break-up of a nucleus of rest energy M (MeV) moving with gamma along
// z into m1 (the fragment) and m2.
struct BreakUp
{
    double pStar, betaStar, beta, gamma;
    BreakUp(double M, double m1, double m2, double g) : gamma(g)
    {
        pStar = std::sqrt((M * M - (m1 + m2) * (m1 + m2)) * (M * M - (m1 - m2) * (m1 - m2))) / (2 * M);
        betaStar = pStar / std::sqrt(pStar * pStar + m1 * m1);
        beta = std::sqrt(1 - 1 / (gamma * gamma));
    }
    // Largest laboratory angle (mrad) for beta > beta*: sin = (beta gamma)* / (beta gamma).
    double LargestAngle() const
    {
        return std::asin(betaStar / std::sqrt(1 - betaStar * betaStar) / (beta * gamma)) * 1000;
    }
    // Share of the CM sphere on the fast branch: cos(theta*) = -beta* / beta.
    double FastShare() const { return (1 + betaStar / beta) / 2; }
};

// Histogram in ten equal bins over [-R, R] of the horizontal laboratory
// angle theta cos(phi) (mrad) of isotropic break-ups, normalised to 1.
std::vector<double> MonteCarloProjection(const BreakUp &b, double m1, double R)
{
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> bins(10, 0);
    const double eStar = std::sqrt(b.pStar * b.pStar + m1 * m1);
    const int n = 1000000;
    int counted = 0;
    for (int k = 0; k < n; ++k) {
        const double c = 2 * uniform(random) - 1, phi = 2 * Pi * uniform(random);
        const double s = std::sqrt(1 - c * c);
        const double pz = b.gamma * (b.pStar * c + b.beta * eStar);
        const double pt = b.pStar * s;
        const double theta = std::atan2(pt, pz) * 1000;
        const double x = theta * std::cos(phi);
        const int bin = int(std::floor((x + R) / (2 * R) * 10));
        ++counted;
        if (bin >= 0 && bin < 10) bins[bin] += 1;
    }
    for (double &v : bins) v /= counted;
    return bins;
}

// The map's projection of both branches onto X integrated over the same
// ten bins (linear between the grid points), normalised to 1.
std::vector<double> MapProjection(ReactionProductMap &map)
{
    map.ProjectMap(0, 0, false, false, false);
    const distribution &x = *map.ProjectMap(1, 0, true, false, false);
    std::vector<double> bins(10, 0);
    const double R = map.R;
    const int sub = 2000;
    double total = 0;
    for (int k = 0; k < 10 * sub; ++k) {
        const double a = -R + (k + 0.5) * 2 * R / (10 * sub);
        const double v = x.ValueAt(a, 1, false);
        bins[k / sub] += v;
        total += v;
    }
    for (double &v : bins) v /= total;
    return bins;
}

class ProductMapFillTest : public Ame2016MassesOn<TransportTest>
{
protected:
    ReactionProductMap map;
    void SetUp() override
    {
        Ame2016MassesOn::SetUp();
        OptionsRecord->FisEXsigma = 0;
    }
    static double Rest(const Celement &e) { return e.IonMass(e.Z) * Amu; }
};

TEST_F(ProductMapFillTest, FissionAt500MeVPerNucleonAgreesWithTheMonteCarlo)
{
    // 238U at 500 MeV/u breaking into 132Sn and 106Pd without excitation.
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    const Celement sn(50, 82), pd(42, 64);
    const double f = FillFissionProductMap(map, sn, &uranium, nullptr, 500, 0, 0);
    EXPECT_EQ(f, 1);
    ASSERT_TRUE(map.HasMaps());
    const BreakUp b(Rest(uranium.Nucleus()), Rest(sn), Rest(pd), 1 + 500 / Amu);
    const double R = b.LargestAngle();
    ASSERT_GT(R, 10);
    EXPECT_NEAR(map.R, R, 1e-3 * R);
    EXPECT_EQ(map.summary[0].maxAngle, map.R);
    // The slow branch carries the share of the CM sphere behind theta*.
    const double u = b.FastShare();
    EXPECT_NEAR(map.MapIntegral(1) / map.MapIntegral(0), (1 - u) / u, 0.01 * (1 - u) / u);
    const std::vector<double> mc = MonteCarloProjection(b, Rest(sn), map.R);
    const std::vector<double> ours = MapProjection(map);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(ours[k], mc[k], 0.03) << "bin " << k;
    // At 0 degrees each branch's intensity is the limit of sin(cm) / sin(lab)
    // |d cm / d lab|, of the size of the next cell's: no hole in the middle
    // (the slope of the mirrored table at 0 itself is 0).
    const int c = map.NP / 2;
    for (int row : {0, 1}) {
        const double next = map.maps[row][map.Cell(c + 1, c)];
        ASSERT_GT(next, 0) << row;
        EXPECT_GT(map.maps[row][map.Cell(c, c)] / next, 0.5) << row;
        EXPECT_LT(map.maps[row][map.Cell(c, c)] / next, 2.0) << row;
    }
}

TEST_F(ProductMapFillTest, TwoBodyReactionAgreesWithTheMonteCarlo)
{
    // 12C at 100 MeV/u on the beryllium target: 12C + 9Be -> 17O + 4He.
    delete Projectile;
    Projectile = new Cproj(6, 6, 6, 100, 1, 1);
    const Celement o17(8, 9), he(2, 2), be(4, 5);
    const double f = FillFissionProductMap(map, o17, nullptr, nullptr, 100, 0, 0);
    EXPECT_EQ(f, 1);
    ASSERT_TRUE(map.HasMaps());
    // The centre of mass: s = m1^2 + m2^2 + 2 E1 m2, moving with p1 / (E1 + m2).
    const double m1 = Rest(*Projectile), m2 = Rest(be);
    const double E1 = m1 + 12 * 100;
    const double p1 = std::sqrt(E1 * E1 - m1 * m1);
    const double sqrtS = std::sqrt(m1 * m1 + m2 * m2 + 2 * E1 * m2);
    const double gammaCM = (E1 + m2) / sqrtS;
    ASSERT_NEAR(std::sqrt(1 - 1 / (gammaCM * gammaCM)), p1 / (E1 + m2), 1e-12);
    const BreakUp b(sqrtS, Rest(o17), Rest(he), gammaCM);
    const double R = b.LargestAngle();
    ASSERT_GT(R, 10);
    EXPECT_NEAR(map.R, R, 1e-3 * R);
    const double u = b.FastShare();
    EXPECT_NEAR(map.MapIntegral(1) / map.MapIntegral(0), (1 - u) / u, 0.01 * (1 - u) / u);
    const std::vector<double> mc = MonteCarloProjection(b, Rest(o17), map.R);
    const std::vector<double> ours = MapProjection(map);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(ours[k], mc[k], 0.03) << "bin " << k;
}

TEST_F(ProductMapFillTest, ACapAtNinetyDegreesReturnsTheForwardShare)
{
    // At 0.5 MeV/u the fragments are faster in the frame of the uranium than
    // the uranium itself: the share sent forwards is (1 + beta / beta*) / 2.
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    const Celement sn(50, 82), pd(42, 64);
    const double f = FillFissionProductMap(map, sn, &uranium, nullptr, 0.5, 0, 0);
    const BreakUp b(Rest(uranium.Nucleus()), Rest(sn), Rest(pd), 1 + 0.5 / Amu);
    ASSERT_GT(b.betaStar, b.beta);
    EXPECT_NEAR(f, (1 + b.beta / b.betaStar) / 2, 0.02);
    EXPECT_DOUBLE_EQ(map.R, 1569.7963267948699);
    EXPECT_DOUBLE_EQ(map.summary[0].maxAngle, 1569.7963267948699);
}

TEST_F(ProductMapFillTest, TheMapsAreSymmetricAndEmptyOutsideTheCone)
{
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    ASSERT_EQ(FillFissionProductMap(map, Celement(50, 82), &uranium, nullptr, 500, 0, 0), 1);
    const int n = map.NP;
    double lowestFast = 1e300, lowestSlow = 1e300;
    for (int c = 0; c < int(map.maps[2].size()); ++c) {
        lowestFast = std::min(lowestFast, map.maps[2][c]);
        lowestSlow = std::min(lowestSlow, map.maps[3][c]);
    }
    ASSERT_GT(lowestFast, 0);
    int outside = 0;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            for (int row = 0; row < 4; ++row) {
                const double v = map.maps[row][map.Cell(i, j)];
                EXPECT_EQ(v, map.maps[row][map.Cell(n - i, j)]);
                EXPECT_EQ(v, map.maps[row][map.Cell(i, n - j)]);
                EXPECT_EQ(v, map.maps[row][map.Cell(n - i, n - j)]);
            }
            const double x = map.axisX->Abscissa(i), y = map.axisY->Abscissa(j);
            if (std::hypot(x, y) <= map.R) continue;
            ++outside;
            EXPECT_EQ(map.maps[0][map.Cell(i, j)], 0);
            EXPECT_EQ(map.maps[1][map.Cell(i, j)], 0);
            EXPECT_EQ(map.maps[2][map.Cell(i, j)], lowestFast);
            EXPECT_EQ(map.maps[3][map.Cell(i, j)], lowestSlow);
        }
    }
    EXPECT_GT(outside, 4);
}

TEST_F(ProductMapFillTest, AnImpossibleBreakUpBuildsNoMaps)
{
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    // More protons than the fissile nucleus, more nucleons than beam and target.
    EXPECT_EQ(FillFissionProductMap(map, Celement(93, 150), &uranium, nullptr, 500, 0, 0), 0);
    EXPECT_EQ(FillFissionProductMap(map, Celement(20, 40), nullptr, nullptr, 140, 0, 0), 0);
    // 56Fe -> 28Si + 28Mg needs 24.1 MeV (AME2016 mass excesses -60.607,
    // -21.493 and -15.019 MeV).
    const FissionCS iron(Celement(26, 30), 3, 100, 0);
    EXPECT_EQ(FillFissionProductMap(map, Celement(14, 14), &iron, nullptr, 500, 0, 0), 0);
    EXPECT_FALSE(map.HasMaps());
    EXPECT_EQ(map.summary[0].minEnergy, -777);
    EXPECT_EQ(FillFissionProductMap(map, Celement(14, 14), &iron, nullptr, 500, 24, 0), 0);
    EXPECT_FALSE(map.HasMaps());
    // With 25 MeV of excitation it becomes possible.
    EXPECT_EQ(FillFissionProductMap(map, Celement(14, 14), &iron, nullptr, 500, 25, 0), 1);
    EXPECT_TRUE(map.HasMaps());
}

TEST_F(ProductMapFillTest, TheProbeFillRecordsTheSummaryOnly)
{
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    ASSERT_EQ(FillFissionProductMap(map, Celement(50, 82), &uranium, nullptr, 500, 0, 0), 1);
    const std::vector<double> before[4] = {map.maps[0], map.maps[1], map.maps[2], map.maps[3]};
    const double R0 = map.R;
    EXPECT_EQ(FillFissionProductMap(map, Celement(40, 60), &uranium, nullptr, 500, 0, 1), 1);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(map.maps[row], before[row]);
    // The summary of the probe: the lighter fragment is faster in the frame.
    EXPECT_GT(map.summary[1].maxAngle, R0);
    EXPECT_GT(map.summary[1].minEnergy, 0);
    EXPECT_GT(map.summary[1].maxEnergy, map.summary[0].maxEnergy);
    EXPECT_EQ(map.summary[1].projectileEnergy, 500);
}

TEST_F(ProductMapFillTest, AnAngularDistributionWithoutForwardShareLeavesTheSlowBranchAlone)
{
    // dsigma/dOmega = 0 below 120 degrees (beyond theta* of about 93
    // degrees): the fast branch carries nothing, the slow one is not scaled.
    QTemporaryDir dir;
    const QString path = dir.filePath("back.dcs");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("; backward only\n0 0\n119.9 0\n120 1\n180 1\n");
    file.close();
    DiffCS D;
    ASSERT_GT(D.Load(path.toLocal8Bit().constData()), 0);
    const FissionCS uranium(Celement(92, 146), 3, 100, 0);
    ASSERT_EQ(FillFissionProductMap(map, Celement(50, 82), &uranium, &D, 500, 0, 0), 1);
    EXPECT_EQ(map.MapIntegral(0), 0);
    EXPECT_GT(map.MapIntegral(1), 0);
    for (int row = 0; row < 4; ++row)
        for (double v : map.maps[row]) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(ProductMapFillTest, ExcitedFragmentsShareTheTotalExcitationAndSlowTheCone)
{
    // 238U with 20 MeV: at the table's own excitation the pair shares the
    // table's total excitation, at another excitation that of a nucleus made
    // for it; each fragment also keeps its deformation energy at scission,
    // the same at both excitations. The cone is that of the excited rest
    // energies.
    const FissionCS uranium(Celement(92, 146), 3, 100, 20);
    const Celement sn(50, 82), pd(42, 64);
    const double gamma = 1 + 500 / Amu;
    double deformation = -1;
    for (const double Ex : {20.0, 30.0}) {
        SCOPED_TRACE(Ex);
        ASSERT_EQ(FillFissionProductMap(map, sn, &uranium, nullptr, 500, Ex, 0), 1);
        ASSERT_TRUE(map.primaryFragment.IsSameNucleus(sn));
        const double e1 = map.fragmentExcitation, e2 = map.partnerExcitation;
        EXPECT_GT(e1, 0);
        EXPECT_GT(e2, 0);
        const double total = Ex == 20
                                 ? uranium.Model().TotalExcitation(sn, pd)
                                 : FissileNucleus(uranium.Nucleus(), Ex, 1, false).TotalExcitation(sn, pd);
        ASSERT_GT(total, 0);
        ASSERT_GE(e1 + e2, total);
        if (deformation < 0)
            deformation = e1 + e2 - total;
        else
            EXPECT_NEAR(e1 + e2 - total, deformation, 1e-9 * total);
        const double M = Rest(uranium.Nucleus()) + Ex;
        const double R = BreakUp(M, Rest(sn) + e1, Rest(pd) + e2, gamma).LargestAngle();
        EXPECT_NEAR(map.R, R, 1e-3 * R);
        EXPECT_LT(map.R, BreakUp(M, Rest(sn), Rest(pd), gamma).LargestAngle());
    }
}

} // namespace
