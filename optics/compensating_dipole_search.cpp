/*
 * Scans a compensating dipole's inclination and finds, for eight first-order map elements at a
 * chosen block, the angle where each comes nearest zero. SearchInclination drives the work: each
 * step changes the dipole itself and recomputes the chain, D6Element reads the resulting elements,
 * and D6CurveMinimum refines each finished curve. The live dipole and chain serve as working
 * state, so they have to be restored after the scan.
 */
#include "optics/compensating_dipole_search.h"

#include "core/distributions/math_helpers.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"

#include <algorithm>
#include <cmath>

const D6Parameter D6Parameters[D6ParameterCount] = {
    {"X/X", 1, 1, "mm/mm"}, {"X/T", 1, 2, "mm/mrad"}, {"X/D", 1, 6, "mm/%"}, {"T/D", 2, 6, "mrad/%"},
    {"Y/Y", 3, 3, "mm/mm"}, {"Y/P", 3, 4, "mm/mrad"}, {"Y/D", 3, 6, "mm/%"}, {"P/D", 4, 6, "mrad/%"},
};

namespace {

// The result points into the block's own maps; it is null when match is null, no optical block is
// found or that block has no maps.
const OPTICAL_MATRIX *CumulativeAt(BLOCK *match)
{
    BLOCK *optical = match ? BLOCK::FindOpticalBack(match) : nullptr;
    BlockMatrixFeature *maps = optical ? optical->MatrixFeature() : nullptr;
    return maps ? &maps->Cumulative : nullptr;
}

} // namespace

bool D6Element(BLOCK *match, int p, double &value)
{
    const OPTICAL_MATRIX *m = CumulativeAt(match);
    if (!m || p < 0 || p >= D6ParameterCount) return false;
    // The table counts from 1 and the matrix from 0, so X/D (1, 6) reads element (0, 5).
    value = (*m)(D6Parameters[p].row - 1, D6Parameters[p].column - 1);
    return true;
}

void OrderInclinationRange(BLOCK_D6 &d6)
{
    if (d6.MinAngle > d6.MaxAngle)
        std::swap(d6.MinAngle, d6.MaxAngle);
    else if (d6.MinAngle == d6.MaxAngle)
        d6.MaxAngle = d6.MinAngle + 1;
}

void D6CurveMinimum(const distribution &curve, double &angle, double &value)
{
    const int n = curve.n;
    const double *v = curve.values;
    int k = 0;
    double best = 1e30;
    for (int i = 0; i <= n; ++i)
        if (std::fabs(v[i]) < best) {
            best = std::fabs(v[i]);
            k = i;
        }
    if (k == 0 || k == n || best == 0) {
        angle = curve.Abscissa(k);
        value = v[k];
        return;
    }
    const double x0 = curve.Abscissa(k - 1), x1 = curve.Abscissa(k), x2 = curve.Abscissa(k + 1);
    // One or two positives mean a sign change: values -1, 0.5, 2 at angles 0, 1, 2 put the zero at
    // 0.667.
    const int positive = (v[k - 1] > 0) + (v[k] > 0) + (v[k + 1] > 0);
    if (positive != 0 && positive != 3) {
        // The element crosses zero: the angle as a function of the value.
        angle = InterpolateQuadratic(v[k - 1], x0, v[k], x1, v[k + 1], x2, 0);
        value = 0;
        return;
    }
    // One sign: the vertex of the parabola through the three points (the
    // middle one is the smallest in size, so the parabola is curved).
    const double sign = positive == 3 ? 1 : -1;
    const double y0 = sign * v[k - 1], y1 = sign * v[k], y2 = sign * v[k + 1];
    const double h = x1 - x0;
    const double curvature = y0 - 2 * y1 + y2;
    // Heights 3, 1, 2 with h = 1 give curvature 3 and a shift of 0.167 towards the lower
    // neighbour; with y1 the smallest, the shift stays within h / 2.
    angle = curvature != 0 ? x1 + 0.5 * h * (y0 - y2) / curvature : x1;
    value = sign * curve.ValueAt(angle, 3, false);
}

bool SearchInclination(BLOCK_D6 &d6, BLOCK *match, D6Search &search)
{
    if (!CumulativeAt(match)) return false;
    // Comes after the null check so that a failed search leaves the range alone; it also keeps the
    // step above zero.
    OrderInclinationRange(d6);
    const double from = d6.MinAngle, to = d6.MaxAngle;
    const double step = (to - from) / D6ScanIntervals;
    for (int p = 0; p < D6ParameterCount; ++p)
        search.curves[p] = std::make_unique<distribution>(from, to, D6ScanIntervals, D6Parameters[p].name,
                                                           D6Parameters[p].name);
    for (int j = 0; j < 4; ++j) {
        search.low[j] = 1e30;
        search.high[j] = -1e30;
    }
    const double savedInclination = d6.InclinationAngle;
    const int savedOrder = d6.SecondOrderOn;
    for (int i = 0; i <= D6ScanIntervals; ++i) {
        d6.InclinationAngle = from + i * step;
        d6.CalcGeometry();
        d6.CalcDipoleMatrix(0);
        RecalcBlockOptics();
        for (int j = 0; j < 4; ++j)
            for (int p : {j, j + 4}) {
                double v = 0;
                D6Element(match, p, v);
                search.low[j] = std::min(search.low[j], v);
                search.high[j] = std::max(search.high[j], v);
                search.curves[p]->values[i] = v;
            }
    }
    for (int p = 0; p < D6ParameterCount; ++p) {
        search.curves[p]->ResetStatistics();
        D6CurveMinimum(*search.curves[p], search.minimumAngle[p], search.minimumValue[p]);
    }
    // Geometry, dipole map and chain are rebuilt in the same sequence as in the scan, now with the
    // saved matrix order instead of 0.
    d6.InclinationAngle = savedInclination;
    d6.CalcGeometry();
    d6.CalcDipoleMatrix(savedOrder);
    RecalcBlockOptics();
    return true;
}
