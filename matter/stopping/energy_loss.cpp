#include "matter/stopping/energy_loss.h"

#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_stopping.h"
#include "L_Atima/global/global_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/state/options_record.h"
#include "matter/stopping/atima12.h"
#include "matter/stopping/hubert_ziegler.h"
#include "matter/stopping/straggling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

const double RangeEnergyGrid[RangeGridCount] = {
    0.001,   0.002,   0.005,   0.008,   0.01,    0.015,   0.02,    0.025,   0.03,    0.035,   0.04,
    0.045,   0.05,    0.055,   0.06,    0.07,    0.08,    0.09,    0.1,     0.12,    0.14,    0.16,
    0.18,    0.2,     0.25,    0.3,     0.35,    0.4,     0.45,    0.5,     0.6,     0.7,     0.8,
    0.9,     1.0,     1.25,    1.5,     1.75,    2.0,     2.25,    2.5,     3.0,     3.5,     4.0,
    4.5,     5.0,     5.5,     6.0,     6.5,     7.0,     7.5,     8.0,     8.5,     9.0,     9.5,
    10.0,    11.0,    12.0,    13.0,    14.0,    15.0,    16.0,    17.0,    18.0,    19.0,    20.0,
    21.0,    22.0,    23.0,    24.0,    25.0,    27.0,    29.0,    31.0,    33.0,    35.0,    38.0,
    41.0,    44.0,    47.0,    50.0,    55.0,    60.0,    65.0,    70.0,    75.0,    80.0,    85.0,
    90.0,    95.0,    100.0,   105.0,   110.0,   115.0,   120.0,   125.0,   130.0,   135.0,   140.0,
    145.0,   150.0,   155.0,   160.0,   165.0,   170.0,   175.0,   180.0,   185.0,   190.0,   195.0,
    200.0,   210.0,   220.0,   230.0,   240.0,   250.0,   260.0,   270.0,   280.0,   290.0,   300.0,
    310.0,   320.0,   330.0,   340.0,   350.0,   360.0,   370.0,   380.0,   390.0,   400.0,   410.0,
    420.0,   430.0,   440.0,   450.0,   460.0,   470.0,   480.0,   490.0,   500.0,   520.0,   540.0,
    560.0,   580.0,   600.0,   620.0,   640.0,   660.0,   680.0,   700.0,   720.0,   740.0,   760.0,
    780.0,   800.0,   820.0,   840.0,   860.0,   880.0,   900.0,   920.0,   940.0,   960.0,   980.0,
    1000.0,  1020.0,  1040.0,  1060.0,  1080.0,  1100.0,  1120.0,  1140.0,  1160.0,  1180.0,  1200.0,
    1220.0,  1240.0,  1260.0,  1280.0,  1300.0,  1320.0,  1340.0,  1360.0,  1380.0,  1400.0,  1420.0,
    1440.0,  1460.0,  1480.0,  1500.0,  1520.0,  1540.0,  1560.0,  1580.0,  1600.0,  1620.0,  1640.0,
    1660.0,  1680.0,  1700.0,  1750.0,  1800.0,  1850.0,  1900.0,  1950.0,  2000.0,  2100.0,  2200.0,
    2300.0,  2400.0,  2500.0,  2600.0,  2700.0,  2800.0,  2900.0,  3000.0,  3200.0,  3400.0,  3600.0,
    3800.0,  4000.0,  4200.0,  4400.0,  4600.0,  4800.0,  5000.0,  5250.0,  5500.0,  6000.0,  6500.0,
    7000.0,  7500.0,  8000.0,  8500.0,  9000.0,  9500.0,  10000.0, 11000.0, 12000.0, 13000.0, 14000.0,
    15000.0, 16000.0, 17000.0, 18000.0, 19000.0, 20000.0, 21000.0, 22000.0, 23000.0, 24000.0, 25000.0,
    26000.0, 27000.0, 28000.0, 29000.0, 30000.0, 32000.0, 34000.0, 36000.0, 38000.0, 40000.0, 42000.0,
    44000.0, 46000.0, 48000.0, 50000.0};

RangeTableCacheType *RangeTableCache = nullptr;

namespace {
constexpr int LastPoint = RangeGridCount - 1;
constexpr double MeVPerMg = 0.6022; // eV per 1e15 atoms/cm2 -> MeV per mg/cm2, times 1 / M2

int OptionEnergyLoss()
{
    return OptionsRecord ? OptionsRecord->EnergyLoss : 4;
}

// Counts every change of the cache's keys (a table built, the tables forgotten, a cache made or
// released), so that a remembered lookup is known to still hold.
unsigned CacheGeneration = 0;

// The fields of a material that the table match compares, as they were at the last lookup.
struct MatchedMaterial
{
    bool used[Compound::SlotCount] = {};
    int Z[Compound::SlotCount] = {}, N[Compound::SlotCount] = {}, atoms[Compound::SlotCount] = {};
    double mass[Compound::SlotCount] = {};
    double density = 0;
    bool gas = false;
    int mainIngredient = -1;

    void Take(const Compound &m)
    {
        for (int i = 0; i < Compound::SlotCount; ++i) {
            const CIngradient &g = m.ingredients[i];
            used[i] = g.used;
            Z[i] = g.Z;
            N[i] = g.N;
            atoms[i] = g.atoms;
            mass[i] = g.mass;
        }
        density = m.density;
        gas = m.IsGas();
        mainIngredient = m.mainIngredient;
    }
    // Equal in every compared field (a field that is not a number is never equal).
    bool Same(const Compound &m) const
    {
        for (int i = 0; i < Compound::SlotCount; ++i) {
            const CIngradient &g = m.ingredients[i];
            if (used[i] != g.used) return false;
            if (used[i] && (Z[i] != g.Z || N[i] != g.N || atoms[i] != g.atoms || mass[i] != g.mass))
                return false;
        }
        return density == m.density && gas == m.IsGas() && mainIngredient == m.mainIngredient;
    }
};

// The slots the last few scans found. The scan takes the first slot that matches the ion's Z, the option
// key and the material; while the cache's keys are unchanged, the same Z, key and a material equal in
// every compared field find that same slot, so the many lookups of one ion in one material scan once, and
// so do those of an ion through a chain of a few materials in turn.
struct RememberedLookup
{
    const RangeTableCacheType *cache = nullptr;
    unsigned generation = 0;
    int Z = -1;
    int key = 0;
    int slot = 0;
    MatchedMaterial material;
};
constexpr int RememberedLookupCount = 16;
RememberedLookup LastLookups[RememberedLookupCount];
int NextLookup = 0; // the entry the next scan's result replaces

RangeTableCacheType &Cache()
{
    if (!RangeTableCache) CreateRangeTableCache();
    return *RangeTableCache;
}

const RangeTableSlot &CurrentSlot()
{
    RangeTableCacheType &c = Cache();
    return c.slotStore[c.current];
}

// Mass scale of the ion relative to the slot's reference ion.
double MassScale(const Celement &ion, const RangeTableSlot &slot)
{
    return IonMassStripped(ion) / std::max(slot.referenceA, 1);
}

// The first grid point j >= 1 not below E (the last point at most), as std::lower_bound finds it. The grid
// is fixed, so a table gives, for the sign, exponent and first four mantissa bits of E (a sixteenth of an
// octave), the answer for the smallest number with those bits; from there the answer for E is at most a few
// points on.
int GridPointNotBelow(double E)
{
    struct Start
    {
        std::uint64_t firstKey = 0, lastKey = 0;
        std::vector<int> index;
        static std::uint64_t Key(double e)
        {
            std::uint64_t bits;
            std::memcpy(&bits, &e, sizeof bits);
            return bits >> 48;
        }
        Start() : firstKey(Key(RangeEnergyGrid[0])), lastKey(Key(RangeEnergyGrid[LastPoint]))
        {
            for (std::uint64_t k = firstKey; k <= lastKey; ++k) {
                const std::uint64_t bits = k << 48;
                double low;
                std::memcpy(&low, &bits, sizeof low);
                index.push_back(int(std::lower_bound(RangeEnergyGrid + 1, RangeEnergyGrid + LastPoint, low) -
                                    RangeEnergyGrid));
            }
        }
    };
    static const Start start;
    if (E >= RangeEnergyGrid[0] && E <= RangeEnergyGrid[LastPoint]) {
        int j = start.index[Start::Key(E) - start.firstKey];
        while (j < LastPoint && RangeEnergyGrid[j] < E) ++j;
        return j;
    }
    return int(std::lower_bound(RangeEnergyGrid + 1, RangeEnergyGrid + LastPoint, E) - RangeEnergyGrid);
}

// InterpolateQuadratic through points n-2, n-1, n of two columns at x, by the prepared piece n where
// that gives the same number (x is none of the three abscissae, the piece is the plain parabola).
// (This and the searches below are always inlined: the Monte-Carlo sub-steps take several lookups each,
// and a build without full optimisation would call every one.)
[[gnu::always_inline]] inline double QuadraticOfColumns(const double *xs, const double *ys,
                                                        const QuadraticPiece *pieces, int n, double x)
{
    if (pieces && pieces[n].d != 0.0 && x != xs[n - 2] && x != xs[n - 1] && x != xs[n])
        return QuadraticAt(pieces[n], x);
    return InterpolateQuadratic(xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1], xs[n], ys[n], x);
}

// The pieces of QuadraticOfColumns for a table's columns (d = 0 where the piece may not be taken).
void PrepareQuadratics(const double *xs, const double *ys, QuadraticPiece *pieces)
{
    for (int n = 2; n <= LastPoint; ++n) {
        QuadraticPiece &q = pieces[n];
        q = QuadraticThrough(xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1], xs[n], ys[n]);
        if (!IsPlainQuadratic(xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1], xs[n], ys[n], q)) q.d = 0.0;
    }
}

// GridPointNotBelow(E) for E inside [0.001, 50000], looked for first at point near (the answer when E lies
// in its interval, as for the next of several nearby energies).
[[gnu::always_inline]] inline int GridPointNotBelowNear(double E, int near)
{
    if (near >= 1 && near <= LastPoint && (near == 1 || RangeEnergyGrid[near - 1] < E) &&
        (near == LastPoint || E <= RangeEnergyGrid[near]))
        return near;
    return GridPointNotBelow(E);
}

// Interpolation of a column on the grid at E inside [0.001, 50000]: linear on the first interval,
// three-point through j-2, j-1, j elsewhere (j written to *point when given; the column's prepared pieces
// used when given; the search for j starts at near when given).
double InterpolateColumn(const double *column, double E, int *point = nullptr,
                         const QuadraticPiece *pieces = nullptr, int near = -1)
{
    const int j = GridPointNotBelowNear(E, near);
    if (point) *point = j;
    if (j == 1) return InterpolateLinear(RangeEnergyGrid[0], column[0], RangeEnergyGrid[1], column[1], E);
    return QuadraticOfColumns(RangeEnergyGrid, column, pieces, j, E);
}

// The first n in [from, LastPoint) with R[n] not below r, LastPoint when there is none, as std::lower_bound
// finds it. In a rising column the search may start at a guess (the answer is often there or next to it):
// the bracket around the guess is widened until the answer must lie inside it, and only that is bisected.
[[gnu::always_inline]] inline int RangePointNotBelow(const double *R, bool rising, int from, double r,
                                                     int guess)
{
    if (rising && guess >= from && guess <= LastPoint) {
        int lo = guess, hi = guess;
        for (int step = 1;; step *= 2) {
            const bool lowHolds = lo == from || R[lo - 1] < r;
            const bool highHolds = hi == LastPoint || !(R[hi] < r);
            if (lowHolds && highHolds) return int(std::lower_bound(R + lo, R + hi, r) - R);
            if (!lowHolds) lo = std::max(from, lo - step);
            if (!highHolds) hi = std::min(LastPoint, hi + step);
        }
    }
    return int(std::lower_bound(R + from, R + LastPoint, r) - R);
}

double PowerLawExponent(const double *range)
{
    return std::log(range[LastPoint] / range[LastPoint - 1]) /
           std::log(RangeEnergyGrid[LastPoint] / RangeEnergyGrid[LastPoint - 1]);
}

// Energy of reference range r in the slot, searching from index start + 1 (written back); guess, when
// given, is where the search looks first.
[[gnu::always_inline]] inline double EnergyOfReferenceRange(const RangeTableSlot &slot, double r, int &start,
                                                            int guess = -1)
{
    const double *R = slot.range;
    if (r < R[0]) return r * RangeEnergyGrid[0] / R[0];
    if (r > R[LastPoint]) {
        const double k = PowerLawExponent(R);
        return std::pow(r / (R[LastPoint] / std::pow(RangeEnergyGrid[LastPoint], k)), 1.0 / k);
    }
    // The first point n > start not below r (the last point at most).
    const int from = std::min(std::max(start + 1, 1), LastPoint);
    const int n = RangePointNotBelow(R, slot.rising, from, r, guess);
    start = n;
    if (n == 1) return InterpolateLinear(R[0], RangeEnergyGrid[0], R[1], RangeEnergyGrid[1], r);
    return QuadraticOfColumns(R, RangeEnergyGrid, slot.energyOfRange, n, r);
}
} // namespace

// ---- the cache ----------------------------------------------------------------------------------------

RangeTableCacheType::RangeTableCacheType() : slotStore(new RangeTableSlot[SlotCount])
{
    for (int k = 0; k < SlotCount; ++k) slotStore[k].material = new Compound(14, 0, 0);
    Forget();
}

void RangeTableCacheType::Forget()
{
    ++CacheGeneration;
    for (int k = 0; k < SlotCount; ++k) slotStore[k].referenceZ = slotZ[k] = -1;
}

RangeTableCacheType::~RangeTableCacheType()
{
    ++CacheGeneration;
    for (int k = 0; k < SlotCount; ++k) delete slotStore[k].material;
    delete[] slotStore;
}

void CreateRangeTableCache()
{
    if (!RangeTableCache) RangeTableCache = new RangeTableCacheType();
}

void ReleaseRangeTableCache()
{
    delete RangeTableCache;
    RangeTableCache = nullptr;
}

int CurrentRangeTableKey()
{
    if (!OptionsRecord) return 4 + 10 * 1;
    return OptionsRecord->EnergyLoss + 10 * OptionsRecord->EnergyStraggling;
}

// ---- stopping power -----------------------------------------------------------------------------------

double IonMassStripped(const Celement &ion)
{
    return ion.IonMass(ion.Z);
}

namespace {
// The stopping powers of each method for an ion of stripped mass m1 (u).
double StoppingHubert(const Celement &ion, double m1, double E, const Compound &target)
{
    const bool gas = target.IsGas();
    return MassFractionSum(target,
                           [&](int z2, double m2) { return HubertStopping(ion.Z, m1, z2, m2, E, gas); });
}

double NuclearStoppingZiegler(const Celement &ion, double m1, double E, const Compound &target)
{
    return MassFractionSum(target,
                           [&](int z2, double m2) { return ZieglerNuclearStopping(ion.Z, m1, z2, m2, E); });
}

double StoppingAtima12(const Celement &ion, double m1, double E, const Compound &target, bool ls)
{
    return MassFractionSum(target, [&](int z2, double m2) {
        double meanIonisation = 0;
        return Atima12Stopping(ion.Z, z2, m1, m2, meanIonisation, E, ls);
    });
}

// The methods that use the ion's mass take m1; ATIMA 1.4 takes the mass number.
double StoppingOfMass(const Celement &ion, double m1, const Compound &target, double E, int method)
{
    switch (method) {
    case 0:
        return StoppingHubert(ion, m1, E, target);
    case 1:
        return IonElectronicStoppingZiegler(ion, E, target) + NuclearStoppingZiegler(ion, m1, E, target);
    case 2:
        return StoppingAtima12(ion, m1, E, target, true);
    case 3:
        return StoppingAtima12(ion, m1, E, target, false);
    case 4:
        return IonStoppingPowerAtima14(ion, E, target);
    default:
        return 0.0;
    }
}
} // namespace

double IonStoppingPowerHubert(const Celement &ion, double E, const Compound &target)
{
    return StoppingHubert(ion, IonMassStripped(ion), E, target);
}

double IonElectronicStoppingZiegler(const Celement &ion, double E, const Compound &target)
{
    const bool gas = target.IsGas();
    return MassFractionSum(target, [&](int z2, double m2) {
        return m2 > 0 ? MeVPerMg / m2 * ZieglerElectronicStopping(ion.Z, E, z2, gas) : 0.0;
    });
}

double IonNuclearStoppingZiegler(const Celement &ion, double E, const Compound &target)
{
    return NuclearStoppingZiegler(ion, IonMassStripped(ion), E, target);
}

double IonStoppingPowerAtima12(const Celement &ion, double E, const Compound &target, bool ls)
{
    return StoppingAtima12(ion, IonMassStripped(ion), E, target, ls);
}

namespace {
// The one-element ATIMA material of an ingredient. Such a material keeps its elements in a vector, so
// each thread keeps the last few it made instead of allocating one for every stopping power.
const AtimaMaterial &OneElementMaterial(double m2, int z2)
{
    struct Made
    {
        double m2 = 0;
        int z2 = -1;
        AtimaMaterial material;
    };
    constexpr int Kept = 8;
    thread_local Made made[Kept];
    thread_local int next = 0;
    for (const Made &k : made)
        if (k.z2 == z2 && k.m2 == m2) return k.material;
    Made &k = made[next];
    next = (next + 1) % Kept;
    k.material = AtimaOneElementMaterial(m2, z2, 0.0, 0.0);
    k.m2 = m2;
    k.z2 = z2;
    return k.material;
}
} // namespace

namespace {
double StoppingAtima14OfMassNumber(const Celement &ion, double A, double E, const Compound &target)
{
    AtimaProjectile p;
    p.A = A;
    p.Z = ion.Z;
    p.Q = ion.q == 0 ? ion.Z : ion.q;
    p.T = E;
    return MassFractionSum(target, [&](int z2, double m2) {
        return AtimaStoppingPower(p, E, OneElementMaterial(m2, z2), AtimaDefaultConfig) / 1000.0;
    });
}
} // namespace

double IonStoppingPowerAtima14(const Celement &ion, double E, const Compound &target)
{
    return StoppingAtima14OfMassNumber(ion, ion.A, E, target);
}

double IonStoppingPower(const Celement &ion, const Compound &target, double E, int method)
{
    if (method == -1) method = OptionEnergyLoss();
    // ATIMA 1.4 and an unknown method do not need the mass.
    const double m1 = method >= 0 && method <= 3 ? IonMassStripped(ion) : 0.0;
    return StoppingOfMass(ion, m1, target, E, method);
}

double IonStoppingPowerOfMass(const Celement &ion, double mass, const Compound &target, double E, int method)
{
    if (method == -1) method = OptionEnergyLoss();
    if (method == 4) return StoppingAtima14OfMassNumber(ion, mass, E, target);
    return StoppingOfMass(ion, mass, target, E, method);
}

double IonStoppingMass(const Celement &ion, double massStripped, int method)
{
    if (method == -1) method = OptionEnergyLoss();
    return method == 4 ? double(ion.A) : massStripped;
}

// ---- range tables -------------------------------------------------------------------------------------

namespace {
// The ion a table of charge Z is built for: mass number aRef, bare, of mass aRef u exactly. A table is
// keyed by Z, so it must not depend on the isotope, the charge state or the mass table of the ion that
// first asked for it; the lookups scale it by the ion's own mass.
struct ReferenceIon
{
    ReferenceIon(int Z, int aRef) : ion(Z, std::max(aRef - Z, 0), 0), mass(aRef) {}
    Celement ion;
    double mass;
};

// 1/S at E with the guards of the integration: 1 where S is 0 or E vanishes, negative values clipped.
double InverseStopping(const ReferenceIon &ref, const Compound &target, double E)
{
    if (E < 1e-50) return 1.0;
    const double s = StoppingOfMass(ref.ion, ref.mass, target, E, OptionEnergyLoss());
    if (s == 0.0) return 1.0;
    return std::max(0.0, 1.0 / s);
}

// The integrands at the last point of an interval, which the next interval
// takes for its first point when the two abscissae are the same number.
struct IntervalEnd
{
    double e = -1, inverse = 0, straggling = 0;
};

// Each grid interval is integrated by the Simpson rule on 10 equal panels (11 points).
constexpr int SimpsonPanels = 10;

// Range and straggling increments of grid interval i (from point i-1 to i) for the reference mass.
double IntervalIncrements(const ReferenceIon &ref, const Compound &target, int i, double &stragglingIncrement,
                          IntervalEnd &end)
{
    const double a = RangeEnergyGrid[i - 1], b = RangeEnergyGrid[i];
    thread_local distribution f, g; // per thread (helpers share the work): no allocation once grown
    f.Renew(a, b, SimpsonPanels);
    g.Renew(a, b, SimpsonPanels);
    for (int j = 0; j <= SimpsonPanels; ++j) {
        const double e = f.Abscissa(j);
        if (j == 0 && e == end.e) {
            f.values[j] = end.inverse;
            g.values[j] = end.straggling;
            continue;
        }
        const double inv = InverseStopping(ref, target, e);
        f.values[j] = inv;
        const double rate = IonStragglingRateOfMass(ref.ion, ref.mass, e, target, -1);
        g.values[j] = std::max(0.0, inv * inv * inv * rate);
    }
    end = {f.Abscissa(SimpsonPanels), f.values[SimpsonPanels], g.values[SimpsonPanels]};
    f.ResetStatistics();
    g.ResetStatistics();
    stragglingIncrement = ref.mass * g.Integral();
    return ref.mass * f.Integral();
}

// Helper threads that join the calling thread in one piece of work at a time. They are started on first
// use and wait between pieces, so a table costs no thread start. The caller does the work itself too and
// returns when every helper that took part has finished: a helper that comes late finds the piece closed
// (or every run taken) and has nothing to do, so no one waits for a thread that was not scheduled.
class HelperThreads
{
public:
    static HelperThreads &Shared()
    {
        static HelperThreads helpers;
        return helpers;
    }
    // Runs work on this thread and on the helpers; work takes its share until nothing is left.
    void Run(const std::function<void()> &work)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (threads_.empty() || work_) { // no helpers, or they serve another thread's piece
            lock.unlock();
            work();
            return;
        }
        work_ = &work;
        ++piece_;
        lock.unlock();
        wake_.notify_all();
        work();
        lock.lock();
        work_ = nullptr;
        done_.wait(lock, [this] { return busy_ == 0; });
    }
    ~HelperThreads()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : threads_) t.join();
    }

private:
    HelperThreads()
    {
        const int count = std::min(int(std::thread::hardware_concurrency()), 8) - 1;
        try {
            for (int t = 0; t < count; ++t) threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started and the caller do the work.
        }
    }
    void Serve()
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || (work_ && piece_ != seen); });
            if (stop_) return;
            seen = piece_;
            const std::function<void()> *work = work_;
            ++busy_;
            lock.unlock();
            (*work)();
            lock.lock();
            if (--busy_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()> *work_ = nullptr; // the open piece, null between pieces
    unsigned piece_ = 0;
    int busy_ = 0;
    bool stop_ = false;
};

// The range and straggling increments of every grid interval. The intervals do not depend on each other,
// so runs of them are shared out to several threads; a run starts from its first point's own integrands
// (the same numbers as the previous interval's last point), so the table is the same whatever the number
// of threads and the order in which the runs are done.
void IntervalIncrementsOfGrid(const ReferenceIon &ref, const Compound &target, double *increment,
                              double *stragglingIncrement)
{
    constexpr int RunLength = 8;
    constexpr int Runs = (LastPoint + RunLength - 1) / RunLength;
    std::atomic<int> nextRun{0};
    // The ion's tables in other materials were built on the same energies: GLOBAL's target-independent
    // blocks of those energies are kept for them (and taken from them).
    struct Kept
    {
        GlobalShellBlockStore *const store;
        ~Kept() { GlobalShellBlockStore::Release(store); }
    } kept{GlobalShellBlockStore::Acquire(ref.ion.Z)};
    GlobalShellBlockStore *const store = kept.store;
    HelperThreads::Shared().Run([&] {
        const GlobalShellBlockStore::LendStore lend(store);
        for (int run = nextRun++; run < Runs; run = nextRun++) {
            IntervalEnd end;
            const int from = 1 + run * RunLength, to = std::min(LastPoint, from + RunLength - 1);
            for (int i = from; i <= to; ++i)
                increment[i] = IntervalIncrements(ref, target, i, stragglingIncrement[i], end);
        }
    });
}
} // namespace

void IonBuildRangeTable(const Celement &ion, const Compound &target)
{
    RangeTableCacheType &c = Cache();
    ++CacheGeneration;
    RangeTableSlot &slot = c.slotStore[c.lastBuilt];
    const int zRef = std::clamp(ion.Z, 1, 200);
    const int aRef = HubertReferenceMassNumber(zRef);
    slot.referenceA = aRef;
    slot.methodKey = CurrentRangeTableKey();
    slot.build = CacheGeneration;

    double increment[RangeGridCount] = {};
    double stragglingIncrement[RangeGridCount] = {};
    const ReferenceIon ref(ion.Z, aRef);
    IntervalIncrementsOfGrid(ref, target, increment, stragglingIncrement);

    const double e0 = RangeEnergyGrid[0], e1 = RangeEnergyGrid[1];
    const double start = increment[1] * e0 / (e1 - e0);
    double *R = slot.range;
    if (OptionEnergyLoss() != 0 || target.IsGas()) {
        R[0] = start;
        for (int i = 1; i <= LastPoint; ++i) R[i] = R[i - 1] + increment[i];
    } else {
        // Hubert on a solid: anchored to the tabulated ranges at 2.5 MeV/u.
        constexpr int Anchor = 40;
        R[Anchor] = MassFractionSum(
            target, [&](int z2, double) { return HubertRange25(zRef, std::clamp(z2, 1, 92)); });
        for (int i = Anchor + 1; i <= LastPoint; ++i) R[i] = R[i - 1] + increment[i];
        for (int i = Anchor; i >= 1; --i) R[i - 1] = R[i] - increment[i];
        const double r0 = R[0], r1 = R[1];
        const double u = 1.0 - (start - r0) / (R[Anchor] - r1);
        double previous = R[0];
        R[0] = start;
        for (int i = 1; i < Anchor; ++i) {
            const double provisional = R[i];
            R[i] = R[i - 1] + (provisional - previous) * u;
            previous = provisional;
        }
    }
    slot.rising = true;
    for (int i = 1; i <= LastPoint; ++i) slot.rising = slot.rising && R[i] >= R[i - 1];
    PrepareQuadratics(RangeEnergyGrid, R, slot.rangeOfEnergy);
    PrepareQuadratics(R, RangeEnergyGrid, slot.energyOfRange);
    slot.referenceZ = c.slotZ[c.lastBuilt] = ion.Z;
    *slot.material = target;

    const double s0 = e0 < 1e-50 ? 0.0 : StoppingOfMass(ref.ion, ref.mass, target, e0, OptionEnergyLoss());
    double *V = slot.straggling;
    V[0] = s0 > 0 ? start * IonStragglingRateOfMass(ref.ion, ref.mass, e0, target, -1) / (s0 * s0) : 0.0;
    for (int i = 1; i <= LastPoint; ++i) V[i] = V[i - 1] + stragglingIncrement[i];
}

void IonSelectRangeTable(const Celement &ion, const Compound &target)
{
    RangeTableCacheType &c = Cache();
    const int key = CurrentRangeTableKey();
    for (const RememberedLookup &last : LastLookups)
        if (last.cache == &c && last.generation == CacheGeneration && last.Z == ion.Z && last.key == key &&
            last.material.Same(target)) {
            c.current = last.slot;
            return;
        }
    for (int k = 0; k < RangeTableCacheType::SlotCount; ++k) {
        if (c.slotZ[k] != ion.Z) continue;
        const RangeTableSlot &s = c.slotStore[k];
        if (s.methodKey == key && s.material->IsSameMaterial(target)) {
            c.current = k;
            RememberedLookup &last = LastLookups[NextLookup];
            NextLookup = (NextLookup + 1) % RememberedLookupCount;
            last.cache = &c;
            last.generation = CacheGeneration;
            last.Z = ion.Z;
            last.key = key;
            last.slot = k;
            last.material.Take(target);
            return;
        }
    }
    c.lastBuilt = (c.lastBuilt + 1) % RangeTableCacheType::SlotCount;
    IonBuildRangeTable(ion, target);
    c.current = c.lastBuilt;
}

namespace {
// Range at E in the selected slot for an ion of mass scale s (the grid point that bounds E above, or -1
// outside the grid, written to *point when given).
double RangeInSlot(const RangeTableSlot &slot, double E, double s, int *point = nullptr, int near = -1)
{
    const double *R = slot.range;
    if (point) *point = -1;
    if (E < RangeEnergyGrid[0]) return R[0] / RangeEnergyGrid[0] * E * s;
    if (E > RangeEnergyGrid[LastPoint]) {
        const double k = PowerLawExponent(R);
        return std::pow(E, k) * R[LastPoint] / std::pow(RangeEnergyGrid[LastPoint], k) * s;
    }
    return InterpolateColumn(R, E, point, slot.rangeOfEnergy, near) * s;
}
} // namespace

double IonRangeFromTable(const Celement &ion, double E, const Compound &target)
{
    IonSelectRangeTable(ion, target);
    const RangeTableSlot &slot = CurrentSlot();
    return RangeInSlot(slot, E, MassScale(ion, slot));
}

double IonEnergyFromRangeHinted(const Celement &ion, double R, int &start)
{
    const RangeTableSlot &slot = CurrentSlot();
    return EnergyOfReferenceRange(slot, R / MassScale(ion, slot), start);
}

double IonEnergyFromRangeTable(const Celement &ion, double R, const Compound &target)
{
    IonSelectRangeTable(ion, target);
    int start = 0;
    return IonEnergyFromRangeHinted(ion, R, start);
}

namespace {
// The slot and the ion's mass scale serve the range and both energies.
double EnergyAfterInSlot(const RangeTableSlot &slot, double massStripped, double E, double t,
                         int *near = nullptr)
{
    const double s = massStripped / std::max(slot.referenceA, 1);
    int point;
    const double R = RangeInSlot(slot, E, s, &point, near ? *near : -1);
    if (near && point >= 0) *near = point;
    if (R - t < 0) return 0.0;
    // The range of E lies near E's grid point, the range left a little below it.
    int start1 = 0, start2 = 0;
    const double e1 = R > 0 ? EnergyOfReferenceRange(slot, R / s, start1, point) : 0.0;
    const double e2 =
        R - t > 0 ? EnergyOfReferenceRange(slot, (R - t) / s, start2, R > 0 ? start1 : -1) : 0.0;
    return E - e1 + e2;
}

double EnergyAfterFromTable(const Celement &ion, double massStripped, double E, const Compound &target,
                            double t)
{
    IonSelectRangeTable(ion, target);
    return EnergyAfterInSlot(CurrentSlot(), massStripped, E, t);
}
} // namespace

double IonEnergyAfterFromTable(const Celement &ion, double E, const Compound &target, double t)
{
    return EnergyAfterFromTable(ion, IonMassStripped(ion), E, target, t);
}

double IonRangeStragglingFromTable(const Celement &ion, double E, const Compound &target)
{
    IonSelectRangeTable(ion, target);
    const RangeTableSlot &slot = CurrentSlot();
    const double s = MassScale(ion, slot);
    const double *V = slot.straggling;
    double v;
    double factor = 1.0;
    if (E < RangeEnergyGrid[0]) {
        v = V[0];
        factor = E / RangeEnergyGrid[0];
    } else if (E > RangeEnergyGrid[LastPoint]) {
        // Above the grid the ion's own range beyond the last point (the table range scaled by s) adds
        // the range spread of its energy straggling. That part is already the ion's own variance, so it
        // is divided by s before the common factor sqrt(s). With the unscaled last range and no division
        // the spread would jump at 50000 MeV/u for isotopes away from the reference mass (+11 % for
        // 132Sn) and stop growing for lighter ones (100Sn).
        const double lastRange = slot.range[LastPoint] * s;
        const double m = IonMassStripped(ion);
        const double sEnd = IonStoppingPower(ion, target, RangeEnergyGrid[LastPoint], -1);
        const double thickness = IonRangeFromTable(ion, E, target) - lastRange;
        const double sigmaE = IonEnergyStragglingStepwise(ion, E, target, thickness, -1);
        v = sEnd > 0 ? (sigmaE * m) * (sigmaE * m) / (sEnd * sEnd * s) + V[LastPoint] : V[LastPoint];
    } else {
        v = InterpolateColumn(V, E);
    }
    return std::sqrt(s) * std::sqrt(std::max(v, 0.0)) * factor;
}

// ---- members ------------------------------------------------------------------------------------------

double Celement::StoppingPowerAtima14(double E, const Compound &target) const
{
    return IonStoppingPowerAtima14(*this, E, target);
}

// An energy or thickness that is not a finite number (a damaged input) gives
// the unknown value -777 at every entry point below.
double Celement::Range(double E, const Compound &target) const
{
    if (!std::isfinite(E)) return -777;
    if (E <= 0) return 0.0;
    return IonRangeFromTable(*this, E, target);
}

double IonEnergyAfter(const Celement &ion, double E, const Compound &target, double t)
{
    if (!std::isfinite(E) || !std::isfinite(t)) return -777;
    if (E <= 0) return 0.0;
    if (t == 0 || ion.Z <= 0) return E;
    return IonEnergyAfterFromTable(ion, E, target, t);
}

double IonSlowingSteps::MassStripped()
{
    if (!massKnown_) {
        mass_ = IonMassStripped(ion_);
        massKnown_ = true;
    }
    return mass_;
}

const RangeTableSlot &IonSlowingSteps::Slot()
{
    MassStripped();
    RangeTableCacheType &c = Cache();
    if (!slot_ || generation_ != CacheGeneration || slot_->methodKey != CurrentRangeTableKey()) {
        IonSelectRangeTable(ion_, target_);
        slotIndex_ = c.current;
        slot_ = &c.slotStore[slotIndex_];
        generation_ = CacheGeneration;
    }
    c.current = slotIndex_;
    return *slot_;
}

double IonSlowingSteps::EnergyAfterFromTable(double E, double t)
{
    const RangeTableSlot &slot = Slot(); // finds the mass too
    return EnergyAfterInSlot(slot, mass_, E, t, &gridPoint_);
}

double IonSlowingSteps::EnergyAfter(double E, double t)
{
    if (!std::isfinite(E) || !std::isfinite(t)) return -777;
    if (E <= 0) return 0.0;
    if (t == 0 || ion_.Z <= 0) return E;
    return EnergyAfterFromTable(E, t);
}

double IonSlowingSteps::Range(double E)
{
    if (!std::isfinite(E)) return -777;
    if (E <= 0) return 0.0;
    const RangeTableSlot &slot = Slot();
    return RangeInSlot(slot, E, mass_ / std::max(slot.referenceA, 1));
}

double IonSlowingSteps::EnergyFromRange(double R)
{
    if (R <= 0) return 0.0;
    const RangeTableSlot &slot = Slot();
    int start = 0;
    // (The search looks first where the last one ended: the ranges of a passage's sub-steps lie close.)
    const double e =
        EnergyOfReferenceRange(slot, R / (mass_ / std::max(slot.referenceA, 1)), start, rangePoint_);
    if (start > 0) rangePoint_ = start;
    return e;
}

namespace {
// IonSlowingSteps::StartOfPath and EnergiesAlongPath in the selected slot for an ion of mass scale s (each
// sub-step of the Monte-Carlo tracking takes both: inlined into the lookups of a path).
[[gnu::always_inline]] inline IonSlowingSteps::PathStart StartOfPathInSlot(const RangeTableSlot &slot, double s,
                                                                           double E)
{
    IonSlowingSteps::PathStart p;
    p.E = E;
    int point;
    p.range = RangeInSlot(slot, E, s, &point);
    int start = 0;
    p.offset = E - EnergyOfReferenceRange(slot, p.range / s, start, point);
    p.guess = start;
    return p;
}

[[gnu::always_inline]] inline void EnergiesAlongPathInSlot(const RangeTableSlot &slot, double s,
                                                           const IonSlowingSteps::PathStart &start, double dt,
                                                           int n, double *energies)
{
    energies[0] = start.E;
    int guess = start.guess;
    int k = 1;
    for (; k <= n; ++k) {
        const double left = start.range - k * dt;
        if (!(left > 0)) break;
        int from = 0;
        energies[k] = start.offset + EnergyOfReferenceRange(slot, left / s, from, guess);
        guess = from;
    }
    for (; k <= n; ++k) energies[k] = 0.0;
}
} // namespace

IonSlowingSteps::PathStart IonSlowingSteps::StartOfPath(double E)
{
    const RangeTableSlot &slot = Slot();
    return StartOfPathInSlot(slot, mass_ / std::max(slot.referenceA, 1), E);
}

void IonSlowingSteps::EnergiesAlongPath(const PathStart &start, double dt, int n, double *energies)
{
    const RangeTableSlot &slot = Slot();
    EnergiesAlongPathInSlot(slot, mass_ / std::max(slot.referenceA, 1), start, dt, n, energies);
}

void IonSlowingSteps::EnergiesAlongPath(double E, double dt, int n, double *energies, double *range)
{
    const RangeTableSlot &slot = Slot();
    const double s = mass_ / std::max(slot.referenceA, 1);
    const PathStart start = StartOfPathInSlot(slot, s, E);
    if (range) *range = start.range;
    EnergiesAlongPathInSlot(slot, s, start, dt, n, energies);
}

int IonSlowingSteps::EnergiesStepped(double E, double dt, int n, double *energies)
{
    energies[0] = E;
    double e = E;
    if (!(std::isfinite(E) && E > 0 && std::isfinite(dt) && dt != 0 && ion_.Z > 0)) {
        for (int k = 1; k <= n; ++k) {
            e = energies[k] = EnergyAfter(e, dt);
            if (e <= 0) return k;
        }
        return n;
    }
    // From here every energy walked is above 0 (a number or not), which EnergyAfter takes to the table.
    const RangeTableSlot &slot = Slot();
    for (int k = 1; k <= n; ++k) {
        e = energies[k] = std::isfinite(e) ? EnergyAfterInSlot(slot, mass_, e, dt, &gridPoint_) : -777;
        if (e <= 0) return k;
    }
    return n;
}

void IonSlowingSteps::RangesOfRisingEnergies(const double *E, int n, double *ranges)
{
    const RangeTableSlot &slot = Slot();
    const double s = mass_ / std::max(slot.referenceA, 1);
    int near = -1;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(E[k])) {
            ranges[k] = -777;
        } else if (E[k] <= 0) {
            ranges[k] = 0.0;
        } else {
            int point;
            ranges[k] = RangeInSlot(slot, E[k], s, &point, near);
            if (point >= 0) near = point;
        }
    }
}

void IonSlowingSteps::EnergiesOfRisingRanges(const double *R, int n, double *energies)
{
    const RangeTableSlot &slot = Slot();
    const double s = mass_ / std::max(slot.referenceA, 1);
    int guess = -1;
    for (int k = 0; k < n; ++k) {
        if (R[k] <= 0) {
            energies[k] = 0.0;
            continue;
        }
        int start = 0;
        energies[k] = EnergyOfReferenceRange(slot, R[k] / s, start, guess);
        guess = start;
    }
}

const RangeTableSlot *IonSlowingSteps::SelectedTable(unsigned &generation)
{
    const RangeTableSlot &slot = Slot();
    generation = generation_;
    return &slot;
}

double IonSlowingSteps::EnergyAfterSigned(double E, double t)
{
    constexpr double Tiny = 1e-5;
    const int Z = ion_.Z;
    if (E > 0) {
        if (t == 0 || Z <= 0) return E;
        const double r = EnergyAfterFromTable(E, t);
        if (r > 0) return r;
        const double d = t - Range(E);
        if (d <= 0) return -0.0;
        return -EnergyFromRange(d);
    }
    if (E == 0) {
        if (Z <= 0) return t < 0 ? Tiny : -Tiny;
        if (t == 0) return -Tiny;
        if (t > 0) return -EnergyAfterFromTable(Tiny, -t);
        return EnergyAfterFromTable(Tiny, -std::fabs(t));
    }
    // E < 0: an energy deficit.
    if (t == 0) return E;
    if (Z <= 0) return t > 0 ? E : std::fabs(E);
    if (t > 0) return -EnergyAfterFromTable(std::fabs(E), -t);
    return EnergyAfterFromTable(std::fabs(E), -std::fabs(t));
}

double Celement::EnergyAfter(double E, const Compound &target, double t) const
{
    return IonEnergyAfter(*this, E, target, t);
}

double Creglage::StoppingPower(const Compound &target, double E, int method) const
{
    if (!std::isfinite(E)) return -777;
    if (E < 1e-50) return 0.0;
    return ComputeStoppingPower(target, E, method);
}

double Creglage::ComputeStoppingPower(const Compound &target, double E, int method) const
{
    return IonStoppingPower(*this, target, E, method);
}

double Creglage::StoppingPowerHubert(double E, const Compound &target) const
{
    return IonStoppingPowerHubert(*this, E, target);
}

double Creglage::StoppingPowerZiegler(double E, const Compound &target) const
{
    return ElectronicStoppingZiegler(E, target) + NuclearStoppingZiegler(E, target);
}

double Creglage::ElectronicStoppingZiegler(double E, const Compound &target) const
{
    return IonElectronicStoppingZiegler(*this, E, target);
}

double Creglage::NuclearStoppingZiegler(double E, const Compound &target) const
{
    return IonNuclearStoppingZiegler(*this, E, target);
}

double Creglage::NuclearStoppingOnElement(int Z2, double M2, double E) const
{
    return ZieglerNuclearStopping(Z, IonMassStripped(*this), Z2, M2, E);
}

double Creglage::StoppingPowerAtima12(double E, const Compound &target, bool lindhardSorensen) const
{
    return IonStoppingPowerAtima12(*this, E, target, lindhardSorensen);
}

double Creglage::SignedRange(double E, const Compound &target) const
{
    if (E == 0) return 0.0;
    return E > 0 ? Range(E, target) : -Range(-E, target);
}

double Creglage::EnergyFromRange(double R, const Compound &target) const
{
    if (R <= 0) return 0.0;
    return IonEnergyFromRangeTable(*this, R, target);
}

double Creglage::EnergyAfterTarget(double E, const Compound &target) const
{
    return EnergyAfter(E, target, target.Thickness(3));
}

double Creglage::EnergyAfterSigned(double E, const Compound &target, double t) const
{
    return IonSlowingSteps(*this, target).EnergyAfterSigned(E, t);
}

double Creglage::RangeStraggling(double E, const Compound &target) const
{
    if (E <= 0) return 0.0;
    return IonRangeStragglingFromTable(*this, E, target);
}

void Creglage::SelectRangeTable(const Compound &target) const
{
    IonSelectRangeTable(*this, target);
}

void Creglage::BuildRangeTable(const Compound &target) const
{
    IonBuildRangeTable(*this, target);
}

double Creglage::RangeFromTable(double E, const Compound &target) const
{
    return IonRangeFromTable(*this, E, target);
}

double Creglage::EnergyFromRangeTable(double R, const Compound &target) const
{
    return IonEnergyFromRangeTable(*this, R, target);
}

double Creglage::EnergyFromRangeHinted(double R, int &start) const
{
    return IonEnergyFromRangeHinted(*this, R, start);
}

double Creglage::EnergyAfterFromTable(double E, const Compound &target, double t) const
{
    return IonEnergyAfterFromTable(*this, E, target, t);
}

double Creglage::RangeStragglingFromTable(double E, const Compound &target) const
{
    return IonRangeStragglingFromTable(*this, E, target);
}

double Creglage::IntegrateRangeInterval(int i, const Compound &target, double *stragglingIncrement) const
{
    // The increments go to the caller only: the straggling column of a built table holds running sums,
    // which one interval's increment written into it would break.
    if (stragglingIncrement) *stragglingIncrement = 0.0;
    if (i < 1 || i > LastPoint) return 0.0;
    const ReferenceIon ref(Z, HubertReferenceMassNumber(std::clamp(Z, 1, 200)));
    double straggling = 0;
    IntervalEnd end;
    const double r = IntervalIncrements(ref, target, i, straggling, end);
    if (stragglingIncrement) *stragglingIncrement = straggling;
    return r;
}
