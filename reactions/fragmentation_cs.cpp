#include "reactions/fragmentation_cs.h"

#include "reactions/reaction_settings.h"

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

// Charge of the valley of stability at mass A.
double StabilityCharge(double A)
{
    return A / (1.98 + 0.0155 * std::pow(A, 2.0 / 3.0));
}

// Parameters of one charge distribution.
struct ChargeShape
{
    double zprob;    // most probable charge
    double R;        // width parameter
    double un;       // exponent on the neutron-rich side (Zf < zprob)
    double up;       // exponent on the proton-rich side
    double pi;       // the value of pi the model normalises with
    double ln10 = 0; // > 0: the far proton-rich tail falls exponentially
};

// sqrt(R/pi) exp(-R |zprob - Zf|^U), the far proton-rich tail beyond
// Zexp = zprob + ln10 ds / (2R) falling by 10^ds per unit of charge.
double ChargeDistribution(const ChargeShape &s, double Af, double Zf)
{
    const double norm = std::sqrt(s.R / s.pi);
    if (s.ln10 > 0) {
        const double ds = 1.2 + 0.647 * std::pow(Af / 2, 0.3);
        const double zexp = s.zprob + s.ln10 * ds / (2 * s.R);
        if (Zf > zexp)
            return norm * std::exp(-s.R * std::pow(std::fabs(s.zprob - zexp), s.up)) /
                   std::pow(10.0, ds * (Zf - zexp));
    }
    const double u = Zf < s.zprob ? s.un : s.up;
    return norm * std::exp(-s.R * std::pow(std::fabs(s.zprob - Zf), u));
}

// S P exp(-P (Ap - Af)).
double MassYield(double S, double P, double Ap, double Af)
{
    return S * P * std::exp(-P * (Ap - Af));
}

// Shift of the most probable charge from the valley of stability, EPAX 2.15
// and EPAX 3.1a.
double Epax2Shift(double Af, double x)
{
    double d = Af <= 71.35 ? 2.1353e-04 * Af * Af : 0.03047 * Af - 1.087;
    if (x > 0.8) d *= 1 - 25 * (x - 0.8) * (x - 0.8);
    return d;
}

// Memory of a neutron-rich projectile's isospin (dZp < 0): the shared form of
// the EPAX 2.15 family.
double NeutronRichMemory(double dZp, double x)
{
    return dZp * (0.6 * std::pow(x, 4) + 0.4 * x * x);
}

// Factor on the charge distribution of fragments far on the neutron-rich side
// of a neutron-rich projectile (EPAX 3.1a, FRACS).
double NeutronRichProjectileFactor(double dZp, double Af, double Zf)
{
    if (dZp >= 0) return 1;
    const double zb = StabilityCharge(Af);
    if (zb - Zf <= 2.4 + dZp) return 1;
    const double e = -0.0023 * std::fabs(dZp) * std::pow(zb - Zf + 2.4 + dZp, 3);
    return e < 0 ? std::pow(10.0, e) : 1;
}

} // namespace

double Epax1ChargeCentroid(double Ap, double Zp, double Af)
{
    const double x = Af / Ap;
    double d = Af < 66 ? 2.041e-04 * Af * Af : 0.02703 * Af - 0.895;
    if (x > 0.86) d *= 1 - 51 * (x - 0.86) * (x - 0.86);
    const double dZp = Zp - StabilityCharge(Ap);
    double memory = 0;
    if (dZp > 0)
        memory = dZp * 0.6 * std::pow(x, 4);
    else if (dZp < 0)
        memory = NeutronRichMemory(dZp, x);
    return StabilityCharge(Af) + d + memory;
}

double Epax1WidthParameter(double Ap, double Af)
{
    const double x = Af / Ap;
    double R = std::exp(0.778 - 0.00677 * Af);
    if (x > 0.86) R *= 1 + 20 * (x - 0.86) * (x - 0.86);
    return R;
}

double Epax1CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf)
{
    const double P = std::exp(-0.00757 * Ap - 2.584);
    const double S = 450 * (std::exp(std::log(Ap) / 3) + std::exp(std::log(At) / 3) - 2.38);
    ChargeShape s{Epax1ChargeCentroid(Ap, Zp, Af), Epax1WidthParameter(Ap, Af), 1.5, 2, Pi};
    // EPAX 1.00 takes the neutron-rich exponent at Zf = zprob too (no difference there).
    if (Zf <= s.zprob) s.up = s.un;
    return MassYield(S, P, Ap, Af) * ChargeDistribution(s, Af, Zf);
}

double Epax2CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf, int userFlag)
{
    const bool user = userFlag == 1;
    const double norm = user ? EPAX_p_Norm : 1.0;
    const double un = user ? EPAX_p_Un : 1.65;
    const double up0 = user ? EPAX_p_Up0 : 1.788;
    const double up1 = user ? EPAX_p_Up1 : 0.004721;
    const double up2 = user ? EPAX_p_Up2 : -1.303e-05;

    const double x = Af / Ap;
    const double P = std::exp(-0.00757 * Ap - 2.584);
    const double S = 270 * (std::pow(Ap, 1.0 / 3) + std::pow(At, 1.0 / 3) - 2.38);
    double Y = MassYield(S, P, Ap, Af);
    if (x > 0.9) Y *= 1 + 200 * (x - 0.9) * (x - 0.9);

    const double dZp = Zp - StabilityCharge(Ap);
    const double memory = dZp > 0 ? dZp * std::exp(10.1 * x - 10.25) : NeutronRichMemory(dZp, x);
    const double zprob = StabilityCharge(Af) + Epax2Shift(Af, x) + memory + 0.002 * Af;

    double R = std::exp(0.885 - 0.009816 * Af);
    if (x > 0.82) R *= 1 + 20 * Ap * std::pow(x - 0.82, 4);
    if (dZp < 0) R *= 1 - 0.0833 * std::fabs(dZp);
    // Very neutron-rich projectiles can drive the width factor through zero.
    if (R <= 0) R = R < -1e-10 ? std::fabs(R) : 1e-10;

    const ChargeShape s{zprob, R, un, up0 + up1 * Af + up2 * Af * Af, Pi, 2.30258509299};
    return norm * Y * ChargeDistribution(s, Af, Zf);
}

double Epax3CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf)
{
    const double x = Af / Ap;
    const double P = std::exp(-0.01399 * Ap - 1.731);
    const double S = 0.27 * (std::pow(Ap, 1.0 / 3) + std::pow(At, 1.0 / 3) - 1.8); // barn
    double Y = MassYield(S, P, Ap, Af);
    if (x > 0.75) Y *= std::exp(0.1 * Ap * (x - 0.75) * (x - 0.75));

    const double dZp = Zp - StabilityCharge(Ap);
    const double memory = dZp > 0 ? dZp * std::exp(10.25 * x - 10.25) : NeutronRichMemory(dZp, x);
    const double zprob = StabilityCharge(Af) + Epax2Shift(Af, x) + memory + 0.002 * Af;

    const double c = dZp < 0 ? 0.0412 : 0.124;
    double R = 2.78 * std::exp(c * dZp) * std::exp(3.2e-05 * Af * Af - 0.015 * Af);
    if (x > 0.85) R *= std::exp(30 * std::sqrt(Ap) * std::pow(x - 0.85, 3));

    const ChargeShape s{zprob, R, 1.65, 2.1, Pi, 2.302585092994046};
    return 1000 * Y * ChargeDistribution(s, Af, Zf) * NeutronRichProjectileFactor(dZp, Af, Zf);
}

double FracsCrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf, double E)
{
    const double x = Af / Ap;
    const double lgE = std::log10(E / 100);
    const double cbrtAp = std::pow(Ap, 0.33333), cbrtAt = std::pow(At, 0.33333);
    const double P = 5e-05 * At * lgE + 0.6 / (std::sqrt(Ap) * cbrtAt) + 2 / Ap + 15 / (E * At) - 0.01;
    const double S =
        0.272 * (cbrtAp + cbrtAt - 1.6 - 8 * (Ap - 2 * Zp) * Zt / (Ap * At) + 4e-05 * Ap * At * lgE); // barn
    double Y = MassYield(S, P, Ap, Af);
    if (x > 0.95) Y *= 1 + 10 * Ap * (x - 0.95) * (x - 0.95);

    double d =
        Af <= 71.35 ? 2.1353e-04 * Af * Af : 0.03447 * Af - 1.4 + 3.5e-05 * Af * Af - 1.5e-07 * Af * Af * Af;
    if (x > 0.8) d *= 1 - 24 * (x - 0.8) * (x - 0.8);
    const double dZp = Zp - StabilityCharge(Ap);
    const double memory = dZp > 0 ? dZp * std::exp(10.25 * x - 10.25) : NeutronRichMemory(dZp, x);
    const double zprob = StabilityCharge(Af) + d + memory;

    const double c = dZp < 0 ? 0.0412 : 0.124;
    double R = 2.78 * std::exp(c * dZp) *
               std::exp(3.2e-05 * Af * Af - 0.015 * Af + (Af / (4.9 * Ap) - 0.12) * (dZp - 1.5));
    if (x > 0.855) R *= std::exp(std::pow(x - 0.855, 3.2) * (29 - 11 * (dZp - 1.5)) * std::sqrt(Ap));

    const ChargeShape s{
        zprob, R, 0.6 * x + 1.26 - 0.0006 * Ap, 2.1 - 0.16 * std::log(R), 3.14159, 2.302585092994046};
    return 1000 * Y * ChargeDistribution(s, Af, Zf) * NeutronRichProjectileFactor(dZp, Af, Zf);
}
