// Relativistic kinematics and unit conversions.
//
// Units: kinetic energy per nucleon E in MeV/u; masses m in u; charges q in
// units of e; momenta p in MeV/c (of the whole ion); magnetic rigidity in T m;
// electric rigidity in V; angles in degrees unless said otherwise. Signed
// variants take the absolute argument and give the result its sign (a
// negative energy marks a particle moving backwards). Guards return 0
// (energies, rigidities, momenta), 1 (Lorentz factors) or 1e20 (gamma for beta
// within 1e-40 of 1); nothing reports an error, and a NaN (the square root of
// a negative argument, beta above 1 in GammaFromBeta for instance) propagates:
// callers keep their arguments in range. Charges enter as max(q, 1) in every
// rigidity function except BrhoFromMomentum.
#pragma once

#include <cmath>

constexpr double AtomicMassUnitMeV = 931.494061; // MeV per u
constexpr double BrhoConstant = 3.107129578;     // T m per (u * beta * gamma)
constexpr double ErhoConstant = 9.32764e8;       // V per (u * gamma * beta^2)
constexpr double HbarMeVs = 6.582119569e-22;     // hbar in MeV s (CODATA 2018: h / (2 pi e), exact)

// Kinetic energy per nucleon (MeV/u) and momentum (MeV/c) of one ion of the
// given mass (u, Celement::IonMass at the ion's charge), its rest energy
// raised by an extra energy (MeV); made once for many conversions.
// Celement::MomentumFromEnergy and Celement::EnergyFromMomentum are these.
struct IonKinematics
{
    explicit IonKinematics(double ionMass, double extra = 0.0)
        : mass(ionMass), restEnergy(ionMass * AtomicMassUnitMeV + extra)
    {
    }
    double Momentum(double E) const
    {
        if (E == 0) return 0.0;
        const double T = std::fabs(E) * mass;
        if (T <= 1e-10) return 0.0;
        // (T + E0) sqrt(1 - E0^2 / (T + E0)^2) = sqrt(T (T + 2 E0))
        const double p = std::sqrt(T * (T + 2.0 * restEnergy));
        return E < 0 ? -p : p;
    }
    double Energy(double p) const
    {
        if (p == 0) return 0.0;
        const double E = p * p / (std::sqrt(p * p + restEnergy * restEnergy) + restEnergy) / mass;
        return p < 0 ? -E : E;
    }
    double mass, restEnergy;
};

// Velocity and Lorentz factor.
double BetaFromEnergy(double E);
double GammaFromBeta(double beta);
double EnergyFromBeta(double beta);
double GammaFromEnergy(double E);
double EnergyFromGamma(double gamma);

// Magnetic and electric rigidity.
double BrhoFromEnergy(double E, double m, double q);
double BrhoFromEnergySigned(double E, double m, double q);
double BrhoFromBeta(double beta, double m, double q);
double EnergyFromBrho(double Brho, double m, double q);
double EnergyFromBrhoSigned(double Brho, double m, double q);
double BetaFromBrho(double Brho, double m, double q);
double ErhoFromBeta(double beta, double m, double q);
double ErhoFromEnergy(double E, double m, double q);
double ErhoFromEnergySigned(double E, double m, double q);
double BetaFromErho(double Erho, double m, double q);
double EnergyFromErho(double Erho, double m, double q);
double BrhoFromErho(double Erho, double m, double q);
double ErhoFromBrho(double Brho, double m, double q);
double BrhoFromMomentum(double p, double q);
double MomentumFromBrho(double Brho, double q);
double ErhoFromMomentum(double p, double m, double q);
double MomentumFromErho(double Erho, double m, double q);

// Momentum from mass and energy per nucleon; extra is an additional rest
// energy in MeV (usually an excitation energy).
double MomentumFromMassAndEnergy(double m, double E, double extra);
double EnergyFromMassAndMomentum(double m, double p, double extra);

// Angles.
double DegToRad(double deg);
double RadToDeg(double rad);
long double DegToRadLong(long double deg);
long double RadToDegLong(long double rad);
double DegToMrad(double deg);
double MradToDeg(double mrad);
long double DegToMradLong(long double deg);
long double MradToDegLong(long double mrad);
// 1 / |cos(angle)|; 0 when the cosine is exactly 0.
double SecantDeg(double angle);
// Angle whose cosine is normal / alongPath; 0 when normal <= 0, -1 when
// normal exceeds alongPath.
double TiltAngleFromThicknesses(double normal, double alongPath);
