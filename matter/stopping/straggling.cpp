#include "matter/stopping/straggling.h"

#include "L_Atima/atima14/atima_records.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/atima12.h"
#include "matter/stopping/energy_loss.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace {
int OptionEnergyStraggling()
{
    return OptionsRecord ? OptionsRecord->EnergyStraggling : 1;
}

int OptionStragglingWay()
{
    return OptionsRecord ? OptionsRecord->EnerStrag_method : 1;
}
} // namespace

// ---- energy straggling --------------------------------------------------------------------------------

double FormulaStragglingRate(int Z1, int Z2, double M2, double E)
{
    if (!(M2 > 0) || !(E > 0) || Z2 < 0) return 0.0;
    const double v = (CoefStraggK1 * std::log(E) + CoefStraggK2) / 2.355 * Z1 * std::sqrt(Z2 / (1000.0 * M2));
    return v * v;
}

double IonStragglingRate(const Celement &ion, double E, const Compound &target, int method)
{
    return IonStragglingRateOfMass(ion, IonMassStripped(ion), E, target, method);
}

double IonStragglingRateOfMass(const Celement &ion, double m1, double E, const Compound &target, int method)
{
    if (method == -1) method = OptionEnergyStraggling();
    if (method == 2) return 0.0;
    const auto formula = [&](int z2, double m2) {
        return E <= 0.001 ? 0.0 : FormulaStragglingRate(ion.Z, z2, m2, E);
    };
    if (method == 0) return MassFractionSum(target, formula);
    bool zero = false;
    const double s = MassFractionSum(target, [&](int z2, double m2) {
        const double r = Atima12StragglingRate(ion.Z, m1, z2, m2, E);
        if (r == 0.0) zero = true;
        return r;
    });
    return zero ? MassFractionSum(target, formula) : s;
}

namespace {
// The energies (MeV/u) between which the memos below interpolate.
constexpr double NodesLow = 5, NodesHigh = 1e5;

// The cubic against ln E through the four nodes E_j = exp(j step) around E, node(j) giving the value at
// node j, into value; false (value untouched) where the exact form is to be taken instead (E outside
// NodesLow..NodesHigh, or a node not positive). logE is ln E; last keeps the nodes of the interval (the
// sub-steps of one passage through a layer mostly stay in one).
template <class Node>
[[gnu::always_inline]] inline bool CubicInLogEnergy(double E, double logE, double step, Node node,
                                                    LogGridInterval &last, double &value)
{
    if (!(E >= NodesLow && E <= NodesHigh)) return false;
    // An interval next to the last one shares nodes with it: those are taken over (the memos give
    // every node the same value whenever it is asked for) and only the others are looked up.
    const int from = last.j, kept = last.usable ? 1 : 0;
    const auto positiveNodes = [&](int j, double *f) {
        const int shift = kept && j > from - 4 && j < from + 4 ? j - from : 4;
        if (shift > 0) {
            for (int i = 0; i < 4; ++i) {
                f[i] = i + shift < 4 ? f[i + shift] : node(j - 1 + i);
                if (!(f[i] > 0)) return false;
            }
        } else {
            for (int i = 3; i >= 0; --i) {
                f[i] = i + shift >= 0 ? f[i + shift] : node(j - 1 + i);
                if (!(f[i] > 0)) return false;
            }
        }
        return true;
    };
    return CubicOnLogGrid(logE, step, last, positiveNodes, value);
}

struct NodesKey
{
    const void *table = nullptr;
    unsigned generation = 0;
    int Z = -1, N = -1, q = 0, kind = -1;
    double mass = 0;
    double k1 = 0, k2 = 0; // the formula's coefficients
    bool operator==(const NodesKey &o) const
    {
        return table == o.table && generation == o.generation && Z == o.Z && N == o.N && q == o.q &&
               kind == o.kind && mass == o.mass && k1 == o.k1 && k2 == o.k2;
    }
};

// The straggling rate of one ion in one material as a function of energy, evaluated exactly at the nodes
// E_j = exp(j h) of a fixed grid, 256 per decade, as they are first needed, and between them by the cubic
// through the four nodes around E against ln E (relative differences from the exact rate below 2e-6 in
// the tests). The stepwise straggling asks for the rate of one ion in one material many times at nearby
// energies (64 steps through each layer, every detector of a chain in the same material), so a few exact
// evaluations serve all of them. Below 5 MeV/u, where the rate has kinks (the smaller of the Bohr and
// low-energy forms, the clipped close-collision term), above 1e5 MeV/u, and where a node's value is not
// positive, the rate is evaluated exactly.
class EnergyNodes
{
public:
    static constexpr int PerDecade = 256;
    static constexpr double Step = 2.302585092994046 / PerDecade;   // h
    static constexpr int FirstNode = PerDecade * 0.69 - 2;          // ln(NodesLow) / h - 1 and below
    static constexpr int NodeCount = PerDecade * 5 + 4 - FirstNode; // up to ln(NodesHigh) / h + 3

    template <class F> double At(double E, double logE, F exact, LogGridInterval &last)
    {
        double value;
        const auto node = [&](int j) { return Node(j, exact); };
        return CubicInLogEnergy(E, logE, Step, node, last, value) ? value : exact(E);
    }

    // Forgets every node (a new ion, material or function).
    void Reset(const NodesKey &k)
    {
        key = k;
        if (++stampNow == 0) {
            std::fill(stamp, stamp + NodeCount, 0u);
            stampNow = 1;
        }
    }

    NodesKey key;

private:
    template <class F> double Node(int j, F exact)
    {
        const int i = j - FirstNode;
        if (stamp[i] != stampNow) {
            value[i] = exact(std::exp(j * Step));
            stamp[i] = stampNow;
        }
        return value[i];
    }

    unsigned stampNow = 1;
    unsigned stamp[NodeCount] = {};
    double value[NodeCount] = {};
};

// Each thread's memos of the straggling rates: the last few (ion, material, function) of the stepwise
// straggling.
EnergyNodes &RateNodesFor(const NodesKey &key)
{
    constexpr int Kept = 8;
    thread_local EnergyNodes nodes[Kept];
    thread_local int last = 0, next = 0;
    if (nodes[last].key == key) return nodes[last];
    for (int i = 0; i < Kept; ++i)
        if (nodes[i].key == key) return nodes[last = i];
    EnergyNodes &n = nodes[last = next];
    next = (next + 1) % Kept;
    n.Reset(key);
    return n;
}

// The stopping power of every isotope and charge state of one Z in one material (one range table), kept
// per thread for all the tables of a run and over the runs while the tables stay. A memo holds the
// stopping at fixed energies E_j = exp(j h) for two masses mu0 and mu1 of the element, evaluated exactly
// as first needed: for mu0 at 256 per decade, as the straggling rates, and for both masses at 16 per
// decade, for their difference (a small and smooth correction). An ion of mass mu takes the cubic of the
// fine nodes plus (mu - mu0) / (mu1 - mu0) times the difference of the coarse cubics. The electronic
// stopping depends on the ion's mass only through the Lindhard-Sorensen correction, which the
// energy-loss library interpolates linearly in the mass, so that straight line is its own; the nuclear
// stopping, the only term that is not linear in the mass, is below 3e-3 of the whole at 5 MeV/u (238U in
// lead) and falls with the energy, and only its curvature over the isotopes' masses is missed. Only the
// ion's Z, its mass, the method and the material enter (the charge state only where the library takes it
// itself instead of an effective charge). Against the exact stopping powers the cubics differ by up to
// about 4e-5 (ATIMA 1.4's charge-state model is not smooth at this scale). The nodes of all memos share
// one hash table of 2^16 entries (1 MB) and the memos a directory of 2^12 keys; when either is half full,
// all are forgotten (an all-nuclei run of a 238U beam through the default chain fills about 13,500).
class StoppingMemo
{
public:
    struct Key
    {
        const void *table = nullptr;
        unsigned build = 0; // the table's build: a table built again in the slot is another
        int Z = -1, kind = -1, config = 0, q = 0;
        bool operator==(const Key &o) const
        {
            return table == o.table && build == o.build && Z == o.Z && kind == o.kind && config == o.config &&
                   q == o.q;
        }
    };
    // The node sets of a memo: the stopping of mu0 (fine), of mu0 and of mu1 (coarse).
    enum Set { Fine = 0, CoarseLight = 1, CoarseHeavy = 2 };

    StoppingMemo() : directory_(new Key[DirectorySize]), lines_(new Line[NodeSize / 4]) {}

    // The number of key's memo (a new one for a new key). Every memo is forgotten first when the directory
    // or the nodes are half full, so that the nodes of one straggling call always find room.
    int MemoOf(const Key &key)
    {
        if (last_ >= 0 && directory_[last_] == key) return last_;
        if (2 * directoryUsed_ >= DirectorySize || 2 * nodesUsed_ >= NodeSize) ForgetAll();
        const std::uint64_t mixed = std::uint64_t(reinterpret_cast<std::uintptr_t>(key.table)) ^
                                    (std::uint64_t(key.build) << 40) ^ (std::uint64_t(key.kind) << 20) ^
                                    std::uint64_t(key.Z);
        for (unsigned i = unsigned(Hash(mixed) >> (64 - DirectoryBits));; i = (i + 1) & (DirectorySize - 1)) {
            Key &k = directory_[i];
            if (k == key) return last_ = int(i);
            if (k.table == nullptr) {
                k = key;
                ++directoryUsed_;
                return last_ = int(i);
            }
        }
    }

    // The cubic of the nodes of set in memo at E into value; false (value untouched) outside the nodes'
    // range or where a node is not positive.
    template <class F> bool Interpolated(int memo, Set set, double E, double logE, F exact, LogGridInterval &last,
                                         double &value)
    {
        const double step = set == Fine ? FineStep : CoarseStep;
        const auto node = [&](int j) { return Node(memo, set, j, step, exact); };
        return CubicInLogEnergy(E, logE, step, node, last, value);
    }
    // Whether memo still stands for key (every memo is forgotten when the directory or the nodes fill).
    bool Holds(int memo, const Key &key) const { return memo >= 0 && directory_[memo] == key; }

private:
    static constexpr int DirectoryBits = 12, DirectorySize = 1 << DirectoryBits;
    static constexpr int NodeBits = 16, NodeSize = 1 << NodeBits;
    static constexpr double FineStep = 2.302585092994046 / 256, CoarseStep = 2.302585092994046 / 16;

    struct Entry
    {
        std::uint64_t key = 0; // 0: empty
        double value = 0;
    };

    // The entries in cache lines of four.
    struct alignas(64) Line
    {
        Entry entries[4];
    };

    static std::uint64_t Hash(std::uint64_t k) { return k * 0x9E3779B97F4A7C15ull; }

    // Node j of set in memo (j from 0 to 2^16 - 1: the nodes lie between 5 and 1e5 MeV/u).
    template <class F> double Node(int memo, Set set, int j, double step, F exact)
    {
        const std::uint64_t key = (std::uint64_t(memo + 1) << 24) | (std::uint64_t(set) << 16) | unsigned(j);
        // Four neighbouring nodes of a set start in the four entries of one cache line (the walk along a
        // path asks for them one after the other).
        const unsigned start = (unsigned(Hash(key >> 2) >> (64 - NodeBits)) & ~3u) | (unsigned(j) & 3u);
        for (unsigned i = start;; i = (i + 1) & (NodeSize - 1)) {
            Entry &e = lines_[i >> 2].entries[i & 3];
            if (e.key == key) return e.value;
            if (e.key == 0) {
                e.key = key;
                e.value = exact(std::exp(j * step));
                ++nodesUsed_;
                return e.value;
            }
        }
    }

    void ForgetAll()
    {
        std::fill(directory_.get(), directory_.get() + DirectorySize, Key());
        std::fill(lines_.get(), lines_.get() + NodeSize / 4, Line());
        directoryUsed_ = nodesUsed_ = 0;
        last_ = -1;
    }

    std::unique_ptr<Key[]> directory_;
    std::unique_ptr<Line[]> lines_;
    int directoryUsed_ = 0, nodesUsed_ = 0;
    int last_ = -1;
};

StoppingMemo &ThreadStoppingMemo()
{
    thread_local StoppingMemo memo;
    return memo;
}
} // namespace

int LayerSliceCount()
{
    return std::clamp(int(DistributionPointCount), 1, LayerSlicesAtMost);
}

namespace {
// The energy straggling through t mg/cm2 stepped in LayerSliceCount() slices. A deviation d of the energy
// changes along the path as dd/dx = -S'(E) d, so d(x2) = d(x1) S(E(x2)) / S(E(x1)): the variance made at
// x with the rate w(E(x)) reaches the exit as w (S(exit) / S(E(x)))^2, and behind the layer
//   sigma^2 = S(exit)^2 * integral of w / S^2 along the path,
// taken here by Simpson's rule over the slices (their energies each from the one before, as EnergyAfter
// gives them), rate(E) and stopping(E) giving w and S. (The entrance-to-exit ratio of the
// stopping powers times the integral of w alone is the same to second order in a thin layer, but falls
// short behind a thick one, where the stopping power rises steeply on the way.)
template <class Rate, class Stopping>
double StraggleStepwise(IonSlowingSteps &steps, double m, double E, double t, Rate rate, Stopping stopping)
{
    const int n = LayerSliceCount();
    const double dt = t / n;
    const double sIn = E < 1e-50 ? 0.0 : stopping(E);
    if (!(sIn > 0) || !(m > 0)) return 0.0;
    // w / S^2 at the entrance and behind every slice the ion crosses.
    double f[LayerSlicesAtMost + 1];
    f[0] = rate(E) / (sIn * sIn);
    int crossed = 0;
    double eOut = E;
    // The energies of the steps, a run of them at a time (each step's from the one before, as
    // EnergyAfter gives it).
    constexpr int Run = 64;
    double energies[Run + 1];
    for (int done = 0; done < n;) {
        const int count = std::min(Run, n - done);
        const int k = steps.EnergiesStepped(eOut, dt, count, energies);
        int i = 0;
        for (; i < k; ++i) {
            const double e = energies[i + 1];
            if (e <= 0) break;
            eOut = e;
            const double s = stopping(e);
            f[crossed + 1] = s > 0 ? rate(e) / (s * s) : f[crossed];
            ++crossed;
        }
        if (i < k) break;
        done += count;
    }
    // Simpson's rule over pairs of slices, the trapezoidal rule on an odd one left at the end.
    double integral = 0.0;
    int j = 0;
    for (; j + 2 <= crossed; j += 2) integral += dt / 3 * (f[j] + 4 * f[j + 1] + f[j + 2]);
    if (j < crossed) integral += dt / 2 * (f[j] + f[j + 1]);
    const double sOut = stopping(std::max(0.001, eOut));
    return std::sqrt(std::max(0.0, integral)) * sOut / m;
}
} // namespace

double IonEnergyStragglingStepwiseExact(const Celement &ion, double E, const Compound &target, double t,
                                        int method)
{
    // The ion's mass serves every step's energy and straggling rate.
    const double m = IonMassStripped(ion);
    IonSlowingSteps steps(ion, m, target);
    return StraggleStepwise(
        steps, m, E, t, [&](double x) { return IonStragglingRateOfMass(ion, m, x, target, method); },
        [&](double x) { return IonStoppingPower(ion, target, x, -1); });
}

namespace {
// The straggling rates and the stopping powers of one ion in one material from the thread's memos: the
// rates from the ion's memo in the material, the stopping powers from the memo of the ion's Z in it (their
// ratio scales the variance, so an interpolation error of a few 1e-5 in either moves the straggling by
// about as much; the tests hold it to 1e-4 against the exact stopping powers).
class MemoizedStraggling
{
public:
    MemoizedStraggling(const Celement &ion, double m, const Compound &target, int method,
                       IonSlowingSteps &steps)
        : ion_(ion), m_(m), target_(target), method_(method), memo_(ThreadStoppingMemo())
    {
        const RangeTableSlot *table = steps.SelectedTable(rateKey_.generation);
        rateKey_.table = table;
        rateKey_.Z = ion.Z;
        rateKey_.N = ion.N;
        rateKey_.q = ion.q;
        rateKey_.mass = m;
        rateKey_.kind = method == -1 ? OptionEnergyStraggling() : method;
        rateKey_.k1 = CoefStraggK1;
        rateKey_.k2 = CoefStraggK2;
        rate_ = &RateNodesFor(rateKey_);
        stoppingKey_.table = table;
        stoppingKey_.build = table->build;
        stoppingKey_.Z = ion.Z;
        stoppingKey_.kind = CurrentRangeTableKey();
        stoppingKey_.config = AtimaDefaultConfig.bytes[0] | AtimaDefaultConfig.bytes[1] << 8;
        // The charge state counts only where the library takes it for the charge.
        stoppingKey_.q = AtimaDefaultConfig.bytes[0] == 0 ? ion.q : 0;
        id_ = memo_.MemoOf(stoppingKey_);
        // The two masses from the table's reference mass number (the same for every ion of the table).
        mu0_ = std::max(table->referenceA, 1);
        mu1_ = 1.25 * mu0_ + 1;
        w_ = (IonStoppingMass(ion, m, -1) - mu0_) / (mu1_ - mu0_);
    }
    // What the rates and the stopping powers stand for (with the range table, the ion's mass among them).
    const NodesKey &RateKey() const { return rateKey_; }
    const StoppingMemo::Key &StoppingKey() const { return stoppingKey_; }
    // Finds the memos again where other ions or materials took their places since (a memo kept over the
    // sub-steps of a passage, with other work in between).
    void Refresh()
    {
        if (!(rate_->key == rateKey_)) rate_ = &RateNodesFor(rateKey_);
        if (!memo_.Holds(id_, stoppingKey_)) id_ = memo_.MemoOf(stoppingKey_);
    }
    double Rate(double x)
    {
        return rate_->At(x, LogWithinNodes(x),
                         [&](double e) { return IonStragglingRateOfMass(ion_, m_, e, target_, method_); },
                         rateInterval_);
    }
    double Stopping(double x)
    {
        const auto exactLight = [&](double e) { return IonStoppingPowerOfMass(ion_, mu0_, target_, e, -1); };
        const auto exactHeavy = [&](double e) { return IonStoppingPowerOfMass(ion_, mu1_, target_, e, -1); };
        const double logX = LogWithinNodes(x);
        double s, s0, s1;
        if (memo_.Interpolated(id_, StoppingMemo::Fine, x, logX, exactLight, fineInterval_, s) &&
            memo_.Interpolated(id_, StoppingMemo::CoarseLight, x, logX, exactLight, lightInterval_, s0) &&
            memo_.Interpolated(id_, StoppingMemo::CoarseHeavy, x, logX, exactHeavy, heavyInterval_, s1))
            return s + w_ * (s1 - s0);
        return IonStoppingPower(ion_, target_, x, -1);
    }

private:
    // ln x where the nodes interpolate (elsewhere unused); the last one is kept (a thin step asks for the
    // rate and the stopping at its entrance energy).
    double LogWithinNodes(double x)
    {
        if (!(x >= NodesLow && x <= NodesHigh)) return 0.0;
        if (x != lastX_) {
            lastX_ = x;
            lastLog_ = std::log(x);
        }
        return lastLog_;
    }

    const Celement &ion_;
    const double m_;
    const Compound &target_;
    const int method_;
    StoppingMemo &memo_;
    NodesKey rateKey_;
    StoppingMemo::Key stoppingKey_;
    EnergyNodes *rate_ = nullptr;
    int id_ = 0;
    double mu0_ = 1, mu1_ = 2, w_ = 0;
    LogGridInterval rateInterval_, fineInterval_, lightInterval_, heavyInterval_;
    double lastX_ = -1, lastLog_ = 0;
};

// The thin-step sigma from the stopping powers and the rates at a step's entrance (as the term w / S^2),
// middle and exit: S(exit)^2 times the integral of w / S^2 along the step (Simpson's rule), as for a layer.
inline double ThinStepOf(double m, double t, double sIn, double entrance, double sMid, double rateMid,
                         double sOut, double rateOut)
{
    if (!(sIn > 0) || !(sMid > 0) || !(m > 0)) return 0.0;
    const double integral = t / 6 * (entrance + 4 * rateMid / (sMid * sMid) + rateOut / (sOut * sOut));
    return std::sqrt(std::max(0.0, integral)) * sOut / m;
}

// The thin-step energy sigma from E through t with the energies behind 0, t/2 and t as the range table
// gives them.
double ThinStepStraggling(IonSlowingSteps &steps, MemoizedStraggling &memos, double m, double E, double t,
                          const double *energies)
{
    const auto rate = [&](double x) { return memos.Rate(x); };
    const auto stopping = [&](double x) { return memos.Stopping(x); };
    // A step that takes more than a tenth of the energy (or stops the ion) is stepped.
    if (!(energies[2] >= 0.9 * E)) return StraggleStepwise(steps, m, E, t, rate, stopping);
    const double sIn = stopping(E), sMid = stopping(energies[1]);
    if (!(sIn > 0) || !(sMid > 0) || !(m > 0)) return 0.0;
    const double sOut = stopping(std::max(0.001, energies[2]));
    return ThinStepOf(m, t, sIn, rate(energies[0]) / (sIn * sIn), sMid, rate(energies[1]), sOut,
                      rate(energies[2]));
}

// ThinStepStraggling with the stopping power sIn at E and the entrance term w(E) / sIn^2 known (several
// steps from one energy share them): the same number.
double ThinStepFromEntrance(IonSlowingSteps &steps, MemoizedStraggling &memos, double m, double E, double t,
                            const double *energies, double sIn, double entrance)
{
    if (!(energies[2] >= 0.9 * E)) return ThinStepStraggling(steps, memos, m, E, t, energies);
    const double sMid = memos.Stopping(energies[1]);
    if (!(sIn > 0) || !(sMid > 0) || !(m > 0)) return 0.0;
    const double sOut = memos.Stopping(std::max(0.001, energies[2]));
    return ThinStepOf(m, t, sIn, entrance, sMid, memos.Rate(energies[1]), sOut, memos.Rate(energies[2]));
}

// ThinStepFromEntrance for the two paths t0 and t1 from E (their energies behind 0, t/2 and t in e0 and
// e1) into s0 and s1: the same numbers. The two middles lie close together, and so do the two exits: the
// memos are asked for them one after the other, each pair mostly from the same nodes.
void ThinStepPairFromEntrance(IonSlowingSteps &steps, MemoizedStraggling &memos, double m, double E,
                              double sIn, double entrance, double t0, const double *e0, double t1,
                              const double *e1, double &s0, double &s1)
{
    if (!(e0[2] >= 0.9 * E) || !(e1[2] >= 0.9 * E)) {
        s0 = ThinStepFromEntrance(steps, memos, m, E, t0, e0, sIn, entrance);
        s1 = ThinStepFromEntrance(steps, memos, m, E, t1, e1, sIn, entrance);
        return;
    }
    // (The rate right after the stopping power at the same energy: the two take one logarithm.)
    const double sMid0 = memos.Stopping(e0[1]), rateMid0 = memos.Rate(e0[1]);
    const double sMid1 = memos.Stopping(e1[1]), rateMid1 = memos.Rate(e1[1]);
    const double sOut0 = memos.Stopping(std::max(0.001, e0[2])), rateOut0 = memos.Rate(e0[2]);
    const double sOut1 = memos.Stopping(std::max(0.001, e1[2])), rateOut1 = memos.Rate(e1[2]);
    s0 = ThinStepOf(m, t0, sIn, entrance, sMid0, rateMid0, sOut0, rateOut0);
    s1 = ThinStepOf(m, t1, sIn, entrance, sMid1, rateMid1, sOut1, rateOut1);
}
} // namespace

namespace {
// The integral of the stepped straggling (above) for a layer the ion crosses keeping at least
// KeptForQuadrature of its energy, on grids of at least QuadratureSlicesAtLeast slices, taken without the
// steps: the integral of w / S^2 over the path by five-point Gauss-Legendre quadrature on panels of equal
// length; each energy along the path comes from the range table as a step's does, E - E(R) + E(R - x).
// Returns false where the layer has to be stepped (it takes more of the energy, the grid is coarser, or a
// number is not finite).
constexpr double KeptForQuadrature = 0.7;
constexpr int QuadratureSlicesAtLeast = 32;

// The panels of a layer from E to eOut: eight where the exit lies below 10 MeV/u (fewer miss the bends of
// the rates below 2 MeV/u by up to a few 1e-4), else fewer the less of the energy the layer takes, and
// more below 50 MeV/u, where the integrand (the memos' piecewise cubics, whose interpolation error of a few
// 1e-5 is far above the panels' error) bends more. Against eight panels, for H, He, C, Ar, Sn and U ions
// in Be, C, Al, Si, Pb and water at 10 to 3000 MeV/u and both rates, the chosen panels keep within
// 1.5e-6 (the test holds it); one panel where the layer takes 2 to 10 % would differ by up to 8e-6, and
// the panels of 50 MeV/u and above taken at 30 MeV/u by 1.6e-6.
int QuadraturePanels(double E, double eOut)
{
    if (!(eOut >= 10.0)) return 8;
    const double kept = eOut / E;
    if (eOut < 50.0) return kept > 0.98 ? 2 : kept > 0.9 ? 4 : kept > 0.8 ? 6 : 8;
    return kept > 0.98 ? 1 : kept > 0.9 ? 3 : kept > 0.8 ? 4 : 8;
}

template <class Rate, class Stopping>
bool StraggleByQuadrature(IonSlowingSteps &steps, int Z, double m, double E, double t, Rate rate,
                          Stopping stopping, double &sigma, int panels = 0)
{
    const int n = LayerSliceCount();
    if (n < QuadratureSlicesAtLeast || Z <= 0 || !(E > 0) || !(t > 0) || !std::isfinite(E) || !std::isfinite(t))
        return false;
    // The Gauss-Legendre nodes on [-1, 1] and their weights.
    static constexpr double Nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                        0.9061798459386640};
    static constexpr double Weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                          0.4786286704993665, 0.2369268850561891};
    const double R = steps.Range(E);
    const double offset = E - steps.EnergyFromRange(R);
    auto at = [&](double depth) { return R - depth > 0 ? offset + steps.EnergyFromRange(R - depth) : 0.0; };
    const double eOut = at(t);
    if (!(eOut >= KeptForQuadrature * E) || !std::isfinite(eOut)) return false;
    const double sIn = stopping(E);
    if (!(sIn > 0) || !(m > 0)) {
        sigma = 0.0;
        return true;
    }
    const int Panels = panels > 0 ? panels : QuadraturePanels(E, eOut);
    const double width = t / Panels;
    double integral = 0.0;
    for (int p = 0; p < Panels; ++p)
        for (int j = 0; j < 5; ++j) {
            const double e = at(width * (p + (1 + Nodes[j]) / 2));
            const double s = stopping(e);
            if (!(s > 0)) return false;
            integral += Weights[j] * rate(e) / (s * s);
        }
    const double sOut = stopping(std::max(0.001, eOut));
    sigma = std::sqrt(std::max(0.0, integral * width / 2)) * sOut / m;
    return true;
}
} // namespace

namespace {
// The layer's straggling by the quadrature with the given panels (0: as many as the share of energy
// the layer takes asks for); where the quadrature does not serve, the steps when asked, else NaN.
double StraggleLayer(const Celement &ion, double E, const Compound &target, double t, int method, int panels,
                     bool stepsElse)
{
    // The ion's mass serves every step's energy and straggling rate.
    const double m = IonMassStripped(ion);
    IonSlowingSteps steps(ion, m, target);
    MemoizedStraggling memos(ion, m, target, method, steps);
    const auto rate = [&](double x) { return memos.Rate(x); };
    const auto stopping = [&](double x) { return memos.Stopping(x); };
    double sigma;
    if (StraggleByQuadrature(steps, ion.Z, m, E, t, rate, stopping, sigma, panels)) return sigma;
    return stepsElse ? StraggleStepwise(steps, m, E, t, rate, stopping) : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

double IonEnergyStragglingStepwise(const Celement &ion, double E, const Compound &target, double t,
                                   int method)
{
    return StraggleLayer(ion, E, target, t, method, 0, true);
}

double IonEnergyStragglingByQuadrature(const Celement &ion, double E, const Compound &target, double t,
                                       int method, int panels)
{
    return StraggleLayer(ion, E, target, t, method, panels, false);
}

double IonEnergyStragglingOfThinStep(const Celement &ion, IonSlowingSteps &steps, double E,
                                     const Compound &target, double t, int method)
{
    if (!(E > 0) || !(t > 0)) return 0.0;
    const double m = steps.MassStripped();
    double energies[3];
    steps.EnergiesAlongPath(E, t / 2, 2, energies);
    MemoizedStraggling memos(ion, m, target, method, steps);
    return ThinStepStraggling(steps, memos, m, E, t, energies);
}

double Creglage::StragglingRate(double E, const Compound &target, int method) const
{
    return IonStragglingRate(*this, E, target, method);
}

double Creglage::EnergyStragglingStepwise(double E, const Compound &target, double t, int method) const
{
    return IonEnergyStragglingStepwise(*this, E, target, t, method);
}

double Creglage::EnergyStragglingFromRange(double E, const Compound &target, double t) const
{
    if (E <= 0 || t <= 0) return 0.0;
    const double sIn = RangeStragglingFromTable(E, target);
    const double eOut = Z <= 0 ? E : EnergyAfterFromTable(E, target, t);
    const double sOut = eOut > 0 ? RangeStragglingFromTable(eOut, target) : 0.0;
    const double eS = std::max(0.001, eOut);
    const double s = eS < 1e-50 ? 0.0 : ComputeStoppingPower(target, eS, -1);
    if (sIn < sOut) return -1.0;
    const double m = IonMassStripped(*this);
    return std::sqrt(s * s * (sIn * sIn - sOut * sOut)) / m;
}

double Creglage::EnergyStraggling(double E, const Compound &target, double t, int method, int way) const
{
    if (!std::isfinite(E) || !std::isfinite(t)) return -777; // a damaged input: unknown
    if (t == 0 || Z <= 0) return 0.0;
    if (way == -1) way = OptionStragglingWay();
    if (method == -1) method = OptionEnergyStraggling();
    if (way == 0) {
        const double r = EnergyStragglingFromRange(E, target, t);
        if (r >= 0) return r;
    }
    if (t <= 0 || E <= 0) return 0.0;
    return EnergyStragglingStepwise(E, target, t, method);
}

// ---- angular and lateral straggling -------------------------------------------------------------------

namespace {
constexpr double MaximumAngle = 174.0; // mrad

int OptionAngularStraggling()
{
    return OptionsRecord ? OptionsRecord->AngularStraggling : 1;
}
} // namespace

double ParametrizedAngularStraggling(int Z1, double M1, int Z2, double M2, double t, double E)
{
    if (t <= 0 || E <= 0 || !(M1 > 0) || !(M2 > 0)) return 0.0;
    const double h = std::pow(Z1, 2.0 / 3.0) + std::pow(Z2, 2.0 / 3.0);
    return Z2 * Z1 * std::sqrt(h) * std::pow(41500.0 * t / (M2 * h), 0.55) / (16.26 * E * M1) /
           std::sqrt(2.0);
}

double Celement::PdgAngularStraggling(double E, Compound &target, double t) const
{
    const double x0 = target.RadiationLength(2);
    if (x0 < 1e-20) return 0.0;
    target.UpdateFractions();
    const double m1 = IonMassStripped(*this);
    const double e = std::max(E, 0.05 * Z * target.meanZ / m1 * std::pow(target.meanMass, -0.55));
    const double pBeta = BetaFromEnergy(e) * MomentumFromEnergy(e); // MeV
    if (pBeta < 1e-20) return 0.0;
    const double x = t / x0;
    const double theta = Z * 13.6 * std::sqrt(x) * (1.0 + 0.038 * std::log(x)) / pBeta * 1000.0;
    return theta > 0 ? theta : 0.0;
}

namespace {
// The energy floor 0.05 Z z2 / m1 m2^-0.55 of an ingredient (Z, z2 and m1, m2 the ion's and the
// ingredient's charges and masses) below which its angular straggling is not taken.
double IngredientEnergyFloor(int Z, double m1, const CIngradient &g)
{
    return 0.05 * Z * g.Z / m1 * std::pow(g.mass, -0.55);
}

// The energy floors and the radiation lengths of the ingredients, which the angle of every slice or sub-step
// of a layer takes (computed once for the layer).
struct IngredientFloors
{
    double floor[Compound::SlotCount] = {};
    double radiationLength[Compound::SlotCount] = {}; // mg/cm2 (Atima12RadiationLength)

    IngredientFloors() = default;
    IngredientFloors(int Z, double m1, const Compound &target)
    {
        for (int i = 0; i < Compound::SlotCount; ++i) {
            if (!target.IsIngredientUsed(i)) continue;
            const CIngradient &g = target.ingredients[i];
            floor[i] = IngredientEnergyFloor(Z, m1, g);
            radiationLength[i] = Atima12RadiationLength(g.Z, g.mass);
        }
    }
};

// Celement::AngularStraggling with the ion's lookups in the layer given.
// rangeOfE, when not negative, is the ion's range at E (known to the caller).
double AngularStragglingIn(const Celement &ion, IonSlowingSteps &steps, double E, Compound &target, double t,
                           int method, double rangeOfE = -1, const IngredientFloors *floors = nullptr)
{
    if (!std::isfinite(E) || !std::isfinite(t)) return -777; // a damaged input: unknown
    const int Z = ion.Z;
    if (t == 0 || Z <= 0) return 0.0;
    if (method == -1) method = OptionAngularStraggling();
    if (method == 3 || t < 0 || E <= 0) return 0.0;
    t = std::min(t, rangeOfE >= 0 ? rangeOfE : steps.Range(E));
    if (t <= 0) return 0.0;
    if (method != 0 && method != 1) return std::min(MaximumAngle, ion.PdgAngularStraggling(E, target, t));
    const double m1 = steps.MassStripped();
    double sum = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!target.IsIngredientUsed(i)) continue;
        const CIngradient &g = target.ingredients[i];
        const double e = std::max(E, floors ? floors->floor[i] : IngredientEnergyFloor(Z, m1, g));
        const double rate = method == 0 ? 0.0
                            : floors   ? Atima12AngularStragglingRateOfLength(Z, m1, floors->radiationLength[i], e)
                                       : Atima12AngularStragglingRate(Z, m1, g.Z, g.mass, e);
        const double theta = method == 0 ? ParametrizedAngularStraggling(Z, m1, g.Z, g.mass, t, e)
                                         : std::sqrt(rate * t) * 1000.0 / std::sqrt(2.0);
        sum += g.massFraction * theta;
    }
    return std::min(MaximumAngle, sum);
}
} // namespace

double Celement::AngularStraggling(double E, Compound &target, double t, int method) const
{
    IonSlowingSteps steps(*this, target);
    return AngularStragglingIn(*this, steps, E, target, t, method);
}

double IonAngularStraggling(const Celement &ion, IonSlowingSteps &steps, double E, Compound &target, double t,
                            int method)
{
    return AngularStragglingIn(ion, steps, E, target, t, method);
}

double AngularStragglingAlongPath(const Celement &ion, double E, Compound &target, double t, int method)
{
    IonSlowingSteps steps(ion, target);
    if (!(E > 0) || !(t > 0) || !std::isfinite(E) || !std::isfinite(t) || steps.Range(E) <= t)
        return AngularStragglingIn(ion, steps, E, target, t, method);
    // The squared angle changes smoothly with the energy: a layer that keeps most of the energy takes
    // few intervals, one that takes more of it more intervals.
    constexpr int MostIntervals = 16;
    const double exit = steps.EnergyAfter(E, t);
    const int intervals = exit >= 0.8 * E ? 2 : exit >= 0.5 * E ? 4 : MostIntervals;
    double energies[MostIntervals + 1];
    steps.EnergiesAlongPath(E, t / intervals, intervals, energies);
    const IngredientFloors floors(ion.Z, steps.MassStripped(), target);
    double sum = 0.0;
    for (int k = 0; k <= intervals; ++k) {
        const double e = energies[k];
        // (The whole layer lies within the range at every depth's energy as well: no clamp.)
        const double theta = e > 0 ? AngularStragglingIn(ion, steps, e, target, t, method, t, &floors) : 0.0;
        if (theta < 0) return theta; // unknown
        const double weight = k == 0 || k == intervals ? 1.0 : k % 2 ? 4.0 : 2.0;
        sum += weight * theta * theta;
    }
    return std::min(MaximumAngle, std::sqrt(sum / (3.0 * intervals)));
}

// The energy sigma of the sub-steps of one layer against their entrance energy, for sub-steps of t0 mg/cm2
// along the axis, whose path t runs from t0 to 1.01 t0 (the cosine of the ion's direction to the axis
// down to 0.99; a longer path is computed). At the energies E_j = exp(j h) of the straggling memos' grid
// (256 per decade, 5 to 1e5 MeV/u) the thin-step form gives, as they are first needed, s = sigma(t0) /
// sqrt(t0) and w = sigma(t1) / (sigma(t0) sqrt(t1 / t0)) at t1 = 1.01 t0; between them the cubics through
// the four nodes around E against ln E serve, and sigma(t) = s sqrt(t) (1 + (w - 1) (t / t0 - 1) / 0.01):
// the variance of a thin step grows in proportion to its path, and w takes the change of the rates over
// the extra path to first order. A node stands where the thin-step form holds at both paths (the ion
// keeps nine tenths of its energy and stays above 5 MeV/u, where the rates are smooth); else it is marked
// (-1) and a sub-step that would need it is computed.
namespace {
// Marks of which nodes of a table are known: a node is known when its mark is the table's present one, and
// a table is forgotten by taking a new mark (not by clearing every node).
struct NodeMarks
{
    static constexpr int Count = EnergyNodes::NodeCount;
    unsigned mark[Count] = {};
    unsigned now = 1;
    bool Known(int i) const { return mark[i] == now; }
    void Set(int i) { mark[i] = now; }
    void ForgetAll()
    {
        if (++now == 0) {
            std::fill(mark, mark + Count, 0u);
            now = 1;
        }
    }
};

struct SubStepSigmaTable
{
    NodesKey rateKey;
    StoppingMemo::Key stoppingKey;
    double t0 = -1;
    static constexpr int FirstNode = EnergyNodes::FirstNode, NodeCount = EnergyNodes::NodeCount;
    static constexpr double Longer = 1.01; // t1 / t0
    double value[NodeCount], widening[NodeCount]; // s and w
    NodeMarks known;
    LogGridInterval last, lastWidening;

    bool Stands(const MemoizedStraggling &memos, double t) const
    {
        return t0 == t && rateKey == memos.RateKey() && stoppingKey == memos.StoppingKey();
    }
    void Take(const MemoizedStraggling &memos, double t)
    {
        rateKey = memos.RateKey();
        stoppingKey = memos.StoppingKey();
        t0 = t;
        known.ForgetAll();
        last = lastWidening = LogGridInterval();
    }
};

// What the sub-step tables of one ion in one layer share whatever the sub-steps' thickness (a wedge or a
// reaction depth gives every event sub-steps of their own): at the nodes E_j, the lookups of a path from
// E_j in the range table (its range and offset), the stopping power and the entrance term w / S^2 of the
// thin-step form, and the angular straggling of 1 mg/cm2.
struct SubStepNodes
{
    NodesKey rateKey;
    StoppingMemo::Key stoppingKey;
    static constexpr int FirstNode = EnergyNodes::FirstNode, NodeCount = EnergyNodes::NodeCount;
    struct Entrance
    {
        IonSlowingSteps::PathStart path;
        double stopping = 0, term = 0;
    };
    Entrance entrance[NodeCount];
    NodeMarks entranceKnown;
    // The angular straggling (ATIMA 1.2, method 1) of 1 mg/cm2 at the nodes, without the cap (-1 where
    // an ingredient's energy floor or the cap lies within reach); the angle of a path t below the range
    // is sqrt(t) times it, as each ingredient's angle is the root of its rate times t.
    double angle[NodeCount];
    NodeMarks angleKnown;
    LogGridInterval lastAngle;

    bool Stands(const MemoizedStraggling &memos) const
    {
        return rateKey == memos.RateKey() && stoppingKey == memos.StoppingKey();
    }
    void Take(const MemoizedStraggling &memos)
    {
        rateKey = memos.RateKey();
        stoppingKey = memos.StoppingKey();
        entranceKnown.ForgetAll();
        angleKnown.ForgetAll();
        lastAngle = LogGridInterval();
    }
    // The entrance of node j (found the first time).
    const Entrance &EntranceAt(int j, IonSlowingSteps &steps, MemoizedStraggling &memos)
    {
        const int i = j - FirstNode;
        Entrance &in = entrance[i];
        if (!entranceKnown.Known(i)) {
            const double e = std::exp(j * EnergyNodes::Step);
            in.path = steps.StartOfPath(e);
            in.stopping = memos.Stopping(e);
            in.term = memos.Rate(e) / (in.stopping * in.stopping);
            entranceKnown.Set(i);
        }
        return in;
    }
};
} // namespace

struct SubStepStraggling::Passage
{
    const Celement *ion = nullptr;
    IonSlowingSteps *steps = nullptr;
    Compound *target = nullptr;
    std::optional<MemoizedStraggling> memos;
    const IngredientFloors *floors = nullptr; // kept in the Tables (null until the first angle)
    // The last path that EnergyAfter looked up: from E through t, the range at E and the energies behind
    // 0, t/2 and t (t -1: none).
    double pathE = 0, pathT = -1, range = 0;
    double energies[3] = {};
    // The nominal sub-step thickness along the axis (0: every sigma computed) and its table (null until
    // the first sigma of the passage).
    double subStep = 0;
    SubStepSigmaTable *table = nullptr;
    SubStepNodes *nodes = nullptr; // the nodes of the ion in the layer (null until the first need)

    // The passage's straggling memos, made at the first need and found again where other ions or
    // materials took their places since.
    MemoizedStraggling &Memos()
    {
        if (memos)
            memos->Refresh();
        else
            memos.emplace(*ion, steps->MassStripped(), *target, -1, *steps);
        return *memos;
    }

    // ln E of the last energy the table took (the energy sigma and the angle of a sub-step share it).
    double loggedE = -1, logE = 0;
    double Log(double E)
    {
        if (E != loggedE) {
            loggedE = E;
            logE = std::log(E);
        }
        return logE;
    }

    // Node j of the sigma table of the passage's sub-steps (the two paths from the node's energy share
    // its lookups). Out of line: a table of sub-steps that recur has its nodes, and the sub-steps then
    // only read them.
    [[gnu::noinline]] void FillSigmaNode(SubStepSigmaTable &table, int j)
    {
        const int i = j - SubStepSigmaTable::FirstNode;
        const double m = steps->MassStripped();
        const double t0 = table.t0, t1 = SubStepSigmaTable::Longer * t0;
        const SubStepNodes::Entrance &in = nodes->EntranceAt(j, *steps, *memos);
        const double e = in.path.E;
        double en0[3], en1[3];
        steps->EnergiesAlongPath(in.path, t0 / 2, 2, en0);
        steps->EnergiesAlongPath(in.path, t1 / 2, 2, en1);
        double s = -1, w = -1;
        if (en1[2] >= 0.9 * e && en1[2] >= NodesLow) {
            double s0, s1;
            ThinStepPairFromEntrance(*steps, *memos, m, e, in.stopping, in.term, t0, en0, t1, en1, s0, s1);
            if (s0 > 0 && s1 > 0) {
                s = s0 / std::sqrt(t0);
                w = s1 / (s0 * std::sqrt(SubStepSigmaTable::Longer));
            }
        }
        table.value[i] = s;
        table.widening[i] = w;
        table.known.Set(i);
    }

    // The path from E through t looked up (the range and the energies behind 0, t/2 and t).
    void LookUp(double E, double t)
    {
        steps->EnergiesAlongPath(E, t / 2, 2, energies, &range);
        pathE = E;
        pathT = t;
    }
};

namespace {
// The last Kept tables of type T asked for: the one that stands for the key (T::Stands), or the oldest
// taken over for it (T::Take), made at its first use.
template <class T, int Kept> struct LastTables
{
    std::unique_ptr<T> kept[Kept];
    int next = 0;

    template <class... Key> T &For(const Key &...key)
    {
        for (auto &k : kept)
            if (k && k->Stands(key...)) return *k;
        auto &slot = kept[next];
        next = (next + 1) % Kept;
        if (!slot) slot = std::make_unique<T>();
        slot->Take(key...);
        return *slot;
    }
};
} // namespace

// The sigma tables of the last few layers (and sub-step thicknesses) passed through, the nodes of the last
// few ions and layers (whatever the thickness), and the ingredients' energy floors and radiation lengths
// of the last few (ion Z and mass, material) pairs.
struct SubStepStraggling::Tables
{
    static constexpr int Kept = 16;
    LastTables<SubStepSigmaTable, Kept> sigma;
    LastTables<SubStepNodes, Kept> nodes;

    // What the floors of a pair depend on: the ion's Z and stripped mass, each slot's use, Z and mass.
    struct FloorsKey
    {
        int Z = -1;
        double m1 = 0;
        bool used[Compound::SlotCount] = {};
        int z[Compound::SlotCount] = {};
        double mass[Compound::SlotCount] = {};
        FloorsKey() = default;
        FloorsKey(int Z, double m1, const Compound &target) : Z(Z), m1(m1)
        {
            for (int i = 0; i < Compound::SlotCount; ++i) {
                used[i] = target.IsIngredientUsed(i);
                if (!used[i]) continue;
                z[i] = target.ingredients[i].Z;
                mass[i] = target.ingredients[i].mass;
            }
        }
        bool operator==(const FloorsKey &o) const
        {
            if (Z != o.Z || m1 != o.m1) return false;
            for (int i = 0; i < Compound::SlotCount; ++i)
                if (used[i] != o.used[i] || (used[i] && (z[i] != o.z[i] || mass[i] != o.mass[i]))) return false;
            return true;
        }
    };
    FloorsKey floorsKey[Kept];
    IngredientFloors floors[Kept];
    int nextFloors = 0;

    const IngredientFloors &FloorsFor(int Z, double m1, const Compound &target)
    {
        const FloorsKey key(Z, m1, target);
        for (int k = 0; k < Kept; ++k)
            if (floorsKey[k] == key) return floors[k];
        const int k = nextFloors;
        nextFloors = (nextFloors + 1) % Kept;
        floorsKey[k] = key;
        floors[k] = IngredientFloors(Z, m1, target);
        return floors[k];
    }
};

SubStepStraggling::SubStepStraggling() : passage_(std::make_unique<Passage>()), tables_(std::make_unique<Tables>())
{
}
SubStepStraggling::~SubStepStraggling() = default;

void SubStepStraggling::Begin(const Celement &ion, IonSlowingSteps &steps, Compound &target, double subStep)
{
    Passage &p = *passage_;
    p.ion = &ion;
    p.steps = &steps;
    p.target = &target;
    p.memos.reset();
    p.floors = nullptr;
    p.pathT = -1;
    p.subStep = subStep > 0 && std::isfinite(subStep) ? subStep : 0;
    p.table = nullptr;
    p.nodes = nullptr;
}

double SubStepStraggling::EnergyAfter(double E, double t)
{
    Passage &p = *passage_;
    p.pathT = -1;
    if (!(E > 0) || !(t > 0) || !std::isfinite(E) || !std::isfinite(t) || p.ion->Z <= 0)
        return p.steps->EnergyAfter(E, t);
    p.LookUp(E, t);
    // Behind a path that reaches the range the steps say what is left (0 or a rounding above it).
    return p.energies[2] > 0 ? p.energies[2] : p.steps->EnergyAfter(E, t);
}

double SubStepStraggling::Energy(double E, double t)
{
    Passage &p = *passage_;
    if (!(E > 0) || !(t > 0)) return 0.0;
    const double m = p.steps->MassStripped();
    if (!(E == p.pathE && t == p.pathT)) p.LookUp(E, t);
    p.Memos();
    if (p.subStep > 0 && t >= p.subStep && t <= SubStepSigmaTable::Longer * p.subStep &&
        p.energies[2] >= 0.9 * E && p.energies[2] >= NodesLow && E <= NodesHigh) {
        if (!p.table) p.table = &tables_->sigma.For(*p.memos, p.subStep);
        if (!p.nodes) p.nodes = &tables_->nodes.For(*p.memos);
        SubStepSigmaTable &table = *p.table;
        const double t0 = table.t0;
        const auto known = [&](int j) {
            const int i = j - SubStepSigmaTable::FirstNode;
            if (!table.known.Known(i)) p.FillSigmaNode(table, j);
            return i;
        };
        const auto sigma = [&](int j) { return table.value[known(j)]; };
        const auto widening = [&](int j) { return table.widening[known(j)]; };
        const double logE = p.Log(E);
        double s, w;
        if (CubicInLogEnergy(E, logE, EnergyNodes::Step, sigma, table.last, s) &&
            CubicInLogEnergy(E, logE, EnergyNodes::Step, widening, table.lastWidening, w))
            return s * std::sqrt(t) * (1 + (w - 1) * (t / t0 - 1) / (SubStepSigmaTable::Longer - 1));
    }
    return ThinStepStraggling(*p.steps, *p.memos, m, E, t, p.energies);
}

double SubStepStraggling::Angle(double E, double t)
{
    Passage &p = *passage_;
    if (!p.floors) p.floors = &tables_->FloorsFor(p.ion->Z, p.steps->MassStripped(), *p.target);
    const double range = p.pathT >= 0 && E == p.pathE ? p.range : -1;
    if (p.subStep > 0 && t >= p.subStep && t <= SubStepSigmaTable::Longer * p.subStep && t < range &&
        E >= NodesLow && E <= NodesHigh && p.ion->Z > 0 && OptionAngularStraggling() == 1) {
        if (!p.nodes) p.nodes = &tables_->nodes.For(p.Memos());
        SubStepNodes &nodes = *p.nodes;
        const auto node = [&](int j) {
            const int i = j - SubStepNodes::FirstNode;
            if (!nodes.angleKnown.Known(i)) {
                const double e = std::exp(j * EnergyNodes::Step);
                bool floored = false;
                for (int k = 0; k < Compound::SlotCount; ++k)
                    floored = floored || (p.target->IsIngredientUsed(k) && p.floors->floor[k] >= NodesLow);
                const double a = AngularStragglingIn(*p.ion, *p.steps, e, *p.target, 1.0, 1, 1e300, p.floors);
                nodes.angle[i] = !floored && a > 0 && a < MaximumAngle ? a : -1.0;
                nodes.angleKnown.Set(i);
            }
            return nodes.angle[i];
        };
        double a;
        if (CubicInLogEnergy(E, p.Log(E), EnergyNodes::Step, node, nodes.lastAngle, a))
            return std::min(MaximumAngle, a * std::sqrt(t));
    }
    return AngularStragglingIn(*p.ion, *p.steps, E, *p.target, t, -1, range, p.floors);
}

namespace {
constexpr int LateralSlices = 49;

// The ranges and ATIMA 1.2's angles of a unit path of the slices of the lateral spread, where they are smooth:
// at every LateralNodeStride-th slice energy (geometric from E down to the exit energy, so ln E is linear in
// the slice index) exactly, between them from the cubic in the slice index through the four nearest nodes.
constexpr int LateralNodeStride = 7;
constexpr int LateralNodes = LateralSlices / LateralNodeStride + 1;
static_assert(LateralSlices % LateralNodeStride == 0, "the last slice energy is a node");
// The least exit energy, as a fraction of the entrance energy, of a layer whose slices are interpolated.
constexpr double LateralInterpolatedExit = 0.5;

// ATIMA 1.2's angle (mrad) of a path of 1 mg/cm2 at e: the angle of a path t is its value times sqrt(t).
double Atima12AngleOfUnitPath(int Z, double m1, const Compound &target, const IngredientFloors &floors, double e)
{
    double sum = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!target.IsIngredientUsed(i)) continue;
        const double rate =
            Atima12AngularStragglingRateOfLength(Z, m1, floors.radiationLength[i], std::max(e, floors.floor[i]));
        sum += target.ingredients[i].massFraction * std::sqrt(rate) * (1000.0 / std::sqrt(2.0));
    }
    return sum;
}

// values[k] for k = 0 .. LateralSlices from those at the nodes (k a multiple of the stride): the Lagrange
// cubic through the four nearest nodes, its weights found once.
void FillBetweenNodes(double *values)
{
    struct Weights
    {
        int base[LateralSlices + 1];
        double w[LateralSlices + 1][4];
        Weights()
        {
            for (int k = 0; k <= LateralSlices; ++k) {
                base[k] = std::clamp(k / LateralNodeStride - 1, 0, LateralNodes - 4);
                const double u = double(k) / LateralNodeStride - base[k];
                for (int a = 0; a < 4; ++a) {
                    w[k][a] = 1.0;
                    for (int b = 0; b < 4; ++b)
                        if (b != a) w[k][a] *= (u - b) / (a - b);
                }
            }
        }
    };
    static const Weights weights;
    for (int k = 0; k <= LateralSlices; ++k) {
        if (k % LateralNodeStride == 0) continue;
        const double *node = values + weights.base[k] * LateralNodeStride;
        const double *w = weights.w[k];
        values[k] = w[0] * node[0] + w[1] * node[LateralNodeStride] + w[2] * node[2 * LateralNodeStride] +
                    w[3] * node[3 * LateralNodeStride];
    }
}
} // namespace

double Celement::LateralStraggling(double E, Compound &target, double t, int method) const
{
    return LateralStragglingOfSlices(*this, E, target, t, method, false);
}

double LateralStragglingOfSlices(const Celement &ion, double E, Compound &target, double t, int method,
                                 bool everySlice)
{
    const int Z = ion.Z;
    if (t <= 1e-20 || E <= 1e-20) return 0.0;
    const double range = ion.Range(E, target);
    double exitEnergy = t <= range ? ion.EnergyAfter(E, target, t) : 0.0;
    const bool stops = !(exitEnergy > 0);
    if (stops) {
        t = range;
        exitEnergy = E / 49.0;
    }
    if (t < 1e-10) return 0.0;
    target.UpdateFractions();
    const double floor = EnergyFromBeta(Z * target.meanZ * 0.007297352521 / 500.0);
    constexpr int Slices = LateralSlices;
    const double h = std::pow(E / exitEnergy, 1.0 / Slices);
    double energies[Slices + 1], ranges[Slices + 1];
    IonSlowingSteps steps(ion, target);
    const double density = target.density > 0 ? target.density : 1.0;
    const IngredientFloors floors(Z, steps.MassStripped(), target);
    // Slices of ATIMA 1.2's angles in a layer that keeps half of the energy, above every floor: the
    // ranges and the angles of a unit path from the nodes.
    bool interpolated = !everySlice && !stops && Z > 0 &&
                        (method == -1 ? OptionAngularStraggling() : method) == 1 &&
                        exitEnergy >= LateralInterpolatedExit * E && exitEnergy >= floor && std::isfinite(E);
    for (int i = 0; i < Compound::SlotCount && interpolated; ++i)
        interpolated = !target.IsIngredientUsed(i) || exitEnergy >= floors.floor[i];
    double unitAngles[Slices + 1];
    if (interpolated) {
        for (int k = 0; k <= Slices; k += LateralNodeStride) {
            energies[k] = k == Slices ? exitEnergy : E / std::pow(h, k);
            ranges[k] = steps.Range(energies[k]);
            unitAngles[k] = Atima12AngleOfUnitPath(Z, steps.MassStripped(), target, floors, energies[k]);
        }
        FillBetweenNodes(ranges);
        FillBetweenNodes(unitAngles);
    } else {
        for (int k = 0; k <= Slices; ++k) {
            energies[k] = k == Slices ? exitEnergy : E / std::pow(h, k);
            ranges[k] = steps.Range(energies[k]);
        }
    }
    double theta = 0.0, spread = 0.0;
    for (int k = 0; k < Slices; ++k) {
        const double thickness = (stops && k == Slices - 1) ? ranges[k] : ranges[k] - ranges[k + 1];
        double sliceTheta;
        if (interpolated) {
            sliceTheta = std::min(MaximumAngle, unitAngles[k] * std::sqrt(std::max(thickness, 0.0)));
        } else {
            // The slice's range is known unless the energy is raised to the floor.
            const double e = std::max(floor, energies[k]);
            sliceTheta = AngularStragglingIn(ion, steps, e, target, thickness, method,
                                             e == energies[k] ? ranges[k] : -1, &floors);
        }
        theta = std::sqrt(theta * theta + sliceTheta * sliceTheta);
        double tangent;
        if (theta >= MaximumAngle) {
            theta = MaximumAngle;
            tangent = 0.17577753780150776;
        } else {
            tangent = std::tan(theta / 1000.0);
        }
        spread += thickness / (100.0 * density) * tangent;
    }
    return spread;
}

// ---- shapes and samplers ------------------------------------------------------------------------------

distribution2P *LandauSampler = nullptr;
distribution2P *BellSampler = nullptr;
double LandauSamplerMean = 0.0;

double MoyalDensity(double x)
{
    return std::exp(-0.5 * (x + std::exp(-x))) * 0.3989422804014;
}

bool distribution::SetLandauShape(double w)
{
    const bool wide = w >= 1e-10;
    if (!wide) {
        SetRange(-4.4e-9, 4e-10);
        w = 1e-10;
    } else {
        SetRange(-44.0 * w, 4.0 * w);
    }
    const double d = 1.5 / std::max(1e-10, w);
    for (int i = 0; i <= n; ++i) values[i] = std::max(0.0, MoyalDensity(-Abscissa(i) * d) * d);
    ResetStatistics();
    return wide;
}

void BuildLandauSampler()
{
    if (!LandauSampler) LandauSampler = new distribution2P(2 * DistributionPointCount);
    distribution work(-44.0, 4.0, LandauSampler->n);
    for (int i = 0; i <= work.n; ++i) work.values[i] = std::max(0.0, MoyalDensity(-work.Abscissa(i)));
    work.ResetStatistics();
    LandauSampler->Build(-44.0, 4.0, 3, false, work);
    LandauSamplerMean = work.Mean();
}

void BuildBellSampler()
{
    if (!BellSampler) BellSampler = new distribution2P(DistributionPointCount);
    distribution work(-1.0, 1.0, BellSampler->n);
    work.SetBell(-1.0, 1.0);
    BellSampler->Build(-1.0, 1.0, 2, false, work);
}

double RandomLandauEnergy(double E, double sigma)
{
    if (sigma < 1e-10) return E;
    if (!LandauSampler) BuildLandauSampler();
    return E + LandauSampler->Random() * sigma / 1.5 - LandauSamplerMean * sigma;
}

double RandomBellInRange(double a, double b)
{
    if (!BellSampler) BuildBellSampler();
    const double x = BellSampler->Random();
    double lo = a, hi = b;
    if (a > b) std::swap(lo, hi);
    if (a == b) hi = a + 0.1;
    return lo + (hi - lo) / 2.0 * (1.0 + x);
}
