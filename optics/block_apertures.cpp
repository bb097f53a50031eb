/*
 * Keeps slit edges consistent with their limits, owns the distributions of a beam plane and of the
 * target, resolves a block chosen by name and tests points against the bore. Most edge changes go
 * through SetEdges, which orders, clamps and decides whether the Symmetric flag survives; the
 * limit setters change the limits first and then pass the current edges through it again. Mode 1
 * stores values without ordering or clamping them. The distribution owners must free before they
 * make, since making overwrites the pointers. The bore test reads the limits, not the edges, so
 * closing a slit leaves the bore unchanged.
 */
#include "optics/block_apertures.h"

#include "core/distributions/distribution.h"
#include "optics/block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------------------
// SlitInterval

SlitInterval::SlitInterval(double minus, double plus, bool use)
{
    // SetEdges clamps against the limits, so they must already hold their initial values here.
    SetEdges(minus, plus, 0, 0);
    Use = use ? 1 : 0;
    Show = 1;
    UseApp = 1;
}

double SlitInterval::Width() const
{
    const double d = PlusEdge - MinusEdge;
    return d > 0 ? d : -(PlusEdge + MinusEdge);
}

// Modes for a crossed pair, with m = 5 and p = 2: 0 swaps to 2..5, 2 gives 1..2, 3 gives 5..6, and
// other values leave it crossed. The mode has no say in the clamping, except that 1 skips it.
bool SlitInterval::SetEdges(double m, double p, int symmetricRequest, int mode)
{
    bool corrected = false;
    if (m > p) {
        switch (mode) {
        case 2:
            m = p - 1;
            corrected = true;
            break;
        case 3:
            p = m + 1;
            corrected = true;
            break;
        case 0:
            std::swap(m, p);
            corrected = true;
            break;
        default:
            break;
        }
    }
    // Judged before clamping, so a request can set the flag here and lose it below: -30..30 within
    // limits -10..20 becomes -10..20, which is no longer symmetric.
    if (-m == p && symmetricRequest == 1) Symmetric = 1;
    if (mode == 1) {
        PlusEdge = p;
        MinusEdge = m;
        return corrected;
    }
    if (p > UpperLimit) {
        p = UpperLimit;
        corrected = true;
    }
    if (m < LowerLimit) {
        m = LowerLimit;
        corrected = true;
    }
    // Edges wholly beyond one limit (the limits moved past them) go to that
    // limit too: clamping only the edge on that side would store crossed
    // edges (minus above plus, a slit of negative width) or an edge outside
    // the limits, which this validator exists to prevent.
    if (p < LowerLimit) {
        p = LowerLimit;
        corrected = true;
    }
    if (m > UpperLimit) {
        m = UpperLimit;
        corrected = true;
    }
    if (-m != p) {
        Symmetric = 0;
        corrected = true;
    }
    PlusEdge = p;
    MinusEdge = m;
    return corrected;
}

bool SlitInterval::SetLowerLimit(double x, int mode)
{
    bool corrected = false;
    LowerLimit = x;
    if (x >= UpperLimit) {
        switch (mode) {
        case 2:
            LowerLimit = UpperLimit - 1;
            corrected = true;
            break;
        case 3:
            UpperLimit = x + 1;
            corrected = true;
            break;
        case 0:
            if (x > UpperLimit) {
                LowerLimit = UpperLimit;
                UpperLimit = x;
            } else {
                UpperLimit = x + 1;
            }
            corrected = true;
            break;
        default:
            break;
        }
    }
    // A symmetric slit needs mirrored limits, so the limit just set dictates the other one. With
    // -50..50, a new lower limit of -30 gives -30..30 and edges of -40..40 shrink to match. A
    // lower limit at or above zero cannot be mirrored and falls back to -1..1.
    if (Symmetric) {
        const double oldUpper = UpperLimit;
        if (LowerLimit > -1e-7) {
            LowerLimit = -1;
            UpperLimit = 1;
            corrected = true;
        } else {
            UpperLimit = std::fabs(LowerLimit);
        }
        if (UpperLimit != oldUpper) corrected = true;
    }
    // Modes 2 and 3 only say which limit gives way; the edges are then settled with mode 0. Mode 1
    // is passed on, so the edges may stay outside the new limits.
    const bool edges = SetEdges(MinusEdge, PlusEdge, Symmetric, mode == 1 ? 1 : 0);
    return corrected || edges;
}

bool SlitInterval::SetUpperLimit(double x, int mode)
{
    bool corrected = false;
    UpperLimit = x;
    if (x <= LowerLimit) {
        switch (mode) {
        case 2:
            LowerLimit = x - 1;
            corrected = true;
            break;
        case 3:
            UpperLimit = LowerLimit + 1;
            corrected = true;
            break;
        case 0:
            if (x < LowerLimit) {
                UpperLimit = LowerLimit;
                LowerLimit = x;
            } else {
                LowerLimit = x - 1;
            }
            corrected = true;
            break;
        default:
            break;
        }
    }
    // Mirror image of the step in SetLowerLimit: here the upper limit dictates, and one at or
    // below zero gives -1..1.
    if (Symmetric) {
        const double oldLower = LowerLimit;
        if (UpperLimit < 1e-7) {
            UpperLimit = 1;
            LowerLimit = -1;
            corrected = true;
        } else {
            LowerLimit = -std::fabs(UpperLimit);
        }
        if (LowerLimit != oldLower) corrected = true;
    }
    const bool edges = SetEdges(MinusEdge, PlusEdge, Symmetric, mode == 1 ? 1 : 0);
    return corrected || edges;
}

bool SlitInterval::SetSymmetricOpening(double x, int mode)
{
    double opening = std::fabs(x);
    bool corrected = false;
    // A closed symmetric slit is not accepted: a half-opening below 1e-7 becomes 1.
    if (opening < 1e-7) {
        opening = 1;
        corrected = true;
    }
    const bool edges = SetEdges(-opening, opening, Symmetric, mode == 1 ? 1 : 0);
    return corrected || edges;
}

bool SlitInterval::SetMinusEdge(double x, int mode)
{
    // On a symmetric slit one edge moves both, and only the magnitude counts: 5 gives -5..5 and
    // reports a correction because of its sign.
    if (Symmetric) {
        const bool corrected = SetSymmetricOpening(std::fabs(x), mode);
        return corrected || x > 0;
    }
    return SetEdges(x, PlusEdge, 0, mode);
}

bool SlitInterval::SetPlusEdge(double x, int mode)
{
    if (Symmetric) {
        const bool corrected = SetSymmetricOpening(std::fabs(x), mode);
        return corrected || x < 0;
    }
    return SetEdges(MinusEdge, x, 0, mode);
}

bool SlitInterval::SetSymmetric(bool on, int mode)
{
    // Set before the opening is applied, because SetSymmetricOpening passes this flag on to
    // SetEdges as the request.
    Symmetric = on ? 1 : 0;
    if (!on) return false;
    const bool limitsAsymmetric = -LowerLimit != UpperLimit;
    // The larger magnitude wins, so the limits never shrink: -20..50 becomes -50..50. The slit
    // keeps its width but is centred on zero, edges 10..30 becoming -10..10.
    const double limit = std::max(std::fabs(LowerLimit), std::fabs(UpperLimit));
    LowerLimit = -limit;
    UpperLimit = limit;
    const bool opening = SetSymmetricOpening(Width() / 2, mode);
    return limitsAsymmetric || opening;
}

bool SlitInterval::MoveCentre(double x)
{
    Symmetric = 0;
    const double half = Width() / 2;
    // Each edge is clamped separately, so a move near a limit narrows the slit: width 20 centred
    // at 45 under an upper limit of 50 gives 35..50.
    return SetEdges(x - half, x + half, 0, 0);
}

bool SlitInterval::SetWidth(double x)
{
    const double centre = Centre();
    const double half = std::fabs(x) / 2;
    return SetEdges(centre - half, centre + half, Symmetric, 0);
}

bool SlitInterval::CopyValidated(const SlitInterval &other)
{
    // The limits must be copied first, since SetEdges clamps the incoming edges against this
    // object's own limits.
    LowerLimit = other.LowerLimit;
    UpperLimit = other.UpperLimit;
    const bool corrected = SetEdges(other.MinusEdge, other.PlusEdge, other.Symmetric, 0);
    Use = other.Use;
    Show = other.Show;
    UseApp = other.UseApp;
    return corrected;
}

// Copies edges and limits unchecked, unlike CopyValidated, so a crossed pair stays crossed.
void SlitInterval::Assign(const SlitInterval &other)
{
    LowerLimit = other.LowerLimit;
    UpperLimit = other.UpperLimit;
    MinusEdge = other.MinusEdge;
    PlusEdge = other.PlusEdge;
    Use = other.Use;
    Show = other.Show;
    UseApp = other.UseApp;
    if (other.Symmetric == 1 && -other.MinusEdge == other.PlusEdge) Symmetric = 1;
}

double SlitInterval::Reflect()
{
    // Each new value comes from the opposite old one, so they are computed before any is stored.
    // Edges -5..30 become -30..5.
    const double lower = -UpperLimit, upper = -LowerLimit;
    const double minus = -PlusEdge, plus = -MinusEdge;
    LowerLimit = lower;
    UpperLimit = upper;
    MinusEdge = minus;
    PlusEdge = plus;
    return MinusEdge;
}

// ---------------------------------------------------------------------------
// BlockAperture

BlockAperture::BlockAperture()
{
    MakeDistributions();
}

BlockAperture::~BlockAperture()
{
    FreeDistributions();
}

void BlockAperture::MakeDistributions()
{
    // The ranges come from the edges and acceptance at this moment; the slit setters do not touch
    // these objects, so Rebuild is needed to follow a change.
    PositionUncut = new distribution(Slits.MinusEdge, Slits.PlusEdge, -1, "mm", "ou_S");
    PositionCut = new distribution(Slits.MinusEdge, Slits.PlusEdge, -1, "mm", "oc_S");
    Angle = new distribution(-Acceptance, Acceptance, -1, "mrad", "o_A");
}

void BlockAperture::FreeDistributions()
{
    delete PositionUncut;
    delete PositionCut;
    delete Angle;
    // Nulling makes a repeated free harmless.
    PositionUncut = PositionCut = Angle = nullptr;
}

void BlockAperture::Rebuild()
{
    FreeDistributions();
    MakeDistributions();
}

// ---------------------------------------------------------------------------
// TargetDistributionGroup

TargetDistributionGroup::TargetDistributionGroup()
{
    Make();
}

TargetDistributionGroup::~TargetDistributionGroup()
{
    Free();
}

void TargetDistributionGroup::Make()
{
    // Iterating by reference stores the new pointers in the array itself.
    for (auto &d : Members) d = new distribution(0, 0, -1, nullptr, nullptr);
}

void TargetDistributionGroup::Free()
{
    for (auto &d : Members) {
        delete d;
        d = nullptr;
    }
}

void TargetDistributionGroup::Reset()
{
    Free();
    Make();
}

// ---------------------------------------------------------------------------
// ClassCalculateForBlock

ClassCalculateForBlock::~ClassCalculateForBlock()
{
    delete[] BlockName;
}

// Cuts the caller's buffer in place at the first line break, so text must be writable. It must not
// be the stored name, which is deleted first. Null or empty text leaves no name.
const char *ClassCalculateForBlock::SetBlockName(char *text)
{
    delete[] BlockName;
    BlockName = nullptr;
    if (!text) return nullptr;
    if (char *end = std::strpbrk(text, "\r\n")) *end = '\0';
    const size_t n = std::strlen(text);
    if (n == 0) return nullptr;
    BlockName = new char[n + 1];
    std::memcpy(BlockName, text, n + 1);
    return BlockName;
}

bool ClassCalculateForBlock::SetBlock(const BLOCK *block)
{
    // The old choice is dropped before the tests, so a rejected block leaves none selected.
    delete[] BlockName;
    BlockName = nullptr;
    if (!block || !block->enabled || !block->name || !BLOCK::IsBefore(Owner, block)) return false;
    const size_t n = std::strlen(block->name);
    BlockName = new char[n + 1];
    // The name is kept, not the pointer, so deleting the block leaves nothing dangling; but a
    // renamed block no longer matches.
    std::memcpy(BlockName, block->name, n + 1);
    return true;
}

bool ClassCalculateForBlock::IsBlock(const BLOCK *block) const
{
    if (!block || !block->enabled || !BlockName || !block->name) return false;
    // Checked again because the chain may have been reordered since the name was stored.
    if (!BLOCK::IsBefore(Owner, block)) return false;
    return std::strcmp(BlockName, block->name) == 0;
}

BLOCK *ClassCalculateForBlock::FindBlock() const
{
    if (!BlockName) return nullptr;
    // With duplicate names the first one from Owner onwards wins, whereas IsBlock accepts any of
    // them.
    for (BLOCK *b = Owner; b; b = BLOCK::NextEnabled(b))
        if (b->name && std::strcmp(b->name, BlockName) == 0) return b;
    return nullptr;
}

bool BLOCK::InsideBore(double x, double y) const
{
    return !IsOptical() || BoreContains(x, y);
}

bool BLOCK::HasBore() const
{
    return ApertureX.Slits.UseApp || ApertureY.Slits.UseApp;
}

bool BLOCK::BoreContains(double x, double y) const
{
    const SlitInterval &bx = ApertureX.Slits, &by = ApertureY.Slits;
    // With only one plane on, the elliptic shape is ignored and the plain interval test decides.
    if (ApertureShape.ApertureShape == 1 && bx.UseApp && by.UseApp) {
        const double hx = std::fabs(bx.UpperLimit - bx.LowerLimit) / 2;
        const double hy = std::fabs(by.UpperLimit - by.LowerLimit) / 2;
        // Also keeps the divisions below away from zero.
        if (hx < 1e-5 || hy < 1e-5) return false;
        const double u = (x - (bx.UpperLimit + bx.LowerLimit) / 2) / hx;
        const double v = (y - (by.UpperLimit + by.LowerLimit) / 2) / hy;
        // For limits of ±50 and ±20 the point (40, 15) gives 0.64 + 0.5625 = 1.2025 and is
        // outside, though it lies within both intervals.
        if (u * u + v * v > 1) return false;
    }
    if (bx.UseApp && (x < bx.LowerLimit || x > bx.UpperLimit)) return false;
    if (by.UseApp && (y < by.LowerLimit || y > by.UpperLimit)) return false;
    return true;
}
