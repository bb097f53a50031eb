// Decay analysis of one nucleus: which decay channels its masses and
// half-life estimates leave open, the decay mode they predict, and whether
// that prediction disagrees with the code of the chart's decay-mode map.
//
// The analysis runs in two steps: DecayAnalysisInputOf gathers what the
// nucleus's data give (energetic decay code, half-lives, Q values and
// separation energies), JudgeDecay turns those numbers, the chart code and
// the thresholds into channels, verdict and conflict. The second step reads
// no global state, so any set of numbers can be judged.
#pragma once

#include <QString>

class Celement;

// The five decay channels, in the order of the chart's decay-mode groups
// (IsDecayModeOfKind).
enum DecayModeIndex {
    DecayByBetaMinus = 0,
    DecayByBetaPlus = 1,
    DecayByProton = 2,
    DecayByAlpha = 3,
    DecayByFission = 4,
    DecayByCount = 5
};

// The five half-lives (s) of the analysis.
enum DecayHalfLifeIndex {
    HalfLifeExperimental = 0,
    HalfLifeBeta = 1,
    HalfLifeAlpha = 2,
    HalfLifeProton = 3,
    HalfLifeFission = 4,
    DecayHalfLifeCount = 5
};

// Rows of the masses panel: the seven mass quantities in the order of the
// mass-derived types 0..6 (S1n, S2n, S1p, S2p, Q(alpha), Q(beta-), Q(EC)),
// then spontaneous fission (a sign without a value).
constexpr int DecayMassValueCount = 7;
constexpr int DecayMassRowFission = 7;
constexpr int DecayMassRowCount = 8;

// Sign of a row: the channel is closed, the nucleus decays by it, or it is
// unbound in it (or the value is missing).
enum DecaySign { SignClosed = 0, SignDecays = 1, SignUnbound = 2 };

struct DecayThresholds
{
    double unbound = 1e-9;  // s: a shorter proton or alpha emitter counts as unbound
    double stable = 1e14;   // s: a longer decay does not count
    double branchRatio = 5; // per cent of the fastest channel's rate another must reach
};
// The thresholds of the options record (its defaults without one).
DecayThresholds CurrentDecayThresholds();

// What the nucleus's data give; -777 marks a missing value.
struct DecayAnalysisInput
{
    int Z = 0, N = 0;
    int energeticCode = 0;        // Celement::EnergeticDecayModes
    bool particleUnbound = false; // Celement::IsParticleUnbound
    // Half-lives by source 0..4 (data base, beta table, alpha, proton and
    // fission models); beta and alpha are asked only of a bound nucleus.
    double halfLife[DecayHalfLifeCount] = {-777, -777, -777, -777, -777};
    // Q(beta-), Q(EC) and Q(alpha) of the data-base masses (MeV): they stand
    // in where the beta or alpha half-life is unknown.
    double dataBaseQBetaMinus = -777, dataBaseQEC = -777, dataBaseQAlpha = -777;
    // Mass-derived types 0..6 of the masses in use (MeV).
    double mass[DecayMassValueCount] = {-777, -777, -777, -777, -777, -777, -777};
};

struct DecayAnalysisResult
{
    bool bound = true;
    double halfLife[DecayHalfLifeCount] = {-777, -777, -777, -777, -777};
    double qBetaMinus = -777, qEC = -777;
    bool kept[DecayByCount] = {};
    double channelHalfLife[DecayByCount] = {};
    int channelCount = 0; // kept channels after the thresholds
    bool chartKind[DecayByCount] = {};
    int chartCode = 0;
    bool conflict = false;
    int verdict = 1; // a decay-mode code (DecayModeNames)
    int sign[DecayMassRowCount] = {};
    // The texts of the half-life labels and of the seven mass values; filled
    // only when asked for.
    QString halfLifeText[DecayHalfLifeCount];
    QString massText[DecayMassValueCount];
};

// The mass method of the masses panel: the effective table with the current
// liquid-drop variant.
int DecayAnalysisMassMethod();

// Gathers the data of the nucleus; energeticText (null, or room for
// DecayModeTextSize characters) receives the energetic decay text.
DecayAnalysisInput DecayAnalysisInputOf(const Celement &nucleus, char *energeticText = nullptr);

// Judges the data against the chart code (the decay-mode map's code of the
// nucleus) and the thresholds.
DecayAnalysisResult JudgeDecay(const DecayAnalysisInput &input, int chartCode,
                               const DecayThresholds &thresholds, bool withTexts = true);

// Both steps on the nucleus and its code in the decay-mode map.
DecayAnalysisResult AnalyseDecay(const Celement &nucleus, const DecayThresholds &thresholds,
                                 bool withTexts = true);

// One step through the cells of the chart grid (Z 1..200, N 0..500): N up
// (forward) or down by one, over to the next or previous Z at the ends of a
// row. False, with Z and N unchanged, at Z = 200, N = 500 forward or at
// Z = 1, N = 0 backward.
bool StepChartCell(int &Z, int &N, bool forward);
