// Half-life models of alpha decay, proton radioactivity and spontaneous
// fission. The operations on a nucleus are members of Celement
// (core/nuclei/element.h):
//   Celement::AlphaHalfLife (model 0..4)
//   Celement::ProtonHalfLife (optional decay-mode text)
//   Celement::SpontaneousFissionHalfLife (formula 0..5)
// All answer seconds: 1e20 means stable (or practically stable against that
// decay), -777 missing or not applicable (also for a model number outside
// the tables). Decay energies come from the effective mass table.
//
// The barrier-penetration widths land in PartialWidthTable
// (barrier_penetration.h): the width of orbital momentum l is entry l, the
// "index" k = l + 1 of the settings is entry k - 1.
#pragma once

// Decimal logarithm of the alpha half-life (s) by the closed formulas 1 to 3
// for the daughter's charge Zd and the decay energy Q (MeV, > 0); -777 for
// another model.
//   1: 9.54 Zd^0.6 / sqrt(Q) - 51.37
//   2: (1.001 Zd + 51.89) / sqrt(Q) - 51.37
//   3: 1.598 (Zd / sqrt(Q) - Zd^(2/3)) - 19.94
double AlphaFormulaLog10HalfLife(int model, int Zd, double Q);

// Decimal logarithm of the spontaneous-fission half-life in years by formula
// 0..3 or 5 of (Z, N); -777 for formula 4, another formula, or when a needed
// mass (formula 0) or the fission barrier (formula 5) is missing.
double FissionFormulaLog10Years(int formula, int Z, int N);
// A decimal logarithm of years as seconds: lg >= 23 gives 1e20, otherwise
// 31556926 10^lg s, a positive value below 1e-20 raised to 1e-20, at most
// 1e20; -777 stays -777.
double FissionYearsLogToSeconds(double lg);

// Proton-emission half-life from the energies of Celement::EnergeticDecayModes
// (entries 0 S(p), 1 S(2p), 2 S(p) + B(p), 3 S(2p) + B(2p), MeV, -777 missing)
// of a nucleus (Z, A), with the proton settings of the options record.
double ProtonHalfLifeFromEnergies(int Z, int A, const double *energies);

// Widths of the emission of (Ae, Ze) from the daughter (Ad, Zd) at the decay
// energy Q (MeV) for l = 0..count, barrier radius r0 (Ad^1/3 + Ae^1/3) fm, by
// the code of the proton (cluster) code setting: 0 the Coulomb-function code,
// any other value the approximation. Returns the code's status.
double ProtonEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q);
double ClusterEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q);

// Width to half-life: 4.575e-22 / max(width, 1e-50) s (width in MeV).
double HalfLifeOfWidth(double width);
