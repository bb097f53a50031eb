// The set-up of the cross-section fit of the abrasion-ablation excitation
// parameters: which of the eight fitted values are varied and constrained,
// with their bounds (kept while the program runs, in no project or option
// file), and its settings file (".fitset", Qt ini format) that carries this
// selection with the figure-of-merit weights, the lowest Z of the
// calculation, the local line and the minimiser settings.
#pragma once

#include <QString>
#include <QStringList>

// The selection: plain globals kept while the program runs. Index i is 0, 1,
// 2 for the coefficients a0, a1, a2; row 0 of a bound table holds the lower,
// row 1 the upper bounds.
extern bool EFitUse[3];        // off, on, off
extern bool EBoundUse[3];      // on, on, on
extern double EBounds[2][3];   // lower 0, 10, -2; upper 15, 30, 2
extern bool SigFitUse[3];      // off, on, off
extern bool SigBoundUse[3];    // on, on, on
extern double SigBounds[2][3]; // lower 0, 4, -2; upper 10, 20, 2
extern bool AAFactorFitUse;    // off
extern bool AAFactorBoundUse;  // on
extern double AAFactorBounds[2]; // 0.5, 1.5
extern bool TCoefFitUse; // off; forced off while thermalization is off
extern bool TCoefBoundUse;      // on
extern double TCoefBounds[2];   // 0.1, 10

// A copy of the whole selection: Current() takes the globals, Apply() sets
// them.
struct CsFitSelection
{
    bool EFitUse[3] = {};
    bool EBoundUse[3] = {};
    double EBounds[2][3] = {};
    bool SigFitUse[3] = {};
    bool SigBoundUse[3] = {};
    double SigBounds[2][3] = {};
    bool AAFactorFitUse = false;
    bool AAFactorBoundUse = false;
    double AAFactorBounds[2] = {};
    bool TCoefFitUse = false;
    bool TCoefBoundUse = false;
    double TCoefBounds[2] = {};

    static CsFitSelection Current();
    // The values the globals hold when the program starts.
    static CsFitSelection StartUp();
    void Apply() const;
};

// The default settings file name, relative to the working folder.
extern const char *const DefaultFitSettingsFile;

// Writes the selection, the weights and Divide of DataFitSettings,
// LastZToCalculate, the local line (kind 0..4 and value) and LevmarSettings.
// An existing file keeps the keys this program does not write. On failure
// the old file stays as it was, error names the reason, and false (the ini
// writer alone would leave a half-written file and report nothing).
bool SaveFitSettingsFile(const QString &path, int lineKind, int lineValue, QString *error);

// Reads the same keys. An absent key takes its default (the bounds keep
// their current values). A value that is not a number in its range is not
// read as 0: it is named in problems and the current value stays, as every
// value from a file is checked where it enters. A missing file gives every
// default; a file that gives a group or key twice changes nothing (named in
// problems), since which of the two the ini reader takes is not the user's.
void LoadFitSettingsFile(const QString &path, int &lineKind, int &lineValue, QStringList *problems);
