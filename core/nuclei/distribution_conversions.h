// Conversions of a fragment's distributions between variables: energy per
// nucleon (MeV/u), momentum (MeV/c), magnetic (T m) and electric (V)
// rigidity, velocity (cm/ns), velocity ratio and deviation in per cent.
//
// Every conversion but the rigidity rescaling carries an explicit-abscissa
// copy of the source through the change of variable (the density scaled by
// the Jacobian, the part at negative new values dropped), normalizes it to a
// peak of 1 and hands it to the target with its mean and width recomputed.
// The members of Celement, Creglage and distribution that belong here are
// declared with their classes; source and target may be the same object.
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"

// logLookup reads the old density with logarithmic interpolation.
void DistributionEnergyToMomentum(const Celement &nucleus, const distribution &source, distribution &target,
                                  bool logLookup);
// The first value of a grid starting at 0 is extrapolated (ExtrapolateAtZero).
void DistributionMomentumToEnergy(const Celement &nucleus, const distribution &source, distribution &target);
// Linear rescaling: the target takes the source's values (clamped at 0) over
// the rigidities of its end momenta.
void DistributionMomentumToBrho(double q, const distribution &source, distribution &target);
