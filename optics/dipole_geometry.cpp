#include "optics/dipole_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double DegreeInRad = 0.017453292519943;
}

int DipoleGeometry::Calculate(int mode)
{
    Errors = 0;
    if (mode == 3) {
        Radius = std::max(Radius, 1e-5);
        Length = std::fabs(Angle) * DegreeInRad * Radius;
        if (std::fabs(ToroidalRadius) < 1e-12) ToroidalRadius = 1e-12;
        double c;
        switch (Shape) {
        case 1: // spherical electrodes
            c = 1;
            J = -1;
            I = -0.5;
            break;
        case 2: // toroidal electrodes
            // Concentric toroidal equipotentials: the midplane field goes as
            // 1/(r (r - rho + rho/c)), E/E0 = 1 - (1 + c) x + (1 + c + c^2) x^2
            // (x in units of rho), which gives the second-order shape
            // coefficients below. They pass into the cylindrical (c = 0) and
            // spherical (c = 1) values.
            c = Radius / ToroidalRadius;
            J = (-7 + 5 * c - c * c) / 3;
            I = c * (2 * c - 3) / 2;
            break;
        default: // cylindrical electrodes
            c = 0;
            I = 0;
            J = -7.0 / 3.0;
            break;
        }
        N = c;
        K2x = (2 - IonBeta * IonBeta - c) / (Radius * Radius);
        K2y = c / (Radius * Radius);
        K2s = 0;
        return Errors;
    }

    double angle = Angle;
    if (std::fabs(angle) < 1e-5) {
        Errors |= AngleTooSmall;
        angle = angle < 0 ? -1e-5 : 1e-5;
    }
    double length = Length;
    if (length < 1e-5) {
        Errors |= LengthTooSmall;
        length = 1e-5;
    }
    const double rad = angle * DegreeInRad;
    Radius = length / std::fabs(rad);
    H = rad / length;
    K2x = (1 - N) * H * H;
    K2y = N * H * H;
    K2s = 0;
    return Errors;
}

void DipoleGeometry::SetDefaults()
{
    Length = 1;
    N = 0;
    Beta = 0;
    Angle = 45;
    Errors = 0;
    Radius = 1;
    ToroidalRadius = 1;
    Shape = 0;
    Plane = 0;
    IonBeta = 0.5;
    I = 0;
    J = -7.0 / 3.0;
    Calculate(0);
}
