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
        ApertureTooSmall = 1,   // aperture < 1e-5 cm (modes 1, 2) [1e-5]
        BrhoTooSmall = 2,       // brho < 1e-5 Tm (modes 1, 2) [1e-5]
        PoleFieldTooSmall = 4,  // |poleField| < 1e-5 kG (modes 1, 2) [+1e-5]
        LengthTooSmall = 8,     // length < 1e-5 m (mode 0) [1e-5]
        AngleTooSmall = 16,     // |angle| < 1e-5 degrees (mode 0) [1e-5 degrees, radius only]
        IndexNTooSmall = 32,    // |n| < 1e-7 (mode 1) [h = 1e-12]
        IndexBetaTooSmall = 64, // |beta| < 1e-7 (mode 2) [h = 1e-12]
    };

    double length = 1;          // m: arc length; input of mode 0, output of mode 3
    int32_t secondOrder = 1;    // second-order terms wanted (carried for the caller)
    double n = 0;               // first-order field index n (mode 3: the field-shape constant c)
    double beta = 0;            // second-order field index
    double angle = 19.0854;     // bending angle, degrees (signed)
    double aperture = 10;       // cm: half-aperture (pole-tip radius); modes 1, 2
    double poleField = 10;      // kG: field at the pole tip; modes 1, 2
    double brho = 3.336;        // Tm; modes 1, 2
    int32_t flags = 0;          // flags of the last Calculate
    double radius = 1;          // m: bending radius; output of modes 0 and 3
    double h = 0;               // curvature 1/m, signed like the angle; output of modes 0, 1, 2
    double k2x = 0;             // focusing strength of the bending plane (the quadrupole's in mode 1), 1/m^2
    double k2y = 0;             // focusing strength of the other plane, 1/m^2
    double k2s = 0;             // sextupole strength, mode 2
    double torRadius = 1e14;    // m: toroidal radius of a toroidal deflector; mode 3
    double elRadius = 1;        // m: radius of the deflector's central trajectory; input of mode 3
    int32_t bendType = 0;       // 0 cylindrical, 1 spherical, 2 toroidal electrodes; mode 3
    int32_t direction = 0;      // bending plane of a deflector: 0 x, 1 y (carried)
    double velocity = 0;        // v/c of the reference particle, mode 3
    double coef2x = 0;          // second-order field-shape coefficients (bending plane coef2x,
    double coef2y = 0;          // other plane coef2y); output of mode 3 (0 before one)
    int32_t mode = BendingMagnet; // mode of the last Calculate

    DipoleGeometry() { SetDefaults(); }

    // Display names of the modes 0..3 and of the electrode shapes 0..2;
    // "" for any other value.
    static const char *ModeName(int mode);
    static const char *ShapeName(int shape);

    // Stores the mode, clears the flags and recomputes what depends on that
    // mode's inputs; returns the flags. Any other mode is stored and nothing
    // else is done (returns 0).
    //   0 bending magnet (length, angle, n): radius = length / |angle|,
    //     h = angle / length, k2x = (1 - n) h^2, k2y = n h^2, k2s = 0.
    //   1 quadrupole (aperture, poleField, brho, n): beta = 0,
    //     k2x = -k2y = 10 P / (a brho), k2s = 0, h = sqrt(|k2x / n|).
    //   2 sextupole (aperture, poleField, brho, beta): n = 0, k2x = k2y = 0,
    //     k2s = 10 P / (a^2 brho), h = |k2s / beta|^(1/3).
    //   3 electrostatic dipole (elRadius, angle, bendType, torRadius, velocity):
    //     radius = elRadius (at least 1e-5 m, stored back), length from it and the angle, the field-shape
    //     constants from the electrode shape, k2x = (2 - beta^2 - c) / R^2, k2y = c / R^2; h and k2s are left
    //     as they were.
    int Calculate(int mode);
    // h of the stored mode (modes 1 and 2 compute the strengths first).
    double CalcCurvature();
    // k2x, k2y and (modes 0..2) k2s of the stored mode (mode 0 computes the
    // curvature first).
    void CalcStrengths();
    // angle 19.0854 degrees, length 1 m, second order, n = beta = 0,
    // brho 3.336 Tm, aperture 10 cm, pole field 10 kG, toroidal radius 1e14 m,
    // deflector radius 1 m, cylindrical, x plane, v/c 0, no field-shape
    // coefficients; then Calculate(0), whose flags it returns.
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
