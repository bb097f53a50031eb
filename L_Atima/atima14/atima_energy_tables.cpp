/*
 * Integrates stopping power and straggling rates over the energy grid into cumulative tables, fits
 * splines to them and answers range, energy-loss and straggling questions from those splines. A
 * cached question first calls AtimaCache().Get, which runs AtimaBuildTables on a miss; a value
 * accumulated between two energies is then the difference of two readings on one curve. The exit
 * energy comes from inverting the range spline, and the other exit values depend on it. Flight
 * time is integrated directly, and the functions returning whole tables bypass the cache.
 */
#include "L_Atima/atima14/atima_energy_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "L_Atima/atima14/atima_data_cache.h"
#include "L_Atima/atima14/atima_stopping.h"

const AtimaGrid &AtimaEnergyGrid()
{
    // The exponent runs from -3 to 7 in 499 steps, so each point lies about 4.7 % above the one
    // before.
    static const AtimaGrid grid = MakeAtimaGrid(500, 10.0 / 499.0, -3.0);
    return grid;
}

namespace {

const AtimaGrid &kEnergyGridAtStartUp = AtimaEnergyGrid();

constexpr double kMinEnergy = 0.001;
// Slightly below kMinEnergy, so an entry energy that misses 0.001 by rounding alone still gets a
// layer result.
constexpr double kLayerThreshold = 0.000999999999999778;

// Eight-point Gauss-Legendre rule on [e1, e2].
const double kNodes[4] = {0.1834346424956498, 0.525532409916329, 0.7966664774136267, 0.9602898564975363};
// The rule is symmetric, so four nodes and weights serve eight points. The weights sum to 1, and
// each is used twice: a constant f gives 2h, the length of the interval.
const double kWeights[4] = {0.362683783378362, 0.31370664587788727, 0.22238103445337448, 0.10122853629037626};

// Swapped limits make h negative and flip the sign of the result; equal limits give 0.
template <class F> double GaussLegendre(F f, double e1, double e2)
{
    const double c = (e1 + e2) / 2.0, h = (e2 - e1) / 2.0;
    double s = 0;
    for (int k = 0; k < 4; ++k) s += kWeights[k] * (f(c + h * kNodes[k]) + f(c - h * kNodes[k]));
    return s * h;
}

double Stopping(AtimaProjectile p, double E, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    return E > 0 ? AtimaStoppingPowerCore(p, E, m, cfg) : 0.0;
}

// Integrand of the flight time. It takes the default settings rather than a caller's, and returns
// 0 where speed or stopping power vanishes, which avoids a division by zero.
double InverseBetaStopping(const AtimaProjectile &p, double E, const AtimaMaterial &m)
{
    const double S = Stopping(p, E, m, AtimaDefaultConfig);
    const double b = AtimaBeta(E);
    return S > 0 && b > 0 ? 1.0 / (b * S) : 0.0;
}

double TofFactor(const AtimaProjectile &p, const AtimaMaterial &m)
{
    // A/(rho*c) with c = 29.9792458 cm/ns; no density, no time.
    return m.density > 0 ? 10.0 * p.A / (299.792458 * m.density) : 0.0;
}

// Variance differences can dip below zero through rounding or spline wiggle; they count as no
// spread instead of producing NaN.
double SqrtNonNegative(double v)
{
    return v > 0 ? std::sqrt(v) : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Spline

void AtimaSpline::Build(const AtimaGrid &g, const double *yValues)
{
    // Only pointers are kept, so the grid and the y array must outlive the spline and stay in
    // place. The grid needs at least two increasing points, because the code divides by the cell
    // widths and reads h[n - 2].
    grid = &g;
    y = yValues;
    x = g.values.data();
    const int n = static_cast<int>(g.count);
    a.assign(n, 0.0);
    b.assign(n, 0.0);
    c.assign(n, 0.0);
    std::vector<double> h(n - 1);
    for (int i = 0; i < n - 1; ++i) h[i] = x[i + 1] - x[i];
    // Tridiagonal system for b_1..b_(n-2), natural ends b_0 = b_(n-1) = 0.
    std::vector<double> diag(n, 0.0), rhs(n, 0.0);
    bool singular = false;
    for (int i = 1; i <= n - 2; ++i) {
        // Each row makes the slopes of two neighbouring cells agree at point i; the off-diagonal
        // terms are h/3. Forward elimination below removes the left one, and back substitution
        // then finds b from the right.
        diag[i] = 2.0 / 3.0 * (h[i - 1] + h[i]);
        rhs[i] = (y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1];
    }
    for (int i = 2; i <= n - 2 && !singular; ++i) {
        if (diag[i - 1] == 0) {
            singular = true;
            break;
        }
        const double f = (h[i - 1] / 3.0) / diag[i - 1];
        diag[i] -= f * (h[i - 1] / 3.0);
        rhs[i] -= f * rhs[i - 1];
    }
    if (!singular && n > 2 && diag[n - 2] == 0) singular = true;
    if (!singular) {
        for (int i = n - 2; i >= 1; --i) b[i] = (rhs[i] - (h[i] / 3.0) * b[i + 1]) / diag[i];
    } else {
        // With b all zero, a becomes zero and c the secant slope, so a singular system falls back
        // to straight lines between the points.
        std::fill(b.begin(), b.end(), 0.0);
    }
    for (int i = 0; i <= n - 2; ++i) {
        a[i] = (b[i + 1] - b[i]) / (3.0 * h[i]);
        c[i] = (y[i + 1] - y[i]) / h[i] - (2.0 * b[i] + b[i + 1]) * h[i] / 3.0;
    }
    const double hl = h[n - 2];
    // Slope of the last cell at its right end, 3ah² + 2bh + c. Value and Derivative use it beyond
    // the grid, so the curve continues without a kink.
    c[n - 1] = 3.0 * a[n - 2] * hl * hl + 2.0 * b[n - 2] * hl + c[n - 2];
    a[n - 1] = 0.0;
    b[n - 1] = 0.0;
    bL = 0.0;
    cL = c[0];
}

double AtimaSpline::Value(double xv) const
{
    const unsigned n = grid->count;
    // The energy tables start at 0, so with a positive initial slope a reading below the first
    // grid point is negative.
    if (xv < x[0]) return y[0] + cL * (xv - x[0]);
    const unsigned i = AtimaGridCell(*grid, xv);
    const double d = xv - x[i];
    // AtimaGridCell returns n - 1 for the last point and beyond, where no cubic cell exists.
    if (i >= n - 1) return y[n - 1] + c[n - 1] * d;
    return ((a[i] * d + b[i]) * d + c[i]) * d + y[i];
}

double AtimaSpline::Derivative(double xv) const
{
    const unsigned n = grid->count;
    if (xv < x[0]) return cL;
    const unsigned i = AtimaGridCell(*grid, xv);
    if (i >= n - 1) return c[n - 1];
    const double d = xv - x[i];
    return (3.0 * a[i] * d + 2.0 * b[i]) * d + c[i];
}

// ---------------------------------------------------------------------------
// Table construction

void AtimaBuildTables(AtimaDataPoint &d)
{
    const AtimaGrid &g = AtimaEnergyGrid();
    const int n = static_cast<int>(g.count);
    d.range.assign(n, 0.0);
    d.rangeVariance.assign(n, 0.0);
    d.angularVariance.assign(n, 0.0);
    const AtimaProjectile p = d.projectile;
    const double A = p.A;
    for (int i = 1; i < n; ++i) {
        const double e1 = g.values[i - 1], e2 = g.values[i];
        // One set of stopping evaluations serves both integrands.
        double dR = 0, dV = 0;
        const double c = (e1 + e2) / 2.0, h = (e2 - e1) / 2.0;
        for (int k = 0; k < 4; ++k) {
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                const double E = c + sgn * h * kNodes[k];
                AtimaProjectile q = p;
                const double S = Stopping(q, E, d.material, d.config);
                // A node without stopping power is left out of both sums, as 1/S would be infinite
                // or negative there.
                if (S <= 0) continue;
                // AtimaEnergyStragglingRate has no energy argument, so the node's energy travels
                // in q.T.
                q.T = E;
                const double omega2 = AtimaEnergyStragglingRate(q, d.material, d.config);
                dR += kWeights[k] / S;
                dV += kWeights[k] * omega2 / (S * S * S);
            }
        }
        dR *= A * h;
        dV *= A * h;
        AtimaProjectile top = p;
        top.T = e2;
        d.range[i] = d.range[i - 1] + dR;
        d.angularVariance[i] = d.angularVariance[i - 1] + dR * AtimaAngularScatteringRate(top, d.material);
        d.rangeVariance[i] = d.rangeVariance[i - 1] + dV;
    }
    // The splines are built last because they point into the vectors, whose storage assign may
    // move, and because the fit needs every y value.
    d.rangeSpline.Build(g, d.range.data());
    d.rangeVarianceSpline.Build(g, d.rangeVariance.data());
    d.angularVarianceSpline.Build(g, d.angularVariance.data());
}

// ---------------------------------------------------------------------------
// Questions answered from the cache

double AtimaRange(const AtimaProjectile &p, const AtimaMaterial &m, double T, const AtimaConfig &cfg)
{
    return AtimaCache().Get(p, m, cfg).rangeSpline.Value(T);
}

double AtimaStoppingFromRange(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                              const AtimaConfig &cfg)
{
    // The range slope is A/S, so dividing A by it gives back S. Unlike the list version, this one
    // does not cut off below 0.001 but uses the constant slope there.
    return p.A / AtimaCache().Get(p, m, cfg).rangeSpline.Derivative(T);
}

std::vector<double> AtimaStoppingFromRange(const AtimaProjectile &p, const AtimaMaterial &m,
                                           const std::vector<double> &T, const AtimaConfig &cfg)
{
    // One lookup serves the whole list. Energies below 0.001 keep the 0 set in out.
    AtimaDataPoint &d = AtimaCache().Get(p, m, cfg);
    std::vector<double> out(T.size(), 0.0);
    for (size_t i = 0; i < T.size(); ++i)
        if (T[i] >= kMinEnergy) out[i] = p.A / d.rangeSpline.Derivative(T[i]);
    return out;
}

double AtimaRangeStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                            const AtimaConfig &cfg)
{
    return SqrtNonNegative(AtimaCache().Get(p, m, cfg).rangeVarianceSpline.Value(T));
}

double AtimaRangeVariance(const AtimaProjectile &p, const AtimaMaterial &m, double T, const AtimaConfig &cfg)
{
    return AtimaCache().Get(p, m, cfg).rangeVarianceSpline.Value(T);
}

double AtimaRangeVarianceSlope(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                               const AtimaConfig &cfg)
{
    return AtimaCache().Get(p, m, cfg).rangeVarianceSpline.Derivative(T);
}

double AtimaAngularVarianceSlope(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                                 const AtimaConfig &cfg)
{
    return AtimaCache().Get(p, m, cfg).angularVarianceSpline.Derivative(T);
}

double AtimaAngularStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T1, double T2,
                              const AtimaConfig &cfg)
{
    const AtimaDataPoint &d = AtimaCache().Get(p, m, cfg);
    // T1 is the higher energy; if the two are swapped, the difference turns negative and the
    // result is 0.
    return SqrtNonNegative(d.angularVarianceSpline.Value(T1) - d.angularVarianceSpline.Value(T2));
}

double AtimaEnergyStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T1, double T2,
                             const AtimaConfig &cfg)
{
    const AtimaDataPoint &d = AtimaCache().Get(p, m, cfg);
    const double dedx = p.A / d.rangeSpline.Derivative(T2);
    // The range spread between the two energies becomes an energy spread through dE/dR = S/A,
    // taken at the exit energy T2. Dividing by A keeps the result per nucleon.
    return dedx * SqrtNonNegative(d.rangeVarianceSpline.Value(T1) - d.rangeVarianceSpline.Value(T2)) / p.A;
}

namespace {

// Newton iteration on R(E) = R(T) - t.
double EnergyAfterThickness(const AtimaSpline &range, double T, double t)
{
    const double R0 = range.Value(T);
    // A layer at least as thick as the range stops the ion.
    if (t >= R0) return 0.0;
    double u = 1.0 / range.Derivative(T);
    double E = T - u * t;
    for (int it = 0; it < 101; ++it) {
        const double r = R0 - range.Value(E) - t;
        if (std::fabs(r) < 1e-5) return E;
        E += u * r;
        if (E < kMinEnergy) return 0.0;
        u = 1.0 / range.Derivative(E);
    }
    std::fputs("too many iterations finding Eout", stdout);
    return -1.0;
}

} // namespace

double AtimaEnergyAfter(const AtimaProjectile &p, const AtimaMaterial &m, double T, const AtimaConfig &cfg)
{
    return EnergyAfterThickness(AtimaCache().Get(p, m, cfg).rangeSpline, T, m.thickness);
}

std::vector<double> AtimaEnergiesAfter(const AtimaProjectile &p, const AtimaMaterial &m,
                                       const std::vector<double> &T, const AtimaConfig &cfg)
{
    const AtimaDataPoint &d = AtimaCache().Get(p, m, cfg);
    std::vector<double> out(T.size(), 0.0);
    for (size_t i = 0; i < T.size(); ++i)
        if (T[i] >= kMinEnergy) out[i] = EnergyAfterThickness(d.rangeSpline, T[i], m.thickness);
    return out;
}

AtimaLayerResult AtimaCalculateLayer(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg)
{
    AtimaLayerResult r;
    const double T = p.T;
    // Below the threshold every field stays 0, Ein included, and the cache is not touched.
    if (T < kLayerThreshold) return r;
    const AtimaDataPoint &d = AtimaCache().Get(p, m, cfg);
    const double A = p.A;
    r.Ein = T;
    r.range = d.rangeSpline.Value(T);
    r.dEdx_in = A / d.rangeSpline.Derivative(T);
    r.Eout = EnergyAfterThickness(d.rangeSpline, T, m.thickness);
    // Exit values make sense only for an ion that leaves; when it stops they stay 0, while sigma_r
    // and Eloss are still filled.
    if (r.Eout >= kMinEnergy) {
        r.dEdx_out = A / d.rangeSpline.Derivative(r.Eout);
        r.sigma_E = r.dEdx_out *
                    SqrtNonNegative(d.rangeVarianceSpline.Value(T) - d.rangeVarianceSpline.Value(r.Eout)) / A;
        r.sigma_a = SqrtNonNegative(d.angularVarianceSpline.Value(T) - d.angularVarianceSpline.Value(r.Eout));
        // Bit 0 of settings byte 4 switches the flight time off, which saves eight stopping-power
        // evaluations.
        if (!(cfg.bytes[4] & 1) && m.thickness > 0)
            r.tof = GaussLegendre([&](double E) { return InverseBetaStopping(p, E, m); }, r.Eout, T) *
                    TofFactor(p, m);
    }
    r.sigma_r = SqrtNonNegative(d.rangeVarianceSpline.Value(T));
    r.Eloss = (r.Ein - r.Eout) * A;
    return r;
}

AtimaMultiLayerResult AtimaCalculateLayers(const AtimaProjectile &p, const AtimaLayers &layers,
                                           const AtimaConfig &cfg)
{
    AtimaMultiLayerResult res;
    double E = p.T;
    res.total.Ein = E;
    double sE2 = 0, sa2 = 0;
    AtimaProjectile q = p;
    for (const AtimaMaterial &m : layers.materials) {
        q.T = E;
        const AtimaLayerResult r = AtimaCalculateLayer(q, m, cfg);
        res.layers.push_back(r);
        // The exit energy is the next layer's entry energy. Once the ion stops it is 0, so later
        // layers yield all-zero results but still get an entry in res.layers.
        E = r.Eout;
        res.total.Eloss += r.Eloss;
        sE2 += r.sigma_E * r.sigma_E;
        sa2 += r.sigma_a * r.sigma_a;
        res.total.tof += r.tof;
        res.total.Eout = r.Eout;
    }
    if (res.total.Eout > kMinEnergy) {
        // Spreads of the layers add in quadrature: 0.3 and 0.4 give 0.5. If the ion stops in the
        // stack, the totals stay 0 even where earlier layers have values.
        res.total.sigma_E = std::sqrt(sE2);
        res.total.sigma_a = std::sqrt(sa2);
    }
    return res;
}

std::pair<double, double> AtimaMagnification(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                                             const AtimaConfig &cfg)
{
    if (m.density <= 0 || m.thickness <= 0) return {1.0, 1.0};
    const double T1 = 0.99 * T, T2 = T, T3 = 1.01 * T;
    // The response is probed 1 % either side of T. For T = 100 and exit energies 48.5, 50 and
    // 51.5, first is 3 · 100 / (50 · 2) = 3: the relative energy spread triples. One probe that
    // stops is enough for (0, 0).
    const std::vector<double> o = AtimaEnergiesAfter(p, m, {T1, T2, T3}, cfg);
    if (o[0] > 0 && o[1] > 0 && o[2] > 0) {
        const double first = (o[2] - o[0]) * T2 / (o[1] * (T3 - T1));
        auto mom = [&](double e) { return AtimaMomentum(e, p.A); };
        const double second = (mom(o[2]) - mom(o[0])) * mom(T2) / ((mom(T3) - mom(T1)) * mom(o[1]));
        return {first, second};
    }
    return {0.0, 0.0};
}

// ---------------------------------------------------------------------------
// Without the cache

double AtimaTimeOfFlight(const AtimaProjectile &p, const AtimaMaterial &m, double x)
{
    // One eight-point rule spans the whole interval, whereas the flight-time table applies it per
    // grid cell, so the two can differ slightly. An x above p.T gives a negative time.
    return GaussLegendre([&](double E) { return InverseBetaStopping(p, E, m); }, x, p.T) * TofFactor(p, m);
}

namespace {

// increment(e1, e2) returns the contribution of one grid cell; the running sum makes entry i the
// integral from the first grid point to point i.
template <class F> std::vector<double> CumulativeTable(F increment)
{
    const AtimaGrid &g = AtimaEnergyGrid();
    std::vector<double> t(g.count, 0.0);
    for (unsigned i = 1; i < g.count; ++i) t[i] = t[i - 1] + increment(g.values[i - 1], g.values[i]);
    return t;
}

} // namespace

std::vector<double> AtimaRangeTable(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return CumulativeTable([&](double e1, double e2) {
        return p.A * GaussLegendre(
                         [&](double E) {
                             const double S = Stopping(p, E, m, AtimaDefaultConfig);
                             return S > 0 ? 1.0 / S : 0.0;
                         },
                         e1, e2);
    });
}

std::vector<double> AtimaAngularVarianceTable(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return CumulativeTable([&](double e1, double e2) {
        AtimaProjectile top = p;
        // The scattering rate is taken at the cell's upper energy, as in AtimaBuildTables.
        top.T = e2;
        const double dR = p.A * GaussLegendre(
                                    [&](double E) {
                                        const double S = Stopping(p, E, m, AtimaDefaultConfig);
                                        return S > 0 ? 1.0 / S : 0.0;
                                    },
                                    e1, e2);
        return dR * AtimaAngularScatteringRate(top, m);
    });
}

std::vector<double> AtimaRangeVarianceTable(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return CumulativeTable([&](double e1, double e2) {
        return p.A * GaussLegendre(
                         [&](double E) {
                             const double S = Stopping(p, E, m, AtimaDefaultConfig);
                             if (S <= 0) return 0.0;
                             AtimaProjectile q = p;
                             q.T = E;
                             return AtimaEnergyStragglingRate(q, m, AtimaDefaultConfig) / (S * S * S);
                         },
                         e1, e2);
    });
}

std::vector<double> AtimaTimeOfFlightTable(const AtimaProjectile &p, const AtimaMaterial &m)
{
    return CumulativeTable([&](double e1, double e2) {
        return GaussLegendre([&](double E) { return InverseBetaStopping(p, E, m); }, e1, e2) *
               TofFactor(p, m);
    });
}

// ---------------------------------------------------------------------------
// Convenience and flat entries

namespace {

AtimaMaterial FlatTarget(double At, int Zt)
{
    // For a data-base number At is ignored; numbers above 344 yield an empty material.
    if (Zt > 200) return AtimaMaterialByNumber(Zt);
    return AtimaOneElementMaterial(At, Zt, 0, 0);
}

} // namespace

AtimaLayerResult AtimaCalculateLayer(double A, double Z, double T, double targetA, int targetZ,
                                     double density, double thickness)
{
    return AtimaCalculateLayer(AtimaBareIon(A, Z, T),
                               AtimaOneElementMaterial(targetA, targetZ, density, thickness),
                               AtimaDefaultConfig);
}

AtimaLayerResult AtimaFlatLayerResult(double Ap, double Zp, double T, double At, int Zt, double thickness,
                                      double density)
{
    // The entry's own effective-charge model and output switches; both 0.
    // They go into a copy of the default settings, not into the default
    // record itself: written there, model 0 (the projectile's charge) would
    // stay in force for every later stopping power of method 4, which passes
    // the default record (test AtimaEnergyTables.FlatEntriesLeaveTheDefaultSettingsAlone).
    static const uint8_t kChargeModel = 0, kOutput = 0;
    AtimaConfig cfg = AtimaDefaultConfig;
    cfg.bytes[0] = kChargeModel;
    cfg.bytes[4] = kOutput;
    AtimaMaterial m = FlatTarget(At, Zt);
    m.thickness = thickness;
    // Density must be set before the calculation because it is part of the cache key. Thickness is
    // not, so calls differing only in thickness share one set of tables.
    m.density = density;
    return AtimaCalculateLayer(AtimaBareIon(Ap, Zp, T), m, cfg);
}

double AtimaFlatAngularStraggling(double Ap, double Zp, double T1, double T2, double At, int Zt)
{
    return AtimaAngularStraggling(AtimaBareIon(Ap, Zp, T1), FlatTarget(At, Zt), T1, T2, AtimaDefaultConfig);
}

double AtimaFlatEnergyStraggling(double Ap, double Zp, double T1, double T2, double At, int Zt)
{
    return AtimaEnergyStraggling(AtimaBareIon(Ap, Zp, T1), FlatTarget(At, Zt), T1, T2, AtimaDefaultConfig);
}
