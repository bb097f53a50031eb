// Penetration of a charged particle through the Coulomb and centrifugal
// barrier of a nucleus: the single-particle decay widths Gamma_l used by the
// proton-radioactivity and cluster-emission half-lives (T1/2 = hbar ln2 /
// Gamma_l).
//
// Two codes fill PartialWidthTable: CoulombBarrierPenetration from the exact
// Coulomb functions (Steed's continued fractions), PenetrationApproximation
// from an independent, cheaper evaluation of the same functions with its own
// constants.
#pragma once

// Largest orbital angular momentum held in PartialWidthTable (and the blocks
// of ApproximateCoulombFunctions).
constexpr int MaxPartialWave = 24;

// Gamma_l in MeV for l = 0..MaxPartialWave, written by the last call of either
// code for l = 0..lmax; entries above lmax keep their earlier values.
extern double PartialWidthTable[MaxPartialWave + 1];

// Widths Gamma_l (l = 0..lmax, at most MaxPartialWave) of a particle (Ap, Zp)
// leaving the daughter (Ad, Zd) with centre-of-mass kinetic energy E (MeV)
// through a barrier at R = r0 (Ad^1/3 + Ap^1/3) fm. Energies below 0.1 MeV
// (Zp = 1) or 0.2 MeV (Zp = 2) are raised to that floor. Returns -1 for
// r0 <= 0 (nothing computed), else the status of CoulombWaveFunctions (0
// success; for lmax < 0 nothing is written).
int CoulombBarrierPenetration(int Ad, int Zd, int Ap, int Zp, int lmax, double r0, double E);

// The same widths by the approximate Coulomb functions. Returns -1 for
// Zd <= 0 or Zp <= 0, -2 for r0 <= 0 or E <= 0, -3 for Ad <= 0 or Ap <= 0,
// otherwise 1 (also for lmax < 0, when nothing is written).
int PenetrationApproximation(int Ad, int Zd, int Ap, int Zp, int lmax, double r0, double E);

// Coulomb functions F_lambda(eta, rho), G_lambda and their derivatives with
// respect to rho for lambda = lambdaMin .. lambdaMax (Steed's method, A. R.
// Barnett, Comput. Phys. Commun. 27 (1982) 147), accuracy 1e-14. The arrays
// are indexed by integer lambda (element int(lambdaMin) first) and must hold
// int(lambdaMax) + 1 values. mode 1: F, G, F', G'; 2: F and G; 3: F only.
// kind 0: Coulomb functions; 1: spherical Bessel functions j, y; 2:
// cylindrical Bessel functions J, Y (lambda shifted by -1/2); for kinds 1 and
// 2 eta is taken as 0. Status: -1 for rho <= 1e-7, -2 when the starting lambda
// is at or below -1 or lambdaMin > lambdaMax, 1 when the first continued
// fraction has not converged within 20000 terms, 2 when the second has not, 3
// when the second fraction lost its accuracy, 0 on success. Deep under the
// barrier the irregular function starts from CoulombJwkb.
int CoulombWaveFunctions(double rho, double eta, double lambdaMin, double lambdaMax, double *F, double *G,
                         double *Fp, double *Gp, int mode, int kind);

// JWKB approximation of F and G at lambda (>= 0) with lambda(lambda+1)
// replaced by lambda(lambda+1) + 6/35 (Biedenharn et al., Phys. Rev. 97 (1955)
// 542). Leaves F and G unchanged when rho lies outside the barrier.
void CoulombJwkb(double rho, double eta, double lambda, double &F, double &G);

// F_L, F'_L, G_L, G'_L for L = 0..Lmax (at most MaxPartialWave) in four
// blocks of 25 entries of out (F at out[L], F' at out[25 + L], G at out[50 +
// L], G' at out[75 + L]). With mode != 1 the first three blocks receive
// instead the penetrability P_L = rho / (F_L^2 + G_L^2), the shift factor (F_L
// F'_L + G_L G'_L) P_L and the phase atan(F_L / G_L) in degrees (0..180); the
// fourth keeps G'_L. eta is limited to 100.
void ApproximateCoulombFunctions(double eta, double rho, int Lmax, double *out, int mode);
