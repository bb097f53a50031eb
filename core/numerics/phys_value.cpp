/*
 * Keeps a calibration usable both ways: setting one pair of coefficients recomputes the other at
 * once.
 */
#include "core/numerics/phys_value.h"

PhysValue::PhysValue(const QString &n) : name(n.isEmpty() ? QStringLiteral("PhysValue") : n) {}

double PhysValue::SetForward(double f, double o)
{
    factor = f;
    offset = o;
    if (f == 0.0) {
        factor = 1e-20;
        inverseFactor = 1e20;
    } else {
        inverseFactor = 1.0 / f;
    }
    // Solves physical = factor * raw + offset for raw: factor 2 and offset 10 give 0.5 and -5.
    inverseOffset = -offset * inverseFactor;
    forward = 1;
    return inverseFactor;
}

double PhysValue::SetInverse(double fi, double oi)
{
    inverseFactor = fi;
    inverseOffset = oi;
    if (fi == 0.0) {
        inverseFactor = 1e-20;
        factor = 1e20;
    } else {
        factor = 1.0 / fi;
    }
    offset = -inverseOffset * factor;
    forward = 0;
    return factor;
}
