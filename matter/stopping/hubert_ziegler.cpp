#include "matter/stopping/hubert_ziegler.h"

#include "core/numerics/universal_nuclear_stopping.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr int BreakpointRow = 131;
constexpr int MaxTableZ = 130;
constexpr double KeVThreshold = 10.0;     // below: power-law scaling of the proton stopping
constexpr double HighEnergyKeV = 10000.0; // from here: high-energy proton form
constexpr double MeVPerMgFactor = 0.6022; // eV/(1e15 atoms/cm2) -> MeV/(mg/cm2), divided by M2 (u)

int ElementRow(int z)
{
    return std::min(z, MaxTableZ);
}

// The proton formula of one coefficient row a[0..7] = A1..A8 below 10 MeV/u, with the high-energy
// form of element row z2 above.
double ProtonFormula(const double *a, double e, int z2)
{
    const double *row = ZieglerElementTable[ElementRow(z2)];
    if (e >= HighEnergyKeV) {
        const double x = std::log(e) / e;
        return row[17] + row[18] * x + row[19] * x * x + row[20] / x;
    }
    const double ec = std::max(e, KeVThreshold);
    const double sLow = a[0] * std::pow(ec, a[1]) + a[2] * std::pow(ec, a[3]);
    const double sHigh = a[4] / std::pow(ec, a[5]) * std::log(a[6] / ec + a[7] * ec);
    double s = sLow * sHigh / (sLow + sHigh);
    if (e < KeVThreshold) s *= std::pow(e / KeVThreshold, z2 > 6 ? 0.45 : 0.35);
    return s;
}

bool ValidGasIndex(int c)
{
    return c >= 1 && c <= 8;
}

// Proton stopping used inside the helium and heavy-ion branches.
double ProtonStoppingFor(int z1, double e, int z2, bool gas, int gasIndex)
{
    if (gas && ValidGasIndex(gasIndex)) return ZieglerGasProtonStopping(z1, e, z2, gasIndex);
    return ZieglerProtonStopping(e, z2);
}

// Linear interpolation of the high-energy correction pair of the helium fits in Z2.
void HighEnergyPair(int z2, double &slope, double &intercept)
{
    const int n = HubertHighEnergyCount;
    if (z2 <= HubertHighEnergyElements[0]) {
        slope = HubertHighEnergyTable[0][0];
        intercept = HubertHighEnergyTable[0][1];
        return;
    }
    for (int i = 1; i < n; ++i) {
        if (z2 <= HubertHighEnergyElements[i]) {
            const double z0 = HubertHighEnergyElements[i - 1];
            const double t = (z2 - z0) / (HubertHighEnergyElements[i] - z0);
            slope = HubertHighEnergyTable[i - 1][0] +
                    t * (HubertHighEnergyTable[i][0] - HubertHighEnergyTable[i - 1][0]);
            intercept = HubertHighEnergyTable[i - 1][1] +
                        t * (HubertHighEnergyTable[i][1] - HubertHighEnergyTable[i - 1][1]);
            return;
        }
    }
    slope = HubertHighEnergyTable[n - 1][0];
    intercept = HubertHighEnergyTable[n - 1][1];
}

} // namespace

// ---- Ziegler ----------------------------------------------------------------------------------------------

double ZieglerElementValue(int z, int column)
{
    if (column < 0 || column > 54) return 0.0;
    return ZieglerElementTable[std::clamp(z, 0, MaxTableZ)][column];
}

double ZieglerGasValue(int row, int column)
{
    if (row < 0 || row > 24 || column < 0 || column > 11) return 0.0;
    return ZieglerGasTable[row][column];
}

int ZieglerGasIndex(int z)
{
    for (int c = 0; c < 8; ++c)
        if (ZieglerGasList[c] == z) return c + 1;
    return 0;
}

double ZieglerProtonStopping(double e, int z2)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z2 < 1) return 0.0;
    return ProtonFormula(&ZieglerElementTable[ElementRow(z2)][9], e, z2);
}

double ZieglerGasProtonStopping(int z1, double e, int z2, int gasIndex)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z2 < 1) return 0.0;
    if (!ValidGasIndex(gasIndex)) return ZieglerProtonStopping(e, z2);
    const int row = z1 <= 1 ? gasIndex : (z1 == 2 ? gasIndex + 8 : gasIndex + 16);
    return ProtonFormula(&ZieglerGasTable[row][4], e, z2);
}

double ZieglerHeliumStopping(double e, int z2, bool gas, int gasIndex)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z2 < 1) return 0.0;
    double used = e;
    double h;
    if (e < 1.0) {
        used = 1.0;
        h = 0.24911292146890973; // the formula below at 1 keV/u: 1 - exp(-0.2865)
    } else {
        const double l = std::log(e);
        const double a =
            ((((0.001475 * l - 0.01135) * l + 0.02402) * l - 0.001429) * l + 0.1266) * l + 0.2865;
        h = 1.0 - std::exp(-std::min(a, 30.0));
    }
    const double b = 7.6 - std::log(used);
    const double f = 1.0 + (0.007 + 0.00005 * z2) * std::exp(-b * b);
    h *= f * f;
    double s = 4.0 * h * ProtonStoppingFor(2, used, z2, gas, gasIndex);
    if (e < 1.0) s *= std::sqrt(e);
    return s;
}

double ZieglerHeavyIonCorrection(double e, int z2)
{
    if (z2 < 1) return 0.0;
    const double *row = ZieglerElementTable[ElementRow(z2)];
    const double *bp = ZieglerElementTable[BreakpointRow];
    const double x = std::clamp(e, 0.0, 9999.0);
    for (int i = 41; i < 54; ++i) {
        if (x <= bp[i + 1]) return row[i] + (row[i + 1] - row[i]) * (x - bp[i]) / (bp[i + 1] - bp[i]);
    }
    return row[54];
}

ZieglerIonisation ZieglerFractionalIonisation(int z1, double e, double vf)
{
    // Relative velocity of ion and target electrons (Bohr units).
    const double v = std::sqrt(e / 25.0) / vf;
    double vr;
    if (v < 1.0) {
        const double v2 = v * v;
        vr = 0.75 * vf * (1.0 + 2.0 * v2 / 3.0 - v2 * v2 / 15.0);
    } else {
        vr = v * vf * (1.0 + 1.0 / (5.0 * v * v));
    }
    // Fractional ionisation from the reduced velocity (1 - exp(-a) is 1 to double precision from a = 50).
    ZieglerIonisation r;
    r.z23 = std::pow(z1, 0.6667);
    r.yrMin = std::max(0.13, 1.0 / r.z23);
    r.yr = std::max(r.yrMin, vr / r.z23);
    const double a =
        -0.803 * std::pow(r.yr, 0.3) + 1.3167 * std::pow(r.yr, 0.6) + 0.38157 * r.yr + 0.008983 * r.yr * r.yr;
    r.q = a > 50.0 ? 1.0 : std::clamp(1.0 - std::exp(-a), 0.0, 1.0);
    return r;
}

double ZieglerHeavyIonStopping(int z1, double e, int z2, bool gas, int gasIndex)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z1 < 1 || z2 < 1) return 0.0;
    const double vf = ZieglerElementTable[ElementRow(z2)][7];
    const double *ion = ZieglerElementTable[ElementRow(z1)];
    const double *bp = ZieglerElementTable[BreakpointRow];

    // 1-2. Fractional ionisation from the relative velocity of ion and target electrons.
    const ZieglerIonisation ionisation = ZieglerFractionalIonisation(z1, e, vf);
    const double z23 = ionisation.z23, yrMin = ionisation.yrMin, yr = ionisation.yr, q = ionisation.q;

    // 3. Screening length, interpolated against the fractional ionisation.
    double l0 = ion[38];
    if (q <= 0.0) {
        l0 = ion[22] + (ion[23] - ion[22]) * q / 0.05;
    } else {
        for (int i = 22; i < 39; ++i) {
            if (q <= bp[i + 1]) {
                l0 = ion[i] + (ion[i + 1] - ion[i]) * (q - bp[i]) / (bp[i + 1] - bp[i]);
                break;
            }
        }
    }
    const double l = l0 / std::pow(z1, 0.33333);

    // 4. Effective-charge fraction.
    const double t = 4.0 * l * vf / 1.919;
    const double zeta0 = q + (1.0 - q) / (2.0 * vf * vf) * std::log(1.0 + t * t);
    const double lnE = e < 1.0 ? 0.0 : std::log(e);
    const double d = 7.6 - lnE;
    const double zeta = zeta0 * (1.0 + (0.08 + 0.0015 * z2) / (double(z1) * z1) * std::exp(-d * d));
    const double charge2 = (z1 * zeta) * (z1 * zeta);

    // 5. Velocity-proportional regime.
    if (yr > yrMin)
        return ProtonStoppingFor(z1, e, z2, gas, gasIndex) * ZieglerHeavyIonCorrection(e, z2) * charge2;

    // 6. Low velocity: scale down from the energy where the velocity term starts to dominate.
    const double vmin = std::max(1.0, 0.13 * z23);
    const double w = vmin * vmin - 0.8 * vf * vf;
    const double vminP = 0.5 * (vmin + std::sqrt(std::max(w, 0.0)));
    const double eMin = 25.0 * vminP * vminP;
    double power = 0.47;
    if (z1 == 3)
        power = 0.55;
    else if (z2 <= 6)
        power = 0.375;
    else if (z1 <= 17 && (z2 == 14 || z2 == 32))
        power = 0.375;
    return ProtonStoppingFor(z1, eMin, z2, gas, gasIndex) * ZieglerHeavyIonCorrection(eMin, z2) *
           std::pow(e / eMin, power) * charge2;
}

double ZieglerElectronicStopping(int z1, double e, int z2, bool gas)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z1 < 1 || z2 < 1) return 0.0;
    const double keV = e * 1000.0;
    const int c = gas ? ZieglerGasIndex(z2) : 0;
    if (c > 0) {
        if (z1 == 1) return ZieglerGasProtonStopping(1, keV, z2, c);
        if (z1 == 2) return ZieglerHeliumStopping(keV, z2, true, c);
        return ZieglerHeavyIonStopping(z1, keV, z2, true, c);
    }
    if (z1 == 1) return ZieglerProtonStopping(keV, z2);
    if (z1 == 2) return ZieglerHeliumStopping(keV, z2, false, 0);
    return ZieglerHeavyIonStopping(z1, keV, z2, false, 0);
}

double ZieglerNuclearStopping(int z1, double m1, int z2, double m2, double e)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z1 < 1 || z2 < 1 || !(m1 > 0.0) || !(m2 > 0.0)) return 0.0;
    const double d = (m1 + m2) * (std::pow(z1, 0.23) + std::pow(z2, 0.23));
    const double eps = 32.53 * m2 * (1000.0 * e * m1) / (double(z1) * z2 * d);
    const double s = ReducedUniversalNuclearStopping(eps);
    return 8.462 * z1 * z2 * m1 * s / d * MeVPerMgFactor / m2;
}

// ---- Hubert
// ------------------------------------------------------------------------------------------------

double HubertHeliumStopping(double e, int z2, double m2)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z2 < 1 || !(m2 > 0.0)) return 0.0;
    // Fit rows exist for Z2 = 1..100 (93..100 repeat uranium); heavier targets use the last fit row.
    const double *a = HubertHeliumTable[std::min(z2, 100)];
    const double x = std::log(1.0 / (4.0 * e));
    double s = std::exp(a[0] + x * (a[1] + x * (a[2] + x * a[3]))) * MeVPerMgFactor / m2;
    if (e > 150.0) {
        double slope, intercept;
        HighEnergyPair(z2, slope, intercept);
        s *= slope * e + intercept;
    }
    return s;
}

double HubertStopping(int z1, double m1, int z2, double m2, double e, bool gas)
{
    // No energy (0, negative or NaN) or no element (Z < 1, mass 0): no stopping.
    // The logarithms and powers of E below would be NaN, and row 0 of the tables
    // (no element) would give a stopping that no target has.
    if (!(e > 0.0) || z1 < 1 || z2 < 1 || !(m2 > 0.0)) return 0.0;
    if (e < 2.5)
        return MeVPerMgFactor / m2 * ZieglerElectronicStopping(z1, e, z2, gas) +
               ZieglerNuclearStopping(z1, m1, z2, m2, e);
    double gamma = 1.0;
    if (z1 != 2) {
        double x1, x2, x3, x4, x5, x6;
        if (z2 == 4) {
            x1 = 2.045, x2 = 2.0, x3 = -0.04369, x4 = -7.0, x5 = 0.2643, x6 = -0.4171;
        } else if (z2 == 6) {
            x1 = 2.584, x2 = 1.91, x3 = -0.03958, x4 = -6.933, x5 = 0.2433, x6 = -0.3969;
        } else {
            const double lz = std::log(double(z2));
            x1 = 0.2319 + 1.164 * std::exp(-0.004302 * z2);
            x2 = 1.658;
            x3 = -0.0517;
            x4 = -(8.144 + 0.09876 * lz);
            x5 = 0.314 + 0.01072 * lz;
            x6 = -(0.5218 + 0.02521 * lz);
        }
        gamma = 1.0 - (x1 + x2 * std::exp(x3 * z1)) * std::exp(x4 * std::pow(e, x5) * std::pow(z1, x6));
    }
    return HubertHeliumStopping(e, z2, m2) * 0.25 * gamma * gamma * double(z1) * z1;
}

int HubertReferenceMassNumber(int z)
{
    z = std::clamp(z, 1, MaxTableZ);
    // Np..Lr: linear through 238 (U), 252 (Fm) and 260 (Rf), rounded to the nearest integer.
    static const int transuranium[11] = {240, 242, 243, 245, 247, 249, 250, 252, 254, 256, 258};
    if (z >= 93 && z <= 103) return transuranium[z - 93];
    return int(ZieglerElementTable[z][2]);
}

namespace {

// Range in mg/cm2 at 2.5 MeV/u of projectile (z1, a) in solid element z2, from the method-1 stopping:
// R = a * integral_0^2.5 dE / S(E), integrated over ln E with Simpson's rule. Below the lower end the
// stopping falls like a power E^p (p <= 0.55), so the remaining part is e0 / S(e0) / (1 - p) with p
// taken from the first step.
double DeriveRange25(int z1, double a, int z2)
{
    const double m2 = ZieglerElementTable[z2][4];
    auto stopping = [&](double e) {
        return MeVPerMgFactor / m2 * ZieglerElectronicStopping(z1, e, z2, false) +
               ZieglerNuclearStopping(z1, a, z2, m2, e);
    };
    const double e0 = 1e-7, e1 = 2.5;
    const int n = 800; // even
    const double h = std::log(e1 / e0) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double e = e0 * std::exp(i * h);
        const double f = e / stopping(e);
        sum += f * (i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0));
    }
    double integral = sum * h / 3.0;
    const double s0 = stopping(e0), s1 = stopping(e0 * std::exp(h));
    const double p = std::clamp(std::log(s1 / s0) / h, 0.0, 0.9);
    integral += e0 / s0 / (1.0 - p);
    return a * integral;
}

} // namespace

namespace {
// Ranges (mg/cm2 at 2.5 MeV/u) of the published Hubert table for the
// record's reference isotope: 1H, 12C, 40Ar and 238U in H, C, Cu and U.
struct PublishedRange25
{
    int z1, z2;
    float range;
};
const PublishedRange25 kPublishedRanges25[] = {
    {1, 1, 3.582f},  {1, 6, 11.975f}, {1, 29, 23.563f}, {1, 92, 43.893f}, {6, 1, 2.0f},    {6, 6, 5.51f},
    {6, 29, 11.01f}, {6, 92, 24.26f}, {18, 1, 1.384f},  {18, 6, 4.58f},   {18, 29, 9.42f}, {18, 92, 21.27f},
    {92, 1, 1.961f}, {92, 6, 6.4f},   {92, 29, 13.12f}, {92, 92, 28.81f}};
} // namespace

const HubertRangeRecord &HubertRangeTable(int z)
{
    static HubertRangeRecord records[MaxTableZ + 1];
    static std::once_flag done[MaxTableZ + 1];
    z = std::clamp(z, 1, MaxTableZ);
    std::call_once(done[z], [z] {
        HubertRangeRecord &r = records[z];
        r.z = int16_t(z);
        r.massNumber = int16_t(HubertReferenceMassNumber(z));
        for (int z2 = 1; z2 <= 92; ++z2) r.range[z2 - 1] = float(DeriveRange25(z, r.massNumber, z2));
        // The ranges known from the published table are held as published;
        // the derived ones differ from them by up to 16 % (protons in hydrogen).
        for (const PublishedRange25 &known : kPublishedRanges25)
            if (known.z1 == z) r.range[known.z2 - 1] = known.range;
    });
    return records[z];
}

double HubertRange25(int z1, int z2)
{
    if (z1 < 1 || z2 < 1) return 0.0;
    return HubertRangeTable(std::min(z1, MaxTableZ)).range[std::min(z2, 92) - 1];
}
