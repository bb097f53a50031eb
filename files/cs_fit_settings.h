// The set-up of the cross-section fit of the abrasion-ablation excitation
// parameters: which of the eight fitted values are varied and constrained,
// with their bounds (kept while the program runs, in no project or option
// file), and its settings file (".fitset", Qt ini format) that carries this
// selection with the figure-of-merit weights, the lowest Z of the
// calculation, the local line and the minimiser settings.
#pragma once

#include <QString>
#include <QStringList>

// Index i is 0, 1, 2 for the coefficients a0, a1, a2; row 0 of a bound table
// holds the lower, row 1 the upper bounds.
struct CsFitSelection
{
    bool EFitUse[3] = {false, true, false};
    bool EBoundUse[3] = {true, true, true};
    double EBounds[2][3] = {{0, 10, -2}, {15, 30, 2}};
    bool SigFitUse[3] = {false, true, false};
    bool SigBoundUse[3] = {true, true, true};
    double SigBounds[2][3] = {{0, 4, -2}, {10, 20, 2}};
    bool AAFactorFitUse = false;
    bool AAFactorBoundUse = true;
    double AAFactorBounds[2] = {0.5, 1.5};
    bool TCoefFitUse = false; // forced off while thermalization is off
    bool TCoefBoundUse = true;
    double TCoefBounds[2] = {0.1, 10};
};
extern CsFitSelection FitSelection;

// The default settings file name, relative to the working folder.
extern const char *const DefaultFitSettingsFile;

// Writes the selection, the weights and Divide of DataFitSettings,
// LastZToCalculate, the local line (kind 0..4 and value) and LevmarSettings.
// An existing file keeps the keys this program does not write. On failure
// the old file stays as it was, error names the reason, and false.
bool SaveFitSettingsFile(const QString &path, int lineKind, int lineValue, QString *error);

// Reads the same keys. An absent key takes its default (the bounds keep
// their current values); a value that is not a number in its range is named
// in problems and the current value stays. A missing file gives every default;
// a file that gives a group or key twice changes nothing (named in problems).
void LoadFitSettingsFile(const QString &path, int &lineKind, int &lineValue, QStringList *problems);
