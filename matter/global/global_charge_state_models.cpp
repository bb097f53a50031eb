// The GLOBAL code behind the charge-state models 3 and 4: GLOBAL with the
// Winger (fall-back 0) or Leon (non-zero) formula as its partner. The partner also
// stands in wherever GLOBAL gives no answer, so this always answers.
#include "matter/global/charge_exchange.h"
#include "matter/stopping/charge_states.h"
#include "matter/stopping/global_charge_states.h"

bool GlobalChargeStateFractions(double *fractions, const Celement &ion, double E, int Z2, double M2,
                                int fallBack, double thickness, double &meanCharge)
{
    meanCharge = GlobalChargeStatesWithPartner(
        fractions, ion, E, Z2, M2, fallBack != 0 ? LeonChargeStates : WingerChargeStates, thickness);
    return true;
}
