/*
 * Keeps the per-block bookkeeping of a calculation: Monte Carlo counts of ions passing or failing
 * each check, half-maximum edges of the distributions, linear correlations with momentum, and the
 * ray's path inside a block. The path is a cubic built on the first query from the ray at the
 * previous block and at this one, then reused until the trajectories are reset. A sentinel in an
 * array's first element marks missing ray data or an unbuilt cubic.
 */
#include "optics/block_statistics.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool EnvelopeStatisticsOn = false;

namespace {

// Only element 0 is tested, so a real first value of exactly -777 would count as missing.
constexpr double Unset = -777;

bool HasRay(const BLOCK *b)
{
    return b && b->RayValues[0] != Unset;
}

} // namespace

// ---------------------------------------------------------------------------
// BlockMcCounters

void BlockMcCounters::Reset()
{
    Flag = 0;
    std::fill(std::begin(Stages), std::end(Stages), 0);
    std::fill(std::begin(Losses), std::end(Losses), 0);
}

void BlockMcCounters::AddParticle()
{
    // The ion is entered at all stages in advance; AddLoss later withdraws it from those it did
    // not reach.
    for (int32_t &s : Stages) ++s;
    Flag = 0;
}

// Stages[1] counts the survivors and Stages[2..9] the ions that reached each check. A loss at
// check 4 lowers Stages[1] and Stages[5..9] but leaves 2 to 4. An unknown reason enters only the
// totals and gives -1; with no survivor left nothing changes and the result is -2.
int BlockMcCounters::AddLoss(int reason)
{
    if (Stages[1] <= 0) return -2;
    ++Losses[0];
    ++Losses[1];
    --Stages[1];
    if (reason < 2 || reason > 9) return -1;
    ++Losses[reason];
    for (int k = reason + 1; k <= 9; ++k) --Stages[k];
    return 1;
}

// The result is the percentage that passed, not the one lost: with 100 ions, 20 lost at check 2
// and 8 at check 3, it gives 80 for 2, 90 for 3 and 72 for 1, the overall survival. A check
// without losses gives 100, even if no ion reached it.
double BlockMcCounters::LossPercent(int reason) const
{
    if (reason < 1 || reason > 9) return 0;
    if (Losses[reason] <= 0) return 100;
    if (Stages[0] <= 0) return 0;
    if (reason == 1) return double(Stages[1]) / Stages[0] * 100;
    if (Stages[reason] <= 0) return 100;
    if (Stages[reason] - Losses[reason] <= 0) return 0; // no ion passed the check
    return double(Stages[reason] - Losses[reason]) / Stages[reason] * 100;
}

const char *BlockMcCounters::ReasonName(int reason)
{
    static const char *const names[] = {"Angular acceptance", "Matrix",  "Slits",           "NoReacted",
                                        "NoStopped",          "q-state", "Inside of bounds"};
    // Reason 9 is counted but has no name, so it gives an empty string.
    return reason >= 2 && reason <= 8 ? names[reason - 2] : "";
}

void ResetAllMcCounters()
{
    if (auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock))
        for (BlockMcCounters &c : target->GateCounters) c.Reset();
    // The walk skips disabled blocks, so one further down the chain keeps its old counts.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) b->McCounters.Reset();
}

void StoreHalfMaximumEdges(distribution *d, StatisticsTriple &t)
{
    // A missing distribution leaves the old triple in place; ClearStatistics empties it.
    if (!d) return;
    d->HalfMaximumEdges(t.Left, t.Mean, t.Right);
}

// ---------------------------------------------------------------------------
// Correlations and statistics

void BLOCK::StoreCorrelations()
{
    if (auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock)) StoreCorrelations(target->TargetDistributionSet);
}

void BLOCK::StoreCorrelations(const DistributionSet &set)
{
    if (!set.columns || set.count <= ColumnY) return;
    // First and last grid value of a column; the argument column is the grid itself.
    auto ends = [&set](int k, double &v0, double &v1) {
        const distribution2 *c = set.columns[k];
        if (!c || c->n < 0 || !c->values) return false;
        const bool grid = k == set.argument && c->x;
        v0 = grid ? c->x[0] : c->values[0];
        v1 = grid ? c->x[c->n] : c->values[c->n];
        return true;
    };
    double x0, x1, y0, y1, p0, p1;
    if (!ends(ColumnX, x0, x1) || !ends(ColumnY, y0, y1) || !ends(ColumnMomentum, p0, p1)) return;
    double e, f;
    // The ranges are stored in ascending order, so e and f keep the signs of the x and y slopes.
    // For p from 2 to -2 and x from -10 to 10, e is -1 and the slope 20 / 4 * -1 = -5.
    if (p0 > p1) {
        std::swap(p0, p1);
        f = -1;
        if (x1 < x0) {
            std::swap(x0, x1);
            e = 1;
        } else {
            e = -1;
        }
    } else {
        f = 1;
        if (x0 > x1) {
            std::swap(x0, x1);
            e = -1;
        } else {
            e = 1;
        }
    }
    if (y0 > y1) {
        std::swap(y0, y1);
        f = -f;
    }
    Correlations[0] = x0;
    Correlations[1] = x1;
    Correlations[2] = y0;
    Correlations[3] = y1;
    Correlations[4] = p0;
    Correlations[5] = p1;
    // Without a momentum range the slopes are undefined and marked unset; the ranges above still
    // hold.
    if (std::fabs(p1 - p0) > 1e-50) {
        Correlations[6] = (x1 - x0) / (p1 - p0) * e;
        Correlations[7] = (y1 - y0) / (p1 - p0) * f;
    } else {
        Correlations[6] = Correlations[7] = Unset;
    }
}

void BLOCK::CalcStatistics(const Creglage &ion)
{
    for (BlockAperture *a : {&ApertureX, &ApertureY}) {
        StoreHalfMaximumEdges(a->PositionUncut, a->Statistics[0]);
        StoreHalfMaximumEdges(a->PositionCut, a->Statistics[1]);
        StoreHalfMaximumEdges(a->Angle, a->Statistics[3]);
        // In matter one angular distribution serves for both angle entries.
        if (IsMatter()) a->Statistics[2] = a->Statistics[3];
    }
    distribution *momenta[2] = {EntranceMomentum, ExitMomentum};
    for (int i = 0; i < 2; ++i) {
        if (!momenta[i]) continue;
        StoreHalfMaximumEdges(momenta[i], MomentumStatistics[i]);
        distribution energy;
        // The whole distribution is converted and its own edges are measured, rather than
        // converting the momentum edges.
        DistributionMomentumToEnergy(ion, *momenta[i], energy);
        StoreHalfMaximumEdges(&energy, EnergyStatistics[i]);
    }
}

void BLOCK::ClearStatistics()
{
    for (BlockAperture *a : {&ApertureX, &ApertureY})
        for (StatisticsTriple &t : a->Statistics) t = StatisticsTriple();
    for (int i = 0; i < 2; ++i) MomentumStatistics[i] = EnergyStatistics[i] = StatisticsTriple();
}

// ---------------------------------------------------------------------------
// Ray trajectory

void BLOCK::ResetTrajectories()
{
    // Disabled blocks are included. The cubic must be unset along with the ray, or CheckTrajectory
    // would go on reporting the old path as built.
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        b->RayValues[0] = Unset;
        b->McSnapshot[0] = Unset;
        b->PositionCubic[0][0] = b->PositionCubic[1][0] = Unset;
    }
}

int BLOCK::CheckTrajectory()
{
    // A built cubic is returned before any other test, so a later change of length or ray shows
    // only after ResetTrajectories.
    if (PositionCubic[0][0] != Unset) return 2;
    if (!HasRay(this)) return -2;
    if (kind == Target) return -3;
    if (kind == Stripper) return -4;
    if (IsMatter()) return -5;
    if (length <= 0) return -6;
    if (!HasRay(PrevEnabledNonFit(this))) return -8;
    if (kind == Fit) return -10;
    BuildTrajectory(0);
    BuildTrajectory(1);
    return 1;
}

void BLOCK::BuildTrajectory(int plane)
{
    const BLOCK *prev = PrevEnabledNonFit(this);
    if (!prev || (plane != 0 && plane != 1)) return;
    const int i = plane == 0 ? 0 : 2;
    // Positions are in mm and angles in mrad, so the length in metres is scaled to mm and the
    // slopes are plain tangents.
    const double L = length * 1000;
    const double y0 = prev->RayValues[i], y1 = RayValues[i];
    double t0 = std::tan(prev->RayValues[i + 1] / 1000), t1 = std::tan(RayValues[i + 1] / 1000);
    if (IsOptical())
        if (const BlockMatrixFeature *f = const_cast<BLOCK *>(this)->MatrixFeature())
            if (f->Own(i, i + 1) < 0) {
                t0 = -t0;
                t1 = -t1;
            }
    double *p = PositionCubic[plane];
    p[0] = y0;
    p[1] = t0;
    // The cubic meets position and slope at both ends; d equals p[2] + p[3] * L. For L = 1000, a
    // rise from 0 to 10 and level ends, d is 1e-5, p[3] is -2e-8 and p[2] is 3e-5, giving 30 - 20
    // = 10 at the exit.
    const double d = (y1 - y0 - t0 * L) / (L * L);
    p[3] = ((t1 - t0) / (2 * L) - d) * 2 / L;
    p[2] = d - p[3] * L;
    // The derivative of the position cubic, so angles always match the path.
    SlopeCubic[plane][0] = p[1];
    SlopeCubic[plane][1] = 2 * p[2];
    SlopeCubic[plane][2] = 3 * p[3];
}

double BLOCK::TrajectoryPosition(double s, int plane)
{
    // The small margin accepts an s that rounding put just past the exit. CheckTrajectory comes
    // last, so the cubic is built only for a valid request.
    if (s < 0 || s > length * 1.00000001 || (plane != 0 && plane != 1) || CheckTrajectory() < 0) return Unset;
    const double x = s * 1000;
    const double *p = PositionCubic[plane];
    return p[0] + x * (p[1] + x * (p[2] + x * p[3]));
}

double BLOCK::TrajectoryAngle(double s, int plane)
{
    if (s < 0 || s > length * 1.00000001 || (plane != 0 && plane != 1) || CheckTrajectory() < 0) return Unset;
    const double x = s * 1000;
    const double *q = SlopeCubic[plane];
    return std::atan(q[0] + x * (q[1] + x * q[2])) * 1000;
}
