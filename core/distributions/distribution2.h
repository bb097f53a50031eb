// A sampled function whose points carry their own abscissae x[0..n]: they may
// be non-uniform, rising, falling or unordered, and may repeat. The base
// fields keep their meaning (first = x[0], last = x[n], step = the mean step),
// so a distribution2 can be passed wherever a distribution is expected.
//
// Modes of the lookups here: 2 linear, 3 three-point, 4 spline (other values
// are read as 2). Every change of a value or an abscissa resets the cached
// statistics.
//
// distribution2P: a random sampler of a shape, stored as the inverse of its
// cumulative distribution (abscissae = cumulative probabilities 0..1,
// values = abscissae of the shape).
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"

#include <cstdint>

// 1 rising, -1 falling, 0 mixed (1 for fewer than two elements or a constant array).
int ArrayDirection(const double *array, int count);
// The smallest and largest of x[0..n] where vals is not 0 (x[0] and x[n]
// when every value is 0): FirstNonZeroX and LastNonZeroX in one pass.
void NonZeroXRange(const double *x, const double *vals, int n, double &lo, double &hi);
// The range of x[0..n] that leaves out at most the given share of the sum of
// the positive values at each end (x[0] and x[n] when no value is positive).
// The points taken in the order of x, each one's value is spread over the
// stretch to its next point for the lower end (to its previous one for the
// upper end), and an end lies where that running sum reaches the share: it
// moves continuously with the values, so that a value at the level of the
// rounding, or one crossing zero, does not move it by a whole point.
void SignificantXRange(const double *x, const double *vals, int n, double share, double &lo, double &hi);
// Ascending selection sort; index16 (may be null) receives the position
// before sorting of each sorted element.
void SortWithIndex(int count, double *values, int16_t *index16);
// The same; rank16 receives the sorted position of each original element.
void SortWithRank(int count, double *values, int16_t *rank16);

class distribution2 : public distribution
{
public:
    double *x = nullptr;

    explicit distribution2(double x0 = 0, double x1 = 1, int n = -1, const char *name = nullptr,
                           const char *unit = nullptr);
    explicit distribution2(const distribution &other);
    distribution2(const distribution2 &other);
    distribution2 &operator=(const distribution2 &other)
    {
        CopyFrom(other);
        return *this;
    }
    ~distribution2() override;
    // This distribution made what distribution2(x0, x1, n, name, unit)
    // makes, its arrays kept where n stays the same.
    void Renew(double x0, double x1, int n = -1, const char *name = nullptr, const char *unit = nullptr);
    void CopyFromUniform(const distribution &other);
    void CopyFrom(const distribution2 &other);
    // CopyFrom keeping this distribution's name and unit.
    void CopyPointsFrom(const distribution2 &other);

    // ---- virtual operations ----
    void ScaleX(double factor, bool reorder) override;
    void SetRange(double x0, double x1) override;
    void SmoothGaussian(int i0, int i1, double width) override;
    double MinX() const override;
    double MaxX() const override;
    int Direction() const override;
    int MinXIndex() const override;
    int MaxXIndex() const override;
    double SplineValue(double at, int order, bool flat) const override;
    // Sorts the points first (reading a spline value can reorder an unordered distribution).
    void PrepareSpline() const override;

    // ---- abscissae ----
    double UpdateRange();
    void SetX(int i, double value);
    void SetXValues(const double *array);
    void SetXFrom(const distribution2 &other);
    void SetUniformXFrom(const distribution &other);
    void UniformizeX(double *out);
    void SwapXY();
    void MakeIncreasing();
    int SortByX(int16_t *swaps16 = nullptr);
    // The same with the direction of the abscissae (Direction()) already measured.
    int SortByXInDirection(int direction, int16_t *swaps16 = nullptr);
    void Regularize();

    // ---- resampling ----
    void AddInterpolated(const distribution2 &source, int mode, bool log, bool clamp, bool extrapolate);
    void InterpolateFrom(const distribution2 &source, int mode, bool log, bool clamp, bool extrapolate);
    void ResampleOnto(const distribution2 &target, int mode, bool log, bool clamp, bool extrapolate);
    void ResampleOntoUniform(const distribution &target, int mode, bool log, bool clamp, bool extrapolate);
    // ResampleOnto for each of the columns (logs: the log flag of each; the
    // target is none of them), the bracket of every target point found once
    // when all columns have the same abscissae. smooth (may be null) marks the
    // columns whose shape the coarse grid of CoarseColumnIntervals follows: on
    // a monotone target of more intervals, such a column (linear, mode 2, with
    // the same abscissae as the others) is resampled exactly at target points
    // k n / CoarseColumnIntervals only, and along straight lines between them.
    static constexpr int CoarseColumnIntervals = 64;
    static void ResampleColumnsOnto(distribution2 *const *columns, const bool *logs, int count,
                                    const distribution2 &target, int mode, bool clamp, bool extrapolate,
                                    const bool *smooth = nullptr);
    void ResampleRange(double a, double b, int mode, bool log, bool clamp, bool extrapolate);

    // ---- value lookup ----
    double ValueAt(double at, int mode, bool log, bool clamp) const;
    // The same on abscissae measured before (MeasureAbscissae below) and not changed since.
    class MeasuredAbscissae;
    double ValueAt(double at, int mode, bool log, bool clamp, const MeasuredAbscissae &measured) const;
    // ValueAt at each of the count abscissae 'at' into out (not overlapping
    // 'at'), the abscissae of this distribution measured once.
    void ValuesAt(const double *at, int count, int mode, bool log, bool clamp, double *out) const;
    double Interpolate(double at, int mode, bool log, bool clamp) const;
    // The abscissae measured once for a run of lookups while they stay as
    // they are (a lookup measures them anew otherwise): Interpolate with it
    // returns what Interpolate without it does.
    MeasuredAbscissae MeasureAbscissae() const;
    double Interpolate(double at, int mode, bool log, bool clamp, const MeasuredAbscissae &measured) const;
    double InterpolateBlend(double at, int mode, bool log, bool clamp) const;
    double InterpolatePair(double at, int i, bool log, bool clamp) const;
    double ValueExtrapolated(double at, int mode, bool log, bool clamp) const;
    // ValueExtrapolated at each of the count abscissae 'at' into out (not
    // overlapping 'at'), the abscissae of this distribution measured once.
    void ValuesExtrapolated(const double *at, int count, int mode, bool log, bool clamp, double *out) const;

    // ---- integrals ----
    double IntervalWidth(int i) const;
    double IntervalIntegral(int i, double *meanOut = nullptr) const;
    double Integral() const;
    double IntegralBetween(double a, double b, bool log) const;
    double IntegralBetween(double a, double b) const { return IntegralBetween(a, b, false); }
    double FineIntegral(bool log) const;
    double CellIntegral(int i, bool log) const;
    void NormalizeTo(double total, bool perInterval, bool log);
    double AverageValue() const;
    double Median() const;

    // ---- statistics ----
    double ComputeMeanSigma();
    double Mean();
    double Sigma();
    double PointMeanSigma();
    double CachedMaxValue() const;
    double MaxPosition() const;
    double MinPosition() const;
    double PeakCentroid(int w) const;
    // edges (may be null): left half-maximum edge, abscissa of the maximum, right edge.
    double SigmaFromFWHM(double *edges);
    double FWHM(double *edges);
    double LeftWidth(int mode, double *centre);
    double RightWidth(int mode, double *centre);
    double MinDefinedX() const;
    double MaxDefinedX() const;
    int MinDefinedXIndex() const;
    int MaxDefinedXIndex() const;
    double FirstNonZeroX(const double *vals) const;
    double LastNonZeroX(const double *vals) const;
    int OverallDirection() const;

    // ---- correlation fit (distribution_cuts.cpp) ----
    // With this distribution the intensity of a set over its argument
    // (abscissae x): fitted receives a smooth single-valued version of the
    // per-point values. linear: a straight line. Otherwise monotonic values
    // are copied unchanged; other values get a polynomial of order fitMode
    // (0..2), or with fitMode 3 a parabola continued monotonically beyond its
    // vertex. A straight line whose relative slope |c1/c0| is below 1e-4 is
    // tilted to 1e-4. keepLevel: the fit is shifted to pass through the value
    // at the intensity maximum. Returns the direction of the values (1
    // rising, -1 falling, 0 mixed).
    int FitCorrelation(const double *values, double *fitted, bool linear, int fitMode = 3,
                       bool keepLevel = true) const;

    // ---- transformations (distribution2_transforms.cpp) ----
    using distribution::SumOf;
    // The weighted sum (weights may be null) of the sources whose values do
    // not sum to 0, on the union of their ranges; expanding asks for a grid of
    // growing steps (when the union spans at least 1).
    void SumOf(int count, const distribution2 *const *list, int mode, bool log, bool expanding,
               const double *weights);
    // Carries the distribution to the new variable newX[i] = f(x[i]); the
    // density is scaled by the Jacobian of the inverse map. mode 0: the result
    // starts at 0 and the fraction at non-negative new values is returned; 2:
    // bounds (n+1 values) become the abscissae; other: plain. Returns 0 for an
    // empty distribution, else 1 or that fraction. newX is reversed and
    // restored for a falling map; a folded map leaves it sorted.
    double ChangeVariable(double *newX, int mode, const double *bounds, bool logLookup);
    // The change of variable for an unordered (folded) map; an ordered map
    // only gives its direction. Returns 0 after folding.
    int FoldVariable(double *newX, int mode);
    // Histograms the points into the uniform target, keeping its interval
    // count: its range becomes the points with a value, widened by 3|sigma|
    // and a margin of at least 0.1 or one target step, its former values are
    // dropped. Below the step of the grid this distribution was made with each
    // point is shared linearly between its two neighbouring target points,
    // otherwise blurred by a Gaussian of width sigma cut at 3 sigma. The
    // target's integral becomes the sum of the values; points marked -777 take
    // no part. Returns 1.
    int SmearOnto(distribution &target, double sigma) const;

    void DebugDumpX(const char *label) const;

private:
    // Size, range, labels (when asked), values and cached statistics of other (the abscissae are left
    // to the caller, resized to the new point count).
    void CopyAllButAbscissae(const distribution &other, bool labels = true);
    // Size and range of other (the abscissae resized to the new point count, left to the caller).
    void TakeRange(const distribution &other);
    // Smallest and largest abscissa (first index of each), direction and order
    // of the abscissae. A batch of lookups measures them once and passes them
    // on; a lookup that reorders the abscissae (the spline's sort) measures anew.
    struct Geometry
    {
        double minX, maxX;
        int minIndex, maxIndex;
        int direction;
        bool monotone; // no step against the direction: the bracket may be found by bisection
        int hint = 0;  // the last interval found, where an increasing run of lookups goes on
    };
    Geometry MeasureX() const;
    // The bracketing search of the lookups: false outside the range or on
    // unordered abscissae; 'exact' is set when 'at' lies on the found node.
    bool Bracket(double at, int &i, bool &exact, int &node, Geometry &geometry) const;
    // A lookup's bracket: inside the range; 'at' on point node (exact) or in interval i.
    struct Location
    {
        bool inside = false, exact = false;
        int i = 0, node = 0;
    };
    double ValueAt(double at, int mode, bool log, bool clamp, Geometry &geometry) const;
    // ValueAt (m: the mode read as 2, 3 or 4) once 'at' is bracketed, and its
    // final choice between the blended estimate e and the interpolated r.
    // The commonest case, mode 2 strictly inside an interval of different
    // values, is taken here: both estimates are the same straight line through
    // points i and i + 1.
    double ValueAtLocation(double at, int m, bool log, bool clamp, const Location &where,
                           Geometry &geometry) const
    {
        const int k = m > 2 && n < 2 ? 2 : m;
        const int i = where.i;
        if (k == 2 && !log && where.inside && !where.exact && i < n - 1) {
            const double r = InterpolateLinear(x[i], values[i], x[i + 1], values[i + 1], at);
            const double rc = clamp && r < 0.0 ? 0.0 : r;
            if (values[i] != values[i + 1]) return rc;
            // Equal neighbours: the blended estimate is their common value, and
            // the straight line stands unless exactly one of the two is 0.
            const double ec = clamp && values[i] < 0.0 ? 0.0 : values[i];
            if ((ec == 0.0) == (rc == 0.0)) return rc;
        }
        return ValueAtLocationOtherwise(at, m, log, clamp, where, geometry);
    }
    double ValueAtLocationOtherwise(double at, int m, bool log, bool clamp, const Location &where,
                                    Geometry &geometry) const;
    double Settle(double at, int m, bool log, bool clamp, double e, double r, Geometry &geometry) const;
    // Takes the target's range and abscissae with the given values (n + 1 of the target's).
    void TakeResampled(const distribution2 &target, const double *sampled);
    double Interpolate(double at, int mode, bool log, bool clamp, Geometry &geometry) const;
    double InterpolateBlend(double at, int mode, bool log, bool clamp, Geometry &geometry) const;
    double SplineValue(double at, int order, bool flat, Geometry &geometry) const;
    // The spline's interval b for a lookup at 'at' (moved onto the range when
    // just outside it); false when the answer is already known: 'early' for
    // order 0, 0 for the others.
    bool SplineBracket(double &at, Geometry &geometry, int &b, double &early) const;
    // SplineValue(at, 0, false) and SplineValue(at, 1, false) together.
    void SplineValueAndSlope(double at, Geometry &geometry, double &value, double &slope) const;
    double ValueExtrapolated(double at, int mode, bool log, bool clamp, Geometry &geometry) const;
    double IntervalIntegral(int i, double *meanOut, Geometry &geometry) const;
    // Interpolate and InterpolateBlend once 'at' is bracketed strictly inside interval i.
    double InterpolateIn(double at, int i, int mode, bool log, bool clamp) const;
    double InterpolateBlendIn(double at, int i, int mode, bool log, bool clamp) const;
    // The ends a and b (not negative, not both 0) of interval i raised for the line through their logarithms
    // to the floor a zero end takes: 1e-15 of the smaller of the other end and the positive values beyond
    // either end (points i - 1 and i + 2). A positive end below the floor is taken there as 0 is, so that
    // the lookup moves continuously as an end goes to 0.
    void RaiseToLogFloor(int i, double &a, double &b) const;
    double Sample(const distribution2 &source, double at, int mode, bool log, bool clamp, bool extrapolate,
                  Geometry &sourceGeometry) const;
    double SideWidth(int mode, double *centre, bool left);
};

class distribution2::MeasuredAbscissae
{
    friend class distribution2;
    Geometry geometry{};
};

class distribution2P : public distribution2
{
public:
    double low = 0; // source range of the last build
    double high = 0;
    int mode = 2;    // interpolation mode of the build and of every draw
    uint8_t log = 0; // logarithmic interpolation

    explicit distribution2P(int n);
    distribution2P(int n, double a, double b, int mode, bool log, const distribution &source);
    void Build(double a, double b, int mode, bool log, const distribution &source);
    void BuildFromExplicit(double a, double b, int mode, bool log, const distribution2 &source);
    // A sampler over point indices: the interval (i-1, i) carries weights.values[i].
    void BuildFromWeights(int mode, bool log, const distribution &weights);
    // One draw.
    double Random() const;

private:
    // The abscissae (the cumulative probabilities) measured when the points
    // are set, by the constructors and the builds, for the draws: a sampler's
    // points change only through them.
    void MeasureForDraws();
    MeasuredAbscissae measured_;
    template <class Source> void BuildFrom(double a, double b, int mode, bool log, const Source &source);
};
