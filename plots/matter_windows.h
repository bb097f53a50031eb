// Windows of the systematics plots, of the range distribution in a matter
// block and of the matter plots against energy, filled from the engine's
// records in the plot window's fixed order.
#pragma once

class QString;
class RuthDistr;
class TGraph;
struct MatterPlot;
struct SystematicsPlot;
struct SystematicsRequest;
struct SystematicsVsCSPlot;

// Opens a window (no parent) with its title and its progress display.
TGraph *OpenProgressWindow(int kind, int mode, const QString &title);

// Fills a window opened with its progress display (title and all) and shows it.
void ShowSystematicsWindow(TGraph *graph, const SystematicsPlot &plot, const SystematicsRequest &request);
void ShowSystematicsVsCSWindow(TGraph *graph, const SystematicsVsCSPlot &plot);
void ShowMatterPlotWindow(TGraph *graph, const MatterPlot &plot);

// The angular distribution after a layer: four sub-plots of the
// probabilities and of the energy after scattering, the information lines
// on the grazing angles and the shares of the straggling and of the
// Rutherford tail. The window is shown.
TGraph *ShowScatteringWindow(const RuthDistr &scattering);
