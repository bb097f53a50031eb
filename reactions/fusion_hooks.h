// What the fusion calculation of the cross-section dispatcher hands to the
// rest of the program: the reaction places in the target, the cross sections
// averaged over them, and the compound nucleus of beam and target.
//
// These are the interface only. The fusion calculation fills them; until it
// does, the table and the compound nucleus hold zeros and CalcReactionPlaces
// leaves the table as it is.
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

// The compound nucleus of beam and target.
struct FusionCompoundNucleus
{
    int Z = 0, N = 0;
    double barrierRadius = 0; // fusion barrier radius, fm
};
extern FusionCompoundNucleus C_fusion_compound;
