// The ranges that the fission-fragment model accepts for its settings, and
// the storing of a shell channel's values: the shell
// position N (1 to 500), the shell strength dU (-50 <= dU < 0, MeV), the
// curvature C (0 < C <= 30), the f parameter of the Q-value excitation
// method (0 < f <= 0.2), the excitation's width, the fragments'
// deformations and the tip distance of the Wilkins formula (0 to 100, MeV
// and fm) and the two cross-section suppression values (0 < x < 1). A
// value that is not a finite number is never accepted. The fission window
// and the readers of option files and projects take these ranges.
#pragma once

#include "core/value_checks.h"

struct FissionShell;

namespace FissionRanges {
extern const NumberRange ShellPosition, ShellStrength, ShellCurvature, F, Property;
// Ranges::OpenFraction.
extern const NumberRange &Suppression;
// The excitation energy (0 to 100 MeV) and the cross section (0 to 1e6 mb,
// Ranges::CrossSection: Coulomb-fission cross sections of heavy beams reach
// barns) of Coulomb fission given by hand.
extern const NumberRange ManualExcitation;
extern const NumberRange &ManualCrossSection;
} // namespace FissionRanges

bool ShellPositionAccepted(double N); // a whole number
bool ShellStrengthAccepted(double dU);
bool ShellCurvatureAccepted(double C);
bool FissionFAccepted(double f);
bool SuppressionValueAccepted(double x);

// Stores the three values of one shell channel: each accepted value goes
// into shell, each refused one leaves its field as it was. The position is
// truncated towards zero. True when all three were accepted.
bool StoreShellValues(double position, double strength, double curvature, FissionShell &shell);
