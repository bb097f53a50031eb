// The span of known nuclei along one row of a chart plot.
#pragma once

#include <cstdint>

// One row of a chart plot: axis kinds of x and y, first and end (one past
// the last) positions along y.
struct ChartAxisRange
{
    int32_t kindX = 0;
    int32_t kindY = 0;
    int32_t first = 0;
    int32_t end = 0;

    // Scans the y positions of the row at x = rowValue over the range of the y
    // kind (a combined x kind is split into x and y kinds first) and keeps the
    // span of nuclei with a positive status: statusType 0 the decay-mode code
    // of the chart map, 1 the fission-production status, 2 the half-life
    // source index. Unbound nuclei (status 15) count only with keepUnbound.
    // Without any nucleus: first -298, end -299.
    ChartAxisRange &FitToKnownNuclides(int rowValue, int statusType, bool keepUnbound);
};
