/*
 * Estimates how strongly a nucleus is excited after a beam nucleus has lost nucleons to a target,
 * and climbs from a fragment back towards the heavier prefragment it evaporated from. SetReaction
 * turns the two radii into tables over impact parameter; EvaluateAt inverts them for a mass number
 * and leaves surface, friction and chord values in the model, from which MeanExcitation and
 * AbrasionCS work. The other excitation models write their shape into the shared distribution
 * excitation, which thermalization and the temperature limit then reshape in place, so a shape has
 * to be filled before it is reshaped. FindPrefragment wraps the climb in SearchPrefragment and,
 * inside a PrefragmentSearchScope, reuses earlier answers; methods that change model state report
 * this through Touched so that a wrong answer is not kept.
 */
#include "reactions/prefragment_model.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

// Both models are owned by CreatePrefragmentModels and ReleasePrefragmentModels and are null
// before the first call and after release.
PrefragmentModel *MainPrefragmentModel = nullptr;
PrefragmentModel *ReferencePrefragmentModel = nullptr;

namespace {

constexpr double FourPi = 12.566370614359172;
constexpr int GeometryIntervals = 100;
constexpr int PickupIntervals = 256;
constexpr int LinearMode = 1;
constexpr int ThreePointMode = 3;

// The scopes of kept prefragment searches (PrefragmentSearchScope).
std::atomic<uint64_t> SearchScopeCount{0};
// Nesting depth on this thread. Only the outermost scope draws a serial from the shared counter,
// so inner scopes go on using the outer one's kept answers, and the atomic increment gives two
// threads different serials.
thread_local int SearchScopeDepth = 0;
thread_local uint64_t SearchScopeSerial = 0; // 0: no scope

Compound *TargetBlockMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

// A Gaussian of the given mean and width on [max(0.001, mean - 7w), mean + 3w].
void SetExcitationGaussian(distribution &d, double mean, double sigma)
{
    // The floor keeps the range from collapsing: with mean 5 and width 0 the grid runs from 4.9993
    // to 5.0003.
    sigma = std::max(sigma, 1e-4);
    d.SetGaussianInRange(std::max(0.001, mean - 7 * sigma), mean + 3 * sigma, mean, sigma);
}

// Carries d to the new abscissae newX (one per point) and back onto a uniform grid over their span.
void MoveAbscissae(distribution &d, std::vector<double> &newX)
{
    // The curve is copied first because d itself receives the new range below and is then filled
    // from the copy.
    distribution2 moved(d);
    bool rising = true;
    // Equal neighbours or a NaN count as not rising. Strictly rising abscissae are a one-to-one
    // change of variable; a folded set such as 1, 3, 2 has its points placed as they are and then
    // sorted.
    for (size_t i = 1; i < newX.size(); ++i)
        if (!(newX[i] > newX[i - 1])) rising = false;
    if (rising)
        moved.ChangeVariable(newX.data(), 1, nullptr, false);
    else {
        moved.SetXValues(newX.data());
        moved.SortByX();
    }
    moved.UpdateRange();
    double lo = *std::min_element(newX.begin(), newX.end());
    double hi = *std::max_element(newX.begin(), newX.end());
    // If all points landed on one abscissa, the span is widened so that the uniform grid still has
    // a step.
    if (!(hi > lo)) hi = lo + 1e-4;
    d.SetRange(lo, hi);
    moved.ResampleOntoUniform(d, LinearMode, false, true, false);
    d.ReplaceNegatives();
    d.ResetStatistics();
}

} // namespace

// ---------------------------------------------------------------------------
// Pick-up table

PickupExcitationTable::PickupExcitationTable()
{
    for (distribution *&d : holes) d = new distribution(0, 1, PickupIntervals);
}

PickupExcitationTable::~PickupExcitationTable()
{
    for (distribution *d : holes) delete d;
}

// holes[k - 1] describes k holes and is made by folding the shape for k - 1 with the one-hole
// shape, so the entries must be built in rising order.
void PickupExcitationTable::Build(double emax)
{
    Emax = emax;
    distribution &one = *holes[0];
    one.SetRange(0, Emax);
    // A straight line from 1 at zero energy down to 0.001 at Emax, which keeps the last point
    // above zero.
    for (int i = 0; i <= one.n; ++i) one.values[i] = 1 - 0.999 * one.Abscissa(i) / Emax;
    one.ResetStatistics();
    for (int k = 2; k <= 6; ++k) {
        distribution &d = *holes[k - 1];
        // The range doubles per hole (2, 4, 8, 16, 32 times Emax), which is at least the k * Emax
        // that a sum of k energies can reach; the surplus tail is cut off below.
        d.SetRange(0, std::pow(2.0, k - 1) * Emax);
        distribution single(one); // an input may not appear twice: the convolution moves its inputs
        distribution *inputs[2] = {holes[k - 2], &single};
        ConvolveSet(d, 2, inputs, LinearMode, false, 1);
        // A first point of zero is replaced by continuing the next two geometrically: values 2 and
        // 4 at points 1 and 2 give 2 * 2 / 4 = 1 at point 0.
        if (d.values[0] == 0 && d.n >= 2 && d.values[2] != 0)
            d.values[0] = std::max(0.0, d.values[1] * d.values[1] / d.values[2]);
        // Cut behind the maximum where the values rise again or reach 0.
        const int top = d.MaxIndex();
        for (int i = top + 1; i <= d.n; ++i) {
            if (d.values[i] <= 0 || d.values[i] > d.values[i - 1]) {
                // The first offending point becomes the new upper end. The loop must stop here,
                // since resampling has changed what the indices mean.
                d.ResampleRange(0, d.Abscissa(i), LinearMode, false);
                break;
            }
        }
        d.ResetStatistics();
    }
    // Means and variances of independent holes add up, so the six-hole mean is divided by 6 and
    // its width by the square root of 6. Fill scales both back up for any larger number of holes.
    meanPerHole = holes[5]->Mean() / 6;
    widthPerHole = holes[5]->Sigma() / 2.449489742783178;
    built = true;
}

// One or two holes copy the tabulated shape, three or more use the Gaussian with scaled mean and
// width, and none gives a rectangle at almost zero energy. The table is kept for one depth at a
// time, so changing emax rebuilds it.
void PickupExcitationTable::Fill(int n, double emax, distribution &out)
{
    if (!built || emax != Emax) Build(emax);
    if (n < 1) {
        out.SetRectangle(1e-4, 0);
    } else if (n <= 2) {
        out.SetRange(0, n * Emax);
        const distribution &source = *holes[n - 1];
        for (int i = 0; i <= out.n; ++i) {
            const double x = out.Abscissa(i);
            // out has its own grid and the source may have been cut short of n * Emax, so values
            // are interpolated and set to zero beyond the source's end.
            out.values[i] =
                x <= source.MaxX() ? std::max(0.0, source.Interpolate(x, ThreePointMode, true)) : 0;
        }
    } else {
        SetExcitationGaussian(out, n * meanPerHole, std::sqrt(double(n)) * widthPerHole);
    }
    out.ResetStatistics();
}

// ---------------------------------------------------------------------------
// Model

// The kept answers of the prefragment search (see FindPrefragment). While a
// search is recorded, the model's last evaluation may change only through
// plain mean excitations (not forced, not filled, checked, not thermalized),
// whose masses are traced; anything else touching the model makes the
// answer one that is not kept.
struct PrefragmentModel::SearchMemo
{
    // The eight values and their order are those of ReadState and WriteState; all three have to
    // change together.
    static constexpr int StateCount = 8;
    // 29 scalar inputs followed by one switch per decay channel, filled in the same order by
    // FindPrefragment. A new setting that the search reads has to be added there and counted here.
    static constexpr int Inputs = 29 + DecayChannelCount;
    using Key = std::array<double, Inputs>;
    struct Entry
    {
        uint64_t serial = 0;
        Key key{};
        double answer = 0;
        double before[StateCount] = {}; // the model's last evaluation before the search
        double after[StateCount] = {};  // and after it
        std::vector<double> trace;      // the masses of its plain mean excitations, in order
        // In order: PathProbability, PathFactor, PrefragmentCS, WeightedPrefragmentCS and
        // PrefragmentExcitation.
        double results[5] = {};
        Celement result;
        SCelement previous{1, 0, 0};
    };
    // The kept answers of the present scope by nucleus (Z * 1000 + N), a few
    // per nucleus (other settings or starts), the oldest given up first.
    static constexpr size_t PerNucleus = 4, Nuclei = 8192;
    std::unordered_map<int, std::vector<Entry>> entries;
    // The scope whose answers the map holds; a search under another serial empties the map first.
    uint64_t serial = 0;
    bool recording = false;
    bool keepable = true;
    // Above zero while a traced MeanExcitation runs, so that the Touched calls made inside it do
    // not spoil the recording.
    int plainDepth = 0;
    std::vector<double> trace;
};

// Called at the start of methods that change the model's state. During a recording, a change made
// outside a traced evaluation could not be replayed later, so the answer is marked as not to be
// kept.
void PrefragmentModel::Touched()
{
    if (searchMemo && searchMemo->recording && searchMemo->plainDepth == 0) searchMemo->keepable = false;
}

// The settings are borrowed and not deleted here, so they must outlive the model. The tables get a
// provisional range of 0 to 1 and hold no geometry until SetReaction has run.
PrefragmentModel::PrefragmentModel(ExcitationSettings *settings_) : settings(settings_)
{
    excitation = new distribution(0, 1, GeometryIntervals, "excitation");
    pickupTable = new PickupExcitationTable();
    projectile = new Cproj(18, 22, 18, 50, 1000, 0);
    target = new Compound(14, 0, 0);
    abradedMass = new distribution(0, 1, GeometryIntervals, "fireball - F");
    excessSurface = new distribution(0, 1, GeometryIntervals, "fireball - S");
    chordP = new distribution(0, 1, GeometryIntervals, "fireball - ChP");
    chordT = new distribution(0, 1, GeometryIntervals, "fireball - ChT");
}

PrefragmentModel::~PrefragmentModel()
{
    // The memo and the two nuclei are created on first use by a search, so these pointers may
    // still be null, which delete accepts.
    delete searchMemo;
    delete prefragment;
    delete previous;
    delete excitation;
    delete pickupTable;
    delete projectile;
    delete target;
    delete abradedMass;
    delete excessSurface;
    delete chordP;
    delete chordT;
}

int PrefragmentModel::ProjectileA() const
{
    return projectile->A;
}

// Compares the model's own copies of beam and target with the present globals; a global that is
// null counts as unchanged. The two settings compared are those SetReaction took a snapshot of.
bool PrefragmentModel::IsValid() const
{
    const Compound *material = TargetBlockMaterial();
    if (Projectile && !Projectile->IsSameNucleus(*projectile)) return false;
    if (material && !material->IsSameMaterial(*target)) return false;
    return settings->GeomAA_Correction == geometrySnapshot &&
           settings->Thermalization == thermalizationSnapshot;
}

void PrefragmentModel::Rebuild()
{
    // A missing global leaves the stored copy in place, and the tables are then rebuilt from that
    // copy.
    if (const Compound *material = TargetBlockMaterial()) *target = *material;
    if (Projectile) *projectile = *Projectile;
    SetReaction(*projectile, *target);
}

void PrefragmentModel::SetReaction(const Cproj &beam, const Compound &material)
{
    Touched();
    // Rebuild passes the members themselves, so the address test avoids assigning an object to
    // itself.
    if (&beam != projectile) *projectile = beam;
    if (&material != target) *target = material;
    Rp = projectile->HalfDensityRadius();
    Rt = Celement(*target).HalfDensityRadius();
    // The snapshots must be taken before BuildTables, which reads geometrySnapshot.
    geometrySnapshot = settings->GeomAA_Correction;
    thermalizationSnapshot = settings->Thermalization;
    BuildTables();
}

// For impact parameter b, P is the share of the projectile that is cut away and F the correction
// to its surface; ChP and ChT receive the path lengths through both nuclei. Beyond Rp + Rt
// everything stays zero. Equal radii of 4 at b = 4 give P of about 0.39, so a beam of mass 40
// loses about 15.6 nucleons.
void PrefragmentModel::OverlapGeometry(double b, double &P, double &F, bool &central)
{
    Touched();
    P = F = 0;
    ChP = ChT = 0;
    central = false;
    // beta runs from 0 for a head-on collision to 1 for a grazing one, where e1, and with it P and
    // F, becomes zero.
    const double nu = Rp / (Rp + Rt), mu = Rt / Rp, beta = b / (Rp + Rt);
    const double e1 = (1 - beta) / nu, f = e1 * e1, e = f * e1;
    const double root = std::sqrt(1 - nu);
    const double m = (1 / mu - 2) * root, o = 0.75 * root * f, g3 = 3 * root;
    if (std::fabs(Rp - Rt) <= b && b <= Rp + Rt) {
        // d is the distance from the target's centre to the plane in which the two spheres cross,
        // and ChT is the target's chord there: radii 4 and b = 4 give d = 2 and a chord of 6.93.
        // The floor on b avoids 0 / 0 for equal radii at b = 0.
        const double d = (Rt * Rt - Rp * Rp + b * b) / (2 * std::max(b, 1e-4));
        ChT = 2 * std::sqrt(std::max(0.0, Rt * Rt - d * d));
    }
    if (Rt > Rp) {
        // The projectile lies wholly inside the larger target: all of it is removed, and P = 1
        // with F = -1 makes the excess surface exactly zero.
        if (b < Rt - Rp) {
            P = 1;
            F = -1;
            ChP = 2 * Rp;
            ChT = 2 * Rt;
        } else if (b <= Rt + Rp) {
            F = m * f / 8 - (m / 2 + 1) * e / 8;
            P = o - e * (g3 - 1) / 8;
            // While the projectile's centre is covered by the target the full diameter counts;
            // further out it is the chord at distance b - Rt from the centre.
            ChP = b < Rt ? 2 * Rp : 2 * std::sqrt(std::max(0.0, Rp * Rp - (b - Rt) * (b - Rt)));
        }
    } else {
        const double r = std::sqrt((2 - mu) * mu) / (mu * mu * mu);
        const double s = std::sqrt(std::max(0.0, 1 - mu * mu));
        // w is the share of a sphere's volume removed by a central bore of the target's radius: Rp
        // = 5 and Rt = 3 give s = 0.8 and w = 1 - 0.512 = 0.488.
        const double w = 1 - s * s * s, t = s / nu - 1;
        if (Rp - Rt <= b && b <= Rp + Rt) {
            F = m * f / 8 - (m / (2 * mu) - t * r) * e / 8;
            P = o - e * (g3 / mu - r * w) / 8;
            ChP = 2 * std::sqrt(std::max(0.0, Rp * Rp - (b - Rt) * (b - Rt)));
            // Here the crossing plane has reached or passed the target's centre (d is zero or
            // negative), so the widest part of the target lies in the projectile and its diameter
            // replaces the chord.
            if (b * b <= Rp * Rp - Rt * Rt) ChT = 2 * Rt;
        } else if (b < Rp - Rt) {
            // beta / nu equals b / Rp, so q shortens the bore as it moves off the axis and is 1 at
            // b = 0.
            const double q = std::sqrt(std::max(0.0, 1 - beta * beta / (nu * nu)));
            F = t * q;
            P = q * w;
            ChT = 2 * Rt;
            ChP = 2 * Rp;
            central = true;
        }
    }
}

double PrefragmentModel::ExcessSurfaceOf(double P, double F) const
{
    // The surface of the cut nucleus is compared with that of a sphere of the same remaining
    // volume, whose area goes as the volume to the power 2/3. With nothing left the term is zero,
    // which keeps pow away from a negative base.
    const double kept = 1 - P > 0 ? std::pow(1 - P, 2.0 / 3.0) : 0;
    return std::max(0.0, FourPi * Rp * Rp * (1 + F - kept));
}

void PrefragmentModel::BuildTables()
{
    // Set directly and not through Touched, because a rebuild spoils the recording even inside a
    // traced evaluation: the answer would mix two sets of tables.
    if (searchMemo && searchMemo->recording) searchMemo->keepable = false;
    // The count is part of the search key and stands for the contents of the tables, so answers
    // found with earlier tables no longer match.
    ++tableBuilds;
    const double bMax = Rp + Rt;
    for (distribution *d : {abradedMass, excessSurface, chordP, chordT}) d->SetRange(0, bMax);
    const int last = abradedMass->n;
    const double A = ProjectileA();
    centralIndex = 0;
    for (int j = 0; j <= last; ++j) {
        double P, F;
        bool central;
        OverlapGeometry(abradedMass->Abscissa(j), P, F, central);
        abradedMass->values[j] = A * P;
        excessSurface->values[j] = ExcessSurfaceOf(P, F);
        chordP->values[j] = ChP;
        chordT->values[j] = std::max(0.0, ChT);
        if (central) {
            // Abscissae rise with j, so this ends as the last grid point at which a smaller target
            // lies inside the projectile, or stays 0 if there is none.
            centralIndex = j;
            if (!geometrySnapshot) excessSurface->values[j] = 0;
        }
    }
    // A central collision abrades the whole projectile and leaves no excess surface.
    if (settings->GeomAA_Correction && centralIndex > 0) {
        // m is the first point past the central zone. From b = 0 to there the abraded mass falls
        // from A along a square root and the surface rises linearly from 0: with A = 40, Fm = 20
        // and a quarter of bm, the mass is 40 - 0.5 * 20 = 30 and the surface Sm / 4.
        const int m = std::min(centralIndex + 1, last);
        const double bm = abradedMass->Abscissa(m);
        if (bm != 0) {
            // Read before the loop, which also writes point m.
            const double Fm = abradedMass->values[m], Sm = excessSurface->values[m];
            for (int j = 0; j <= m; ++j) {
                const double bj = abradedMass->Abscissa(j);
                abradedMass->values[j] = A - std::sqrt(bj) * (A - Fm) / std::sqrt(bm);
                excessSurface->values[j] = bj * Sm / bm;
            }
        }
    }
    for (distribution *d : {abradedMass, excessSurface, chordP, chordT}) d->ResetStatistics();
    // Forgets the last evaluated mass, so that the next EvaluateAt does not return values from the
    // old tables.
    lastMass = 0;
}

// Finds the impact parameter at which the table gives |Ap - A| abraded nucleons and reads surface
// and chords there. The validity check comes before the shortcut for a repeated mass because a
// rebuild resets lastMass.
void PrefragmentModel::EvaluateAt(double A, bool force, bool check)
{
    Touched();
    if (check && !IsValid()) Rebuild();
    if (!force && A == lastMass) return;
    lastMass = A;
    frictionTerm = 0;
    const double Ap = ProjectileA();
    double n = std::fabs(Ap - A);
    // The beam's own mass counts as a thousandth of a nucleon removed, which gives a nearly
    // grazing collision instead of a lookup at exactly zero.
    if (n == 0) n = 0.001;
    sizeFactor = 1 + settings->G_FactorCoef1 * n / Ap + settings->G_FactorCoef2 * (n / Ap) * (n / Ap);
    const distribution &F = *abradedMass;
    // One unit beyond contact, used as the impact parameter when the table offers no match.
    const double bMiss = Rp + Rt + 1;
    // More nucleons are missing than even a head-on collision removes, so the values at b = 0 are
    // used.
    if (n > F.values[0]) {
        impactParameter = 0;
        surfaceTerm = sizeFactor * excessSurface->values[0];
        ChT = chordT->values[0];
        ChP = chordP->values[0];
    } else {
        if (!(F.values[0] > 0)) { // empty tables
            surfaceTerm = 0;
            impactParameter = bMiss;
            return;
        }
        int found;
        // The first interval is interpolated linearly because the quadratic form needs a point on
        // either side of its centre.
        if (n > F.values[1]) {
            found = 1;
            impactParameter = InterpolateLinear(F.values[0], F.Abscissa(0), F.values[1], F.Abscissa(1), n);
        } else {
            found = -1;
            // Looks for the first entry below n in a table that falls with b. For values 40, 35,
            // 30, 24 and n = 32 it stops at index 2, and points 0, 1 and 2 give b as a function of
            // mass.
            for (int i = 1; i < F.n; ++i)
                if (F.values[i + 1] < n) {
                    found = i + 1;
                    break;
                }
            if (found < 0) {
                surfaceTerm = 0;
                impactParameter = bMiss;
                return;
            }
            const int i = found - 1;
            impactParameter = InterpolateQuadratic(F.values[i - 1], F.Abscissa(i - 1), F.values[i],
                                                   F.Abscissa(i), F.values[i + 1], F.Abscissa(i + 1), n);
        }
        // With the correction on, a match no further out than the first point past the central
        // zone takes that point's surface as a constant, not the linear rise stored in the table.
        const int after = std::min(centralIndex + 1, F.n);
        if (after >= found && settings->GeomAA_Correction)
            surfaceTerm = sizeFactor * excessSurface->values[after];
        else
            surfaceTerm = sizeFactor * excessSurface->Interpolate(impactParameter, ThreePointMode, false);
        ChT = chordT->Interpolate(impactParameter, LinearMode, false);
        ChP = chordP->Interpolate(impactParameter, LinearMode, false);
    }
    if (settings->Friction)
        frictionTerm = ChP * settings->G_FrictionCoef1 + settings->G_FrictionCoef2 * ChP * ChT;
}

double PrefragmentModel::ImpactParameter(double A)
{
    EvaluateAt(A, true, true);
    return impactParameter;
}

// Returns surface plus friction energy and sets width. The return value is the one before
// thermalization: thermalize only reshapes the stored distribution, so it needs fill for that
// shape to belong to A.
double PrefragmentModel::MeanExcitation(double A, bool force, bool fill, bool check, bool thermalize)
{
    // In a recorded search a plain evaluation is traced; any other makes the
    // search's answer one that is not kept.
    const bool traced = searchMemo && searchMemo->recording && searchMemo->plainDepth == 0;
    if (traced) {
        if (!force && !fill && check && !thermalize)
            searchMemo->trace.push_back(A);
        else
            searchMemo->keepable = false;
        ++searchMemo->plainDepth;
    }
    EvaluateAt(A, force, check);
    const double E = surfaceTerm * settings->G_Surface + frictionTerm;
    const double Ap = ProjectileA();
    // The width grows with the root of the nucleons removed, so 9 removed give three times the
    // coefficient. For the beam's mass the factor is the root of 0.001, matching the removal
    // EvaluateAt assumes there.
    width = A == Ap ? 0.03162277660168379 * settings->Ev_A_SigmaCoef
                    : std::sqrt(std::fabs(Ap - A)) * settings->Ev_A_SigmaCoef;
    if (fill) SetExcitationGaussian(*excitation, E, width);
    if (thermalize) {
        double mean, sigma;
        Thermalize(A, mean, sigma);
    }
    if (traced) --searchMemo->plainDepth;
    return E;
}

// The cross section is the ring between the impact parameters leading to A and to A + 1: b of 5
// and 5.5 fm give 10 * pi * (30.25 - 25), about 165 mb. bA is copied first because the second
// evaluation overwrites the member, and afterwards the model holds the state for A + 1. On an
// early return excitationAbove is not written.
double PrefragmentModel::AbrasionCS(double A, double &excitationAbove, double &excitationHere, bool check)
{
    excitationHere = MeanExcitation(A, false, false, check, false);
    if (!((surfaceTerm > 0 || A == 1) && impactParameter > 0)) return 0;
    const double bA = impactParameter;
    excitationAbove = MeanExcitation(A + 1, false, false, check, false);
    const double bAbove = impactParameter;
    // fm2 to mb; the ring above the beam's own mass would be negative.
    double sigma = std::max(0.0, 10 * M_PI * (bAbove * bAbove - bA * bA));
    // A scale factor outside 0.01 to 100 is ignored rather than applied.
    if (AA_factor > 0.01 && AA_factor < 100) sigma *= AA_factor;
    return sigma;
}

// ---------------------------------------------------------------------------
// Thermalization and the limiting temperature

double ThermalizationFactor(double E, double A, double ChT, double ChP)
{
    // The result is the share of the energy counted after sharing, averaged over the passage time.
    // It is 1, meaning no change, without a beam or when mass or energy is out of range.
    if (!Projectile) return 1;
    const double Eb = Projectile->energy;
    if (!(A > 0 && A < Projectile->A && E > 0 && Eb > 0)) return 1;
    const double tau0 = std::clamp(1e-22 * ExcitationOptions.ThermaTimeCoef, 1e-25, 1e-18);
    // The path is the longer chord plus 0.474 of the shorter one; dividing by the speed in fm per
    // second gives the passage time in seconds.
    const double L = 0.474 * std::min(ChT, ChP) + std::max(ChT, ChP);
    const double t = L / (BetaFromEnergy(Eb) * 2.99792458e23);
    // Without a passage (zero chords) k would be infinite and k * 0 at tau = t
    // a NaN that the average would carry into every abscissa: nothing is
    // shared out yet, so the whole energy counts.
    if (!(t > 0)) return 1;
    // The exponent at tau = 0 is -(E / A) * t / (2 * tau0). With E / A = 2 and both times 1e-22 s
    // it is -1, and the average comes out at about 0.54; more energy per nucleon lowers it.
    const double k = (E / A) / (2 * t * tau0);
    constexpr int Points = 33;
    double sum = 0;
    for (int i = 0; i < Points; ++i) {
        const double tau = t * i / (Points - 1);
        const double f = std::exp(std::min(709.0, k * (tau * tau - t * t)));
        // Trapezoidal rule: the two end points count half, so the weights add up to Points - 1,
        // the divisor below.
        sum += (i == 0 || i == Points - 1) ? 0.5 * f : f;
    }
    return sum / (Points - 1);
}

// Shrinks each abscissa of the stored distribution by its own factor, so high energies move down
// more than low ones. The returned factor is that of the middle grid point, or 1 if thermalization
// was off when the reaction was set.
double PrefragmentModel::Thermalize(double A, double &mean, double &sigma)
{
    Touched();
    double factor = 1;
    if (thermalizationSnapshot) {
        // Forced for this mass so that ChT and ChP belong to A and not to an earlier evaluation.
        EvaluateAt(A, true, false);
        distribution &d = *excitation;
        std::vector<double> newX(d.n + 1);
        for (int i = 0; i <= d.n; ++i) {
            const double x = d.Abscissa(i);
            const double f = ThermalizationFactor(x, A, ChT, ChP);
            if (i == d.n / 2) factor = f;
            newX[i] = x * f;
        }
        MoveAbscissae(d, newX);
        d.NormalizeToMax(true);
    }
    mean = excitation->Mean();
    sigma = excitation->Sigma();
    return factor;
}

double Celement::LimitExcitationByTemperature(double E) const
{
    const double T = NuclearTemperature(*this, E, false);
    const double limit = LimitingTemperature(A);
    if (limit < 1 || T < limit) return E;
    // Above the limit only 3 percent of the surplus temperature is kept: T = 8 with a limit of 5
    // becomes 5.09, which is turned back into an energy. A limit below 1 is treated as no limit.
    return EnergyAtTemperature(limit + 0.03 * (T - limit), false);
}

// Scales mean and width by the same ratio, which preserves the relative width. A return of 0 says
// that nothing was changed.
double Celement::ThermalizeExcitation(double &mean, double &sigma) const
{
    if (!ApplyLimitTemp || !(mean > 0)) return 0;
    const double ratio = LimitExcitationByTemperature(mean) / mean;
    mean *= ratio;
    sigma *= ratio;
    return ratio;
}

void PrefragmentModel::LimitExcitationDistribution(const Celement &nucleus)
{
    Touched();
    if (!ApplyLimitTemp) return;
    distribution &d = *excitation;
    // Basic smoothing width, 16 for a grid of 100 intervals. A point moved from 200 to 100 gets h
    // = 8 for the padding of the range, while its smoothing stays at 16.
    const double w0 = 1600.0 / d.n;
    std::vector<double> newX(d.n + 1), smoothing(d.n + 1);
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i <= d.n; ++i) {
        const double x = d.Abscissa(i);
        double limited = x, h = w0, s = w0;
        if (x > 0) {
            limited = nucleus.LimitExcitationByTemperature(x);
            if (limited > 0) {
                h = limited / x * w0;
                s = std::max(w0, h);
            }
        }
        newX[i] = limited;
        smoothing[i] = s;
        lo = std::min(lo, limited - h);
        hi = std::max(hi, limited + h);
    }
    // A separate copy is kept for the lookup below, because MoveAbscissae receives newX by a
    // writable reference.
    const std::vector<double> mapped = newX;
    MoveAbscissae(d, newX);
    // The range is padded by the local widths, though not below zero, to leave room for the
    // smearing that follows.
    d.ResampleRange(std::max(0.0, lo), hi, LinearMode, false);
    // Each point is smeared by the smoothing width of the energy mapped onto it.
    std::vector<double> widths(d.n + 1);
    for (int i = 0; i <= d.n; ++i) {
        const double x = d.Abscissa(i);
        // The binary search presumes that the mapped energies rise with the index; grid points
        // above the last one take the last width.
        size_t k = std::lower_bound(mapped.begin(), mapped.end(), x) - mapped.begin();
        widths[i] = smoothing[std::min(k, smoothing.size() - 1)];
    }
    d.BroadenPointwise(widths.data(), nullptr, false);
    d.ResetStatistics();
}

// ---------------------------------------------------------------------------
// Models 1 to 3

int PrefragmentModel::EffectiveMass(const Celement &nucleus) const
{
    const int Ab = ProjectileA();
    // A nucleus with the beam's mass but another charge is treated as one nucleon away, so a beam
    // of mass 40 gives 39 and the reaction still receives excitation.
    if (nucleus.A == Ab && nucleus.Z != projectile->Z) return Ab - 1;
    return nucleus.A;
}

double PrefragmentModel::DistributionMoments(double A, double &mean, double &sigma, bool thermalize)
{
    Touched();
    if (thermalize) return Thermalize(A, mean, sigma);
    mean = excitation->Mean();
    sigma = excitation->Sigma();
    return 1;
}

void PrefragmentModel::PickupExcitationOf(const Celement &nucleus, double &mean, double &sigma, double Emax,
                                          bool thermalize)
{
    Touched();
    // -1 asks for the global hole depth.
    if (Emax == -1) Emax = DepthHole;
    if (!(Emax > 0)) Emax = pickupTable->Emax; // no depth set: keep the table's
    const int A = EffectiveMass(nucleus);
    // The absolute difference makes nucleons gained and nucleons lost count alike.
    pickupTable->Fill(std::abs(ProjectileA() - A), Emax, *excitation);
    DistributionMoments(A, mean, sigma, thermalize);
}

// The mode decides whether the polynomials run over the mass itself or over the nucleons removed:
// 0 uses removal, 1 uses mass below a charge threshold, 2 uses mass below a mass threshold, other
// values use mass.
void PrefragmentModel::PolynomialExcitation(int A, int Z, const AAOptions &o)
{
    Touched();
    bool byMass;
    switch (o.mode) {
    case 0:
        byMass = false;
        break;
    case 1:
        byMass = Z < o.zThreshold;
        break;
    case 2:
        byMass = A < o.aThreshold;
        break;
    default:
        byMass = true;
    }
    double mean, sigma;
    if (byMass) {
        mean = o.energyByMass.Evaluate(A);
        // Both width polynomials take a square root as argument, so mass 36 enters as 6.
        sigma = o.sigmaByMass.Evaluate(std::sqrt(double(A)));
    } else {
        const double n = std::abs(ProjectileA() - A);
        mean = o.energyByRemoved.Evaluate(n);
        sigma = o.sigmaByRemoved.Evaluate(std::sqrt(n));
    }
    SetExcitationGaussian(*excitation, mean, sigma);
    // Kept beside the distribution so that PolynomialMoments can report the values before the
    // Gaussian was cut.
    polynomialMean = mean;
    polynomialSigma = sigma;
}

void PrefragmentModel::PolynomialExcitationOf(const Celement &nucleus, double &mean, double &sigma,
                                              const AAOptions *options, bool thermalize)
{
    const int A = EffectiveMass(nucleus);
    PolynomialExcitation(A, nucleus.Z, options ? *options : ExcitationPolynomial);
    PolynomialMoments(A, mean, sigma, thermalize);
}

void PrefragmentModel::PolynomialMoments(double A, double &mean, double &sigma, bool thermalize)
{
    // Unthermalized, the parametrisation's own mean and width: the stored
    // Gaussian is cut at mean + 3 w, which would pull both down.
    if (thermalize) {
        DistributionMoments(A, mean, sigma, true);
    } else {
        mean = polynomialMean;
        sigma = polynomialSigma;
    }
}

// For up to 60 removed nucleons the energy is a sum of n exponential terms of mean T, giving a
// gamma shape; beyond that a Gaussian replaces it. The return value is true for the Gaussian,
// which tells the caller where to take the moments from.
bool PrefragmentModel::HoleExcitation(int A, int Z, double T)
{
    Touched();
    if (T == -1) T = D_MeanTemp;
    if (T <= 0) T = 1;
    const int n = std::abs(ProjectileA() - A);
    distribution &d = *excitation;
    if (n > 60) {
        AAOptions o;
        o.mode = 0;
        // The linear terms give mean n * T and, through the root argument, width T * sqrt(n), the
        // moments of the gamma shape: n = 64 and T = 10 give 640 and 80.
        o.energyByRemoved = {0, T, 0};
        o.sigmaByRemoved = {0, T, 0};
        PolynomialExcitation(A, Z, o);
        return true;
    }
    if (n < 1) {
        d.SetRectangle(1e-4, 0); // nothing removed: no excitation
    } else {
        // The lower end stays above zero because the logarithm below needs a positive u; for n = 1
        // a zero would make 0 times minus infinity, a NaN.
        const double x0 = n <= 2 ? 0.001 : n <= 5 ? 0.01 : 0.1;
        d.SetRange(x0, 3 * n * T);
        const double norm = T * double(LongFactorial(n - 1));
        for (int i = 0; i <= d.n; ++i) {
            const double u = d.Abscissa(i) / T;
            // The power is formed as a logarithm together with the decay, which avoids a huge
            // intermediate value; 709 is about the largest exponent exp can take in double
            // precision.
            const double logValue = (n - 1) * std::log(u) - u;
            d.values[i] = std::max(0.0, std::exp(std::min(709.0, logValue)) / norm);
        }
        d.ResetStatistics();
    }
    return false;
}

void PrefragmentModel::HoleExcitationOf(const Celement &nucleus, double &mean, double &sigma, double T,
                                        bool thermalize)
{
    const int A = EffectiveMass(nucleus);
    if (HoleExcitation(A, nucleus.Z, T))
        PolynomialMoments(A, mean, sigma, thermalize);
    else
        DistributionMoments(A, mean, sigma, thermalize);
}

// ---------------------------------------------------------------------------
// Prefragment search

namespace {

// The decay widths at E of a nucleus just set up (ground state, L = 0), as
// the searches of a scope have already made them: the nucleus after its
// widths is a function of Z, N, E and the settings, and every climb towards
// the beam passes through nuclei that other climbs have weighed.
struct KeptWidths
{
    double E;
    DeexcitationSettings settings;
    SCelement nucleus;
};

// Decides whether kept widths may be reused. A setting added to DeexcitationSettings that affects
// the widths has to be compared here too, or a nucleus made under another value would be returned.
bool SameSettings(const DeexcitationSettings &a, const DeexcitationSettings &b)
{
    return std::equal(std::begin(a.channelSwitches), std::end(a.channelSwitches), std::begin(b.channelSwitches)) &&
           a.stateDensityMode == b.stateDensityMode && a.modeApfManual == b.modeApfManual &&
           a.tunnelling == b.tunnelling && std::memcmp(&a.evaporationVelocity, &b.evaporationVelocity,
                                                       sizeof a.evaporationVelocity) == 0 &&
           a.evapUnstableNuclei == b.evapUnstableNuclei && a.npEvaporation == b.npEvaporation;
}

// Copies the finished nucleus from an earlier call with the same energy and settings, or computes
// and keeps it. Outside a scope, or with L other than 0, it computes directly, since L is not part
// of what is compared.
void DecayWidthsOfFresh(SCelement &nucleus, double E)
{
    const uint64_t serial = SearchScopeSerial;
    if (serial == 0 || nucleus.L != 0) {
        nucleus.DecayWidths(E, 0);
        return;
    }
    thread_local std::unordered_map<int, std::vector<KeptWidths>> kept;
    thread_local uint64_t keptSerial = 0;
    // Cleared before the list reference below is taken, because clearing the map would leave that
    // reference dangling.
    if (keptSerial != serial || kept.size() > 16384) {
        kept.clear();
        keptSerial = serial;
    }
    const DeexcitationSettings settings = DeexcitationSettings::Current();
    // Z and N share one key, which is unique while N is below 1000: Z = 20 with N = 28 gives
    // 20028.
    std::vector<KeptWidths> &list = kept[nucleus.Z * 1000 + nucleus.N];
    for (const KeptWidths &k : list)
        if (std::memcmp(&k.E, &E, sizeof E) == 0 && SameSettings(k.settings, settings)) {
            nucleus = k.nucleus;
            return;
        }
    nucleus.DecayWidths(E, 0);
    // At most four energies or settings are held per nucleus, and the oldest makes room.
    if (list.size() >= 4) list.erase(list.begin());
    list.push_back({E, settings, nucleus});
}

} // namespace

// Energy the search assigns to a nucleus: the geometric mean excitation, or 14 per unit of mass
// missing from the beam ion, with at least one unit counted. Three units missing give 42.
double PrefragmentModel::SearchExcitation(const Celement &nucleus)
{
    if (ExcitationApf == 0) return MeanExcitation(nucleus.A, false, false, true, false);
    const double removed = std::fabs(projectile->IonMass(projectile->Z) - nucleus.A);
    return removed < 1 ? 14 : 14 * removed;
}

double PrefragmentModel::SearchCS(const Celement &nucleus, int method)
{
    double sigma;
    // Method 2 multiplies the abrasion ring for the mass by a combinatorial factor for the charge;
    // other methods ask ProductionCS.
    if (method == 2) {
        double above, here;
        const Celement t(*target);
        sigma = AbrasionCS(nucleus.A, above, here, true) *
                double(PrefragmentCombinatorialFactor(nucleus.A, nucleus.Z, projectile->A, projectile->Z,
                                                      int(std::lround(t.mass)), t.Z));
    } else {
        ProductionCS own(nullptr);
        sigma = own.CrossSection(nucleus.Z, nucleus.A, 2, false);
    }
    // A negative cross section becomes a tiny positive one, so that it can still act as a weight.
    return sigma < 0 ? 1e-20 : sigma;
}

// ---------------------------------------------------------------------------
// Kept answers of the prefragment search

PrefragmentSearchScope::PrefragmentSearchScope()
{
    if (SearchScopeDepth++ == 0) SearchScopeSerial = ++SearchScopeCount;
}

PrefragmentSearchScope::~PrefragmentSearchScope()
{
    // Serial 0 turns keeping off at once. The kept entries stay in memory until a later search
    // under another serial clears them.
    if (--SearchScopeDepth == 0) SearchScopeSerial = 0;
}

// Everything the search reads: the fragment, the model's last evaluation
// (the search starts from it), its tables and settings, the de-excitation
// switches, the search's own switches and the beam; compared bit for bit.
// What it leaves: its answer, the model's last evaluation and results, and
// the last two nuclei of the climb.
namespace {

// The order here defines the kept state, whose first element is the last mass; FindPrefragment
// relies on that when it compares starts.
void ReadState(const PrefragmentModel &m, double *state)
{
    const double s[8] = {m.lastMass, m.surfaceTerm, m.impactParameter, m.ChT, m.ChP, m.frictionTerm, m.sizeFactor,
                         m.width};
    std::copy(s, s + 8, state);
}

void WriteState(PrefragmentModel &m, const double *state)
{
    m.lastMass = state[0];
    m.surfaceTerm = state[1];
    m.impactParameter = state[2];
    m.ChT = state[3];
    m.ChP = state[4];
    m.frictionTerm = state[5];
    m.sizeFactor = state[6];
    m.width = state[7];
}

} // namespace

// A kept answer serves a search of the same fragment under the same settings
// when the model's last evaluation is the one the kept search started from
// (the last evaluation it left is set), or when neither that start nor the
// present one holds the mass of the search's first evaluation: then that
// evaluation is made afresh in both, every later one is the same, and so is
// the answer; replaying the traced evaluations leaves the model as the search
// would.
double PrefragmentModel::FindPrefragment(const Celement &fragment, Celement &result)
{
    // Done before the key is formed, so that the key and the recording refer to the tables the
    // search will really use.
    if (Projectile && !IsValid()) Rebuild();
    if (SearchScopeSerial == 0) return SearchPrefragment(fragment, result);
    if (!searchMemo) searchMemo = new SearchMemo;
    SearchMemo &memo = *searchMemo;
    if (memo.recording) { // a search within a search: not kept
        memo.keepable = false;
        return SearchPrefragment(fragment, result);
    }
    SearchMemo::Key key;
    {
        const ExcitationSettings &e = *settings;
        const DeexcitationSettings d = DeexcitationSettings::Current();
        // Integers and switches are stored as doubles to allow one comparison of memory, and -1
        // marks an absent beam or options record.
        const double inputs[29] = {double(fragment.Z), double(fragment.N), double(fragment.A), double(tableBuilds),
                                   double(geometrySnapshot), double(thermalizationSnapshot),
                                   double(e.GeomAA_Correction), double(e.Thermalization), e.Ev_A_SigmaCoef,
                                   e.G_FactorCoef1, e.G_FactorCoef2, double(e.Friction), e.G_FrictionCoef1,
                                   e.G_FrictionCoef2, e.G_Surface, double(MethodApf), double(ExcitationApf),
                                   AA_factor, double(d.stateDensityMode), double(d.modeApfManual),
                                   double(d.tunnelling), double(d.evaporationVelocity),
                                   double(d.evapUnstableNuclei), double(d.npEvaporation),
                                   Projectile ? Projectile->energy : -1.0, Projectile ? double(Projectile->q) : -1.0,
                                   OptionsRecord ? double(OptionsRecord->Reaction) : -1.0,
                                   OptionsRecord ? double(OptionsRecord->CrossSection) : -1.0,
                                   double(UnitCrossSectionMode)};
        double *p = std::copy(inputs, inputs + 29, key.data());
        for (int c = 0; c < DecayChannelCount; ++c) p[c] = d.channelSwitches[c];
    }
    double before[SearchMemo::StateCount];
    ReadState(*this, before);
    const uint64_t serial = SearchScopeSerial;
    if (memo.serial != serial || memo.entries.size() > SearchMemo::Nuclei) {
        memo.entries.clear();
        memo.serial = serial;
    }
    // The reference remains valid during the search below, because a nested search returns before
    // it reaches the map.
    std::vector<SearchMemo::Entry> &kept = memo.entries[fragment.Z * 1000 + fragment.N];
    for (const SearchMemo::Entry &e : kept) {
        if (e.serial != serial || std::memcmp(e.key.data(), key.data(), sizeof(double) * key.size()) != 0) continue;
        const bool sameStart = std::memcmp(e.before, before, sizeof before) == 0;
        // The first traced mass must differ from both last masses, or EvaluateAt would return
        // early with old values in one of the two cases. With a trace starting at 36, starts from
        // 30 and 32 are interchangeable, but a start from 36 is not.
        const bool freshStart = e.trace.empty() || (e.before[0] != e.trace[0] && before[0] != e.trace[0]);
        if (!sameStart && !freshStart) continue;
        if (sameStart) {
            WriteState(*this, e.after);
        } else {
            // Recording is off here, so the replay does not lengthen any trace. The order matters,
            // since the last mass decides the state that remains.
            for (double A : e.trace) MeanExcitation(A, false, false, true, false);
        }
        result = e.result;
        // prefragment and previous exist by now, because an entry is stored only after
        // SearchPrefragment has created them.
        prefragment->SetupFrom(result, 0, true);
        *previous = e.previous;
        PathProbability = e.results[0];
        PathFactor = e.results[1];
        PrefragmentCS = e.results[2];
        WeightedPrefragmentCS = e.results[3];
        PrefragmentExcitation = e.results[4];
        ++keptAnswersGiven;
        return e.answer;
    }
    memo.recording = true;
    memo.keepable = true;
    memo.plainDepth = 0;
    memo.trace.clear();
    const double answer = SearchPrefragment(fragment, result);
    memo.recording = false;
    // The answer is still returned; it is only not stored for later searches.
    if (!memo.keepable) return answer;
    if (kept.size() >= SearchMemo::PerNucleus) kept.erase(kept.begin());
    kept.emplace_back();
    SearchMemo::Entry &e = kept.back();
    e.serial = serial;
    e.key = key;
    e.answer = answer;
    std::copy(before, before + SearchMemo::StateCount, e.before);
    ReadState(*this, e.after);
    e.trace.swap(memo.trace);
    const double results[5] = {PathProbability, PathFactor, PrefragmentCS, WeightedPrefragmentCS,
                               PrefragmentExcitation};
    std::copy(results, results + 5, e.results);
    e.result = result;
    e.previous = *previous;
    return answer;
}

// Adds back one evaporated particle at a time. E is the energy the chain of emissions needs so
// far, Ex the energy the excitation model gives the nucleus reached; the climb ends once Ex no
// longer exceeds the need, and the result is interpolated between the last two nuclei.
double PrefragmentModel::SearchPrefragment(const Celement &fragment, Celement &result)
{
    // The search evaporates neutrons, protons and alphas whatever the user's switches.
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    for (int channel : {Channel1n, Channel1p, ChannelAlpha}) ChannelSwitches[channel] = 1;
    const Celement &beam = *projectile;
    SCelement W(fragment.Z, fragment.N, 0);
    SCelement prev(W);
    // A fragment without a known particle threshold (1e50: no masses) starts cold.
    double E = W.LowestParticleThreshold < 1e49 ? std::max(0.0, 0.5 * W.LowestParticleThreshold) : 0;
    double Ebefore = E, Enew = E, Ex = 0;
    double probability = 1, factor = 1, probabilityBefore = 1, factorBefore = 1;
    int method = MethodApf;

    auto stepTo = [&](const SCelement &parent) {
        // The old nucleus must be saved before it is replaced, since the final interpolation needs
        // both.
        prev = W;
        W = parent;
    };

    if (fragment.A < beam.A) {
        if (method == 1 || method == 2) {
            for (int step = 0; step < 1000; ++step) {
                int best = -1;
                double bestP = 0, bestB = 0, bestSigma = 0, sumP = 0;
                SCelement bestNucleus(W);
                for (int c = Channel1n; c <= Channel3He; ++c) { // the particle channels
                    if (!ChannelSwitches[c]) continue;
                    // The parent is the present nucleus plus the emitted particle, so candidates
                    // are heavier and must stay within the beam's Z and N without being the beam
                    // itself.
                    SCelement candidate(W.Z + DecayChannels[c].emittedZ, W.N + DecayChannels[c].emittedN, 0);
                    const double Ec = SearchExcitation(candidate);
                    if (Ec <= 0 || candidate.IsSameNucleus(beam) || candidate.Z > beam.Z ||
                        candidate.N > beam.N || !(candidate.LowestParticleThreshold > 0))
                        continue;
                    DecayWidthsOfFresh(candidate, Ec);
                    const double B = candidate.Branching[c];
                    const double sigma = SearchCS(candidate, method);
                    // The chance that the parent decays back through this channel, weighted by how
                    // often the parent is produced; the largest product sets the next step.
                    const double P = B * sigma;
                    sumP += P;
                    if (P > bestP) {
                        best = c;
                        bestP = P;
                        bestB = B;
                        bestSigma = sigma;
                        bestNucleus = candidate;
                    }
                }
                if (best < 0) {
                    // Only a failure at the first step changes the method; later the climb simply
                    // stops at the nucleus already reached.
                    if (step == 0) method = 0; // nothing to climb by widths: go along the N/Z line
                    break;
                }
                const double T0 = E <= 1e-10 ? 2 : bestNucleus.Temperature(E, false);
                probabilityBefore = probability;
                factorBefore = factor;
                stepTo(bestNucleus);
                probability *= bestB;
                // Counts the rejected channels too, relative to the chosen parent's cross section.
                // Branchings 0.4 and 0.3 with cross sections 10 and 5 give sumP = 5.5 and a factor
                // of 0.55, while the probability takes only 0.4.
                factor *= sumP / bestSigma;
                // -777 marks a missing threshold, which is counted as zero.
                const double threshold = W.Threshold[best] == -777 ? 0 : W.Threshold[best];
                Ebefore = E;
                // A step costs the barrier, the threshold and twice the temperature: 0, 8 and T =
                // 3 add 14.
                Enew = E + W.Barrier[best] + threshold + 2 * std::max(T0, 1.0);
                Ex = SearchExcitation(W);
                // Leaving before E advances keeps Ebefore and Enew as the two energies that
                // enclose Ex.
                if (!(Ex > Enew)) break;
                E = Enew;
            }
        }
        if (method == 0) {
            // Slope and offset of the straight line through beam and fragment in N and Z; the
            // floors avoid division by zero when N or Z is equal.
            const double M =
                std::max(double(beam.Z - fragment.Z), 0.001) / std::max(double(beam.N - fragment.N), 0.001);
            const double s = beam.Z - M * beam.N;
            for (int step = 0; step < 1000; ++step) {
                const double T = E <= 1e-10 ? 1 : std::max(1.0, W.Temperature(E, false));
                // Picks the step that stays closer to the line, with ties going to the neutron.
                // For beam Z = 20, N = 28 and fragment Z = 16, N = 20, M is 0.5 and s is 6; the
                // distances are 0.5 and 1, so a neutron is added first.
                const bool neutron = std::fabs((W.N + 1) * M + s - W.Z) <= std::fabs(W.N * M + s - (W.Z + 1));
                const int channel = neutron ? Channel1n : Channel1p;
                SCelement parent(W.Z + (neutron ? 0 : 1), W.N + (neutron ? 1 : 0), 0);
                const double separation = parent.Threshold[channel] == -777 ? 0 : parent.Threshold[channel];
                // The barrier is read from the lighter nucleus, so this must happen before stepTo
                // replaces W.
                const double barrier = neutron ? 0 : W.Barrier[Channel1p];
                probabilityBefore = probability;
                stepTo(parent);
                Ebefore = E;
                Enew = E + separation + barrier + 2 * T;
                Ex = SearchExcitation(W);
                DecayWidthsOfFresh(W, Ex);
                probability *= W.Branching[channel];
                // This climb also ends at the beam's mass, whatever the energies say.
                if (!(Ex > Enew && W.A < beam.A)) break;
                E = Enew;
            }
        }
    }

    // The cross sections of the last two nuclei; the prefragment lies between them.
    const int csMethod = method == 2 ? 2 : 1;
    const double sigmaW = fragment.A < beam.A ? SearchCS(W, csMethod) : 0;
    const double sigmaPrev = fragment.A < beam.A ? SearchCS(prev, csMethod) : 0;
    double Astar;
    if (Ebefore < Ex && prev.A != W.A) {
        // With 20 needed at mass 36, 34 at mass 37 and Ex = 27, Astar is 36.5. The clamp matters
        // when the climb ended for another reason and Ex lies above Enew: the heavier mass is then
        // taken.
        Astar = std::clamp(InterpolateLinear(Ebefore, prev.A, Enew, W.A, Ex), double(prev.A), double(W.A));
        const double u = (Astar - prev.A) / (W.A - prev.A);
        PathProbability = probabilityBefore + u * (probability - probabilityBefore);
        PathFactor = factorBefore + u * (factor - factorBefore);
        PrefragmentCS = sigmaPrev + u * (sigmaW - sigmaPrev);
        // The product of factor and cross section is interpolated itself, which differs from
        // multiplying the two interpolated values.
        WeightedPrefragmentCS = factorBefore * sigmaPrev + u * (factor * sigmaW - factorBefore * sigmaPrev);
        PrefragmentExcitation = Ex;
    } else {
        // Reached without a climb, or when Ex does not exceed even the earlier need; the values of
        // the previous nucleus then apply unmixed.
        Astar = prev.A;
        PathProbability = probabilityBefore;
        PathFactor = factorBefore;
        PrefragmentCS = sigmaPrev;
        WeightedPrefragmentCS = factorBefore * sigmaPrev;
        PrefragmentExcitation = Ebefore;
    }
    // The heavier nucleus is chosen if Astar lies within half a unit of its mass. After an alpha
    // step from 36 to 40, an Astar of 39.4 therefore still gives 36.
    result = W.A - Astar > 0.5 ? static_cast<const Celement &>(prev) : static_cast<const Celement &>(W);
    if (!prefragment)
        prefragment = new SCelement(result, 0);
    else
        prefragment->SetupFrom(result, 0, true);
    if (!previous)
        previous = new SCelement(prev);
    else
        *previous = prev;

    saved.Restore();
    return Astar;
}

// ---------------------------------------------------------------------------

void CreatePrefragmentModels()
{
    SetConvolutionExcitationSettings();
    // Releasing first means a repeated call replaces the models without leaking the old pair.
    ReleasePrefragmentModels();
    MainPrefragmentModel = new PrefragmentModel(&ExcitationOptions);
    ReferencePrefragmentModel = new PrefragmentModel(&ConvolutionExcitationSettings);
}

void ReleasePrefragmentModels()
{
    delete MainPrefragmentModel;
    // Nulling the pointer makes a second release harmless, since deleting null does nothing.
    MainPrefragmentModel = nullptr;
    delete ReferencePrefragmentModel;
    ReferencePrefragmentModel = nullptr;
}
