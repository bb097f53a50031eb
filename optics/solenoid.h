// Superconducting solenoids: the physical model of one coil (geometry, field
// or current and the constant linking them, its first-order transfer matrix
// and its field off the axis), an optional coaxial electrode inside it, and a
// system of up to three solenoids in a row with an absorber between them,
// which gives the system's matrix up to any path length and traces rays
// through the fields.
//
// Lengths in m, fields in T, currents in A, potentials in V. The matrices are
// in m and rad; their position-angle elements have the same values in mm and
// mrad, which is how the spectrometer chain uses them.
#pragma once

#include "core/nuclei/material.h"
#include "optics/beam.h"
#include "optics/matrix.h"

#include <cstdint>

class Celement;
class Cproj;
class distribution;

// A coaxial electrode inside a solenoid: a radial electric field between an
// inner and an outer cylinder, used by the ray tracing only.
class SolenoidElectrode
{
public:
    uint8_t Use = 0;           // "Use"
    double RadiusIn = 0.026;   // "Radius_in", m
    double RadiusOut = 0.098;  // "Radius_out", m
    double VoltageIn = -30000; // "Voltage_in", V
    double VoltageOut = 0;     // "Voltage_out", V
    double Length = 0.288;     // "El_length", m
    double Center = 0;         // "Center": offset of its centre from the coil centre, m
    double Start = 0;          // derived: where it begins along the element (m)
    double End = 0;            // derived: where it ends

    void Assign(const SolenoidElectrode &other) { *this = other; }
    // Radial field (V/m) at radius r and axial position z: -778 outside
    // [Start, End], -777 at or inside the inner radius or at or outside the
    // outer one; otherwise (V_in - V_out) / ln(r_out / r_in) / r. A vanishing
    // inner radius is raised to 1e-10 and the outer one kept above it.
    double Field(double r, double z);
};

class o_solenoid
{
public:
    // The strongest field a coil is set to, by hand or by the tuning (T).
    static constexpr double MostField = 100;
    uint8_t Use = 1;   // "UseSolenoid"
    int Direction = 1; // "Direct": sign of the field, +1 or -1
    SolenoidElectrode Electrode;
    double Current = 59;            // "Current", A
    double Field = 2;               // "BfieldMax": the field at the coil centre, T
    int Mode = 0;                   // "state": 0 the field is given, 1 the current is given
    double Bore = 0.2;              // "Bore", m (drawing only)
    double CoilLength = 0.5944;     // "CoilLength", m
    double EffRadius = 0.21;        // "EffRadius", m
    double CentralField = 0;        // B0 = Field / k_c (derived)
    double FirstHalf = 0.2972;      // "FirstHalf": element start to coil centre, m
    double SecondHalf = 0.2972;     // "SecondHalf": coil centre to element end, m
    double Offset = 0;              // position of the element's start in a system, m
    double CoilStart = 0;           // derived, m
    double DrawLength = 0.6;        // "LengthDraw", m
    double FieldConstant = 0.03618; // "MAconstant", T/A
    uint8_t UseGas = 0;             // "UseGas", kept for the utilities
    OPTICAL_MATRIX Matrix;          // the element's transfer matrix (m, rad)

    o_solenoid();
    o_solenoid(const o_solenoid &other) { Assign(other); }
    o_solenoid &operator=(const o_solenoid &other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const o_solenoid &other);

    // Finite-coil factor k_c = L / sqrt(R^2 + L^2/4): the field at the centre
    // over B0.
    double CoilFactor() const;
    // Derives the coil and electrode positions, bounds the coil length
    // (>= 1 mm) and the field constant (>= 1e-10), and couples field and
    // current by the mode.
    void Update();
    // The element's matrix for the ion (mass and charge at its ionic charge)
    // at energy E (MeV/u), multiplied onto input (or the identity), up to
    // limit (a negative limit or one of the whole length or more: the whole
    // element). Kept in Matrix; returns the length used (m).
    double CalcMatrix(const Celement &ion, double E, int direction, bool fringe, const MATRIX *input,
                      double limit, bool update);
    double CalcMatrixForProjectile(const Cproj &beam, int direction, bool fringe, const MATRIX *input,
                                   double limit, bool update);
    // Adds the axial and radial field (T) at axial position z and radius r
    // (m) to Bz and Br: the on-axis field of a finite coil and its expansion
    // to third order in r. Returns the on-axis part.
    double FieldAt(double z, double r, double &Bz, double &Br, int direction) const;

private:
    // The products of CalcMatrix up to the coil's entrance (after the entrance
    // kick) and exit (after the exit fringe term), with the input matrix and
    // the values they were made from (coil start, strength, fringe flag and
    // term, coil length). Not copied with the solenoid.
    struct CoilEnds
    {
        static constexpr int KeySize = 5;
        double key[KeySize] = {};
        double input[6][6] = {};
        double entrance[6][6] = {};
        double exit[6][6] = {};
        bool entranceKept = false;
        bool exitKept = false;
    } Ends;
};

class TwinSolSystem
{
public:
    o_solenoid Solenoids[3];
    uint8_t UseAbsorber = 0;     // 0 no absorber
    uint8_t UseFringe = 1;       // the solenoids' fringe terms are used
    double MaxDistance = 7.4;    // of the ray tracing, m
    double Step = 0.002;         // integration step in z, m
    Compound Absorber;           // silicon, 1 mg/cm2 along the path
    double AbsorberPosition = 0; // m
    Cproj *Ion = nullptr;        // 40Ar 18+, 10 MeV/u
    OPTICAL_MATRIX SystemMatrix;
    BEAM *Beams[2] = {nullptr, nullptr}; // [1] the start ray (x, theta, y, phi in mm and mrad)
    int ZmQAfterAbsorber = 0;            // Z - q of the ion behind the absorber (within +-MostZmQ)
    static constexpr int MostZmQ = 130;

    TwinSolSystem();
    TwinSolSystem(const TwinSolSystem &other);
    TwinSolSystem &operator=(const TwinSolSystem &other);
    ~TwinSolSystem();

    void InitSolenoids();
    void AssignSolenoids(const TwinSolSystem &other);
    void Assign(const TwinSolSystem &other);
    // Sum of first half + second half over the solenoids in use.
    double TotalLength() const;
    // Offsets follow the running length of the solenoids in use, which are updated.
    void UpdatePositions();
    // Solenoid i's matrix for the ion at its energy (own direction, the
    // system's fringe flag, whole element).
    const OPTICAL_MATRIX &SolenoidMatrix(int i);
    // The system matrix from the start to path length s (m); negative: the
    // whole system; beyond the solenoids a drift.
    const OPTICAL_MATRIX &MatrixUpTo(double s);
    // Traces the start ray through the fields. Point k of each distribution
    // (all as many intervals n as x) receives the ray 20 k steps downstream:
    // x, y (mm), the angles (mrad), |v|/c, the time (ns), Br and Bz (T). 1 on
    // success, -779 when the ion stops in the absorber, -777 (i + 1) when it
    // hits the electrode of solenoid i. Neither the ion nor the settings change.
    // With points from 0 to n - 1 the ray is traced only up to point `points`
    // (the later points are left as they are); the points reached are the same.
    int TraceRay(distribution &x, distribution &xp, distribution &y, distribution &yp, distribution &beta,
                 distribution &time, distribution &Br, distribution &Bz, int points = -1);
    // The length of the path traced by the last TraceRay (m).
    double TracedPathLength = 0;

private:
    void FreeSolenoids();
};
