// Rutherford and Mott scattering against the textbook formulas in the centre
// of mass, dsigma/dOmega = (Z1 Z2 e^2 / 4E)^2 / sin^4(theta/2) (e^2 =
// 1.4399650676710507 MeV fm, 1 fm^2 = 10 mb), with E the CM kinetic energy
// computed here from the AME2016 masses (float-rounded as the value tables
// keep them): E = sqrt(m1^2 + m2^2 + 2 E1 m2) - m1 - m2.
#include "core/distributions/random.h"
#include "core/nuclei/nuclei_environment.h"
#include "reactions/rutherford.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
const double kPi = 3.14159265358979323846;
const double u = 931.494061, me = 0.51099891, e2 = 1.4399650676710507, alpha = 0.007297352521;

double Rest(double massExcess, int A, int Z)
{
    return double(float(massExcess)) + u * A - me * Z;
}

// CM kinetic energy for a projectile of rest energy m1 and kinetic T1 on m2.
double CmEnergy(double m1, double T1, double m2)
{
    const double E1 = T1 + m1;
    return std::sqrt(m1 * m1 + m2 * m2 + 2 * E1 * m2) - m1 - m2;
}

double TextbookRutherford(int z1, int z2, double ecm, double thetaDeg)
{
    const double s = std::sin(thetaDeg * kPi / 360);
    const double a = z1 * z2 * e2 / (4 * ecm);
    return 10 * a * a / (s * s * s * s);
}

class RutherfordTest : public NucleiEnvironment
{
protected:
    void SetUp() override
    {
        NucleiEnvironment::SetUp();
        OptionsRecord->ionization_energy = 0;
        masses->effectiveTable.SetValue(13, 6, 3.12500888, 0);
        masses->effectiveTable.SetValue(207, 82, -22.452047, 0);
        saved = RuthDistrServices;
    }
    void TearDown() override
    {
        RuthDistrServices = saved;
        NucleiEnvironment::TearDown();
    }
    RutherfordServices saved;
};

// Stand-ins for energy loss, straggling and the grazing angle.
double NoLoss(const Celement &, double e, const Compound &, double)
{
    return e;
}
double Stops(const Celement &, double, const Compound &, double)
{
    return 0;
}
double Straggling1851(const Celement &, double, const Compound &, double)
{
    return 1.851;
} // mrad
double Tiny(const Celement &, double, const Compound &, double)
{
    return 1e-9;
}
double NoStraggling(const Celement &, double, const Compound &, double)
{
    return 0;
}
double Grazing179(const Celement &, const Celement &, double)
{
    return 179.0;
}
void InstallStandIns()
{
    RuthDistrServices.energyAfter = NoLoss;
    RuthDistrServices.angularStraggling = Straggling1851;
    RuthDistrServices.grazingAngleCM = Grazing179;
}
} // namespace

TEST_F(RutherfordTest, CrossSectionsAgainstTextbook)
{
    const Celement c12(6, 6), pb(82, 126);
    TwoBodyReactionTable t(50, c12, pb, c12, pb);
    const double m1 = Rest(0, 12, 6), m2 = Rest(-21.748598, 208, 82);
    const double ecm = CmEnergy(m1, double(t.projectile.kineticEnergy), m2);
    EXPECT_NEAR(t.availableEnergy, ecm, 1e-6);
    for (double th : {2.0, 10.0, 45.0, 90.0, 170.0}) {
        const double ref = TextbookRutherford(6, 82, ecm, th);
        EXPECT_NEAR(t.RutherfordCrossSection(th), ref, 1e-9 * ref) << th;
    }
    // At exactly 0 the value is finite: 1/sin(theta/2) taken as 200000.00000083333.
    EXPECT_DOUBLE_EQ(t.RutherfordCrossSection(0), t.rutherfordFactor * std::pow(200000.00000083333, 4));

    // Integral over 10..20 degrees and the full azimuth against Simpson's rule
    // of 2 pi sin(theta) dsigma/dOmega (in mb), times atoms per mb.
    t.atomsPerMillibarn = 3e-7;
    t.intensityFactor = 2;
    const int n = 2000;
    const double a = 10 * kPi / 180, b = 20 * kPi / 180, hstep = (b - a) / n;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double x = a + i * hstep;
        const double f = 2 * kPi * std::sin(x) * TextbookRutherford(6, 82, ecm, x * 180 / kPi);
        sum += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    const double integral = sum * hstep / 3 * 3e-7 * 2;
    EXPECT_NEAR(t.IntegratedRutherford(10, 20, 360), integral, 1e-7 * integral);
    EXPECT_NEAR(t.IntegratedRutherford(20, 10, 180), integral / 2, 1e-7 * integral);
    EXPECT_EQ(t.IntegratedRutherford(-10, 20, 360), 0.0);
    EXPECT_EQ(t.IntegratedRutherford(0, 20, 360), -777.0);
    // A flat cross section of 5 mb/sr over 0..90 degrees: 5 * 2 pi * (1 - 0).
    EXPECT_NEAR(t.IntegratedRutherford(0, 90, 360, 5.0), 5 * 2 * kPi * 3e-7 * 2, 1e-15);
    // Laboratory angles: the same integral between the CM images.
    const double c1 = t.CMAngleFromLab(10, 0, false), c2 = t.CMAngleFromLab(20, 0, false);
    EXPECT_NEAR(t.IntegratedRutherfordLab(10, 20, 360, false), t.IntegratedRutherford(c1, c2, 360), 1e-12);
    EXPECT_GT(c1, 10.0); // the CM angle exceeds the lab angle for a lighter projectile
}

TEST_F(RutherfordTest, MottScatteringOfIdenticalNuclei)
{
    // Textbook Mott cross section of identical spin-S nuclei:
    // (Z^2 e^2/4E)^2 [1/s^4 + 1/c^4 + 2 (-1)^{2S}/(2S+1) cos(eta ln tan^2(theta/2)) / (s^2 c^2)],
    // eta = Z^2 alpha sqrt(mu / 2E), times the relativistic factor
    // 1 - (beta s)^2 + Z beta pi alpha (1 - s) s with beta the CM velocity of
    // either nucleus.
    struct Case
    {
        int N;
        double massExcess;
        double spin;
    } cases[] = {{6, 0.0, 0.0}, {7, 3.12500888, 0.5}};
    for (const Case &c : cases) {
        const Celement nucleus(6, c.N);
        TwoBodyReactionTable t(10, nucleus, nucleus, nucleus, nucleus);
        t.corrections = true;
        ASSERT_TRUE(t.IsIdenticalWithCorrections());
        EXPECT_EQ(t.projectile.spin, c.spin);
        const double m = Rest(c.massExcess, 6 + c.N, 6);
        const double ecm = CmEnergy(m, double(t.projectile.kineticEnergy), m);
        const double mu = m / 2;
        const double eta = 36 * alpha * std::sqrt(mu / (2 * ecm));
        EXPECT_NEAR(t.sommerfeld, eta, 1e-6 * eta);
        // CM velocity of each nucleus: p* = sqrt(s)/2 beta* gamma* ...
        const double rootS = ecm + 2 * m, eStar = rootS / 2;
        const double beta = std::sqrt(1 - m * m / (eStar * eStar));
        const double sign = c.spin == 0.5 ? -1.0 : 1.0;
        for (double th : {20.0, 60.0, 90.0, 130.0}) {
            const double s = std::sin(th * kPi / 360), co = std::cos(th * kPi / 360);
            const double a = 36 * e2 / (4 * ecm);
            const double mott =
                10 * a * a *
                (1 / std::pow(s, 4) + 1 / std::pow(co, 4) +
                 2 * sign / (2 * c.spin + 1) *
                     std::cos(eta * std::log(std::pow(std::tan(th * kPi / 360), 2))) / (s * s * co * co));
            const double rel = 1 - beta * beta * s * s + 6 * beta * kPi * alpha * (1 - s) * s;
            EXPECT_NEAR(t.RutherfordCrossSection(th), mott * rel, 1e-5 * mott) << c.N << " " << th;
        }
        // Without corrections: plain Rutherford, symmetric terms absent.
        t.corrections = false;
        EXPECT_EQ(t.MottTerm(1.0), 0.0);
        EXPECT_EQ(t.RelativisticCorrection(1.0), 1.0);
    }
}

TEST_F(RutherfordTest, ScatteringDistributionSamplerReproducesRutherfordTail)
{
    InstallStandIns();
    const Celement p(1, 0);
    Compound lead(82, 100, 1); // 100 mg/cm2
    RuthDistr d(p, 10, lead, 100, 5, 1);
    ASSERT_EQ(d.status, 1);
    EXPECT_EQ(d.ingredientCount, 1);
    EXPECT_NEAR(d.gaussWidth, 1.851e-3 * 180 / kPi * 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(d.maxAngle, 5.0);
    EXPECT_EQ(d.total->n, 501);
    EXPECT_GT(d.limits[20], 0.0);
    EXPECT_NEAR(d.limits[21], 1.0, 0.01); // the core is normalised to 1

    double energyOut = 0;
    EXPECT_EQ(d.DrawAngle(energyOut), -777.0);
    d.BuildSampler(0);

    // Lab -> CM angle of the proton on 207Pb, inverted from
    // tan(lab) = sin(cm) / (gamma_cm (cos(cm) + r)), independent of the tables.
    const double m1 = Rest(7.28897061, 1, 1), m2 = Rest(-22.452047, 207, 82);
    const double T1 = 10 * p.IonMass(1), E1 = T1 + m1, p1 = std::sqrt(E1 * E1 - m1 * m1), Et = E1 + m2;
    const double rootS = std::sqrt(m1 * m1 + m2 * m2 + 2 * E1 * m2);
    const double pStar = m2 * p1 / rootS, betaStar = pStar / std::sqrt(pStar * pStar + m1 * m1);
    const double gammaCM = Et / rootS, r = (p1 / Et) / betaStar;
    auto cmOf = [&](double labDeg) {
        double lo = 0, hi = kPi;
        for (int k = 0; k < 100; ++k) {
            const double mid = (lo + hi) / 2;
            (std::atan2(std::sin(mid), gammaCM * (std::cos(mid) + r)) < labDeg * kPi / 180 ? lo : hi) = mid;
        }
        return lo;
    };
    auto g = [&](double lab1, double lab2) {
        const double s1 = std::sin(cmOf(lab1) / 2), s2 = std::sin(cmOf(lab2) / 2);
        return 1 / (s1 * s1) - 1 / (s2 * s2);
    };
    const double edges[] = {0.6, 1.0, 2.0, 5.0};
    long counts[3] = {0, 0, 0};
    RandomState = 12345;
    const int draws = 200000;
    for (int k = 0; k < draws; ++k) {
        const double a = d.DrawAngle(energyOut) * 180 / kPi;
        for (int b = 0; b < 3; ++b)
            if (a >= edges[b] && a < edges[b + 1]) ++counts[b];
        if (k < 2000 && a > 0.5) {
            EXPECT_LE(energyOut, 10.0);
            EXPECT_GT(energyOut, 9.9); // elastic on lead: tiny recoil loss
        }
    }
    ASSERT_GT(counts[2], 1500);
    // Shape of the tail: ratios of counts against ratios of the integrals.
    const double ref01 = g(edges[0], edges[1]) / g(edges[1], edges[2]);
    const double ref21 = g(edges[2], edges[3]) / g(edges[1], edges[2]);
    EXPECT_NEAR(double(counts[0]) / counts[1], ref01, 0.04 * ref01);
    EXPECT_NEAR(double(counts[2]) / counts[1], ref21, 0.05 * ref21);
}

TEST_F(RutherfordTest, ScatteringDistributionStatusCodes)
{
    const Celement p(1, 0);
    Compound lead(82, 100, 1);
    InstallStandIns();
    EXPECT_EQ(RuthDistr(p, 10, lead, 100, 5, 0.5).status, -7);
    EXPECT_EQ(RuthDistr(p, 10, lead, 100, 5, 11).status, -7);
    EXPECT_EQ(RuthDistr(p, 0, lead, 100, 5, 1).status, -1);
    EXPECT_EQ(RuthDistr(p, 10, lead, 0, 5, 1).status, -2);
    // A distribution that failed before its grid has nothing to sample: no
    // sampler is built from it (no crash) and a draw answers -777.
    RuthDistr failed(p, 0, lead, 100, 5, 1);
    failed.BuildSampler(100);
    double energyOut = 0;
    EXPECT_EQ(failed.DrawAngle(energyOut), -777.0);
    RuthDistrServices.energyAfter = Stops;
    EXPECT_EQ(RuthDistr(p, 10, lead, 100, 5, 1).status, -3);
    RuthDistrServices.energyAfter = NoLoss;
    RuthDistrServices.angularStraggling = NoStraggling;
    EXPECT_EQ(RuthDistr(p, 10, lead, 100, 5, 1).status, -4);
    // Straggling below 1e-5 degrees: the fixed core 79788.45608028653 at 0.
    RuthDistrServices.angularStraggling = Tiny;
    RuthDistr thin(p, 10, lead, 100, 1, 1);
    EXPECT_EQ(thin.status, 1);
    EXPECT_EQ(thin.gaussWidth, 1e-5);
    EXPECT_NEAR(thin.gaussian->values[0], 79788.45608028653, 1e-8);
    EXPECT_EQ(thin.gaussian->values[1], 0.0);
}
