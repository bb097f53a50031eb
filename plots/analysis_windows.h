// Plot windows of the analysis plots: the distributions after a block and
// the plots along the beam line, built from the engine's records in the
// plot window's fixed order.
#pragma once

#include <functional>

class QString;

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

struct NuclideChartPlot;
struct NuclideChartChoice;

// Fills a window opened with its progress display from a chart plot of
// nuclear data (curves with their error bars, or cells with the colour board
// of the choice's files for kind 35) and its information lines; the caller
// shows it. A difference is drawn on a linear axis over its own range.
void FillNuclideChartWindow(TGraph *graph, const NuclideChartPlot &plot, const NuclideChartChoice &choice);

// Opens the data-set plot dialog in mode (0 properties, 2 half-lives, 3
// alpha-decay and 4 fission formulas) on the remembered limits and reads
// its answer; false on Cancel.
bool AskNuclideChartChoice(int mode, NuclideChartChoice &choice);
// Opens the plot window with its progress display, builds the plot (the
// progress callback returns true to stop) and fills and shows the window;
// null when the window was closed while computing. windowShown (may be
// empty) runs once the window is shown, before the plot is built.
using NuclideChartBuilder = std::function<void(NuclideChartPlot &, const std::function<bool(int)> &)>;
TGraph *ShowNuclideChart(const NuclideChartChoice &choice, const QString &title, const NuclideChartBuilder &build,
                         const std::function<void()> &windowShown = {});

// The half-life chart of the alpha-decay (fission false) or spontaneous-
// fission formulas: asks the data-set plot dialog, then computes and shows
// the window. Null when the dialog is cancelled or the window was closed
// while computing.
TGraph *PlotHalfLifeFormulas(bool fission);

struct TransmissionPlot;
struct TransmissionChoice;

// Asks the transmission characteristics' plot-type dialog on the remembered
// limits; false on Cancel.
bool AskTransmissionChoice(TransmissionChoice &choice);
// Opens the window with its progress display, builds the plot of a result
// column over the calculated nuclei, fills and shows the window; null when
// it was closed while computing.
TGraph *ShowTransmissionCharacteristics(const TransmissionChoice &choice);

struct FissionKinematicsPlot;
struct FragmentVelocityPlot;

// Fills a window opened with its progress display from a fission-fragment
// kinematics plot (curves, row averages or the chart map, axes, markers and
// information lines); the caller shows it.
void FillFissionKinematicsWindow(TGraph *graph, const FissionKinematicsPlot &plot);
// The two sub-plots of the fragment-velocity plot: along the row (left) and
// against the beam energy (right); the caller shows it.
void FillFragmentVelocityWindow(TGraph *graph, const FragmentVelocityPlot &plot);

struct IsomerGammaSpectrum;
// One sub-plot of the peaks and the reference curve, log y, 0..4000 keV.
void FillIsomerGammaWindow(TGraph *graph, const IsomerGammaSpectrum &spectrum);

struct FragmentOutputPlot;
// Window 1: the fragment's five curves (left) and those of all fragments (right, log y).
void FillFragmentOutputWindow(TGraph *graph, const FragmentOutputPlot &plot);
// Window 2: the chart of the parent nuclei, the beam and the fragment marked.
void FillParentNucleiWindow(TGraph *graph, const FragmentOutputPlot &plot);
