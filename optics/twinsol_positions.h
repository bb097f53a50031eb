// Named points along a twin-solenoid system for the utility's selectors:
// seven per solenoid in use (block entrance, 1 mm before and after each coil
// end, the coil centre, the block exit) and last the tracking distance.
#pragma once

#include <QString>
#include <QStringList>

class TwinSolSystem;

// "%d-%s solenoid: %s" for each solenoid in use and its seven points, then
// "Distance to plot rays".
QStringList TwinSolPositionItems(const TwinSolSystem &system);
// Six parameters per solenoid in use, then "Fragment energy (MeV/u)".
QStringList TwinSolParameterItems(const TwinSolSystem &system);
// The 36 quantities of the utility plot.
QStringList TwinSolFunctionItems();
// The path length (m) of item index of TwinSolPositionItems, from the start
// positions UpdatePositions last set; atCoil (optional) tells whether the
// point lies at a coil. The last item, and any index past it, gives
// MaxDistance.
double TwinSolPosition(const TwinSolSystem &system, int index, bool *atCoil = nullptr);
