#include "reactions/fission_model_checks.h"

#include "core/state/fission_shell.h"

#include <cmath>

bool ShellPositionAccepted(double N)
{
    return N >= 1 && N <= 500;
}

bool ShellStrengthAccepted(double dU)
{
    return dU >= -50 && dU < 0;
}

bool ShellCurvatureAccepted(double C)
{
    return C > 0 && C <= 30;
}

bool FissionFAccepted(double f)
{
    return f > 0 && f <= 0.2;
}

bool SuppressionValueAccepted(double x)
{
    return x > 0 && x < 1;
}

bool StoreShellValues(double position, double strength, double curvature, FissionShell &shell)
{
    bool all = true;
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
