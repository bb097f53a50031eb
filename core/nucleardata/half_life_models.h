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

#include <QString>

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
// of a nucleus (Z, A), with the proton settings of the options record. With
// the automatic orbital momentum (setting 0) the emission takes the l of the
// last proton (LastProtonOrbital) when given, else the l of the shell that
// holds the Z-th proton in the spherical filling order.
// One proton: hbar ln2 / (u^2 Gamma_sp) with Gamma_sp the width of the
// quasi-bound orbital of that l (the last proton's own, or the sub-level of
// that l nearest to the Z-th place) and u^2 its vacancy in the daughter
// (proton_resonance.h); the penetration code's width where no orbital is
// found. Two protons: the penetration code's width of the diproton.
struct ProtonOrbital;
double ProtonHalfLifeFromEnergies(int Z, int A, const double *energies, const ProtonOrbital *last = nullptr);

// Orbital momentum l of a single nucleon of the J-pi that NUBASE prints for a
// ground state ("11/2-", "(1/2+)"): j = l +- 1/2 with parity (-1)^l. -1 when
// the text holds no single half-integer J with a parity (an even nucleus, a
// list of candidates) or marks it as from systematics ('#').
int OrbitalMomentumOfSpinParity(const QString &jpi);

// The orbital of the last proton of (Z, N). For odd Z and even N the odd
// proton carries the ground state's spin and parity: when the nuclide data
// base gives them (not from systematics), l and j follow from them and the
// label names the sub-level of that l and j nearest to the Z-th place of the
// spherical filling order, with the ground state's J-pi ("1 h 11/2  (g.s.
// 11/2-)"). Otherwise the sub-level of the Z-th proton in the filling order
// (OrbitalTable::LevelOfNucleon). l = -1, an empty label and no level when
// neither.
struct ShellSubLevel;
struct ProtonOrbital
{
    int l = -1;
    double j = 0;
    bool fromGroundState = false;
    QString label;
    const ShellSubLevel *level = nullptr; // the sub-level of the filling order named by the label
};
ProtonOrbital LastProtonOrbital(int Z, int N);

// Widths of the emission of (Ae, Ze) from the daughter (Ad, Zd) at the decay
// energy Q (MeV) for l = 0..count, barrier radius r0 (Ad^1/3 + Ae^1/3) fm, by
// the code of the proton (cluster) code setting: 0 the Coulomb-function code,
// any other value the approximation. Returns the code's status.
double ProtonEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q);
double ClusterEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q);

// Width to half-life: 4.575e-22 / max(width, 1e-50) s (width in MeV).
double HalfLifeOfWidth(double width);
