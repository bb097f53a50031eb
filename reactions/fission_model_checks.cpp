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

double CellNumber(const QString &text)
{
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(x) ? x : 0;
}

bool ReadShellCells(const QString &position, const QString &strength, const QString &curvature,
                    FissionShell &shell)
{
    bool all = true;
    const double n = std::trunc(CellNumber(position));
    if (ShellPositionAccepted(n))
        shell.N = int(n);
    else
        all = false;
    const double dU = CellNumber(strength);
    if (ShellStrengthAccepted(dU))
        shell.dU = dU;
    else
        all = false;
    const double C = CellNumber(curvature);
    if (ShellCurvatureAccepted(C))
        shell.C = C;
    else
        all = false;
    return all;
}
