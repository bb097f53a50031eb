// Two-body kinematics against an independent relativistic calculation in the
// laboratory frame: for a product seen at laboratory angle theta, energy and
// momentum conservation give its momentum from
//   Etot E3 - p1 p3 cos(theta) = (Etot^2 - p1^2 + m3^2 - m4^2) / 2,
// and the partner's momentum is p1 - p3 (as vectors). Rest energies from the
// AME2016 mass excesses (mass16.txt) of the fixture: E0 = Delta + 931.494061 A
// - 0.51099891 Z (+ excitation), electron binding energies switched off; the
// mass excesses rounded to float as the nuclide value tables keep them.
#include "core/nuclei/nuclei_environment.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/two_body_reaction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
const double u = 931.494061, me = 0.51099891;
const double kPi = 3.14159265358979323846;

double RestEnergy(int A, int Z, double excitation = 0)
{
    for (const AmeMass &m : kAme2016)
        if (m.A == A && m.Z == Z) return double(float(m.massExcess)) + u * A - me * Z + excitation;
    struct Extra
    {
        int A, Z;
        double d;
    } extra[] = {{1, 0, 8.07131713}, {2, 1, 13.13572176}, {13, 6, 3.12500888}};
    for (const Extra &e : extra)
        if (e.A == A && e.Z == Z) return double(float(e.d)) + u * A - me * Z + excitation;
    return -1;
}

struct LabSolution
{
    double T3, theta4, T4; // MeV, degrees, MeV
};

// Ejectile (m3) at laboratory angle theta3 from projectile (m1, kinetic T1)
// on target (m2) at rest, partner m4. Of the two roots (inverse kinematics)
// the one nearer to T3guess.
LabSolution SolveLab(double m1, double T1, double m2, double m3, double m4, double theta3, double T3guess)
{
    const double E1 = T1 + m1, p1 = std::sqrt(E1 * E1 - m1 * m1), Et = E1 + m2;
    const double c = std::cos(theta3 * kPi / 180);
    const double a = (Et * Et - p1 * p1 + m3 * m3 - m4 * m4) / 2;
    const double qa = Et * Et - p1 * p1 * c * c, qb = -2 * a * p1 * c, qc = Et * Et * m3 * m3 - a * a;
    const double disc = std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0));
    double best = 0, bestDiff = 1e300;
    for (double p3 : {(-qb + disc) / (2 * qa), (-qb - disc) / (2 * qa)}) {
        if (p3 < 0) continue;
        const double T3 = std::sqrt(p3 * p3 + m3 * m3) - m3;
        if (std::fabs(T3 - T3guess) < bestDiff) {
            bestDiff = std::fabs(T3 - T3guess);
            best = p3;
        }
    }
    const double E3 = std::sqrt(best * best + m3 * m3);
    const double s3 = std::sin(theta3 * kPi / 180);
    LabSolution r;
    r.T3 = E3 - m3;
    r.theta4 = std::atan2(best * s3, p1 - best * c) * 180 / kPi;
    r.T4 = Et - E3 - m4;
    return r;
}

// Records what the cascade is asked and answers a fixed final nucleus.
struct StandInCascade : EvaporationCascade
{
    double low = 0, high = 0;
    int mode = 0;
    DeexcitationSettings seen;
    Celement asked;
    void RunExcited(const Celement &nucleus, double lo, double hi, double) override
    {
        asked = nucleus;
        mode = 1;
        low = lo;
        high = hi;
        seen = DeexcitationSettings::Current();
    }
    double MeanLosses() override
    {
        mostProbable = Celement(6, 6); // 13C* -> 12C + n
        probability = 0.8;
        MeanNucleonLoss = 1.1;
        return 0.8;
    }
    void Clear() override {}
};

class TwoBodyTest : public NucleiEnvironment
{
protected:
    void SetUp() override
    {
        NucleiEnvironment::SetUp();
        OptionsRecord->ionization_energy = 0;
        masses->effectiveTable.SetValue(1, 0, 8.07131713, 0);
        masses->effectiveTable.SetValue(2, 1, 13.13572176, 0);
        masses->effectiveTable.SetValue(13, 6, 3.12500888, 0);
    }
    // Checks both products at several CM angles against SolveLab.
    void CheckAgainstLab(TwoBodyReaction &r, double m1, double T1, double m2, double m3, double m4)
    {
        for (double cm : {5.0, 30.0, 60.0, 90.0, 120.0, 150.0, 175.0}) {
            r.SetCMAngle(cm);
            const double th3 = double(r.ejectile.angle);
            const double T3 = double(r.ejectile.kineticEnergy);
            const LabSolution ref = SolveLab(m1, T1, m2, m3, m4, th3, T3);
            EXPECT_NEAR(T3, ref.T3, 1e-9 * ref.T3 + 1e-12) << "cm " << cm;
            // The reference loses digits in p1 - p3 (heavy ejectile): tolerances
            // scaled by the entrance-channel energy.
            EXPECT_NEAR(double(r.residue.angle), ref.theta4, 1e-6) << "cm " << cm;
            EXPECT_NEAR(double(r.residue.kineticEnergy), ref.T4, 1e-9 * T1 + 1e-9) << "cm " << cm;
            // Energy conservation: T1 + Q = T3 + T4.
            EXPECT_NEAR(T1 + r.qValue, T3 + double(r.residue.kineticEnergy), 1e-8);
        }
    }
};
} // namespace

TEST_F(TwoBodyTest, ReactionWithQAndExcitedProduct)
{
    const Celement d(1, 1), c12(6, 6), p(1, 0), c13(6, 7);
    const double md = RestEnergy(2, 1), mc12 = RestEnergy(12, 6), mp = RestEnergy(1, 1);
    // 12C(d,p)13C: Q = 13.13572176 - 7.28897061 - 3.12500888 = 2.72174227 MeV.
    const double e = 10.0 / d.IonMass(1); // 10 MeV deuterons
    TwoBodyReaction g(e, d, 0, c12, 0, p, 0, c13, 0);
    EXPECT_NEAR(g.qValue, 2.72174227, 1e-6);
    EXPECT_NEAR(double(g.projectile.kineticEnergy), 10.0, 1e-9);
    CheckAgainstLab(g, md, 10.0, mc12, mp, RestEnergy(13, 6));

    // To the 3.089 MeV state of 13C: Q = 2.72174227 - 3.089.
    TwoBodyReaction x(e, d, 0, c12, 0, p, 0, c13, 3.089);
    EXPECT_NEAR(x.qValue, 2.72174227 - 3.089, 1e-6);
    CheckAgainstLab(x, md, 10.0, mc12, mp, RestEnergy(13, 6, 3.089));

    // Centre-of-mass quantities: sqrt(s) = sqrt(m1^2 + m2^2 + 2 E1 m2).
    const double E1 = 10.0 + md;
    const double rootS = std::sqrt(md * md + mc12 * mc12 + 2 * E1 * mc12);
    EXPECT_NEAR(g.sqrtS, rootS, 1e-6);
    EXPECT_NEAR(g.availableEnergy, rootS - md - mc12, 1e-6);

    // De-excitation of the excited residue through the cascade: window
    // E* -+ 1.18 sqrt(E*), the run's settings, all restored afterwards.
    StandInCascade cascade;
    InstallEvaporationCascade(&cascade);
    const DeexcitationSettings user = DeexcitationSettings::Current();
    ChannelSwitches[3] = 1; // 2p
    NPevaporation = 33;
    const Celement &final = x.EvaporateProduct(1);
    InstallEvaporationCascade(nullptr);
    EXPECT_EQ(cascade.mode, 1);
    EXPECT_EQ(cascade.asked.A, 13);
    EXPECT_NEAR(cascade.low, 3.089 - 1.18 * std::sqrt(3.089), 1e-12);
    EXPECT_NEAR(cascade.high, 3.089 + 1.18 * std::sqrt(3.089), 1e-12);
    // The run's channels: 1n, 2n, 1p and alpha only.
    const int16_t *seen = cascade.seen.channelSwitches;
    const int16_t expected[DecayChannelCount] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < DecayChannelCount; ++c) EXPECT_EQ(seen[c], expected[c]) << c;
    EXPECT_EQ(cascade.seen.stateDensityMode, 2);
    EXPECT_EQ(cascade.seen.npEvaporation, 16);
    EXPECT_EQ(final.A, 12);
    EXPECT_EQ(x.residueProbability, 0.8);
    EXPECT_EQ(x.residueEvaporated, 1.1);
    EXPECT_EQ(ChannelSwitches[3], 1);
    EXPECT_EQ(NPevaporation, 33);
    user.Restore();
    // A product in its ground state stays as it is.
    const Celement &same = x.EvaporateProduct(0);
    EXPECT_EQ(same.A, 1);
    EXPECT_EQ(x.ejectileProbability, 1.0);
    EXPECT_EQ(x.ejectileEvaporated, 0.0);
}

TEST_F(TwoBodyTest, ElasticScatteringAndRecoilBranch)
{
    const Celement c12(6, 6), pb(82, 126);
    const double m1 = RestEnergy(12, 6), m2 = RestEnergy(208, 82);
    const double e = 50.0;
    TwoBodyReactionTable t(e, c12, pb, c12, pb);
    EXPECT_NEAR(t.qValue, 0.0, 1e-9);
    const double T1 = double(t.projectile.kineticEnergy);
    EXPECT_NEAR(T1, 50.0 * c12.IonMass(6), 1e-9);
    CheckAgainstLab(t, m1, T1, m2, m1, m2);

    // Recoil: tan(theta_lab) = tan((180 - theta_cm)/2) / gamma_cm, with
    // gamma_cm = Etot / sqrt(s).
    const double E1 = T1 + m1, Et = E1 + m2;
    const double gcm = Et / std::sqrt(m1 * m1 + m2 * m2 + 2 * E1 * m2);
    EXPECT_NEAR(double(t.gammaCM), gcm, 1e-12);
    for (double cm : {1.0, 20.0, 90.0, 160.0}) {
        t.SetCMAngle(cm);
        const double ref = std::atan(std::tan((180 - cm) / 2 * kPi / 180) / gcm) * 180 / kPi;
        EXPECT_NEAR(double(t.residue.angle), ref, 1e-10);
    }
    // Ends of the angle range are finite.
    for (double cm : {0.0, 180.0, 200.0}) {
        t.SetCMAngle(cm);
        EXPECT_TRUE(std::isfinite(double(t.ejectile.angle)));
        EXPECT_TRUE(std::isfinite(double(t.residue.angle)));
    }
    // Table lookups: sign and folding.
    EXPECT_DOUBLE_EQ(t.LabAngle(-30, 0), -t.LabAngle(30, 0));
    EXPECT_DOUBLE_EQ(t.LabAngle(390, 0), t.LabAngle(30, 0));
    EXPECT_NEAR(t.LabAngle(t.CMAngleFromLab(20, 0, false), 0), 20, 0.05);

    // Rutherford factor 10 (Z1 Z2 e^2 / 4 Ecm)^2 mb/sr with e^2 = 1.439965 MeV fm.
    const double r = 6 * 82 * 1.4399650676710507 / (4 * t.availableEnergy);
    EXPECT_NEAR(t.rutherfordFactor, 10 * r * r, 1e-9 * r * r);
    // Sommerfeld parameter eta = Z1 Z2 alpha mu / (hbar k); hand value with
    // mu from the stripped masses.
    const double mu = m1 * m2 / (m1 + m2);
    const double k = std::sqrt(2 * mu * t.availableEnergy);
    EXPECT_NEAR(t.sommerfeld, 6 * 82 * 0.007297352521 * mu / k, 1e-3);
}

TEST_F(TwoBodyTest, InverseKinematicsMaximumAngleAndJacobian)
{
    // 58Ni at 100 MeV/u on hydrogen (elastic): the nickel has a largest
    // laboratory angle tan(theta_max) = 1 / (gamma_cm sqrt(r^2 - 1)) with
    // r = beta_cm / beta*, at cos(theta*) = -1/r.
    const Celement ni(28, 30), h(1, 0);
    const double m1 = RestEnergy(58, 28), m2 = RestEnergy(1, 1);
    TwoBodyReactionTable t(100.0, ni, h, ni, h);
    const double T1 = double(t.projectile.kineticEnergy);
    const double E1 = T1 + m1, p1 = std::sqrt(E1 * E1 - m1 * m1), Et = E1 + m2;
    const double rootS = std::sqrt(m1 * m1 + m2 * m2 + 2 * E1 * m2);
    const double pStar = m2 * p1 / rootS; // CM momentum (elastic)
    const double betaStar = pStar / std::sqrt(pStar * pStar + m1 * m1);
    const double betaCM = p1 / Et, gammaCM = Et / rootS;
    const double ratio = betaCM / betaStar;
    ASSERT_GT(ratio, 1.0);
    EXPECT_NEAR(double(t.ejectileCM.velocityRatio), ratio, 1e-9 * ratio);
    const double thetaMax = std::atan(1 / (gammaCM * std::sqrt(ratio * ratio - 1))) * 180 / kPi;
    EXPECT_NEAR(t.maxFragAngle, thetaMax, 2e-3 * thetaMax);
    EXPECT_NEAR(t.maxFragAngleCM, std::acos(-1 / ratio) * 180 / kPi, 1.0);
    EXPECT_GT(t.maxFragAngle, t.fragAngle.values[0]);
    EXPECT_GT(t.maxFragAngle, t.fragAngle.values[t.fragAngle.n]);
    CheckAgainstLab(t, m1, T1, m2, m1, m2);

    // Jacobian dOmega_cm/dOmega_lab = sin(cm) dcm / (sin(lab) dlab) with
    // lab(cm) = atan2(sin cm, gamma_cm (cos cm + r)), differentiated
    // numerically; on the forward branch, away from the maximum.
    auto lab = [&](double cmDeg) {
        const double c = cmDeg * kPi / 180;
        return std::atan2(std::sin(c), gammaCM * (std::cos(c) + ratio));
    };
    for (double cm : {30.0, 60.0, 150.0}) {
        const double dcm = 1e-4;
        const double dl = (lab(cm + dcm) - lab(cm - dcm)) / (2 * dcm * kPi / 180);
        const double ref = std::fabs(std::sin(cm * kPi / 180) / (std::sin(lab(cm)) * dl));
        EXPECT_NEAR(t.SolidAngleJacobian(cm, 0), ref, 2e-3 * ref) << cm;
    }
}

TEST_F(TwoBodyTest, NegativeQValueRemoval)
{
    const Celement c12(6, 6), pb(82, 126);
    // Excitations 2 (projectile), 3 (ejectile), 4 (residue): Q = -5.
    TwoBodyReaction keep(50, c12, 2, pb, 0, c12, 3, pb, 4);
    EXPECT_NEAR(keep.qValue, -5.0, 1e-9);
    EXPECT_EQ(double(keep.ejectile.excitation), 3.0);
    EXPECT_EQ(double(keep.residue.excitation), 4.0);
    keep.ComputeQ(true);
    EXPECT_EQ(keep.qValue, 0.0);
    EXPECT_EQ(double(keep.residue.excitation), 0.0);
    EXPECT_NEAR(double(keep.ejectile.excitation), 2.0, 1e-12);
    // The centre-of-mass images carry the new excitations, so the products'
    // lab momenta add up to the projectile's (at CM angle 60 degrees).
    EXPECT_EQ(keep.ejectileCM.restEnergy, keep.ejectile.restEnergy);
    EXPECT_EQ(keep.residueCM.restEnergy, keep.residue.restEnergy);
    keep.SetEnergy(50);
    keep.SetCMAngle(60);
    const double pEj = double(keep.ejectile.momentum), pRes = double(keep.residue.momentum);
    const double aEj = double(keep.ejectile.angle) * kPi / 180, aRes = double(keep.residue.angle) * kPi / 180;
    const double pBeam = double(keep.projectile.momentum);
    EXPECT_NEAR(pEj * std::cos(aEj) + pRes * std::cos(aRes), pBeam, 1e-9 * pBeam);
    EXPECT_NEAR(pEj * std::sin(aEj), pRes * std::sin(aRes), 1e-9 * pBeam);
    // Only the residue pays when its excitation suffices.
    TwoBodyReaction part(50, c12, 4, pb, 0, c12, 3, pb, 6); // Q = 4 - 9 = -5
    part.ComputeQ(true);
    EXPECT_NEAR(double(part.residue.excitation), 1.0, 1e-9);
    EXPECT_NEAR(double(part.ejectile.excitation), 3.0, 1e-12);

    // Fusion Q value with the mass-table fallback (no chart test installed):
    // 12C + 4He -> 16O, Q = 0 + 2.42491561 + 4.73700135.
    bool (*savedKnown)(int, int) = FusionCompoundIsKnown;
    FusionCompoundIsKnown = nullptr;
    const Celement he(2, 2);
    TwoBodyReaction fus(10, he, 0, c12, 0, he, 0, c12, 0);
    EXPECT_NEAR(fus.FusionQValue(), 7.16191696, 1e-6);
    // Without a target the compound is the projectile alone: Q is 0, not the
    // target's rest energy.
    TwoBodyReaction alone(10, he, 0, c12, 0, he, 0, c12, 0, true);
    EXPECT_NEAR(alone.FusionQValue(), 0.0, 1e-6);
    // Compound without a mass: unknown.
    TwoBodyReaction none(10, Celement(28, 30), 0, pb, 0, Celement(28, 30), 0, pb, 0);
    EXPECT_EQ(none.FusionQValue(), -777.0);
    FusionCompoundIsKnown = savedKnown;
}

TEST_F(TwoBodyTest, VelocityRatioAndCopies)
{
    const Celement c12(6, 6), pb(82, 126);
    // At 0 degrees elastic scattering leaves the projectile's velocity.
    EXPECT_NEAR(TwoBodyVelocityRatio(50, c12, pb, c12, pb, 0), 1.0, 1e-6);
    const double r10 = TwoBodyVelocityRatio(50, c12, pb, c12, pb, 10);
    EXPECT_LT(r10, 1.0);
    EXPECT_GT(r10, 0.99);
    TwoBodyReactionTable t(50, c12, pb, c12, pb);
    TwoBodyReactionTable copy(t);
    EXPECT_EQ(copy.maxFragAngle, t.maxFragAngle);
    EXPECT_EQ(copy.rutherfordFactor, t.rutherfordFactor);
    EXPECT_STREQ(copy.fragAngle.name, "FragAngl");
    EXPECT_STREQ(copy.resEnergy.unit, "MeV/u");
}

// Photons on photons have no reduced mass: the Sommerfeld step takes mu = 0
// instead of 0 / 0, so SetEnergy answers 0 (no wave number), not NaN.
TEST_F(TwoBodyTest, TwoPhotonsGiveNoNaNWaveNumber)
{
    const Celement photon(0, 0, 0, false);
    TwoBodyReaction r(-1, photon, 0, photon, 0, photon, 0, photon, 0);
    const double k = r.SetEnergy(10);
    EXPECT_FALSE(std::isnan(k));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(r.sommerfeld, 0);
}
