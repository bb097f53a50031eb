// Abrasion-ablation cascade: the grid of growing steps used for excitation
// energies by the cascade and by sums of distributions.
#pragma once

// Fills count abscissae from lower (raised to 0.001 when below it) up to
// 0.999999 * upper (0.999999 * (1 + lower) when upper <= lower). Steps grow as
// x(k+1) = x(k) * (1 + g / ((count - 1)/16 + x(k))): in proportion to x at low
// x, approaching g above about (count - 1)/16. g is found by bisection (at most
// 20 steps) until the last point lies within 1e-4 of the end. With shift the
// grid is built from 0.001 and then moved up by (lower - 0.001).
void MakeExpandingGrid(double *values, int count, double upper, double lower, bool shift);
