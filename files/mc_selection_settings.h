// The choices of the Monte-Carlo transmission dialog that outlive it and are
// stored in the project file (section MC_options, under the names below):
// the quantity index of the X and Y panels (0..19), the ion-parameter item
// of each side (0..8), the velocity item of each side (0..6) and the isotope
// source (0 one fragment, 1 the calculated group, 2 an isotope list file,
// 3 an input rays file).
#pragma once

#include <cstdint>

extern int32_t McSelectionSettings[7];

inline int32_t &dXsel = McSelectionSettings[0];
inline int32_t &dYsel = McSelectionSettings[1];
inline int32_t &dAZQ_X = McSelectionSettings[2];
inline int32_t &dAZQ_Y = McSelectionSettings[3];
inline int32_t &dVEL_X = McSelectionSettings[4];
inline int32_t &dVEL_Y = McSelectionSettings[5];
inline int32_t &dIso_mode = McSelectionSettings[6];

// The values of a fresh program: X, Y; A and Z-q; Velocity_Z and Velocity;
// one fragment.
constexpr int32_t McSelectionDefaults[7] = {0, 2, 1, 5, 1, 0, 0};
// Upper bounds of the seven values; a value outside 0..bound is replaced by
// its default where the dialog reads it.
constexpr int32_t McSelectionBounds[7] = {19, 19, 8, 8, 6, 6, 3};
