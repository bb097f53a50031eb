// The kind of the plot of distributions after a block: 0 block selection,
// 1 angular, 2 horizontal X space, 3 vertical Y space, 4 momentum, 5 energy,
// 6 total kinetic energy, 7 electrostatic rigidity, 8 beam and setting
// fragment charge states, 9 debug distributions. The block widgets' menu and
// the main window's plot menu write it; the plot command reads it.
#pragma once

#include <cstdint>

extern int32_t DistributionPlotKind;
