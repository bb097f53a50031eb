// The fragmentation parametrisations against the published formulas, written
// out here afresh from the papers:
//   EPAX 1.00: K. Suemmerer et al., Phys. Rev. C 42 (1990) 2546;
//   EPAX 2.15: K. Suemmerer, B. Blank, Phys. Rev. C 61 (2000) 034607 (with the
//              0.002 A shift of the most probable charge of code version 2.15);
//   EPAX 3.1a: K. Suemmerer, Phys. Rev. C 86 (2012) 014601;
//   FRACS:     B. Mei, Phys. Rev. C 95 (2017) 034608.
// Where the program's constants are deliberately rounded (FRACS: pi = 3.14159
// and cube roots as powers 0.33333; EPAX 2.15: ln 10 = 2.30258509299) the
// reference takes the program's value, so that 1e-10 tests the formulas.
#include "reactions/fragmentation_cs.h"
#include "reactions/reaction_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One model written from its paper: sigma = Y(A) n exp(-R |Zprob - Z|^U).
struct Paper
{
    double Y = 0;     // mass yield, mb
    double zprob = 0; // most probable charge
    double R = 0;     // width parameter
    // Exponents U on the neutron-rich and proton-rich side of zprob. They differ between the
    // models, and some depend on A or R, so each builder sets them.
    double un = 0, up = 0;
    // A field rather than a constant, because FracsPaper replaces it with the rounded 3.14159.
    double pi = M_PI;
    double ln10 = 0;     // > 0: exponential proton-rich tail
    double nrFactor = 1; // EPAX 3 / FRACS suppression for neutron-rich projectiles
    double norm = 1;     // EPAX 2.15 user normalisation
    bool epax1 = false;  // EPAX 1 takes the proton-rich exponent only for Z > Zprob

    // Decades by which the tail drops per unit of charge. For A = 60: 30^0.3 = 2.774, so 1.2 +
    // 0.647 * 2.774 = 2.995, about a factor of 1000 per charge.
    double Ds(double A) const { return 1.2 + 0.647 * std::pow(0.5 * A, 0.3); }
    // The charge where a Gaussian body (exponent 2) has the logarithmic slope of the tail: 2 R d =
    // ds ln 10 gives d = ds ln 10 / (2 R). With ln10 = 0 it collapses to zprob.
    double Zexp(double A) const { return zprob + ln10 * Ds(A) / (2 * R); }
    double Sigma(double A, double Z) const
    {
        // Gives exp(-R d^2) unit area over charge, so that Y is the yield summed over Z when the
        // exponent is 2.
        const double n = std::sqrt(R / pi);
        // The test on ln10 comes first: without it Zexp would equal zprob for EPAX 1, and its
        // whole proton-rich side would be treated as tail.
        if (ln10 > 0 && Z > Zexp(A)) {
            const double ze = Zexp(A);
            // The tail joins the Gaussian-like body at Zexp and falls by 10^ds per charge.
            return norm * Y * n * std::exp(-R * std::pow(ze - zprob, up)) *
                   std::exp(-Ds(A) * (Z - ze) * 2.302585092994046) * nrFactor;
        }
        // The two comparisons differ at Z = zprob alone, where the distance is 0 and either
        // exponent gives exp(0) = 1.
        const bool protonRich = epax1 ? Z > zprob : Z >= zprob;
        const double u = protonRich ? up : un;
        // The absolute value is needed because pow of a negative base with a non-integer exponent
        // is NaN.
        return norm * Y * n * std::exp(-R * std::pow(std::abs(zprob - Z), u)) * nrFactor;
    }
};

// Charge of the beta-stable nucleus of mass A, not rounded. For A = 100: 100 / (1.98 + 0.0155 *
// 21.544) = 43.2.
double Zbeta(double A)
{
    return A / (1.98 + 0.0155 * std::cbrt(A * A));
}

Paper Epax1Paper(double Ap, double Zp, double At, double A)
{
    Paper p;
    p.epax1 = true;
    // P is the slope of the exponential mass yield: each nucleon removed from the projectile
    // lowers Y by a factor exp(-P).
    const double P = std::exp(-0.00757 * Ap - 2.584);
    const double S = 450 * (std::cbrt(Ap) + std::cbrt(At) - 2.38);
    p.Y = S * P * std::exp(-P * (Ap - A));
    const double x = A / Ap;
    // The two branches meet at the switch: at A = 66 both give 0.889.
    double delta = A >= 66 ? 0.02703 * A - 0.895 : 2.041e-4 * A * A;
    // Fades the shift out towards the projectile mass. At x = 1 the factor is 1 - 51 * 0.0196 =
    // 0.0004, so almost nothing of delta is left.
    if (x > 0.86) delta *= 1 - 51 * std::pow(x - 0.86, 2);
    // Distance of the projectile from stability in charge units, negative for neutron-rich beams.
    // 48Ca gives 20 - 21.97 = -1.97.
    const double dz = Zp - Zbeta(Ap);
    // The fragment's memory of the projectile's N/Z. It fades with growing mass loss. For a
    // neutron-rich beam the weights add up to 1 at x = 1, which brings zprob back to about Zp.
    const double memory = dz > 0 ? 0.6 * dz * std::pow(x, 4) : dz * (0.4 * x * x + 0.6 * std::pow(x, 4));
    p.zprob = Zbeta(A) + delta + memory;
    p.R = std::exp(0.778 - 0.00677 * A) * (x > 0.86 ? 1 + 20 * std::pow(x - 0.86, 2) : 1);
    p.un = 1.5;
    p.up = 2;
    return p;
}

// The defaults of Un to Norm are the published constants. The user-parameter test passes its own
// values to follow the program's EPAX_p_ settings.
Paper Epax2Paper(double Ap, double Zp, double At, double A, double Un = 1.65, double Up0 = 1.788,
                 double Up1 = 0.004721, double Up2 = -1.303e-5, double Norm = 1)
{
    Paper p;
    const double x = A / Ap;
    const double P = std::exp(-0.00757 * Ap - 2.584);
    const double S = 270 * (std::cbrt(Ap) + std::cbrt(At) - 2.38);
    // The extra factor lifts yields close to the projectile: 1 at x = 0.9, growing to 1 + 200 *
    // 0.01 = 3 at x = 1.
    p.Y = S * P * std::exp(-P * (Ap - A)) * (x > 0.9 ? 1 + 200 * std::pow(x - 0.9, 2) : 1);
    double delta = A > 71.35 ? 0.03047 * A - 1.087 : 2.1353e-4 * A * A;
    // Reaches 1 - 25 * 0.04 = 0 at x = 1, so delta vanishes for a fragment of the projectile's
    // mass.
    if (x > 0.8) delta *= 1 - 25 * std::pow(x - 0.8, 2);
    const double dz = Zp - Zbeta(Ap);
    const double memory =
        dz > 0 ? dz * std::exp(10.1 * x - 10.25) : dz * (0.4 * x * x + 0.6 * std::pow(x, 4));
    p.zprob = Zbeta(A) + delta + memory + 0.002 * A;
    p.R = std::exp(0.885 - 0.009816 * A);
    // A larger R means a narrower charge distribution near the projectile. For Ap = 86 at x = 1
    // the factor is 1 + 1720 * 0.18^4 = 2.81.
    if (x > 0.82) p.R *= 1 + 20 * Ap * std::pow(x - 0.82, 4);
    // Neutron-rich beams get a wider distribution: dz = -1.69 (86Kr) multiplies R by 0.86.
    if (dz < 0) p.R *= 1 + 0.0833 * dz;
    p.un = Un;
    p.up = Up0 + Up1 * A + Up2 * A * A;
    // This rounded value places the joining point Zexp; the slope of the tail in Sigma uses the
    // full ln 10.
    p.ln10 = 2.30258509299;
    p.norm = Norm;
    return p;
}

double NeutronRichSuppression(double dz, double A, double Z)
{
    // Number of charges by which the fragment lies on the neutron-rich side of stability.
    const double d = Zbeta(A) - Z;
    // Needs a neutron-rich projectile and a fragment far enough from stability. Example: dz = -2,
    // d = 3 passes the limit 0.4, and the exponent -0.0023 * 2 * 3.4^3 = -0.181 gives a factor
    // 0.66.
    if (dz < 0 && d > 2.4 + dz) return std::pow(10.0, -0.0023 * -dz * std::pow(d + 2.4 + dz, 3));
    return 1;
}

// Z enters through nrFactor alone. Y, zprob, R and Zexp may be read from a Paper built with any Z,
// but Sigma must be called with the Z given here, or the suppression belongs to another fragment.
Paper Epax3Paper(double Ap, double Zp, double At, double A, double Z)
{
    Paper p;
    const double x = A / Ap;
    const double P = std::exp(-0.01399 * Ap - 1.731);
    const double S = 270 * (std::cbrt(Ap) + std::cbrt(At) - 1.8);
    p.Y = S * P * std::exp(-P * (Ap - A)) * (x > 0.75 ? std::exp(0.1 * Ap * std::pow(x - 0.75, 2)) : 1);
    double delta = A > 71.35 ? 0.03047 * A - 1.087 : 2.1353e-4 * A * A;
    if (x > 0.8) delta *= 1 - 25 * std::pow(x - 0.8, 2);
    const double dz = Zp - Zbeta(Ap);
    const double memory = dz > 0 ? dz * std::exp(10.25 * (x - 1)) : dz * (0.4 * x * x + 0.6 * std::pow(x, 4));
    p.zprob = Zbeta(A) + delta + memory + 0.002 * A;
    // The slope in dz depends on its sign: R shrinks slowly for neutron-rich beams and grows
    // faster for proton-rich ones.
    p.R = 2.78 * std::exp((dz < 0 ? 0.0412 : 0.124) * dz + 3.2e-5 * A * A - 0.015 * A);
    if (x > 0.85) p.R *= std::exp(30 * std::sqrt(Ap) * std::pow(x - 0.85, 3));
    p.un = 1.65;
    p.up = 2.1;
    p.ln10 = 2.302585092994046;
    p.nrFactor = NeutronRichSuppression(dz, A, Z);
    return p;
}

Paper FracsPaper(double Ap, double Zp, double At, double Zt, double A, double Z, double E)
{
    Paper p;
    const double x = A / Ap;
    // Zero at 100 MeV/u and 1 at 1000 MeV/u. The beam energy acts through Y, by way of P and S;
    // the charge distribution does not depend on it.
    const double l = std::log10(E / 100);
    const double P =
        5e-5 * At * l + 0.6 / (std::sqrt(Ap) * std::pow(At, 0.33333)) + 2 / Ap + 15 / (E * At) - 0.01;
    // The isospin term is the one place where the target charge enters. It is zero for Ap = 2 Zp;
    // for 86Kr on 181Ta it is 8 * 14 * 73 / (86 * 181) = 0.525.
    const double S = 272 * (std::pow(Ap, 0.33333) + std::pow(At, 0.33333) - 1.6 -
                            8 * (Ap - 2 * Zp) * Zt / (Ap * At) + 4e-5 * Ap * At * l);
    p.Y = S * P * std::exp(-P * (Ap - A)) * (x > 0.95 ? 1 + 10 * Ap * std::pow(x - 0.95, 2) : 1);
    double delta = A > 71.35 ? 0.03447 * A - 1.4 + 3.5e-5 * A * A - 1.5e-7 * A * A * A : 2.1353e-4 * A * A;
    if (x > 0.8) delta *= 1 - 24 * std::pow(x - 0.8, 2);
    const double dz = Zp - Zbeta(Ap);
    const double memory = dz > 0 ? dz * std::exp(10.25 * (x - 1)) : dz * (0.4 * x * x + 0.6 * std::pow(x, 4));
    p.zprob = Zbeta(A) + delta + memory;
    p.R = 2.78 * std::exp((dz < 0 ? 0.0412 : 0.124) * dz + 3.2e-5 * A * A - 0.015 * A +
                          (A / (4.9 * Ap) - 0.12) * (dz - 1.5));
    // The condition also protects pow: with the exponent 3.2 a negative x - 0.855 would give NaN.
    if (x > 0.855) p.R *= std::exp(std::pow(x - 0.855, 3.2) * (29 - 11 * (dz - 1.5)) * std::sqrt(Ap));
    p.un = 0.6 * x + 1.26 - 0.0006 * Ap;
    // Uses the finished R, so it must stay below both lines that set R.
    p.up = 2.1 - 0.16 * std::log(p.R);
    p.pi = 3.14159;
    p.ln10 = 2.302585092994046;
    p.nrFactor = NeutronRichSuppression(dz, A, Z);
    return p;
}

struct Nucleus
{
    const char *name;
    double A, Z;
};
// All three have dz < 0 (about -1.97, -1.69 and -0.42), so the models take their neutron-rich
// projectile branches.
const Nucleus Beams[] = {{"48Ca", 48, 20}, {"86Kr", 86, 36}, {"238U", 238, 92}};
const Nucleus Targets[] = {{"9Be", 9, 4}, {"181Ta", 181, 73}};

// Fragments of every mass class (far, middle, near the projectile) with
// charges on the neutron-rich side, on the proton-rich side and beyond the
// exponential tail point of the given model's charge distribution.
template <class MakePaper> std::vector<std::pair<double, double>> Fragments(double Ap, MakePaper make)
{
    std::vector<std::pair<double, double>> out;
    for (double fraction : {0.3, 0.6, 0.85, 0.97}) {
        const double A = std::round(fraction * Ap);
        // Charge 0 is enough here, since it changes nrFactor alone and the charges below are
        // chosen from zprob and Zexp.
        const Paper p = make(A, 0);
        const double z0 = std::floor(p.zprob);
        // Because z0 <= zprob < z0 + 1, the first two charges are not above the peak and the third
        // lies strictly on the proton-rich side.
        for (double Z : {z0 - 4, z0, z0 + 1}) out.push_back({A, Z});
        // More than one charge beyond Zexp, so the point is in the tail. EPAX 1 has ln10 = 0 and
        // gets no such point.
        if (p.ln10 > 0) out.push_back({A, std::floor(p.Zexp(A)) + 2});
    }
    return out;
}

void ExpectRelative(double actual, double expected, const std::string &what)
{
    // Guards the division below. A failed ASSERT leaves this helper but not the calling test, so
    // the remaining fragments are still checked.
    ASSERT_GT(expected, 0) << what;
    // Compares the ratio, since the cross sections span many decades and one absolute tolerance
    // could not suit them all.
    EXPECT_NEAR(actual / expected, 1.0, 1e-10) << what << ": " << actual << " vs " << expected;
}

} // namespace

TEST(FragmentationCrossSections, AgreeWithThePublishedFormulas)
{
    for (const Nucleus &b : Beams)
        for (const Nucleus &t : Targets) {
            const std::string pair = std::string(b.name) + " on " + t.name;
            for (auto [A, Z] : Fragments(b.A, [&](double a, double) { return Epax1Paper(b.A, b.Z, t.A, a); }))
                ExpectRelative(Epax1CrossSection(b.A, b.Z, t.A, t.Z, A, Z),
                               Epax1Paper(b.A, b.Z, t.A, A).Sigma(A, Z),
                               "EPAX 1 " + pair + " A=" + std::to_string(A) + " Z=" + std::to_string(Z));
            // The last argument 0 selects the published constants; 1 takes the EPAX_p_ settings.
            for (auto [A, Z] : Fragments(b.A, [&](double a, double) { return Epax2Paper(b.A, b.Z, t.A, a); }))
                ExpectRelative(Epax2CrossSection(b.A, b.Z, t.A, t.Z, A, Z, 0),
                               Epax2Paper(b.A, b.Z, t.A, A).Sigma(A, Z),
                               "EPAX 2 " + pair + " A=" + std::to_string(A) + " Z=" + std::to_string(Z));
            // The lambda's Paper serves to choose the charges; the reference is built again with
            // the real Z, which nrFactor needs.
            for (auto [A, Z] :
                 Fragments(b.A, [&](double a, double z) { return Epax3Paper(b.A, b.Z, t.A, a, z); }))
                ExpectRelative(Epax3CrossSection(b.A, b.Z, t.A, t.Z, A, Z),
                               Epax3Paper(b.A, b.Z, t.A, A, Z).Sigma(A, Z),
                               "EPAX 3 " + pair + " A=" + std::to_string(A) + " Z=" + std::to_string(Z));
            // 100 MeV/u makes the logarithmic terms zero, 1000 makes log10(E / 100) equal to 1,
            // and 300 lies between.
            for (double E : {100.0, 300.0, 1000.0})
                for (auto [A, Z] : Fragments(
                         b.A, [&](double a, double z) { return FracsPaper(b.A, b.Z, t.A, t.Z, a, z, E); }))
                    ExpectRelative(FracsCrossSection(b.A, b.Z, t.A, t.Z, A, Z, E),
                                   FracsPaper(b.A, b.Z, t.A, t.Z, A, Z, E).Sigma(A, Z),
                                   "FRACS " + pair + " E=" + std::to_string(E) + " A=" + std::to_string(A) +
                                       " Z=" + std::to_string(Z));
        }
}

TEST(FragmentationCrossSections, EpaxOneHelpersAreItsCentroidAndWidth)
{
    for (const Nucleus &b : Beams)
        for (double A : {0.4 * b.A, 0.9 * b.A}) {
            // The target mass 9 is arbitrary: it enters S and so Y, but neither zprob nor R.
            const Paper p = Epax1Paper(b.A, b.Z, 9, A);
            EXPECT_NEAR(Epax1ChargeCentroid(b.A, b.Z, A), p.zprob, 1e-12 * p.zprob) << b.name;
            EXPECT_NEAR(Epax1WidthParameter(b.A, A), p.R, 1e-12 * p.R) << b.name;
        }
    // Below x = 0.86 the width depends on the fragment mass only.
    EXPECT_DOUBLE_EQ(Epax1WidthParameter(48, 40), std::exp(0.778 - 0.00677 * 40));
    // 40/48 = 0.833 and 40/238 = 0.168 are both below 0.86, so two very different projectiles must
    // give the same width.
    EXPECT_DOUBLE_EQ(Epax1WidthParameter(238, 40), std::exp(0.778 - 0.00677 * 40));
}

// At the most probable charge every model is its mass yield times sqrt(R/pi).
TEST(FragmentationCrossSections, PeakIsYieldTimesNormalisation)
{
    // A value other than 1 shows that the user normalisation reaches the result. It is a global
    // shared with the other tests, hence the reset at the end.
    EPAX_p_Norm = 1.7;
    for (const Nucleus &b : Beams) {
        const double A = std::round(0.7 * b.A), At = 181, Zt = 73;
        Paper p = Epax1Paper(b.A, b.Z, At, A);
        EXPECT_NEAR(Epax1CrossSection(b.A, b.Z, At, Zt, A, p.zprob) / (p.Y * std::sqrt(p.R / M_PI)), 1,
                    1e-12);
        p = Epax2Paper(b.A, b.Z, At, A);
        EXPECT_NEAR(Epax2CrossSection(b.A, b.Z, At, Zt, A, p.zprob, 1) / (1.7 * p.Y * std::sqrt(p.R / M_PI)),
                    1, 1e-12);
        p = Epax3Paper(b.A, b.Z, At, A, 0);
        // The peak charge is known only once the Paper exists, so the factor computed for Z = 0 is
        // replaced by the one at zprob.
        p.nrFactor = NeutronRichSuppression(b.Z - Zbeta(b.A), A, p.zprob);
        EXPECT_NEAR(Epax3CrossSection(b.A, b.Z, At, Zt, A, p.zprob) /
                        (p.Y * std::sqrt(p.R / M_PI) * p.nrFactor),
                    1, 1e-12);
        p = FracsPaper(b.A, b.Z, At, Zt, A, 0, 300);
        p.nrFactor = NeutronRichSuppression(b.Z - Zbeta(b.A), A, p.zprob);
        // The rounded pi matters: M_PI would shift this ratio by about 4e-7, far beyond the
        // tolerance 1e-12.
        EXPECT_NEAR(FracsCrossSection(b.A, b.Z, At, Zt, A, p.zprob, 300) /
                        (p.Y * std::sqrt(p.R / 3.14159) * p.nrFactor),
                    1, 1e-12);
    }
    EPAX_p_Norm = 1;
}

// Beyond Zexp the proton-rich tail falls by 10^ds per unit of charge.
TEST(FragmentationCrossSections, TailFallsByTenToTheDsPerCharge)
{
    for (const Nucleus &b : Beams) {
        const double A = std::round(0.6 * b.A), ds = 1.2 + 0.647 * std::pow(A / 2, 0.3);
        // At least half a charge beyond Zexp, so that z and z + 1 are both in the tail and their
        // ratio is the pure slope.
        const double z = std::ceil(Epax2Paper(b.A, b.Z, 9, A).Zexp(A)) + 0.5;
        EXPECT_NEAR(Epax2CrossSection(b.A, b.Z, 9, 4, A, z + 1, 0) /
                        Epax2CrossSection(b.A, b.Z, 9, 4, A, z, 0),
                    std::pow(10.0, -ds), 1e-12 * std::pow(10.0, -ds))
            << b.name;
        const double z3 = std::ceil(Epax3Paper(b.A, b.Z, 9, A, 0).Zexp(A)) + 0.5;
        EXPECT_NEAR(Epax3CrossSection(b.A, b.Z, 9, 4, A, z3 + 1) / Epax3CrossSection(b.A, b.Z, 9, 4, A, z3),
                    std::pow(10.0, -ds), 1e-12 * std::pow(10.0, -ds))
            << b.name;
        const double zf = std::ceil(FracsPaper(b.A, b.Z, 9, 4, A, 0, 300).Zexp(A)) + 0.5;
        EXPECT_NEAR(FracsCrossSection(b.A, b.Z, 9, 4, A, zf + 1, 300) /
                        FracsCrossSection(b.A, b.Z, 9, 4, A, zf, 300),
                    std::pow(10.0, -ds), 1e-12 * std::pow(10.0, -ds))
            << b.name;
    }
}

TEST(FragmentationCrossSections, UserParametersAtTheirDefaultsArePublishedEpaxTwo)
{
    for (const Nucleus &b : Beams)
        for (double A : {0.5 * b.A, 0.95 * b.A})
            for (double dz : {-3.0, 0.0, 2.0}) {
                const double Z = std::round(Zbeta(A)) + dz;
                // Exact equality is meant, and it holds only while the EPAX_p_ globals have their
                // defaults, so tests that change them must restore them.
                EXPECT_EQ(Epax2CrossSection(b.A, b.Z, 181, 73, A, Z, 1),
                          Epax2CrossSection(b.A, b.Z, 181, 73, A, Z, 0));
            }
    // Changed user parameters are those of the formula.
    EPAX_p_Un = 1.9;
    EPAX_p_Up0 = 1.6;
    EPAX_p_Norm = 0.5;
    // With zprob = 27.4 and Zexp = 30.4 here, 20 and 26 test Un on the neutron-rich side. 33 lies
    // in the tail, where Up0 still acts through the height at the joining point.
    for (double Z : {20.0, 26.0, 33.0})
        ExpectRelative(Epax2CrossSection(86, 36, 9, 4, 60, Z, 1),
                       Epax2Paper(86, 36, 9, 60, 1.9, 1.6, 0.004721, -1.303e-5, 0.5).Sigma(60, Z),
                       "user EPAX 2");
    // Restores the defaults for later tests in the same process.
    EPAX_p_Un = 1.65;
    EPAX_p_Up0 = 1.788;
    EPAX_p_Norm = 1;
}

TEST(FragmentationCrossSections, OnlyFracsDependsOnTheTargetCharge)
{
    for (const Nucleus &b : Beams) {
        const double A = std::round(0.8 * b.A), Z = std::round(Zbeta(A));
        // The target mass stays 181 while its charge changes from 73 to 40, so a difference could
        // come from the charge alone.
        EXPECT_EQ(Epax1CrossSection(b.A, b.Z, 181, 73, A, Z), Epax1CrossSection(b.A, b.Z, 181, 40, A, Z));
        EXPECT_EQ(Epax2CrossSection(b.A, b.Z, 181, 73, A, Z, 0),
                  Epax2CrossSection(b.A, b.Z, 181, 40, A, Z, 0));
        EXPECT_EQ(Epax3CrossSection(b.A, b.Z, 181, 73, A, Z), Epax3CrossSection(b.A, b.Z, 181, 40, A, Z));
        // N = Z projectiles have no isospin term in the FRACS scale: only the others change.
        if (b.A != 2 * b.Z) {
            EXPECT_NE(FracsCrossSection(b.A, b.Z, 181, 73, A, Z, 300),
                      FracsCrossSection(b.A, b.Z, 181, 40, A, Z, 300));
        }
    }
}

// At 100 MeV/u the energy terms of FRACS vanish.
TEST(FragmentationCrossSections, FracsAtOneHundredMeVPerNucleon)
{
    const double Ap = 86, Zp = 36, At = 9, Zt = 4, A = 70, Z = 30;
    // With log10(1) = 0 the logarithmic term drops out, but 15 / (E At) stays and is 15 / 900 =
    // 0.0167 here.
    const double P = 0.6 / (std::sqrt(Ap) * std::pow(At, 0.33333)) + 2 / Ap + 15 / (100 * At) - 0.01;
    const double S =
        272 * (std::pow(Ap, 0.33333) + std::pow(At, 0.33333) - 1.6 - 8 * (Ap - 2 * Zp) * Zt / (Ap * At));
    const Paper p = FracsPaper(Ap, Zp, At, Zt, A, Z, 100);
    // A/Ap = 70/86 = 0.81 is below 0.95, so Y has no enhancement factor near the projectile and is
    // the plain exponential.
    EXPECT_NEAR(p.Y, S * P * std::exp(-P * (Ap - A)), 1e-12 * p.Y);
    ExpectRelative(FracsCrossSection(Ap, Zp, At, Zt, A, Z, 100), p.Sigma(A, Z), "FRACS 100 MeV/u");
}
