// The program's one-dimensional sampled function: values at n+1 equidistant
// abscissae x_i = first + i*step between a first and a last abscissa (the
// grid may run downward). Carries a name and a unit, caches its mean, RMS
// width and extremes, and answers values between and beyond its points by
// linear, three-point or natural cubic-spline interpolation, optionally in
// logarithmic space.
//
// Interpolation modes: 3 three-point (parabolic blend), 4 natural cubic
// spline, any other value linear. Caches not computed: mean -777, width 0,
// maximum -1e50, minimum +1e50. Whoever writes `values` directly calls
// ResetStatistics afterwards.
#pragma once

#include <cstdint>
#include <cstdio>

// "Distribution Debugging Mode": DebugDump writes to "distrib.txt" in the
// working folder while this is set (off at start, not stored; the preferences
// dialog sets it).
extern uint8_t DebugDumpOn;
// The open debug file while the switch is on (opened "wt+" on first use, null
// when it cannot be opened); closes it and returns null once the switch is off.
FILE *DistributionDebugStream();

// Reverses count doubles in place.
void ReverseArray(int count, double *array);

struct Complex;

class distribution
{
public:
    double first = 0;
    double last = 0;
    double step = 0;
    int32_t n = 0;
    mutable double cachedMean = -777;
    mutable double cachedSigma = 0;
    mutable double cachedMax = -1e50;
    mutable double cachedMin = 1e50;
    double *values = nullptr;
    char *name = nullptr;
    char *unit = nullptr;
    mutable uint8_t splineReady = 0;
    mutable uint8_t splineAllocated = 0;
    mutable double *spline = nullptr; // second derivatives of the natural cubic spline

    // n < 0 takes DistributionPointCount. A zero step becomes 1e-5 with the
    // grid centred on 0.
    explicit distribution(double first = 0, double last = 1, int n = -1, const char *name = nullptr,
                          const char *unit = nullptr);
    distribution(const distribution &other);
    // This distribution made what distribution(first, last, n, name, unit)
    // makes, its value array kept where n stays the same.
    void Renew(double first, double last, int n = -1, const char *name = nullptr, const char *unit = nullptr);
    distribution &operator=(const distribution &other)
    {
        CopyFrom(other);
        return *this;
    }
    virtual ~distribution();
    void CopyFrom(const distribution &other);
    void SetName(const char *text);
    void SetUnit(const char *text);

    // ---- virtual operations (overridden by distribution2) ----
    virtual void ScaleX(double factor, bool makeIncreasing);
    virtual void SetRange(double first, double last);
    virtual void AddDistribution(const distribution &other, int mode, bool log, bool clamp, bool extrapolate);
    virtual void SmoothGaussian(int i0, int i1, double width);
    virtual double MinX() const;
    virtual double MaxX() const;
    virtual int Direction() const;
    virtual int MinXIndex() const;
    virtual int MaxXIndex() const;
    // order 0 value (clamped at 0), 1 slope, 2 and 3 higher derivatives along
    // increasing point index.
    virtual double SplineValue(double x, int order, bool flatShortcut) const;
    virtual void PrepareSpline() const;

    // ---- grid ----
    double Abscissa(int i) const { return double(i) * step + first; }
    int NearestIndex(double x) const;
    // 0 on a point, 1 between i0 and i1, -1 outside, -2 no direction, -3 none found.
    int FindInterval(double x, int &i0, int &i1) const;

    // ---- value lookup ----
    double ValueAt(double x, int mode, bool log) const { return Interpolate(x, mode, log); }
    double Interpolate(double x, int mode, bool log) const;
    // Interpolate with the logarithms of the values kept in logs (n + 1
    // entries, NaN where not yet taken; filled as they are needed), for many
    // lookups in one distribution on a logarithmic scale. The same numbers.
    double InterpolateKeepingLogs(double x, int mode, bool log, double *logs) const;
    // out[j] = InterpolateKeepingLogs(grid.Abscissa(j), ...) for every point
    // j of the grid of an object that is a plain distribution (no
    // distribution2: its own grid queries are taken without virtual calls),
    // with clamp turned into max(0, value): the same numbers. out may be the
    // grid's own values.
    void SampleOnGrid(const distribution &grid, int mode, bool log, double *logs, double *out,
                      bool clamp = true) const;
    double LinearValue(double x, bool log) const;
    double ValueExtrapolated(double x, int mode, bool log, bool clamp) const;
    double ValueExtrapolatedNear(bool near, double x, int mode, bool log, bool clamp) const;
    // Inside the grid the interpolated value; outside it, with hold, the
    // line through the edge value and the middle value 1e-5 of the distance
    // beyond the edge (practically the edge value), else that line at x.
    double ValueHeld(bool hold, double x, int mode, bool log, bool clamp) const
    {
        return ValueExtrapolatedNear(hold, x, mode, log, clamp);
    }
    double AbscissaAtValue(double y, bool fromEnd) const;

    // ---- basic statistics ----
    void ResetStatistics() const;
    double ComputeMeanSigma();
    double Mean();
    double Sigma();
    double RecomputeSigma();
    double RecomputeMean();
    double CachedMean() const { return cachedMean; }
    double CachedSigma() const { return cachedSigma; }
    double CachedMax() const { return cachedMax; }
    int MaxIndex() const;
    double MaxValue() const;
    double MaxPosition() const;
    double MaxOrCompute() const;
    double RecomputeMax() const;
    int MinIndex() const;
    double MinValue() const;
    double MinPosition() const;
    double MaxDefinedValue() const;
    double MinDefinedValue() const;
    double MinPositiveValue() const;
    double NonZeroRange(double &lo, double &hi) const;

    // ---- grid changes ----
    void ShiftX(double dx);
    void Reverse();
    void MakeIncreasing();
    void ResampleRange(double a, double b, int mode, bool log);
    void ResampleOnto(const distribution &other, int mode, bool log);

    // ---- physics fillers (reactions/fission_drivers.cpp) ----
    // Electromagnetic excitation cross section (mb/MeV) of the primary beam
    // in the target's Coulomb field at beamEnergy (MeV/u), the sum of the
    // three giant resonances, over [2, max(10, Emax)] MeV with n kept.
    void FillEMExcitation(double beamEnergy, double Emax);
    void SignificantRange(double &a, double &b) const;
    void TrimToSignificant(int mode, bool log);
    // Replaces the values by a polynomial of degree 1 or 2 (linear axes; the
    // points' own abscissae on a distribution2, else the grid's)
    // fitted to the inner points 1..n-1 and extrapolated to the two end
    // points. fitted (n+1 entries) receives the fitted values, coefficients
    // (3 entries; the third 0 for degree 1) c0, c1, c2, the deviations the
    // relative RMS in per cent and the absolute RMS; residuals (may be null)
    // receive value minus fit at every point. A straight line flatter than
    // |c1/c0| = 1e-6 is tilted to exactly that slope (a slope of exactly 0
    // becomes +1e-6 c0). Returns the fit's code (1, or -1 with too few points:
    // nothing changed).
    int PolynomialFit(double *fitted, int degree, double *coefficients, double &relDeviation,
                      double &absDeviation, double *residuals);

    double TrimZeros();

    // ---- value arithmetic ----
    void Clear();
    void Scale(double factor);
    void AddConstant(double c);
    void SetValues(const double *array);
    void SetValue(int i, double v);
    void SetValuesToAbscissae();
    void MultiplyBy(const distribution &other, int mode, bool log, bool trim);
    void MinOf(const distribution &a, const distribution &b, int mode, bool log);
    void MaxOf(const distribution &a, const distribution &b, int mode, bool log);
    // type 0: NormalizeSum(weight), 1: values x weight, 2: NormalizeIntegral(weight).
    void SumOf(int count, const distribution *const *distributions, int mode, bool log, const double *weights,
               int type);
    void ReplaceNegatives();
    int FillInnerZeros();

    // ---- integrals and normalization ----
    double Integral() const;
    double TrapezoidIntegral() const;
    double AverageValue() const;
    double SumValues() const;
    double IntegralBetween(double a, double b, bool log) const;
    double IntegralBetweenResampled(double a, double b, bool log) const;
    double FractionBetween(double a, double b, bool log, bool separate) const;
    double OverlapFraction(const distribution &other, bool log) const;
    double NormalizeToMax(bool keepSmall);
    double NormalizeIntegral(double total);
    void NormalizeSum(double total);
    double InterpolateFrom(const distribution &source, bool normalize, int mode, bool log);

    // ---- debugging ----
    void DebugDump(const char *label) const;

    // ---- shapes (each keeps n and chooses a new grid; spline not ready) ----
    // Gaussian on [centre + a, centre + b]; caches mean, sigma, maximum 1 and minimum.
    void SetGaussian(double a, double b, double centre, double sigma);
    void SetGaussianInRange(double xa, double xb, double centre, double sigma);
    void SetAsymmetricGaussianInRange(double xa, double xb, double centre, double sigmaLeft,
                                      double sigmaRight);
    // limits: centre, sigma, low limit, high limit.
    void SetGaussianFromLimits(const double *limits, bool clampLow);
    void SetAsymmetricGaussian(double a, double b, double centre, double sigmaLeft, double sigmaRight,
                               bool normalize);
    // Block of ones one step inside each grid end (end values 1e-4). Returns 1.
    int SetRectangle(double width, double centre);
    void SetSmoothRectangle(double width, double centre, bool smooth);
    // Straight line from (xa, ya) to (xb, yb) by successive addition; returns the last value.
    double SetLine(double xa, double ya, double xb, double yb);
    void SetRamp(double a, double b, bool rising);
    // Polynomial bell on [a, b].
    void SetBell(double a, double b);
    // type 1 Gaussian +-1 sigma, 2 smooth rectangle of full width 2 width,
    // 3 bell on centre +- width, other Gaussian +-3 sigma.
    void SetShape(int type, double centre, double width);
    void MultiplyByRectangle(double width, double centre, int mode);
    // Flattens the peak over a width: from the maximum, floor(width/|step|)
    // points (at least one) are taken one by one on the side whose next value
    // is larger; every point of the interval gets the smallest value met
    // (at least 0). a < b receive the interval's end abscissae.
    void FlattenTop(double width, double &a, double &b);
    // Each value times sin|x| (x in degrees when set, else mrad); negatives 0.
    void WeightBySinAngle(bool degrees);
    // Moyal (Landau-like) energy-loss shape of width w with its tail on the negative side, on
    // [-44 w, 4 w] (matter/stopping/straggling.cpp); false when w < 1e-10 (then a tiny grid).
    bool SetLandauShape(double w);

    // ---- peak statistics ----
    void SmoothSavitzkyGolay(int i0, int i1, bool log, bool clamp, int halfWidth, int order);
    void Smooth(bool log, bool clamp);
    double SmoothedValueAt(int i) const;
    double PeakCentroid(int a) const;
    double DipCentroid(int a) const;
    // edges (may be null): left half-maximum edge, maximum, right edge (abscissae).
    double SigmaFromFWHM(double *edges) const;
    double FWHM(double *edges) const { return SigmaFromFWHM(edges) * 2.3548; }
    void HalfMaximumEdges(double &left, double &mean, double &right);
    // mode 0 half-maximum width about the peak centroid, 1 RMS about the
    // centroid, 2 RMS about the median, 3 RMS about the given centre.
    double LeftWidth(int mode, double *centre);
    double RightWidth(int mode, double *centre);
    double Median() const;
    double MainPeakMean();
    void HalfMeans(double &lowMean, double &highMean) const;
    void PositivePartSummary(double &fraction, double &mean, double &sigma, double &maximum,
                             double &maxPosition);
    // record: mean, RMS width, first and last abscissa with a positive value.
    double MeanSigmaRange(double *record);

    // ---- convolution (convolution.cpp) ----
    // The FFT fold of count inputs on this distribution's grid (the inputs
    // are already centred on 0); the result is normalized to a peak of 1.
    void ConvolveFFT(int count, distribution *const *inputs, int mode, bool log, int keepSmall);
    // The direct fold of two inputs on this grid; returns the divisor of the
    // final NormalizeToMax.
    double ConvolveDirect(distribution *const *inputs, int mode, bool log, int keepSmall);
    // Replaces each positive point by a Gaussian of its own width (at least
    // half a step; widthsRight, may be null, gives asymmetric Gaussians), cut
    // at -4 and +4 widths (-3 and +1 with oneSided), and sums them weighted
    // by the points' values (the linear SumOf); the grid grows to their union.
    // Nothing happens when every width is below the step. No positive point:
    // all values 0, grid kept.
    void BroadenPointwise(const double *widths, const double *widthsRight, bool oneSided);
    // A smoothed rectangle convolved with a Gaussian.
    void SetBlurredRectangle(double width, double centre, double sigma);
    // Distribution of u - v, u uniform on [c, d] and v uniform on [a, b]; peak 1.
    void SetTrapezoid(double a, double b, double c, double d);
    // Zero points next to positive values get geometrically decaying tails (a/3, a/9, ...).
    void SpreadIntoZeros();
    // coefficients (n complex numbers): F_k = (1/n) sum_j v_j exp(-2 pi i jk/n), k = 0..n-1.
    void ForwardFFT(Complex *coefficients) const;
    // Values 0..n-1 from n coefficients (changed in place); count is the
    // number of spectra multiplied together (even counts exchange halves).
    void InverseFFT(Complex *coefficients, int count);

    // ---- variable conversions (core/nuclei/distribution_conversions.cpp) ----
    // target becomes this distribution over the deviation (x - reference) /
    // reference in per cent (a reference <= 0 is taken as 0.9999999); not normalized.
    void DistributionToDeviation(distribution &target, double reference) const;
    // When the grid starts within 1e-4 of 0, the value there continues the
    // logarithmic slope of the next two points (both positive).
    void ExtrapolateAtZero();
    // Convolves with a Gaussian of width sigma (a sigma of at most a quarter
    // step changes nothing); an empty distribution (last abscissa <= 0) becomes
    // a narrow box at -0.95 and the answer is 0, else 1.
    int FoldGaussian(double sigma);

protected:
    double SideWidth(int mode, double *centre, bool left);
    void RecomputeStep() { step = n > 1 ? (last - first) / n : last - first; }
    // The constructor's grid from first to last (a zero step widened).
    void SetNewGrid(double first, double last);
    // Reallocates the value array for a new n (drops the spline array).
    void Reallocate(int newN);
    // Takes the other's grid, values and statistics, leaving name and unit.
    void CopyGridAndValues(const distribution &other);
    double LinearValueKeepingLogs(double x, bool log, double *logs) const;

private:
    // LinearValueKeepingLogs once its point is placed at u (0 < u < 1, not within 1e-10 of 0) of interval f.
    double LinearBetween(int f, double u, bool log, double *logs) const;
    // The spline's interval for x on the grid, and its value there (order 0, before the floor at 0).
    int SplineInterval(double x) const;
    double SplineInInterval(int e, double x) const;
    // InterpolateKeepingLogs; plain: the object is known to be a plain distribution.
    template <bool plain> double InterpolateWithLogs(double x, int mode, bool log, double *logs) const;
};
