// Published coefficient tables of the fission-barrier models, compiled at
// build time from data/sources/reactions/ (see the README there).
#pragma once

// BARFIT fit of A. J. Sierk (Phys. Rev. C 33 (1986) 2039), version 1.0: the
// first index is the order of the Legendre polynomial of a = A/400, the
// second that of z = Z/100. B0 in MeV; L_a (80 % point), L_b (20 % point)
// and Lmax in hbar.
extern const double BarfitB0Table[7][7];
extern const double BarfitLaTable[4][5];
extern const double BarfitLbTable[4][5];
extern const double BarfitLmaxTable[4][6];
// Yrast energy (MeV): E_i[j][k] multiplies P_i(a) P_j(z) P_2k(l), l = L/100.
extern const double BarfitEgsTable[4][6][5];

// Rotating liquid drop (S. Cohen, F. Plasil, W. J. Swiatecki, Ann. Phys. 82
// (1974) 557): barrier (T) and yrast correction (S) in units of the surface
// energy, row = rotational parameter y, column = fissility x, both counted
// from 1; row 0 and column 0 are zero. Tables 1, 2 and 3 cover x up to 0.25,
// 0.25 to 0.5 and from 0.5.
extern const double RldmBarrierT1[12][7];
extern const double RldmBarrierT2[12][7];
extern const double RldmBarrierT3[21][11];
extern const double RldmYrastS1[12][7];
extern const double RldmYrastS2[12][7];
extern const double RldmYrastS3[21][11];
