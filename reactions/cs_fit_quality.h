// Agreement of the abrasion-ablation cross sections with the user's measured
// ones: the comparison the cross-section fits minimise, and the local line of
// nuclei on which part of it is judged.
#pragma once

#include <cstdint>

struct FitStatistics;

// The local line: its kind (an index into LocalLineNames) and its first and
// last value; -777 in LocalLineFirst means that no line was chosen yet.
extern int32_t LocalLineKind;
extern int32_t LocalLineFirst;
extern int32_t LocalLineLast;
// "Z", "A", "N", "N-Z", "N-2Z", "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst".
constexpr int LocalLineKindCount = 9;
extern const char *const LocalLineNames[LocalLineKindCount];

// The quantity along which a local line of that kind runs (N for a line of
// Z, N - Z for a line of A, else Z); -777 for kinds beyond 4.
int LocalLinePartner(int kind);

// Set while a cross-section fit runs an evaluation sequence.
extern bool FitRunning;

// Smallest calculated cross section (mb) that takes part in a comparison.
constexpr double SmallestComparedCS = 1e-50;

// Compares the cached abrasion-ablation cascade (FragmentationCascade) with
// UserCrossSections; nuclei below the cascade's LowestZ are not compared.
// Total: every entry of the current mechanism with a positive measured
// cross section m whose calculated value c is at least SmallestComparedCS.
// Local: the chain of the local line (LocalLineKind at LocalLineFirst), from
// its first to its last known nucleus along LocalLinePartner, where both the
// calculated and the measured value are positive. Each pair adds
// (c - m)^2 / m to its chi-square sum and |log10 c - log10 m| to its log sum;
// the log sums are divided by their counts. The record (title unchanged) is
// written only when the list's Chi2 switch is on and at least one total pair
// exists; a raised stop flag leaves it unchanged too.
// LastZToCalculate is 130 and LastZAskMode 2 during the call, LastZAskMode 1
// after it. While a fit runs (UnattendedRunFlag for the grid, FitRunning for
// the minimisation) the last Z is put back and the stop flag left alone;
// otherwise the stop flag is cleared and the last Z stays 130. Returns 1.
int CalcCrossSectionFitQuality(FitStatistics *statistics);
