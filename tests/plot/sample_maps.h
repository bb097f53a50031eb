// Pixel maps of the Monte-Carlo kinds filled by hand, as their painters
// would fill them: the contour and projection tests share them.
#pragma once

#include "plot/tmyplot.h"

#include <memory>

namespace sample_maps {

// Makes plot an empty map of the kind with columns x rows pixels.
inline void EmptyMap(TMyPlot &plot, int kind, int columns, int rows)
{
    plot.Init2DMap(kind);
    plot.columns = columns;
    plot.rows = rows;
    plot.pixelCounts.assign(size_t(columns) * size_t(rows), 0);
    plot.pixelValues.assign(size_t(columns) * size_t(rows), 0.f);
    plot.countedPixels = 0;
}

// A kind-29 map of 2 x 2 densities, 1 and 2 in the top row, 3 and 4 below,
// with the second scale numbers of its x and y quantities.
inline void DensityMap(TMyPlot &plot, double xScale, double yScale)
{
    EmptyMap(plot, 29, 2, 2);
    plot.pixelValues = {1, 2, 3, 4};
    plot.countedPixels = 4;
    plot.quantities = std::make_unique<PlotQuantities>();
    plot.quantities->x.scale[1] = xScale;
    plot.quantities->y.scale[1] = yScale;
}

} // namespace sample_maps
