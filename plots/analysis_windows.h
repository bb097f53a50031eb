// Plot windows of the analysis plots: the distributions after a block and
// the plots along the beam line, built from the engine's records in the
// plot window's fixed order.
#pragma once

class BLOCK;
class TGraph;
struct BlockPlotResult;
struct LinePlot;

// The distributions' window, shown with its title ("block &rarr; suffix")
// and its progress display, before the rows are computed; the debug kinds
// append "Previous" for the set at the block's entrance.
TGraph *OpenBlockDistributionWindow(int kind, const BLOCK *block, bool previous = false);
// Fills it (sub-plots, notes, curves, markers, axis titles, information
// lines, yield note) and shows it; maximised with six sub-plots.
void ShowBlockDistributionWindow(TGraph *graph, BlockPlotResult &result);
// A shown window of quantities along the beam line, with the block bands.
TGraph *ShowLinePlotWindow(const LinePlot &plot);
