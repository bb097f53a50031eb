// Transformations that build a whole new distribution with explicit
// abscissae: the sum of many, the change of variable (with folded maps), and
// the histogram of the points onto a uniform grid.
#include "core/distributions/distribution2.h"

#include "core/distributions/math_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

void distribution2::SumOf(int count, const distribution2 *const *list, int mode, bool log, bool expanding,
                          const double *weights)
{
    auto takesPart = [&](int j) { return list[j] && list[j]->SumValues() != 0.0; };
    double lo = 1e50, hi = -1e50;
    for (int j = 0; j < count; ++j)
        if (takesPart(j)) {
            lo = std::min(lo, list[j]->MinX());
            hi = std::max(hi, list[j]->MaxX());
        }
    std::fill(values, values + n + 1, 0.0);
    if (lo > hi) { // no source takes part
        ResetStatistics();
        return;
    }
    if (expanding && hi - lo >= 1.0) {
        MakeExpandingGrid(x, n + 1, 0.9999 * hi, lo, false);
        UpdateRange();
    } else {
        SetRange(lo, hi);
    }
    for (int j = 0; j < count; ++j) {
        if (!takesPart(j)) continue;
        distribution2 copy(*this);
        copy.InterpolateFrom(*list[j], mode, log, true, false);
        if (weights) copy.NormalizeTo(weights[j], true, log);
        for (int i = 0; i <= n; ++i) values[i] = std::max(0.0, values[i] + copy.values[i]);
    }
    ResetStatistics();
}

double distribution2::ChangeVariable(double *newX, int mode, const double *bounds, bool logLookup)
{
    if (distribution::Integral() == 0.0) return 0.0;
    const int direction = ArrayDirection(newX, n + 1);
    if (direction == 0) {
        FoldVariable(newX, mode);
        return 1.0;
    }
    if (direction < 0) {
        ReverseArray(n + 1, newX);
        ReverseArray(n + 1, values);
        ReverseArray(n + 1, x);
        splineReady = 0;
    }

    // The inverse map x = h(x'), in a work distribution kept per thread (no allocation while the
    // point count stays the same); its spline is prepared afresh.
    thread_local distribution2 h(0, 1, 1);
    if (h.n != n) h = distribution2(0, 1, n);
    std::copy(newX, newX + n + 1, h.x);
    std::copy(x, x + n + 1, h.values);
    h.UpdateRange();
    h.ResetStatistics();

    const bool withBounds = mode == 2 && bounds;
    double lo = h.MinX(), hi = h.MaxX();
    if (mode == 0 && lo < 0.0) lo = 0.0;
    if (withBounds) {
        lo = bounds[0];
        hi = bounds[n];
    }
    // The result, in a second work distribution: the grid a new distribution2(lo, hi, n) would
    // have (a fresh one where lo and hi coincide, which its constructor widens); every value is
    // set below.
    thread_local distribution2 r(0, 1, 1);
    if (r.n != n) r = distribution2(0, 1, n);
    r.SetRange(lo, hi);
    if (r.step == 0.0) r = distribution2(lo, hi, n);
    if (withBounds) r.SetXValues(bounds);

    Geometry geometry = MeasureX(), hGeometry = h.MeasureX();
    for (int j = 0; j <= n; ++j) {
        const double at = r.x[j];
        double density, jacobian;
        if (logLookup) {
            density = ValueAt(h.ValueAt(at, 2, false, false, hGeometry), 2, true, false, geometry);
            jacobian = h.SplineValue(at, 1, false, hGeometry);
        } else { // the inverse map and its slope from one lookup
            double inverse;
            h.SplineValueAndSlope(at, hGeometry, inverse, jacobian);
            density = SplineValue(inverse, 0, true, geometry);
        }
        r.values[j] = std::max(0.0, std::fabs(density) * std::fabs(jacobian));
    }
    r.ResetStatistics();

    if (withBounds && r.Integral() == 0.0) {
        // The whole distribution fell between two bound points: place its peak.
        const int m = MaxIndex();
        const double p = values[m], v = newX[m];
        if (p > 0.0 && v >= lo && v <= hi) {
            if (v <= bounds[0]) {
                r.values[0] = p;
            } else {
                int c = 0;
                while (c < n && !(v <= bounds[c])) ++c;
                if (v == bounds[c]) {
                    r.values[c] = p;
                } else {
                    const double width = bounds[c] - bounds[c - 1];
                    r.values[c - 1] = p * std::fabs((bounds[c] - v) / width);
                    r.values[c] = p * std::fabs((bounds[c - 1] - v) / width);
                }
            }
            r.ResetStatistics();
        }
    }

    double fraction = 1.0;
    if (mode == 0 && h.MinX() < 0.0) {
        distribution2 t(h.MinX(), h.MaxX(), n);
        for (int j = 0; j <= n; ++j)
            t.values[j] = std::max(
                0.0, h.SplineValue(t.x[j], 1, false, hGeometry) *
                         SplineValue(h.SplineValue(t.x[j], 0, false, hGeometry), 0, false, geometry));
        t.ResetStatistics();
        fraction = t.FractionBetween(0.0, t.MaxX(), false, false);
    }

    CopyPointsFrom(r);
    ResetStatistics();
    if (direction < 0) {
        ReverseArray(n + 1, newX);
        ReverseArray(n + 1, values);
        ReverseArray(n + 1, x);
    }
    UpdateRange();
    return fraction;
}

int distribution2::FoldVariable(double *newX, int mode)
{
    const int direction = ArrayDirection(newX, n + 1);
    if (direction != 0) return direction;
    std::vector<int16_t> rank(n + 1);
    SortWithRank(n + 1, newX, rank.data());
    // Each interval's content, spread evenly over the stretch of the new
    // variable it maps onto, is added at every sorted point of that stretch.
    std::vector<double> sum(n + 1, 0.0);
    for (int j = 0; j < n; ++j) {
        const int a = rank[j], b = rank[j + 1];
        const double width = std::fabs(newX[a] - newX[b]);
        double content = IntervalIntegral(j);
        if (width != 0.0) content /= width;
        for (int k = std::min(a, b); k <= std::max(a, b); ++k) sum[k] += content;
    }
    std::copy(newX, newX + n + 1, x);
    std::copy(sum.begin(), sum.end(), values);
    UpdateRange();
    ResetStatistics();
    const double lo = mode == 0 && newX[0] < 0.0 ? 0.0 : newX[0];
    ResampleRange(lo, newX[n], 2, false, false, false);
    ResetStatistics();
    UpdateRange();
    return 0;
}

int distribution2::SmearOnto(distribution &target, double sigma) const
{
    // Points marked -777 carry no value (the marker Regularize drops): they add
    // nothing to the total and do not widen the range. Counted as values, a
    // marker would leave the histogram's integral 777 short (negative for
    // small totals) and stretch the range to its abscissa. Test
    // SmearOnto.MarkersTakeNoPartAndNarrowWidthsShareLinearly.
    const auto counts = [](double v) { return v != 0.0 && v != -777.0; };
    double total = 0, lo = 0, hi = 0;
    bool found = false;
    for (int i = 0; i <= n; ++i) {
        if (values[i] == -777.0) continue;
        total += values[i];
        if (!counts(values[i])) continue;
        lo = found ? std::min(lo, x[i]) : x[i];
        hi = found ? std::max(hi, x[i]) : x[i];
        found = true;
    }
    if (!found) lo = x[0], hi = x[n];
    const double s = std::fabs(sigma);
    const double m = std::max(0.1, (hi - lo + 6.0 * s) / target.n);
    target.SetRange(lo - 3.0 * s - m, hi + 3.0 * s + m);
    // The histogram starts empty on its new grid: the target's former values,
    // kept by SetRange, would otherwise be added to it at abscissae that no
    // longer are theirs. Test SmearOnto.CloudInCellAndGaussianBlurOntoAnEmptiedTarget.
    target.Clear();
    const double x0 = target.first, h = target.step;
    const bool cloudInCell = s <= 0.0 || s < std::fabs(step);
    distribution gauss(0, 1, 32);
    for (int i = 0; i <= n; ++i) {
        const double v = values[i];
        if (v < 1e-50) continue;
        if (cloudInCell) {
            const int t = static_cast<int>(std::floor((x[i] - x0) / h));
            if (t >= 0 && t <= target.n)
                target.values[t] = std::max(0.0, target.values[t] + v * ((t + 1) * h + x0 - x[i]) / h);
            if (t + 1 >= 0 && t + 1 <= target.n)
                target.values[t + 1] = std::max(0.0, target.values[t + 1] + v * (x[i] - (t * h + x0)) / h);
        } else {
            gauss.SetGaussian(-3.0 * s, 3.0 * s, x[i], s);
            for (int k = 0; k <= target.n; ++k)
                target.values[k] = std::max(0.0, target.values[k] + v * gauss.ValueAt(target.Abscissa(k), 2, true));
        }
    }
    target.ResetStatistics();
    target.NormalizeIntegral(total);
    return 1;
}
