// Geometry of an ideal sector element in the TRANSPORT formalism: a bending
// magnet, a quadrupole, a sextupole or an electrostatic dipole. From the few
// numbers of its mode the record derives the bending radius, the curvature of
// the central trajectory and the first-order focusing strengths of the two
// planes (and the sextupole strength). Kept with the engine so that the dipole
// blocks, their dialogs and the optics calculators share one definition.
//
// Beside the record: the solid angles of a rectangular or elliptical angular
// acceptance, of a band of polar angle and of a cone, in msr.
#pragma once

#include "core/numerics/cone_solid_angle.h"

#include <cstdint>

class DipoleGeometry
{
public:
    // Modes of Calculate.
    enum Mode { BendingMagnet = 0, Quadrupole = 1, Sextupole = 2, ElectrostaticDipole = 3 };
    // Error bits of the last calculation: each input named was unusable and
    // the substitute in brackets was taken.
    enum Flags {
        ApertureTooSmall = 1,   // Aperture < 1e-5 cm (modes 1, 2) [1e-5]
        BrhoTooSmall = 2,       // Brho < 1e-5 Tm (modes 1, 2) [1e-5]
        PoleFieldTooSmall = 4,  // |PoleField| < 1e-5 kG (modes 1, 2) [+1e-5]
        LengthTooSmall = 8,     // Length < 1e-5 m (mode 0) [1e-5]
        AngleTooSmall = 16,     // |Angle| < 1e-5 degrees (mode 0) [1e-5 degrees, radius only]
        IndexNTooSmall = 32,    // |N| < 1e-7 (mode 1) [H = 1e-12]
        IndexBetaTooSmall = 64, // |Beta| < 1e-7 (mode 2) [H = 1e-12]
    };

    double Length = 1;       // m: arc length; input of mode 0, output of mode 3
    int32_t SecondOrder = 1; // second-order terms wanted (carried for the caller)
    double N = 0;            // first-order field index n (mode 3: the field-shape constant c)
    double Beta = 0;         // second-order field index
    double Angle = 19.0854;  // bending angle, degrees (signed)
    double Aperture = 10;    // cm: half-aperture (pole-tip radius); modes 1, 2
    double PoleField = 10;   // kG: field at the pole tip; modes 1, 2
    double Brho = 3.336;     // Tm; modes 1, 2
    int32_t Errors = 0;      // flags of the last Calculate
    double Radius = 1;       // m: bending radius; output of mode 0, input (and output) of mode 3
    double H = 0;            // curvature 1/m, signed like the angle; output of modes 0, 1, 2
    double K2x = 0;          // focusing strength of the bending plane (the quadrupole's in mode 1), 1/m^2
    double K2y = 0;          // focusing strength of the other plane, 1/m^2
    double K2s = 0;          // sextupole strength, mode 2
    double ToroidalRadius = 1e14; // m; mode 3
    int32_t Shape = 0;            // 0 cylindrical, 1 spherical, 2 toroidal electrodes; mode 3
    int32_t Plane = 0;            // bending plane of a deflector: 0 x, 1 y (carried)
    double IonBeta = 0;           // v/c of the reference particle, mode 3
    double J = -7.0 / 3.0;        // second-order field-shape coefficients (bending plane J,
    double I = 0;                 // other plane I); output of mode 3
    int32_t Mode = BendingMagnet; // mode of the last Calculate

    DipoleGeometry() { SetDefaults(); }

    // Display names of the modes 0..3 and of the electrode shapes 0..2;
    // "" for any other value.
    static const char *ModeName(int mode);
    static const char *ShapeName(int shape);

    // Stores the mode, clears the flags and recomputes what depends on that
    // mode's inputs; returns the flags. Any other mode is stored and nothing
    // else is done (returns 0).
    //   0 bending magnet (Length, Angle, N): Radius = Length / |angle|,
    //     H = angle / Length, K2x = (1 - n) h^2, K2y = n h^2, K2s = 0.
    //   1 quadrupole (Aperture, PoleField, Brho, N): Beta = 0,
    //     K2x = -K2y = 10 P / (a Brho), K2s = 0, H = sqrt(|K2x / n|).
    //   2 sextupole (Aperture, PoleField, Brho, Beta): N = 0, K2x = K2y = 0,
    //     K2s = 10 P / (a^2 Brho), H = |K2s / beta|^(1/3).
    //   3 electrostatic dipole (Radius, Angle, Shape, ToroidalRadius, IonBeta):
    //     Length from radius and angle, the field-shape constants from the
    //     electrode shape, K2x = (2 - beta^2 - c) / R^2, K2y = c / R^2; H and
    //     K2s are left as they were.
    int Calculate(int mode);
    // H of the stored mode (modes 1 and 2 compute the strengths first).
    double CalcCurvature();
    // K2x, K2y and (modes 0..2) K2s of the stored mode (mode 0 computes the
    // curvature first).
    void CalcStrengths();
    // Angle 19.0854 degrees, length 1 m, second order, n = beta = 0,
    // Brho 3.336 Tm, aperture 10 cm, pole field 10 kG, toroidal radius 1e14 m,
    // radius 1 m, cylindrical, x plane, v/c 0; then Calculate(0), whose flags
    // it returns.
    int SetDefaults();
};

// Solid angle (msr) of an angular acceptance of half-widths halfX and halfY
// (mrad): 2 pi sqrt(f(a) f(b)) with f(t) = 1 - cos t (0 for t <= 0, 2 for
// t >= pi); equal half-widths give the cone.
double SolidAngleFromHalfAngles(double halfX, double halfY);
// Solid angle (msr) of the polar band centre +- halfWidth over the azimuths
// +- azimuth (all in rad).
double BandSolidAngle(double centre, double halfWidth, double azimuth);
// ConeSolidAngle and ConeHalfAngle: core/numerics/cone_solid_angle.h.
