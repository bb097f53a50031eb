#include "L_Atima/atima14/atima_records.h"
#include "L_Atima/atima14/lindhard_sorensen.h"

const AtimaGrid &LsEnergyGrid()
{
    static const AtimaGrid grid = MakeAtimaGrid(200, 7.0 / 199.0, 0.0);
    return grid;
}

namespace {
// Built before main, as the library expects its grids to exist before any
// stopping power is asked for.
const AtimaGrid &kLsGridAtStartUp = LsEnergyGrid();
} // namespace
