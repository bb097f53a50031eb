#include "block_plot_kind.h"

int32_t BlockPlotKind = 0;
