// Plot windows of the analysis plots: the distributions after a block and
// the plots along the beam line, built from the engine's records in the
// plot window's fixed order.
#pragma once

class TGraph;
struct BlockPlotResult;
struct LinePlot;

// A shown window of the distributions (title, sub-plots, notes, curves,
// markers, axis titles, information lines, yield note); maximised with six
// sub-plots.
TGraph *ShowBlockDistributionWindow(BlockPlotResult &result);
// A shown window of quantities along the beam line, with the block bands.
TGraph *ShowLinePlotWindow(const LinePlot &plot);
