// Geometry of a bending element (magnetic or electrostatic dipole): length,
// radius, curvature and the focusing constants of the two planes that the
// transfer-matrix code takes. Kept with the engine so that the dipole blocks
// and their dialogs share one definition.
#pragma once

#include <cstdint>

class DipoleGeometry
{
public:
    // Error flags of Calculate.
    enum Flags { LengthTooSmall = 8, AngleTooSmall = 16 };

    double Length = 1;         // m
    double N = 0;              // field index n (mode 3: the field-shape constant c)
    double Beta = 0;           // second-order field index
    double Angle = 45;         // bending angle, degrees (signed)
    int32_t Errors = 0;        // flags of the last Calculate
    double Radius = 1;         // m
    double H = 0;              // curvature 1/m, signed like the angle
    double K2x = 0;            // focusing constant of the bending plane, 1/m^2
    double K2y = 0;            // focusing constant of the other plane, 1/m^2
    double K2s = 0;            // sextupole strength
    double ToroidalRadius = 1; // m
    int32_t Shape = 0;         // 0 cylindrical, 1 spherical, 2 toroidal
    int32_t Plane = 0;         // bending plane
    double IonBeta = 0.5;      // velocity of the ion, mode 3
    double I = 0;              // field-shape coefficients, mode 3
    double J = -7.0 / 3.0;

    DipoleGeometry() { SetDefaults(); }

    // Mode 0 (magnetic): radius and curvature from length and angle, with
    // k2x = (1 - n) h^2, k2y = n h^2. Mode 3 (electrostatic): length from
    // radius and angle, field-shape constants from the electrode shape,
    // k2x = (2 - beta^2 - c) / R^2, k2y = c / R^2. Returns the error flags.
    int Calculate(int mode);
    // Valid defaults in every field, then Calculate(0).
    void SetDefaults();
};
