// Program-wide settings of the plot windows and the band colours of the
// spectrometer blocks.
#pragma once

#include <QColor>

#include <cstdint>
#include <memory>

class Creglage;

// While set, new plot windows get no tool bar, are shown minimised and ignore
// resizing and the mouse (set around long series of plots).
extern bool PlotsMinimized;
// Line-thickness factor given to every new sub-plot.
extern int PlotLineThickness;
// Page layout chosen by the print commands: 1 whole page portrait, 2 half
// page landscape.
extern int PlotPrintLayout;
// 1 while a plot window's Monte-Carlo repaint loop runs; the main window's and
// the speed-ball window's timers return at once meanwhile.
extern unsigned char McLoopActive;
// The nucleus whose isomeric gamma spectrum the main window plots when a plot
// window emits sendPlotGamma: a copy of the double-clicked spot's nucleus, so
// that it outlives the plot window; null before the first request.
extern std::unique_ptr<Creglage> GammaPlotNucleus;

// Colours of the bands laid under envelope plots, indexed by the block kind
// of the spectrometer block a band stands for (18: drift of the second sort).
constexpr int BlockKindColourCount = 19;
extern const QColor BlockKindColours[BlockKindColourCount];

