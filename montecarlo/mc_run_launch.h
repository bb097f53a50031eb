// The widget-free pieces of a Monte-Carlo run's launch from the transmission
// dialog: the plot kind of the two locations, the axis limits of every
// quantity code, the ranges the pilot's events give, the plot window's title
// and axis titles.
#pragma once

#include "plot/plot_data.h"

#include <QString>

#include <vector>

class BLOCK;
struct MClocation;

// 29 when X or Y is the energy deposition, 30 the envelope, else 28.
int McPlotKind(bool deposition, bool envelope);

// The default axis limits of a quantity code (0..33); -20000 .. 20000 for
// any other code.
void McCodeLimits(int code, double &low, double &high);

// The axis range the pilot gives a quantity: with a success min - s/2 ..
// max + s/2 (s = max - min; min - 5e-6 .. max + 5e-6 when s < 1e-5), else
// -20000 .. 20000; a Range axis (code 14) reaches at least atLeast (mm);
// then clipped to the code's limits.
void McPilotRange(bool success, double min, double max, int code, double atLeast, double &low, double &high);

// The thickness (mm along the path) of a matter block's material, of a
// gas-filled separator's gas; 0 for any other block.
double McBlockThicknessMm(const BLOCK *block);

// The plot window's title: source 0..3 (fragmentName for source 0), plot
// kind 28..30, the options' CS_use and Envelope_show and whether some
// global gate acts.
QString McPlotTitle(int source, const QString &fragmentName, int kind, bool csUse, int envelopeShow,
                    bool someGate);

// An axis title: the X axis (xAxis) or the Y axis of a location; the other
// location's code decides "into" for a deposition on the other axis;
// envelope: the code's title alone.
QString McAxisTitle(const MClocation &location, bool xAxis, int otherCode, bool envelope);

// The bands of an envelope plot: one per block from the Stripper up to last
// (or the first Faraday cup), x over the block's length (m, 0.01 inside its
// ends) from the Stripper, y between its aperture limits (its bore) in the
// plane of the other quantity (X for code 0, Y for code 2), turned by the
// block's frame rotation unless beamFrame; other codes and blocks that are
// not optical span -100000 .. 100000.
std::vector<PlotBand> McEnvelopeBands(BLOCK *last, int otherCode, bool beamFrame);
