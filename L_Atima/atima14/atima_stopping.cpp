/*
 * Computes how fast an ion loses energy, and how fast its energy and angular spreads grow, per
 * unit areal density of a material. The total stopping entry stores the energy in the projectile
 * record, and the nuclear, low-energy and Bethe parts read it from there, so a caller using those
 * parts directly must set p.T first. Each rate is written for one element and then summed over the
 * material with the element weights. The Bethe part and the energy straggling take their charge
 * from the same settings-driven choice, while the low-energy part derives its own charge scaling
 * and ignores the settings.
 */
#include "L_Atima/atima14/atima_stopping.h"

#include <algorithm>
#include <cmath>

#include "L_Atima/atima14/atima_tables.h"
#include "L_Atima/atima14/lindhard_sorensen.h"
#include "L_Atima/global/global_mean_charge.h"
#include "core/numerics/universal_nuclear_stopping.h"

namespace {

// Clamping keeps the index inside the table: targets above 92 share the uranium row, and Zt below
// 1 reads the hydrogen row.
const double *ProtonRow(int Zt)
{
    const int z = std::clamp(Zt, 1, 92);
    return AtimaProtonCoefficients[z - 1];
}

// Outside 1..92 this takes a fixed value, not the nearest row, so Zt = 93 gets 1.0257 here
// although its proton coefficients come from row 92.
double FermiVelocity(int Zt)
{
    return (Zt >= 1 && Zt <= 92) ? AtimaFermiVelocity[Zt - 1] : 1.0257;
}

// Projectiles above uranium take the uranium screening factor.
double ScreeningFactor(int Zp)
{
    return AtimaScreeningFactor[std::clamp(Zp, 1, 92) - 1];
}

// This table is indexed by Z itself, without the -1 of the others. The 0.0 outside its range means
// "no value" and makes the Bethe part return 0.
double TabulatedExcitation(int Zt)
{
    return (Zt >= 1 && Zt <= 120) ? MeanExcitationTable[Zt] : 0.0;
}

// Adds f(e) times the element weight, without normalising the weights. For H2O with M = 18,
// hydrogen (stn 2, A 1) weighs 2*1/18 = 0.111 and oxygen (stn 1, A 16) 16/18 = 0.889. An empty
// element list gives 0.
template <class F> double MaterialSum(const AtimaMaterial &m, F f)
{
    double s = 0;
    for (const AtimaElement &e : m.elements) s += AtimaElementWeight(e, m) * f(e);
    return s;
}

// Effective charge entering the Bethe part and the straggling rate. A negative
// answer (GLOBAL outside its domain, model 6) counts as no charge: the Bethe
// part is then 0, as for an unknown model byte.
double BetheCharge(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg)
{
    const double z = cfg.bytes[0] != 0 ? AtimaEffectiveCharge(p, e, cfg) : p.Q;
    return z > 0 ? z : 0.0;
}

} // namespace

double AtimaStoppingPower(AtimaProjectile &p, double T, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    // This return comes before the core stores T, so for T <= 0 the projectile keeps its previous
    // energy.
    if (T <= 0) return 0.0;
    return AtimaStoppingPowerCore(p, T, m, cfg);
}

double AtimaStoppingPowerCore(AtimaProjectile &p, double T, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    // Must come first: the parts called below take the energy from p.T, not from the argument.
    p.T = T;
    const double sn = AtimaNuclearStopping(p, m);
    double se;
    if (T <= 10.0) {
        se = AtimaLowEnergyStopping(p, m);
    } else if (T < 30.0) {
        // The weight runs from 0 at 10 MeV/u to 1 at 30, so the total has no step at either end.
        // At T = 15, f is 0.25: a quarter Bethe and three quarters low-energy form.
        const double f = (T - 10.0) * 0.05;
        se = f * AtimaBetheStopping(p, m, cfg) + (1.0 - f) * AtimaLowEnergyStopping(p, m);
    } else {
        se = AtimaBetheStopping(p, m, cfg);
    }
    return sn + se;
}

double AtimaNuclearStopping(const AtimaProjectile &p, const AtimaElement &e)
{
    const double Zp = p.Z, Ap = p.A, Zt = e.Z, At = e.A;
    if (Ap <= 0 || At <= 0 || Zp <= 0 || Zt <= 0) return 0.0;
    const double a = std::pow(Zp, 0.23) + std::pow(Zt, 0.23);
    // The factor 1000 * T * Ap is the ion's whole kinetic energy in keV, since T is in MeV per
    // mass unit: T = 0.001 with Ap = 4 gives 4 keV.
    const double eps = 32.53 * At * 1000.0 * p.T * Ap / (Zp * Zt * (Ap + At) * a);
    if (eps <= 0) return 0.0;
    const double s = ReducedUniversalNuclearStopping(eps);
    return 846.21 * AtimaAvogadro * Zp * Zt * Ap * s / (a * (Ap + At) * At);
}

double AtimaNuclearStopping(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return MaterialSum(m, [&](const AtimaElement &e) { return AtimaNuclearStopping(p, e); });
}

// The fit is evaluated at no less than 25 keV; below that its 25 keV value is scaled by a power of
// E/25, which is 1 at the joint. At E = 6.25 the factor is 0.25^0.45 = 0.54 for targets above Z =
// 6 and 0.25^0.25 = 0.71 for the others.
double AtimaProtonStopping(double T, const AtimaElement &e)
{
    if (e.A <= 0) return 0.0;
    const double E = 1000.0 * T;
    const double *c = ProtonRow(e.Z);
    const double Ep = std::max(E, 25.0);
    const double slow = c[0] * std::pow(Ep, c[1]) + c[2] * std::pow(Ep, c[3]);
    const double shigh = c[4] / std::pow(Ep, c[5]) * std::log(c[6] / Ep + c[7] * Ep);
    // Adding the reciprocals of the two branches lets the smaller one dominate, which gives a
    // smooth passage from the low-energy to the high-energy branch.
    double S = slow * shigh / (slow + shigh);
    if (E <= 25.0) S *= std::pow(E / 25.0, e.Z > 6 ? 0.45 : 0.25);
    return S * 100.0 * AtimaAvogadro / e.A;
}

// Scales the proton stopping at the same energy per mass unit by the square of an effective
// charge, with separate forms for helium and for heavier ions. The charge state p.Q plays no part.
double AtimaLowEnergyStopping(const AtimaProjectile &p, const AtimaElement &e)
{
    const double T = p.T;
    const double E = 1000.0 * T;
    // Truncation picks the branch, so a fractional Z of 2.9 is handled as helium and anything
    // below 1 yields 0.
    const int Zp = static_cast<int>(p.Z);
    const double Zt = e.Z;
    if (Zp == 1) return AtimaProtonStopping(T, e);
    if (Zp == 2) {
        // Below 1 keV/u the logarithm would turn negative and diverge towards E = 0, so the fit is
        // frozen at L = 0: 0.2491 is 1 - exp(-0.2865) and 8.2e-26 is exp(-7.6^2). The square root
        // of E is 1 at E = 1, so the two forms join there.
        if (E <= 1.0) {
            const double g = 1.0 + (0.007 + 0.00005 * Zt) * 8.225280651606685e-26;
            return 4.0 * 0.24911292146890973 * g * g * AtimaProtonStopping(T, e) * std::sqrt(1000.0 * T);
        }
        const double L = std::log(E);
        const double P =
            ((((0.001475 * L - 0.01135) * L + 0.02402) * L - 0.001429) * L + 0.1266) * L + 0.2865;
        const double h = 1.0 - std::exp(-std::min(P, 30.0));
        // A target-dependent enhancement peaking at ln E = 7.6, about 2000 keV/u, and fading on
        // both sides.
        const double g = 1.0 + (0.007 + 0.00005 * Zt) * std::exp(-(7.6 - L) * (7.6 - L));
        return 4.0 * h * g * g * AtimaProtonStopping(T, e);
    }
    if (Zp < 1) return 0.0;

    // Heavy ions: effective-charge scaling of the proton stopping.
    const double zp = Zp;
    const double vF = FermiVelocity(e.Z);
    // y is the ion velocity over the Fermi velocity, and vr the mean relative velocity of ion and
    // target electrons. Both forms give 1.2 vF at y = 1, so the switch is continuous.
    const double y = std::sqrt(E / 25.0) / vF;
    const double vr = y >= 1.0 ? y * vF * (1.0 + 1.0 / (5.0 * y * y))
                               : 0.75 * vF * (1.0 + (2.0 / 3.0) * y * y - std::pow(y, 4) / 15.0);
    const double z23 = std::pow(zp, 0.6667);
    // The floor marks the lowest velocity the charge formula covers. Up to Zp = 21 the term 1/z23
    // sets it, from 22 on 0.13 does.
    const double yr = std::max({vr / z23, 0.13, 1.0 / z23});
    const double a =
        -0.803 * std::pow(yr, 0.3) + 1.3167 * std::pow(yr, 0.6) + 0.38157 * yr + 0.008983 * yr * yr;
    // q is the ionised fraction of the ion. At yr = 0.13 the fit gives a of about 0.0015, so a
    // slow heavy ion starts almost neutral.
    const double q = a > 50.0 ? 1.0 : std::clamp(1.0 - std::exp(-a), 0.0, 1.0);
    const double b = 1.0 / std::pow(zp, 0.3333);
    const double l0 = (0.8 - q * std::min(1.2, 0.6 + zp / 30.0)) * b;
    double l1 = 0.0;
    // l1 climbs from 0 at q = 0.2 to a plateau at qmin and falls from qmax back to 0 at q = 1. For
    // zp = 10 the plateau spans 0.65 to 0.75, and q = 0.9 leaves 0.1/0.25 = 0.4 of it. The odd
    // 0.2000001 keeps the divisor off zero at zp = 28, where qmin is 0.2.
    if (q >= 0.2) {
        l1 = b * std::clamp(0.12 + 0.025 * zp, 0.32, 0.43);
        const double qmin = std::max(0.0, 0.9 - 0.025 * zp);
        if (q < qmin) {
            l1 = l1 * (q - 0.2) / std::fabs(qmin - 0.2000001);
        } else {
            const double qmax = zp < 16 ? std::max(0.0, 1.0 - 0.025 * zp) : 0.6;
            const double d = zp < 16 ? 0.025 * zp : 0.4;
            if (q >= qmax) l1 = l1 * (1.0 - q) / d;
        }
    }
    // l0 turns negative for highly ionised ions, and l1, which is never below 0, then takes over.
    const double lambda = std::max(l0 * ScreeningFactor(Zp), l1);
    const double u = 4.0 * lambda * vF / 1.919;
    const double lnE = std::log(E);
    const double ex = lnE <= 0 ? std::exp(-57.76) : std::exp(-(7.6 - lnE) * (7.6 - lnE));
    // The effective fraction is q plus a share of the bound electrons' screening that target
    // electrons penetrate; it grows with the screening length through u.
    const double zeta = (q + (1.0 - q) / (2.0 * vF * vF) * std::log(1.0 + u * u)) *
                        (1.0 + (0.18 + 0.0015 * Zt) * ex / (zp * zp));
    const double zz = zp * zeta;
    // yr was chosen by max, so a value above the floor means vr/z23 itself was used and the
    // scaling holds at this energy.
    if (yr > std::max(1.0 / z23, 0.13)) return AtimaProtonStopping(T, e) * zz * zz;

    // Low velocity: scale the stopping at the lowest velocity of the formula.
    const double F = 0.13 * z23;
    double V = 1.0, G = 1.0;
    if (F > 1.0) {
        V = F;
        G = F * F;
    }
    // Solves vr = V for the ion velocity: v * (1 + vF^2/(5 v^2)) = V is a quadratic with
    // discriminant V^2 - 0.8 vF^2. With V = 1 and vF = 1, D is 0.2, vmin 0.724 and Emin 13.1
    // keV/u. Without a real root, V/2 serves instead.
    const double D = G - 0.8 * vF * vF;
    const double vmin = D > 0 ? (V + std::sqrt(D)) / 2.0 : V / 2.0;
    const double Emin = 25.0 * vmin * vmin;
    double k = 0.5;
    if (e.Z == 6)
        k = 0.35;
    else if (e.Z == 14 || e.Z == 32)
        k = Zp <= 19 ? 0.35 : 0.5;
    // The power law equals 1 at E = Emin; k = 0.5 makes the stopping proportional to velocity
    // below it, while the special targets fall more slowly.
    return AtimaProtonStopping(Emin / 1000.0, e) * zz * zz * std::pow(E / Emin, k);
}

double AtimaLowEnergyStopping(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return MaterialSum(m, [&](const AtimaElement &e) { return AtimaLowEnergyStopping(p, e); });
}

double AtimaBetheStopping(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg, double I)
{
    const double T = p.T;
    if (T <= 0 || e.Z <= 0 || p.Z <= 0 || e.A <= 0 || p.A <= 0) return 0.0;
    const double z = BetheCharge(p, e, cfg);
    if (z <= 0) return 0.0;
    if (I <= 0) I = TabulatedExcitation(e.Z);
    if (I <= 0) return 0.0;
    const double Zt = e.Z, At = e.A;
    const double gamma = AtimaGamma(T);
    const double beta2 = AtimaBeta2(T);
    const double beta = std::sqrt(beta2);
    const double eta = beta * gamma;
    const uint8_t sw = cfg.bytes[1];

    const double K = 0.3070749187 * z * z * Zt / (At * beta2);
    double L = std::log(AtimaTwoElectronMass * beta2 / I);
    // The series in 1/eta^2 grows without bound at low velocity, hence the limit. It corresponds
    // to about 7.8 MeV/u, so within the range where the core uses this form the limit is already
    // passed.
    if (!(sw & 4) && eta >= 0.13) {
        const double e2 = 1.0 / (eta * eta), e4 = e2 * e2, e6 = e4 * e2;
        const double shell = (I * I * (0.422377 * e2 + 0.0304043 * e4 - 0.00038106 * e6) * 1e-6 +
                              I * I * I * (3.858019 * e2 - 0.1667989 * e4 + 0.00157955 * e6) * 1e-9) /
                             Zt;
        L -= shell;
    }
    L += 2.0 * std::log(gamma) - beta2;
    const double B = (sw & 1) ? 1.0 : AtimaBarkasFactor(z, eta, Zt);
    const double dL = (sw & 2) ? 0.0 : AtimaLsCorrection(p);
    const double delta = AtimaDensityEffect(beta, e.Z);
    // The Barkas factor scales only the logarithm; the Lindhard-Sorensen and density terms are
    // added outside it.
    double S = K * (dL + B * L - delta / 2.0);
    if (T > 50000.0 && !(sw & 8)) S += AtimaPairProductionLoss(p, e) + AtimaBremsstrahlungLoss(p, e);
    return S;
}

double AtimaBetheStopping(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    // m.I goes to each element alike, so a positive value replaces the individual tabulated ones
    // throughout the compound.
    return MaterialSum(m, [&](const AtimaElement &e) { return AtimaBetheStopping(p, e, cfg, m.I); });
}

// Interpolates V linearly for reduced velocities 1 to 4: v = 2.5 gives i = 1 and V = 0.30 - 0.04 *
// 0.5 = 0.28. Below v = 1, V is 0 and the factor is exactly 1.
double AtimaBarkasFactor(double zeff, double betaGamma, double Zt)
{
    const double v = betaGamma / (AtimaFineStructure * std::sqrt(Zt));
    double V;
    if (v >= 4.0) {
        V = 0.45 / std::sqrt(v);
    } else if (v >= 1.0) {
        static const double pts[4] = {0.33, 0.30, 0.26, 0.23}; // at v = 1, 2, 3, 4
        const int i = std::min(static_cast<int>(v) - 1, 2);
        V = pts[i] + (pts[i + 1] - pts[i]) * (v - (i + 1));
    } else {
        V = 0.0;
    }
    return 1.0 + 2.0 * zeff * V / (v * v * std::sqrt(Zt));
}

// X is log10 of beta*gamma, so beta must lie strictly between 0 and 1. Below X0 only elements with
// a positive d0 keep a small tail. The term in X1 - X vanishes at X1, where the curve meets its
// straight asymptote.
double AtimaDensityEffect(double beta, int Zt)
{
    const double bg = beta / std::sqrt(1.0 - beta * beta);
    const double X = std::log(bg) / 2.3025851;
    const double *r = AtimaDensityEffectTable[std::clamp(Zt, 1, 97) - 1];
    const double X0 = r[0], X1 = r[1], C = r[2], a = r[3], m = r[4], d0 = r[5];
    if (X < X0) return d0 > 0 ? d0 * std::pow(10.0, 2.0 * (X - X0)) : 0.0;
    double d = 4.6052 * X - C;
    if (X <= X1) d += a * std::pow(X1 - X, m);
    return d;
}

double AtimaPairProductionLoss(const AtimaProjectile &p, const AtimaElement &e)
{
    const double Zt = e.Z, At = e.A, Zp = p.Z;
    if (Zt <= 0 || At <= 0) return 0.0;
    const double gamma = AtimaGamma(p.T);
    const double s = 1.0 / std::sqrt(gamma);
    const double Lg = std::log(s * s);
    const double L2 = std::log(2.0 * gamma);
    const double u = 183.0 * std::pow(Zt, -1.0 / 3.0);
    // As gamma grows the second term of the divisor vanishes and Lc levels off at ln(u).
    const double Lc = std::log(u / (1.0 + 25.018803808 * u / gamma));
    const double term =
        2.111111111111111 * Lc +
        s * ((28.0 * L2 / 9.0 - 16.51851851851852) * Lg / 9.869604401089358 + 4.448393892070213 -
             248.0 * L2 / 266.47931882941265 + 14.0 * Lg * Lg / 88.82643960980423);
    // Zt * Zt * (1 + 1/Zt) equals Zt * (Zt + 1), 42 for carbon. The max discards a negative fit
    // value, which would otherwise reduce the stopping.
    return std::max(0.0, 4.088038836725196e-6 * Zp * Zp * Zt * Zt * gamma * (1.0 + 1.0 / Zt) * term / At);
}

double AtimaBremsstrahlungLoss(const AtimaProjectile &p, const AtimaElement &e)
{
    const double Zt = e.Z, At = e.A, Zp = p.Z, Ap = p.A;
    if (At <= 0 || Ap <= 0) return 0.0;
    const double gamma = AtimaGamma(p.T);
    // Sum of the two nuclear radii in fm: 238 on 208 gives 1.18 * (6.20 + 5.92) = 14.3.
    const double R = 1.18 * (std::cbrt(Ap) + std::cbrt(At));
    const double x = 1.0 + 2.0 * gamma * AtimaHbarC / (AtimaAtomicMassUnit * R * Ap);
    return std::log(x) * gamma * 1.9668423019000588e-05 * std::pow(Zp, 4) * Zt * Zt /
           (At * Ap * 12.0 * AtimaPi);
}

// A result of 0 or below can mean "no answer" and not a neutral ion, so callers have to handle it,
// as BetheCharge does.
double AtimaEffectiveChargeModel(int model, double Zp, double T, double Zt)
{
    const double beta = AtimaBeta(T);
    const double gamma = AtimaGamma(T);
    switch (model) {
    case 1:
        return Zp * (1.0 - std::exp(-130.18419918205 * beta / std::pow(Zp, 2.0 / 3.0)));
    case 2: {
        const double A = 1.16 - Zt * (0.00191 - 1.26e-5 * Zt);
        const double B = 1.18 - Zt * (0.0075 - 4.53e-5 * Zt);
        return Zp * (1.0 - A * std::exp(-B * AtimaInverseFineStructure * beta / std::pow(Zp, 2.0 / 3.0)));
    }
    case 3: {
        // No charge is given below 2.5 MeV/u; with this model the Bethe part is then 0.
        if (T < 2.5) return 0.0;
        double x1, x2, x3, x4;
        if (Zt == 4) {
            x1 = 2.045 + 2.0 * std::exp(-0.04369 * Zp);
            x2 = 7.0;
            x3 = 0.2643;
            x4 = 0.4171;
        } else if (Zt == 6) {
            x1 = 2.584 + 1.91 * std::exp(-0.03958 * Zp);
            x2 = 6.933;
            x3 = 0.2433;
            x4 = 0.3969;
        } else {
            const double lz = std::log(Zt);
            x1 = 1.164 + 0.2319 * std::exp(-0.004302 * Zt) + 1.658 * std::exp(-0.0517 * Zp);
            x2 = 8.144 + 0.09876 * lz;
            x3 = 0.314 + 0.01072 * lz;
            x4 = 0.5218 + 0.02521 * lz;
        }
        return Zp * (1.0 - x1 * std::exp(-x2 * std::pow(T, x3) * std::pow(Zp, -x4)));
    }
    case 4: {
        const double zt = Zt == 1 ? 2.6 : (Zt == 2 ? 2.8 : Zt);
        const double x = beta / 0.012 / std::pow(Zp, 0.45);
        const double lz = std::log(Zp), lt = std::log(zt);
        const double c1 = 0.5491 * std::exp(0.7028 * lz - 0.1089 * lz * lz + 0.001644 * lz * lz * lz -
                                            0.5155 * lt + 0.05633 * lt * lt);
        const double c2 = 0.005447 * std::exp(0.8795 * lz - 1.091 * lt);
        const double c3 = 0.0008261 * std::exp(2.848 * lz - 0.2442 * lz * lz * lz);
        return Zp *
               (1.0 - std::exp(-0.4662 - c1 * x + c2 * x * x - c3 * x * x * x - 9.293e-5 * std::pow(x, 4)));
    }
    case 5: {
        const double x = beta * std::pow(Zp, -0.543) / 0.007305053684839529;
        const double xp = (1.0 - 0.26 * std::exp(-Zt / 11.0) * std::exp(-(Zt - Zp) * (Zt - Zp) / 9.0)) *
                          std::pow(x / (1.0 + 0.03 * x * std::log(Zt)) / 1.54, 1.0 + 1.83 / Zp);
        const double x4 = std::pow(xp, 4);
        // For large xp the fourth powers dominate both sides of the quotient and the charge tends
        // to Zp.
        return Zp * (8.29 * xp + x4) / (0.06 / xp + 4.0 + 7.4 * xp + x4);
    }
    case 6:
        return T > 2000.0 ? Zp : GlobalMeanCharge(Zp, Zt, T);
    case 7:
        return ZeffAtima14(Zp, T, Zt);
    default:
        (void)gamma;
        return 0.0;
    }
}

// For Zp above 28 the charge is Winger's up to 30 MeV/u, zMid from 70 to 1000 and zHi above 1500,
// with linear blends between: T = 50 takes half of each neighbour. Lighter ions use Winger's up to
// 1000 and then blend into zHi.
double ZeffAtima14(double Zp, double T, double Zt)
{
    const double beta = AtimaBeta(T);
    const double gamma = AtimaGamma(T);
    const double zW = AtimaEffectiveChargeModel(4, Zp, T, Zt);
    double zMid = 0.0;
    // The strict bounds leave zMid at 0 for T = 30 and T = 1500, which is harmless because its
    // blend weight is 0 at both.
    if (T > 30.0 && T < 1500.0 && Zp > 28) {
        const double g = GlobalMeanCharge(Zp, Zt, T);
        if (g >= 0) {
            const double zPB = AtimaEffectiveChargeModel(1, Zp, T, Zt);
            // Moves from the Pierce-Blann charge towards GLOBAL's. For Zt = 6 at T = 100 the step
            // is 0.98 * 1.4 / 1.72 = 0.80 of the difference; for very light targets it can exceed
            // 1 and pass GLOBAL's value.
            zMid = zPB + (1.0 - std::exp(-0.04 * T)) * 1.4 * (g - zPB) / std::pow(Zt + 1.0, 0.28);
        } else {
            // GLOBAL gave no answer: use the charge the formula takes wherever
            // GLOBAL does not apply (Winger), which keeps every blend continuous.
            zMid = zW;
        }
    }
    const double zHi =
        Zp *
        (1.0 - std::exp(-180.0 * beta * std::pow(gamma, 0.18) * std::pow(Zp, -0.82) * std::pow(Zt, 0.1)));
    if (T > 1500.0) return zHi;
    if (T >= 1000.0) {
        if (Zp <= 28) return (zHi * (T - 1000.0) + (1500.0 - T) * zW) / 500.0;
        return (zMid * (1500.0 - T) + zHi * (T - 1000.0)) / 500.0;
    }
    if (Zp > 28) {
        if (T >= 70.0) return zMid;
        if (T >= 30.0) return (zMid * (T - 30.0) + (70.0 - T) * zW) / 40.0;
        return zW;
    }
    return zW;
}

double AtimaEffectiveCharge(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg)
{
    const int model = cfg.bytes[0];
    // Model 0 gives 0 here as well; using p.Q for it is left to BetheCharge.
    if (model < 1 || model > 7) return 0.0;
    return AtimaEffectiveChargeModel(model, p.Z, p.T, e.Z);
}

double AtimaEnergyStragglingRate(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg)
{
    const double T = p.T;
    if (T <= 0 || e.A <= 0 || e.Z <= 0) return 0.0;
    const double z = BetheCharge(p, e, cfg);
    const double Zt = e.Z, At = e.A;
    const double gamma = AtimaGamma(T);
    const double beta2 = AtimaBeta2(T);
    const double f = 0.15691495427138716 * z * z * Zt / At;
    const double X = AtimaLsStragglingFactor(p);
    double c = 0.0;
    if (cfg.bytes[2] == 0) {
        c = 24.89 * std::pow(Zt, 1.2324) / (AtimaElectronMass * beta2) *
            std::log(AtimaTwoElectronMass * beta2 / (33.05 * std::pow(Zt, 1.6364)));
        // The logarithm is negative for slow ions in heavy targets, for lead below about 21 MeV/u,
        // and the term must not reduce the variance.
        c = std::max(0.0, c);
    }
    const double V = f * (gamma * gamma * X + c);
    if (T < 30.0) {
        // Upper limit at low energy, proportional to beta2 and built from the nuclear charges, so
        // it does not depend on the charge model.
        const double cap = std::pow(p.Z + Zt, 8.0 / 3.0) * 0.0048184 / At * beta2 /
                           (AtimaFineStructure * AtimaFineStructure);
        return std::min(V, cap);
    }
    return V;
}

double AtimaEnergyStragglingRate(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    return MaterialSum(m, [&](const AtimaElement &e) { return AtimaEnergyStragglingRate(p, e, cfg); });
}

double AtimaAngularScatteringRate(const AtimaProjectile &p, const AtimaElement &e)
{
    const double T = p.T;
    if (T <= 0 || p.A <= 0) return 0.0;
    const double X0 = AtimaRadiationLength(e.Z, e.A);
    if (X0 <= 0) return 0.0;
    const double pm = AtimaMomentum(T, p.A);
    // Momentum squared over total energy is momentum times beta, in MeV. The rate uses the full
    // nuclear charge p.Z, not an effective one.
    const double pb = pm * pm / ((T + AtimaAtomicMassUnit) * p.A);
    return 198.81 * p.Z * p.Z / (pb * pb * X0);
}

double AtimaAngularScatteringRate(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return MaterialSum(m, [&](const AtimaElement &e) { return AtimaAngularScatteringRate(p, e); });
}

// Listed elements return a fixed value whatever A is; for the rest the result is proportional to
// A. A Z of 0 or less gives 0, which the scattering rate takes as no contribution.
double AtimaRadiationLength(int Z, double A)
{
    switch (Z) {
    case 1:
        return 63.04;
    case 2:
        return 94.32;
    case 3:
        return 82.78;
    case 4:
        return 65.19;
    case 6:
        return 42.7;
    case 7:
        return 37.99;
    case 8:
        return 34.24;
    case 9:
        return 32.93;
    case 10:
        return 28.94;
    case 13:
        return 24.01;
    case 14:
        return 21.82;
    case 17:
        return 19.28;
    case 18:
        return 19.55;
    case 22:
        return 16.16;
    case 26:
        return 13.84;
    case 29:
        return 12.86;
    case 32:
        return 12.25;
    case 50:
        return 8.82;
    case 54:
        return 8.48;
    case 74:
        return 6.76;
    case 78:
        return 6.54;
    case 79:
        return 6.46;
    case 82:
        return 6.37;
    case 92:
        return 6.0;
    default:
        break;
    }
    if (Z <= 0) return 0.0;
    const double z = Z;
    const double Lrad = std::log(184.15 * std::pow(z, -1.0 / 3.0));
    const double Lprad = std::log(1194.0 * std::pow(z, -2.0 / 3.0));
    // a is the square of the fine-structure constant times z, and f the Coulomb correction
    // subtracted from the radiation logarithm.
    const double a = 5.3251354477687555e-05 * z * z;
    const double f = 1.202 * a - 1.0369 * a * a + 1.008 * a * a * a / (1.0 + a);
    return 716.405 * A / (z * z * (Lrad - f) + z * Lprad);
}
