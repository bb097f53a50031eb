// Standard shapes of a distribution and the statistics that characterise a peak.
#include "core/distributions/distribution.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/side_width.h"
#include "core/numerics/linear_algebra.h"
#include "core/state/options_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Edge weights of the smoothed rectangle: pairs at equal distance from an edge sum to 1.
constexpr double SmoothEdge[5] = {0.0, 0.0625959368, 0.001959877, 0.0000153527, 1e-7};

// Raises a width to at least 1e-6, zero and negative ones included, so that it can be divided by.
// TwoSigmaSquared applies the same floor (2 * 1e-6 * 1e-6 = 2e-12); the two must change together.
double RaisedSigma(double sigma)
{
    return sigma > 1e-6 ? sigma : 1e-6;
}
double TwoSigmaSquared(double sigma)
{
    return sigma > 1e-6 ? 2.0 * sigma * sigma : 2e-12;
}
} // namespace

// a and b are offsets from the centre, not abscissae. The cached mean, sigma and maximum are set
// to those of the full curve, even when the range cuts it or no point falls on the centre.
void distribution::SetGaussian(double a, double b, double centre, double sigma)
{
    if (a > b) std::swap(a, b);
    const bool smallA = std::fabs(a) < 1e-6, smallB = std::fabs(b) < 1e-6;
    // An end at the centre is moved out by 3e-6, three times the smallest sigma, so a = b = 0
    // still gives a range with some width.
    if (smallA) a = -3e-6;
    if (smallB) b = 3e-6;
    SetRange(centre + a, centre + b);
    const double denominator = TwoSigmaSquared(sigma);
    for (int i = 0; i <= n; ++i) {
        const double d = centre - Abscissa(i);
        values[i] = std::exp(-d * d / denominator);
    }
    ResetStatistics();
    cachedMean = centre;
    cachedSigma = RaisedSigma(sigma);
    MinValue();
    cachedMax = 1.0;
}

// Takes absolute limits, unlike SetAsymmetricGaussian, and leaves the statistics to be measured
// from the points, since the range may cut off part of the curve.
void distribution::SetAsymmetricGaussianInRange(double xa, double xb, double centre, double sigmaLeft,
                                                double sigmaRight)
{
    if (xa > xb) std::swap(xa, xb);
    if (xa == xb) xb = xa + 0.1;
    SetRange(xa, xb);
    const double left = TwoSigmaSquared(sigmaLeft), right = TwoSigmaSquared(sigmaRight);
    for (int i = 0; i <= n; ++i) {
        const double d = Abscissa(i) - centre;
        values[i] = std::exp(-d * d / (d > 0.0 ? right : left));
    }
    ResetStatistics();
}

void distribution::SetGaussianInRange(double xa, double xb, double centre, double sigma)
{
    SetAsymmetricGaussianInRange(xa, xb, centre, sigma, sigma);
}

// limits holds the centre, sigma, low end and high end, in that order.
void distribution::SetGaussianFromLimits(const double *limits, bool clampLow)
{
    double low = limits[2];
    if (clampLow && low < 0.0) low = 0.0;
    SetGaussianInRange(low, limits[3], limits[0], limits[1]);
}

void distribution::SetAsymmetricGaussian(double a, double b, double centre, double sigmaLeft,
                                         double sigmaRight, bool normalize)
{
    SetRange(centre + a, centre + b);
    const double left = TwoSigmaSquared(sigmaLeft), right = TwoSigmaSquared(sigmaRight);
    const double p = normalize ? 0.19947114020071635 / RaisedSigma(sigmaLeft) : 1.0;
    for (int i = 0; i <= n; ++i) {
        const double d = Abscissa(i) - centre;
        values[i] = d > 0.0 ? p * std::exp(-d * d / right) : (d < 0.0 ? p * std::exp(-d * d / left) : p);
    }
    ResetStatistics();
    cachedMax = p;
}

int distribution::SetRectangle(double width, double centre)
{
    const double half = width / 2.0;
    // This margin makes the grid step equal s for n above 2, so points 1 and n - 1 fall on the
    // edges and the two end points lie outside. For n = 12 and width 10, s is 1, the range reaches
    // 6 either side of the centre and point 1 sits 5 below it.
    const double s = n - 2 > 1 ? width / (n - 2) : width;
    SetRange(centre - half - s, centre + half + s);
    for (int i = 0; i <= n; ++i) values[i] = i == 0 || i == n ? 1e-4 : 1.0;
    ResetStatistics();
    cachedMean = centre;
    cachedSigma = 0.0;
    cachedMax = 1.0;
    return 1;
}

void distribution::SetSmoothRectangle(double width, double centre, bool smooth)
{
    if (!smooth) {
        SetRectangle(width, centre);
        return;
    }
    const double w = std::fabs(width);
    int f = 0, g = 0;
    if (n >= 129)
        f = 4, g = 8;
    else if (n >= 65)
        f = 3, g = 6;
    else if (n >= 33)
        f = 2, g = 4;
    else if (n >= 17)
        f = 1, g = 2;
    // f is the index of the half-height point and g = 2f, so points f and n - f lie the full width
    // apart. For n = 40 and width 36, f is 2, s is 1, the range reaches 20 either side of the
    // centre and the half-height points sit at 18. f must not exceed 4, the last index of
    // SmoothEdge.
    const double s = n >= 17 ? w / (n - g) : w / n;
    SetRange(centre - s * n / 2.0, centre + s * n / 2.0);
    if (n >= 0) {
        std::fill(values, values + n + 1, 1.0);
        if (f > 0) {
            values[f] = values[n - f] = 0.5;
            for (int k = 1; k <= f; ++k) {
                values[f - k] = SmoothEdge[k];
                values[f + k] = 1.0 - SmoothEdge[k];
                values[n - f + k] = SmoothEdge[k];
                values[n - f - k] = 1.0 - SmoothEdge[k];
            }
        }
    }
    ResetStatistics();
    cachedMean = centre;
    cachedMax = 1.0;
}

double distribution::SetLine(double xa, double ya, double xb, double yb)
{
    // Coinciding ends are moved apart by 0.1, which keeps the slope finite.
    if (xb == xa || std::fabs(xb - xa) < 1e-20) xb += 0.1;
    SetRange(xa, xb);
    const double slope = (yb - ya) / (xb - xa);
    values[0] = ya;
    for (int i = 1; i <= n; ++i) values[i] = values[i - 1] + slope * step;
    ResetStatistics();
    cachedMax = std::max(ya, yb);
    cachedMin = std::min(ya, yb);
    return values[n];
}

void distribution::SetRamp(double a, double b, bool rising)
{
    if (rising)
        SetLine(std::min(a, b), 0.0, std::max(a, b), 1.0);
    else
        SetLine(std::min(a, b), 1.0, std::max(a, b), 0.0);
}

// The shape is computed on -1 to 1 as a polynomial in the squared abscissa, mirrored from one half
// to the other, and then stretched by the second SetRange. The curve is 1 in the middle and about
// 0.133 at both ends.
void distribution::SetBell(double a, double b)
{
    if (a > b) std::swap(a, b);
    if (a == b) b = a + 0.1;
    SetRange(-1.0, 1.0);
    for (int i = 0; i <= n / 2; ++i) {
        const double t = Abscissa(i) * Abscissa(i);
        const double p = 1.0 - 0.910883586 * t + 1.353527683 * t * t - 1.309262923 * t * t * t;
        values[i] = values[n - i] = std::max(p, 0.0);
    }
    SetRange(a, b);
}

// width is sigma for the Gaussians and a half-width for types 2 and 3. Type 1 is cut at one sigma,
// where the curve is still 0.607, and the default at three, where it is 0.011.
void distribution::SetShape(int type, double centre, double width)
{
    switch (type) {
    case 1:
        SetGaussian(-width, width, centre, width);
        break;
    case 2:
        SetSmoothRectangle(2.0 * width, centre, true);
        break;
    case 3:
        SetBell(centre - width, centre + width);
        break;
    default:
        SetGaussian(-3.0 * width, 3.0 * width, centre, width);
        break;
    }
}

// The result lives on the rectangle's grid, so the range changes while n stays. A rectangle wholly
// outside the range leaves the distribution as it is.
void distribution::MultiplyByRectangle(double width, double centre, int mode)
{
    const double w = std::fabs(width);
    if (centre + w / 2.0 < MinX() || centre - w / 2.0 > MaxX()) return;
    distribution work(0, 1, n);
    work.SetRectangle(w, centre);
    for (int i = 0; i <= n; ++i) work.values[i] *= ValueAt(work.Abscissa(i), mode, false);
    CopyFrom(work);
    // The rectangle's analytic mean and maximum do not describe the product, so no cached figure
    // may survive the copy.
    ResetStatistics();
}

// ---------------------------------------------------------------------------
// Peak statistics
// ---------------------------------------------------------------------------

namespace {
// SavitzkyGolayCoefficients(c, nl + nr + 1, nl, nr, 0, order) into c (its nl + nr + 1 entries 0 before):
// the filters of the last few windows are kept per thread, as a smoothing meets the same few windows
// (the full one and those cut short at the ends of the peak) again and again.
void SavitzkyGolayFilter(int nl, int nr, int order, double *c)
{
    struct Kept
    {
        int nl = -1, nr = -1, order = -1;
        std::vector<double> c;
    };
    constexpr int Size = 8;
    // Slots are overwritten in turn, the longest stored first, even if it was used since. The
    // initial -1 matches no real window.
    thread_local Kept kept[Size];
    thread_local int next = 0;
    const int np = nl + nr + 1;
    for (const Kept &k : kept)
        if (k.nl == nl && k.nr == nr && k.order == order) {
            std::copy(k.c.begin(), k.c.end(), c);
            return;
        }
    SavitzkyGolayCoefficients(c, np, nl, nr, 0, order);
    Kept &k = kept[next];
    next = (next + 1) % Size;
    k.nl = nl, k.nr = nr, k.order = order;
    k.c.assign(c, c + np);
}
} // namespace

// Isolating the peak changes values even when the window is too small to smooth (g of 1 or less),
// and a distribution with no positive value becomes 0 everywhere.
void distribution::SmoothSavitzkyGolay(int i0, int i1, bool log, bool clamp, int halfWidth, int order)
{
    // Isolate the main peak: everything beyond the first non-positive point
    // on either side of the maximum becomes 0.
    const int m = MaxIndex();
    int peakStart = 0, peakEnd = n;
    for (int k = m; k >= 0; --k)
        if (values[k] <= 0.0) {
            for (int j = 0; j <= k; ++j) values[j] = 0.0;
            peakStart = k + 1;
            break;
        }
    for (int k = m; k <= n; ++k)
        if (values[k] <= 0.0) {
            for (int j = k; j <= n; ++j) values[j] = 0.0;
            peakEnd = k - 1;
            break;
        }
    ResetStatistics();
    // A halfWidth of 0 picks one from the grid: 2 below n = 96, otherwise n / 32, so 10 for n =
    // 320.
    int g = halfWidth != 0 ? halfWidth : (n < 96 ? 2 : n / 32);
    int lo = std::max(peakStart, i0), hi = std::min(peakEnd, i1);
    if (lo > hi) {
        lo = 0;
        hi = n;
    }
    if (2 * g >= n) g = n / 2 - 1;
    if (g <= 1) return;

    thread_local std::vector<double> y, c; // kept between calls: no allocation once grown
    // The sums read this copy, since values is overwritten as j advances and later windows would
    // mix smoothed points with raw ones.
    y.assign(values, values + n + 1);
    // The whole copy, not only the range, is taken as logarithms: a window cut
    // short reaches past the range, and a sum mixing logarithms with plain
    // values would give a wrong point.
    if (log)
        for (double &v : y) v = std::log(std::max(v, 1e-43));
    c.assign(2 * g + 3, 0.0);
    int lastNl = -1, lastNr = -1;
    for (int j = lo; j <= hi; ++j) {
        // Both sides are cut to the range first; only then does each side get
        // the points the other side lost, so a range shorter than 2g gives a
        // window that reaches past the range on both sides.
        const int cl = std::max(j - g, lo), cr = std::min(j + g, hi);
        // Near an end the window shifts rather than shrinks: with lo = 10, g = 5 and j = 12 the
        // left side loses 3 points, so the window runs from 10 to 20, still 11 points.
        int wl = cl - (j + g - cr), wr = cr + (cl - (j - g));
        wl = std::max(wl, 0);
        wr = std::min(wr, n);
        const int nl = j - wl, nr = wr - j;
        // A point without a neighbour on each side in its window keeps its raw value.
        if (nl < 1 || nr < 1) continue;
        if (nl != lastNl || nr != lastNr) {
            if (static_cast<int>(c.size()) < nl + nr + 2) c.resize(nl + nr + 2);
            std::fill(c.begin(), c.end(), 0.0);
            SavitzkyGolayFilter(nl, nr, order, c.data());
            lastNl = nl;
            lastNr = nr;
        }
        double sum = 0.0;
        for (int k = -nl; k <= nr; ++k) sum += c[k + nl] * y[j + k];
        const double v = log ? std::exp(sum) : sum;
        values[j] = clamp || v < 0.0 ? std::max(v, 0.0) : v;
    }
    ResetStatistics();
}

void distribution::Smooth(bool log, bool clamp)
{
    SmoothSavitzkyGolay(0, n, log, clamp, 0, 2);
    ResetStatistics();
}

// The weights are 1, 2, 1, so values 0, 4, 0 give 2 in the middle. End points are returned
// unsmoothed, and an index outside the grid takes the nearest end.
double distribution::SmoothedValueAt(int i) const
{
    if (i <= 0 || i >= n) return values[std::min(std::max(i, 0), n)];
    return (2.0 * values[i] + values[i - 1] + values[i + 1]) / 4.0;
}

namespace {
double CentroidAroundMaximum(const distribution &fine, int b)
{
    const int m = fine.MaxIndex();
    const int lo = std::max(m - b, 0), hi = std::min(m + b, fine.n);
    if (lo > hi) return 0.0;
    double sv = 0.0, sxv = 0.0;
    for (int i = lo; i <= hi; ++i) {
        sv += fine.values[i];
        sxv += fine.Abscissa(i) * fine.values[i];
    }
    return sv == 0.0 ? 0.0 : sxv / sv;
}
} // namespace

// Finds the peak between grid points: a copy is smoothed around the maximum, sampled on n finer
// intervals, and the centroid is taken over b fine points each side of the new maximum. For n =
// 100 and a = 3, b is 4, and a window not cut by an end has fine steps of 0.08 grid steps.
double distribution::PeakCentroid(int a) const
{
    const int b = std::min(n / 4, std::max(a, 1) + 1);
    const int e = MaxIndex();
    const int lo = std::max(e - b, 0), hi = std::min(e + b, n);
    thread_local distribution copy, fine; // work distributions, no allocation once grown
    copy.CopyFrom(*this);
    copy.SmoothSavitzkyGolay(lo, hi, false, true, 0, 2);
    fine.Renew(Abscissa(lo), Abscissa(hi), n);
    // The spline's values, never negative, at every point of the fine grid.
    copy.SampleOnGrid(fine, 4, false, nullptr, fine.values);
    fine.ResetStatistics();
    return CentroidAroundMaximum(fine, b);
}

// The values are negated so that the helper, which looks for a maximum, finds the dip; the sign
// cancels in its quotient.
double distribution::DipCentroid(int a) const
{
    const int b = std::min(n / 4, std::max(a, 1) + 1);
    const int e = MinIndex();
    const int lo = std::max(e - b, 0), hi = std::min(e + b, n);
    distribution fine(Abscissa(lo), Abscissa(hi), n);
    for (int i = 0; i <= n; ++i) fine.values[i] = -ValueAt(fine.Abscissa(i), 3, false);
    fine.ResetStatistics();
    return CentroidAroundMaximum(fine, b);
}

namespace {
// Fractional index of the half-maximum crossing on one side of m; 0 or n when none.
double HalfIndex(const double *v, int n, int m, double h, bool left)
{
    if (left) {
        // The walk outward stops at the first point below h, so a second peak further out does not
        // widen the result. Values 2 and 6 at indices 3 and 4 with h = 4 give 3.5.
        for (int j = m - 1; j >= 0; --j)
            if (v[j] < h) return InterpolateLinear(v[j], j, v[j + 1], j + 1, h);
        return 0.0;
    }
    for (int k = m + 1; k <= n; ++k)
        if (v[k] < h) return InterpolateLinear(v[k], k, v[k - 1], k - 1, h);
    return n;
}
} // namespace

// 2.3548 is the ratio of full width at half maximum to sigma for a Gaussian: 10 steps of 0.5 give
// 5 / 2.3548 = 2.12. edges may be null; otherwise it takes the left crossing, the maximum's
// position and the right crossing.
double distribution::SigmaFromFWHM(double *edges) const
{
    const int m = MaxIndex();
    const double h = values[m] / 2.0;
    const double left = HalfIndex(values, n, m, h, true);
    const double right = HalfIndex(values, n, m, h, false);
    if (edges) {
        edges[0] = first + left * step;
        edges[1] = Abscissa(m);
        edges[2] = first + right * step;
    }
    return (right - left) * step / 2.3548;
}

void distribution::HalfMaximumEdges(double &left, double &mean, double &right)
{
    const int m = MaxIndex();
    const double peak = values[m];
    cachedMean = -777.0;
    ComputeMeanSigma();
    mean = cachedMean;
    const int reaction = OptionsRecord ? OptionsRecord->Reaction : 0;
    // For these settings the edges are the mean minus and plus one sigma; without an options
    // record the half-maximum edges are used.
    if (reaction >= 3 && reaction <= 6) {
        const double width = Sigma();
        left = mean - width;
        right = mean + width;
    } else {
        const double h = peak / 2.0;
        left = first;
        for (int j = m - 1; j >= 0; --j)
            if (values[j] < h) {
                left = InterpolateLinear(values[j], Abscissa(j), values[j + 1], Abscissa(j + 1), h);
                break;
            }
        right = last;
        for (int k = m + 1; k <= n; ++k)
            if (values[k] < h) {
                right = InterpolateLinear(values[k], Abscissa(k), values[k - 1], Abscissa(k - 1), h);
                break;
            }
    }
    if (first > last) std::swap(left, right);
}

double distribution::SideWidth(int mode, double *centre, bool left)
{
    return SideWidthOf(
        *this, mode, centre, left, [this](int i) { return Abscissa(i); },
        [this, left](double c, int m, double h) {
            // The distance from the centre to this side's crossing is doubled as though the peak
            // were symmetric: centre at index 10, crossing at 7 and step 1 give 6 / 2.3548 = 2.55.
            const double u = (c - first) / step;
            const double w = HalfIndex(values, n, m, h, left);
            return 2.0 * (left ? u - w : w - u) * step / 2.3548;
        });
}

double distribution::LeftWidth(int mode, double *centre)
{
    return SideWidth(mode, centre, true);
}
double distribution::RightWidth(int mode, double *centre)
{
    return SideWidth(mode, centre, false);
}

// Adds up interval integrals until half the total is reached, then bisects inside that interval.
// Seven halvings and a final midpoint place the result within 1/256 of the interval's length. An
// integral of 0 or less gives -777.
double distribution::Median() const
{
    const double half = Integral() / 2.0;
    if (half <= 0.0) return -777.0;
    double cumulative = 0.0;
    for (int i = 0; i < n; ++i) {
        const double xa = Abscissa(i), xb = Abscissa(i + 1);
        const double part = IntegralBetween(std::min(xa, xb), std::max(xa, xb), false);
        if (cumulative + part == half) return xb;
        if (cumulative + part > half) {
            const double target = half - cumulative;
            double lo = xa, hi = xb;
            for (int k = 0; k < 7; ++k) {
                const double mid = 0.5 * (lo + hi);
                const double I = IntegralBetween(std::min(xa, mid), std::max(xa, mid), false);
                if (I > target)
                    hi = mid;
                else if (I < target)
                    lo = mid;
                else
                    return mid;
            }
            return 0.5 * (lo + hi);
        }
        cumulative += part;
    }
    // Reached when rounding leaves the running sum just short of half.
    return last;
}

// Changes the values: points below a fraction of the maximum become 0 before the mean is taken.
// The fraction falls from 0.8 towards 0.1 until three points lie above it. For 1, 5, 10, 9, 6.5, 1
// it stops at 0.6 and keeps 10, 9 and 6.5. With three positive points or fewer nothing is cut.
double distribution::MainPeakMean()
{
    int positive = 0;
    for (int i = 0; i <= n; ++i)
        if (values[i] > 0.0) ++positive;
    if (positive > 3) {
        const double p = MaxValue();
        double fraction = 0.8;
        for (int attempt = 0; attempt < 8; ++attempt, fraction -= 0.1) {
            int above = 0;
            for (int i = 0; i <= n; ++i)
                if (values[i] > fraction * p) ++above;
            if (above > 2) {
                for (int i = 0; i <= n; ++i)
                    if (values[i] < fraction * p) values[i] = 0.0;
                ResetStatistics();
                break;
            }
        }
    }
    return Mean();
}

// Works on a copy, refilled for the second half, because MainPeakMean clears points. Point n / 2
// belongs to neither half: for n = 100 they are 0 to 49 and 51 to 100.
void distribution::HalfMeans(double &lowMean, double &highMean) const
{
    distribution copy(*this);
    for (int i = n / 2; i <= n; ++i) copy.values[i] = 0.0;
    copy.ResetStatistics();
    lowMean = copy.MainPeakMean();
    copy.CopyFrom(*this);
    for (int i = 0; i <= n / 2; ++i) copy.values[i] = 0.0;
    copy.ResetStatistics();
    highMean = copy.MainPeakMean();
}

void distribution::PositivePartSummary(double &fraction, double &mean, double &sigma, double &maximum,
                                       double &maxPosition)
{
    cachedMean = -777.0;
    if (MinX() >= 0.0) {
        fraction = 1.0;
        mean = Mean();
        sigma = Sigma();
        if (cachedMax <= 0.0) MaxIndex();
        maximum = cachedMax;
        maxPosition = MaxPosition();
        return;
    }
    // The fraction is measured on the full distribution, before the copy is resampled to start at
    // 0.
    fraction = FractionBetween(0.0, MaxX(), false, false);
    distribution copy(*this);
    copy.ResampleRange(0.0, MaxX(), 2, false);
    mean = copy.Mean();
    sigma = copy.Sigma();
    if (copy.cachedMax <= 0.0) copy.MaxIndex();
    maximum = copy.cachedMax;
    maxPosition = copy.MaxPosition();
}

// record needs four entries: mean, sigma and the two ends of the non-zero range.
double distribution::MeanSigmaRange(double *record)
{
    record[0] = Mean();
    record[1] = Sigma();
    NonZeroRange(record[2], record[3]);
    return record[0];
}
