// Secondary reactions as the transport of one fragment sees them: the
// enhancement factors of fragments made in two steps inside the thick target,
// and the lists of the production blocks (the first three reaction materials
// behind the stripper): the fragments that reached each block (primaries) and
// the products made there from them.
//
// A cache that was never computed answers the factor 1 for every nucleus.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"

#include <memory>
#include <unordered_map>
#include <vector>

class QObject;

// Enhancement factors of secondary reactions in the target, per nucleus and
// as functions of the target thickness (mg/cm2 along the path), in the order
// they were stored, with the key: the settings they were computed for (beam,
// target material with the extended thickness, point count, mechanism,
// cross-section models and filter). Every revalidation that finds a change
// clears the entries and keys the cache to the current settings, so entries
// always belong to the key. Kind 1 serves transmission runs, kind 0 the
// optimum-target scan and the fragment-output plot.
class SecondaryReactionCache
{
public:
    // Entries 0..20000.
    static constexpr int Capacity = 20001;

    bool allocated = false;
    int validity = 0; // code of the last Revalidate
    int kind = 0;
    Cproj keyBeam{18, 22, 18, 50, 1, 1};
    Compound keyMaterial{73, 100, 0};
    int keyPoints = 0, keyHalfPoints = 0;
    int keyMechanism = -1; // -1 never keyed, -777 made bad
    int keyCrossSection = 0, keyCrossSectionSR = 0;
    ReactionFilter keyFilter = {0, 0, 0, 4, 5, 5, 5, 5};

    explicit SecondaryReactionCache(int kind = 0) : kind(kind) {}

    // 1 when the key matches the current settings, else the code of the
    // first difference: -1 mechanism, -2 point count, -3 beam nucleus, -4
    // target material, -5 / -6 beam energy below 0.9 / above 1.1 times the
    // key's, -7 (kind 1) target thinner than 0.95 times the thickness the
    // factors were computed for, -8 target thicker than the key thickness, -9
    // fragmentation model, -10 model of the secondary steps, -21..-28 the
    // filter field 1..8. Without options, beam or target nothing can be
    // compared: 1.
    int Validity() const;
    // Stores Validity in `validity`; when negative clears the entries and
    // takes a new key. Returns the code.
    int Revalidate();
    // Keys the cache to the current settings; the key material takes the
    // target's thickness along the path times the extension factor.
    void TakeKey();

    // The factor of the nucleus at the current target thickness (extrapolated
    // beyond the grid through its end and middle points), at least 1; exactly
    // 1 when the nucleus is not cached.
    double Factor(const Celement &nucleus, bool revalidate = false);
    // The same for entry i; -777 for an index outside 0..Last().
    double FactorAt(int i) const;
    // The factor distribution of entry i, or null.
    const distribution *FactorDistribution(int i) const;
    // The nucleus of entry i, or null.
    const Celement *Nucleus(int i) const;
    // The entry of the nucleus (same Z and A): -1 when the cache is empty,
    // -2 when the nucleus is absent.
    int Find(const Celement &nucleus, bool revalidate = false);
    // Revalidates, then stores a copy of the factor distribution and returns
    // the entry's index; an existing entry keeps its factor. -2 when the
    // cache is full. A factor whose first two values are exactly 1 while the
    // third and fourth exceed 1 (a first step too thin to show the rise) gets
    // its second value from the parabola through points 0, 2 and 3.
    int Store(const Celement &nucleus, const distribution &factor);
    // A factor constant over the key thickness.
    int Store(const Celement &nucleus, double factor);
    // Index of the last entry, -1 when empty.
    int Last() const { return int(nuclei.size()) - 1; }
    bool BuiltFor(int mechanism) const { return keyMechanism >= 0 && keyMechanism == mechanism; }
    // Deletes every entry; the key stays.
    void ClearEntries();
    // Clears (when allocated) and makes room for the entries.
    void Allocate();
    // Deletes every entry and spoils the key (mechanism -777).
    void MakeBad();
    // Deletes every entry and keys the cache to the current settings.
    void ClearAndRekey();
    // Back to a fresh cache: no entries, never keyed.
    void Clear();

    // Computes factors. type 0: the current fragment, candidates selected by
    // the filter's mode of type 0; 1: a region, every candidate stored,
    // parent-daughter steps filtered; 2: as 0 without thickness extension,
    // with the report "contribution.txt" and ContributionList. `material` is
    // put into the target for the time of the computation; `start` (type 1,
    // default the beam) widens the region towards heavier nuclei, `fragment`
    // (type 1, default the current fragment) is its lower corner. `count`
    // receives the number of candidates. Returns the size of the candidate
    // rectangle, or -1 when stopped (the cache is then cleared and spoiled,
    // and the stop flag stays raised).
    int Calculate(QObject *parent, const Compound &material, int type, int &count,
                  const Celement *start = nullptr, const Celement *fragment = nullptr);

private:
    std::vector<Celement> nuclei;
    std::vector<std::unique_ptr<distribution>> factors;
    std::unordered_map<int, int> index; // key Z * 1000 + N -> entry
};

// The secondary-reaction work distributions over the thickness (five each:
// total output, primary output, secondary output, lost, output without
// corrections): those of the fragment of interest and the sums over all
// nuclei of the last computation. Null before InitSecondaryReactionWork.
constexpr int SecondaryWorkCount = 5;
extern distribution *FragmentOutput[SecondaryWorkCount];
extern distribution *AllNucleiOutput[SecondaryWorkCount];
// Makes the work distributions on [0, 1] with SecondaryReactionPoints / 2
// intervals; with makeCaches the two caches start fresh as well.
void InitSecondaryReactionWork(bool makeCaches);
// Frees the work distributions; with releaseCaches the caches are cleared.
void ReleaseSecondaryReactionWork(bool releaseCaches);

// The contributions of the candidates of the last type-2 computation into
// its fragment (as cross sections, error 0, reaction code 0).
extern std::vector<Ccross> ContributionList;

// Writes "contribution.txt" into the working folder: the nuclei that feed
// the current fragment through secondary reactions in the target (rows only
// for a positive contribution) and the fragment's outputs behind the target.
// Arrays of `count` entries. Returns 1, or 0 when the file cannot be opened.
int WriteContributionReport(int count, const int *N, const int *Z, const double *contribution,
                            const double *total, const double *uncorrected, const double *relation);

// One nucleus of a secondary-reaction computation in the target. Entry 0
// is the beam. Sigma is its production cross section from the beam (mb; the
// total abrasion-fission one for the fission mechanisms), SigmaDirect the
// direct one, R its reaction cross section in the target material (mb). The
// outputs per beam particle at the current depth: T total, B primary (made
// directly from the beam), S secondary, D lost primary, L secondary lost in
// the last step, F contribution into the fragment, P uncorrected (Sigma times
// the depth in atoms per mb).
struct SecondaryReactionEntry
{
    int Z = 0, N = 0;
    double SigmaDirect = 0, Sigma = 0, R = 0;
    double T = 0, B = 0, S = 0, D = 0, L = 0, F = 0, P = 0;
};

// Cross section (mb) of making entry i from entry u taken as the projectile.
using SecondaryCrossSection = double (*)(const std::vector<SecondaryReactionEntry> &entries, int u, int i,
                                         void *context);

// Advances the chain to the depth K (atoms per mb) in steps of J: the
// primary outputs by the two-member solution
//   B(i) = Sigma(i) (exp(-K R(i)) - exp(-K R0)) / (R0 - R(i)),
// the secondary outputs by the production, within one step, from every
// entry u of the total output at the previous depth (only daughters at most
// one proton and two neutrons above u; cross sections of 1e-80 mb or less
// are ignored), less the secondary output's own losses in the step. The
// contributions into the entry `fragment` (-1: none) are summed into F of
// their parents. `accept` (may be null) filters the parent-daughter steps.
// Returns false when `stop` was raised (polled every hundred parents).
using SecondaryStepFilter = bool (*)(const SecondaryReactionEntry &u, const SecondaryReactionEntry &i,
                                     void *context);
bool AdvanceSecondaryReactions(std::vector<SecondaryReactionEntry> &entries, double K, double J, int fragment,
                               SecondaryCrossSection crossSection, SecondaryStepFilter accept, void *context,
                               const volatile unsigned char *stop = nullptr);

// The enhancement factor of an entry (index i) at the current depth: T / B
// when 1e-130 < B < T, else 1; where the entry's production cross section
// includes more than the direct one (0 < SigmaDirect < Sigma), the excess
// over 1 is scaled to the direct cross section.
double SecondaryEnhancement(const SecondaryReactionEntry &entry, int i);

// The two caches and the selector (0 or 1) of the one in use.
extern SecondaryReactionCache SecondaryReactionCaches[2];
extern int SecondaryCacheSelector;
SecondaryReactionCache &CurrentSecondaryReactionCache();
