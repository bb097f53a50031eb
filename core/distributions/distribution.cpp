#include "core/distributions/distribution.h"

#include "core/distributions/math_helpers.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

uint8_t DebugDumpOn = 0;

namespace {
FILE *DebugFile = nullptr;

// Texts equal in content (both absent, or the same characters).
bool SameText(const char *a, const char *b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// A name's or a unit's buffer holds at least this many characters with the
// terminating zero, so that a shorter text replaces it in place.
constexpr size_t SmallestTextBuffer = 32;

// Label buffers that distributions gave up (a label replaced by none, a
// distribution destroyed), kept per thread for the next label that fits: the
// transport's work distributions lose their labels and take them again at
// every fragment (copies from unlabelled ones, resampling), which then
// allocates nothing. Trivially destructible, so that a distribution destroyed
// at the thread's end may still reach it. Buffers are kept only while the
// thread's closer lives (made with the thread's first new buffer, it frees
// the kept ones at the thread's end); otherwise they are freed at once.
struct KeptTextBuffers
{
    static constexpr int Capacity = 32;
    char *buffers[Capacity];
    int count;
    bool open;
};
thread_local KeptTextBuffers KeptTexts{};

struct KeptTextsCloser
{
    KeptTextsCloser() { KeptTexts.open = true; }
    ~KeptTextsCloser()
    {
        KeptTexts.open = false;
        for (int i = 0; i < KeptTexts.count; ++i) delete[] KeptTexts.buffers[i];
        KeptTexts.count = 0;
    }
};

// Frees a buffer made by CopyText (or keeps it for the next text).
void GiveUpText(char *buffer)
{
    if (!buffer) return;
    if (KeptTexts.open && KeptTexts.count < KeptTextBuffers::Capacity)
        KeptTexts.buffers[KeptTexts.count++] = buffer;
    else
        delete[] buffer;
}

char *CopyText(const char *text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char *copy;
    if (length < SmallestTextBuffer && KeptTexts.count > 0) {
        copy = KeptTexts.buffers[--KeptTexts.count];
    } else {
        thread_local KeptTextsCloser closer;
        (void)closer;
        copy = new char[std::max(length + 1, SmallestTextBuffer)];
    }
    std::memcpy(copy, text, length + 1);
    return copy;
}

// held = text, held owned and made by CopyText (or null): a text that fits
// the smallest buffer is written into the one held.
void ReplaceText(char *&held, const char *text)
{
    if (SameText(text, held)) return; // copies between equal distributions allocate nothing
    if (held && text) {
        const size_t length = std::strlen(text);
        if (length < SmallestTextBuffer) {
            std::memcpy(held, text, length + 1);
            return;
        }
    }
    char *copy = CopyText(text);
    GiveUpText(held);
    held = copy;
}

// Natural logarithm for the log interpolations: -99 for values <= 1e-43.
double LogOrFloor(double y)
{
    return y > 1e-43 ? std::log(y) : -99.0;
}

// LogOrFloor of values[i], taken from logs (NaN: not yet taken) when given.
double LogOfValue(const double *values, int i, double *logs)
{
    if (!logs) return LogOrFloor(values[i]);
    if (std::isnan(logs[i])) logs[i] = LogOrFloor(values[i]);
    return logs[i];
}

// The cubic of a natural spline over interval e of a uniform grid: y_e + c (a u + 3 m0 u^2 + d u^3)
// at u, the place in the interval over its width (m the second derivatives).
struct SplineCubic
{
    double c = 0.0, m0 = 0.0, d = 0.0, a = 0.0;
    SplineCubic() = default;
    SplineCubic(const double *y, const double *m, double step, int e)
        : c(step * step / 6.0), m0(m[e]), d(m[e + 1] - m[e]), a((y[e + 1] - y[e]) / c - 2.0 * m[e] - m[e + 1])
    {
    }
    double At(double ye, double u) const { return ye + c * (a * u + 3.0 * m0 * u * u + d * u * u * u); }
};

// int(offset / step) for an offset of a point inside a grid (from its first point), through the
// product with inverse = 1 / step: the product differs from the quotient by a few units in the last
// place, so where it lies more than 1e-9 from an integer both fall in the same interval; nearer one the
// quotient itself is taken.
inline int IntervalOfOffset(double offset, double step, double inverse)
{
    const double q = offset * inverse;
    if (q >= 0.0 && q < 2147483647.0) {
        const int f = static_cast<int>(q);
        const double above = q - f;
        if (above > 1e-9 && above < 1.0 - 1e-9) return f;
    }
    return static_cast<int>(offset / step);
}

// The parabola through (-1, y0), (0, y1), (1, y2) at u.
inline double ParabolaAt(double y0, double y1, double y2, double u)
{
    return y0 * u * (u - 1) / 2 + y1 * (1 - u * u) + y2 * u * (u + 1) / 2;
}

// The three-point blend at u (0 <= u < 1 from point 1) of the parabolas through points 0, 1, 2 and
// 1, 2, 3 of y, each weighted by the other's distance: (pl |t| + pr |u|) / (|u| + |t|), t = u - 1.
inline double ParabolaBlend(double y0, double y1, double y2, double y3, double u)
{
    const double t = u - 1.0;
    const double pl = ParabolaAt(y0, y1, y2, u);
    const double pr = ParabolaAt(y1, y2, y3, t);
    return (pl * std::fabs(t) + pr * std::fabs(u)) / std::max(1e-10, std::fabs(u) + std::fabs(t));
}
} // namespace

FILE *DistributionDebugStream()
{
    if (!DebugDumpOn) {
        if (DebugFile) {
            std::fclose(DebugFile);
            DebugFile = nullptr;
        }
        return nullptr;
    }
    if (!DebugFile) DebugFile = std::fopen((WorkDir + "distrib.txt").toLocal8Bit().constData(), "wt+");
    return DebugFile;
}

void ReverseArray(int count, double *array)
{
    if (count <= 1) return;
    std::reverse(array, array + count);
}

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

distribution::distribution(double first_, double last_, int n_, const char *name_, const char *unit_)
{
    n = n_ < 0 ? DistributionPointCount : n_;
    SetNewGrid(first_, last_);
    values = new double[n + 1]();
    name = CopyText(name_);
    unit = CopyText(unit_);
    ResetStatistics();
}

void distribution::SetNewGrid(double first_, double last_)
{
    first = first_;
    last = last_;
    RecomputeStep();
    if (step == 0.0) {
        step = 1e-5;
        last = n * 0.5 * 1e-5;
        first = -last;
    }
}

void distribution::Renew(double first_, double last_, int n_, const char *name_, const char *unit_)
{
    const int count = n_ < 0 ? DistributionPointCount : n_;
    if (count != n)
        Reallocate(count);
    else
        std::fill(values, values + n + 1, 0.0);
    SetNewGrid(first_, last_);
    SetName(name_);
    SetUnit(unit_);
    ResetStatistics();
}

distribution::distribution(const distribution &other)
    : first(other.first), last(other.last), n(other.n), cachedMean(other.cachedMean),
      cachedSigma(other.cachedSigma), cachedMax(other.cachedMax), cachedMin(other.cachedMin)
{
    RecomputeStep();
    values = new double[n + 1];
    std::copy(other.values, other.values + n + 1, values);
    name = CopyText(other.name);
    unit = CopyText(other.unit);
}

distribution::~distribution()
{
    delete[] values;
    GiveUpText(unit);
    GiveUpText(name);
    if (splineAllocated) delete[] spline;
}

void distribution::Reallocate(int newN)
{
    delete[] values;
    values = new double[newN + 1]();
    if (splineAllocated) {
        delete[] spline;
        spline = nullptr;
        splineAllocated = 0;
    }
    n = newN;
}

void distribution::CopyFrom(const distribution &other)
{
    if (&other == this) return;
    SetName(other.name);
    SetUnit(other.unit);
    CopyGridAndValues(other);
}

void distribution::CopyGridAndValues(const distribution &other)
{
    if (&other == this) return;
    if (n != other.n) Reallocate(other.n);
    first = other.first;
    last = other.last;
    RecomputeStep();
    std::copy(other.values, other.values + n + 1, values);
    cachedMean = other.cachedMean;
    cachedSigma = other.cachedSigma;
    cachedMax = other.cachedMax;
    cachedMin = other.cachedMin;
    splineReady = 0;
}

void distribution::SetName(const char *text)
{
    ReplaceText(name, text);
}

void distribution::SetUnit(const char *text)
{
    ReplaceText(unit, text);
}

// ---------------------------------------------------------------------------
// Grid queries
// ---------------------------------------------------------------------------

double distribution::MinX() const
{
    return std::min(first, last);
}
double distribution::MaxX() const
{
    return std::max(first, last);
}

int distribution::Direction() const
{
    if (last > first) return 1;
    if (last < first) return -1;
    return 0;
}

int distribution::MinXIndex() const
{
    return last > first ? 0 : n;
}
int distribution::MaxXIndex() const
{
    return first > last ? 0 : n;
}

int distribution::NearestIndex(double x) const
{
    const double xn = Abscissa(n);
    double f = xn == first ? 0.0 : n * (x - first) / (xn - first);
    f = std::min(std::max(f, 0.0), double(n));
    return static_cast<int>(f + 0.5);
}

int distribution::FindInterval(double x, int &i0, int &i1) const
{
    const int dir = Direction();
    if (dir == 0) return -2;
    if (x < MinX() || x > MaxX()) return -1;
    if (n < 0) return -3;
    if (x == first) {
        i0 = 0;
        i1 = std::min(1, n);
        return 0;
    }
    for (int i = 0; i <= n; ++i) {
        if (i + 1 <= n && x == Abscissa(i + 1)) {
            i0 = i;
            i1 = std::min(i + 2, n);
            return 0;
        }
        const double xi = Abscissa(i);
        if ((dir > 0 && xi > x) || (dir < 0 && xi < x)) {
            i0 = std::max(i - 1, 0);
            i1 = i;
            return 1;
        }
    }
    return -3;
}

// ---------------------------------------------------------------------------
// Value lookup
// ---------------------------------------------------------------------------

double distribution::Interpolate(double x, int mode, bool log) const
{
    return InterpolateKeepingLogs(x, mode, log, nullptr);
}

double distribution::InterpolateKeepingLogs(double x, int mode, bool log, double *logs) const
{
    return InterpolateWithLogs<false>(x, mode, log, logs);
}

void distribution::SampleOnGrid(const distribution &grid, int mode, bool log, double *logs, double *out,
                                bool clamp) const
{
    const int points = grid.n + 1;
    if (log && mode != 3 && n >= 1) {
        // The straight line through the logarithms: the commonest case, a
        // point strictly inside the grid between two different positive
        // values neither below 1e-15 of the other, is taken here with the
        // same arithmetic; any other goes the general way.
        const double minX = distribution::MinX(), maxX = distribution::MaxX(), inverse = 1.0 / step;
        for (int j = 0; j < points; ++j) {
            const double x = grid.Abscissa(j);
            double v;
            if (x < minX || x > maxX) {
                v = 0.0; // as InterpolateWithLogs outside the grid
            } else if (x == last || x == first) {
                v = InterpolateWithLogs<true>(x, mode, log, logs);
            } else {
                int f = IntervalOfOffset(x - first, step, inverse);
                if (f >= n) f = n - 1;
                if (f < 0) f = 0;
                const double u = (x - (first + f * step)) / step;
                const double a = values[f], b = values[f + 1];
                if (step * 1e-10 > std::fabs(u)) {
                    v = a;
                } else if (a > 0.0 && b > 0.0 && a != b && a >= 1e-15 * b && b >= 1e-15 * a) {
                    const double logB = LogOfValue(values, f + 1, logs);
                    const double logA = LogOfValue(values, f, logs);
                    const double r = u * logB + (1 - u) * logA;
                    v = r < -98.0 ? 0.0 : std::exp(r);
                } else {
                    v = InterpolateWithLogs<true>(x, mode, log, logs);
                }
            }
            out[j] = clamp ? std::max(0.0, v) : v;
        }
        return;
    }
    if (mode == 3 && n >= 3) {
        // The blend of the two parabolas: the commonest case, a point strictly
        // inside the grid with two neighbours on each side (all four positive
        // on a logarithmic scale), is taken here with the same arithmetic as
        // InterpolateWithLogs; any other goes the general way. On a
        // logarithmic scale each point's logarithm is taken once.
        thread_local std::vector<double> ownLogs;
        if (log && !logs) {
            ownLogs.assign(n + 1, std::numeric_limits<double>::quiet_NaN());
            logs = ownLogs.data();
        }
        const double minX = distribution::MinX(), maxX = distribution::MaxX(), inverse = 1.0 / step;
        for (int j = 0; j < points; ++j) {
            const double x = grid.Abscissa(j);
            if (x < minX || x > maxX) {
                out[j] = 0.0; // as InterpolateWithLogs outside the grid
                continue;
            }
            double v;
            int f = 0;
            double u = 0.0;
            bool general = x == last || x == first;
            if (!general) {
                f = IntervalOfOffset(x - first, step, inverse);
                if (f >= n) f = n - 1;
                if (f < 0) f = 0;
                u = (x - (first + f * step)) / step;
                general = step * 1e-10 > std::fabs(u) || f < 1 || f >= n - 1 ||
                          (log && !(values[f - 1] > 0.0 && values[f] > 0.0 && values[f + 1] > 0.0 &&
                                    values[f + 2] > 0.0));
            }
            if (general) {
                v = InterpolateWithLogs<true>(x, mode, log, logs);
            } else {
                double y0, y1, y2, y3;
                if (log) {
                    y0 = LogOfValue(values, f - 1, logs), y1 = LogOfValue(values, f, logs);
                    y2 = LogOfValue(values, f + 1, logs), y3 = LogOfValue(values, f + 2, logs);
                } else {
                    y0 = values[f - 1], y1 = values[f], y2 = values[f + 1], y3 = values[f + 2];
                }
                const double blend = ParabolaBlend(y0, y1, y2, y3, u);
                v = log ? std::exp(blend) : blend;
            }
            out[j] = clamp ? std::max(0.0, v) : v;
        }
        return;
    }
    if (!(mode == 4 && !log)) {
        for (int j = 0; j < points; ++j) {
            const double v = InterpolateWithLogs<true>(grid.Abscissa(j), mode, log, logs);
            out[j] = clamp ? std::max(0.0, v) : v;
        }
        return;
    }
    // distribution::SplineValue(x, 0, false) at every point (never negative), the checks taken once.
    if (!splineReady) distribution::PrepareSpline();
    const bool none = distribution::Direction() == 0;
    const double minX = distribution::MinX(), maxX = distribution::MaxX(), inverse = 1.0 / step;
    // SplineInInterval(SplineInterval(x), x) with the cubic of an interval taken once for the points in it.
    const double h = std::fabs(step);
    int e = -1;
    SplineCubic cubic;
    for (int j = 0; j < points; ++j) {
        const double x = grid.Abscissa(j);
        double r;
        if (none || x < minX || x > maxX) {
            r = 0.0;
        } else if (n < 1) {
            r = values[0];
        } else {
            const int interval = std::min(std::max(IntervalOfOffset(x - first, step, inverse), 0), n - 1);
            if (interval != e) {
                e = interval;
                cubic = SplineCubic(values, spline, step, e);
            }
            r = cubic.At(values[e], std::fabs(x - Abscissa(e)) / h);
        }
        out[j] = std::max(0.0, r);
    }
}

template <bool plain>
double distribution::InterpolateWithLogs(double x, int mode, bool log, double *logs) const
{
    if (mode == 4 && !log) return plain ? distribution::SplineValue(x, 0, false) : SplineValue(x, 0, false);
    if (x == last) return values[n];
    if (x == first) return values[0];
    if (plain ? x < distribution::MinX() || x > distribution::MaxX() : x < MinX() || x > MaxX()) return 0.0;
    // A one-point grid has no interval: value f + 1 would be read past the array.
    if (n < 1) return values[0];

    int f = static_cast<int>((x - first) / step);
    // The quotient's rounding can put a point just inside the far end into
    // interval n (or -1 near the first): value f + 1 would be read past the array.
    if (f >= n) f = n - 1;
    if (f < 0) f = 0;
    const double u = (x - (first + f * step)) / step;
    if (step * 1e-10 > std::fabs(u)) return values[f];

    if (log) {
        if (values[f] <= 0.0) return values[f + 1] <= 0.0 ? 0.0 : LinearBetween(f, u, true, logs);
        if (values[f + 1] <= 0.0) return LinearBetween(f, u, true, logs);
    }
    if (mode != 3) return LinearBetween(f, u, log, logs);

    // Three-point blend of the parabolas through f-1, f, f+1 and f, f+1, f+2.
    bool hasLeft = f - 1 >= 0;
    bool hasRight = f - 1 < n - 2;
    bool nonPositiveNeighbour = false;
    auto y = [&](int i) { return log ? LogOfValue(values, i, logs) : values[i]; };
    if (log && hasLeft && values[f - 1] <= 0.0) {
        nonPositiveNeighbour = true;
        if (!hasRight) return 0.0;
        hasLeft = false;
    }
    if (log && hasRight && values[f + 2] <= 0.0) {
        nonPositiveNeighbour = true;
        if (!hasLeft) return 0.0;
        hasRight = false;
    }
    const double t = u - 1.0;
    double blend;
    if (hasLeft && hasRight)
        blend = ParabolaBlend(y(f - 1), y(f), y(f + 1), y(f + 2), u);
    else if (hasLeft)
        blend = ParabolaAt(y(f - 1), y(f), y(f + 1), u);
    else if (hasRight)
        blend = ParabolaAt(y(f), y(f + 1), y(f + 2), t);
    else // only two points on the grid: the straight line
        return LinearBetween(f, u, log, logs);
    if (!log) return blend;
    if (blend < -98.0 && nonPositiveNeighbour) return 0.0;
    return std::exp(blend);
}

double distribution::LinearValue(double x, bool log) const
{
    return LinearValueKeepingLogs(x, log, nullptr);
}

double distribution::LinearValueKeepingLogs(double x, bool log, double *logs) const
{
    // A one-point grid has no interval, and an x outside the grid (or at its
    // far end) would give an interval outside it: values f and f + 1 would be
    // read past the array. The nearest interval of the grid is taken instead.
    if (n < 1) return values[0];
    int f = static_cast<int>((x - first) / step);
    f = std::min(std::max(f, 0), n - 1);
    const double u = (x - (first + f * step)) / step;
    if (step * 1e-10 > std::fabs(u)) return values[f];
    return LinearBetween(f, u, log, logs);
}

double distribution::LinearBetween(int f, double u, bool log, double *logs) const
{
    double a = values[f], b = values[f + 1];
    if (!log) return a == b ? a : a * (1 - u) + b * u;

    if (a < 0.0) {
        if (b < 0.0) return 0.0;
        a = 0.0;
    } else if (b < 0.0) {
        if (a == 0.0) return 0.0;
        b = 0.0;
    }
    if (a == b) return a;
    // An end below 1e-15 of the other (0 among them) is taken at that floor:
    // the line between the logarithms then moves continuously as the end
    // goes to 0, rather than swinging with every digit of a value at the
    // rounding's level. The floor is set by the other end alone, not also by
    // the positive outer neighbours: a neighbour appearing at the rounding's
    // level (0 becoming 1e-30) would lower it by many decades at once. Such
    // jumps moved rates by up to 5 % under a change of 1e-12 of an input
    // (tests Distribution.LogLookupFloorIgnoresTheOuterNeighbours,
    // SmoothInputsTest.RatesMoveByNoMoreThanTheirInputsUnderARelativeChangeOf1e12).
    a = std::max(a, 1e-15 * b);
    b = std::max(b, 1e-15 * a);
    // An end point left as it was takes its kept logarithm.
    const double logB = b == values[f + 1] ? LogOfValue(values, f + 1, logs) : LogOrFloor(b);
    const double logA = a == values[f] ? LogOfValue(values, f, logs) : LogOrFloor(a);
    const double r = u * logB + (1 - u) * logA;
    return r < -98.0 ? 0.0 : std::exp(r);
}

namespace {
// The splines last prepared on uniform grids, keyed on their exact inputs (the step and every value): the
// same distribution is often fitted again after a copy or a lookup that dropped its spline.
class UniformSplineMemo
{
public:
    static UniformSplineMemo &Get()
    {
        thread_local UniformSplineMemo memo;
        return memo;
    }
    // Copies the kept spline of a distribution with these inputs into its spline array.
    bool Find(const distribution &d)
    {
        const size_t count = size_t(d.n) + 1;
        for (Entry &e : entries_) {
            if (e.step != d.step || e.values.size() != count ||
                std::memcmp(e.values.data(), d.values, count * sizeof(double)) != 0)
                continue;
            std::copy(e.spline.begin(), e.spline.end(), d.spline);
            return true;
        }
        return false;
    }
    void Keep(const distribution &d)
    {
        const size_t count = size_t(d.n) + 1;
        Entry &e = entries_[next_];
        next_ = (next_ + 1) % Size;
        e.step = d.step;
        e.values.assign(d.values, d.values + count);
        e.spline.assign(d.spline, d.spline + count);
    }

private:
    static constexpr int Size = 16;
    struct Entry
    {
        double step = 0;
        std::vector<double> values, spline;
    };
    Entry entries_[Size];
    int next_ = 0;
};
} // namespace

void distribution::PrepareSpline() const
{
    if (!splineAllocated) {
        spline = new double[n + 1]();
        splineAllocated = 1;
    }
    if (step == 0.0) return;
    if (n >= 2 && UniformSplineMemo::Get().Find(*this)) {
        splineReady = 1;
        return;
    }
    std::fill(spline, spline + n + 1, 0.0);
    if (n >= 2) {
        // The natural spline's second derivatives m_i (m_0 = m_n = 0) solve
        // h m_i-1 + 4 h m_i + h m_i+1 = 6 (y_i+1 - 2 y_i + y_i-1) / h. On a uniform
        // grid the elimination's factors c_i = 1 / (4 - c_i-1) depend on n
        // alone: they are kept per thread for the last n, and the sweep over
        // the values takes no division.
        thread_local std::vector<double> c, d;
        thread_local int factorsOf = -1;
        if (factorsOf != n) {
            c.assign(n, 0.0);
            for (int i = 1; i <= n - 1; ++i) c[i] = 1.0 / (4.0 - (i > 1 ? c[i - 1] : 0.0));
            factorsOf = n;
        }
        d.resize(n);
        const double h = std::fabs(step);
        const double scale = 6.0 / (h * h);
        double previous = 0.0;
        for (int i = 1; i <= n - 1; ++i) {
            const double curvature = (values[i + 1] - values[i]) - (values[i] - values[i - 1]);
            previous = (scale * curvature - previous) * c[i];
            d[i] = previous;
        }
        spline[n - 1] = d[n - 1];
        for (int i = n - 2; i >= 1; --i) spline[i] = d[i] - c[i] * spline[i + 1];
        UniformSplineMemo::Get().Keep(*this);
    }
    splineReady = 1;
}

int distribution::SplineInterval(double x) const
{
    const int e = static_cast<int>((x - first) / step);
    return std::min(std::max(e, 0), n - 1);
}

double distribution::SplineInInterval(int e, double x) const
{
    return SplineCubic(values, spline, step, e).At(values[e], std::fabs(x - Abscissa(e)) / std::fabs(step));
}

double distribution::SplineValue(double x, int order, bool flatShortcut) const
{
    // Only a uniform grid comes here (distribution2 has its own lookup): its
    // own grid queries, without the virtual calls.
    if (!splineReady) distribution::PrepareSpline();
    if (distribution::Direction() == 0 || x < distribution::MinX() || x > distribution::MaxX()) return 0.0;
    if (n < 1) return order == 0 ? std::max(0.0, values[0]) : 0.0;
    const int e = SplineInterval(x);
    const double delta = values[e + 1] - values[e];
    if (order == 0) return flatShortcut && delta == 0.0 ? values[e] : std::max(0.0, SplineInInterval(e, x));
    const double h = std::fabs(step);
    const double u = std::fabs(x - Abscissa(e)) / h;
    const SplineCubic cubic(values, spline, step, e);
    const double c = cubic.c, m0 = cubic.m0, d = cubic.d, a = cubic.a;
    switch (order) {
    case 1:
        return c / h * (a + 6.0 * m0 * u + 3.0 * d * u * u);
    case 2:
        return m0 + d * u;
    case 3:
        return d / h;
    default:
        return 0.0;
    }
}

double distribution::ValueExtrapolated(double x, int mode, bool log, bool clamp) const
{
    double r;
    const double minX = MinX(), maxX = MaxX();
    const int mid = n / 2;
    if (x < minX)
        r = InterpolateLinear(minX, values[MinXIndex()], Abscissa(mid), values[mid], x);
    else if (x > maxX)
        r = InterpolateLinear(maxX, values[MaxXIndex()], Abscissa(mid), values[mid], x);
    else
        r = Interpolate(x, mode, log);
    return clamp ? std::max(r, 0.0) : r;
}

double distribution::ValueExtrapolatedNear(bool near, double x, int mode, bool log, bool clamp) const
{
    if (near) {
        const double minX = MinX(), maxX = MaxX();
        if (x < minX)
            x = minX - (minX - x) / 100000.0;
        else if (x > maxX)
            x = maxX + (x - maxX) / 100000.0;
    }
    return ValueExtrapolated(x, mode, log, clamp);
}

double distribution::AbscissaAtValue(double y, bool fromEnd) const
{
    if (y > MaxValue() || y < MinValue()) return -777.0;
    const int start = fromEnd ? n : 0;
    const int stepIndex = fromEnd ? -1 : 1;
    const bool rising = y > values[start];
    int found = -1;
    for (int i = start; i >= 0 && i <= n; i += stepIndex) {
        if ((rising && values[i] >= y) || (!rising && values[i] <= y)) {
            found = i;
            break;
        }
    }
    // A y that no point reaches (NaN passes both comparisons above) would
    // take its three points around index -1, outside the array.
    if (found < 0) return -777.0;
    // Fewer than three points have no parabola: the three points would be
    // read past the array; the found point's abscissa is the answer.
    if (n < 2) return Abscissa(found);
    const int centre = std::min(std::max(found, 1), n - 1);
    return InterpolateQuadratic(values[centre - 1], Abscissa(centre - 1), values[centre], Abscissa(centre),
                                values[centre + 1], Abscissa(centre + 1), y);
}

// ---------------------------------------------------------------------------
// Basic statistics
// ---------------------------------------------------------------------------

void distribution::ResetStatistics() const
{
    cachedMean = -777.0;
    cachedSigma = 0.0;
    cachedMax = -1e50;
    cachedMin = 1e50;
    splineReady = 0;
}

namespace {
// The total and the first moment of v[0..count] on the grid x0 + i h in one pass, negative values set
// to 0 first (each summed in the same order as alone). The grid and the values are read into locals
// by the callers: a store into the values cannot then be taken to change them (the abscissae are
// double(i) * step + first, as Abscissa gives them).
void TotalAndFirstMoment(double *const v, const int count, const double x0, const double h, double &total,
                         double &sum)
{
    total = 0.0;
    sum = 0.0;
    for (int i = 0; i <= count; ++i) {
        if (v[i] < 0.0) v[i] = 0.0;
        total += v[i];
        sum += (double(i) * h + x0) * v[i];
    }
}
} // namespace

double distribution::ComputeMeanSigma()
{
    ResetStatistics();
    double *const v = values;
    const int count = n;
    const double x0 = first, h = step;
    double total, sum;
    TotalAndFirstMoment(v, count, x0, h, total, sum);
    if (total <= 1e-100) return cachedSigma;
    const double mean = sum / total;
    cachedMean = mean;
    double s = 0.0;
    for (int i = 0; i <= count; ++i) {
        const double d = double(i) * h + x0 - mean;
        s += d * d * v[i];
    }
    if (s <= 1e-100) return 0.0;
    cachedSigma = std::sqrt(s / total);
    return cachedSigma;
}

double distribution::Mean()
{
    if (cachedMean != -777.0) return cachedMean;
    ComputeMeanSigma();
    return cachedMean;
}

double distribution::Sigma()
{
    if (cachedSigma != 0.0) return cachedSigma;
    ComputeMeanSigma();
    return cachedSigma;
}

double distribution::RecomputeSigma()
{
    cachedSigma = 0.0;
    return Sigma();
}

double distribution::RecomputeMean()
{
    cachedMean = -777.0;
    return Mean();
}

namespace {
// The first index of values[0..n] that beats every value before it and
// is not beaten by any after it (the first of the largest, by beats),
// starting from bound; -1 when no value beats bound (NaN never does). The
// extreme is found first without branches, in four independent runs, then
// its first place: the same index as the one-pass search that keeps the
// last winner, a few times faster on the sets' short grids.
// The extreme of values[0..n] (bound when none beats it) as the one-pass
// search finds it, in four lanes.
template <class Beats> double FirstExtremeValue(const double *values, int n, double bound, Beats beats)
{
    double e[4] = {bound, bound, bound, bound};
    int i = 0;
    for (; i + 3 <= n; i += 4)
        for (int k = 0; k < 4; ++k) e[k] = beats(values[i + k], e[k]) ? values[i + k] : e[k];
    for (; i <= n; ++i) e[0] = beats(values[i], e[0]) ? values[i] : e[0];
    double extreme = e[0];
    for (int k = 1; k < 4; ++k) extreme = beats(e[k], extreme) ? e[k] : extreme;
    return extreme;
}

template <class Beats> int FirstExtremeIndex(const double *values, int n, double bound, Beats beats)
{
    const double extreme = FirstExtremeValue(values, n, bound, beats);
    if (!beats(extreme, bound)) return -1;
    // Equal values (0 and -0 among them) do not beat each other: the first
    // one equal to the extreme is the one the one-pass search keeps.
    for (int i = 0; i <= n; ++i)
        if (values[i] == extreme) return i;
    return -1;
}
} // namespace

int distribution::MaxIndex() const
{
    cachedMax = -1e50;
    if (n < 0) return 0;
    const int index = FirstExtremeIndex(values, n, -1e50, [](double a, double b) { return a > b; });
    if (index < 0) return 0;
    const double extreme = cachedMax = values[index];
    int left = index, right = index;
    while (left > 0 && values[left - 1] == extreme) --left;
    while (right < n && values[right + 1] == extreme) ++right;
    return (left + right) / 2;
}

double distribution::MaxValue() const
{
    // The value at MaxIndex() is the largest value, and whatever its index, a
    // value equal to a nonzero one is the same number: only a largest 0 (which
    // may be -0 at the first of them) and no value above -1e50 (then the
    // first value) need the index.
    if (n < 0) return values[MaxIndex()];
    const double extreme = FirstExtremeValue(values, n, -1e50, [](double a, double b) { return a > b; });
    if (!(extreme > -1e50) || extreme == 0.0) return values[MaxIndex()];
    cachedMax = extreme;
    return extreme;
}
double distribution::MaxPosition() const
{
    return Abscissa(MaxIndex());
}

double distribution::MaxOrCompute() const
{
    if (cachedMax > 0.0) return cachedMax;
    MaxIndex();
    return cachedMax;
}

double distribution::RecomputeMax() const
{
    cachedMax = 0.0;
    MaxIndex();
    return cachedMax;
}

int distribution::MinIndex() const
{
    cachedMin = 1e50;
    if (n < 0) return 0;
    const int index = FirstExtremeIndex(values, n, 1e50, [](double a, double b) { return a < b; });
    if (index < 0) return 0;
    const double extreme = cachedMin = values[index];
    int left = index, right = index;
    while (left > 0 && values[left - 1] == extreme) --left;
    while (right < n && values[right + 1] == extreme) ++right;
    return (left + right) / 2;
}

double distribution::MinValue() const
{
    return values[MinIndex()];
}
double distribution::MinPosition() const
{
    return Abscissa(MinIndex());
}

double distribution::MaxDefinedValue() const
{
    double m = -1e50;
    for (int i = 0; i <= n; ++i)
        if (values[i] != -777.0) m = std::max(m, values[i]);
    return m;
}

double distribution::MinDefinedValue() const
{
    double m = 1e50;
    for (int i = 0; i <= n; ++i)
        if (values[i] != -777.0) m = std::min(m, values[i]);
    return m;
}

double distribution::MinPositiveValue() const
{
    double m = 1e50;
    for (int i = 0; i <= n; ++i)
        if (values[i] > 0.0) m = std::min(m, values[i]);
    return m;
}

double distribution::NonZeroRange(double &lo, double &hi) const
{
    int i0 = 0;
    while (i0 <= n && !(values[i0] > 0.0)) ++i0;
    if (i0 > n) i0 = 0;
    lo = Abscissa(i0);
    if (i0 == n) {
        hi = lo;
        return 0.0;
    }
    int i1 = n;
    while (i1 >= 0 && !(values[i1] > 0.0)) --i1;
    if (i1 < 0) i1 = n;
    hi = Abscissa(i1);
    return hi - lo;
}

// ---------------------------------------------------------------------------
// Grid changes
// ---------------------------------------------------------------------------

void distribution::SetRange(double first_, double last_)
{
    first = first_;
    last = last_;
    RecomputeStep();
    splineReady = 0;
    cachedSigma = 0.0;
    cachedMax = 0.0;
    cachedMin = 0.0;
    cachedMean = first + n * step * 0.5;
}

void distribution::ScaleX(double factor, bool makeIncreasing)
{
    if (factor == 1.0) return;
    if (std::fabs(step * factor) < 1e-7 && std::fabs(factor) < 1e-5) {
        const double c = factor == 0.0 ? 0.0 : Mean();
        first = c - 1e-5;
        last = c + 1e-5;
        step = n > 1 ? 2e-5 / n : 2e-5;
        if (n >= 0) std::fill(values, values + n + 1, 1.0);
        cachedSigma = 1e-5;
        cachedMean = c;
        splineReady = 0;
        return;
    }
    first *= factor;
    last *= factor;
    RecomputeStep();
    splineReady = 0;
    if (makeIncreasing && first > last) {
        Reverse();
        return;
    }
    if (cachedMean != -777.0) cachedMean *= factor;
    cachedSigma *= std::fabs(factor);
}

void distribution::ShiftX(double dx)
{
    if (dx == 0.0) return;
    first += dx;
    last += dx;
    RecomputeStep();
    splineReady = 0;
    if (cachedMean != -777.0) cachedMean += dx;
}

void distribution::Reverse()
{
    ReverseArray(n + 1, values);
    std::swap(first, last);
    RecomputeStep();
    ResetStatistics();
}

void distribution::MakeIncreasing()
{
    if (first > last) Reverse();
}

void distribution::ResampleRange(double a, double b, int mode, bool log)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo <= MinX() && hi >= MaxX()) return;
    // The new grid in a work distribution kept per thread, renewed as a
    // fresh one (no allocation once it has this point count).
    thread_local distribution work(0, 1, 1);
    work.Renew(lo, hi, n);
    for (int i = 0; i <= n; ++i) work.values[i] = std::max(0.0, ValueAt(work.Abscissa(i), mode, log));
    CopyFrom(work);
    ResetStatistics();
}

void distribution::ResampleOnto(const distribution &other, int mode, bool log)
{
    distribution work(other);
    for (int i = 0; i <= work.n; ++i) work.values[i] = std::max(0.0, ValueAt(work.Abscissa(i), mode, log));
    CopyFrom(work);
    ResetStatistics();
}

void distribution::SignificantRange(double &a, double &b) const
{
    const double maximum = MaxValue();
    if (maximum == 0.0) {
        a = -1e-50;
        b = 1e50;
        return;
    }
    const double t = 1e-20 * maximum;
    int i = 0;
    int lastLeft = -1;
    while (i <= n && (values[i] == 0.0 || (i + 1 < n && values[i] < t && values[i + 1] < t))) lastLeft = i++;
    a = lastLeft < 0 ? first : Abscissa(lastLeft);
    i = n;
    int lastRight = -1;
    while (i >= 0 && (values[i] == 0.0 || (i - 1 > 0 && values[i] < t && values[i - 1] < t))) lastRight = i--;
    b = lastRight < 0 ? last : Abscissa(lastRight);
    const double sign = last > first ? 1.0 : -1.0;
    if ((b - a) * sign <= 0.0) {
        a = first + n * step / 2;
        b = a + step;
    }
}

void distribution::TrimToSignificant(int mode, bool log)
{
    double a, b;
    SignificantRange(a, b);
    if (a == first && b == last) return;
    // The former grid in a work copy kept per thread (no allocation once
    // grown); on a logarithmic scale each of its points' logarithm is taken once.
    // Of the same size, the work copy takes this value array in exchange for
    // its own, which the sampling below overwrites whole.
    thread_local distribution old(0, 1, 1);
    thread_local std::vector<double> logs;
    if (old.n == n) {
        std::swap(old.values, values);
        old.first = first;
        old.last = last;
        old.RecomputeStep();
        old.cachedMean = cachedMean;
        old.cachedSigma = cachedSigma;
        old.cachedMax = cachedMax;
        old.cachedMin = cachedMin;
        old.splineReady = 0;
    } else {
        old.CopyGridAndValues(*this);
    }
    double *kept = nullptr;
    if (log) {
        logs.assign(old.n + 1, std::numeric_limits<double>::quiet_NaN());
        kept = logs.data();
    }
    SetRange(a, b);
    old.SampleOnGrid(*this, mode, log, kept, values, false);
    // The new ends are points of the former grid: they keep their values
    // there (nothing, or less than the significant level) exactly, rather
    // than what the interpolation's rounding leaves, which tips the log
    // lookups and the ranges read from the ends afterwards.
    const auto keptEnd = [&](double at, double &value) {
        const double k = (at - old.first) / old.step;
        const int i = static_cast<int>(std::lround(k));
        if (i >= 0 && i <= old.n && std::fabs(k - i) < 1e-6) value = old.values[i];
    };
    keptEnd(first, values[0]);
    keptEnd(last, values[n]);
    ResetStatistics();
}

double distribution::TrimZeros()
{
    const int oldN = n;
    int lo = 0;
    while (lo <= n && values[lo] == 0.0) ++lo;
    if (lo > n) { // every value zero: only point 0 remains
        const double v0 = values[0];
        Reallocate(0);
        values[0] = v0;
        last = first;
        ResetStatistics();
        return oldN * step;
    }
    int hi = n;
    while (values[hi] == 0.0) --hi;
    const double oldStep = step;
    std::vector<double> kept(values + lo, values + hi + 1);
    Reallocate(hi - lo);
    std::copy(kept.begin(), kept.end(), values);
    first += lo * oldStep;
    last -= (oldN - hi) * oldStep;
    step = n > 0 ? (n > 1 ? (last - first) / n : last - first) : oldStep;
    ResetStatistics();
    return (oldN - hi) * oldStep;
}

// ---------------------------------------------------------------------------
// Value arithmetic
// ---------------------------------------------------------------------------

void distribution::Clear()
{
    std::fill(values, values + n + 1, 0.0);
    splineReady = 0;
    cachedMean = first;
    cachedSigma = 0.0;
    cachedMax = 0.0;
    cachedMin = 0.0;
}

void distribution::Scale(double factor)
{
    for (int i = 0; i <= n; ++i) values[i] *= factor;
    splineReady = 0;
}

void distribution::AddConstant(double c)
{
    if (c == 0.0) return;
    for (int i = 0; i <= n; ++i) values[i] += c;
    ResetStatistics();
}

void distribution::SetValues(const double *array)
{
    std::copy(array, array + n + 1, values);
    ResetStatistics();
}

void distribution::SetValue(int i, double v)
{
    values[i] = std::max(v, 0.0);
    ResetStatistics();
}

void distribution::SetValuesToAbscissae()
{
    for (int i = 0; i <= n; ++i) values[i] = Abscissa(i);
    ResetStatistics();
}

void distribution::AddDistribution(const distribution &other, int mode, bool log, bool clamp,
                                   bool extrapolate)
{
    for (int i = 0; i <= n; ++i) {
        const double x = Abscissa(i);
        const double g =
            extrapolate ? other.ValueExtrapolated(x, mode, log, clamp) : other.ValueAt(x, mode, log);
        values[i] = std::max(values[i] + g, 0.0);
    }
    ResetStatistics();
}

void distribution::MultiplyBy(const distribution &other, int mode, bool log, bool trim)
{
    for (int i = 0; i <= n; ++i) values[i] = std::max(0.0, values[i] * other.ValueAt(Abscissa(i), mode, log));
    ResetStatistics();
    if (trim) TrimToSignificant(mode, log);
}

void distribution::MinOf(const distribution &a, const distribution &b, int mode, bool log)
{
    if (a.MaxX() < b.MinX() || b.MaxX() < a.MinX()) {
        SetRange(-1e-5, 1e-5);
        std::fill(values, values + n + 1, 0.0);
        ResetStatistics();
        cachedMean = first;
        cachedSigma = cachedMax = cachedMin = 0.0;
        return;
    }
    double a0, a1, b0, b1;
    a.SignificantRange(a0, a1);
    b.SignificantRange(b0, b1);
    const double lo = std::max(std::min(a0, a1), std::min(b0, b1));
    const double hi = std::min(std::max(a0, a1), std::max(b0, b1));
    SetRange(lo, hi);
    for (int i = 0; i <= n; ++i) {
        const double x = Abscissa(i);
        values[i] = std::min(a.ValueAt(x, mode, log), b.ValueAt(x, mode, log));
    }
    ResetStatistics();
}

void distribution::MaxOf(const distribution &a, const distribution &b, int mode, bool log)
{
    double a0, a1, b0, b1;
    a.SignificantRange(a0, a1);
    b.SignificantRange(b0, b1);
    const double lo = std::min(std::min(a0, a1), std::min(b0, b1));
    const double hi = std::max(std::max(a0, a1), std::max(b0, b1));
    SetRange(lo, hi);
    for (int i = 0; i <= n; ++i) {
        const double x = Abscissa(i);
        values[i] = std::max(a.ValueAt(x, mode, log), b.ValueAt(x, mode, log));
    }
    ResetStatistics();
}

void distribution::SumOf(int count, const distribution *const *distributions, int mode, bool log,
                         const double *weights, int type)
{
    auto takesPart = [&](int k) { return distributions[k] && (!weights || weights[k] > 0.0); };
    double lo = 1e50, hi = -1e50;
    for (int k = 0; k < count; ++k)
        if (takesPart(k)) {
            lo = std::min(lo, distributions[k]->MinX());
            hi = std::max(hi, distributions[k]->MaxX());
        }
    SetRange(lo, hi);
    std::fill(values, values + n + 1, 0.0);
    ResetStatistics();
    for (int k = 0; k < count; ++k) {
        if (!takesPart(k)) continue;
        const distribution &source = *distributions[k];
        distribution copy(source.first, source.last, source.n);
        std::copy(source.values, source.values + source.n + 1, copy.values);
        copy.ResampleOnto(*this, mode, log);
        if (weights) {
            if (type == 0)
                copy.NormalizeSum(weights[k]);
            else if (type == 1)
                copy.Scale(weights[k]);
            else if (type == 2)
                copy.NormalizeIntegral(weights[k]);
        }
        for (int i = 0; i <= n; ++i) values[i] = std::max(0.0, values[i] + copy.values[i]);
        ResetStatistics();
    }
}

void distribution::ReplaceNegatives()
{
    for (int i = 0; i <= n; ++i) {
        if (values[i] >= 0.0) continue;
        if (i > 0 && i < n && values[i - 1] > 0.0 && values[i + 1] > 0.0)
            values[i] = 0.5 * (values[i - 1] + values[i + 1]);
        else
            values[i] = 0.0;
    }
}

int distribution::FillInnerZeros()
{
    ReplaceNegatives();
    if (n <= 0) return 0;
    int lo = 0, hi = n;
    while (lo <= n && values[lo] == 0.0) ++lo;
    while (hi >= 0 && values[hi] == 0.0) --hi;
    if (lo >= hi) return 0;
    const double fill = 1e-10 * MinPositiveValue();
    int count = 0;
    for (int i = lo + 1; i < hi; ++i)
        if (values[i] == 0.0) {
            values[i] = fill;
            ++count;
        }
    return count;
}

// ---------------------------------------------------------------------------
// Integrals and normalization
// ---------------------------------------------------------------------------

double distribution::Integral() const
{
    const double h = std::fabs(step);
    if (n < 1) return 0.0;
    if (n == 1) return 0.5 * (values[0] + values[1]) * h;
    // Composite Simpson; an odd number of intervals closes with the 3/8 rule
    // over the last three.
    const int even = n % 2 == 0 ? n : n - 3;
    double sum = 0.0;
    if (even >= 2) {
        double odd = 0.0, evenSum = 0.0;
        for (int i = 1; i < even; i += 2) odd += values[i];
        for (int i = 2; i < even; i += 2) evenSum += values[i];
        sum = (values[0] + 4.0 * odd + 2.0 * evenSum + values[even]) * h / 3.0;
    }
    if (even != n)
        sum += 3.0 * h / 8.0 * (values[n - 3] + 3.0 * values[n - 2] + 3.0 * values[n - 1] + values[n]);
    return sum;
}

double distribution::TrapezoidIntegral() const
{
    double sum = 0.5 * (values[0] + values[n]);
    for (int i = 1; i < n; ++i) sum += values[i];
    return sum * step;
}

double distribution::AverageValue() const
{
    if (std::fabs(step) < 1e-20) return values[n / 2];
    return Integral() / std::fabs(last - first);
}

double distribution::SumValues() const
{
    double sum = 0.0;
    for (int i = 0; i <= n; ++i)
        if (values[i] != -777.0) sum += values[i];
    return sum;
}

namespace {
// Simpson integral of a function sampled by spline on 8 intervals over [a, b];
// 0 unless the work grid runs upward. An empty interval (a = b, met when the
// requested range only touches an end of the grid) encloses nothing: the work
// grid would otherwise be widened around 0 and sample the function there.
double EightIntervalIntegral(const distribution &d, double a, double b, bool log)
{
    if (!(b > a)) return 0.0;
    thread_local distribution work(0, 1, 8); // renewed as a fresh one at each call
    work.Renew(a, b, 8);
    if (!(work.step > 0.0)) return 0.0;
    for (int i = 0; i <= 8; ++i) work.values[i] = std::max(0.0, d.ValueAt(work.Abscissa(i), 4, log));
    return work.Integral();
}
} // namespace

double distribution::IntegralBetween(double a, double b, bool log) const
{
    if (Direction() < 0) { // the rule below walks an upward grid
        distribution upward(*this);
        upward.MakeIncreasing();
        return upward.IntegralBetween(a, b, log);
    }
    if (a >= b || b < first || a > last) return 0.0;
    const double lo = std::max(a, first), hi = std::min(b, last);
    int h = static_cast<int>((lo - first) / step) + 1;
    if (h % 2) ++h;
    int e = std::min(static_cast<int>((hi - first) / step), n);
    if ((e - h) % 2) --e;
    if (h >= e) return EightIntervalIntegral(*this, lo, hi, log);
    double odd = 0.0, even = 0.0;
    for (int i = h + 1; i < e; i += 2) odd += values[i];
    for (int i = h + 2; i < e; i += 2) even += values[i];
    double sum = step / 3.0 * (values[h] + 4.0 * odd + 2.0 * even + values[e]);
    if (std::fabs(lo - Abscissa(h)) > 1e-10) sum += EightIntervalIntegral(*this, lo, Abscissa(h), log);
    if (std::fabs(hi - Abscissa(e)) > 1e-10) sum += EightIntervalIntegral(*this, Abscissa(e), hi, log);
    return sum;
}

double distribution::IntegralBetweenResampled(double a, double b, bool log) const
{
    // Bounds against the lowest and highest abscissa: on a downward grid the
    // first abscissa is the highest.
    if (a >= b || b < MinX() || a > MaxX()) return 0.0;
    const double lo = std::max(MinX(), a), hi = std::min(MaxX(), b);
    // A range that only touches an end of the grid is empty (a zero-width
    // resampling grid would be widened around 0).
    if (lo >= hi) return 0.0;
    distribution copy(*this);
    copy.ResampleRange(lo, hi, 3, log);
    return copy.Integral();
}

double distribution::FractionBetween(double a, double b, bool log, bool separate) const
{
    double part, total;
    if (!separate) {
        total = Integral();
        part = IntegralBetween(a, b, log);
    } else {
        const double lo = std::min(a, b), hi = std::max(a, b);
        part = IntegralBetweenResampled(a, b, log);
        total = part + IntegralBetweenResampled(MinX(), lo, log) + IntegralBetweenResampled(hi, MaxX(), log);
    }
    if (total < part) return 1.0;
    return total > 0.0 ? part / total : 0.0;
}

double distribution::OverlapFraction(const distribution &other, bool log) const
{
    if (std::fabs(other.step) > std::fabs(step)) return 1.0; // either grid may run downward
    distribution copy(other);
    copy.ResampleOnto(*this, 3, log);
    for (int i = 0; i <= n; ++i) copy.values[i] = std::min(copy.values[i], values[i]);
    return std::min(1.0, copy.Integral() / Integral());
}

double distribution::NormalizeToMax(bool keepSmall)
{
    const double m = MaxValue();
    if (m == 1.0 || m == 0.0 || m == -777.0) return m;
    double divisor;
    if (m < 0.0) {
        divisor = 1.0;
        cachedMax = 0.0;
    } else {
        divisor = m;
        cachedMax = 1.0;
    }
    for (int i = 0; i <= n; ++i) {
        values[i] /= divisor;
        if (!keepSmall && values[i] < 1e-12) values[i] = 0.0;
    }
    splineReady = 0;
    return divisor;
}

double distribution::NormalizeIntegral(double total)
{
    if (total <= 0.0) {
        Clear();
        return 0.0;
    }
    const double integral = Integral();
    if (integral <= 0.0) return 0.0;
    const double factor = total / integral;
    for (int i = 0; i <= n; ++i)
        if (values[i] != -777.0) values[i] *= factor;
    splineReady = 0;
    return factor;
}

void distribution::NormalizeSum(double total)
{
    if (total <= 0.0) {
        Clear();
        return;
    }
    const double sum = SumValues();
    if (sum <= 0.0) return;
    for (int i = 0; i <= n; ++i)
        if (values[i] != -777.0) values[i] *= total / sum;
    splineReady = 0;
}

double distribution::InterpolateFrom(const distribution &source, bool normalize, int mode, bool log)
{
    const double integral = normalize ? source.Integral() : 0.0;
    double lo, hi;
    source.NonZeroRange(lo, hi);
    if (lo == hi || (normalize && integral == 0.0)) {
        Clear();
        return 0.0;
    }
    SetRange(lo, hi);
    for (int i = 0; i <= n; ++i) values[i] = std::max(0.0, source.Interpolate(Abscissa(i), mode, log));
    ResetStatistics();
    if (!normalize) return 1.0;
    NormalizeIntegral(integral);
    return integral;
}

// ---------------------------------------------------------------------------
// Smoothing and debugging
// ---------------------------------------------------------------------------

void distribution::SmoothGaussian(int i0, int i1, double width)
{
    if (n < 0) return;
    const std::vector<double> original(values, values + n + 1);
    const int window = static_cast<int>(4.0 * width);
    int start = std::max(i0, 0), end = std::min(i1, n);
    if (start > end) {
        start = 0;
        end = n;
    }
    // The width is given in points; |step| keeps a downward grid as smooth
    // as an upward one.
    const double sw = std::fabs(step) * width;
    const double twoS2 = sw <= 1e-10 ? 2e-20 : 2.0 * sw * sw;
    for (int i = start; i <= end; ++i) {
        if (!(original[i] > 0.0)) continue;
        double sum = values[i], weights = 0.0;
        const int jLo = std::max(i - window, start), jHi = std::min(i + window, end);
        for (int j = jLo; j <= jHi; ++j) {
            if (j == i) continue;
            const double d = std::fabs(Abscissa(i) - Abscissa(j));
            const double g = std::exp(-d * d / twoS2);
            sum = std::max(0.0, sum + original[j] * g);
            weights += g;
        }
        values[i] = sum / (1.0 + weights);
    }
    ResetStatistics();
}

void distribution::DebugDump(const char *label) const
{
    FILE *file = DistributionDebugStream();
    if (!file) return;
    // A null label would be undefined behaviour for "%s".
    std::fprintf(file, "%s\t%f\t%f\t%f\t%f\t%s\t%s", label ? label : "", first, last, step, cachedMax,
                 name ? name : "unit", unit ? unit : "dim");
    for (int i = 0; i <= n; ++i) std::fprintf(file, "\t%f", values[i]);
    std::fprintf(file, "\n");
}
