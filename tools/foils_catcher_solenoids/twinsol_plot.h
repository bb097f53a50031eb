// The six-panel plot of a calculated twin-solenoid system: one chosen
// quantity, the velocity components, the positions, the angles, the
// trajectory in the transverse plane and the fields on the traced ray, with
// the solenoids and the absorber as bands, optionally overlaid by the
// curves of the scratch system.
#pragma once

#include "files/twinsol_settings.h"

class TGraph;
class TwinSolPlotData;
class TwinSolSystem;

// The kind names of the three curve families.
extern const char *const TwinSolKindNames[3];

// Builds and shows the plot window of s from data (and from scratchData
// when given) for the kinds switched on in options; at least one kind must
// be on. The window owns copies of the curves.
TGraph *PlotTwinSol(TwinSolSystem &s, const TwinSolPlotData &data, const TwinSolPlotData *scratchData,
                    const TwinSolPlotOptions &options);
