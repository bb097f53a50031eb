/*
 * Holds a scan over two thicknesses and turns it into scores, a text log and coloured maps. The
 * grid is chosen first, Start lays out the points, and TakeRate stores the outcome of one point at
 * a time and feeds the trackers of the maxima. ComputeQualities has to wait until the points are
 * in, because it rates them against the best rate and the best purity found. The log and map
 * functions only read the scan. The points lie in one flat vector, and the index into it is also
 * the one that the trackers and the log carry.
 */
#include "transmission/analysis/target_wedge.h"

#include "core/checked_commit.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Spacing of K points with both ends included: 10 to 50 in 5 points gives 10. Equal or reversed
// limits give 1, so the cells drawn around the points keep a width above zero.
double Step(double min, double max, int K)
{
    const double d = (max - min) / std::max(K - 1, 1);
    return d < 1e-10 ? 1 : d;
}

// One printf-formatted piece of the log.
template <typename... Args> void Put(QByteArray &out, const char *format, Args... args)
{
    // A piece longer than 511 characters is cut off, not written past the buffer; keep this in
    // mind when adding columns.
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    out += line;
}

} // namespace

TargetWedgeGrid TargetWedgeGridFor(int mode, const TargetWedgeAxis &target, const TargetWedgeAxis &wedge1,
                                   const TargetWedgeAxis &wedge2, bool hasFirstWedge, bool hasSecondWedge)
{
    // Mode 1 scans the two wedges against each other; otherwise the target is the first axis and
    // the first wedge the second.
    const TargetWedgeAxis &a = mode == 1 ? wedge1 : target;
    const TargetWedgeAxis &b = mode == 1 ? wedge2 : wedge1;
    TargetWedgeGrid g;
    // An axis whose wedge is absent shrinks to one point, so the double loop over the grid still
    // works. The spacings below must be taken from these final counts, not from the requested
    // steps.
    g.K1 = mode == 1 && !hasFirstWedge ? 1 : std::clamp(a.steps, 1, TargetWedgeMaxPoints);
    g.K2 = (mode == 1 ? hasSecondWedge : hasFirstWedge) ? std::clamp(b.steps, 1, TargetWedgeMaxPoints) : 1;
    g.min1 = a.min;
    g.max1 = a.max;
    g.min2 = b.min;
    g.max2 = b.max;
    g.d1 = Step(a.min, a.max, g.K1);
    g.d2 = Step(b.min, b.max, g.K2);
    return g;
}

QString TargetWedgeVariableName(int mode, int axis)
{
    if (mode == 1) return axis == 0 ? "Wedge1" : "Wedge2";
    return axis == 0 ? "Target" : "Wedge";
}

TargetWedgeArea TargetWedgeRectangle(int Z, int N, int dP, int dN, int referenceZ, int referenceN, bool fusionCompound)
{
    TargetWedgeArea a;
    // The upper corner may pass the reference nucleus by two units, except for a fusion compound.
    // With Z = 20, dP = 3 and referenceZ = 20 the range is 17..22, or 17..20 for a compound.
    const int extra = fusionCompound ? 0 : 2;
    a.zHigh = std::min(Z + dP, referenceZ + extra);
    a.nHigh = std::min(N + dN, referenceN + extra);
    a.zLow = std::max(Z - dP, 1);
    a.nLow = std::max(N - dN, 1);
    return a;
}

void TargetWedgeScan::Start(const TargetWedgeGrid &g)
{
    grid = g;
    points.assign(static_cast<size_t>(std::max<int64_t>(g.Count(), 0)), TargetWedgePoint());
    for (int i = 0; i < g.K1; ++i)
        for (int j = 0; j < g.K2; ++j) {
            // The second variable runs fastest: with K2 = 4, the point i = 2, j = 1 has index 9.
            TargetWedgePoint &p = points[size_t(i) * size_t(g.K2) + size_t(j)];
            p.x1 = g.X1(i);
            p.x2 = g.X2(j);
            // Half the spacing on either side makes neighbouring cells of the map touch.
            p.h1 = g.d1 / 2;
            p.h2 = g.d2 / 2;
        }
    // Maxima left from an earlier scan would distort the scores of this one, since they are
    // divided by them.
    for (MinMaxTracker &t : trackers) t.Reset();
    stopped = false;
}

// Call it once per point after Start. It returns true only when the rate was accepted and entered
// in the trackers; an index outside the grid throws.
bool TargetWedgeScan::TakeRate(int k, bool found, double value, double total, double threshold)
{
    TargetWedgePoint &p = points.at(static_cast<size_t>(k));
    // Kept even when the rate is rejected, so the map of the total can still show the point.
    p.total = total;
    const double t = std::max(threshold, 1e-50);
    // A total above the positive threshold is required as well, which rules out a division by zero
    // in the purity. The floor of 1e-50 holds even for a threshold of zero or less.
    if (found && total > t && value > t && value < 1e50) p.rate = value;
    if (!(p.rate > t)) return false;
    p.purity = p.rate / total;
    trackers[TWIntensity].Add(p.rate, p.x1, p.x2, k);
    trackers[TWPurity].Add(p.purity, p.x1, p.x2, k);
    trackers[TWTotal].Add(p.total, p.x1, p.x2, k);
    return true;
}

bool TargetWedgeScan::HasResult() const
{
    // Both maxima are divisors in RateN and PurityN, so this should be true before either is used.
    return trackers[TWIntensity].maximum > 1e-50 && trackers[TWPurity].maximum > 1e-50;
}

double TargetWedgeScan::RateN(const TargetWedgePoint &p) const
{
    // Gives 1 at the best rate, 0 at a tenth of it and negative numbers below: a rate of 50 with a
    // maximum of 100 gives log10(5), about 0.70.
    return std::log10(10 * p.rate / trackers[TWIntensity].maximum);
}

double TargetWedgeScan::PurityN(const TargetWedgePoint &p) const
{
    return p.purity / trackers[TWPurity].maximum;
}

void TargetWedgeScan::ComputeQualities(double w0, double w1, double w2)
{
    // Only the two score trackers are reset, so the scores can be computed again with other
    // weights without repeating the scan.
    trackers[TWIP].Reset();
    trackers[TWCombined].Reset();
    for (size_t k = 0; k < points.size(); ++k) {
        TargetWedgePoint &p = points[k];
        if (!(p.rate > 0)) {
            // The mark keeps points without a rate off the two score maps.
            p.ip = p.combined = -777;
            continue;
        }
        const double a = RateN(p), b = PurityN(p);
        p.ip = a * b;
        // With a = 0.7, b = 0.5 and weights 1, 1, 1 the product is 0.35 and the combined score
        // 1.55.
        p.combined = w0 * a + w1 * b + w2 * a * b;
        trackers[TWIP].Add(p.ip, p.x1, p.x2, static_cast<int>(k));
        trackers[TWCombined].Add(p.combined, p.x1, p.x2, static_cast<int>(k));
    }
}

QByteArray TargetWedgeLog(const TargetWedgeScan &scan, const QString &nameA, const QString &nameB)
{
    const QByteArray A = nameA.toLatin1(), B = nameB.toLatin1();
    QByteArray out;
    // A stopped scan gets no table of points, but the statistics below are still written.
    if (!scan.stopped) {
        Put(out,
            "N\t%s       \t%s          \tRate        \tTotal        \tPurity       \tRateN       \tPurityN      "
            "\tIP_N      \tCombined  \tWedgeAngle\n",
            A.constData(), B.constData());
        for (size_t k = 0; k < scan.points.size(); ++k) {
            const TargetWedgePoint &p = scan.points[k];
            // Rejected points are left out, so the numbers in the first column can have gaps; they
            // remain the indices quoted in the statistics.
            if (!(p.rate > 0)) continue;
            Put(out,
                "%d\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\n",
                static_cast<int>(k), p.x1, p.x2, p.rate, p.total, p.purity, scan.RateN(p), scan.PurityN(p), p.ip,
                p.combined, p.wedgeAngle);
        }
    }
    out += "\n=============== statistics ==================\n\n";
    Put(out, "model    \tmaximum     \t%s    \t%s      \tindex\n", A.constData(), B.constData());
    const char *labels[4] = {"Intensity", "Purity   ", "IP       ", "Combined "};
    const TargetWedgeMeasure measures[4] = {TWIntensity, TWPurity, TWIP, TWCombined};
    for (int m = 0; m < 4; ++m) {
        const MinMaxTracker &t = scan.trackers[measures[m]];
        Put(out, "%s\t%-10.3e\t%-10.3e\t%-10.3e\t%d\n", labels[m], t.maximum, t.maximumParameter1,
            t.maximumParameter2, static_cast<int>(t.maximumIndex));
    }
    out += "\n\n=============== for combined plot ==================\n\n";
    out += "model    \tIntensity     \tPurity     \tIP\n";
    // The range test covers a tracker that does not point at a stored point; the section then has
    // its heading only.
    const int best = scan.trackers[TWCombined].maximumIndex;
    if (best >= 0 && best < static_cast<int>(scan.points.size())) {
        const TargetWedgePoint &p = scan.points[static_cast<size_t>(best)];
        Put(out, "Combined \t%-10.3e\t%-10.3e\t%-10.3e\n", p.rate, p.purity, p.ip);
    }
    return out;
}

bool WriteTargetWedgeLog(const QString &path, const QByteArray &text)
{
    // Written beside the old log and put in its place only when complete.
    return SaveChecked(path, text);
}

bool TargetWedgeLogWritable(const QString &path)
{
    // A file beside it can be made: nothing of an old log is touched.
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) return false;
    // The probe is dropped without a commit, so its temporary file goes away and the file at path
    // stays as it was.
    probe.cancelWriting();
    return true;
}

TargetWedgeMap TargetWedgeMapOf(const TargetWedgeScan &scan, int m, int mode)
{
    static const char *const quantities[TWMeasureCount] = {"Intensity", "Purity", "log10(I)*P", "Combined",
                                                            "Total Rate"};
    // Map order: the measures in the order of the trackers.
    const TargetWedgeMeasure measure = static_cast<TargetWedgeMeasure>(m);
    const QString A = TargetWedgeVariableName(mode, 0), B = TargetWedgeVariableName(mode, 1);
    TargetWedgeMap map;
    map.quantity = quantities[m];
    map.title = QString::asprintf("%s & %s plot: %s", qPrintable(A), qPrintable(B), quantities[m]);
    map.xTitle = QString::asprintf("%s thickness (mg/cm2)", qPrintable(A));
    map.yTitle = QString::asprintf("%s thickness (mg/cm2)", qPrintable(B));
    map.logarithmic = measure == TWTotal;
    const TargetWedgeGrid &g = scan.grid;
    // The limits reach half a cell beyond the outer points but not below zero thickness: points
    // from 0 to 50 in steps of 10 give 0..55.
    map.xLow = std::max(g.min1 - g.d1 / 2, 0.0);
    map.xHigh = g.max1 + g.d1 / 2;
    map.yLow = std::max(g.min2 - g.d2 / 2, 0.0);
    map.yHigh = g.max2 + g.d2 / 2;
    int best = -1;
    double bestValue = 0;
    for (size_t k = 0; k < scan.points.size(); ++k) {
        const TargetWedgePoint &p = scan.points[k];
        double v = -777;
        switch (measure) {
        case TWIntensity: v = p.rate; break;
        case TWPurity: v = p.purity; break;
        case TWIP: v = p.ip; break;
        case TWCombined: v = p.combined; break;
        default: v = p.total; break;
        }
        if (v == -777) continue;
        map.cells.push_back({p.x1, p.h1, p.x2, p.h2, v});
        // The test on best lets the first value in even when it is negative, as scores can be. Of
        // equal values the earliest point keeps the marker.
        if (best < 0 || v > bestValue) {
            best = static_cast<int>(k);
            bestValue = v;
        }
    }
    if (best >= 0) {
        const TargetWedgePoint &p = scan.points[static_cast<size_t>(best)];
        map.xMarker = p.x1;
        map.xMarkerHalf = p.h1;
        map.yMarker = p.x2;
        map.yMarkerHalf = p.h2;
    }
    return map;
}

QString TargetWedgeGridLine(int K1, int K2, int dP, int dN, double w0, double w1, double w2)
{
    return QString::asprintf("NofT=%d; &nbsp; NofW=%d; &nbsp; dP=%d; &nbsp; dN=%d; &nbsp; Weights: %.2f  %.2f  %.2f",
                             K1, K2, dP, dN, w0, w1, w2);
}

double TargetWedgeAngle(int option, int desiredProfile, double achromatic, double monochromatic, double initialAngle,
                        double initialThickness, double thickness)
{
    // Option 0 takes the angle computed for the wanted profile, where -777 stands for none and
    // becomes 0.
    if (option == 0) {
        const double angle = desiredProfile == 1 ? monochromatic : achromatic;
        return angle == -777 ? 0 : angle;
    }
    // Scales the angle in proportion to the thickness: 2 at 100 becomes 3 at 150. The thickness
    // test prevents a division by zero; in the remaining cases the initial angle is kept.
    if (desiredProfile == 0 && initialThickness > 0) return initialAngle * thickness / initialThickness;
    return initialAngle;
}
