/*
 * Keeps enhancement factors of nuclei as functions of target thickness and supplies the depth-step
 * calculation behind them. A cache remembers the settings its entries belong to; Store compares
 * these with the current ones first, lookups do so on request, and a difference empties the cache
 * before it is keyed anew. AdvanceSecondaryReactions carries a list of nuclei one step deeper per
 * call, and SecondaryEnhancement turns the outputs reached into a factor. The caches read the
 * global options, beam and target block, so these must be set before a key can be taken.
 */
#include "reactions/secondary_reactions.h"

#include "core/distributions/math_helpers.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"

#include <algorithm>
#include <cmath>

// The slot is not the kind: slot 0 holds the cache of kind 1, slot 1 that of kind 0.
SecondaryReactionCache SecondaryReactionCaches[2] = {SecondaryReactionCache(1), SecondaryReactionCache(0)};
int SecondaryCacheSelector = 0;
distribution *FragmentOutput[SecondaryWorkCount] = {};
distribution *AllNucleiOutput[SecondaryWorkCount] = {};
std::vector<Ccross> ContributionList;

namespace {
// Unique while N stays below 1000: Z=50, N=70 gives 50070.
int Key(const Celement &nucleus)
{
    return nucleus.Z * 1000 + nucleus.N;
}

const Compound *TargetMaterialNow()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

const ReactionFilter &FilterOfMechanism(int mechanism)
{
    return mechanism == 0 ? FragmentationReactionFilter : FissionReactionFilter;
}

// The factor of a distribution at thickness x: beyond the grid along the line
// through its end point and middle point, at least 1.
double FactorValue(const distribution &factor, double x)
{
    return std::max(factor.ValueExtrapolated(x, 3, false, false), 1.0);
}
} // namespace

// Changes nothing. The tests stop at the first difference, so one code can hide others; the null
// test must stay first because the later lines dereference all three pointers.
int SecondaryReactionCache::Validity() const
{
    const Compound *target = TargetMaterialNow();
    if (!OptionsRecord || !Projectile || !target) return 1;
    if (OptionsRecord->Reaction != keyMechanism) return -1;
    if (SecondaryReactionPoints != keyPoints) return -2;
    if (Projectile->Z != keyBeam.Z || Projectile->A != keyBeam.A) return -3;
    if (!target->IsSameMaterial(keyMaterial)) return -4;
    if (Projectile->energy < 0.9 * keyBeam.energy) return -5;
    if (Projectile->energy > 1.1 * keyBeam.energy) return -6;
    const double e = target->Thickness(3), f = keyMaterial.Thickness(3);
    const double d = ThicknessExtensionFactor(keyPoints);
    if (kind == 1 && e < f / (d * d) * 0.95) return -7;
    if (e > f) return -8;
    if (OptionsRecord->CrossSection != keyCrossSection) return -9;
    if (OptionsRecord->CrossSectionSR != keyCrossSectionSR) return -10;
    // Negative results of Compare are shifted clear of the codes above: -3 becomes -23.
    const int filter = FilterOfMechanism(keyMechanism).Compare(keyFilter);
    return filter < 0 ? filter - 20 : 1;
}

int SecondaryReactionCache::Revalidate()
{
    validity = Validity();
    // Old factors left under a new key would pass later tests, so both steps belong together. The
    // returned code still names the change although the key has been renewed.
    if (validity < 0) {
        ClearEntries();
        TakeKey();
    }
    return validity;
}

void SecondaryReactionCache::TakeKey()
{
    const Compound *target = TargetMaterialNow();
    // Without all three the old key stays, even when ClearAndRekey has just removed the entries.
    if (!OptionsRecord || !Projectile || !target) return;
    const double d = ThicknessExtensionFactor(SecondaryReactionPoints);
    keyMaterial = *target;
    // Set along the path (the tilted form of the target's unit), so that the
    // key thickness is d times the target's thickness whatever the tilt.
    const int unit = target->Unit() | 2;
    keyMaterial.SetThickness(target->Thickness(unit) * d, unit);
    keyBeam = *Projectile;
    keyPoints = SecondaryReactionPoints;
    keyHalfPoints = SecondaryReactionPoints / 2;
    keyMechanism = OptionsRecord->Reaction;
    keyCrossSection = OptionsRecord->CrossSection;
    keyCrossSectionSR = OptionsRecord->CrossSectionSR;
    keyFilter = FilterOfMechanism(keyMechanism);
}

double SecondaryReactionCache::Factor(const Celement &nucleus, bool revalidate)
{
    const int i = Find(nucleus, revalidate);
    return i >= 0 ? FactorValue(*factors[i], BlockThickness(TargetBlock)) : 1.0;
}

double SecondaryReactionCache::FactorAt(int i) const
{
    return i >= 0 && i <= Last() ? FactorValue(*factors[i], BlockThickness(TargetBlock)) : -777.0;
}

const distribution *SecondaryReactionCache::FactorDistribution(int i) const
{
    return i >= 0 && i <= Last() ? factors[i].get() : nullptr;
}

// The pointer leads into the vector and dies when a Store makes it grow; pointers from
// FactorDistribution survive that, since each distribution is owned separately.
const Celement *SecondaryReactionCache::Nucleus(int i) const
{
    return i >= 0 && i <= Last() ? &nuclei[i] : nullptr;
}

int SecondaryReactionCache::Find(const Celement &nucleus, bool revalidate)
{
    if (!allocated) Allocate();
    if (revalidate) Revalidate();
    if (nuclei.empty()) return -1;
    const auto it = index.find(Key(nucleus));
    return it == index.end() ? -2 : it->second;
}

int SecondaryReactionCache::Store(const Celement &nucleus, const distribution &factor)
{
    // Revalidating before the append keeps a new factor from joining entries of older settings.
    const int found = Find(nucleus, true);
    if (Last() > Capacity - 1) return -1;
    if (found >= 0) return found;
    if (Last() == Capacity - 1) return -2;
    auto copy = std::make_unique<distribution>(factor);
    distribution &f = *copy;
    if (f.n >= 3 && f.values[0] == 1 && f.values[1] == 1 && f.values[2] > 1 && f.values[3] > 1) {
        const double v = InterpolateQuadratic(f.Abscissa(0), f.values[0], f.Abscissa(2), f.values[2],
                                              f.Abscissa(3), f.values[3], f.Abscissa(1));
        // With abscissas 0, 1, 2, 3 and values 1, 1, 1.04, 1.09 the parabola gives 1.01, which is
        // taken. With 1.02 as third value it gives 0.99, which is rejected, and the second value
        // stays 1.
        if (v > 1 && v < f.values[2]) {
            f.values[1] = v;
            f.ResetStatistics();
        }
    }
    nuclei.push_back(nucleus);
    factors.push_back(std::move(copy));
    // Set after both push_backs, so that Last() is the position shared by nucleus and factor.
    index[Key(nucleus)] = Last();
    return Last();
}

int SecondaryReactionCache::Store(const Celement &nucleus, double factor)
{
    Find(nucleus, true); // keys a fresh cache before its thickness is read
    // The lower bounds keep a nonempty range and at least one interval when the key has no
    // thickness or points.
    distribution constant(0, std::max(keyMaterial.Thickness(3), 1e-5), std::max(keyHalfPoints, 1), "trans",
                          "***");
    for (int i = 0; i <= constant.n; ++i) constant.values[i] = factor;
    constant.ResetStatistics();
    return Store(nucleus, constant);
}

void SecondaryReactionCache::ClearEntries()
{
    nuclei.clear();
    factors.clear();
    index.clear();
}

void SecondaryReactionCache::Allocate()
{
    if (allocated) ClearEntries();
    nuclei.reserve(64);
    factors.reserve(64);
    allocated = true;
}

void SecondaryReactionCache::MakeBad()
{
    // A negative mechanism makes BuiltFor answer false, and its mismatch with the selected
    // mechanism makes the next Revalidate take a new key.
    keyMechanism = -777;
    ClearEntries();
}

void SecondaryReactionCache::ClearAndRekey()
{
    ClearEntries();
    TakeKey();
}

void SecondaryReactionCache::Clear()
{
    *this = SecondaryReactionCache(kind);
}

void InitSecondaryReactionWork(bool makeCaches)
{
    if (makeCaches)
        for (SecondaryReactionCache &cache : SecondaryReactionCaches) cache.Clear();
    // The grid is fixed here; a later change of SecondaryReactionPoints reaches these
    // distributions only through another call.
    const int H = SecondaryReactionPoints / 2;
    for (int k = 0; k < SecondaryWorkCount; ++k) {
        delete FragmentOutput[k];
        delete AllNucleiOutput[k];
        FragmentOutput[k] = new distribution(0, 1, H, "trans", "***");
        AllNucleiOutput[k] = new distribution(0, 1, H, "trans", "***");
    }
    InitLevel = std::max(InitLevel, 8);
}

void ReleaseSecondaryReactionWork(bool releaseCaches)
{
    for (int k = 0; k < SecondaryWorkCount; ++k) {
        delete FragmentOutput[k];
        delete AllNucleiOutput[k];
        // Both this function and InitSecondaryReactionWork delete what they find, so the pointers
        // must not keep freed addresses.
        FragmentOutput[k] = AllNucleiOutput[k] = nullptr;
    }
    if (releaseCaches)
        for (SecondaryReactionCache &cache : SecondaryReactionCaches) cache.Clear();
}

SecondaryReactionCache &CurrentSecondaryReactionCache()
{
    return SecondaryReactionCaches[SecondaryCacheSelector == 1 ? 1 : 0];
}

namespace {
// The denominator of a two-member solution; 10 where the two reaction cross
// sections coincide (the numerator is then 0 to the same order).
double Denominator(double a, double b)
{
    return std::abs(a - b) < 1e-10 ? 10.0 : a - b;
}
} // namespace

// One call is one step: K must already include J, and S, T and F must carry over from the previous
// depth. B and D are recomputed from K alone, whereas S grows step by step and F is added to
// without being reset.
bool AdvanceSecondaryReactions(std::vector<SecondaryReactionEntry> &entries, double K, double J, int fragment,
                               SecondaryCrossSection crossSection, SecondaryStepFilter accept, void *context,
                               const volatile unsigned char *stop)
{
    if (entries.empty()) return true;
    const int n = int(entries.size());
    const double R0 = entries[0].R;
    SecondaryReactionEntry &beam = entries[0];
    beam.B = std::exp(-K * R0);
    beam.D = 1 - beam.B;
    for (int i = 1; i < n; ++i) {
        SecondaryReactionEntry &e = entries[i];
        const double q = Denominator(R0, e.R);
        // The product of the first two factors equals exp(-K R) - exp(-K R0), which has the sign
        // of R0 - R, so the quotient is positive whichever is larger.
        e.B = std::abs((1 - std::exp(-K * (R0 - e.R))) * std::exp(-K * e.R) * e.Sigma / q);
        e.D = R0 > 0 ? e.Sigma * (1 - std::exp(-K * R0)) / R0 - e.B : 0.0;
    }
    // Taken before new production enters S, because losses of nuclei made within this step are
    // already in the formula for t. With R=2000 and J=1e-4, 1 - exp(-0.2), about 18 %, of S is
    // lost.
    for (SecondaryReactionEntry &e : entries) e.L = e.S * (1 - std::exp(-e.R * J));

    bool stopped = false;
    // The totals of the previous depth feed this step.
    std::vector<double> previous(n);
    for (int u = 0; u < n; ++u) previous[u] = entries[u].T;
    // Starts at 1 because the beam's direct products are already in B; the beam as a parent would
    // count them twice.
    for (int u = 1; u < n && !stopped; ++u) {
        // First polled at u=100, so shorter lists run through. After a stop S has gained only from
        // the parents handled so far, and the closing loop still runs on it.
        if (u % 100 == 0 && stop && *stop) {
            stopped = true;
            break;
        }
        if (previous[u] < 1e-99) continue;
        const SecondaryReactionEntry &parent = entries[u];
        for (int i = 0; i < n; ++i) {
            SecondaryReactionEntry &e = entries[i];
            // A parent with Z=50, N=70 reaches up to Z=51, N=72. The parent itself passes this
            // test, so excluding it is left to accept or crossSection.
            if (e.Z > parent.Z + 1 || e.N > parent.N + 2) continue;
            if (accept && !accept(parent, e, context)) continue;
            const double s = crossSection(entries, u, i, context);
            // The negated form drops NaN as well.
            if (!(s > 1e-80)) continue;
            const double q = Denominator(e.R, parent.R);
            const double t =
                std::abs((1 - std::exp(-J * (e.R - parent.R))) * std::exp(-e.R * J) * s / q) * previous[u];
            e.S += t;
            // Credited to the parent, so that F tells which nuclei feed the fragment.
            if (i == fragment) entries[u].F += t;
        }
    }
    for (int i = 0; i < n; ++i) {
        SecondaryReactionEntry &e = entries[i];
        e.S -= e.L;
        e.T = e.S + e.B;
        e.P = i == 0 ? 1.0 : e.Sigma * K;
    }
    return !stopped;
}

// T=0.012 and B=0.010 give 1.2; with Sigma=3 and SigmaDirect=2 the excess 0.2 becomes 0.3 and the
// factor 1.3.
double SecondaryEnhancement(const SecondaryReactionEntry &entry, int i)
{
    double factor = entry.B > 1e-130 && entry.B < entry.T ? entry.T / entry.B : 1.0;
    if (i >= 1 && entry.SigmaDirect > 0 && entry.SigmaDirect < entry.Sigma)
        factor = (factor - 1) * entry.Sigma / entry.SigmaDirect + 1;
    return factor;
}
