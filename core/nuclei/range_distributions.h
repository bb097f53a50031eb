// What a measurement in a layer of matter (detector, degrader, stopper) sees
// of a fragment's energy distribution: the energy width after the layer and
// the distribution of the energy lost in it. Energies per nucleon (MeV/u)
// unless said otherwise; thicknesses in mg/cm2 along the tilted path. The
// member functions are declared with Celement and Creglage.
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"

// The representative energy of the distribution for the layer: the midpoint
// of its non-negative range, or the punch-through energy (whose range equals
// the thickness) when that lies between the midpoint and the highest energy.
// 0 when the highest abscissa is 0 or less.
double RangeWindowEnergy(const Creglage &nucleus, const Compound &layer,
                         const distribution &energyDistribution);
