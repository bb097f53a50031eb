/*
 * Computes how an ion's electric charge is spread behind matter, and draws single charges from
 * that spread. A free function per model turns energy and target element into a mean and a width,
 * then fills a normalized array. Creglage::ChargeStateDistribution runs the selected model for
 * each used ingredient of the compound, reusing cached results where it may, and adds the arrays
 * weighted by mass fraction into the global ChargeStateFractions. That array is both input and
 * output: RandomChargeState writes the incoming charge into it first, and MeanCharge reads the
 * result from it afterwards, so a result must be used before the next call replaces it.
 */
#include "matter/stopping/charge_states.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "matter/stopping/global_charge_states.h"

#include <algorithm>
#include <cmath>
#include <cstring>

double ChargeStateFractions[ChargeStateMaxZ] = {};
double G_LeonD = 1.0;
double G_LeonA = 1.0;
double G_LeonP = 0.477;
class ChargeStateCache *ChargeStateCache = nullptr;

namespace {
constexpr double TwoPi = 6.283185307179586;

// Limits Z to the array size, so loops over the result stay inside ChargeStateFractions and the
// local buffers. A negative Z becomes 0, on which the callers return early.
int BufferZ(const Celement &ion)
{
    return std::clamp(ion.Z, 0, ChargeStateMaxZ);
}

// The whole distribution in charge 1 (the low-energy answer of the models).
void OnlyChargeOne(double *buffer, int z)
{
    if (z < 1) return;
    std::fill(buffer, buffer + z - 1, 0.0);
    buffer[z - 1] = 1.0;
}

// Gaussian in the charge around `mean` with width s, normalized over the Z entries. The Leon model
// (byOneWhenEmpty) divides by 1 when the sum is not positive.
void GaussianFilling(double *buffer, int z, double mean, double s, bool byOneWhenEmpty)
{
    double sum = 0.0;
    for (int j = 0; j < z; ++j) {
        const double c = z - j;
        // Entry j stands for charge z - j. The width s must not be 0, so callers substitute 0.1 or
        // a floor where their formula would vanish.
        buffer[j] = std::exp(-(mean - c) * (mean - c) / (2.0 * s * s)) / (std::sqrt(TwoPi) * s);
        sum += buffer[j];
    }
    // With a mean far below 1 and a tiny s every exponential can underflow, and 0/0 would fill the
    // buffer with NaN. Dividing by 1 leaves zeros instead; the negated test also catches a NaN
    // sum.
    if (byOneWhenEmpty && !(sum > 0)) sum = 1.0;
    for (int j = 0; j < z; ++j) buffer[j] /= sum;
}
} // namespace

// ---- models -------------------------------------------------------------------------------------------

double WingerWidth(double X, double h, double l)
{
    const auto w = [&](double x) {
        const double p = std::exp(-0.04798 * x + 0.09366 * h);
        return std::exp(0.3961 * h - 0.7254 + 0.1215 * h * h + x * (3.114 - 1.827 * h) +
                        x * x * (2.01 * h - 4.142 - 0.1678 * h * h)) *
               (1.0 - (0.2137 - 0.3749 * x + 0.1283 * x * x) * std::exp(1.114 * p * l - 0.1751 * l * l));
    };
    // The first maximum at or above X (a width that keeps rising ends at overflow).
    double best = -1e50;
    // Climbs in steps of 0.01 until the width stops rising and returns the last value that still
    // rose. If the value at the starting X is already NaN or infinite, the result is -1e50, which
    // WingerChargeStates meets as s <= 0.
    for (;;) {
        const double v = w(X);
        if (!(v > best) || !std::isfinite(v)) return best;
        best = v;
        X += 0.01;
    }
}

double WingerChargeStates(double *buffer, const Celement &ion, double E, int Z2)
{
    const int z1 = BufferZ(ion);
    if (z1 < 1) return 0.0;
    // Keeps the logarithm of the reduced velocity below away from zero energy. The returned mean
    // is 0 even though the array holds charge 1.
    if (E < 1e-10) {
        OnlyChargeOne(buffer, z1);
        return 0.0;
    }
    const double beta = BetaFromEnergy(E);
    const double x = beta / (0.012 * std::pow(z1, 0.45));
    const double X = std::log(x);
    const double h = std::log(double(z1));
    const double l = std::log(double(std::max(Z2, 1)));
    const double m =
        std::exp(0.7028 * h - 0.1089 * h * h + 0.001644 * h * h * h - 0.5155 * l + 0.05633 * l * l);
    const double o = std::exp(0.8795 * h - 1.091 * l);
    const double p = std::exp(2.848 * h - 0.2442 * h * h * h);
    const double mean = z1 * (1.0 - std::exp(-9.293e-5 * std::pow(x, 4) - 8.261e-4 * p * x * x * x +
                                             0.005447 * o * x * x - 0.5491 * m * x - 0.4662));
    const double s = WingerWidth(X, h, l);
    // Without a usable width and with the mean within 0.01 of Z, the ion counts as bare:
    // everything goes into entry 0.
    if (s <= 0 && std::fabs(mean - z1) < 0.01) {
        std::fill(buffer, buffer + z1, 0.0);
        buffer[0] = 1.0;
        return z1;
    }
    // Gamma (chi-square type) density in Z + 2 - q with mean Z + 2 - mean and variance s^2.
    const double w = z1 + 2.0;
    // The distance d is at least 2, because the exponential in the mean cannot be negative and so
    // the mean never exceeds Z.
    const double d = w - mean;
    const double v = s * s + 1e-35;
    // Shape k = b/2 and rate a/2 give the wanted moments. For d = 4 and s = 1, a = 8, b = 32 and k
    // = 16, so the mean is 16/4 = 4 and the variance 16/16 = 1.
    long double a = 2.0 * d / v;
    const long double b = d * a;
    long double k, c;
    if (b > 1700) {
        // For very narrow distributions the shape is held at 850, and a is recomputed so that the
        // mean stays d. The width then becomes d/sqrt(850), about 0.07 for d = 2, however small s
        // is. An infinite d gives a = 0 and goes to Leon.
        a = 1700.0 / d;
        if (!(a > 0)) return LeonChargeStates(buffer, ion, E, Z2);
        k = 850.0L;
        c = 1.000036765906789945L;
    } else {
        if (a < 0) {
            std::fill(buffer, buffer + z1, 0.0);
            buffer[0] = 1.0;
            return LeonChargeStates(buffer, ion, E, Z2);
        }
        // The negated comparison also sends a NaN from the fits to the Leon model.
        if (a == 0 || !(b > 0)) return LeonChargeStates(buffer, ion, E, Z2);
        const long double D = 1.0L / b;
        c = 1.0L + D / 16.0L + 0.0034722L * D * D - 0.002681L * D * D * D;
        if (!(c > 0)) return LeonChargeStates(buffer, ion, E, Z2);
        k = b / 2.0L;
    }
    // Logarithm of the density's constant factor. It is the same for every q and cancels in the
    // division by sum; working in logarithms keeps the large powers from overflowing.
    const long double norm = std::log(a) + k - k * std::log(2.0L) - 0.9189385332046726377L -
                             (k - 0.5L) * std::log(k) - std::log(c);
    long double density[ChargeStateMaxZ + 1];
    long double sum = 0.0L;
    for (int q = 1; q <= z1; ++q) {
        // The offset of 2 in w makes w - q run from Z + 1 down to 2, so u stays positive and its
        // logarithm is defined even for the bare ion.
        const long double u = a * (w - q);
        const long double f = (k - 1.0L) * std::log(u) + norm - u / 2.0L;
        density[q] = f > -1000.0L ? std::exp(f) : 0.0L;
        sum += density[q];
    }
    if (sum > 0)
        for (int q = 1; q <= z1; ++q) buffer[z1 - q] = double(density[q] / sum);
    return mean;
}

double LeonChargeStates(double *buffer, const Celement &ion, double E, int Z2)
{
    const int z1 = BufferZ(ion);
    if (z1 < 1) return 0.0;
    if (E < 1e-10) {
        OnlyChargeOne(buffer, z1);
        return 0.0;
    }
    // Writes the global itself, so the reset value also holds for later calls.
    if (G_LeonP <= 0 || G_LeonP > 10) G_LeonP = 0.477;
    const double y = BetaFromEnergy(E) / std::pow(z1, G_LeonP);
    double X = 0.929 + 0.269 * std::exp(-0.16 * Z2) +
               29.9792458 * y * (0.022 * G_LeonA - 0.249 * std::exp(-0.322 * Z2));
    // For light targets the velocity term can pull the factor below 1. With Z2 = 6, G_LeonA = 1
    // and y = 0.3 it comes to about 0.905 and is raised to 1.
    if (Z2 <= 7) X = std::max(1.0, X);
    const double mean =
        std::min(double(z1), z1 * (1.0 - std::exp(-83.275 * y)) *
                                 (1.0 - std::exp(-12.905 + 0.2124 * z1 - 0.00122 * z1 * z1)) * X);
    // The width polynomial in r drops to -0.00005 at r = 1, so the floor of 0.001 keeps the square
    // root real. A mean of 50 at full stripping then gives s of about 0.26 with G_LeonD = 1.
    const double r = mean / z1;
    const double s =
        1.1432 * G_LeonD * std::sqrt(std::max(0.001, 0.07535 + 0.19 * r - 0.2654 * r * r) * mean);
    GaussianFilling(buffer, z1, mean, s, true);
    return mean;
}

double ShimaChargeStates(double *buffer, const Celement &ion, double E, int Z2)
{
    const int z1 = BufferZ(ion);
    if (z1 < 1) return 0.0;
    if (E < 1e-10) {
        OnlyChargeOne(buffer, z1);
        return 0.0;
    }
    const double X = BetaFromEnergy(E) * 299792458.0 * 100.0 / 3.6e8 / std::pow(z1, 0.45);
    const double f = -1.25 * X + 0.32 * X * X - 0.11 * X * X * X;
    double q;
    if (f > 0) {
        q = z1;
    } else {
        // The target correction is relative to Z2 = 6, where the factor is exactly 1. Below 6 it
        // exceeds 1, hence the limit to Z.
        const double a = Z2 - 6.0;
        q = std::min(double(z1),
                     z1 * (1.0 - std::exp(f)) * (1.0 - 0.0019 * a * std::sqrt(X) + 1e-5 * a * a * X));
    }
    const double mean = std::max(1.0, q);
    // At mean = Z the formula gives 0, which GaussianFilling would divide by; 0.1 puts practically
    // everything into the bare entry.
    const double s = mean == z1 ? 0.1 : 0.5 * std::sqrt(mean * (1.0 - std::pow(mean / z1, 5.0 / 3.0)));
    GaussianFilling(buffer, z1, mean, s, false);
    return mean;
}

// Grows without bound as a approaches 0. The caller divides by it once for the mean and once for Z
// - mean, so the width shrinks towards both ends of the charge range. It needs a > 0.
double SchiwietzWidthFactor(double a, int Z1)
{
    return std::sqrt((a + 0.37 * std::pow(Z1, 0.6)) / a);
}

double SchiwietzChargeStates(double *buffer, const Celement &ion, double E, int Z2, bool solid)
{
    const int z1 = BufferZ(ion);
    if (z1 < 1) return 0.0;
    const double x = BetaFromEnergy(E) * 299792458.0 / 2190000.0 * std::pow(z1, -0.52);
    const double z2 = std::max(Z2, 1);
    double mean;
    if (solid) {
        // The ratio formed from v can pass 1: v = 5 gives 685/683.5, so the mean is cut to Z. The
        // width then takes its fixed 0.1, and f2 avoids a division by zero.
        const double v = std::pow(std::pow(z2, -0.019 * x) * x / 1.68, 1.0 + 1.8 / z1);
        const double T = 0.07 / v + 6.0 + 0.3 * std::sqrt(v) + 10.37 * v + std::pow(v, 4);
        mean = T > 0 ? std::min(double(z1), z1 * (12.0 * v + std::pow(v, 4)) / T) : z1;
    } else {
        const double v = std::pow(std::pow(z2, -0.017 * x + 0.03) * x, 1.0 + 0.4 / z1);
        const double T = 1428.0 - 1206.0 * std::sqrt(v) + 690.0 * v + std::pow(v, 6);
        mean = T > 0 ? std::min(double(z1), z1 * (376.0 * v + std::pow(v, 6)) / T) : z1;
    }
    const double f1 = mean > 0 ? SchiwietzWidthFactor(mean, z1) : 1.0;
    const double f2 = z1 - mean > 0 ? SchiwietzWidthFactor(z1 - mean, z1) : 1.0;
    const double s =
        mean == z1 ? 0.1 : 0.7 / (std::pow(z2, 0.035 - 0.0009 * z1) * std::pow(z1, -0.27) * f1 * f2);
    GaussianFilling(buffer, z1, mean, s, false);
    return mean;
}

double GlobalChargeStates(double *buffer, const Celement &ion, double E, int Z2, double M2, int fallBack,
                          double thickness)
{
    double mean = 0.0;
    // When this returns false, the mean comes from the fall-back model, which works on the same
    // buffer.
    if (GlobalChargeStateFractions(buffer, ion, E, Z2, M2, fallBack, thickness, mean)) return mean;
    return fallBack != 0 ? LeonChargeStates(buffer, ion, E, Z2) : WingerChargeStates(buffer, ion, E, Z2);
}

// ---- cache --------------------------------------------------------------------------------------------

ChargeStateCacheEntry::ChargeStateCacheEntry() : fractions(new double[ChargeStateMaxZ]()) {}

ChargeStateCacheEntry::~ChargeStateCacheEntry()
{
    delete[] fractions;
}

ChargeStateCache::~ChargeStateCache()
{
    for (ChargeStateCacheEntry *e : entries) delete e;
}

// Takes the first match by slot, not the closest: an entry stored at 50 MeV/u answers for about
// 49.95 to 50.05. The Leon parameters are not compared, so entries stored before a change of them
// keep matching until Invalidate. The returned pointer belongs to the entry, whose contents a
// later Store may replace.
const double *ChargeStateCache::Find(int projectileZ, double, double E, int targetZ, double, int model,
                                         double &meanCharge, bool solid) const
{
    for (int i = 0; i <= lastUsed; ++i) {
        const ChargeStateCacheEntry *e = entries[i];
        if (!e || e->model == -1) continue;
        const double difference =
            e->energy <= 0.001 ? std::fabs(e->energy - E) : std::fabs(e->energy - E) / e->energy;
        if (difference <= 0.001 && e->projectileZ == projectileZ && e->targetZ == targetZ &&
            e->model == model && e->solid == solid) {
            meanCharge = e->meanCharge;
            return e->fractions;
        }
    }
    return nullptr;
}

void ChargeStateCache::Store(const double *fractions, int projectileZ, double projectileA, double E,
                                 int targetZ, double targetMass, int model, double meanCharge, bool solid)
{
    // Starts at slot 0 and wraps from 99 back to 0, overwriting the oldest entry while keeping its
    // allocation.
    lastWritten = (lastWritten + 1) % EntryCount;
    if (!entries[lastWritten]) entries[lastWritten] = new ChargeStateCacheEntry();
    lastUsed = std::max(lastUsed, lastWritten);
    ChargeStateCacheEntry &e = *entries[lastWritten];
    e.projectileZ = projectileZ;
    e.projectileA = projectileA;
    e.energy = E;
    e.targetZ = targetZ;
    e.targetMass = targetMass;
    e.model = model;
    e.meanCharge = meanCharge;
    e.solid = solid;
    // Only the first Z values are copied. Leftovers of a heavier ion may remain behind them, but
    // Find demands the same Z and the reader stops there.
    std::copy(fractions, fractions + std::clamp(projectileZ, 0, ChargeStateMaxZ), e.fractions);
}

void ChargeStateCache::Invalidate()
{
    for (int i = 0; i <= lastUsed; ++i)
        if (entries[i]) entries[i]->model = -1;
}

void CreateChargeStateCache()
{
    if (!ChargeStateCache) ChargeStateCache = new class ChargeStateCache();
}

void ReleaseChargeStateCache()
{
    delete ChargeStateCache;
    ChargeStateCache = nullptr;
}

// ---- the distribution behind a target -----------------------------------------------------------------

double Creglage::ChargeStateDistribution(double E, const Compound &target, bool forceEquilibrium) const
{
    // Expects the incoming distribution in ChargeStateFractions and replaces it with the outgoing
    // one.
    const int z = BufferZ(*this);
    if (z < 1) return 0.0;
    // A non-finite energy (a damaged input) slips through every comparison of the models: Leon's mean,
    // limited to Z, comes out as Z and the distribution as a fully stripped ion, a plainly wrong answer
    // that looks like a result. The distribution is emptied and the mean reported unknown (-777).
    if (!std::isfinite(E)) {
        std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
        return -777;
    }
    if (E < 1e-10) {
        OnlyChargeOne(ChargeStateFractions, z);
        return 0.0;
    }
    CreateChargeStateCache();
    const int model = OptionsRecord ? OptionsRecord->ChargeState : 3;
    // The mode is changed in the shared options record only for the duration of the loop. Any
    // return added before the restore at the end would leave it altered.
    const int savedMode = OptionsRecord ? OptionsRecord->EquilibriumMode : 0;
    bool useCache = true;
    if (forceEquilibrium) {
        if (OptionsRecord) OptionsRecord->EquilibriumMode = 0;
    } else if (OptionsRecord && (model == 3 || model == 4) && savedMode == 1 &&
               E > OptionsRecord->UB_Global && OptionsRecord->MinZ_Global <= z) {
        // In this mode the outcome may depend on the incoming distribution and the layer
        // thickness, neither of which is in the cache key, so results are neither looked up nor
        // stored.
        useCache = false;
    }

    // Every element of the material starts from the same incoming distribution
    // (a model working through a layer overwrites its buffer with the outgoing one).
    double incoming[ChargeStateMaxZ] = {}, work[ChargeStateMaxZ] = {};
    std::copy(ChargeStateFractions, ChargeStateFractions + z, incoming);
    std::fill(ChargeStateFractions, ChargeStateFractions + z, 0.0);
    const bool solid = !target.IsGas();
    double meanSum = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!target.IsIngredientUsed(i)) continue;
        const CIngradient &g = target.ingredients[i];
        // Fractions and means are weighted by mass fraction: shares of 0.25 and 0.75 with means 20
        // and 22 give 21.5.
        const double w = g.massFraction;
        double mean = 0.0;
        const double *fractions = nullptr;
        if (useCache) fractions = ChargeStateCache->Find(z, A, E, g.Z, g.mass, model, mean, solid);
        if (!fractions) {
            std::copy(incoming, incoming + z, work);
            switch (model) {
            case 0:
                mean = WingerChargeStates(work, *this, E, g.Z);
                break;
            case 2:
                mean = ShimaChargeStates(work, *this, E, g.Z);
                break;
            case 3:
            case 4:
                mean =
                    GlobalChargeStates(work, *this, E, g.Z, g.mass, model == 4 ? 1 : 0, target.Thickness(3));
                break;
            case 5:
                mean = SchiwietzChargeStates(work, *this, E, g.Z, solid);
                break;
            // Serves model 1 and any number without a case of its own.
            default:
                mean = LeonChargeStates(work, *this, E, g.Z);
                break;
            }
            fractions = work;
            if (useCache) ChargeStateCache->Store(work, z, A, E, g.Z, g.mass, model, mean, solid);
        }
        for (int j = 0; j < z; ++j) ChargeStateFractions[j] += w * fractions[j];
        meanSum += w * mean;
    }
    if (OptionsRecord) OptionsRecord->EquilibriumMode = savedMode;
    // The limit matters when the weights add up to slightly more than 1.
    return std::min(double(z), meanSum);
}

double Creglage::MeanCharge(double E, const Compound &target, double &sigma, bool forceEquilibrium) const
{
    const double mean = ChargeStateDistribution(E, target, forceEquilibrium);
    sigma = 0.0;
    // The unknown-energy marker is passed on with sigma 0, ahead of the test that would turn it
    // into a mean of 0.
    if (mean == -777) return -777;
    if (mean <= 0) return 0.0;
    const int z = BufferZ(*this);
    double total = 0.0, variance = 0.0;
    for (int j = 0; j < z; ++j) {
        const double q = z - j;
        total += ChargeStateFractions[j];
        // Deviations are taken from the mean the model returned, not from the mean of the array,
        // so any difference between the two widens sigma.
        variance += (q - mean) * (q - mean) * ChargeStateFractions[j];
    }
    if (variance > 0) sigma = std::sqrt(variance / std::max(total, 0.1));
    return mean;
}

double Creglage::DefaultChargeStateDistribution() const
{
    const int z = BufferZ(*this);
    if (z < 1) return 0.0;
    std::fill(ChargeStateFractions, ChargeStateFractions + z, 0.0);
    ChargeStateFractions[z - 1] = 1.0;
    double value = 0.1, sum = 1.0;
    // Each higher charge gets a tenth of the one below, and for Z > 1 the bare entry stays 0. Z =
    // 3 gives 1 and 0.1 for charges 1 and 2, divided by 1.1. The return value is the share of
    // charge 1, about 0.909 here, not a mean charge.
    for (int j = z - 2; j >= 1; --j) {
        ChargeStateFractions[j] = value;
        sum += value;
        value *= 0.1;
    }
    for (int j = 0; j < z; ++j) ChargeStateFractions[j] /= sum;
    return ChargeStateFractions[z - 1];
}

int Creglage::RandomChargeState(double E, const Compound &target, int qIn, bool forceEquilibrium) const
{
    const int z = BufferZ(*this);
    if (z < 1) return 0;
    // Only charges 1..Z have an entry: Z - qIn would write before the array for qIn > Z, and for qIn < 1
    // past the ion's entries, where the stray 1 stays for a heavier ion to read later. Such a charge is
    // taken as the nearest one that has an entry.
    qIn = std::clamp(qIn, 1, z);
    std::fill(ChargeStateFractions, ChargeStateFractions + z, 0.0);
    ChargeStateFractions[z - qIn] = 1.0;
    ChargeStateDistribution(E, target, forceEquilibrium);
    // Cumulative sums over the electron number.
    double cumulative[ChargeStateMaxZ];
    // Negative and NaN entries count as 0, so the sums never decrease. With Z = 3 and fractions
    // 0.2, 0.5, 0.3 the sums are 0.2, 0.7, 1.0, and u = 0.6 selects charge 2.
    double running = 0.0;
    for (int i = 0; i < z; ++i) {
        running += std::max(0.0, ChargeStateFractions[i]);
        cumulative[i] = running;
    }
    const double u = RandomUniform();
    if (u < cumulative[0]) return z;
    for (int i = 1; i < z; ++i)
        if (u < cumulative[i]) return z - i;
    // Reached when u is not below the total, as with the emptied array that a non-finite energy
    // leaves.
    return 0;
}
