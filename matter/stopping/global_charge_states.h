#pragma once

// The connection of the charge-state models to the GLOBAL charge-state code (matter/global/).
//
// GlobalChargeStateFractions fills `fractions` (entry j = fraction of the ion with j electrons, charge
// Z - j; on entry the incoming distribution, on return the outgoing one) for the ion behind `thickness`
// mg/cm2 (along the path) of target element Z2 (mass M2 in u) at E MeV/u, writes the mean charge and
// returns true; it returns false when the GLOBAL code gives no answer (not available, or outside its
// domain), and then the caller falls back on the Winger (fallBack 0) or Leon (fallBack 1) model.
//
// The GLOBAL code defines it (matter/global/global_charge_state_models.cpp).

class Celement;

bool GlobalChargeStateFractions(double *fractions, const Celement &ion, double E, int Z2, double M2,
                                int fallBack, double thickness, double &meanCharge);
