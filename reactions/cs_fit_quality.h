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
// The quantity of a nucleus that a line of that kind holds fixed (kinds 0..4;
// other kinds give -777).
int LocalLineQuantity(int kind, int Z, int N);

// Set while a cross-section fit runs an evaluation sequence.
extern bool FitRunning;

// Smallest calculated cross section (mb) that takes part in a comparison.
constexpr double SmallestComparedCS = 1e-50;

// Compares the cached abrasion-ablation cascade (FragmentationCascade; nuclei
// below the lowest Z it followed are not compared) with UserCrossSections.
// Total: every entry of the current mechanism with a positive measured
// cross section m whose calculated value c is at least SmallestComparedCS.
// Local: those of them on the local line (LocalLineKind, LocalLineFirst to
// LocalLineLast). Each pair adds (c - m)^2 / m to its chi-square sum and
// |log10 c - log10 m| to its log sum; the log sums are divided by their
// counts. The record (title unchanged) is written only when at least one
// total pair exists. LastZToCalculate is not touched; the stop flag is
// cleared at the end unless a fit is running (FitRunning), which handles it
// itself. Returns 1.
int CalcCrossSectionFitQuality(FitStatistics *statistics);
