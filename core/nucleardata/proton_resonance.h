// Proton radioactivity from a spherical orbital: the width of a proton held
// in a quasi-bound single-particle state of the daughter's potential, and the
// vacancy of that orbital in the daughter. The proton-emission half-life is
// hbar ln2 / (vacancy x width).
//
// The barrier-penetration codes (barrier_penetration.h) give 2 P_l(R) times
// the Wigner-limit reduced width at the channel radius: an upper bound of the
// width, measured spherical emitters decay 5 to 100 times slower. Here the
// reduced width comes from the proton's own radial wave function instead,
// the "two-potential" width of S. A. Gurvitz and G. Kalbermann, Phys. Rev.
// Lett. 59 (1987) 262, as used for the spherical emitters by S. Aberg, P. B.
// Semmes and W. Nazarewicz, Phys. Rev. C 56 (1997) 1762:
//   Gamma_sp = hbar^2 k / mu * u(Rm)^2 / (F_l(k Rm)^2 + G_l(k Rm)^2),
// with u the radial function normalised inside Rm, a radius beyond the range
// of the nuclear potential and under the Coulomb barrier.
#pragma once

struct ProtonResonance
{
    int status = -1;  // 0 found; -1 bad input; -2 no quasi-bound state of the nodes asked
    double width = 0; // MeV
    double depth = 0; // MeV, the central depth that puts the orbital at the decay energy
};

// The orbital n l j (j = twoJ / 2, n - 1 radial nodes) of a proton on the
// daughter (Ad, Zd) at the decay energy Q (MeV; below 0.1 MeV raised to 0.1
// like the penetration codes). The potential is the real part of the proton
// optical potential of F. D. Becchetti and G. W. Greenlees, Phys. Rev. 182
// (1969) 1190: a Woods-Saxon well of radius r0 Ad^1/3 (r0 of the proton
// radius setting, 1.17 fm in their fit) and diffuseness 0.75 fm, a Thomas
// spin-orbit term of 6.2 MeV (radius 1.01 Ad^1/3 fm, diffuseness 0.75 fm,
// (hbar / m_pi c)^2 = 2 fm^2) and the Coulomb potential of a uniformly charged
// sphere of radius 1.3 Ad^1/3 fm; the depth of the well is adjusted so that
// the orbital lies at Q; the search reaches 30 MeV to either side of the
// depth of their fit, and status -2 tells that no orbital of the nodes asked
// lies within. The Coulomb functions F_l and G_l at the matching radius come
// from Steed's method (code 0) or from the approximation (any other code), as
// the proton code setting chooses.
ProtonResonance ProtonSingleParticleResonance(int Ad, int Zd, int n, int l, int twoJ, double Q, double r0,
                                              int code);

// Vacancy u^2 of an orbital in a daughter of Zd protons, the spectroscopic
// factor of the emission to its ground state: pairing in the limit of
// degenerate orbitals (every orbital of a shell has the same occupation, v^2
// = number of valence protons / room of the shell; P. Ring and P. Schuck, The
// Nuclear Many-Body Problem, Springer 1980, chapter 6). The shell of the
// orbital is the one of the spherical filling order that holds its last place
// (cumulativeOccupation), between the proton closures 2, 8, 20, 28, 40, 50,
// 64, 82, 126 and 184 (40 and 64 the sub-shell closures of 90Zr and 146Gd).
// 1 for a shell that is empty in the daughter, 0 for a full one.
double ProtonOrbitalVacancy(int Zd, int cumulativeOccupation);
