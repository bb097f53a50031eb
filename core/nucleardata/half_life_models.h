// Half-life models of alpha decay, proton radioactivity and spontaneous
// fission. The operations are members of Celement (core/nuclei/element.h):
//   Celement::AlphaHalfLife (formula index)
//   Celement::ProtonHalfLife ()
//   Celement::SpontaneousFissionHalfLife (formula index)
// All answer seconds, -777 when the model has no value for the nucleus (or
// the formula index names no model). Decay energies come from the effective
// mass table.
#pragma once

// Formula indexes of the alpha-decay half-life.
enum AlphaHalfLifeFormula {
    // Viola-Seaborg systematics with the coefficients of A. Sobiczewski,
    // Z. Patyk, S. Cwiok, Phys. Lett. B 224 (1989) 1.
    AlphaViolaSeaborgSpc = 0
};

// Formula indexes of the spontaneous-fission half-life.
enum FissionHalfLifeFormula {
    // Z. Ren, C. Xu, Phys. Rev. C 71 (2005) 014309 (fit to even-even
    // nuclei Z >= 90).
    FissionRenXu2005 = 4
};

// Decimal logarithm of the Viola-Seaborg alpha half-life (s) of a parent of
// proton number Z with the decay energy Q (MeV, > 0) and odd proton and/or
// neutron numbers (hindrance terms of the same paper).
double ViolaSeaborgLog10HalfLife(int Z, double Q, bool oddZ, bool oddN);
// Decimal logarithm of the Ren-Xu spontaneous-fission half-life (s) of (Z, N).
double RenXuLog10HalfLife(int Z, int N);
