#include "core/nucleardata/chart_axis_range.h"

#include "core/distributions/nuclide_axes.h"
#include "core/nuclei/element.h"
#include "core/nuclei/fission_production.h"

namespace {

// Scanned range (lower, upper) of each axis kind.
const int KindLower[5] = {1, 1, 1, -199, -399};
const int KindUpper[5] = {200, 700, 500, 499, 498};

} // namespace

ChartAxisRange &ChartAxisRange::FitToKnownNuclides(int rowValue, int statusType, bool keepUnbound)
{
    int kx = kindX, ky = kindY;
    SplitCombinedAxisKind(kx, ky);
    first = -298;
    end = -299;
    // A y kind outside 0..4 has no range to scan: its bounds would be read
    // from beyond the ends of the tables above.
    if (ky < 0 || ky > 4) return *this;
    bool found = false;
    for (int i = KindLower[ky]; i < KindUpper[ky]; ++i) {
        const int key = AxisPairToNuclideKey(kx, ky, rowValue, i);
        if (key == -777) continue;
        const Celement nucleus(key / 1000, key % 1000);
        int status = 0;
        if (statusType == 0)
            status = nucleus.DecayModeCode();
        else if (statusType == 1)
            status = FissionPlotStatus(nucleus);
        else if (statusType == 2)
            status = nucleus.HalfLifeSourceIndex();
        if (status <= 0) continue;
        if (status == 15 && !keepUnbound) continue;
        if (!found) first = i;
        end = i + 1;
        found = true;
    }
    return *this;
}
