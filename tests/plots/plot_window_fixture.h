// A plot window with a number of empty sub-plots, for the dialogs that read
// and change its sub-plots.
#pragma once

#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <memory>

namespace plot_dialogs {

inline std::unique_ptr<TGraph> WindowWithPlots(int count, int kind = 1)
{
    auto graph = std::make_unique<TGraph>(nullptr, kind, 1);
    graph->CreatePlots(count, false);
    for (int i = 0; i < count; ++i)
        graph->SetupPlot(i, 0, 1000, 1000, 0, 0, 0, 10, 1, 100, false, false, false);
    graph->building = false;
    return graph;
}

} // namespace plot_dialogs
