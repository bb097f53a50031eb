// Energetic decay modes and half-lives. The operations are members of
// Celement (core/nuclei/element.h): EnergeticDecayModes, IsParticleUnbound,
// HalfLifeByModel, HalfLifeSourceIndex, HalfLifeEstimate and
// DecayNetworkHalfLife.
//
// Energetic decay codes: 0 bound with no decay open ("stable"); 1 S1n < 0
// ("1n"); 2 S2n < 0 ("2n"); 3 S1p + CBp < 0 ("1p+CB"); 4 S2p + CB2p < 0
// ("2p+CB"); 5 S1p < 0 ("1p"); 6 S2p < 0 ("2p"); 7 Q(alpha) - CBalpha > 0
// ("alpha+CB"); 8 bound, alpha open; 9 bound, beta- open; 10 bound, beta+/EC
// open; combinations 809 (alpha, beta-), 810 (alpha, beta+), 910 (beta-,
// beta+), 80910 (all three): a code above 100 splits into code / 100 and
// code % 100.
#pragma once

enum EnergeticDecayCode {
    EnergeticStable = 0,
    EnergeticNeutronUnbound = 1,
    EnergeticTwoNeutronUnbound = 2,
    EnergeticProtonAboveBarrier = 3,
    EnergeticTwoProtonAboveBarrier = 4,
    EnergeticProtonEmission = 5,
    EnergeticTwoProtonEmission = 6,
    EnergeticAlphaAboveBarrier = 7,
    EnergeticAlpha = 8,
    EnergeticBetaMinus = 9,
    EnergeticBetaPlus = 10
};

// Half-life sources.
enum HalfLifeSource {
    HalfLifeFromDataBase = 0,
    HalfLifeFromBetaTable = 1,
    HalfLifeFromAlphaModel = 2,
    HalfLifeFromProtonModel = 3,
    HalfLifeFromFissionModel = 4
};

// Filled by Celement::EnergeticDecayModes when asked (all -777 first): [0]
// S1p, [1] S2p, [2] S1p + CBp, [3] S2p + CB2p, [4] Q(alpha), [5] S1n, replaced
// by Q(alpha) - CBalpha when the alpha values are computed, [6] S2n, [7]
// Q(beta-), [8] Q(EC), [9] unused (-777). MeV.
extern double SharedQValues[10];

// Room a text buffer handed to Celement::EnergeticDecayModes must have.
constexpr int DecayModeTextSize = 64;

// Display unit of a half-life in seconds: "ys" with value -776 below 1e-21 s,
// "stable" with -777 from 1e20 s on, otherwise the largest unit "ys" .. "Py"
// whose factor does not exceed the half-life and the half-life in it.
const char *HalfLifeUnitFor(double seconds, double &value);

// The formula indexes of the options record ("AlphaDecay"/"Model" default 0,
// "SpontaneousFission"/"Model" default 4).
int AlphaFormulaIndex();
int FissionFormulaIndex();

// Celement::DecayNetworkHalfLife as a free function (the decay network's
// default half-life source).
double DecayNetworkDefaultHalfLife(int Z, int N, int &code);
// BranchingRatioTable's value for (A, Z): the fraction of the first decay
// mode; -777 when the table is missing or has none.
double BranchingRatioOf(int A, int Z);

// First and second basic branch of each decay-mode code of the chart (the
// codes of DecayModeNames: 2 beta+, 3 beta-, 5 alpha, 8 proton, 11
// spontaneous fission; the beta-delayed neutron and proton branches keep
// their own codes 17 and 18); the second is -1 for a single branch.
extern const int DecayModeBranches[19][2];
