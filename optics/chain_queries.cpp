/*
 * Answers questions about the block chain as a whole: acceptances, distances, flight times, block
 * membership and reaction materials. Most functions walk from the head or the stripper with
 * NextEnabled, which steps over disabled blocks; since a walk starts at the head itself, the head
 * is visited even when disabled. Optical results come from the cumulative maps the blocks hold, so
 * those maps must be current before an acceptance or dispersion is requested. Flight times either
 * use the energy each block reports or carry one energy through the matter on the way.
 */
#include "optics/chain_queries.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"

#include <algorithm>
#include <cmath>
#include <vector>

int SecondaryReactions = 0;
// The value 1 makes FoldIntoRfPeriod fold flight times into the RF period; with other values times
// pass through unchanged.
int AcquisitionStart = 0;
// Added to the flight time before folding, so it has no effect while folding is off.
double TofRfShift = 0;

namespace {

constexpr double SpeedOfLight = 0.299792458; // m/ns

// The head, then every enabled block.
std::vector<BLOCK *> HeadAndEnabled()
{
    std::vector<BLOCK *> list;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) list.push_back(b);
    return list;
}

// The blocks from the earlier of a and b to the later, both included, in
// beam order; sign -1 when b comes first. False when one is missing.
bool Between(BLOCK *a, BLOCK *b, std::vector<BLOCK *> &out, int &sign)
{
    const std::vector<BLOCK *> list = HeadAndEnabled();
    const auto ia = std::find(list.begin(), list.end(), a);
    const auto ib = std::find(list.begin(), list.end(), b);
    if (ia == list.end() || ib == list.end()) return false;
    // Both iterators belong to the same list, so comparing them compares beam order.
    sign = ia <= ib ? 1 : -1;
    out.assign(std::min(ia, ib), std::max(ia, ib) + 1);
    return true;
}

// The blocks after the stripper that the acceptance and reaction-material
// walks cover: enabled, before the first block with a Faraday cup before it.
// The walk visits only enabled blocks, so a cup before the next one is one
// before the first or the block just visited: the chain is walked once (a
// look back from every block made the walk quadratic, and the block column,
// which asks for it at every widget, cubic in the chain's length).
template <class F> void ForEachBehindStripper(F f)
{
    BLOCK *start = StripperBlock ? StripperBlock : FirstBlock;
    BLOCK *b = BLOCK::NextEnabled(start);
    bool cupBefore = BLOCK::HasFaradayCupBefore(b);
    for (; b && !cupBefore; b = BLOCK::NextEnabled(b)) {
        // The callback returns false to end the walk early and true to go on, even for a block it
        // ignores.
        if (!f(b)) break;
        // Set after the visit, so the cup itself is still covered and the block behind it is not.
        cupBefore = b->kind == BLOCK::FaradayCup;
    }
}

BLOCK *NthSelecting(int n, bool stopAtCup)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        // Tested before the count, so a cup ends the search even if it would itself be a selecting
        // block.
        if (stopAtCup && b->kind == BLOCK::FaradayCup) return nullptr;
        if (b->IsSelecting() && ++count == n) return b;
    }
    return nullptr;
}

bool HasKind(int kind, bool stopAtCup)
{
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (stopAtCup && b->kind == BLOCK::FaradayCup) return false;
        if (b->kind == kind) return true;
    }
    return false;
}

double BrhoOf(BLOCK *b)
{
    // The cast gives null for a null pointer as well as for a block of another class, so both
    // yield 0.
    auto *optic = dynamic_cast<BLOCK_Optic *>(b);
    return optic ? optic->GetBrho() : 0.0;
}

// One block of a time-of-flight walk at energy e (MeV/u): adds the flight
// time of an optical block; carries e through a matter block's material
// (back through it when `back`). False when the ion stops.
bool FlyThrough(const Creglage &ion, BLOCK *b, double &e, double &time, bool back)
{
    if (b->IsOptical()) {
        const double L = b->GetLength(false);
        if (L > 0) {
            const double beta = BetaFromEnergy(e);
            // Energy lost in matter is checked here, at the next optical block with a length. The
            // negated test also catches NaN and keeps a zero velocity out of the division.
            if (!(beta > 0)) return false;
            // For 10 m at beta 0.2 this adds 10 / (0.2 * 0.2998) = 166.8 ns.
            time += L / (beta * SpeedOfLight);
        }
    } else if (b->IsMatter() && b->material) {
        e = EnergyAfterMatter(ion, e, *b->material, back ? -BlockThickness(b) : BlockThickness(b));
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Optics over the chain

void SetMatrixUnitsAll(int unit)
{
    BLOCK *start = StripperBlock ? StripperBlock : FirstBlock;
    // Follows the plain links rather than NextEnabled, so disabled blocks change units too and the
    // chain stays uniform when one is enabled again.
    for (BLOCK *b = start ? start->next : nullptr; b; b = b->next)
        if (b->IsOptical())
            if (BlockMatrixFeature *f = b->MatrixFeature()) f->ChangeUnits(unit);
}

int MaxMatrixOrder()
{
    int order = 1;
    BLOCK *start = StripperBlock ? StripperBlock : FirstBlock;
    for (BLOCK *b = BLOCK::NextEnabled(start); b; b = BLOCK::NextEnabled(b))
        if (b->IsOptical())
            if (BlockMatrixFeature *f = b->MatrixFeature()) order = std::max(order, f->MaxOrder());
    return order;
}

double CalcMomentumAcceptance()
{
    // Starts at 100 %, which is the answer when no slit or angular limit applies; each limit found
    // can only lower it.
    double acceptance = 100;
    ForEachBehindStripper([&](BLOCK *b) {
        if (b->kind == BLOCK::RfSeparator) return true;
        // Slits may sit on a block that has no map, so the dispersion is taken from the nearest
        // optical block found going back.
        BLOCK *o = BLOCK::FindOpticalBack(b);
        BlockMatrixFeature *f = o ? o->MatrixFeature() : nullptr;
        if (!f) return true;
        for (int plane = 0; plane < 2; ++plane) {
            const BlockAperture &a = plane == 0 ? b->ApertureX : b->ApertureY;
            const int row = plane == 0 ? 0 : 2;
            const double dispersion = std::fabs(f->Cumulative(row, 5));  // mm per %
            const double angular = std::fabs(f->Cumulative(row + 1, 5)); // mrad per %
            // A slit 40 mm wide at 20 mm per % lets 40 / 20 = 2 % through. Where the dispersion is
            // practically zero the slit does not limit momentum, and the division is skipped.
            if (a.Slits.Use && dispersion > 1e-20)
                acceptance = std::min(acceptance, a.Slits.Width() / dispersion);
            // The acceptance is doubled to a full width, to match the slit width above: 10 mrad at
            // 5 mrad per % gives 4 %.
            if (a.AcceptanceOn && angular > 1e-20)
                acceptance = std::min(acceptance, std::fabs(2 * a.Acceptance / angular));
        }
        return true;
    });
    return acceptance;
}

bool CalcAngularAcceptance(double limits[2], double gains[2])
{
    // The value 1e50 stands for no limit. An entry of gains is written only together with a limit
    // for that plane, so the caller must not read it otherwise.
    limits[0] = limits[1] = 1e50;
    bool found = false;
    BLOCK *previous = nullptr;
    for (BLOCK *b = FirstSelectingBlock(true); b && !BLOCK::HasFaradayCupBefore(b);
         b = BLOCK::FindOpticalForward(BLOCK::NextEnabled(b), false)) {
        for (int plane = 0; plane < 2; ++plane) {
            double gain = 1;
            // The first block is met with gain 1. For later ones the angle has been scaled by the
            // map up to the preceding block, so the limit is carried back to the start: 20 mrad
            // behind a gain of 4 allows 5 mrad.
            if (previous) {
                BlockMatrixFeature *f = previous->MatrixFeature();
                const int i = plane == 0 ? 1 : 3;
                gain = f ? std::fabs(f->Cumulative(i, i)) : 1;
            }
            // A gain near zero means the starting angle hardly reaches this block, so it sets no
            // limit and the division is avoided.
            if (gain < 1e-5) continue;
            const BlockAperture &a = plane == 0 ? b->ApertureX : b->ApertureY;
            if (a.AcceptanceOn && a.Acceptance / gain < limits[plane]) {
                limits[plane] = a.Acceptance / gain;
                gains[plane] = gain;
                found = true;
            }
        }
        // Set after both planes are done, because the limit at a block depends on the map in front
        // of it and not on its own.
        previous = b;
    }
    return found;
}

double BLOCK::DispersionBefore(int plane) const
{
    // The search starts at the previous enabled block, which leaves this block's own map out.
    // Column 5 of row 0 or row 2 is the position term.
    BLOCK *o = FindOpticalBack(PrevEnabled(this));
    BlockMatrixFeature *f = o ? o->MatrixFeature() : nullptr;
    return f ? f->Cumulative(plane == 1 ? 2 : 0, 5) : 0.0;
}

// ---------------------------------------------------------------------------
// Distances and times

double DistanceBetweenBlocks(BLOCK *a, BLOCK *b)
{
    if (a == b) return 0;
    std::vector<BLOCK *> walk;
    int sign = 1;
    if (!Between(a, b, walk, sign)) return -1;
    double sum = 0;
    // The full lengths of both end blocks count: adjacent optical blocks of 2 m and 3 m give 5, or
    // -5 when b comes first.
    for (BLOCK *x : walk)
        if (x->IsOptical()) sum += x->GetLength(false);
    return sign * sum;
}

double TimeOfFlightBetween(const Creglage &ion, BLOCK *a, BLOCK *b, double &length)
{
    length = 0;
    if (a == b) return 0;
    std::vector<BLOCK *> walk;
    int sign = 1;
    if (!Between(a, b, walk, sign)) return -1;
    double time = 0;
    for (BLOCK *x : walk) {
        if (!x->IsOptical()) continue;
        const double L = x->GetLength(false);
        length += L;
        // The energy is the one each block reports for this ion, not one carried along the walk,
        // so matter blocks can be skipped here.
        const double beta = BetaFromEnergy(x->GetEnergyAfter(ion, 1, false));
        if (beta == 0)
            time = 99999;
        else
            time += L / (beta * SpeedOfLight);
    }
    length *= sign;
    return sign * time;
}

BLOCK *BlockAtPosition(double s, double &offset)
{
    double position = 0;
    BLOCK *last = nullptr;
    double lastEntrance = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        if (b != FirstBlock && (!b->enabled || b->kind == BLOCK::Fit)) continue;
        const double L = b->GetLength(false);
        if (b->IsOptical() && L > 0) {
            // The range is open at its end, so a boundary belongs to the later block. With optical
            // lengths 2 and 3, s = 2 is the second block at offset 0, and s = 5 is caught below at
            // offset 3. When null is returned, offset is left untouched.
            if (s >= position && s < position + L) {
                offset = s - position;
                return b;
            }
            last = b;
            lastEntrance = position;
        }
        // Advances for non-optical blocks as well, so any length they have shifts what follows
        // although they are not returned themselves.
        position += L;
    }
    // The exit of the last block still belongs to it.
    if (last && s == position) {
        offset = s - lastEntrance;
        return last;
    }
    return nullptr;
}

double FoldIntoRfPeriod(double time, int periods)
{
    if (AcquisitionStart != 1) return time;
    const double f = Projectile ? Projectile->rfFrequency : 0;
    // A frequency in MHz gives a period in ns: 50 MHz is 20 ns. Without a usable frequency the
    // period is so long that folding leaves ordinary times as they are.
    const double T = f <= 1e-6 ? 1e9 : 1000 / f;
    // With a 20 ns period, no shift and periods = 2, a time of 166.8 ns becomes 40 + 6.8 = 46.8
    // ns.
    return periods * T + std::fmod(TofRfShift + time, T);
}

double TimeOfFlightFromEnergy(const Creglage &ion, int periods, double &time, double energy, BLOCK *from,
                              BLOCK *to, bool forward)
{
    time = 0;
    double e = energy;
    if (forward) {
        // Includes from and excludes to. The backward walk below starts in front of to and ends
        // with from, so both cover the same blocks; the energy given is the one at the end where
        // the walk begins.
        for (BLOCK *b = from; b && b != to; b = BLOCK::NextEnabled(b))
            if (!FlyThrough(ion, b, e, time, false)) return time = -777;
    } else {
        for (BLOCK *b = to ? BLOCK::PrevEnabled(to) : nullptr; b; b = BLOCK::PrevEnabled(b)) {
            if (!FlyThrough(ion, b, e, time, true)) return time = -777;
            if (b == from) break;
        }
    }
    // The time argument keeps the unfolded sum, while the return value is folded. A stopped ion
    // leaves earlier with -777 in both.
    return FoldIntoRfPeriod(time, periods);
}

double TimeOfFlightWithStop(const Creglage &ion1, const Creglage &ion2, int periods, double parts[3],
                            double energy1, double energy2, BLOCK *from, BLOCK *middle, BLOCK *to,
                            bool forward)
{
    double time = 0;
    parts[0] = parts[1] = parts[2] = 0;
    if (forward) {
        const Creglage *ion = &ion1;
        double e = energy1;
        bool second = false;
        for (BLOCK *b = from; b && b != to; b = BLOCK::NextEnabled(b)) {
            if (!FlyThrough(*ion, b, e, time, false)) {
                parts[0] = parts[1] = parts[2] = -777;
                return -777;
            }
            // The switch comes after the middle block has been crossed, so its own flight time
            // counts in the first part. From here on the second ion flies with its own energy.
            if (b == middle && !second) {
                parts[0] = time;
                ion = &ion2;
                e = energy2;
                second = true;
            }
        }
        // If middle was not met, parts[0] is still 0 and the whole time falls into the second
        // part.
        parts[1] = time - parts[0];
    } else {
        const Creglage *ion = &ion2;
        double e = energy2;
        bool first = false;
        for (BLOCK *b = to ? BLOCK::PrevEnabled(to) : nullptr; b; b = BLOCK::PrevEnabled(b)) {
            if (!FlyThrough(*ion, b, e, time, true)) {
                parts[0] = parts[1] = parts[2] = -777;
                return -777;
            }
            // Going backward the second ion flies first, so the time up to and including the
            // middle block is stored as the second part before the first ion takes over.
            if (b == middle && !first) {
                parts[1] = time;
                ion = &ion1;
                e = energy1;
                first = true;
            }
            if (b == from) break;
        }
        parts[0] = time - parts[1];
    }
    parts[2] = time;
    return FoldIntoRfPeriod(time, periods);
}

// ---------------------------------------------------------------------------
// Chain membership and counts

BLOCK *EarlierBlock(BLOCK *a, BLOCK *b)
{
    for (BLOCK *x = FirstBlock; x; x = BLOCK::NextEnabled(x))
        if (x == a || x == b) return x;
    return nullptr;
}

BLOCK *LaterBlock(BLOCK *a, BLOCK *b)
{
    // A null argument does not compete, so the other block is the answer without a search of the
    // chain.
    if (!a) return b;
    if (!b) return a;
    BLOCK *first = EarlierBlock(a, b);
    if (!first) return nullptr;
    return first == a ? b : a;
}

int CountEnabledBlocks()
{
    int n = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) ++n;
    return n;
}

int CountBlocks()
{
    int n = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) ++n;
    return n;
}

bool IsInChain(const BLOCK *block, bool stopAtCup)
{
    if (!block) return false;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        // Checked before the comparison, so with stopAtCup the cup itself is reported as not in
        // the chain.
        if (stopAtCup && b->kind == BLOCK::FaradayCup) return false;
        if (b == block) return true;
    }
    return false;
}

bool HasSolenoid(bool stopAtCup)
{
    return HasKind(BLOCK::Solenoid, stopAtCup);
}

bool HasGasFilledSeparator(bool stopAtCup)
{
    return HasKind(BLOCK::GasFilledSeparator, stopAtCup);
}

BLOCK *FinalBlock()
{
    BLOCK *start = StripperBlock ? StripperBlock : FirstBlock;
    // A Faraday cup ends the beam line and so takes precedence over optical blocks; the stripper
    // remains when neither is found.
    if (BLOCK *cup = BLOCK::FindKindForward(start, BLOCK::FaradayCup, false)) return cup;
    if (BLOCK *o = LastOpticalBlock()) return o;
    return StripperBlock;
}

// ---------------------------------------------------------------------------
// Selecting blocks

BLOCK *FirstSelectingBlock(bool stopAtCup)
{
    return NthSelecting(1, stopAtCup);
}

BLOCK *SecondSelectingBlock(bool stopAtCup)
{
    return NthSelecting(2, stopAtCup);
}

double FirstSelectingBrho()
{
    return BrhoOf(FirstSelectingBlock(true));
}

double SecondSelectingBrho()
{
    return BrhoOf(SecondSelectingBlock(true));
}

int CountSelectingBlocks(bool stopAtCup)
{
    int n = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (stopAtCup && b->kind == BLOCK::FaradayCup) break;
        if (b->IsSelecting()) ++n;
    }
    return n;
}

BLOCK *LastOpticalBlock()
{
    if (!LastBlock) return nullptr;
    // The tail is tested on its own because PrevEnabled begins with the block in front of it.
    if (LastBlock->enabled && LastBlock->IsOptical()) return LastBlock;
    return BLOCK::FindOpticalBack(BLOCK::PrevEnabled(LastBlock));
}

BLOCK *LastSelectingBlock()
{
    if (!LastBlock) return nullptr;
    if (LastBlock->enabled && LastBlock->IsSelecting()) return LastBlock;
    return BLOCK::FindSelectingBack(BLOCK::PrevEnabled(LastBlock));
}

// ---------------------------------------------------------------------------
// Reaction materials

int ReactionMaterialIndex(const BLOCK *block)
{
    int count = 0;
    int result = -1;
    ForEachBehindStripper([&](BLOCK *b) {
        const bool reaction = BLOCK::IsReactionMaterial(b);
        if (b == block) {
            // A reaction material gets its number counted from 1; another block gets the number of
            // materials before it. With two materials, the second gives 2 and a block between them
            // gives 1.
            result = reaction ? count + 1 : count;
            return false;
        }
        if (reaction) ++count;
        return true;
    });
    // A block the walk did not reach counts as lying behind the known materials: with two of them
    // the result is 3.
    return result >= 0 ? result : count + 1;
}

BLOCK *NthReactionMaterial(int n)
{
    BLOCK *found = nullptr;
    int count = 0;
    ForEachBehindStripper([&](BLOCK *b) {
        if (!BLOCK::IsReactionMaterial(b)) return true;
        // Here n counts from 0, so n = 0 finds the block for which ReactionMaterialIndex gives 1.
        if (count++ == n) {
            found = b;
            return false;
        }
        return true;
    });
    return found;
}

int LimitReactionMaterials()
{
    int kept = 0;
    ForEachBehindStripper([&](BLOCK *b) {
        if (!BLOCK::IsReactionMaterial(b)) return true;
        // The first three materials in beam order keep their flag and later ones lose it. The
        // result therefore runs from 1 to 4.
        if (kept < 3)
            ++kept;
        else if (auto *m = dynamic_cast<BLOCK_Compound_CS *>(b))
            m->ReactionMaterial = 0;
        return true;
    });
    return kept + 1;
}

double IonEnergyAtBlock(const Creglage &ion, BLOCK *B, double E)
{
    if (!B) return E;
    BLOCK *start = nullptr;
    // The nearest selecting block upstream fixes the momentum, so whatever energy was passed in is
    // replaced.
    for (BLOCK *b = BLOCK::PrevEnabled(B); b; b = BLOCK::PrevEnabled(b))
        if (b->IsSelecting()) {
            start = b;
            break;
        }
    if (start) {
        E = ion.EnergyFromMomentum(start->CalcMomentum(ion, -1, false), 0);
    } else {
        // Without a selecting block a given energy is returned unchanged; a negative one asks for
        // the energy to be derived from the stripper's momentum.
        if (E >= 0) return E;
        start = StripperBlock;
        if (!start) return E;
        E = ion.EnergyFromMomentum(start->GetMomentum(ion, -1, false), 0);
    }
    // Only a block behind the start collects the matter in between.
    bool behind = false;
    // Also proves that the next loop meets B, which is needed because that loop does not test for
    // the end of the chain.
    for (BLOCK *b = start->next; b && !behind; b = b->next) behind = b == B;
    if (!behind) return E;
    // Stops in front of B, so the result is the energy at its entrance, without the loss in its
    // own material.
    for (BLOCK *b = start->next; b != B; b = b->next)
        if (b->enabled && b->IsMatter() && b->material && BlockThickness(b) != 0)
            E = EnergyAfterMatter(ion, E, *b->material, BlockThickness(b));
    return E;
}
