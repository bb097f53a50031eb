// The ranges that the fission-fragment model accepts for its settings, and
// the reading of the two shell channels from their cells: the shell
// position N (1 to 500), the shell strength dU (-50 <= dU < 0, MeV), the
// curvature C (0 < C <= 30), the f parameter of the Q-value excitation
// method (0 < f <= 0.2) and the two cross-section suppression values
// (0 < x < 1). A value that is not a finite number is never accepted.
#pragma once

#include <QString>

struct FissionShell;

bool ShellPositionAccepted(double N); // a whole number
bool ShellStrengthAccepted(double dU);
bool ShellCurvatureAccepted(double C);
bool FissionFAccepted(double f);
bool SuppressionValueAccepted(double x);

// A cell's number; a text that is no number reads as 0.
double CellNumber(const QString &text);

// Reads the three cells of one shell channel: each accepted value is
// stored in shell, each refused one leaves its field as it was. The
// position is read as a number and truncated towards zero. True when all
// three were accepted.
bool ReadShellCells(const QString &position, const QString &strength, const QString &curvature,
                    FissionShell &shell);
