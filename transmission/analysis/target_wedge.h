// The numbers of the target-and-wedge optimisation: the grid of two scanned
// thicknesses (target and first wedge, or two wedges), the rectangle of
// nuclei whose rates make the total, the fragment's rate and purity at each
// point, the quality measures that weigh intensity against purity, the
// trackers of their maxima, the wedge angle a point gives a wedge, and the
// text of the "_TW.fit" log. Widget-free; the run that retunes the separator
// point by point uses these.
#pragma once

#include <cstdint>

#include "core/numerics/min_max_tracker.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One axis of the grid as the settings dialog leaves it (min < max, at least
// one step).
struct TargetWedgeAxis
{
    double min = 0, max = 0;
    int steps = 1;
};

// The points of one axis: 1 to 999 (the option file, the dialog and the
// grid hold them to this).
constexpr int TargetWedgeMaxPoints = 999;

// The grid: K1 x K2 points, point k = i*K2 + j at (X1(i), X2(j)); the steps
// d are (max - min)/max(K - 1, 1), a step below 1e-10 taken as 1.
struct TargetWedgeGrid
{
    int K1 = 1, K2 = 1;
    double min1 = 0, max1 = 0, d1 = 1;
    double min2 = 0, max2 = 0, d2 = 1;
    int64_t Count() const { return int64_t(K1) * int64_t(K2); }
    double X1(int i) const { return min1 + i * d1; }
    double X2(int j) const { return min2 + j * d2; }
};

// Mode 0 scans the target (first axis) against the first wedge (second
// axis), mode 1 the first wedge against the second. An absent wedge gives
// its axis a single point.
TargetWedgeGrid TargetWedgeGridFor(int mode, const TargetWedgeAxis &target, const TargetWedgeAxis &wedge1,
                                   const TargetWedgeAxis &wedge2, bool hasFirstWedge, bool hasSecondWedge);

// The names of the two variables: "Target"/"Wedge" or "Wedge1"/"Wedge2".
QString TargetWedgeVariableName(int mode, int axis);

// The rectangle of nuclei around the fragment (Z, N): Z - dP .. Z + dP and
// N - dN .. N + dN, the lower corner at least 1, the upper corner limited by
// the reference nucleus (the compound of a fusion-evaporation, else the
// projectile plus 2).
struct TargetWedgeArea
{
    int zLow = 1, zHigh = 1, nLow = 1, nHigh = 1;
};
TargetWedgeArea TargetWedgeRectangle(int Z, int N, int dP, int dN, int referenceZ, int referenceN, bool fusionCompound);

// One grid point: the two thicknesses with half-cell widths, the fragment's
// rate (pps; -777 while not set), the total rate of the rectangle (-777 for
// a point that did not reach the transmission), the
// purity (-777), the quality measures (-777 without a rate) and the first
// wedge's angle (mrad).
struct TargetWedgePoint
{
    double x1 = 0, x2 = 0, h1 = 0.5, h2 = 0.5;
    double rate = -777, total = -777, purity = -777;
    double ip = -777, combined = -777;
    double wedgeAngle = 0;
};

enum TargetWedgeMeasure
{
    TWIntensity,
    TWPurity,
    TWIP,
    TWCombined,
    TWTotal,
    TWMeasureCount
};

// The whole scan: its points and the trackers of each measure's maximum.
struct TargetWedgeScan
{
    TargetWedgeGrid grid;
    std::vector<TargetWedgePoint> points;
    MinMaxTracker trackers[TWMeasureCount];
    bool stopped = false;

    // Points laid on the grid (no rates yet), trackers emptied.
    void Start(const TargetWedgeGrid &g);
    // The result of one point: `found` tells whether the fragment has a row
    // in the result table, `value` is that row's total rate (pps), `total`
    // the running sum of all rates. The rate is taken when the row exists,
    // total and value exceed max(threshold, 1e-50) and value is below 1e50;
    // then the purity follows and the Intensity, Purity and Total trackers
    // take the point. Returns whether the point has a rate.
    bool TakeRate(int k, bool found, double value, double total, double threshold);
    // The intensity and purity maxima are both positive.
    bool HasResult() const;
    // RateN a = log10(10 Rate/Imax), PurityN b = Purity/Pmax, IP = a b and
    // Combined = w0 a + w1 b + w2 a b for every point with a positive rate;
    // the IP and Combined trackers take them.
    void ComputeQualities(double w0, double w1, double w2);
    double RateN(const TargetWedgePoint &p) const;
    double PurityN(const TargetWedgePoint &p) const;
};

// The log: the header and the rows of the points with a positive rate (not
// after a stop), the statistics of the four trackers, and the combined-plot
// section (its data line only when a Combined maximum exists).
QByteArray TargetWedgeLog(const TargetWedgeScan &scan, const QString &nameA, const QString &nameB);

// Writes the log anew at `path`; false when it cannot be created or written
// whole (a full disk), an old log then staying as it was.
bool WriteTargetWedgeLog(const QString &path, const QByteArray &text);
// Whether a log can be written at `path`, told before a run; an old log is
// not touched.
bool TargetWedgeLogWritable(const QString &path);

// One of the five maps of a scan: its title "%s & %s plot: %s", the cells
// (x1, d1/2, x2, d2/2, value) of the points that have the quantity, the
// markers at the quantity's maximum (centre and half-width on each axis),
// the axis titles and the logarithmic scale (the total rate only).
struct TargetWedgeCell
{
    double x1, h1, x2, h2, value;
};
struct TargetWedgeMap
{
    QString quantity, title, xTitle, yTitle;
    std::vector<TargetWedgeCell> cells;
    double xMarker = 0, xMarkerHalf = 0, yMarker = 0, yMarkerHalf = 0;
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    bool logarithmic = false;
};
// Map m of 0..4: "Intensity", "Purity", "log10(I)*P", "Combined", "Total Rate".
TargetWedgeMap TargetWedgeMapOf(const TargetWedgeScan &scan, int m, int mode);
// Information line 1 of the maps.
QString TargetWedgeGridLine(int K1, int K2, int dP, int dN, double w0, double w1, double w2);

// The angle a wedge takes at a point (mrad). option 0 (recompute): the
// computed angle of the wedge's desired profile (0 achromatic, 1
// monochromatic), -777 read as 0. Otherwise an achromatic wedge with a
// positive initial thickness scales its initial angle with thickness /
// initial thickness; anything else keeps the initial angle.
double TargetWedgeAngle(int option, int desiredProfile, double achromatic, double monochromatic, double initialAngle,
                        double initialThickness, double thickness);
