// The two-body Monte-Carlo generator: the kinematics of 238U* -> 132Sn +
// 106Mo at 1 GeV/u against the two-body momentum by hand, the ranges of
// Setup, every rejection code, the centre-of-mass angular distribution, and
// the identification-plot sampler's statistics.
#include "transmission/mc_two_body.h"

#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "core/distributions/random.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "reactions/two_body_reaction.h"
#include "support/ame2016_mass_fixture.h"
#include "transmission/mc_identification_sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double C = 29.9792458; // cm/ns
constexpr double Pi = 3.14159265358979323846;

class TwoBodyTest : public Ame2016MassesTest
{
protected:
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        OptionsRecord = new OptionsRecordType();
        RandomState = 12345 ^ RandomStateMask;
        RandomDrawCounter = 0;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        Ame2016MassesTest::TearDown();
    }
    // 238U excited by 20 MeV splitting into 132Sn and 106Mo, without target.
    static TwoBodyReactionTable Fission(double productExcitation = 0)
    {
        return TwoBodyReactionTable(1000, Celement(92, 146), Celement(4, 5), Celement(50, 82), Celement(42, 64), 20, 0,
                                    productExcitation, 0, true);
    }
    // The centre-of-mass speed (cm/ns) of each product by hand: p* of a
    // two-body decay of the rest energy M into m1 and m2.
    static void CentreOfMassSpeeds(double &v1, double &v2)
    {
        const double u = 931.494061;
        const double M = Celement(92, 146).IonMass(92) * u + 20;
        const double m1 = Celement(50, 82).IonMass(50) * u, m2 = Celement(42, 64).IonMass(42) * u;
        const double p = std::sqrt((M * M - (m1 + m2) * (m1 + m2)) * (M * M - (m1 - m2) * (m1 - m2))) / (2 * M);
        v1 = p / std::sqrt(p * p + m1 * m1) * C;
        v2 = p / std::sqrt(p * p + m2 * m2) * C;
    }
};

TEST_F(TwoBodyTest, FissionKinematicsAgainstTheTwoBodyMomentum)
{
    TwoBodyMC settings;
    settings.fragmentChoice = 0;
    settings.plotPartner = true;
    settings.plotKind = 12; // CM Vz and Vx
    TwoBodyMC g;
    g.Setup(Fission(), settings, 1000, nullptr, false);
    double v1 = 0, v2 = 0;
    CentreOfMassSpeeds(v1, v2);
    const double mC = Celement(50, 82).IonMass(50), mD = Celement(42, 64).IonMass(42);
    const int n = 100000;
    std::vector<double> vz(n);
    int outside = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        ASSERT_EQ(g.GenerateParticle(false, x, y), 1);
        const double *q = g.LastQuantities();
        const double q9 = q[9], q10 = q[10], q14 = q[14], q13 = q[13];
        vz[i] = q9;
        // The centre-of-mass speed of every event (transverse transform with
        // the Lorentz factor of the centre of mass).
        ASSERT_NEAR(q9 * q9 + q10 * q10, v1 * v1, 1e-6 * v1 * v1);
        for (int k = 0; k < TwoBodyQuantityCount; ++k)
            if (k != 3 && (q[k] < g.quantityMin[k] || q[k] > g.quantityMax[k])) ++outside;
        ASSERT_EQ(g.GenerateParticle(true, x, y), 1);
        const double *p = g.LastQuantities();
        const double w1 = std::sqrt(q9 * q9 + q10 * q10), w2 = std::sqrt(p[9] * p[9] + p[10] * p[10]);
        ASSERT_NEAR(w2, v2, 1e-6 * v2);
        // Opposite directions, and the momenta balance.
        ASSERT_NEAR(p[14], 180 - q14, 1e-9);
        ASSERT_NEAR(p[13], std::fmod(q13 + 180, 360), 1e-9);
        const double g1 = 1 / std::sqrt(1 - w1 * w1 / (C * C)), g2 = 1 / std::sqrt(1 - w2 * w2 / (C * C));
        ASSERT_NEAR(mC * g1 * w1, mD * g2 * w2, 1e-6 * mC * g1 * w1);
    }
    // The ranges are the fragment's (the partner's may lie beyond them).
    EXPECT_EQ(outside, 0);
    // Isotropic emission: Vz* uniform on [-v*, v*] (Kolmogorov-Smirnov, 1 %).
    std::sort(vz.begin(), vz.end());
    double D = 0;
    for (int i = 0; i < n; ++i) {
        const double F = (vz[i] + v1) / (2 * v1);
        D = std::max({D, std::fabs(F - double(i) / n), std::fabs(F - double(i + 1) / n)});
    }
    EXPECT_LT(D, 1.63 / std::sqrt(double(n)));
}

TEST_F(TwoBodyTest, SetupRangesWithATargetByHand)
{
    Compound beryllium(4, 100, 3); // 100 mg/cm2
    TwoBodyReactionTable reaction(100, Celement(20, 28), beryllium, Celement(20, 28), Celement(4, 5));
    TwoBodyMC settings;
    settings.useTarget = 1;
    settings.DE_BEFORE = 0.5;
    settings.EDIT_DAX = 2;
    settings.EDIT_DAY = 3;
    settings.plotKind = 4; // E and A
    TwoBodyMC g;
    g.Setup(reaction, settings, 100, nullptr, false);
    // The Part's formulas, step by step.
    TwoBodyReactionTable r(reaction);
    r.Compute(100);
    Compound &T = *r.targetMaterial;
    const double t = T.Thickness(3);
    const Creglage ca(20, 28, -1);
    double d = 1000 * 1.05 * r.maxFragAngle * Pi / 180 + 3 * 3;
    double eMin = std::max(0.95 * r.fragEnergy.MinValue() - 3 * 0.5, 1e-5);
    double eMax = 1.05 * r.fragEnergy.MaxValue() + 3 * 0.5;
    const double sE = ca.EnergyStraggling(eMin, T, t), sA = ca.AngularStraggling(eMin, T, t);
    eMin = std::max(ca.EnergyAfter(eMin, T, t) - 2 * sE, 1e-5); // projectile and ejectile are one nucleus
    eMax = 2 * sE + ca.EnergyAfter(eMax, T, t);
    d += 5 * sA;
    EXPECT_NEAR(g.quantityMin[7], eMin, 1e-9);
    EXPECT_NEAR(g.quantityMax[7], eMax, 1e-9);
    EXPECT_NEAR(g.quantityMax[6], d, 1e-9);
    const double vMin = BetaFromEnergy(eMin) * C, vMax = BetaFromEnergy(eMax) * C;
    const double F = std::sin(d / 1000) * vMax;
    EXPECT_NEAR(g.quantityMin[1], vMin, 1e-9);
    EXPECT_NEAR(g.quantityMax[1], vMax, 1e-9);
    EXPECT_NEAR(g.quantityMax[0], F, 1e-9);
    const double w = F / GammaFromEnergy(eMax) / (1 - (vMax / C) * (vMax / C));
    EXPECT_NEAR(g.quantityMax[8], w, 1e-9);
    const double m = Celement(20, 28).IonMass(20);
    EXPECT_NEAR(g.quantityMin[15], BrhoFromEnergySigned(eMin, m, 20), 1e-9);
    EXPECT_NEAR(g.quantityMax[15], BrhoFromEnergySigned(eMax, m, 20), 1e-9);
    // The plot kind's pair.
    EXPECT_EQ(g.xMin, g.quantityMin[7]);
    EXPECT_EQ(g.yMax, g.quantityMax[6]);
}

// A generator whose matter passages are stand-ins: the energy behind a
// thickness, and the sigmas, set by the test.
class StandInMatter : public TwoBodyMC
{
public:
    double behindProjectile = 100, behindFragment = 100, sigmaEnergy = 0;
    int projectileZ = 20;

protected:
    double EnergyBehind(const Celement &ion, double, Compound &, double) const override
    {
        return ion.Z == projectileZ ? behindProjectile : behindFragment;
    }
    double EnergySigma(const Celement &, double, Compound &, double) const override { return sigmaEnergy; }
    double AngleSigma(const Celement &, double, Compound &, double) const override { return 0; }
};

struct RejectionCase
{
    const char *what;
    double behindProjectile, behindFragment, sigmaEnergy, emission;
    int code;
    double share; // the share of particles with that code
};

TEST_F(TwoBodyTest, RejectionsOfTheMatterPassage)
{
    Compound beryllium(4, 100, 3);
    // 48Ca on Be into 46Ar + 11C-like partner: products of other Z than the beam.
    TwoBodyReactionTable reaction(100, Celement(20, 28), beryllium, Celement(18, 28), Celement(6, 5));
    const RejectionCase cases[] = {
        {"projectile stopped before the depth", 0, 100, 0, 0, -2, 1},
        {"projectile energy not positive after straggling", 1e-3, 100, 1e6, 0, -3, 0.5},
        {"fragment stopped in the rest", 100, 0, 0, 0, -4, 1},
        {"fragment not positive after the emission broadening", 100, 1e-3, 0, 1e6, -5, 0.5},
    };
    for (const RejectionCase &c : cases) {
        SCOPED_TRACE(c.what);
        StandInMatter g;
        g.behindProjectile = c.behindProjectile;
        g.behindFragment = c.behindFragment;
        g.sigmaEnergy = c.code == -5 ? 0 : c.sigmaEnergy;
        TwoBodyMC settings;
        settings.useTarget = 1;
        settings.ENERGY_SET = 10;
        settings.energyBroadening = c.emission;
        g.Setup(reaction, settings, 100, nullptr, false);
        int hits = 0;
        for (int i = 0; i < 2000; ++i) {
            double x, y;
            if (g.GenerateParticle(false, x, y) == c.code) ++hits;
        }
        EXPECT_NEAR(hits / 2000.0, c.share, 0.05);
    }
    // -51: straggling in the rest of the target only (the projectile's
    // passage without straggling).
    struct RestOnly : StandInMatter
    {
        double EnergySigma(const Celement &ion, double, Compound &, double) const override
        {
            return ion.Z == 20 ? 0 : 1e6;
        }
    } g;
    TwoBodyMC settings;
    settings.useTarget = 1;
    settings.ENERGY_SET = 10;
    g.behindFragment = 1e-3;
    g.Setup(reaction, settings, 100, nullptr, false);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        double x, y;
        if (g.GenerateParticle(false, x, y) == -51) ++hits;
    }
    EXPECT_NEAR(hits / 2000.0, 0.5, 0.05);
}

// The share of particles with each code, over n particles.
double Share(TwoBodyMC &g, int code, int n = 2000)
{
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        if (g.GenerateParticle(false, x, y) == code) ++hits;
    }
    return hits / double(n);
}

TEST_F(TwoBodyTest, AcceptanceRejections)
{
    const TwoBodyReactionTable fission = Fission();
    const double mSn = Celement(50, 82).IonMass(50);
    const double brhoSn = BrhoFromEnergySigned(fission.fragEnergy.MaxValue(), mSn, 50);
    const double brhoLowest = BrhoFromEnergySigned(fission.fragEnergy.MinValue(), mSn, 50);
    struct Case
    {
        const char *what;
        double brho, acceptance, ACC_AX, ACC_AY;
        int rectangle, code;
        double share;
    } cases[] = {
        {"no rigidity setting", 0, 1000, 3000, 3000, 1, -9, 1},
        {"1000 %: upper rigidity 11 times the setting", 0.9 * brhoLowest / 11, 1000, 3000, 3000, 1, -9, 1},
        {"1000 %: no lower cut", brhoSn / 5, 1000, 3000, 3000, 1, 1, 1},
        {"horizontal", brhoSn, 1000, 0.02, 3000, 1, -6, 0.9},
        {"vertical", brhoSn, 1000, 3000, 0.02, 1, -7, 0.9},
        {"ellipse", brhoSn, 1000, 0.02, 3000, 0, -8, 0.9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TwoBodyMC settings;
        settings.ENERGY_SET = c.brho;
        settings.ENERGY_ACC = c.acceptance;
        settings.ACC_AX = c.ACC_AX;
        settings.ACC_AY = c.ACC_AY;
        settings.ACC_DAX = settings.ACC_DAY = 0;
        settings.accShape = c.rectangle;
        TwoBodyMC g;
        g.Setup(fission, settings, 1000, nullptr, false);
        EXPECT_GE(Share(g, c.code), c.share);
    }
    // Acceptance half-widths never below 0.01 mrad: a forward-only emission
    // passes a drawn half-width of -1.
    distribution forward(0, 1e-6, 4);
    for (int i = 0; i <= 4; ++i) forward.values[i] = 1;
    TwoBodyMC settings;
    settings.ENERGY_SET = brhoSn;
    settings.ACC_AX = -1;
    settings.ACC_DAX = 0;
    settings.DE_AFTER = 0;
    TwoBodyMC g;
    g.Setup(fission, settings, 1000, &forward, false);
    EXPECT_EQ(Share(g, 1, 200), 1);
}

TEST_F(TwoBodyTest, SquareAcceptanceTakesOnlyForwardDirections)
{
    // 238U* (20 MeV) splitting nearly at rest: the laboratory directions are
    // isotropic. A square acceptance of +-100 mrad in tan(ax) = px / pz and
    // tan(ay) = py / pz, pz > 0, is the pyramid of half-angles a = b = 0.1
    // rad, of solid angle 4 asin(sin a sin b) = 4 asin(0.00996671) =
    // 0.0398675 sr: a share of 0.0398675 / (4 pi) = 0.3173 % of all
    // directions (the backward cone of the same shape is no part of it).
    const TwoBodyReactionTable fission = Fission();
    TwoBodyMC settings;
    settings.ENERGY_SET =
        BrhoFromEnergySigned(fission.fragEnergy.MaxValue(), Celement(50, 82).IonMass(50), 50);
    settings.ENERGY_ACC = 1000; // no cut in rigidity
    settings.ACC_AX = settings.ACC_AY = 100;
    settings.ACC_DAX = settings.ACC_DAY = 0;
    TwoBodyMC atRest;
    atRest.Setup(fission, settings, 1e-8, nullptr, false);
    const int n = 2000000;
    const double p = 0.0031725, sigma = std::sqrt(p * (1 - p) / n);
    EXPECT_NEAR(Share(atRest, 1, n), p, 3 * sigma);

    // At 500 MeV/u every fragment flies forward; a square of +-20 mrad takes
    // the share of the centre-of-mass directions whose laboratory direction
    // falls inside, tan(ax) = p* sin(t) cos(f) / (gamma (p* cos(t) + beta E*)),
    // by the quadrature of the isotropic directions (cos t, f) on a fine
    // grid, with the two-body speed by hand and the beam's beta.
    settings.ACC_AX = settings.ACC_AY = 20;
    TwoBodyMC fast;
    fast.Setup(fission, settings, 500, nullptr, false);
    double v1 = 0, v2 = 0;
    CentreOfMassSpeeds(v1, v2);
    const double bStar = v1 / C, beta = BetaFromEnergy(500), gamma = 1 / std::sqrt(1 - beta * beta);
    const double limit = std::tan(0.02);
    const int m = 4000;
    std::vector<double> cosF(m), sinF(m); // the azimuths' cos and sin, the same for every row
    for (int j = 0; j < m; ++j) {
        const double f = (j + 0.5) * 2 * Pi / m;
        cosF[j] = std::cos(f);
        sinF[j] = std::sin(f);
    }
    double inside = 0;
    for (int i = 0; i < m; ++i) {
        const double c = -1 + (i + 0.5) * 2.0 / m, s = std::sqrt(1 - c * c);
        const double pz = gamma * (c + beta / bStar);
        for (int j = 0; j < m; ++j)
            inside += pz > 0 && std::fabs(s * cosF[j] / pz) < limit && std::fabs(s * sinF[j] / pz) < limit;
    }
    const double q = inside / (double(m) * m), k = 200000, sq = std::sqrt(q * (1 - q) / k);
    ASSERT_GT(q, 0.2);
    ASSERT_LT(q, 0.9);
    EXPECT_NEAR(Share(fast, 1, int(k)), q, 3 * sq + 1e-3 * q);
}

TEST_F(TwoBodyTest, BothFragmentsRequiredAndTheTargetsBackwardAngles)
{
    // The rigidity window takes 132Sn and not 106Mo: one particle per event.
    const TwoBodyReactionTable fission = Fission();
    TwoBodyMC settings;
    settings.plotPartner = true;
    settings.bothMustPass = true;
    settings.DE_AFTER = 0;
    double E = fission.fragEnergy.MaxValue();
    settings.ENERGY_SET = BrhoFromEnergySigned(E, Celement(50, 82).IonMass(50), 50);
    settings.ENERGY_ACC = 2;
    TwoBodyMC g;
    g.Setup(fission, settings, 1000, nullptr, false);
    int required = 0;
    for (int i = 0; i < 1000; ++i) {
        double x1, y1, x2, y2;
        if (g.GenerateEvent(x1, y1, x2, y2) == TwoBodyMC::BothRequired) ++required;
    }
    EXPECT_GT(required, 900);

    // Protons scattered backwards on lead: lab angles beyond 90 degrees are
    // refused with the target (-11).
    Compound lead(82, 1, 3);
    TwoBodyReactionTable elastic(10, Celement(1, 0), lead, Celement(1, 0), Celement(82, 126));
    distribution backward(170, 179, 9);
    for (int i = 0; i <= 9; ++i) backward.values[i] = 1;
    TwoBodyMC target;
    target.useTarget = 1;
    TwoBodyMC h;
    h.Setup(elastic, target, 10, &backward, false);
    EXPECT_EQ(Share(h, -11, 200), 1);
}

// Without target the excited products of a backward scattering keep their
// direction: the projected angles agree with the velocity components,
// tan(ax) = vx / vz and tan(ay) = vy / vz in the quadrant of (vx, vz), so a
// proton at 170..179 degrees reads beyond 90 degrees, not as a forward angle.
TEST_F(TwoBodyTest, BackwardParticlesKeepTheirProjectedAnglesWithoutTarget)
{
    TwoBodyReactionTable elastic(10, Celement(1, 0), Celement(82, 126), Celement(1, 0), Celement(82, 126));
    distribution backward(170, 179, 9);
    for (int i = 0; i <= 9; ++i) backward.values[i] = 1;
    TwoBodyMC settings;
    settings.fragmentChoice = 0; // no smearing, no acceptance
    settings.plotKind = 2;       // Ax against Vz
    TwoBodyMC g;
    g.Setup(elastic, settings, 10, &backward, false);
    for (int i = 0; i < 500; ++i) {
        double x, y;
        ASSERT_EQ(g.GenerateParticle(false, x, y), 1);
        const double *q = g.LastQuantities();
        const double vx = q[0], vz = q[1], vxy = q[2], phi = q[13] * Pi / 180;
        ASSERT_LT(vz, 0);
        EXPECT_NEAR(y, 1000 * std::atan2(vx, vz), 1e-6);
        EXPECT_NEAR(q[5], 1000 * std::atan2(vxy * std::sin(phi), vz), 1e-6);
        // The polar angle and the projections tell the same direction.
        EXPECT_GT(q[6], 1000 * Pi / 2);
        EXPECT_GT(std::fabs(q[4]), 1000 * Pi / 2);
        EXPECT_GT(std::fabs(q[5]), 1000 * Pi / 2);
    }
}

// A reaction given without target material: asking for the target crosses
// nothing instead of reading through a null material.
TEST_F(TwoBodyTest, UseTargetWithoutTargetMaterialCrossesNothing)
{
    const TwoBodyReactionTable fission = Fission();
    ASSERT_EQ(fission.targetMaterial, nullptr);
    TwoBodyMC settings;
    settings.useTarget = 1;
    settings.fragmentChoice = 0;
    TwoBodyMC with, without;
    with.Setup(fission, settings, 1000, nullptr, false);
    settings.useTarget = 0;
    without.Setup(fission, settings, 1000, nullptr, false);
    EXPECT_EQ(with.target, nullptr);
    EXPECT_EQ(with.xMin, without.xMin);
    EXPECT_EQ(with.yMax, without.yMax);
    RandomState = 99 ^ RandomStateMask;
    double x1, y1;
    ASSERT_EQ(with.GenerateParticle(false, x1, y1), 1);
    RandomState = 99 ^ RandomStateMask;
    double x2, y2;
    ASSERT_EQ(without.GenerateParticle(false, x2, y2), 1);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    with.Release();
    EXPECT_EQ(with.target, nullptr);
}

TEST_F(TwoBodyTest, ExcitationsVaryOnlyWithTheBeamEnergy)
{
    const TwoBodyReactionTable fission = Fission(8);
    TwoBodyMC settings;
    settings.fragmentChoice = 0;
    TwoBodyMC g;
    g.Setup(fission, settings, 1000, nullptr, false);
    ASSERT_DOUBLE_EQ(g.excitationC, 8);
    for (int i = 0; i < 100; ++i) {
        double x, y;
        g.GenerateParticle(false, x, y);
    }
    EXPECT_DOUBLE_EQ(double(g.reaction->ejectile.excitation), 8);
    EXPECT_NEAR(double(g.reaction->projectile.energyPerNucleon), 1000, 1e-6);
    settings.DE_BEFORE = 1;
    TwoBodyMC h;
    h.Setup(fission, settings, 1000, nullptr, false);
    double x, y;
    h.GenerateParticle(false, x, y);
    EXPECT_NE(double(h.reaction->ejectile.excitation), 8);
}

TEST_F(TwoBodyTest, TheGivenCentreOfMassDistributionIsFollowed)
{
    // A Gaussian of 3 degrees around 30 degrees, 20 bins of 1 degree from
    // 20 to 40: chi-square against the bins' probabilities.
    distribution angular(0, 180, 360);
    for (int i = 0; i <= 360; ++i) {
        const double t = 0.5 * i;
        angular.values[i] = std::exp(-(t - 30) * (t - 30) / 18);
    }
    TwoBodyMC settings;
    settings.fragmentChoice = 0;
    settings.plotKind = 15; // A [CMS] and phi
    TwoBodyMC g;
    g.Setup(Fission(), settings, 1000, &angular, false);
    const int n = 100000;
    std::vector<int> bins(20, 0);
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        ASSERT_EQ(g.GenerateParticle(false, x, y), 1);
        const int b = int(std::floor(x - 20));
        if (b >= 0 && b < 20) ++bins[b], ++inside;
    }
    double chi2 = 0;
    const double norm = std::sqrt(2 * Pi) * 3;
    for (int b = 0; b < 20; ++b) {
        const double a = 20 + b, p = (std::erf((a + 1 - 30) / (3 * std::sqrt(2.0))) - std::erf((a - 30) / (3 * std::sqrt(2.0)))) / 2;
        const double expected = p * n;
        chi2 += (bins[b] - expected) * (bins[b] - expected) / expected;
    }
    (void)norm;
    EXPECT_LT(chi2, 45); // 19 degrees of freedom: 0.1 % at 43.8
    EXPECT_GT(inside, 0.99 * n);
    // Without a distribution cos(theta*) is uniform: its mean 0, variance 1/3.
    TwoBodyMC iso;
    iso.Setup(Fission(), settings, 1000, nullptr, false);
    double s = 0, ss = 0;
    for (int i = 0; i < n; ++i) {
        double x, y;
        iso.GenerateParticle(false, x, y);
        const double c = std::cos(x * Pi / 180);
        s += c, ss += c * c;
    }
    EXPECT_NEAR(s / n, 0, 0.01);
    EXPECT_NEAR(ss / n, 1.0 / 3, 0.01);
}

// ---- the identification-plot sampler ----

// A grid of n + 1 points whose abscissae are the identity 0..n.
struct Grid
{
    distribution weights;
    distribution2 source;
    explicit Grid(int n) : weights(0, n, n), source(0, n, n)
    {
        for (int i = 0; i <= n; ++i) source.SetX(i, i), source.values[i] = i;
    }
};

TEST(IdentificationSamplerStatistics, WeightsMeansBoundsAndTheOnePointTable)
{
    RandomState = 777 ^ RandomStateMask;
    RandomDrawCounter = 0;
    const int saved = DistributionCompression;
    DistributionCompression = 1;
    // Nuclides weighted 1 : 2 : 7 (chi-square, 2 degrees of freedom).
    const double w[3] = {1, 2, 7}, zero[3] = {0, 0, 0};
    const double *weights[3] = {zero, w, zero};
    IdentificationEventSampler s(3, false, weights);
    EXPECT_FALSE(s.ready[0]);
    double x = 5, y = 5;
    EXPECT_EQ(s.DrawEvent(x, y), -1); // set 0 weighs nothing
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(s.SelectWeights(1), 1);
    EXPECT_EQ(s.SelectWeights(2), 1); // not ready: the previous set stays
    // A Gaussian over 0..200 around 100 with sigma 10.
    Grid g(200);
    for (int i = 0; i <= 200; ++i) g.weights.values[i] = std::exp(-(i - 100.0) * (i - 100.0) / 200);
    double mx, my;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(s.AddNuclide(k, g.weights, g.weights, g.source, g.source, 0, 0, 0, 0, mx, my));
    // Each point's weight stands for the interval behind it: the median of
    // the Gaussian lies half a point above its centre.
    EXPECT_NEAR(mx, 100.5, 0.01);
    const int n = 100000;
    int count[3] = {0, 0, 0};
    double sum = 0, sumSq = 0;
    for (int i = 0; i < n; ++i) {
        const int k = s.DrawEvent(x, y);
        ASSERT_GE(k, 0);
        ++count[k];
        sum += x, sumSq += x * x;
    }
    double chi2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double e = n * w[k] / 10;
        chi2 += (count[k] - e) * (count[k] - e) / e;
    }
    EXPECT_LT(chi2, 13.8); // 0.1 %
    const double mean = sum / n, sigma = std::sqrt(sumSq / n - mean * mean);
    EXPECT_NEAR(mean, 100.5, 1);
    EXPECT_NEAR(sigma, 10, 0.1);

    // "MCtransform" beyond the number of intervals: one point, every draw its
    // first abscissa plus the smearing.
    DistributionCompression = 500;
    const double one[1] = {1};
    const double *single[3] = {one, one, one};
    IdentificationEventSampler t(1, false, single);
    Grid h(10);
    for (int i = 0; i <= 10; ++i) h.weights.values[i] = 1;
    ASSERT_TRUE(t.AddNuclide(0, h.weights, h.weights, h.source, h.source, 0, 0, 0, 0, mx, my));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(t.DrawEvent(x, y), 0);
        EXPECT_EQ(x, 0);
    }
    DistributionCompression = saved;
}

} // namespace
