#pragma once

// Radiation length of an element and of a material (mass-fraction-weighted harmonic combination).
// Atomic masses in u; radiation lengths in mg/cm2.

// simple: X0 = 716.408 A / (Z (Z + 1) ln(287 / sqrt Z)); otherwise the full formula with the Coulomb
// correction and the radiation logarithms (tabulated for Z = 1..4). 0 for Z < 1 or A <= 0.
double RadiationLengthOfElement(double A, int Z, bool simple);
