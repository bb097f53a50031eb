/*
 * Defines the shared plot kind; it starts at block selection.
 */
#include "block_plot_kind.h"

int32_t DistributionPlotKind = 0;
