// What the fusion calculation of the cross-section dispatcher hands to the
// rest of the program: the reaction places in the target and the cross
// sections averaged over them.
//
// These are the interface only. The fusion calculation fills them; until it
// does, the table holds zeros and CalcReactionPlaces leaves it as it is. The
// compound nucleus is FusionCompound (reactions/fusion.h).
#pragma once

// Rows of ReactionPlaces: where in the target the reaction is evaluated.
constexpr int ReactionPlaceEntrance = 0;
constexpr int ReactionPlaceMiddle = 1;
constexpr int ReactionPlaceExit = 2;
constexpr int ReactionPlaceCount = 3;

// Columns of ReactionPlaces. Columns 0 and 1 are the fusion calculation's own.
constexpr int ReactionPlaceExcitation = 2;      // excitation energy of the compound nucleus, MeV
constexpr int ReactionPlaceFusionCS = 3;        // fusion cross section, mb
constexpr int ReactionPlaceFusionFissionCS = 4; // fusion-fission cross section, mb
constexpr int ReactionPlaceColumnCount = 5;

extern double ReactionPlaces[ReactionPlaceCount][ReactionPlaceColumnCount];

// Fills ReactionPlaces for the current beam and target. The fusion
// calculation provides the body; here the table is left untouched.
void CalcReactionPlaces();

// Mode 0: the fusion cross section, mode 1: the fusion-fission cross section
// (mb), the mean over the three reaction places; 0 when the three values do
// not sum to a positive number, and for any other mode.
double ReactionPlacesAverage(int mode);
