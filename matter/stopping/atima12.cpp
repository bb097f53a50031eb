#include "matter/stopping/atima12.h"

#include "L_Atima/atima14/atima_tables.h"
#include "L_Atima/atima14/lindhard_sorensen.h"
#include "core/nuclei/kinematics.h"
#include "matter/stopping/hubert_ziegler.h"

#include <algorithm>
#include <cmath>

// The element data of the model are the published tables that the energy-loss library already carries
// (data/sources/stopping: the proton coefficients, Fermi velocities and screening factors of Ziegler,
// Biersack and Littmark 1985, Sternheimer's density-effect parameters, the mean ionisation potentials),
// arranged in the 100-row layouts of this module. Z = 93..100 repeat uranium; the mean ionisation
// potential of carbon is 78 eV (graphite, ICRU 37) as in the model. The Lindhard-Sorensen correction and
// the straggling factor come from the library's tables, computed by its own exact partial-wave routine.

namespace {
constexpr int RowCount = 100;
constexpr double AtomicMassUnit = 931.49432;   // MeV
constexpr double TwoElectronMass = 1021998.12; // eV
constexpr double ElectronMass = 510999.06;     // eV
constexpr double FineStructure = 0.007297353079644819;

// Atomic densities (1e22 atoms/cm3) the model's own table is known to hold;
// the other elements take the Ziegler element table's (C 11.3 and Cu 8.453
// there).
double ModelAtomicDensity(int z)
{
    static const double known[][2] = {{1, 4.271},  {6, 11.364}, {14, 4.977},
                                      {29, 8.483}, {79, 5.904}, {92, 4.818}};
    for (const auto &k : known)
        if (int(k[0]) == z) return k[1];
    return ZieglerElementValue(z, 6) / 1e22;
}

struct Tables
{
    Atima12TargetRow Atima12TargetTable[RowCount];
    double Atima12ProtonTable[RowCount][8];
    double Atima12DensityTable[RowCount][6];
    Tables()
    {
        for (int z = 1; z <= RowCount; ++z) {
            const int zt = std::min(z, 92);
            Atima12TargetRow &r = Atima12TargetTable[z - 1];
            r.atomicDensity = ModelAtomicDensity(zt);
            r.fermiVelocity = AtimaFermiVelocity[zt - 1];
            r.screening = AtimaScreeningFactor[zt - 1];
            r.meanIonisation = z == 6 ? 78.0 : MeanExcitationTable[zt];
            std::copy(AtimaProtonCoefficients[zt - 1], AtimaProtonCoefficients[zt - 1] + 8,
                      Atima12ProtonTable[z - 1]);
            // The library stores X0, X1, Cbar, a, m, delta0; this module's order is x0, x1, a, C, m, delta0.
            const double *d = AtimaDensityEffectTable[std::min(z, 97) - 1];
            const double row[6] = {d[0], d[1], d[3], d[2], d[4], d[5]};
            std::copy(row, row + 6, Atima12DensityTable[z - 1]);
        }
    }
};

const Tables &Data()
{
    static const Tables tables;
    return tables;
}

int Row(int z)
{
    return std::clamp(z, 1, RowCount) - 1;
}

// Helium-type correction exponent: -(7.6 - ln c)^2 for c > 1 keV/u, else -57.76.
double HeliumExponent(double c)
{
    if (c <= 1.0) return -57.76;
    const double l = std::log(c);
    return l > 0 ? -(7.6 - l) * (7.6 - l) : -57.76;
}

double LsProjectileEnergy(double beta)
{
    return (1.0 / std::sqrt(1.0 - beta * beta) - 1.0) * AtomicMassUnit;
}

bool InLsDomain(int z1, double beta)
{
    return !(beta < 0.01 || beta > 0.999998 || z1 < 1 || z1 > 120);
}
} // namespace

const Atima12TargetRow &Atima12TargetData(int z)
{
    return Data().Atima12TargetTable[Row(z)];
}

const double *Atima12ProtonCoefficients(int z2)
{
    return Data().Atima12ProtonTable[Row(z2)];
}

const double *Atima12DensityParameters(int z2)
{
    return Data().Atima12DensityTable[Row(z2)];
}

double Atima12Stopping(int z1, int z2, double m1, double m2, double &meanIonisation, double e, bool ls)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(e > 0) || z1 < 1 || z2 < 1 || !(m1 > 0) || !(m2 > 0)) return 0.0;
    const double t = 1000.0 * e * m1;
    double ratio = 0;
    double se;
    if (e <= 10.0) {
        se = Atima12LowEnergyStopping(z1, z2, m1, m2, t, meanIonisation, ratio);
    } else if (e <= 30.0) {
        const double w = 0.05 * (e - 10.0);
        const double low = Atima12LowEnergyStopping(z1, z2, m1, m2, t, meanIonisation, ratio);
        const double high = Atima12HighEnergyStopping(z1, z2, m1, m2, t, meanIonisation, ls);
        se = (1.0 - w) * low + w * high;
    } else {
        meanIonisation = Atima12TargetData(z2).meanIonisation;
        se = Atima12HighEnergyStopping(z1, z2, m1, m2, t, meanIonisation, ls);
    }
    return se + Atima12NuclearStopping(z1, z2, m1, m2, t);
}

double Atima12ProtonStopping(int z2, double eKeV)
{
    const double *p = Atima12ProtonCoefficients(z2);
    const double ec = std::max(eKeV, 25.0);
    const double low = p[0] * std::pow(ec, p[1]) + p[2] * std::pow(ec, p[3]);
    const double high = p[4] / std::pow(ec, p[5]) * std::log(p[6] / ec + p[7] * ec);
    double s = low * high / (low + high);
    if (eKeV <= 25.0 && eKeV > 0) s *= std::pow(eKeV / 25.0, z2 < 7 ? 0.25 : 0.45);
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (eKeV <= 0) return 0.0;
    return s;
}

double Atima12LowEnergyStopping(int z1, int z2, double m1, double m2, double tKeV, double &meanIonisation,
                                double &chargeRatio)
{
    const Atima12TargetRow &target = Atima12TargetData(z2);
    meanIonisation = target.meanIonisation;
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(tKeV > 0) || z1 < 1 || !(m1 > 0) || !(m2 > 0)) return 0.0;
    const double c = tKeV / m1; // keV/u
    double s;
    if (z1 == 1) {
        chargeRatio = 1.0;
        s = Atima12ProtonStopping(z2, c);
    } else if (z1 == 2) {
        double h = 0.24911292146890973;
        if (c > 1.0) {
            const double l = std::log(c);
            const double a =
                ((((0.001475 * l - 0.01135) * l + 0.02402) * l - 0.001429) * l + 0.1266) * l + 0.2865;
            h = 1.0 - std::exp(-std::min(a, 30.0));
        }
        const double f = 1.0 + (0.007 + 5e-5 * z2) * std::exp(HeliumExponent(c));
        const double g = h * f * f;
        chargeRatio = std::sqrt(g);
        s = 4.0 * g * Atima12ProtonStopping(z2, c);
        if (c <= 1.0) s *= std::sqrt(c);
    } else {
        const double vf = target.fermiVelocity;
        const ZieglerIonisation ionisation = ZieglerFractionalIonisation(z1, c, vf);
        const double z23 = ionisation.z23, yrMin = ionisation.yrMin, yr = ionisation.yr, q = ionisation.q;
        const double z13 = std::pow(z1, 0.3333);
        const double l1 = (0.8 - q * std::min(1.2, 0.6 + z1 / 30.0)) / z13;
        double l2 = 0.0;
        if (q >= 0.2) {
            l2 = std::clamp(0.12 + 0.025 * z1, 0.32, 0.43) / z13;
            const double vq = std::max(0.0, 0.9 - 0.025 * z1);
            const double qHigh = z1 > 16 ? 0.6 : std::max(0.0, 1.0 - 0.025 * z1);
            if (q < vq)
                l2 *= (q - 0.2) / std::fabs(vq - 0.2000001);
            else if (q >= qHigh)
                l2 *= (1.0 - q) / (z1 > 16 ? 0.4 : 0.025 * z1);
        }
        const double lambda = std::max(l1 * Atima12TargetData(z1).screening, l2);
        const double x = 4.0 * lambda * vf / 1.919;
        const double zeta = (q + (1.0 - q) * std::log(1.0 + x * x) / (2.0 * vf * vf)) *
                            (1.0 + (0.18 + 0.0015 * z2) / (double(z1) * z1) * std::exp(HeliumExponent(c)));
        chargeRatio = zeta;
        const double zz = z1 * zeta;
        if (yr > yrMin) {
            s = Atima12ProtonStopping(z2, c) * zz * zz;
        } else {
            const double vmin = std::max(1.0, 0.13 * z23);
            const double vminP = (vmin + std::sqrt(std::max(0.0, vmin * vmin - 0.8 * vf * vf))) / 2.0;
            const double eMin = 25.0 * vminP * vminP;
            const double power = (z2 == 6 || ((z2 == 14 || z2 == 32) && z1 < 20)) ? 0.35 : 0.5;
            s = zz * zz * std::pow(c / eMin, power) * Atima12ProtonStopping(z2, eMin);
        }
    }
    return s * 0.60221367 / m2;
}

double Atima12HighEnergyStopping(int z1, int z2, double m1, double m2, double tKeV, double meanIonisation,
                                 bool ls)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(tKeV > 0) || z1 < 1 || z2 < 1 || !(m1 > 0) || !(m2 > 0) || !(meanIonisation > 0)) return 0.0;
    const double gamma = tKeV / (1000.0 * m1) / AtomicMassUnit + 1.0;
    const double beta2 = 1.0 - 1.0 / (gamma * gamma);
    const double beta = std::sqrt(beta2);
    const double z = z1 * (1.0 - std::exp(-130.0 * beta / std::pow(z1, 2.0 / 3.0)));
    const double k = 0.30707493275505693 * z * z * z2 / (beta2 * m2);
    const double i = meanIonisation;
    double l0 = std::log(TwoElectronMass * beta2 / i);
    const double bg = beta * gamma;
    if (bg >= 0.13) {
        const double b = 1.0 / (bg * bg);
        l0 -= (i * i * i * (3.858019 * b - 0.1667989 * b * b + 0.00157955 * b * b * b) * 1e-9 +
               i * i * (0.422377 * b + 0.0304043 * b * b - 0.00038106 * b * b * b) * 1e-6) /
              z2;
    }
    const double f = Atima12BarkasFactor(z2, bg, z);
    const double delta = Atima12DensityEffect(beta, z2);
    const double lsTerm = ls ? Atima12LindhardSorensen(z1, m1, beta) : 0.0;
    return k / 1000.0 * ((l0 + 2.0 * std::log(gamma) - beta2) * f + lsTerm - delta / 2.0);
}

double Atima12NuclearStopping(int z1, int z2, double m1, double m2, double tKeV)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (tKeV < 1e-50 || z1 < 1 || z2 < 1 || !(m1 > 0) || !(m2 > 0)) return 0.0;
    const double d = (m1 + m2) * (std::pow(z1, 0.23) + std::pow(z2, 0.23));
    const double eps = 32.53 * m2 * tKeV / (double(z1) * z2 * d);
    const double s = eps >= 30.0
                         ? std::log(eps) / (2.0 * eps)
                         : std::log(1.0 + 1.1383 * eps) /
                               (2.0 * (eps + 0.01321 * std::pow(eps, 0.21226) + 0.19593 * std::sqrt(eps)));
    return 8.462 * z1 * z2 * m1 * s / d * 0.60221367 / m2;
}

double Atima12BarkasFactor(int z2, double betaGamma, double charge)
{
    // (No element, Z2 < 1: taken as hydrogen, so that sqrt(Z2) is no NaN or 0 divisor.)
    const double sz = std::sqrt(double(std::max(z2, 1)));
    const double b = betaGamma / (FineStructure * sz);
    double f = 0.0;
    if (b >= 4.0)
        f = 0.45 / std::sqrt(b);
    else if (b >= 3.0)
        f = 0.26 - 0.03 * (b - 3.0);
    else if (b >= 2.0)
        f = 0.3 - 0.04 * (b - 2.0);
    else if (b >= 1.0)
        f = 0.33 - 0.03 * (b - 1.0);
    // Below b = 1 there is no Barkas term: F = 1 (the formula's 0 / b^2 would
    // be NaN for a standing ion, b = 0).
    if (f == 0.0) return 1.0;
    return 1.0 + 2.0 * charge * f / (b * b * sz);
}

double Atima12DensityEffect(double beta, int z2)
{
    const double *d = Atima12DensityParameters(z2); // x0, x1, a, C, m, delta0
    const double x = std::log(beta * GammaFromBeta(beta)) / 2.302585;
    if (x < d[0]) return d[5] > 0 ? d[5] * std::pow(10.0, 2.0 * (x - d[0])) : 0.0;
    double delta = 4.6052 * x - d[3];
    if (x <= d[1]) delta += d[2] * std::pow(d[1] - x, d[4]);
    return delta;
}

double Atima12LindhardSorensen(int z1, double m1, double beta)
{
    if (!InLsDomain(z1, beta)) return 0.0;
    return AtimaLsCorrection(AtimaBareIon(m1, z1, LsProjectileEnergy(beta)));
}

double Atima12StragglingFactor(int z1, double m1, double beta)
{
    if (!InLsDomain(z1, beta)) return 0.0;
    return AtimaLsStragglingFactor(AtimaBareIon(m1, z1, LsProjectileEnergy(beta)));
}

namespace {
// The powers of the charge numbers in the straggling rate, tabulated once with the same calls: the
// stepwise straggling asks for them at every step of every ion through every ingredient.
struct ChargePowers
{
    static constexpr int Count = 256;
    double twoThirds[Count];       // z^(2/3)
    double shell[Count];           // z^1.6364
    double density[Count];         // z^1.2324
    double eightThirds[2 * Count]; // (z1 + z2)^(8/3)
};

const ChargePowers &Powers()
{
    static const ChargePowers p = [] {
        ChargePowers t{};
        for (int z = 0; z < ChargePowers::Count; ++z) {
            t.twoThirds[z] = std::pow(z, 2.0 / 3.0);
            t.shell[z] = std::pow(z, 1.6364);
            t.density[z] = std::pow(z, 1.2324);
        }
        for (int z = 0; z < 2 * ChargePowers::Count; ++z) t.eightThirds[z] = std::pow(double(z), 8.0 / 3.0);
        return t;
    }();
    return p;
}
} // namespace

double Atima12StragglingRate(int z1, double m1, int z2, double m2, double e)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (e <= 1e-5 || z1 < 1 || z2 < 1 || !(m2 > 0)) return 0.0;
    const ChargePowers &powers = Powers();
    const bool tabulated = z1 < ChargePowers::Count && z2 < ChargePowers::Count;
    const double z1TwoThirds = tabulated ? powers.twoThirds[z1] : std::pow(z1, 2.0 / 3.0);
    const double z2Shell = tabulated ? powers.shell[z2] : std::pow(z2, 1.6364);
    const double z2Density = tabulated ? powers.density[z2] : std::pow(z2, 1.2324);
    const double sumEightThirds =
        tabulated ? powers.eightThirds[z1 + z2] : std::pow(double(z1 + z2), 8.0 / 3.0);
    const double gamma = e / AtomicMassUnit + 1.0;
    const double beta2 = 1.0 - 1.0 / (gamma * gamma);
    const double beta = std::sqrt(beta2);
    const double z = z1 * (1.0 - std::exp(-130.0 * beta / z1TwoThirds));
    const double x = Atima12StragglingFactor(z1, m1, beta);
    const double g =
        std::log(TwoElectronMass * beta2 / (33.05 * z2Shell)) * 24.89 * z2Density / (ElectronMass * beta2);
    const double bohr = 1.2566370614359172e-7 * (14.399652 * z) * (14.399652 * z) * 6.0221367 * z2 / m2 *
                        (gamma * gamma * x + std::max(0.0, g));
    const double low = sumEightThirds * 4.8184e-6 / m2 * (beta / FineStructure) * (beta / FineStructure);
    return std::min(bohr, low);
}

double Atima12AngularStragglingRate(int z1, double m1, int z2, double m2, double e)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(e > 0) || !(m1 > 0)) return 0.0;
    return Atima12AngularStragglingRateOfLength(z1, m1, Atima12RadiationLength(z2, m2), e);
}

double Atima12AngularStragglingRateOfLength(int z1, double m1, double x0, double e)
{
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(e > 0) || !(m1 > 0)) return 0.0;
    const double p = m1 * std::sqrt(e * (e + 2.0 * AtomicMassUnit));
    const double pBeta = p * p / ((e + AtomicMassUnit) * m1);
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (!(x0 > 0) || !(pBeta > 0)) return 0.0;
    return 198.81 * double(z1) * z1 / (pBeta * pBeta * x0);
}

double Atima12RadiationLength(int z2, double m2)
{
    static const struct
    {
        int z;
        double x0; // mg/cm2
    } listed[] = {{1, 61280},  {2, 94000},  {3, 82760},  {4, 65190},  {6, 42700},  {7, 37990},
                  {8, 34240},  {10, 28940}, {13, 24010}, {14, 21820}, {18, 19550}, {26, 13840},
                  {29, 12860}, {50, 8820},  {54, 8480},  {74, 6760},  {82, 6370},  {92, 6000}};
    for (const auto &l : listed)
        if (l.z == z2) return l.x0;
    // No energy, element, mass or length (0, negative or NaN): nothing to
    // give; the logarithms, powers and divisions below would make NaN or infinity.
    if (z2 < 1 || !(m2 > 0)) return 0.0;
    const double z = z2;
    const double e = 5.3251361969001724e-05 * z * z;
    return 1000.0 /
           (std::log(1194.0 * std::pow(z, -2.0 / 3.0)) / z + std::log(184.15 * std::pow(z, -1.0 / 3.0)) -
            1.202 * e + 1.0369 * e * e - 1.008 * e * e * e / (1.0 + e)) *
           716.405 * m2 / (z * z);
}
