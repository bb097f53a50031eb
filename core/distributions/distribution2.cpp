#include "core/distributions/distribution2.h"

#include "core/distributions/kept_logarithms.h"
#include "core/distributions/math_helpers.h"
#include "core/distributions/random.h"
#include "core/distributions/side_width.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {
double LogOrFloor(double y)
{
    return y > 1e-43 ? std::log(y) : -99.0;
}
} // namespace

// ---------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------

namespace {
// The index of the first element of the rising run x[from..n-1] above at, as std::upper_bound finds it.
// Lookups in increasing order mostly land in or next to the last interval, so when the hint (the last
// interval's start) lies in the run and not above at, the search gallops on from there first.
int UpperBoundSearch(const double *x, int from, int n, int hint, double at)
{
    const double *lo = x + from, *hi = x + n;
    if (hint >= from && hint < n && x[hint] <= at) {
        lo = x + hint;
        std::ptrdiff_t stride = 1;
        while (lo + stride < hi && lo[stride] <= at) {
            lo += stride;
            stride *= 2;
        }
        if (lo + stride < hi) hi = lo + stride; // the first probe beyond at
    }
    return static_cast<int>(std::upper_bound(lo, hi, at) - x);
}
// Most lookups land in the hinted interval or the next one: those two are tried here, before any call.
[[gnu::always_inline]] inline int UpperBoundFrom(const double *x, int from, int n, int hint, double at)
{
    if (hint >= from && hint < n && x[hint] <= at) {
        if (hint + 1 >= n || x[hint + 1] > at) return hint + 1;
        if (hint + 2 >= n || x[hint + 2] > at) return hint + 2;
    }
    return UpperBoundSearch(x, from, n, hint, at);
}
} // namespace

int ArrayDirection(const double *a, int count)
{
    if (count <= 1) return 1;
    double s = 0.0, t = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        s += a[i + 1] - a[i];
        t += std::fabs(a[i + 1] - a[i]);
    }
    if (t == 0.0) return 1;
    if (1.0 - s / t < 1e-7) return 1;
    if (s / t + 1.0 < 1e-7) return -1;
    return 0;
}

void SortWithIndex(int count, double *values, int16_t *index16)
{
    if (index16)
        for (int i = 0; i < count; ++i) index16[i] = static_cast<int16_t>(i);
    for (int k = 0; k < count; ++k) {
        int smallest = k;
        for (int j = k + 1; j < count; ++j)
            if (values[j] < values[smallest]) smallest = j;
        if (smallest != k) {
            std::swap(values[k], values[smallest]);
            if (index16) std::swap(index16[k], index16[smallest]);
        }
    }
}

void SortWithRank(int count, double *values, int16_t *rank16)
{
    SortWithIndex(count, values, rank16);
    if (!rank16) return;
    std::vector<int16_t> index(rank16, rank16 + count);
    for (int k = 0; k < count; ++k) rank16[index[k]] = static_cast<int16_t>(k);
}

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

distribution2::distribution2(double x0, double x1, int n_, const char *name_, const char *unit_)
    : distribution(x0, x1, n_, name_, unit_)
{
    x = new double[n + 1];
    for (int i = 0; i <= n; ++i) x[i] = first + i * step;
    UpdateRange();
}

void distribution2::Renew(double x0, double x1, int n_, const char *name_, const char *unit_)
{
    const int before = n;
    distribution::Renew(x0, x1, n_, name_, unit_);
    if (n != before) {
        delete[] x;
        x = new double[n + 1];
    }
    for (int i = 0; i <= n; ++i) x[i] = first + i * step;
    UpdateRange();
}

distribution2::distribution2(const distribution &other) : distribution(other)
{
    x = new double[n + 1];
    for (int i = 0; i <= n; ++i) x[i] = first + i * step;
}

distribution2::distribution2(const distribution2 &other) : distribution(other)
{
    x = new double[n + 1];
    std::copy(other.x, other.x + n + 1, x);
}

distribution2::~distribution2()
{
    delete[] x;
}

void distribution2::TakeRange(const distribution &other)
{
    if (n != other.n) {
        Reallocate(other.n);
        delete[] x;
        x = new double[n + 1];
    }
    first = other.first;
    last = other.last;
    RecomputeStep();
}

void distribution2::CopyAllButAbscissae(const distribution &other, bool labels)
{
    TakeRange(other);
    if (labels) {
        SetName(other.name);
        SetUnit(other.unit);
    }
    std::copy(other.values, other.values + n + 1, values);
    splineReady = 0;
    cachedMax = other.cachedMax;
    cachedMean = other.cachedMean;
    cachedSigma = other.cachedSigma;
}

void distribution2::CopyFromUniform(const distribution &other)
{
    if (&other == this) return;
    CopyAllButAbscissae(other);
    for (int i = 0; i <= n; ++i) x[i] = first + i * step;
}

void distribution2::CopyFrom(const distribution2 &other)
{
    if (&other == this) return;
    CopyAllButAbscissae(other);
    std::copy(other.x, other.x + n + 1, x);
}

void distribution2::CopyPointsFrom(const distribution2 &other)
{
    if (&other == this) return;
    CopyAllButAbscissae(other, false);
    std::copy(other.x, other.x + n + 1, x);
}

// ---------------------------------------------------------------------------
// Virtual operations
// ---------------------------------------------------------------------------

void distribution2::ScaleX(double factor, bool reorder)
{
    if (factor == 1.0) return;
    if (std::fabs(step * factor) < 1e-6 && std::fabs(factor) < 1e-5) {
        SetRange(-1e-5, 1e-5);
        std::fill(values, values + n + 1, 0.0);
        values[n / 2] = 1.0;
        ResetStatistics();
        return;
    }
    for (int i = 0; i <= n; ++i) x[i] *= factor;
    UpdateRange();
    splineReady = 0;
    ResetStatistics();
    if (reorder) MakeIncreasing();
}

void distribution2::SetRange(double x0, double x1)
{
    distribution::SetRange(x0, x1);
    for (int i = 0; i <= n; ++i) x[i] = x0 + i * step;
    UpdateRange();
    ResetStatistics();
}

void distribution2::SmoothGaussian(int i0, int i1, double width)
{
    SortByX();
    const distribution2 copy(*this);
    const double w = width * step;
    if (!(w > 0.0)) return; // no width: nothing to smooth
    i0 = std::max(i0, 0);
    i1 = std::min(i1, n);
    if (i0 >= i1) {
        i0 = 0;
        i1 = n;
    }
    for (int i = i0; i <= i1; ++i) {
        double sum = values[i], weights = 0.0;
        for (int j = i + 1; j <= i1; ++j) {
            const double d = x[i] - x[j];
            if (std::fabs(d) > 3.0 * w) break;
            const double g = SafeExp(-d * d / (2.0 * w * w));
            sum += g * copy.values[j];
            weights += g;
        }
        for (int j = i - 1; j >= 0; --j) {
            const double d = x[i] - x[j];
            if (std::fabs(d) > 3.0 * w) break;
            const double g = SafeExp(-d * d / (2.0 * w * w));
            sum += g * copy.values[j];
            weights += g;
        }
        values[i] = sum / (1.0 + weights);
    }
    ResetStatistics();
}

// The same results as MinX, MinXIndex, MaxX, MaxXIndex and Direction, in one pass.
distribution2::Geometry distribution2::MeasureX() const
{
    // Rising abscissae (none below the one before), the usual case: the first point is the smallest,
    // the first of those equal to the last the largest, and the sums of the steps and of their sizes
    // below are the same sum, so the direction is 1.
    bool rising = true;
    for (int i = 1; i <= n && rising; ++i) rising = x[i] >= x[i - 1];
    if (rising) {
        int top = n > 0 ? n : 0;
        while (top > 0 && x[top - 1] == x[n]) --top;
        return Geometry{x[0], x[top], 0, top, 1, true};
    }
    Geometry g{x[0], x[0], 0, 0, 1, true};
    double s = 0.0, t = 0.0;
    bool up = true, down = true;
    for (int i = 1; i <= n; ++i) {
        if (x[i] < g.minX) {
            g.minX = x[i];
            g.minIndex = i;
        }
        if (x[i] > g.maxX) {
            g.maxX = x[i];
            g.maxIndex = i;
        }
        const double d = x[i] - x[i - 1];
        s += d;
        t += std::fabs(d);
        if (d < 0.0) up = false;
        if (d > 0.0) down = false;
    }
    if (n >= 1 && t != 0.0 && !(1.0 - s / t < 1e-7)) g.direction = s / t + 1.0 < 1e-7 ? -1 : 0;
    g.monotone = g.direction > 0 ? up : down;
    return g;
}

double distribution2::MinX() const
{
    return x[MinXIndex()];
}
double distribution2::MaxX() const
{
    return x[MaxXIndex()];
}
int distribution2::Direction() const
{
    return ArrayDirection(x, n + 1);
}

int distribution2::MinXIndex() const
{
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] < x[k]) k = i;
    return k;
}

int distribution2::MaxXIndex() const
{
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] > x[k]) k = i;
    return k;
}

void distribution2::PrepareSpline() const
{
    // Sorting keeps the function the object represents; it only reorders its points.
    const_cast<distribution2 *>(this)->SortByX();
    if (!splineAllocated) {
        spline = new double[n + 1]();
        splineAllocated = 1;
    }
    std::fill(spline, spline + n + 1, 0.0);
    if (n >= 2) {
        thread_local std::vector<double> h, s, c, d; // kept between calls: no allocation once grown
        h.resize(n);
        s.resize(n);
        c.assign(n + 1, 0.0);
        d.assign(n + 1, 0.0);
        for (int i = 0; i < n; ++i) {
            h[i] = std::fabs(x[i + 1] - x[i]);
            if (h[i] == 0.0) h[i] = 1e-50;
            s[i] = (values[i + 1] - values[i]) / h[i];
        }
        for (int i = 1; i <= n - 1; ++i) {
            const double diag = 2.0 * h[i - 1] + 2.0 * h[i] - h[i - 1] * c[i - 1];
            c[i] = h[i] / diag;
            d[i] = (6.0 * (s[i] - s[i - 1]) - h[i - 1] * d[i - 1]) / diag;
        }
        for (int i = n - 1; i >= 1; --i) spline[i] = d[i] - c[i] * spline[i + 1];
    }
    splineReady = 1;
}

double distribution2::SplineValue(double at, int order, bool flat) const
{
    if (!splineReady) PrepareSpline();
    Geometry geometry = MeasureX();
    return SplineValue(at, order, flat, geometry);
}

[[gnu::always_inline]] inline bool distribution2::SplineBracket(double &at, Geometry &geometry, int &b,
                                                                double &early) const
{
    early = 0.0;
    if (!splineReady) { // the preparation sorts the abscissae
        PrepareSpline();
        geometry = MeasureX();
    }
    const int dir = geometry.direction;
    if (dir == 0) return false;
    const double minX = geometry.minX, maxX = geometry.maxX;
    if (at < minX) {
        if ((minX - at) * 1e8 > std::max(std::fabs(at), 1.0)) return false;
        at = minX;
    } else if (at > maxX) {
        if ((at - maxX) * 1e8 > std::max(std::fabs(at), 1.0)) return false;
        at = maxX;
    }
    if (n < 1) {
        early = values[0];
        return false;
    }
    b = 0;
    if (geometry.monotone && !std::isnan(at)) {
        if (dir > 0) { // the largest b in 1..n-1 with x[b] <= at, else 0
            b = UpperBoundFrom(x, 1, n, geometry.hint, at) - 1;
            geometry.hint = b;
        } else // the smallest b in 0..n-2 with x[b+1] <= at, else n-1
            b = static_cast<int>(std::partition_point(x + 1, x + n, [at](double v) { return v > at; }) - x) -
                1;
    } else if (dir > 0) {
        for (b = n - 1; b > 0; --b)
            if (at >= x[b]) break;
    } else {
        for (b = 0; b < n - 1; ++b)
            if (at >= x[b + 1]) break;
    }
    return true;
}

double distribution2::SplineValue(double at, int order, bool flat, Geometry &geometry) const
{
    int b;
    double early;
    if (!SplineBracket(at, geometry, b, early)) return order == 0 ? early : 0.0;
    const double y0 = values[b], y1 = values[b + 1];
    const double m0 = spline[b], m1 = spline[b + 1];
    const double h = x[b + 1] - x[b];
    if (order == 0 && flat && y0 == y1) return y0;
    if (h == 0.0) return y0;
    const double u = (at - x[b]) / std::fabs(h);
    const double au = std::fabs(u);
    const double l = h * h / 6.0;
    const double g = (y1 - y0) / l - 2.0 * m0 - m1;
    switch (order) {
    case 0:
        return y0 + l * (g * au + 3.0 * m0 * u * u + (m1 - m0) * u * u * au);
    case 1:
        return l / std::fabs(h) * (g + 6.0 * m0 * au + 3.0 * (m1 - m0) * u * u);
    case 2:
        return m0 + (m1 - m0) * au;
    case 3:
        return (m1 - m0) / std::fabs(h);
    default:
        return 0.0;
    }
}

void distribution2::SplineValueAndSlope(double at, Geometry &geometry, double &value, double &slope) const
{
    // SplineValue of orders 0 and 1 (not flat) from one bracket and the shared terms.
    int b;
    double early;
    if (!SplineBracket(at, geometry, b, early)) {
        value = early;
        slope = 0.0;
        return;
    }
    const double y0 = values[b], y1 = values[b + 1];
    const double m0 = spline[b], m1 = spline[b + 1];
    const double h = x[b + 1] - x[b];
    if (h == 0.0) {
        value = slope = y0;
        return;
    }
    const double u = (at - x[b]) / std::fabs(h);
    const double au = std::fabs(u);
    const double l = h * h / 6.0;
    const double g = (y1 - y0) / l - 2.0 * m0 - m1;
    value = y0 + l * (g * au + 3.0 * m0 * u * u + (m1 - m0) * u * u * au);
    slope = l / std::fabs(h) * (g + 6.0 * m0 * au + 3.0 * (m1 - m0) * u * u);
}

// ---------------------------------------------------------------------------
// Abscissae
// ---------------------------------------------------------------------------

double distribution2::UpdateRange()
{
    first = x[0];
    last = x[n];
    step = n > 1 ? (x[n] - x[0]) / n : x[n] - x[0];
    return step;
}

void distribution2::SetX(int i, double value)
{
    ResetStatistics();
    x[i] = value;
}

void distribution2::SetXValues(const double *array)
{
    std::copy(array, array + n + 1, x);
    UpdateRange();
    ResetStatistics();
}

void distribution2::SetXFrom(const distribution2 &other)
{
    std::copy(other.x, other.x + n + 1, x);
    UpdateRange();
    ResetStatistics();
}

void distribution2::SetUniformXFrom(const distribution &other)
{
    for (int i = 0; i <= n; ++i) x[i] = other.first + i * other.step;
    UpdateRange();
    ResetStatistics();
}

void distribution2::UniformizeX(double *out)
{
    std::copy(x, x + n + 1, out);
    for (int i = 0; i <= n; ++i) x[i] = first + i * step;
    ResetStatistics();
}

void distribution2::SwapXY()
{
    for (int i = 0; i <= n; ++i) std::swap(x[i], values[i]);
    UpdateRange();
    ResetStatistics();
}

void distribution2::MakeIncreasing()
{
    if (x[0] > x[n]) {
        ReverseArray(n + 1, values);
        ReverseArray(n + 1, x);
    }
    UpdateRange();
    ResetStatistics();
}

int distribution2::SortByX(int16_t *swaps16)
{
    return SortByXInDirection(Direction(), swaps16);
}

int distribution2::SortByXInDirection(int dir, int16_t *swaps16)
{
    if (dir != 0) {
        if (dir > 0)
            UpdateRange();
        else
            MakeIncreasing();
        if (swaps16)
            for (int i = 0; i < n; ++i) swaps16[i] = static_cast<int16_t>(i);
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j <= n; ++j)
            if (x[j] < x[smallest]) smallest = j;
        if (smallest != i) {
            std::swap(x[i], x[smallest]);
            std::swap(values[i], values[smallest]);
        }
        if (swaps16) swaps16[i] = static_cast<int16_t>(smallest);
    }
    UpdateRange();
    ResetStatistics();
    return 1;
}

void distribution2::Regularize()
{
    SortByX();
    // The gap fillers are read from the points that are kept: a dropped point's
    // -777 marker must not be interpolated into them.
    std::vector<double> definedX, definedV;
    for (int i = 0; i <= n; ++i)
        if (x[i] != -777.0 && values[i] != -777.0) {
            definedX.push_back(x[i]);
            definedV.push_back(values[i]);
        }
    distribution2 sorted(0, 1, std::max(static_cast<int>(definedX.size()) - 1, 0));
    if (!definedX.empty()) {
        std::copy(definedX.begin(), definedX.end(), sorted.x);
        std::copy(definedV.begin(), definedV.end(), sorted.values);
        sorted.UpdateRange();
        sorted.ResetStatistics();
    }
    const double meanStep = step;
    std::vector<double> nx, nv;
    for (int i = 0; i <= n; ++i) {
        if (x[i] == -777.0 || values[i] == -777.0) continue;
        if (!nx.empty() && x[i] == nx.back()) { // equal abscissae merge into their mean value
            int count = 2;
            double sum = nv.back() + values[i];
            while (i + 1 <= n && x[i + 1] == nx.back() && values[i + 1] != -777.0) {
                sum += values[++i];
                ++count;
            }
            nv.back() = sum / count;
            continue;
        }
        if (!nx.empty() && meanStep > 0.0 && x[i] - nx.back() >= 2.0 * meanStep) {
            const double previous = nx.back();
            const int k = static_cast<int>(std::floor((x[i] - previous) / (2.0 * meanStep)));
            for (int j = 1; j <= k; ++j) {
                const double fill = previous + 2.0 * meanStep * j;
                // A gap of an exact multiple of 2 steps would put the last
                // filler on the kept point: two knots at one abscissa bend the
                // spline through them (a straight line then reads wrong values).
                if (fill >= x[i]) break;
                nx.push_back(fill);
                nv.push_back(sorted.ValueAt(fill, 2, false, false));
            }
        }
        nx.push_back(x[i]);
        nv.push_back(values[i]);
    }
    // Nothing defined: an empty array would leave the range and every lookup
    // reading x[0] and values[0] past its end, so one point of value 0 stays.
    if (nx.empty()) {
        nx.push_back(x[0]);
        nv.push_back(0.0);
    }
    const int newN = static_cast<int>(nx.size()) - 1;
    if (newN != n) {
        Reallocate(newN);
        delete[] x;
        x = new double[n + 1];
    }
    std::copy(nx.begin(), nx.end(), x);
    std::copy(nv.begin(), nv.end(), values);
    UpdateRange();
    ResetStatistics();
}

// ---------------------------------------------------------------------------
// Resampling
// ---------------------------------------------------------------------------

double distribution2::Sample(const distribution2 &source, double at, int mode, bool log, bool clamp,
                             bool extrapolate, Geometry &sourceGeometry) const
{
    const double v = extrapolate ? source.ValueExtrapolated(at, mode, log, clamp, sourceGeometry)
                                 : source.ValueAt(at, mode, log, clamp, sourceGeometry);
    return clamp ? std::max(v, 0.0) : v;
}

void distribution2::AddInterpolated(const distribution2 &source, int mode, bool log, bool clamp,
                                    bool extrapolate)
{
    Geometry geometry = source.MeasureX();
    for (int i = 0; i <= n; ++i)
        values[i] = std::max(0.0, values[i] + Sample(source, x[i], mode, log, clamp, extrapolate, geometry));
    ResetStatistics();
}

void distribution2::InterpolateFrom(const distribution2 &source, int mode, bool log, bool clamp,
                                    bool extrapolate)
{
    Geometry geometry = source.MeasureX();
    for (int i = 0; i <= n; ++i) values[i] = Sample(source, x[i], mode, log, clamp, extrapolate, geometry);
    SetName(source.name);
    SetUnit(source.unit);
    UpdateRange();
    ResetStatistics();
}

void distribution2::ResampleOnto(const distribution2 &target, int mode, bool log, bool clamp,
                                 bool extrapolate)
{
    distribution2 copy(target);
    Geometry geometry = MeasureX();
    for (int i = 0; i <= copy.n; ++i)
        copy.values[i] = Sample(*this, copy.x[i], mode, log, clamp, extrapolate, geometry);
    copy.SetName(name);
    copy.SetUnit(unit);
    copy.ResetStatistics();
    CopyFrom(copy);
    ResetStatistics();
}

namespace {
// Two doubles in the lanes of one vector register.
typedef double DoublePair __attribute__((vector_size(16)));

// The most columns resampled together point by point (a set has fifteen).
constexpr int SetColumnLimit = 16;
} // namespace

void distribution2::ResampleColumnsOnto(distribution2 *const *columns, const bool *logs, int count,
                                        const distribution2 &target, int mode, bool clamp, bool extrapolate,
                                        const bool *smooth)
{
    if (count < 1) return;
    const int m = mode >= 2 && mode <= 4 ? mode : 2;
    const distribution2 &first = *columns[0];
    // The bracket of each target point depends only on the abscissae: with
    // the same abscissae in every column it is found once for all. Abscissae
    // equal bit for bit give the same brackets (any other column is
    // resampled on its own).
    bool shared = m != 4;
    for (int c = 0; c < count && shared; ++c)
        shared = columns[c] != &target && columns[c]->n == first.n &&
                 std::memcmp(first.x, columns[c]->x, sizeof(double) * (first.n + 1)) == 0;
    if (!shared) {
        for (int c = 0; c < count; ++c) columns[c]->ResampleOnto(target, mode, logs[c], clamp, extrapolate);
        return;
    }
    const Geometry geometry = first.MeasureX();
    Geometry searched = geometry;
    const int points = target.n + 1;
    const int n = first.n;
    // side: -1 below the source's range, 1 above (both extrapolated), 0 looked up.
    // kind: where the target point lies among the source's points:
    //   PointInner - strictly inside interval i < n - 1, where the linear lookups (and on a logarithmic
    //     scale those between two positive different values) are the straight line through points i and
    //     i + 1 (ValueAtLocation and ValueAtLocationOtherwise);
    //   PointOnNode - on point node, whose value every lookup returns;
    //   PointLast - strictly inside the last interval, where a linear lookup compares the line through
    //     the interval's ends read from either side (ValueAtLocationOtherwise);
    //   PointOther - the general case.
    // These are taken here without the general case's choices.
    enum : int8_t { PointOther = 0, PointInner, PointOnNode, PointLast };
    thread_local std::vector<Location> whereStore;
    thread_local std::vector<int8_t> sideStore, kindStore;
    thread_local std::vector<double> sampledStore;
    // The work arrays only grow: a longer call after a shorter one does not fill them again.
    auto atLeast = [](auto &store, size_t size) {
        if (store.size() < size) store.resize(size);
        return store.data();
    };
    Location *const where = atLeast(whereStore, points);
    int8_t *const side = atLeast(sideStore, points);
    int8_t *const kind = atLeast(kindStore, points);
    const double *const tx = target.x, *const sx = first.x;
    // On rising ordered abscissae the bracket of a rising run of target points is found by walking on
    // from the last one: the largest i <= n - 1 with sx[i] <= at, as the bisection finds it.
    const bool walk = geometry.direction > 0 && geometry.monotone && n >= 1;
    int walked = 0;
    double previous = -std::numeric_limits<double>::infinity();
    for (int j = 0; j < points; ++j) {
        const double at = tx[j];
        side[j] = 0;
        kind[j] = PointOther;
        if (extrapolate && at < geometry.minX)
            side[j] = -1;
        else if (extrapolate && at > geometry.maxX)
            side[j] = 1;
        else {
            Location &w = where[j];
            if (walk && at >= geometry.minX && at <= geometry.maxX) {
                if (!(at >= previous)) walked = 0;
                while (walked < n - 1 && sx[walked + 1] <= at) ++walked;
                previous = at;
                w.inside = true;
                w.i = walked;
                w.exact = at == sx[walked];
                if (w.exact) w.node = walked;
            } else
                w.inside = first.Bracket(at, w.i, w.exact, w.node, searched);
            if (w.inside) kind[j] = w.exact ? PointOnNode : w.i < n - 1 ? PointInner : PointLast;
        }
    }
    const int mid = n / 2;
    // Every column is sampled before any takes the target's grid (the first
    // column's abscissae, read by all, are replaced then).
    double *const sampled = atLeast(sampledStore, size_t(count) * points);
    // The general lookup of column c at target point j, before the final clamp.
    auto lookup = [&](int c, int j, Geometry &g) {
        const distribution2 &d = *columns[c];
        const double *const v = d.values;
        const double at = tx[j];
        if (side[j] < 0) return InterpolateLinear(geometry.minX, v[geometry.minIndex], d.x[mid], v[mid], at);
        if (side[j] > 0) return InterpolateLinear(geometry.maxX, v[geometry.maxIndex], d.x[mid], v[mid], at);
        return d.ValueAtLocation(at, m, logs[c], clamp, where[j], g);
    };
    Geometry g = geometry; // only its search hint changes
    // Linear columns in mode 2, point by point: the bracket, the abscissae
    // and the target point are shared by all of them.
    // On a fine target the smooth ones (after the others in linear[]) are
    // taken at the coarse grid's points only and along straight lines between.
    const bool coarse = smooth && target.n > CoarseColumnIntervals && ArrayDirection(tx, points) != 0;
    int linear[SetColumnLimit], linearCount = 0, fullCount = 0;
    if (m == 2 && count <= SetColumnLimit) {
        for (int c = 0; c < count; ++c)
            if (!logs[c] && !(coarse && smooth[c])) linear[linearCount++] = c;
        fullCount = linearCount;
        for (int c = 0; c < count; ++c)
            if (!logs[c] && coarse && smooth[c]) linear[linearCount++] = c;
    }
    const double *linearValues[SetColumnLimit];
    double *linearOut[SetColumnLimit];
    for (int l = 0; l < linearCount; ++l) {
        linearValues[l] = columns[linear[l]]->values;
        linearOut[l] = sampled + size_t(linear[l]) * points;
    }
    // The linear columns from..to - 1 (of linear[]) at target point j.
    auto sampleLinear = [&](int j, int from, int to) __attribute__((always_inline)) {
        // Only a point of a known kind has a bracket (where[j] of the others may be stale).
        const double at = tx[j];
        const int i = where[j].i;
        if (kind[j] == PointOnNode) {
            // Both estimates are the node's value.
            const int node = where[j].node;
            for (int l = from; l < to; ++l) {
                const double r = linearValues[l][node];
                linearOut[l][j] = clamp ? std::max(r, 0.0) : r;
            }
            return;
        }
        if (kind[j] == PointLast) {
            // The blended estimate reads the interval's line from its start, the interpolated one from
            // the last point; where exactly one of them is 0 the blended one, scaled, is taken.
            for (int l = from; l < to; ++l) {
                const double *const v = linearValues[l];
                const double a = v[i], b = v[i + 1];
                double e = a == b ? a : InterpolateLinear(sx[i], a, sx[i + 1], b, at);
                double r = InterpolateLinear(sx[n], v[n], sx[n - 1], v[n - 1], at);
                if (clamp && e < 0.0) e = 0.0;
                if (clamp && r < 0.0) r = 0.0;
                if ((e == 0.0) != (r == 0.0)) r = e * 0.99999;
                linearOut[l][j] = clamp ? std::max(r, 0.0) : r;
            }
            return;
        }
        const bool inner = kind[j] == PointInner;
        const double x0 = inner ? sx[i] : 0.0, x1 = inner ? sx[i + 1] : 0.0;
        if (!inner || x0 == x1 || clamp) {
            for (int l = from; l < to; ++l) {
                const int c = linear[l];
                double r;
                if (inner) {
                    const double a = linearValues[l][i], b = linearValues[l][i + 1];
                    r = InterpolateLinear(x0, a, x1, b, at);
                    const double rc = clamp && r < 0.0 ? 0.0 : r;
                    // Equal neighbours: the blended estimate is their common value, and
                    // the straight line stands unless exactly one of the two is 0.
                    const double ec = clamp && a < 0.0 ? 0.0 : a;
                    if (a != b || (ec == 0.0) == (rc == 0.0))
                        r = rc;
                    else
                        r = columns[c]->ValueAtLocationOtherwise(at, m, false, clamp, where[j], g);
                } else
                    r = lookup(c, j, g);
                linearOut[l][j] = clamp ? std::max(r, 0.0) : r;
            }
            return;
        }
        // The commonest case: InterpolateLinear(x0, a, x1, b, at) with x0 != x1, no clamp, from the
        // point's one share of the interval. Two columns are taken at a time in the two lanes of a
        // vector, each lane with the same operations (the same numbers).
        const double share = LinearShare(x0, x1, at);
        const auto store = [&](int l, double a, double b, double r) __attribute__((always_inline)) {
            if (a != b || (a == 0.0) == (r == 0.0))
                linearOut[l][j] = r;
            else
                linearOut[l][j] =
                    columns[linear[l]]->ValueAtLocationOtherwise(at, m, false, clamp, where[j], g);
        };
        int l = from;
        for (; l + 2 <= to; l += 2) {
            const double *const v0 = linearValues[l], *const v1 = linearValues[l + 1];
            const DoublePair a = {v0[i], v1[i]}, b = {v0[i + 1], v1[i + 1]};
            const DoublePair r = a + (b - a) * share;
            store(l, a[0], b[0], r[0]);
            store(l + 1, a[1], b[1], r[1]);
        }
        for (; l < to; ++l) {
            const double *const v = linearValues[l];
            const double a = v[i], b = v[i + 1];
            store(l, a, b, InterpolateLinearAtShare(a, b, share));
        }
    };
    if (fullCount > 0)
        for (int j = 0; j < points; ++j) sampleLinear(j, 0, fullCount);
    if (linearCount > fullCount) {
        // Coarse point k is target point k n / CoarseColumnIntervals; the
        // points between two coarse ones take the straight line through them.
        const int last = points - 1;
        int j0 = 0;
        sampleLinear(0, fullCount, linearCount);
        for (int k = 1; k <= CoarseColumnIntervals; ++k) {
            const int j1 = int(int64_t(k) * last / CoarseColumnIntervals);
            sampleLinear(j1, fullCount, linearCount);
            const double x0 = tx[j0], width = tx[j1] - x0;
            for (int j = j0 + 1; j < j1; ++j) {
                const double t = width != 0.0 ? (tx[j] - x0) / width : 0.0;
                for (int l = fullCount; l < linearCount; ++l) {
                    double *const out = linearOut[l];
                    out[j] = out[j0] + (out[j1] - out[j0]) * t;
                }
            }
            j0 = j1;
        }
    }
    for (int c = 0; c < count; ++c) {
        if (m == 2 && count <= SetColumnLimit && !logs[c]) continue; // sampled above
        distribution2 &d = *columns[c];
        const double *const v = d.values;
        const bool log = logs[c];
        double *const out = sampled + size_t(c) * points;
        // On a logarithmic scale each point's logarithm is taken once (NaN: not yet taken), and kept
        // for the next columns of the same values.
        double *const logOf = log && m == 2 ? KeptLogarithms::For(KeptLogarithms::SetColumns, v, n + 1).logs.data()
                                            : nullptr;
        for (int j = 0; j < points; ++j) {
            const double at = tx[j];
            double r;
            const int i = where[j].i;
            if (kind[j] == PointOnNode)
                r = v[where[j].node]; // both estimates are the node's value
            else if (m == 2 && kind[j] == PointInner && log && v[i] > 0.0 && v[i + 1] > 0.0 &&
                     v[i] != v[i + 1] && (v[i] > 1e-43 || v[i + 1] > 1e-43)) {
                // Both estimates are the exponential of the line through the logarithms, the
                // blended one 0 far down the line, where the choice between them gives 0. An end below
                // the floor a zero end takes is taken at that floor (as ValueAt does).
                if (std::isnan(logOf[i])) logOf[i] = LogOrFloor(v[i]);
                if (std::isnan(logOf[i + 1])) logOf[i + 1] = LogOrFloor(v[i + 1]);
                double logA = logOf[i], logB = logOf[i + 1];
                if (v[i] < 1e-15 * v[i + 1] || v[i + 1] < 1e-15 * v[i]) {
                    double a = v[i], b = v[i + 1];
                    d.RaiseToLogFloor(i, a, b);
                    logA = LogOrFloor(a);
                    logB = LogOrFloor(b);
                }
                const double line = InterpolateLinear(sx[i], logA, sx[i + 1], logB, at);
                r = line < -98.0 ? 0.0 : SafeExp(line);
            } else
                r = lookup(c, j, g);
            out[j] = clamp ? std::max(r, 0.0) : r;
        }
    }
    for (int c = 0; c < count; ++c) columns[c]->TakeResampled(target, sampled + size_t(c) * points);
}

void distribution2::TakeResampled(const distribution2 &target, const double *sampled)
{
    TakeRange(target);
    std::copy(sampled, sampled + n + 1, values);
    std::copy(target.x, target.x + n + 1, x);
    ResetStatistics();
}

void distribution2::ResampleOntoUniform(const distribution &target, int mode, bool log, bool clamp,
                                        bool extrapolate)
{
    ResampleOnto(distribution2(target), mode, log, clamp, extrapolate);
}

void distribution2::ResampleRange(double a, double b, int mode, bool log, bool clamp, bool extrapolate)
{
    ResampleOnto(distribution2(a, b, n), mode, log, clamp, extrapolate);
}

// ---------------------------------------------------------------------------
// Value lookup
// ---------------------------------------------------------------------------

bool distribution2::Bracket(double at, int &i, bool &exact, int &node, Geometry &geometry) const
{
    exact = false;
    if (at < geometry.minX || at > geometry.maxX) return false;
    const int dir = geometry.direction;
    if (dir == 0) return false;
    if (dir > 0) {
        if (geometry.monotone) { // the largest i <= n-1 with x[i] <= at
            i = UpperBoundFrom(x, 0, n, geometry.hint, at) - 1;
            geometry.hint = i;
        } else
            for (i = n - 1; i >= 0; --i)
                if (at >= x[i]) break;
        if (i >= 0 && at == x[i]) {
            exact = true;
            node = i;
        }
    } else {
        if (geometry.monotone) // the smallest i with x[i+1] <= at
            i = static_cast<int>(std::partition_point(x + 1, x + n + 1, [at](double v) { return v > at; }) -
                                 x) -
                1;
        else
            for (i = 0; i <= n - 1; ++i)
                if (at >= x[i + 1]) break;
        if (i > n - 1) i = -1;
        if (i >= 0 && at == x[i + 1]) {
            exact = true;
            node = i + 1;
        }
    }
    if (i < 0) i = 0;
    if (n < 1) { // a single point: the range test leaves only that point
        exact = true;
        node = 0;
    }
    return true;
}

double distribution2::Interpolate(double at, int mode, bool log, bool clamp) const
{
    Geometry geometry = MeasureX();
    return Interpolate(at, mode, log, clamp, geometry);
}

distribution2::MeasuredAbscissae distribution2::MeasureAbscissae() const
{
    MeasuredAbscissae measured;
    measured.geometry = MeasureX();
    return measured;
}

double distribution2::Interpolate(double at, int mode, bool log, bool clamp, const MeasuredAbscissae &measured) const
{
    Geometry geometry = measured.geometry;
    return Interpolate(at, mode, log, clamp, geometry);
}

double distribution2::Interpolate(double at, int mode, bool log, bool clamp, Geometry &geometry) const
{
    if (mode == 4 && !log) return SplineValue(at, 0, false, geometry);
    if (mode > 2 && n < 2) mode = 2;
    int i, node;
    bool exact;
    if (!Bracket(at, i, exact, node, geometry)) return 0.0;
    if (exact) return values[node];
    return InterpolateIn(at, i, mode, log, clamp);
}

double distribution2::InterpolateIn(double at, int i, int mode, bool log, bool clamp) const
{
    int p0 = i, p1 = i + 1, p2 = i + 2;
    if (i >= n - 1) {
        p0 = n;
        p1 = n - 1;
        p2 = n - 2;
    }
    const bool three = mode != 2 && p2 >= 0 && p2 <= n;
    double y0 = values[p0], y1 = values[p1], y2 = three ? values[p2] : 0.0;
    bool thirdTiny = false;
    if (log) {
        if (y0 <= 1e-43 && y1 <= 1e-43) return 0.0;
        thirdTiny = y2 <= 1e-43;
        y0 = LogOrFloor(y0);
        y1 = LogOrFloor(y1);
        y2 = LogOrFloor(y2);
    }
    double r;
    if (!three || std::fabs(x[p2] - x[p1]) < 0.001 || (log && thirdTiny))
        r = InterpolateLinear(x[p0], y0, x[p1], y1, at);
    else
        r = InterpolateQuadratic(x[p0], y0, x[p1], y1, x[p2], y2, at);
    if (log) r = SafeExp(r);
    return clamp && r < 0.0 ? 0.0 : r;
}

double distribution2::InterpolateBlend(double at, int mode, bool log, bool clamp) const
{
    Geometry geometry = MeasureX();
    return InterpolateBlend(at, mode, log, clamp, geometry);
}

double distribution2::InterpolateBlend(double at, int mode, bool log, bool clamp, Geometry &geometry) const
{
    if (mode == 4 && !log) return SplineValue(at, 0, false, geometry);
    if (mode > 2 && n < 2) mode = 2;
    int i, node;
    bool exact;
    if (!Bracket(at, i, exact, node, geometry)) return 0.0;
    if (exact) return values[node];
    return InterpolateBlendIn(at, i, mode, log, clamp);
}

double distribution2::InterpolateBlendIn(double at, int i, int mode, bool log, bool clamp) const
{
    if (log && (values[i] <= 0.0 || values[i + 1] <= 0.0)) {
        if (values[i] <= 0.0 && values[i + 1] <= 0.0) return 0.0;
        return InterpolatePair(at, i, true, clamp);
    }
    if (mode != 3) return InterpolatePair(at, i, log, clamp);

    bool useP1 = i >= 1, useP2 = i + 1 < n;
    bool marked = false;
    auto gathered = [&](int k) { return log ? LogOrFloor(values[k]) : values[k]; };
    if (log) {
        if (i - 1 >= 0 && values[i - 1] <= 0.0) {
            marked = true;
            if (!useP2) return 0.0;
            useP1 = false;
        }
        if (i + 2 <= n && values[i + 2] <= 0.0) {
            marked = true;
            if (!useP1) return 0.0;
            useP2 = false;
        }
        if (values[i] <= 0.0 || values[i + 1] <= 0.0) marked = true;
    }
    double p1 = 0.0, p2 = 0.0;
    if (useP1)
        p1 =
            InterpolateQuadratic(x[i - 1], gathered(i - 1), x[i], gathered(i), x[i + 1], gathered(i + 1), at);
    if (useP2)
        p2 =
            InterpolateQuadratic(x[i], gathered(i), x[i + 1], gathered(i + 1), x[i + 2], gathered(i + 2), at);
    double r;
    if (useP1 && useP2) {
        const double a = std::fabs(x[i + 1] - at), b = std::fabs(x[i] - at);
        r = (p1 * a + p2 * b) / std::max(1e-10, a + b);
    } else if (useP1) {
        r = p1;
    } else if (useP2) {
        r = p2;
    } else {
        return InterpolatePair(at, i, log, clamp);
    }
    if (log) r = marked && r < -98.0 ? 0.0 : SafeExp(r);
    return clamp && r < 0.0 ? 0.0 : r;
}

// A zero end is taken at 1e-15 of the smaller of the other end and the
// positive outer neighbours. A positive end below that floor is raised to it
// as well, not only an end of exactly 0: the value then moves continuously as
// an end goes to 0, where one taken as it was (1e-25 against the floor 1e-18)
// jumps by a factor 3000 when the end reaches 0 and moved rates by percents
// under input changes of 1e-12. Test
// Distribution2.LogLookupMovesContinuouslyAsAnEndGoesToZero.
void distribution2::RaiseToLogFloor(int i, double &a, double &b) const
{
    // The floor lies at most 1e-15 of the other end: most intervals need not look further.
    if (a >= 1e-15 * b && b >= 1e-15 * a) return;
    double d = 1e50;
    if (i > 0 && values[i - 1] > 0.0) d = std::min(d, values[i - 1]);
    if (i + 1 < n && values[i + 2] > 0.0) d = std::min(d, values[i + 2]);
    a = std::max(a, 1e-15 * std::min(d, b));
    b = std::max(b, 1e-15 * std::min(d, a));
}

double distribution2::InterpolatePair(double at, int i, bool log, bool clamp) const
{
    double a = values[i], b = values[i + 1];
    double r;
    if (!log) {
        r = a == b ? a : InterpolateLinear(x[i], a, x[i + 1], b, at);
    } else {
        if (a < 0.0 && b < 0.0) return 0.0;
        if (a < 0.0) a = 0.0;
        if (b < 0.0) b = 0.0;
        if (a == b) return clamp && a < 0.0 ? 0.0 : a;
        RaiseToLogFloor(i, a, b);
        r = InterpolateLinear(x[i], LogOrFloor(a), x[i + 1], LogOrFloor(b), at);
        r = r < -98.0 ? 0.0 : SafeExp(r);
    }
    return clamp && r < 0.0 ? 0.0 : r;
}

double distribution2::ValueAt(double at, int mode, bool log, bool clamp) const
{
    Geometry geometry = MeasureX();
    return ValueAt(at, mode, log, clamp, geometry);
}

double distribution2::ValueAt(double at, int mode, bool log, bool clamp, const MeasuredAbscissae &measured) const
{
    Geometry geometry = measured.geometry;
    return ValueAt(at, mode, log, clamp, geometry);
}

void distribution2::ValuesAt(const double *at, int count, int mode, bool log, bool clamp, double *out) const
{
    Geometry geometry = MeasureX();
    for (int i = 0; i < count; ++i) out[i] = ValueAt(at[i], mode, log, clamp, geometry);
}

double distribution2::ValueAt(double at, int mode, bool log, bool clamp, Geometry &geometry) const
{
    const int m = mode >= 2 && mode <= 4 ? mode : 2;
    // The two estimates share the spline, or the bracket of 'at'.
    if (m == 4 && !log) {
        const double s = SplineValue(at, 0, false, geometry);
        return Settle(at, m, log, clamp, s, s, geometry);
    }
    Location where;
    where.inside = Bracket(at, where.i, where.exact, where.node, geometry);
    return ValueAtLocation(at, m, log, clamp, where, geometry);
}

double distribution2::ValueAtLocationOtherwise(double at, int m, bool log, bool clamp, const Location &where,
                                               Geometry &geometry) const
{
    const int k = m > 2 && n < 2 ? 2 : m;
    const int i = where.i;
    if (k == 2 && log && where.inside && !where.exact && i < n - 1) {
        double a = values[i], b = values[i + 1];
        if (a > 0.0 && b > 0.0 && a != b && (a > 1e-43 || b > 1e-43)) {
            // Both estimates follow the same straight line through the logarithms of points i and i + 1;
            // the blended one is 0 far down the line. An end below the floor a zero end takes is taken at
            // that floor, so that the line moves continuously as the end goes to 0.
            if (a < 1e-15 * b || b < 1e-15 * a) RaiseToLogFloor(i, a, b);
            const double line = InterpolateLinear(x[i], LogOrFloor(a), x[i + 1], LogOrFloor(b), at);
            const double r = SafeExp(line);
            const double e = line < -98.0 ? 0.0 : r;
            return Settle(at, m, log, clamp, clamp && e < 0.0 ? 0.0 : e, clamp && r < 0.0 ? 0.0 : r,
                          geometry);
        }
    }
    double e, r;
    if (!where.inside)
        e = r = 0.0;
    else if (where.exact)
        e = r = values[where.node];
    else {
        e = InterpolateBlendIn(at, where.i, k, log, clamp);
        r = InterpolateIn(at, where.i, k, log, clamp);
    }
    return Settle(at, m, log, clamp, e, r, geometry);
}

double distribution2::Settle(double at, int m, bool log, bool clamp, double e, double r,
                             Geometry &geometry) const
{
    bool conflict = (e == 0.0) != (r == 0.0);
    if (log && !conflict)
        conflict = (r != 0.0 && std::fabs((e - r) / r) > 1.0) || (e != 0.0 && std::fabs((e - r) / e) > 1.0);
    if (!conflict) return r;
    return m == 2 ? e * 0.99999 : InterpolateBlend(at, 2, log, clamp, geometry);
}

double distribution2::ValueExtrapolated(double at, int mode, bool log, bool clamp) const
{
    Geometry geometry = MeasureX();
    return ValueExtrapolated(at, mode, log, clamp, geometry);
}

void distribution2::ValuesExtrapolated(const double *at, int count, int mode, bool log, bool clamp,
                                       double *out) const
{
    Geometry geometry = MeasureX();
    for (int i = 0; i < count; ++i) out[i] = ValueExtrapolated(at[i], mode, log, clamp, geometry);
}

double distribution2::ValueExtrapolated(double at, int mode, bool log, bool clamp, Geometry &geometry) const
{
    const double minX = geometry.minX, maxX = geometry.maxX;
    const int mid = n / 2;
    if (at < minX) return InterpolateLinear(minX, values[geometry.minIndex], x[mid], values[mid], at);
    if (at > maxX) return InterpolateLinear(maxX, values[geometry.maxIndex], x[mid], values[mid], at);
    return ValueAt(at, mode, log, clamp, geometry);
}

// ---------------------------------------------------------------------------
// Integrals
// ---------------------------------------------------------------------------

double distribution2::IntervalWidth(int i) const
{
    if (n < 1) return 0.0; // a single point has no interval
    if (i >= n) return std::fabs(x[n] - x[n - 1]);
    return std::fabs(x[i + 1] - x[i]);
}

double distribution2::IntervalIntegral(int i, double *meanOut) const
{
    if (i >= n) return 0.0;
    Geometry geometry = MeasureX();
    return IntervalIntegral(i, meanOut, geometry);
}

double distribution2::IntervalIntegral(int i, double *meanOut, Geometry &geometry) const
{
    if (i >= n) return 0.0;
    if (meanOut) *meanOut = 0.0;
    if (std::fabs(x[i] - x[i + 1]) < 1e-10) return 0.0;
    // Simpson over 8 sub-intervals of linear samples (the same numbers as a
    // temporary uniform distribution of 8 intervals, without allocating one).
    const double h = (x[i + 1] - x[i]) / 8.0;
    // On rising abscissae (this interval then has a width) the samples at
    // its start and strictly inside it, when it is not the last, are what
    // ValueAt finds after its bracketing search (the point's value; the
    // straight line through the ends, see ValueAtLocation); they are taken
    // here without that search.
    const bool rising = geometry.direction > 0 && geometry.monotone;
    const bool line = rising && i < n - 1;
    const double x0 = x[i], x1 = x[i + 1], y0 = values[i], y1 = values[i + 1];
    double v[9], total = 0.0, moment = 0.0;
    for (int k = 0; k <= 8; ++k) {
        const double at = k * h + x0;
        double value;
        if (rising && at == x0) {
            value = y0;
        } else if (line && at > x0 && at < x1) {
            const double r = InterpolateLinear(x0, y0, x1, y1, at);
            const double rc = r < 0.0 ? 0.0 : r;
            const double ec = y0 < 0.0 ? 0.0 : y0;
            value = y0 != y1 || (ec == 0.0) == (rc == 0.0) ? rc : ValueAt(at, 2, false, true, geometry);
        } else {
            value = ValueAt(at, 2, false, true, geometry);
        }
        v[k] = std::max(0.0, value);
        total += v[k];
        moment += at * v[k];
    }
    const double integral =
        (v[0] + 4.0 * (v[1] + v[3] + v[5] + v[7]) + 2.0 * (v[2] + v[4] + v[6]) + v[8]) * std::fabs(h) / 3.0;
    if (!(integral > 0.0)) return 0.0;
    if (meanOut) *meanOut = total > 1e-100 ? moment / total : -777.0;
    return integral;
}

double distribution2::Integral() const
{
    double sum = 0.0;
    Geometry geometry = MeasureX();
    for (int i = 0; i < n; ++i) sum += IntervalIntegral(i, nullptr, geometry);
    return sum;
}

double distribution2::IntegralBetween(double a, double b, bool log) const
{
    if (a >= b || b < MinX() || a > MaxX()) return 0.0;
    a = std::max(a, MinX());
    b = std::min(b, MaxX());
    // A range that only touches an end of the abscissae is empty (a zero-width
    // resampling grid would be widened around 0).
    if (a >= b) return 0.0;
    distribution2 copy(*this);
    copy.ResampleRange(a, b, 4, log, true, false);
    return copy.Integral();
}

double distribution2::FineIntegral(bool log) const
{
    distribution work(x[0], x[n], 2 * n);
    Geometry geometry = MeasureX();
    for (int k = 0; k <= work.n; ++k)
        work.values[k] = std::max(0.0, ValueAt(work.Abscissa(k), 3, log, true, geometry));
    return work.Integral();
}

double distribution2::CellIntegral(int i, bool log) const
{
    const double a = i == 0 ? x[0] : 0.5 * (x[i - 1] + x[i]);
    const double b = i == n ? x[n] : 0.5 * (x[i] + x[i + 1]);
    distribution work(a, b, 8);
    Geometry geometry = MeasureX();
    for (int k = 0; k <= 8; ++k)
        work.values[k] = std::max(0.0, ValueAt(work.Abscissa(k), 3, log, true, geometry));
    return work.Integral();
}

void distribution2::NormalizeTo(double total, bool perInterval, bool log)
{
    if (total <= 0.0) total = 1.0;
    const double c = perInterval ? Integral() : FineIntegral(log);
    const double factor = c > 0.0 ? total / c : total;
    for (int i = 0; i <= n; ++i) values[i] *= factor;
    splineReady = 0;
}

double distribution2::AverageValue() const
{
    const double width = std::fabs(MaxX() - MinX());
    if (width < 1e-10) return values[n / 2];
    return Integral() / width;
}

double distribution2::Median() const
{
    const double half = Integral() / 2.0;
    if (half <= 0.0) return -777.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double c = IntervalIntegral(i);
        if (sum + c == half) return x[i + 1];
        if (sum + c > half) {
            const double missing = half - sum;
            double lo = x[i], hi = x[i + 1];
            for (int k = 0; k < 10; ++k) {
                const double mid = 0.5 * (lo + hi);
                // On falling abscissae mid lies below x[i]; an integral from
                // x[i] up to mid would be empty and pin the median at x[i + 1].
                const double part = IntegralBetween(std::min(x[i], mid), std::max(x[i], mid));
                if (part > missing)
                    hi = mid;
                else if (part < missing)
                    lo = mid;
                else
                    return mid;
            }
            return 0.5 * (lo + hi);
        }
        sum += c;
    }
    return x[n];
}

// ---------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------

double distribution2::ComputeMeanSigma()
{
    std::vector<double> c(std::max(n, 0)), m(std::max(n, 0));
    double total = 0.0;
    Geometry geometry = MeasureX();
    for (int i = 0; i < n; ++i) {
        if (values[i] < 0.0) values[i] = 0.0;
        c[i] = IntervalIntegral(i, &m[i], geometry);
        total += c[i];
    }
    ResetStatistics();
    if (n <= 0 || total <= 1e-200) return 0.0;
    double mean = 0.0;
    for (int i = 0; i < n; ++i) mean += m[i] * c[i];
    mean /= total;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += (m[i] - mean) * (m[i] - mean) * c[i];
    cachedMean = mean;
    cachedSigma = s / total <= 1e-200 ? 0.0 : std::sqrt(s / total);
    return cachedSigma;
}

double distribution2::Mean()
{
    if (cachedMean != -777.0) return cachedMean;
    ComputeMeanSigma();
    return cachedMean;
}

double distribution2::Sigma()
{
    if (cachedSigma != 0.0) return cachedSigma;
    return ComputeMeanSigma();
}

double distribution2::PointMeanSigma()
{
    double total = 0.0, moment = 0.0;
    for (int i = 0; i <= n; ++i) {
        total += std::fabs(values[i]);
        moment += x[i] * std::fabs(values[i]);
    }
    if (total <= 1e-200) return 0.0;
    cachedMean = moment / total;
    double s = 0.0;
    for (int i = 0; i <= n; ++i) s += (x[i] - cachedMean) * (x[i] - cachedMean) * std::fabs(values[i]);
    if (n == 0 || s / total <= 1e-200) {
        cachedSigma = 0.0;
        return 0.0;
    }
    cachedSigma = std::sqrt(s / total);
    return cachedSigma;
}

double distribution2::CachedMaxValue() const
{
    if (cachedMax <= 0.0) MaxValue();
    return cachedMax;
}

double distribution2::MaxPosition() const
{
    return x[MaxIndex()];
}
double distribution2::MinPosition() const
{
    return x[MinIndex()];
}

double distribution2::PeakCentroid(int w) const
{
    const int m = MaxIndex();
    const int lo = std::max(0, m - w), hi = std::min(n, m + w);
    if (lo > hi) return 0.0;
    double sv = 0.0, sxv = 0.0;
    for (int i = lo; i <= hi; ++i) {
        sv += values[i];
        sxv += x[i] * values[i];
    }
    return sv == 0.0 ? sxv : sxv / sv;
}

namespace {
// Half-maximum crossing on one side of the maximum m: the abscissa where the
// line through (v[k], x[k]) and the neighbour towards m reaches h, for the
// first k beyond m with v[k] < h; the end abscissa when there is none.
double HalfCrossing(const double *x, const double *v, int n, int m, double h, bool left)
{
    if (left) {
        for (int k = m - 1; k >= 0; --k)
            if (v[k] < h) return InterpolateLinear(v[k], x[k], v[k + 1], x[k + 1], h);
        return x[0];
    }
    for (int k = m + 1; k <= n; ++k)
        if (v[k] < h) return InterpolateLinear(v[k], x[k], v[k - 1], x[k - 1], h);
    return x[n];
}
} // namespace

double distribution2::SigmaFromFWHM(double *edges)
{
    MakeIncreasing();
    const int m = MaxIndex();
    const double h = values[m] / 2.0;
    const double left = HalfCrossing(x, values, n, m, h, true);
    const double right = HalfCrossing(x, values, n, m, h, false);
    if (edges) {
        edges[0] = left;
        edges[1] = x[m];
        edges[2] = right;
    }
    return std::fabs(right - left) / 2.3548;
}

double distribution2::FWHM(double *edges)
{
    return SigmaFromFWHM(edges) * 2.3548;
}

double distribution2::SideWidth(int mode, double *centre, bool left)
{
    MakeIncreasing();
    return SideWidthOf(
        *this, mode, centre, left, [this](int i) { return x[i]; },
        [this, left](double c, int m, double h) {
            return 2.0 * std::fabs(c - HalfCrossing(x, values, n, m, h, left)) / 2.3548;
        });
}

double distribution2::LeftWidth(int mode, double *centre)
{
    return SideWidth(mode, centre, true);
}
double distribution2::RightWidth(int mode, double *centre)
{
    return SideWidth(mode, centre, false);
}

double distribution2::MinDefinedX() const
{
    double m = x[0];
    for (int i = 1; i <= n; ++i)
        if (x[i] != -777.0 && x[i] < m) m = x[i];
    return m;
}

double distribution2::MaxDefinedX() const
{
    double m = x[0];
    for (int i = 1; i <= n; ++i)
        if (x[i] != -777.0 && x[i] > m) m = x[i];
    return m;
}

int distribution2::MinDefinedXIndex() const
{
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] != -777.0 && x[i] < x[k]) k = i;
    return k;
}

int distribution2::MaxDefinedXIndex() const
{
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] != -777.0 && x[i] > x[k]) k = i;
    return k;
}

double distribution2::FirstNonZeroX(const double *vals) const
{
    double lo, hi;
    NonZeroXRange(x, vals ? vals : values, n, lo, hi);
    return lo;
}

double distribution2::LastNonZeroX(const double *vals) const
{
    double lo, hi;
    NonZeroXRange(x, vals ? vals : values, n, lo, hi);
    return hi;
}

void NonZeroXRange(const double *x, const double *vals, int n, double &lo, double &hi)
{
    int i = 0;
    while (i <= n && vals[i] == 0.0) ++i;
    if (i > n) {
        lo = x[0];
        hi = x[n];
        return;
    }
    // From the first point with a value on, the same comparisons as a search
    // point by point, written as selections.
    double a = x[i], b = x[i];
    for (++i; i <= n; ++i) {
        const bool counted = vals[i] != 0.0;
        const double at = x[i];
        a = counted && at < a ? at : a;
        b = counted && at > b ? at : b;
    }
    lo = a;
    hi = b;
}

void SignificantXRange(const double *x, const double *vals, int n, double share, double &lo, double &hi)
{
    double total = 0;
    for (int i = 0; i <= n; ++i) total += std::max(vals[i], 0.0);
    if (!(total > 0)) {
        lo = x[0];
        hi = x[n];
        return;
    }
    // The points in ascending x: the grid's own order, reversed, or sorted.
    thread_local std::vector<int> order;
    order.resize(n + 1);
    const int direction = ArrayDirection(x, n + 1);
    for (int i = 0; i <= n; ++i) order[i] = direction < 0 ? n - i : i;
    if (direction == 0)
        std::stable_sort(order.begin(), order.end(), [x](int a, int b) { return x[a] < x[b]; });
    const double t = share * total;
    // The end reached from one side: the running sum over the points met in
    // turn, each value spread towards the following point met.
    auto end = [&](int from, int to, int by) {
        double sum = 0;
        for (int k = from; k != to + by; k += by) {
            const double m = std::max(vals[order[k]], 0.0);
            if (m > 0 && sum + m >= t) {
                const double a = x[order[k]];
                const double b = k == to ? a : x[order[k + by]];
                return a + (b - a) * std::clamp((t - sum) / m, 0.0, 1.0);
            }
            sum += m;
        }
        return x[order[to]];
    };
    lo = end(0, n, 1);
    hi = end(n, 0, -1);
    if (lo > hi) lo = hi = (lo + hi) / 2;
}

int distribution2::OverallDirection() const
{
    if (n < 2) return -1;
    const int h = n / 2;
    double upper = 0.0, lower = 0.0;
    for (int i = 0; i < h; ++i) {
        upper += (h - i) * x[n - i];
        lower += (h - i) * x[i];
    }
    return upper > lower ? 1 : -1;
}

void distribution2::DebugDumpX(const char *label) const
{
    FILE *file = DistributionDebugStream();
    if (!file) return;
    std::fprintf(file, "%s\t%f\t%f\t%f\t%f\t%s\t%s", label ? label : "", 0.0, double(n + 1), 1.0, 1.0,
                 name ? name : "unit", unit ? unit : "dim");
    for (int i = 0; i <= n; ++i) std::fprintf(file, "\t%f", x[i]);
    std::fprintf(file, "\n");
}

// ---------------------------------------------------------------------------
// Random sampler of a shape
// ---------------------------------------------------------------------------

distribution2P::distribution2P(int n_) : distribution2(0, 1, n_, "prob", "unit")
{
    MeasureForDraws();
}

void distribution2P::MeasureForDraws()
{
    measured_ = MeasureAbscissae();
}

distribution2P::distribution2P(int n_, double a, double b, int mode_, bool log_, const distribution &source)
    : distribution2(0, 1, n_, "prob", "unit")
{
    Build(a, b, mode_, log_, source);
}

template <class Source>
void distribution2P::BuildFrom(double a, double b, int mode_, bool log_, const Source &source)
{
    low = std::min(a, b);
    high = std::max(a, b);
    if (a == b) high = low + 1.0;
    mode = mode_;
    log = log_;
    distribution work(low, high, n);
    work.values[0] = 0.0;
    double previous = source.ValueExtrapolated(low, mode, log, true);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = source.ValueExtrapolated(low + i * work.step, mode, log, true);
        sum += 0.5 * (previous + d); // the step factor cancels in the normalization
        work.values[i] = std::max(sum, 0.0);
        previous = d;
    }
    work.NormalizeToMax(true);
    for (int i = 0; i <= n; ++i) {
        SetX(i, work.values[i]);
        values[i] = low + i * work.step;
        ResetStatistics();
    }
    UpdateRange();
    MeasureForDraws();
}

void distribution2P::Build(double a, double b, int mode_, bool log_, const distribution &source)
{
    BuildFrom(a, b, mode_, log_, source);
}

void distribution2P::BuildFromExplicit(double a, double b, int mode_, bool log_, const distribution2 &source)
{
    BuildFrom(a, b, mode_, log_, source);
}

void distribution2P::BuildFromWeights(int mode_, bool log_, const distribution &weights)
{
    low = 0.0;
    high = n;
    mode = mode_;
    log = log_;
    distribution work(0, n, n);
    double sum = 0.0;
    work.values[0] = 0.0;
    for (int i = 1; i <= n; ++i) {
        // Weights of fewer points than the sampler would be read past their
        // array; the points they lack carry no weight.
        if (i <= weights.n) sum += weights.values[i];
        work.values[i] = std::max(sum, 0.0);
    }
    work.NormalizeToMax(true);
    for (int i = 0; i <= n; ++i) {
        SetX(i, work.values[i]);
        values[i] = i;
        ResetStatistics();
    }
    UpdateRange();
    MeasureForDraws();
}

double distribution2P::Random() const
{
    return ValueAt(RandomUniform(), mode, log, false, measured_);
}
