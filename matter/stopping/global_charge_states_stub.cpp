// TEMPORARY: stands in for the GLOBAL charge-state code until it is built. It gives no answer, so the
// GLOBAL charge-state models fall back on their Winger or Leon partner. The GLOBAL code replaces this
// file with its own GlobalChargeStateFractions.
#include "matter/stopping/global_charge_states.h"

bool GlobalChargeStateFractions(double *, const Celement &, double, int, double, int, double, double &)
{
    return false;
}
