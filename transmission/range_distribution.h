// Where the fragments that reach a layer of matter stop in it: the energy
// distribution at the layer's entrance turned into a distribution of ranges
// in the layer's material, with range straggling, and the fraction of it
// that stops inside the layer. The range plot of the main window and the
// range optimiser of the gas cell share it.
//
// Ranges are along the tilted path, in the unit the material's thickness is
// kept in (micrometres, mg/cm2, mm or g/cm2): every range in mg/cm2 is
// multiplied by T / (thickness in mg/cm2 along the path), T being the
// thickness in the material's own unit along the path.
#pragma once

class BLOCK;
class Compound;
class Creglage;
class distribution;

// 1 (at start): every point of the range distribution is broadened by its
// own range straggling; 0: one Gaussian of the straggling at the middle
// energy of the entering distribution. Kept for the run, not saved.
extern int RangeStragglingMode;

// energy holds the distribution over energy per nucleon (MeV/u, a plain
// equidistant grid) at the layer's entrance; it becomes the range
// distribution in the material's unit, with the integral it had. Returns the
// fraction that stops in the layer (ranges up to its thickness, negative
// ranges of negative energies included): 1 when the whole distribution lies
// in [0, T], 0 when its lowest range (or 0) lies beyond T. keepWhole false
// cuts the distribution to [max(lowest range, 0), T] when only a part
// stops. A layer of no thickness gives 0 and leaves the energies untouched.
double RangeDistributionInLayer(const Creglage &ion, const Compound &material, distribution &energy, bool keepWhole,
                                int stragglingMode);

// The fragment of result row `row` (the working row for a negative index or
// one beyond the last row) is carried through the chain with its own
// reaction mechanism (the options' mechanism is put back afterwards; with
// chargeStateFlag the transport computes the rate, taking each block's
// charge-state fraction from the row, and the row keeps the per-block
// transmissions of the chain as it is now); *rate receives its rate up to
// the block, the block itself not counted; dist receives the distribution over energy at the block's
// entrance and then, through RangeDistributionInLayer, its range
// distribution. A block without an enabled block in front of it (the
// target), without material or without a fragment gives 0 with rate 0, and
// a rate of 0 gives 0 with dist left over energy.
double CalcRangeDistributionInBlock(BLOCK *block, int row, distribution *dist, double *rate, int keepWhole,
                                    int chargeStateFlag, int stragglingMode);
