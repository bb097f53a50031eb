/*
 * Rebuilds the set of path curves; Make deletes the old ones first, so pointers taken before it
 * dangle.
 */
#include "optics/twinsol_plot_data.h"

#include "core/distributions/distribution.h"

#include <algorithm>

void TwinSolPlotData::Make(int intervals, double length)
{
    Free();
    for (auto &c : Curves) c = new distribution(0, length, std::max(1, intervals));
}

void TwinSolPlotData::Free()
{
    for (auto &c : Curves) {
        delete c;
        c = nullptr;
    }
}
