#include "core/nuclei/kinematics.h"

#include "core/nuclei/element.h"

#include <algorithm>
#include <cmath>

// The formulas are written in forms that avoid cancellation at low energy
// (gamma - 1 small) and near the speed of light (1 - beta small), so that
// conversions and their inverses agree to rounding across the whole range.

namespace {
const double u = AtomicMassUnitMeV;

inline double Charge(double q)
{
    return std::max(q, 1.0);
}

// sqrt(x + 1) - 1 without cancellation for small x.
inline double SqrtOnePlusMinusOne(double x)
{
    return x / (std::sqrt(x + 1.0) + 1.0);
}

// beta * gamma from the energy per nucleon: sqrt(gamma^2 - 1).
inline double BetaGammaFromEnergy(double E)
{
    const double t = E / u; // gamma - 1
    return std::sqrt(t * (t + 2.0));
}

// gamma * beta^2 from the energy per nucleon: (gamma^2 - 1) / gamma.
inline double GammaBeta2FromEnergy(double E)
{
    const double t = E / u;
    return t * (t + 2.0) / (t + 1.0);
}

// Energy per nucleon from a given gamma * beta^2 = k (k = q Erho / (m ErhoConstant)).
// With c = k^2 and s = sqrt(c^2 + 4c): beta^2 = 2c / (s + c),
// gamma = (s + c) / (2 sqrt(c)), beta^2 gamma^2 = (s + c) / 2.
inline double EnergyFromGammaBeta2(double k)
{
    const double c = k * k;
    const double s = std::sqrt(c * c + 4.0 * c);
    const double gamma = (s + c) / (2.0 * std::sqrt(c));
    return 0.5 * (s + c) / (gamma + 1.0) * u;
}
} // namespace

double BetaFromEnergy(double E)
{
    if (E <= 0) return 0.0;
    const double t = E / u;
    return std::sqrt(t * (t + 2.0)) / (t + 1.0);
}

double GammaFromBeta(double beta)
{
    if (beta <= 0) return 1.0;
    const double d = 1.0 - beta * beta;
    if (std::fabs(d) < 1e-40) return 1e20;
    return 1.0 / std::sqrt(d);
}

double EnergyFromBeta(double beta)
{
    if (!(beta > 0 && beta < 1)) return 0.0;
    const double g = GammaFromBeta(beta);
    return beta * beta * g * g / (g + 1.0) * u; // (gamma - 1) u
}

double GammaFromEnergy(double E)
{
    if (E <= 0) return 1.0;
    return E / u + 1.0;
}

double EnergyFromGamma(double gamma)
{
    return (gamma - 1.0) * u;
}

double BrhoFromEnergy(double E, double m, double q)
{
    if (E <= 0) return 0.0;
    return BrhoConstant * m * BetaGammaFromEnergy(E) / Charge(q);
}

double BrhoFromEnergySigned(double E, double m, double q)
{
    const double b = BrhoFromEnergy(std::fabs(E), m, q);
    return E < 0 ? -b : b;
}

double BrhoFromBeta(double beta, double m, double q)
{
    return BrhoFromEnergy(EnergyFromBeta(beta), m, q);
}

double EnergyFromBrho(double Brho, double m, double q)
{
    const double bg = Charge(q) * Brho / BrhoConstant / m;
    return u * SqrtOnePlusMinusOne(bg * bg);
}

double EnergyFromBrhoSigned(double Brho, double m, double q)
{
    const double e = EnergyFromBrho(std::fabs(Brho), m, q);
    return Brho < 0 ? -e : e;
}

double BetaFromBrho(double Brho, double m, double q)
{
    return BetaFromEnergy(EnergyFromBrho(Brho, m, q));
}

double ErhoFromBeta(double beta, double m, double q)
{
    return GammaFromBeta(beta) * m * beta * beta * ErhoConstant / Charge(q);
}

double ErhoFromEnergy(double E, double m, double q)
{
    if (E <= 0) return 0.0;
    return GammaBeta2FromEnergy(E) * m * ErhoConstant / Charge(q);
}

double ErhoFromEnergySigned(double E, double m, double q)
{
    const double e = ErhoFromEnergy(std::fabs(E), m, q);
    return E < 0 ? -e : e;
}

double BetaFromErho(double Erho, double m, double q)
{
    const double k = Charge(q) * (Erho / ErhoConstant) / std::max(m, 1.0);
    const double c = k * k;
    // Root of beta^4 + k^2 beta^2 - k^2 = 0: beta^2 = (sqrt(c^2 + 4c) - c) / 2.
    const double s = std::sqrt(c * c + 4.0 * c);
    return s + c > 0 ? std::sqrt(2.0 * c / (s + c)) : 0.0;
}

double EnergyFromErho(double Erho, double m, double q)
{
    const double beta = BetaFromErho(Erho, m, q);
    if (!(beta > 0 && beta < 1)) return 0.0;
    return EnergyFromGammaBeta2(Charge(q) * (Erho / ErhoConstant) / std::max(m, 1.0));
}

double BrhoFromErho(double Erho, double m, double q)
{
    // Brho of the energy that belongs to this Erho (the same as BrhoFromBeta of
    // BetaFromErho, without passing through beta near 1).
    const double beta = BetaFromErho(Erho, m, q);
    if (!(beta > 0 && beta < 1)) return 0.0;
    return BrhoFromEnergy(EnergyFromErho(Erho, m, q), m, q);
}

double ErhoFromBrho(double Brho, double m, double q)
{
    return ErhoFromEnergy(EnergyFromBrho(Brho, m, q), m, q);
}

double BrhoFromMomentum(double p, double q)
{
    if (p == 0 || q <= 0) return 0.0;
    return p * BrhoConstant / (q * u);
}

double MomentumFromBrho(double Brho, double q)
{
    return Brho / BrhoConstant * q * u;
}

double ErhoFromMomentum(double p, double m, double q)
{
    return ErhoFromBrho(p == 0 || q <= 0 ? 0.0 : BrhoFromMomentum(p, q), m, q);
}

double MomentumFromErho(double Erho, double m, double q)
{
    return BrhoFromErho(Erho, m, q) / BrhoConstant * q * u;
}

double MomentumFromMassAndEnergy(double m, double E, double extra)
{
    if (E == 0) return 0.0;
    const double T = std::fabs(E) * m;
    const double p = std::sqrt(T * (2.0 * (extra + m * u) + T));
    return E < 0 ? -p : p;
}

double EnergyFromMassAndMomentum(double m, double p, double extra)
{
    if (p == 0) return 0.0;
    const double E0 = extra + u * m;
    // sqrt(p^2 + E0^2) - E0 = p^2 / (sqrt(p^2 + E0^2) + E0)
    const double E = p * p / (std::sqrt(p * p + E0 * E0) + E0) / m;
    return p < 0 ? -E : E;
}

double DegToRad(double deg)
{
    return deg * 0.017453292519943;
}
double RadToDeg(double rad)
{
    return rad * 57.2957795130823;
}
long double DegToRadLong(long double deg)
{
    return deg * (3.14159265358979323846264338327950288L / 180.0L);
}
long double RadToDegLong(long double rad)
{
    return rad * (180.0L / 3.14159265358979323846264338327950288L);
}
double DegToMrad(double deg)
{
    return deg * 17.453292519943;
}
double MradToDeg(double mrad)
{
    return mrad * 0.0572957795130823;
}
long double DegToMradLong(long double deg)
{
    return deg * (1000.0L * 3.14159265358979323846264338327950288L / 180.0L);
}
long double MradToDegLong(long double mrad)
{
    return mrad * (180.0L / (1000.0L * 3.14159265358979323846264338327950288L));
}

double SecantDeg(double angle)
{
    const double c = std::cos(DegToRad(angle));
    if (c == 0) return 0.0;
    return 1.0 / std::fabs(c);
}

double TiltAngleFromThicknesses(double normal, double alongPath)
{
    if (normal <= 0) return 0.0;
    if (normal > alongPath) return -1.0;
    return RadToDeg(std::acos(normal / alongPath));
}

// ---------------------------------------------------------------------------
// Momentum of a nucleus at its own ionic charge.

double Celement::MomentumFromEnergy(double E, double extra) const
{
    if (E == 0) return 0.0;
    return IonKinematics(IonMass(q), extra).Momentum(E);
}

double Celement::EnergyFromMomentum(double p, double extra) const
{
    if (p == 0) return 0.0;
    return IonKinematics(IonMass(q), extra).Energy(p);
}

double Celement::MomentumFromBeta(double beta, double extra) const
{
    if (beta == 0) return 0.0;
    const double E0 = IonMass(q) * u + extra;
    const double b = std::fabs(beta);
    const double p = GammaFromBeta(b) * b * E0;
    return beta < 0 ? -p : p;
}

double Celement::BetaFromMomentum(double p, double extra) const
{
    if (p == 0) return 0.0;
    const double E0 = IonMass(q) * u + extra;
    const double b = std::fabs(p) / std::sqrt(p * p + E0 * E0);
    return p < 0 ? -b : b;
}

double Celement::MomentumPerCharge(double E, double extra) const
{
    if (E == 0) return 0.0;
    const double M = IonMass(q);
    const double E0 = M * u + extra;
    const double T = std::fabs(E) * M;
    if (T <= 1e-10) return 0.0;
    const double Mprime = M + extra / u;
    // sqrt(gamma^2 - 1) = beta gamma = sqrt(T (T + 2 E0)) / E0
    const double betaGamma = std::sqrt(T * (T + 2.0 * E0)) / E0;
    const double perCharge = u * (q > 1 ? Mprime / q : Mprime) * betaGamma * 0.001;
    return E < 0 ? -perCharge : perCharge;
}

double Celement::EnergyFromMomentumPerCharge(double pq, double extra) const
{
    if (pq == 0) return 0.0;
    const double Mprime = IonMass(q) + extra / u;
    const double bg = std::fabs(pq) / (q < 2 ? Mprime : Mprime / q) / u * 1000.0;
    const double E = SqrtOnePlusMinusOne(bg * bg) * u;
    return pq < 0 ? -E : E;
}
