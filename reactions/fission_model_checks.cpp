/*
 * Defines the accepted ranges of the fission model's settings and filters a shell channel's values
 * through them, field by field.
 */
#include "reactions/fission_model_checks.h"

#include "core/state/fission_shell.h"

#include <cmath>

namespace FissionRanges {
// The third and fourth values mark the lower and upper limit as excluded, so a strength of 0 is
// refused but -50 passes.
const NumberRange ShellPosition{1, 500}, ShellStrength{-50, 0, false, true}, ShellCurvature{0, 30, true},
    F{0, 0.2, true}, Property{0, 100};
const NumberRange &Suppression = Ranges::OpenFraction;
const NumberRange ManualExcitation{0, 100};
const NumberRange &ManualCrossSection = Ranges::CrossSection;
} // namespace FissionRanges

bool ShellPositionAccepted(double N)
{
    return FissionRanges::ShellPosition.Holds(N);
}

bool ShellStrengthAccepted(double dU)
{
    return FissionRanges::ShellStrength.Holds(dU);
}

bool ShellCurvatureAccepted(double C)
{
    return FissionRanges::ShellCurvature.Holds(C);
}

bool FissionFAccepted(double f)
{
    return FissionRanges::F.Holds(f);
}

bool SuppressionValueAccepted(double x)
{
    return FissionRanges::Suppression.Holds(x);
}

bool StoreShellValues(double position, double strength, double curvature, FissionShell &shell)
{
    bool all = true;
    // Truncation precedes the check: 500.7 is stored as 500, 0.9 becomes 0 and is refused. The
    // cast to int sees only values in range.
    const double n = std::trunc(position);
    if (ShellPositionAccepted(n))
        shell.N = int(n);
    else
        all = false;
    if (ShellStrengthAccepted(strength))
        shell.dU = strength;
    else
        all = false;
    if (ShellCurvatureAccepted(curvature))
        shell.C = curvature;
    else
        all = false;
    return all;
}
