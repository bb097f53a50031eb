// Survival of a fragment against nuclear reactions in a layer behind the
// stripper, taken slice by slice along its path.
#pragma once

class ReactionCSOfMaterial;

// The sum of the reaction cross sections (mb) of the layer's slices at their
// entrance energies (MeV/u) energies[0..slices-1]; in solid matter each is
// taken at 0.01 MeV/u at least and counts at least 1e-5 mb, in gas at least
// 0 mb. The cross section is exact at every fourth slice (and at the last);
// over eight slices whose three exact cross sections differ by at most a
// thousandth, where the energy changes little, the others take the parabola
// through the three in the slice index; elsewhere every slice is exact.
// exactAll: every slice exact.
double SliceCrossSectionSum(ReactionCSOfMaterial &cs, const double *energies, int slices, bool gas,
                            bool exactAll = false);
