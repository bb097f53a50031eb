/*
 * Follows one fragment through the blocks as four energy points and a separate width point, from
 * which energy and position widths are derived. The inner pair gives the mean and spread, the
 * outer pair the extent, and the width point adds its terms in quadrature. Transport moves them by
 * a block's matrix and ends with RepairCrossings, whose flags the slit cuts read later.
 * ApplySlitCuts works on copies of positions and momenta, passes them through CutPlaneAtSlit for
 * each plane in use, and writes them back with momenta turned into energies.
 */
#include "transmission/sigma_point_tracker.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "optics/block.h"
#include "optics/matrix.h"

#include <algorithm>
#include <cmath>

namespace {
// The distance between the two inner points over this divisor is the sigma.
constexpr double InnerDivisor = 2.356;
// Indices of the energy points in the arrays of one plane.
enum { M1 = 0, P1 = 1, M3 = 2, P3 = 3 };
} // namespace

SigmaPointTracker::SigmaPointTracker(const Creglage &ion, double widthX, double widthY, double meanEnergy,
                                     double sigmaEnergy)
{
    // The points refer to the caller's ion, not to this copy, so that ion must stay alive while
    // the points use it.
    ownIon = new Creglage(ion);
    const double energies[4] = {meanEnergy - sigmaEnergy, meanEnergy + sigmaEnergy,
                                meanEnergy - 3 * sigmaEnergy, meanEnergy + 3 * sigmaEnergy};
    // The tiny offsets keep the inner points distinct; CutPlaneAtSlit skips a plane in which they
    // coincide.
    const double seeds[4] = {-1e-10, 1e-10, -3e-10, 3e-10};
    for (int i = 0; i < 4; ++i) {
        points[i]->pointEnergy = energies[i];
        points[i]->x = points[i]->y = seeds[i];
    }
    width.x = widthX;
    width.y = widthY;
    // With no energy term here, SigmaE rests on the inner points alone until SetEnergies stores a
    // sigma.
    width.pointEnergy = 0;
    for (SigmaPoint *p : points) p->pointIon = &ion;
}

SigmaPointTracker::~SigmaPointTracker()
{
    delete ownIon;
}

// Clamping can move the mean: for mean 1 and sigma 2 the inner energies become 0 and 3, so
// MeanEnergy returns 1.5.
void SigmaPointTracker::SetEnergies(double mean, double sigma)
{
    lower1.pointEnergy = std::max(mean - sigma, 0.0);
    upper1.pointEnergy = std::max(mean + sigma, 0.0);
    lower3.pointEnergy = std::max(mean - 3 * sigma, 0.0);
    upper3.pointEnergy = std::max(mean + 3 * sigma, 0.0);
    width.pointEnergy = std::max(sigma, 0.0);
}

// Positions, position widths and repair flags carry over; the points refer to the argument itself,
// which must outlive that use.
void SigmaPointTracker::Restart(const Creglage &ion, double mean, double sigma)
{
    *ownIon = ion;
    SetEnergies(mean, sigma);
    for (SigmaPoint *p : points) p->pointIon = &ion;
}

void SigmaPointTracker::ShiftX(double d)
{
    // The width point is left out, since its x is a width and does not move with the axis.
    for (int i = 0; i < 4; ++i) points[i]->x += d;
}

void SigmaPointTracker::ShiftY(double d)
{
    for (int i = 0; i < 4; ++i) points[i]->y += d;
}

double SigmaPointTracker::SigmaE() const
{
    // Inner energies of 98 and 102 give 4 / 2.356 = 1.70; a width term of 2 raises the result to
    // 2.62.
    return QuadratureSum(width.pointEnergy, std::fabs(lower1.pointEnergy - upper1.pointEnergy) / InnerDivisor,
                         0, 0);
}

double SigmaPointTracker::SigmaX() const
{
    return QuadratureSum(width.x, std::fabs(lower1.x - upper1.x) / InnerDivisor, 0, 0);
}

double SigmaPointTracker::SigmaY() const
{
    return QuadratureSum(width.y, std::fabs(lower1.y - upper1.y) / InnerDivisor, 0, 0);
}

double SigmaPointTracker::LowerEnergy() const
{
    return std::max(0.0, MeanEnergy() - SigmaE());
}

double SigmaPointTracker::UpperEnergy() const
{
    return MeanEnergy() + SigmaE();
}

// Converts only the width point's energy term, taken upward from the mean; the spread between the
// inner points is not included.
double SigmaPointTracker::MomentumSpread() const
{
    const double e = MeanEnergy();
    return ownIon->MomentumFromEnergy(e + width.pointEnergy, 0) - ownIon->MomentumFromEnergy(e, 0);
}

double SigmaPointTracker::Momentum(const SigmaPoint &p)
{
    return p.pointIon ? p.pointIon->MomentumFromEnergy(p.pointEnergy, 0) : 0;
}

void SigmaPointTracker::Transport(const MATRIX &R, double referenceMomentum)
{
    if (referenceMomentum <= 0) return;
    for (int i = 0; i < 4; ++i) {
        SigmaPoint &p = *points[i];
        // A momentum of 1010 against a reference of 1000 gives delta = 1 per cent, so a dispersion
        // of 20 mm/% adds 20 mm.
        const double delta = (Momentum(p) - referenceMomentum) / referenceMomentum * 100;
        p.x = R(0, 0) * p.x + R(0, 5) * delta;
        p.y = R(2, 2) * p.y + R(2, 5) * delta;
    }
    // The width point holds no position of its own, so its magnified size and its dispersed
    // momentum spread combine in quadrature instead of adding with sign.
    const double deltaW = MomentumSpread() / referenceMomentum * 100;
    width.x = QuadratureSum(R(0, 0) * width.x, R(0, 5) * deltaW, 0, 0);
    width.y = QuadratureSum(R(2, 2) * width.y, R(2, 5) * deltaW, 0, 0);
    RepairCrossings();
}

void SigmaPointTracker::RepairCrossings()
{
    // Which energy side may be trusted.
    bool lowBad, highBad;
    if (upper1.pointEnergy > lower1.pointEnergy) {
        lowBad = lower3.pointEnergy > lower1.pointEnergy;
        highBad = upper1.pointEnergy > upper3.pointEnergy;
    } else {
        // Equal or reversed inner energies give no upward direction, so an outer energy passes
        // only if it equals its inner neighbour.
        lowBad = lower3.pointEnergy != lower1.pointEnergy;
        highBad = upper1.pointEnergy != upper3.pointEnergy;
    }
    if (lowBad && highBad) return;
    // A bad energy side is left as it is; only the other side is repaired.
    const bool mayRepairLow = !lowBad, mayRepairHigh = !highBad;
    const double pm1 = Momentum(lower1), pp1 = Momentum(upper1);
    for (int plane = 0; plane < 2; ++plane) {
        auto c = [plane](SigmaPoint &p) -> double & { return plane == 0 ? p.x : p.y; };
        auto flag = [plane](SigmaPoint &p) -> uint8_t & { return plane == 0 ? p.xRepaired : p.yRepaired; };
        const double xm1 = c(lower1), xp1 = c(upper1), xm3 = c(lower3), xp3 = c(upper3);
        bool lowCrossed, highCrossed;
        // Position may rise or fall with energy, depending on the dispersion, so the order of the
        // inner pair decides which side each outer point belongs on.
        if (xp1 > xm1) {
            lowCrossed = xm3 > xm1;
            highCrossed = xp1 > xp3;
        } else if (xp1 < xm1) {
            lowCrossed = xm1 > xm3;
            highCrossed = xp3 > xp1;
        } else {
            lowCrossed = xm3 != xm1;
            highCrossed = xp3 != xp1;
        }
        if (lowCrossed && mayRepairLow) {
            flag(lower3) = 1;
            // The line through the inner pair is extended to the outer point's own momentum: inner
            // momenta 99 and 101 at -1 and 1 mm put a point of momentum 97 at -3 mm.
            c(lower3) = InterpolateLinear(pm1, xm1, pp1, xp1, Momentum(lower3));
        }
        if (highCrossed && mayRepairHigh) {
            flag(upper3) = 1;
            c(upper3) = InterpolateLinear(pm1, xm1, pp1, xp1, Momentum(upper3));
        }
    }
}

namespace {
// Positions of the four points around an edge e when the whole beam lies on
// one side of it: the outer points at e -+ 0.5, the inner ones at e -+ 0.2,
// the minus sign for the points of the low-position side.
void PlaceAroundEdge(double position[4], double e, bool increasing)
{
    // For an edge at 10 with rising positions the points M3, M1, P1, P3 land at 9.5, 9.8, 10.2,
    // 10.5; falling positions reverse the order.
    const int lowOuter = increasing ? M3 : P3, highOuter = increasing ? P3 : M3;
    const int lowInner = increasing ? M1 : P1, highInner = increasing ? P1 : M1;
    position[lowOuter] = e - 0.5;
    position[highOuter] = e + 0.5;
    position[lowInner] = e - 0.2;
    position[highInner] = e + 0.2;
}
} // namespace

bool CutPlaneAtSlit(double position[4], double other[4], double momenta[4], bool repairedLow3,
                    bool repairedHigh3, double edge1, double edge2, double dispersion)
{
    if (position[M1] == position[P1]) return false;
    double C = std::max(edge1, edge2), D = std::min(edge1, edge2);
    // An opening narrower than 1 mm is widened by 0.5 mm on each side: edges at -0.2 and 0.2
    // become -0.7 and 0.7.
    if (C - D < 1) {
        C += 0.5;
        D -= 0.5;
    }
    const bool increasing = position[P1] > position[M1];
    const double lo = std::min(position[M3], position[P3]), hi = std::max(position[M3], position[P3]);
    if (lo >= D && hi <= C) return false;

    // Profile of the points' positions, and the other coordinate and the
    // momentum against the position, on the same grid.
    const double G = (position[M1] + position[P1]) / 2, sigma = std::fabs(position[P1] - position[M1]) / 2;
    distribution profile(lo, hi, -1);
    profile.SetGaussian(lo - G, hi - G, G, sigma);
    const bool below = D >= hi, above = lo >= C;
    // The profile is too narrow to tabulate, so other and momenta stay as they are, and positions
    // change only if the whole beam misses the opening.
    if (std::fabs(profile.step) < 0.001) {
        if (below || above) PlaceAroundEdge(position, below ? D : C, increasing);
        return true;
    }
    // Both tables must be filled before position[] is overwritten, because they record how the
    // uncut points relate.
    distribution otherTable(profile.first, profile.last, profile.n),
        momentumTable(profile.first, profile.last, profile.n);
    // The three points on each side of the inner pair, in position order.
    const int lowSide[3] = {increasing ? M3 : P3, increasing ? M1 : P1, increasing ? P1 : M1};
    const int highSide[3] = {increasing ? M1 : P1, increasing ? P1 : M1, increasing ? P3 : M3};
    // The split is the higher inner position, so the low-side parabola also covers the gap between
    // the inner points: with points at -3, -1, 1, 3, x = 0 uses the first three and x = 1 the last
    // three.
    const double split = increasing ? position[P1] : position[M1];
    bool usedRepaired = false;
    for (int i = 0; i <= profile.n; ++i) {
        const double x = profile.Abscissa(i);
        const int *s = x < split ? lowSide : highSide;
        otherTable.values[i] = InterpolateQuadratic(position[s[0]], other[s[0]], position[s[1]], other[s[1]],
                                                    position[s[2]], other[s[2]], x);
        momentumTable.values[i] =
            std::max(0.0, InterpolateQuadratic(position[s[0]], momenta[s[0]], position[s[1]], momenta[s[1]],
                                               position[s[2]], momenta[s[2]], x));
        const int outer = s == lowSide ? s[0] : s[2];
        if ((outer == M3 && repairedLow3) || (outer == P3 && repairedHigh3)) usedRepaired = true;
    }
    otherTable.ResetStatistics();
    momentumTable.ResetStatistics();

    bool hold;
    if (below || above) {
        PlaceAroundEdge(position, below ? D : C, increasing);
        hold = usedRepaired || std::fabs(dispersion) < 0.1;
    } else {
        // The part of the profile the slits pass, 1 mm wider on each side.
        profile.ResampleRange(std::max(D - 1, lo), std::min(hi, C + 1), 1, false);
        double a, b;
        profile.NonZeroRange(a, b);
        const double m = profile.Mean(), s = profile.Sigma();
        // The outer points take the ends of what passes and the inner ones its mean -+ sigma, held
        // 0.01 mm inside: with b = 5, mean 4.6 and sigma 0.8 the upper inner point is 4.99, not
        // 5.4.
        position[increasing ? M3 : P3] = a;
        position[increasing ? P3 : M3] = b;
        position[increasing ? M1 : P1] = std::max(a + 0.01, m - s);
        position[increasing ? P1 : M1] = std::min(b - 0.01, m + s);
        hold = usedRepaired;
    }
    for (int i = 0; i < 4; ++i) {
        other[i] = otherTable.ValueHeld(hold, position[i], 1, false, false);
        momenta[i] = momentumTable.ValueHeld(hold, position[i], 3, false, true);
    }
    return true;
}

void ApplySlitCuts(SigmaPointTracker &tracker, BLOCK *block, double dispersionX, double dispersionY)
{
    // The array order matches M1, P1, M3, P3; the fifth entry, the width point, is not cut.
    SigmaPoint *const *p = tracker.points;
    double momenta[4], x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        momenta[i] = SigmaPointTracker::Momentum(*p[i]);
        x[i] = p[i]->x;
        y[i] = p[i]->y;
    }
    bool changed = false;
    const SlitInterval &sx = block->ApertureX.Slits, &sy = block->ApertureY.Slits;
    if (sx.Use)
        changed |= CutPlaneAtSlit(x, y, momenta, p[M3]->xRepaired, p[P3]->xRepaired, sx.PlusEdge,
                                  sx.MinusEdge, dispersionX);
    // This cut starts from the y and momenta that the horizontal cut may already have changed, and
    // can in turn change x.
    if (sy.Use)
        changed |= CutPlaneAtSlit(y, x, momenta, p[M3]->yRepaired, p[P3]->yRepaired, sy.PlusEdge,
                                  sy.MinusEdge, dispersionY);
    // Uncut points keep their exact energies, without a round trip through momentum.
    if (!changed) return;
    for (int i = 0; i < 4; ++i) {
        p[i]->x = x[i];
        p[i]->y = y[i];
        // The way back uses ownIon while the momenta came from each point's own ion, so both must
        // describe the same ion.
        p[i]->pointEnergy = std::max(tracker.ownIon->EnergyFromMomentum(momenta[i], 0), 0.0);
    }
}
