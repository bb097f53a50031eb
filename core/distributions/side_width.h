// The one-sided width of a peak, shared by the uniform and the explicit-abscissa distributions.
// Each kind supplies its own point access as inlined callables, so the loops stay free of
// virtual calls.
#pragma once

#include <cmath>

// The width on one side (left or right) of the maximum of d. The centre is, by mode: 0 or 1 the
// centroid of the peak, 2 the median, 3 and up the given *centre (mode 0 is used when none is
// given); modes 0..2 write the centre back. Mode 0, and any distribution with negative values,
// take halfWidth(c, m, h): the width from the half-maximum h crossing on that side of the maximum
// at point m. Otherwise the width is the root-mean-square distance from c of the points on that
// side. 0 when the maximum is not positive (the centre, unless given, becomes -777).
template <class Dist, class Abscissa, class HalfWidth>
double SideWidthOf(const Dist &d, int mode, double *centre, bool left, Abscissa abscissa, HalfWidth halfWidth)
{
    const int m = d.MaxIndex();
    const double h = d.values[m] / 2.0;
    if (h <= 0.0) {
        if (centre && mode != 3) *centre = -777.0;
        return 0.0;
    }
    if ((mode < 0 || mode >= 3) && !centre) mode = 0; // a given centre is needed from mode 3 on
    double c;
    if (mode == 0 || mode == 1)
        c = d.PeakCentroid(2);
    else if (mode == 2)
        c = d.Median();
    else
        c = *centre;
    if (centre && mode >= 0 && mode <= 2) *centre = c;
    if (d.MinValue() < 0.0 || mode == 0) return halfWidth(c, m, h);
    double sv = 0.0, s2 = 0.0;
    for (int i = 0; i <= d.n; ++i) {
        const double x = abscissa(i);
        if (left ? x > c : x < c) continue;
        sv += d.values[i];
        s2 += (x - c) * (x - c) * d.values[i];
    }
    return sv <= 1e-50 ? 0.0 : std::sqrt(s2 / sv);
}
