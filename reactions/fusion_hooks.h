// The reaction at three places in the target (entrance, middle, exit): the
// beam energy there, the fusion quantities of beam and target element, and
// the energy and mean charge the setting fragment has behind the target and
// the stripper; and the set of reaction mechanisms a run computes besides the
// one chosen in the options.
#pragma once

#include <cstdint>

// ---- Reaction-mechanism set ----
// Bit i set: mechanism i (the index of OptionsRecord->Reaction) is a member.
extern uint32_t ReactionSet;
extern uint32_t SavedReactionSet;
// The bit of the current mechanism alone.
void ResetReactionSet();
void AddToReactionSet(int i);      // i taken modulo 32
void RemoveFromReactionSet(int i); // i taken modulo 32
bool IsInReactionSet(int i);
// When the current mechanism is not a member the set becomes its bit alone.
void EnsureCurrentInReactionSet();
// Any of the three abrasion-fission classes (bits 4, 5, 6).
bool ReactionSetHasAbrasionFission();
// Members among bits 0 to 8, the three abrasion-fission classes counting as one.
int CountReactionSet();
void SaveReactionSet();
void RestoreReactionSet();
// Called after the mechanism settings change; nothing to do.
void EmptyReactionHook();

// ---- Reaction places ----
// Rows of ReactionPlaces: where in the target the reaction is evaluated.
constexpr int ReactionPlaceEntrance = 0;
constexpr int ReactionPlaceMiddle = 1;
constexpr int ReactionPlaceExit = 2;
constexpr int ReactionPlaceCount = 3;

// Columns of ReactionPlaces.
constexpr int ReactionPlaceBeamEnergy = 0;     // beam energy per nucleon at the place, MeV/u
constexpr int ReactionPlaceCmEnergy = 1;       // centre-of-mass energy of beam and target element, MeV
constexpr int ReactionPlaceExcitation = 2;     // excitation energy of the compound nucleus, MeV
constexpr int ReactionPlaceFusionCS = 3;       // fusion cross section by the barrier shape option, mb
constexpr int ReactionPlaceCompoundCS = 4;     // compound-nucleus formation: fusion times its probability, mb
constexpr int ReactionPlaceFragmentEnergy = 5; // setting fragment behind target and stripper, MeV/u
constexpr int ReactionPlaceFragmentCharge = 6; // its mean charge there
constexpr int ReactionPlaceCascadeCS = 7;      // 7 to 9: cascade of the compound nucleus (fusion-fission)
constexpr int ReactionPlaceFissionCS = 8;      // fission cross section of that cascade, mb
constexpr int ReactionPlaceFormationProbability = 10; // probability of compound-nucleus formation
constexpr int ReactionPlaceColumnCount = 11;

extern double ReactionPlaces[ReactionPlaceCount][ReactionPlaceColumnCount];

// Fills columns 0 to 6 and 10 of the three places for the primary beam, the
// target block and the setting fragment; nothing without a beam or target.
void CalcReactionPlaces();

// Weighted average over the three places of column 4 (mode % 10 = 0),
// column 8 (1) or column 7 (2) against the excitation energy: the mean value
// over the excitation span for mode < 10, the value-weighted mean excitation
// for mode > 9; 0 when the values do not sum to a positive number.
double ReactionPlacesAverage(int mode);
