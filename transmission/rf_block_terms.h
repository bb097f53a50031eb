// Terms of the RF kicker and the RF buncher in the transverse steps of the
// transport: what the kicker adds to the positions and angles of the
// fragment's correlated set as functions of momentum, and how the buncher
// remaps the set's momenta.
#pragma once

class BLOCK_Buncher;
class BLOCK_Kicker;
class Ccalc;
class DistributionSet;

// The kicker's deflections of the fragment at its mean energy and one sigma
// below and above (each at its own time of flight) fitted by straight lines
// against momentum: position and angle slopes and offsets and the width the
// position line leaves out, stored in the kicker.
void FitKickerTerms(BLOCK_Kicker &kicker, Ccalc &fragment);
// Tracks five energies of the fragment through the buncher's gap and maps
// every momentum of the set along the straight line fitted to (momentum in,
// momentum out); the set is regridded and its energies remade. False (set
// unchanged) when nothing could be tracked.
bool RemapMomentaThroughBuncher(BLOCK_Buncher &buncher, Ccalc &fragment, DistributionSet &set);
