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

struct CrossSectionPlot;
struct ExcitationFunctionPlot;

// What the cross-section plot command keeps for the run of the program: the
// initial-distribution switch, the differential Coulomb-fission switch and
// the excitation energy (MeV) and cross section (mb) of the last
// differential Coulomb-fission plot.
struct CrossSectionPlotMemoryRecord
{
    int initial = 0;
    int differential = 0;
    double excitation = 0;
    double crossSection = 0;
};
extern CrossSectionPlotMemoryRecord CrossSectionPlotMemory;

// Fills a window opened with its progress display from the computed plot
// (curves or cells, axes, markers, comparison, information lines); the
// caller shows it.
void FillCrossSectionWindow(TGraph *graph, const CrossSectionPlot &plot);
// The same for the excitation function.
void FillExcitationFunctionWindow(TGraph *graph, const ExcitationFunctionPlot &plot);
