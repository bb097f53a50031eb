/*
 * Holds the intensity and the energy per nucleon of a two-body reaction or fission product on
 * square grids of two laboratory angles in mrad, and derives spectra and cut transmissions from
 * them. Rows 0 and 1 of the maps are the intensities of the fast and slow kinematic branch, and
 * rows 2 and 3 their energies cell by cell. FillFissionProductMap with index 0 writes the rows and
 * leaves the energy spectrum empty with its range set. Cuts, energy losses and rotations then
 * change the rows in place, and Rebuild folds intensity and energy back into the spectrum.
 */
#include "reactions/reaction_product_map.h"

#include "core/crosssections/differential_cs.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fission_cs.h"
#include "reactions/spectrum_files.h"
#include "reactions/two_body_reaction.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// The angle grids are in mrad while the kinematic tables are in degrees, so the factors below are
// applied wherever one is looked up with the other.
constexpr double MradPerDegree = 17.453292519943;
constexpr double DegreePerMrad = 0.0572957795130823;
constexpr double AmuMeV = 931.494061;
// 90 degrees less 1 mrad: the largest laboratory angle the map covers.
constexpr double LargestMapAngle = 1569.7963267948699;

// These counters run over the whole program, not per map object, so dumps from different maps
// share one sequence of file numbers.
int MapFileNumber = 0;
int EnergyFileNumber = 0;

// The target nucleus of the break-up: the natural element of the target
// material's first ingredient.
Celement TargetNucleus()
{
    // Without a target block or a material in it the kinematics still need a nucleus, so the
    // element of charge 6, carbon, stands in.
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    return material ? Celement(*material) : Celement(6, -1, 0, true);
}

// The selector used by Rebuild and both cuts: 0 or 1 picks that branch alone and 2 picks both.
// Callers reject values outside 0 to 2 before they get here.
bool WithBranch(int branches, int b)
{
    return branches == 2 || branches == b;
}

} // namespace

// ---------------------------------------------------------------------------
// Size and queries
// ---------------------------------------------------------------------------

void ReactionProductMap::Clear()
{
    NP = 0;
    // Swapping with an empty vector gives the memory back, which clear() alone would not have to
    // do.
    for (auto &m : maps) std::vector<double>().swap(m);
    energySpread.reset();
    workingX.reset();
    workingY.reset();
    energy.reset();
    axisX.reset();
    axisY.reset();
}

// An unchanged size returns at once and keeps all contents, so a caller must not count on zeroed
// maps after this call. Zero or a negative size leaves the object empty.
void ReactionProductMap::SetSize(int n)
{
    if (n == NP) return;
    Clear();
    if (n <= 0) return;
    NP = n;
    // n counts intervals, so each side has n + 1 points: a size of 100 gives 101 x 101 = 10201
    // cells per row.
    for (auto &m : maps) m.assign(size_t(n + 1) * size_t(n + 1), 0.0);
    for (auto *d : {&energySpread, &workingX, &workingY, &energy, &axisX, &axisY})
        d->reset(new distribution(0, 1, n));
}

// The fissile nucleus takes precedence over the global beam. The pointer is not owned by the
// caller and is null when neither exists.
const Celement *ReactionProductMap::Projectile() const
{
    if (fissile) return &fissile->Nucleus();
    return ::Projectile;
}

// Recomputes the kinematics at E without touching the maps, but refreshes projectileExcitation
// from the fissile nucleus on the way. The angle comes back in degrees. On false the three outputs
// are left as they were, so callers set their own defaults first.
bool ReactionProductMap::KinematicTable(double E, double &maxAngleDeg, double &minW, double &maxW)
{
    const Celement *projectile = Projectile();
    if (!projectile) return false;
    if (fissile) projectileExcitation = fissile->ExcitationEnergy();
    TwoBodyReactionTable table(-1, *projectile, TargetNucleus(), primaryFragment, partner,
                               projectileExcitation, 0, fragmentExcitation, partnerExcitation,
                               fissile != nullptr);
    table.Compute(E);
    maxAngleDeg = table.maxFragAngle;
    const distribution &w = table.fragEnergy;
    minW = *std::min_element(w.values, w.values + w.n + 1);
    maxW = *std::max_element(w.values, w.values + w.n + 1);
    return true;
}

// The result is in mrad. R already belongs to projectileEnergy, so the table is computed only for
// another positive energy; R is also the answer when there is no projectile.
double ReactionProductMap::MaxAngle(double E)
{
    if (E <= 0 || E == projectileEnergy) return R;
    double angle, lo, hi;
    return KinematicTable(E, angle, lo, hi) ? angle * MradPerDegree : R;
}

// what selects the result: 0 the largest energy, 1 the smallest, anything else their difference.
// Without a projectile all three are 0.
double ReactionProductMap::EnergyRange(double E, int what)
{
    if (E <= 0) E = ::Projectile ? ::Projectile->energy : 0;
    double angle, lo = 0, hi = 0;
    KinematicTable(E, angle, lo, hi);
    return what == 0 ? hi : what == 1 ? lo : hi - lo;
}

// Sum over the grid points times the cell area, so rows stay comparable as long as they share the
// axes. A bad row or an empty object gives 0, the same as a row without intensity.
double ReactionProductMap::MapIntegral(int row) const
{
    if (!HasMaps() || row < 0 || row >= RowCount) return 0;
    double sum = 0;
    for (double v : maps[row]) sum += v;
    return sum * axisX->step * axisY->step;
}

// Multiplies the row by target / current. Passing a current of 0 or less measures the integral
// first, while passing 1 makes target a plain factor, as the fill does. A row whose integral is
// not positive stays unchanged, which avoids dividing by zero.
void ReactionProductMap::ScaleMap(int row, double target, double current)
{
    if (!HasMaps() || row < 0 || row >= RowCount) return;
    if (current <= 0) current = MapIntegral(row);
    if (current <= 0) return;
    const double f = target / current;
    for (double &v : maps[row]) v *= f;
}

// ---------------------------------------------------------------------------
// Projections and the energy distribution
// ---------------------------------------------------------------------------

distribution *ReactionProductMap::ProjectMap(int row, int axis, bool accumulate, bool smooth, bool flatten)
{
    // The result is the map's own axis distribution, not a copy: the next projection on that axis
    // overwrites it, and Clear or a new size destroys it.
    if (!HasMaps() || row < 0 || row >= RowCount) return nullptr;
    distribution *d = Axis(axis);
    if (!accumulate) d->Clear();
    const std::vector<double> &m = maps[row];
    // Axis 0 sums over j for each i, any other axis the reverse. These are plain sums of cells,
    // without the step of the axis summed over.
    for (int j = 0; j <= NP; ++j)
        for (int i = 0; i <= NP; ++i) d->values[axis == 0 ? i : j] += m[Cell(i, j)];
    for (int k = 0; k <= NP; ++k) d->values[k] = std::max(d->values[k], 0.0);
    d->ResetStatistics();
    SmoothAndFlatten(*d, smooth, flatten);
    return d;
}

// The order matters: the slow branch goes first and clears the axis, then the fast branch is added
// on top with accumulate set. The slow part is therefore smoothed twice, once alone and once
// within the sum.
distribution *ReactionProductMap::ProjectBranches(int axis)
{
    ProjectMap(1, axis, false, true, true);
    return ProjectMap(0, axis, true, true, true);
}

// Replaces a double-humped top by a plateau. Climbing from each end towards the middle finds the
// two shoulders; values between them become their mean and those outside are capped at it. Leaving
// smoothing aside, 0 4 2 4 0 has its shoulders at points 1 and 3, a mean of 10/3, and becomes 0
// 3.33 3.33 3.33 0.
void ReactionProductMap::SmoothAndFlatten(distribution &d, bool smooth, bool flatten)
{
    if (!smooth && !flatten) return;
    const int n = d.n;
    if (n > 2) d.SmoothGaussian(1, n - 1, 1);
    if (!flatten || n < 2) return;
    const int h = n / 2;
    const double *v = d.values;
    int lo = 0;
    while (lo < h && v[lo + 1] >= v[lo]) ++lo;
    int hi = n;
    while (hi > h && v[hi - 1] >= v[hi]) --hi;
    // A single peak or a flat top lets a climb reach the middle, so lo < h or h < hi fails and the
    // shape is kept. Both shoulders must also be positive.
    if (!(v[lo] > 0 && v[hi] > 0 && lo < h && h < hi)) return;
    double mean = 0;
    for (int k = lo; k <= hi; ++k) mean += v[k];
    mean /= hi - lo + 1;
    for (int k = 0; k <= n; ++k) {
        if (k >= lo && k <= hi)
            d.values[k] = mean;
        else
            d.values[k] = std::min(d.values[k], mean);
    }
    d.ResetStatistics();
}

// Fills the energy spectrum from the chosen branches and clears modified. Negative results mean
// bad arguments or no usable spectrum, 0 that trimming found nothing positive, and 1 success. It
// has to run after any change of the maps that should show in the spectrum, since the maps and the
// spectrum are stored separately.
int ReactionProductMap::Rebuild(int branches, bool smooth, bool flatten, bool trim)
{
    if (branches > 2 || branches < 0) return -777;
    if (!energy || energy->n != NP) return -778;
    if (NP <= 0) return -779;
    distribution &e = *energy;
    e.Clear();
    const int n = e.n;
    const double x0 = e.first, h = e.step;
    const double hh = h < 1e-10 ? 1e-10 : h;
    const double cellArea = axisX->step * axisY->step;
    for (int b = 0; b < 2; ++b) {
        if (!WithBranch(branches, b)) continue;
        const std::vector<double> &I = maps[b], &W = maps[b + 2];
        // Each pass takes one grid square with its four corners, hence the bounds of j < NP and i
        // < NP: the corner at i + 1 or j + 1 must still exist.
        for (int j = 0; j < NP; ++j) {
            for (int i = 0; i < NP; ++i) {
                const int c[4] = {Cell(i, j), Cell(i + 1, j), Cell(i, j + 1), Cell(i + 1, j + 1)};
                double ci[4], cw[4], positive = 0;
                for (int k = 0; k < 4; ++k) {
                    cw[k] = W[c[k]];
                    // A corner without positive energy counts as empty, so ions that stopped add
                    // nothing to the spectrum even if intensity is left in their cell.
                    ci[k] = cw[k] > 0 ? I[c[k]] : 0;
                    if (ci[k] > 0) positive += ci[k];
                }
                if (positive == 0) continue;
                // 4 x 4 points: the corners and the thirds between them.
                double wi[16], we[16], s = 0, sw = 0;
                for (int q = 0; q < 4; ++q) {
                    for (int p = 0; p < 4; ++p) {
                        const double u = p / 3.0, t = q / 3.0;
                        const double a = (1 - u) * (1 - t), bb = u * (1 - t), cc = (1 - u) * t, dd = u * t;
                        const int k = p + 4 * q;
                        // Bilinear interpolation inside the square: the four weights a, bb, cc and
                        // dd add up to 1 at every point. At u = 1/3, t = 0 they are 2/3, 1/3, 0
                        // and 0.
                        wi[k] = std::max(0.0, a * ci[0] + bb * ci[1] + cc * ci[2] + dd * ci[3]);
                        we[k] = a * cw[0] + bb * cw[1] + cc * cw[2] + dd * cw[3];
                        s += wi[k];
                        sw += wi[k] * we[k];
                    }
                }
                s = std::max(1e-50, s);
                // The intensity-weighted mean and spread of the energy over the 16 points describe
                // the whole square, which is then entered as one Gaussian rather than as 16
                // separate entries.
                const double m = sw / s;
                double var = 0;
                for (int k = 0; k < 16; ++k) var += wi[k] * (we[k] - m) * (we[k] - m);
                double sigma = std::sqrt(var / s);
                if (sigma > 1e100) sigma = 1e50;
                // Mean intensity of the 16 points times the cell area, the total that this square
                // must add to the spectrum.
                const double g = s / 16 * cellArea;
                // The lower limit keeps the Gaussian at least one bin wide on either side: 3 / 2.9
                // is 1.03, which truncates to B = 1. A square of uniform energy would otherwise
                // fall into a single bin and leave the spectrum jagged.
                sigma = std::max(sigma, hh / 2.9);
                const long centre = long(std::trunc((m - x0) / hh));
                const long B = long(std::trunc(3 * sigma / hh));
                // The bins are clipped to the spectrum, and the weights are normalised over the
                // clipped bins only. A square near an end of the range therefore still enters its
                // full g instead of losing the tail.
                const long k0 = std::max(0L, centre - B), k1 = std::min(long(n), centre + B);
                double sum = 0;
                for (long k = k0; k <= k1; ++k) {
                    const double dx = x0 + k * h - m;
                    if (sigma < 1e10 && std::fabs(dx) < 1e10)
                        sum += std::exp(-0.5 * dx * dx / (sigma * sigma));
                }
                // Reached when the Gaussian misses the range or its weights vanish. The content
                // then goes to the central bin if there is one, and is dropped otherwise.
                if (k0 > k1 || sum <= 0) {
                    if (centre >= 0 && centre <= n) e.values[centre] += g;
                    continue;
                }
                for (long k = k0; k <= k1; ++k) {
                    const double dx = x0 + k * h - m;
                    const double w =
                        sigma < 1e10 && std::fabs(dx) < 1e10 ? std::exp(-0.5 * dx * dx / (sigma * sigma)) : 0;
                    e.values[k] += std::max(0.0, g * w / sum);
                }
            }
        }
    }
    e.ResetStatistics();
    modified = 0;
    if (trim) {
        int zeros = 0;
        for (int k = 0; k <= n; ++k) zeros += e.values[k] <= 0;
        double l = 0, u = 0;
        e.SignificantRange(l, u);
        // Narrows the axis only when it is more than twice as wide as the significant part and
        // over half the points are empty. With n = 100, 60 empty points pass (100 < 120) but 50 do
        // not.
        if (std::fabs(e.last - e.first) > 2 * std::fabs(u - l) && n < 2 * zeros) {
            if (e.RecomputeMax() <= 0) return 0;
            e.ResampleRange(l, u, 1, false);
        }
    }
    SmoothAndFlatten(e, smooth, flatten);
    return 1;
}

// ---------------------------------------------------------------------------
// Cuts
// ---------------------------------------------------------------------------

double ReactionProductMap::ApplyCut(int branches, int axis, const distribution &t)
{
    // Multiplies the maps by the transmission t along one axis and returns the fraction of
    // intensity that remains. The spectrum is not updated; modified marks it as out of date until
    // Rebuild runs.
    if (!HasMaps() || branches > 2 || branches < 0) return -777;
    auto intensity = [&] {
        double s = 0;
        for (int b = 0; b < 2; ++b)
            if (WithBranch(branches, b)) s += MapIntegral(b);
        return s;
    };
    const double before = intensity();
    const distribution &grid = *Axis(axis);
    int positivePoints = 0;
    for (int k = 0; k <= NP; ++k) {
        const double v = t.ValueAt(grid.Abscissa(k), 1, false);
        if (v > 0) ++positivePoints;
        // Points of practically full transmission are skipped, so their cells keep their exact
        // values.
        if (v > 0.9999) continue;
        for (int b = 0; b < 2; ++b) {
            if (!WithBranch(branches, b)) continue;
            // k runs along the cut axis and l along the other one, so a whole column or row of
            // cells shares one transmission value.
            for (int l = 0; l <= NP; ++l) maps[b][axis == 0 ? Cell(k, l) : Cell(l, k)] *= v;
        }
    }
    modified = 1;
    const double after = intensity();
    // When a single grid point lies inside the opening the ratio is not used and the result is 1,
    // though the maps have been cut all the same.
    if (positivePoints == 1) return 1;
    return before > 0 ? after / before : 0;
}

// Keeps the cells whose energy lies within c percent of b: b = 100 and c = 2 pass 98 to 102.
// Anything under 0.5 percent is widened to 0.5. Returns the transmitted fraction of the summed
// intensity, or 0 when there was none.
double ReactionProductMap::CutEnergyWindow(int branches, double b, double c)
{
    if (!HasMaps() || branches > 2 || branches < 0) return -777;
    double hi = b * (1 + c / 100), lo = b * (1 - c / 100);
    if (c < 0.5) {
        hi = 1.005 * b;
        lo = 0.995 * b;
    }
    // An empty energy spread (no straggling known yet) leaves the edges sharp.
    const bool withSpread = energySpread && energySpread->RecomputeMax() > 0;
    const double spreadMean = withSpread ? energySpread->Mean() : 0;
    const double spreadWidth = withSpread ? energySpread->Sigma() : 0;
    // The window is moved down by the mean of the spread and blurred by its width plus half a step
    // of the energy axis, so a cell near an edge is reduced gradually rather than kept or dropped.
    const double centre = (hi + lo) / 2 - spreadMean;
    const double width = std::fabs(hi - lo);
    const double sigma = energy->step / 2 + spreadWidth;
    // The table reaches one full width to either side of the centre, that is half a width beyond
    // each edge, which leaves room for the blurred flanks.
    distribution window(centre - width, centre + width, 256);
    window.SetBlurredRectangle(width, centre, sigma);
    double S = 0, K = 0;
    for (int br = 0; br < 2; ++br) {
        if (!WithBranch(branches, br)) continue;
        std::vector<double> &I = maps[br];
        const std::vector<double> &W = maps[br + 2];
        for (size_t cell = 0; cell < I.size(); ++cell) {
            const double o = I[cell];
            if (o <= 0) continue;
            const double t = window.ValueAt(W[cell], 3, false);
            I[cell] = t * o;
            S += o;
            K += t * o;
        }
    }
    // Only a real loss marks the spectrum as out of date; a window that passes everything leaves
    // modified alone.
    if (S > K) modified = 1;
    return S <= 1e-50 ? 0 : K / S;
}

// ---------------------------------------------------------------------------
// Energy changes
// ---------------------------------------------------------------------------

int ReactionProductMap::SetEnergyCell(int row, int cell, double e)
{
    // The one place where an energy change can remove intensity. A negative energy means that the
    // ion stopped, and clears the cell in its own row and in the intensity row two below. Shifting
    // the energy up later does not bring it back. The cell index is not checked.
    if (row != 2 && row != 3) return -1;
    if (e < 0) {
        maps[row][cell] = 0;
        maps[row - 2][cell] = 0;
        return 0;
    }
    maps[row][cell] = e;
    return 1;
}

void ReactionProductMap::ShiftMaps(double dE)
{
    if (!HasMaps()) return;
    for (int row = 2; row <= 3; ++row)
        for (size_t cell = 0; cell < maps[row].size(); ++cell)
            SetEnergyCell(row, int(cell), maps[row][cell] + dE);
}

// Moves the energy axis and the projectile energy, whereas ShiftMaps moves the cells; a change of
// energy that must hold for both needs both calls. Returns 1 when the axis ran below zero and a
// cut was made, otherwise 0.
int ReactionProductMap::ShiftEnergy(double dE)
{
    if (!energy) return 0;
    energy->ShiftX(dE);
    projectileEnergy += dE;
    if (energy->first >= 0) return 0;
    const double a = energy->last / 2;
    projectileEnergy = a;
    CutEnergyWindow(2, a, a);
    return 1;
}

// Sends each cell's energy through the stripper material, sets the spectrum's range to what comes
// out, and rebuilds it. The projectile energy drops by the loss the ion has at E. Signed energies
// matter here: a negative one makes SetEnergyCell drop the cell.
int ReactionProductMap::PassStripper(const Creglage &ion, double E)
{
    const Compound *material = StripperBlock ? StripperBlock->material : nullptr;
    if (!HasMaps() || !material || !energy) return -779;
    const double t = BlockThickness(StripperBlock);
    projectileEnergy += ion.EnergyAfterSigned(E, *material, t) - E;
    double lo = 1e300, hi = -1e300;
    for (int row = 2; row <= 3; ++row) {
        for (size_t cell = 0; cell < maps[row].size(); ++cell) {
            const double e = ion.EnergyAfterSigned(maps[row][cell], *material, t);
            lo = std::min(lo, e);
            hi = std::max(hi, e);
            SetEnergyCell(row, int(cell), e);
        }
    }
    // Stopped ions can make lo negative, so the lower end is held just above zero. The range has
    // to be set before Rebuild, which takes its bins from it.
    energy->SetRange(std::max(0.001, lo), hi);
    return Rebuild(2, false, false, true);
}

// before and after are momenta and must hold NP + 1 entries each. Together they form a table of
// outgoing against incoming energy, through which every cell is passed; the return value is that
// of Rebuild.
int ReactionProductMap::SetFromTables(const Celement &ion, const double *before, const double *after)
{
    if (!HasMaps() || !energy) return -779;
    distribution2 table(0, 1, NP);
    for (int i = 0; i <= NP; ++i) {
        table.SetX(i, ion.EnergyFromMomentum(before[i]));
        table.values[i] = std::max(0.0, ion.EnergyFromMomentum(after[i]));
    }
    table.MakeIncreasing();
    double a = 1e300, b = -1e300;
    // The table's abscissae measured once for all cells of a row, read before
    // any is set (setting a cell changes that cell only, in its row and in
    // the row two below).
    std::vector<double> energies;
    for (int row = 2; row <= 3; ++row) {
        energies.resize(maps[row].size());
        table.ValuesExtrapolated(maps[row].data(), int(maps[row].size()), 4, false, false, energies.data());
        for (size_t cell = 0; cell < maps[row].size(); ++cell) {
            // Clamping at 0 means SetEnergyCell never sees a stopped ion here: the intensity stays
            // in the map, and Rebuild leaves it out because the energy is not positive.
            const double e = std::max(0.0, energies[cell]);
            a = std::min(a, e);
            b = std::max(b, e);
            SetEnergyCell(row, int(cell), e);
        }
    }
    // Extrapolation can run away, and an axis of such a size would be useless, so absurd ends are
    // replaced by fixed ones. An empty or reversed range is opened as well: a = b = 50 becomes 50
    // to 60.
    if (std::fabs(b) > 1e10) {
        b = 100;
        if (std::fabs(a) > 1e10) a = 80;
    } else if (std::fabs(a) > 1e10) {
        a = 80;
    }
    if (b <= a) b = a + 10;
    energy->SetRange(a, b);
    return Rebuild(2, false, false, true);
}

// ---------------------------------------------------------------------------
// Rotations
// ---------------------------------------------------------------------------

void ReactionProductMap::Transpose(int row)
{
    if (!HasMaps() || row < 0 || row >= RowCount) return;
    std::vector<double> &m = maps[row];
    // Starting at i = j + 1 visits each pair once. A full loop over i would swap every pair twice
    // and restore the original map.
    for (int j = 0; j <= NP; ++j)
        for (int i = j + 1; i <= NP; ++i) std::swap(m[Cell(i, j)], m[Cell(j, i)]);
}

void ReactionProductMap::Mirror(int row, int axis)
{
    if (!HasMaps() || row < 0 || row >= RowCount) return;
    std::vector<double> &m = maps[row];
    for (int j = 0; j <= NP; ++j) {
        for (int i = 0; i <= NP; ++i) {
            // The comparison lets each pair be swapped once: with NP = 4, columns 0 and 4 and
            // columns 1 and 3 change places while column 2 stays.
            if (axis == 0 && i < NP - i) std::swap(m[Cell(i, j)], m[Cell(NP - i, j)]);
            if (axis != 0 && j < NP - j) std::swap(m[Cell(i, j)], m[Cell(i, NP - j)]);
        }
    }
}

// All four rows and the axis have to be turned together, or intensities, energies and projections
// would no longer refer to the same angles.
void ReactionProductMap::MirrorAll(int axis)
{
    if (!HasMaps()) return;
    for (int row = 0; row < RowCount; ++row) Mirror(row, axis);
    Axis(axis)->ScaleX(-1, true);
}

void ReactionProductMap::TransposeAll()
{
    if (!HasMaps()) return;
    for (int row = 0; row < RowCount; ++row) Transpose(row);
    // The grid is square, so exchanging the two axis objects completes the transposition without
    // copying any values.
    std::swap(axisX, axisY);
}

// ---------------------------------------------------------------------------
// Debug files
// ---------------------------------------------------------------------------

void ReactionProductMap::DumpIntensityMap(int row, bool scale) const
{
    static const char *const names[RowCount] = {"minten", "minten_b", "menergy", "menergy_b"};
    if (!HasMaps() || row < 0 || row >= RowCount) return;
    // The number is padded to two digits, as in minten07.spa, and each call uses up one number
    // whichever row it writes.
    QString path = QString("%1%2.spa").arg(names[row]).arg(MapFileNumber++, 2, 10, QChar('0'));
    MakeAbsolutePath(path, WorkDir);
    WriteScaledSpectrum2D(path, 0, maps[row].data(), NP + 1, NP + 1, -R, R, scale);
}

void ReactionProductMap::DumpEnergy() const
{
    if (!energy) return;
    QString path = QString("denergy%1.txt").arg(EnergyFileNumber++, 2, 10, QChar('0'));
    MakeAbsolutePath(path, WorkDir);
    WriteDistributionText(path, *energy);
}

// ---------------------------------------------------------------------------
// The fill
// ---------------------------------------------------------------------------

namespace {

// The scission of the fissile nucleus S moving with E MeV/u (excitation Ex)
// into P (excitation e1) and Q (e2), target-less. When it lacks energy, both
// excitations are lowered in proportion to their sizes by the deficit and
// 0.1 MeV more and the break-up is made again. Returns the energy left for
// the motion of P and Q (MeV); when it is positive, w1 and w2 are their
// energies per nucleon in the rest frame of S.
double BreakUp(const FissionCS &S, double E, double Ex, const Celement &P, const Celement &Q, double &e1,
               double &e2, double &w1, double &w2)
{
    w1 = w2 = 0;
    auto scission = [&](double &available) {
        TwoBodyReaction r(E, S.Nucleus(), Ex, TargetNucleus(), 0, P, e1, Q, e2, true);
        r.SetEnergy(E);
        available = r.sqrtS - double(r.ejectileCM.restEnergy) - double(r.residueCM.restEnergy);
        if (available > 0) {
            w1 = double(r.ejectileCM.energyPerNucleon);
            w2 = double(r.residueCM.energyPerNucleon);
        }
    };
    double available;
    scission(available);
    if (available > 0 || e1 + e2 <= 1e-99) return available;
    // Example: available = -2 with e1 = 30 and e2 = 10 gives f = 2.1 / 40 = 0.0525, so they become
    // 28.425 and 9.475, together 2.1 less. The test above also keeps this division away from a
    // zero sum.
    const double f = (0.1 - available) / (e1 + e2);
    e1 -= e1 * f;
    e2 -= e2 * f;
    scission(available);
    return available;
}

} // namespace

// Finds the primary fragment P and partner Q whose scission leads to F, shares the excitation
// between them, and gets their rest-frame energies from BreakUp, which may lower e1 and e2.
// Returns 1 when energy is left for the motion, 0 when no valid pair or model exists, and
// otherwise the available energy, which is then zero or negative.
double FissionFragmentKinematics(const Celement &F, double E, double Ex, Celement &P, Celement &Q, double &e1,
                                 double &e2, double &w1, double &w2, const FissionCS &S)
{
    const int Zs = S.Z(), Ns = S.N();
    const int Zq = Zs - F.Z, Aq = S.A() - F.A, Nq = Aq - Zq;
    w1 = w2 = 0;
    // The partner needs at least one proton and no negative neutron number; otherwise P and Q are
    // left untouched.
    if (Aq < 1 || Zq < 1 || Nq < 0) return 0;
    P = F;
    Q = Celement(Zq, Nq, 0, false);
    e1 = e2 = 0;
    const double own = S.ExcitationEnergy();
    // The stored tables belong to one excitation energy, so they are used only within 2 percent of
    // it: for Ex = 50 that is 49 to 51. Outside that a model is built for Ex itself.
    if (own >= 0.98 * Ex && own <= 1.02 * Ex) {
        // The fissile nucleus's own tables: the primary fragment that ends as
        // F after its mean evaporation losses.
        const FissileNucleus &model = S.Model();
        const FissionCSTable *massLoss = model.tables[FissileNucleus::FinalMassLoss];
        const FissionCSTable *neutronLoss = model.tables[FissileNucleus::FinalNeutronLoss];
        const double dA = massLoss ? massLoss->Value(F.Z, F.N, true) : 0;
        const double dN = neutronLoss ? neutronLoss->Value(F.Z, F.N, true) : 0;
        // dA - dN is the number of protons lost, and adding 0.5 before truncation rounds to the
        // nearest integer. For Z = 50, N = 80, dA = 3.4 and dN = 3.1 the primary has Z = 50 and N
        // = 83.
        P = Celement(int(F.Z + std::max(0.0, dA - dN) + 0.5), int(F.N + dN + 0.5), 0, false);
        // Q is formed again from what P leaves of the fissile nucleus, so charge and neutron
        // number stay conserved.
        Q = Celement(Zs - P.Z, Ns - P.N, 0, false);
        if (Q.Z < 1 || Q.N < 0) return 0;
        P.ShareExcitation(Q, model.TotalExcitation(P, Q), &e1, &e2);
    } else {
        const FissileNucleus nucleus(S.Nucleus(), Ex, 1, false);
        if (!nucleus.valid) return 0;
        P.ShareExcitation(Q, nucleus.TotalExcitation(P, Q), &e1, &e2);
        if (OptionsRecord && OptionsRecord->FisPostScissionEvaporation) {
            // The primary fragment whose mean evaporation ends nearest to F:
            // one neutron more at a time while that brings it closer.
            auto mismatch = [&](const Celement &p, const Celement &q, double a, double b) {
                TwoBodyReaction r(E, S.Nucleus(), Ex, TargetNucleus(), 0, p, a, q, b, true);
                r.SetEnergy(E);
                r.EvaporateProduct(0);
                // How far the fragment's mass after evaporation lies from F: a primary two
                // nucleons heavier than F that loses 1.2 on average gives 0.8.
                return std::fabs(p.A - F.A - r.ejectileEvaporated);
            };
            double m = mismatch(P, Q, e1, e2);
            // Ends once the mismatch is within half a nucleon, the partner has no neutron left,
            // the heavier candidate fails the decay check, or a step makes things worse. Q loses a
            // neutron on each pass, so the loop is finite.
            while (m > 0.5 && Q.N > 0) {
                const Celement p(P.Z, P.N + 1, 0, false), q(Q.Z, Q.N - 1, 0, false);
                if (p.DecayModeCode() <= 0) break;
                double a, b;
                p.ShareExcitation(q, nucleus.TotalExcitation(p, q), &a, &b);
                const double next = mismatch(p, q, a, b);
                if (next > m) break;
                P = p;
                Q = q;
                e1 = a;
                e2 = b;
                m = next;
            }
        }
    }
    const double available = BreakUp(S, E, Ex, P, Q, e1, e2, w1, w2);
    return available > 0 ? 1 : available;
}

namespace {

// The branch tables against the laboratory angle (degrees): CM angle and
// energy per nucleon of the points k0..k1 of the kinematics.
void BranchTables(const TwoBodyReactionTable &table, int k0, int k1, distribution2 &cm, distribution2 &w)
{
    // At least one interval is kept; with k0 = k1 the clamp on p below simply repeats the single
    // point.
    const int n = std::max(k1 - k0, 1);
    cm = distribution2(0, 1, n);
    w = distribution2(0, 1, n);
    for (int k = 0; k <= n; ++k) {
        const int p = std::min(k0 + k, k1);
        const double lab = table.fragAngle.values[p];
        cm.SetX(k, lab);
        w.SetX(k, lab);
        // The kinematic table gives the laboratory angle for each CM angle; storing its abscissa
        // as the value inverts it. That is single-valued only within one branch, which is why the
        // caller splits at the largest laboratory angle.
        cm.values[k] = std::max(0.0, table.fragAngle.Abscissa(p));
        w.values[k] = std::max(0.0, table.fragEnergy.values[p]);
    }
    // On the slow branch the laboratory angle falls as k grows, so the points must be put in
    // increasing order before any lookup.
    cm.MakeIncreasing();
    w.MakeIncreasing();
}

} // namespace

// Computes the kinematics for F and stores energy and angle limits in summary[index]; only index 0
// goes on to fill the maps. Returns 0 on failure, otherwise the share of emission that leaves
// forward. Nuclei, excitations and R are overwritten for every index, so they describe the latest
// successful call and not necessarily the one that filled the maps. S is kept as a pointer and
// must outlive the map's use of it.
double FillFissionProductMap(ReactionProductMap &map, const Celement &F, const FissionCS *S, const DiffCS *D,
                             double E, double Ex, int index)
{
    // Set before any early return, so a summary still holding -777 tells that its calculation
    // failed.
    if (index >= 0 && index < ReactionProductMap::SummaryCount) map.summary[index].minEnergy = -777;
    if (E <= 0) E = Projectile ? Projectile->energy : 0;
    map.projectileEnergy = E;
    map.fissile = S;
    map.projectileExcitation = Ex;
    const Celement T = TargetNucleus();
    const Celement *beam = Projectile;
    if (!S && !beam) return 0;
    // The partner follows from conservation of charge and mass. Fission has no target, so the
    // fissile nucleus alone supplies the total.
    const int Zp = S ? S->Z() - F.Z : T.Z + beam->Z - F.Z;
    const int Asum = S ? S->A() : T.A + beam->A;
    const int Np = Asum - F.A - Zp;
    if (Zp < 0 || Np < 0) return 0;
    map.fragment = F;
    map.primaryFragment = F;
    map.partner = Celement(Zp, Np, 0, false);
    map.fragmentExcitation = map.partnerExcitation = 0;
    if (S) {
        double w1, w2;
        const double r = FissionFragmentKinematics(F, E, Ex, map.primaryFragment, map.partner,
                                                   map.fragmentExcitation, map.partnerExcitation, w1, w2, *S);
        if (r < 0) return 0;
    }
    const double width = OptionsRecord ? OptionsRecord->FisEXsigma : 0;
    // Index 3 and 4 repeat the kinematics with both excitations raised or lowered by the same
    // width, which yields limits for a spread of excitation energy.
    if (index == 3) {
        map.fragmentExcitation += width;
        map.partnerExcitation += width;
    } else if (index == 4) {
        map.fragmentExcitation = std::max(0.0, map.fragmentExcitation - width);
        map.partnerExcitation = std::max(0.0, map.partnerExcitation - width);
    }
    // Energy balance in MeV: the mass difference plus the excitation brought in must exceed the
    // excitation of both fragments, or nothing is left to drive them apart.
    if (S && AmuMeV * (S->IonMass() - map.primaryFragment.IonMass(map.primaryFragment.Z) -
                       map.partner.IonMass(map.partner.Z)) +
                     Ex - map.fragmentExcitation - map.partnerExcitation <=
                 0)
        return 0;
    map.SetSize(DistributionPointCount);
    const int NP = map.NP;
    if (D && D->dOmega) {
        map.projectileExcitation = 0;
        map.fragmentExcitation = D->extra[0];
        map.partnerExcitation = D->extra[1];
    }

    TwoBodyReactionTable table(-1, S ? S->Nucleus() : *beam, T, map.primaryFragment, map.partner,
                               map.projectileExcitation, 0, map.fragmentExcitation, map.partnerExcitation,
                               S != nullptr);
    table.Compute(E);
    const distribution &A = table.fragAngle;
    const distribution &W = table.fragEnergy;
    const int points = A.n;
    // The laboratory angle rises with the CM angle up to this point and falls after it. Up to here
    // lies the fast branch, beyond it the slow one, and the largest angle sets the half-width R of
    // the map.
    int kStar = int(std::max_element(A.values, A.values + points + 1) - A.values);
    double R = A.values[kStar] * MradPerDegree;
    double forward = 1;
    if (R > LargestMapAngle) {
        double below = 0, all = 0;
        for (int k = 0; k <= points; ++k) {
            // sin of the CM angle weights each step by its solid angle, so forward is the share of
            // isotropic emission that ends below 90 degrees in the laboratory.
            const double s = std::sin(A.Abscissa(k) / 57.29577951308232);
            all += s;
            if (A.values[k] < 90) below += s;
        }
        forward = below / (all > 1e-10 ? all : 1e-10);
        R = LargestMapAngle;
    }
    map.R = R;
    // If the laboratory angle grows all the way, the largest one is the last point. The clamp
    // still leaves two intervals for each branch table.
    kStar = std::clamp(kStar, 2, points - 2);
    const double minW = *std::min_element(W.values, W.values + points + 1);
    double maxW = *std::max_element(W.values, W.values + points + 1);
    if (maxW > 1e10) maxW = 100;

    distribution2 cmFast, wFast, cmSlow, wSlow;
    BranchTables(table, 0, kStar, cmFast, wFast);
    BranchTables(table, kStar, points, cmSlow, wSlow);
    distribution Ca(-R, R, NP), Cb(-R, R, NP), Ea(-R, R, NP), Eb(-R, R, NP);
    // Only the half from the centre outwards is computed and mirrored. Index NP / 2 lies at angle
    // 0 only if NP is even, and the special case for 0 degrees below relies on that too.
    for (int j = NP / 2; j <= NP; ++j) {
        const double lab = Ca.Abscissa(j) * DegreePerMrad;
        const double values[4] = {cmFast.ValueExtrapolated(lab, 3, false, false) * MradPerDegree,
                                  cmSlow.ValueExtrapolated(lab, 3, false, false) * MradPerDegree,
                                  wFast.ValueExtrapolated(lab, 1, false, false),
                                  wSlow.ValueExtrapolated(lab, 1, false, false)};
        distribution *targets[4] = {&Ca, &Cb, &Ea, &Eb};
        for (int q = 0; q < 4; ++q) {
            targets[q]->values[j] = targets[q]->values[NP - j] = std::max(0.0, values[q]);
        }
    }
    for (distribution *d : {&Ca, &Cb, &Ea, &Eb}) d->ResetStatistics();
    if (index >= 0 && index < ReactionProductMap::SummaryCount)
        map.summary[index] = ProductMapSummary{minW, E, maxW, R};
    if (index != 0) return forward;

    // Intensity per laboratory solid angle: sin(cm) / sin(lab) |d cm / d lab|.
    distribution Ia(Ca), Ib(Cb);
    const distribution *cms[2] = {&Ca, &Cb};
    distribution *intensities[2] = {&Ia, &Ib};
    const distribution2 *dOmega = D ? D->dOmega : nullptr;
    for (int b = 0; b < 2; ++b) {
        const distribution &C = *cms[b];
        for (int j = NP / 2; j <= NP; ++j) {
            const double theta = C.Abscissa(j);
            double w = std::sin(0.001 * theta);
            double cm = C.values[j];
            double slope = std::fabs(C.SplineValue(theta, 1, false));
            if (j == NP / 2) {
                // At 0 degrees sin(cm) / sin(lab) tends to the slope d cm / d lab,
                // taken at the next grid point for both factors: the table is
                // mirrored about 0, so its own slope there is 0 and would leave
                // a hole of no intensity at 0 degrees (test
                // ProductMapFillTest.FissionAt500MeVPerNucleonAgreesWithTheMonteCarlo).
                slope = std::fabs(C.SplineValue(C.Abscissa(j + 1), 1, false));
                // With these values sin(0.001 cm) / w reduces to the slope, so v becomes its
                // square: a slope of 2 gives an intensity of 4.
                w = 1e-8;
                cm = 1e-5 * slope;
            }
            double v = w > 1e-50 ? std::sin(0.001 * cm) / w * slope : 0;
            if (dOmega) v *= dOmega->ValueAt(C.values[j] * DegreePerMrad, 1, false, true);
            intensities[b]->values[j] = intensities[b]->values[NP - j] = std::max(0.0, v);
        }
        intensities[b]->ResetStatistics();
    }
    const double ea0 = Ea.MinDefinedValue(), eb0 = Eb.MinDefinedValue();
    map.axisX->SetRange(-R, R);
    map.axisY->SetRange(-R, R);
    for (int j = NP / 2; j <= NP; ++j) {
        for (int i = NP / 2; i <= NP; ++i) {
            const double x = map.axisX->Abscissa(i), y = map.axisY->Abscissa(j);
            const double r = std::sqrt(x * x + y * y);
            // Cells outside the circle carry no intensity but keep the lowest energy of the
            // branch. With 0 there, Rebuild's interpolation would pull down the energies of
            // squares that straddle the rim.
            double v[4] = {0, 0, ea0, eb0};
            if (r <= R) {
                v[0] = std::max(0.0, Ia.ValueExtrapolated(r, 1, false, true));
                v[1] = std::max(0.0, Ib.ValueExtrapolated(r, 1, false, true));
                v[2] = std::max(0.0, Ea.ValueExtrapolated(r, 3, false, true));
                v[3] = std::max(0.0, Eb.ValueExtrapolated(r, 3, false, true));
            }
            for (int row = 0; row < 4; ++row)
                for (int cell :
                     {map.Cell(i, j), map.Cell(NP - i, j), map.Cell(NP - i, NP - j), map.Cell(i, NP - j)})
                    map.maps[row][cell] = v[row];
        }
    }
    // The isotropic shares of the two branches, or the user's angular distribution.
    const double thetaStar = table.maxFragAngleCM;
    // u is the fraction of the CM sphere up to thetaStar, the fast branch's share: 120 degrees
    // gives u = 0.75 and v = 0.25.
    double u = (1 - std::cos(thetaStar / 57.29577951308232)) / 2, v = 1 - u;
    if (D && u < 0.999) {
        distribution *dTheta = const_cast<DiffCS *>(D)->AngularDistribution();
        if (dTheta) {
            u = dTheta->IntegralBetween(0, thetaStar, false);
            v = dTheta->IntegralBetween(thetaStar, 180, false);
        }
    }
    const double I0 = map.MapIntegral(0), I1 = map.MapIntegral(1);
    // Prepares a factor that brings the integrals into the ratio v : u. With u = 0.75, v = 0.25,
    // I0 = 6 and I1 = 3, v becomes 0.5 and the factor 2/3, so the slow branch ends at 2 against 6.
    // The fast branch is not rescaled.
    if (I1 >= 1e-7) v = v * I0 / I1;
    // A user's angular distribution without fast-branch share leaves the slow branch as it is.
    if (u > 0) map.ScaleMap(1, v / u, 1);
    // Only the range is set here. The spectrum stays empty until Rebuild is called, although
    // modified is 0.
    map.energy->SetRange(minW, maxW);
    map.energy->Clear();
    map.modified = 0;
    return forward;
}
