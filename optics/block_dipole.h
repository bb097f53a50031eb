// Magnetic dipoles: BLOCK_D (kind 5), the selecting bending magnet tuned to a
// magnetic rigidity, with its first- and second-order transfer map from the
// body (field index n, second-order index beta) and the entrance and exit
// pole faces with fringe-field corrections; and BLOCK_D6 (kind 12), the
// compensating dipole whose radius follows from the geometry of the
// compensating magnet. BLOCK_D is also the base of the electrostatic dipole
// and of the gas-filled separator.
//
// Units: radius and length m, angles degrees, pole-face curvatures 1/m, half
// gap cm, rigidity T m, field T.
#pragma once

#include "optics/block_apertures.h"
#include "optics/block_optic.h"

#include <cstdint>

class BLOCK_D : public BLOCK_Optic
{
public:
    double Radius = 3;            // "Radius": central trajectory
    double Angle = 45;            // "Angle": bending angle (signed)
    double EntranceCurvature = 0; // "EntranceCurvature": 1/R1 of the entrance pole face
    double EntranceAngle = 0;     // "Beta1angle": rotation of the entrance pole face
    double ExitCurvature = 0;     // "ExitCurvature"
    double ExitAngle = 0;         // "Beta2angle"
    int32_t SecondOrderOn = 1;    // "Calculate2Order"
    double FieldIndex = 0;        // "Code4_N": first-order field index n
    double SecondIndex = 0;       // "Code4_B": second-order field index beta
    double HalfGap = 0;           // "GapVert": half of the vertical gap, cm
    double K1 = 0.7;              // "K1": fringe-field integral
    double K2 = 4.4;              // "K2": second fringe-field integral
    int32_t EntranceFringe = 1;   // "UseFringeField"
    int32_t ExitFringe = 1;       // "UseExitFringeF"
    double Field = 1;             // T, rigidity / radius
    double Rigidity = 2;          // "Brho": T m

    // Section mode, length 12 m, two quadrupoles drawn before and after.
    BLOCK_D(int kind, const char *name, BLOCK *after);

    // Momentum (MeV/c) that passes at the set rigidity for the ion's charge
    // at this block (its stage charge with charge states on, else Z).
    double CalcMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    double GetMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    // On a remote request nothing (0) unless remote calculation is allowed;
    // otherwise the dipole map to the set order (1).
    int CalcMatrix(bool remote) override;
    void SetConstructionMode(int mode) override;
    // Rigidity for the momentum at the setting fragment's charge at this block.
    void TuneToMomentum(double p) override;
    // A radius <= 0 becomes 2 m; the field follows.
    void SetBrho(double brho) override;
    double GetBrho() override { return Rigidity; }
    virtual double GetBeta(const Creglage &ion);

    double CalcField();
    // |radius x angle|; stored as the length in Element mode.
    double CalcArcLength();
    // The block's own first-order map and, for order != 0, its second-order
    // maps, in cm, mrad and per cent.
    void CalcDipoleMatrix(int order);

    // Charge of the ion at the block: its stage charge with charge states on,
    // else Z (fully stripped).
    int ChargeAt(const Creglage &ion) const;
};

class BLOCK_D6 : public BLOCK_D, public ClassCalculateForBlock
{
public:
    double L1 = 0.4;             // "L1": m
    double L2 = 0.4;             // "L2": m
    double InclinationAngle = 5; // "InclinationAngle": degrees
    double MinAngle = 0;         // "MinAngle"
    double MaxAngle = 25;        // "MaxAngle"
    int32_t FaceShape = 1;       // "FaceShape": 0 rectangle, 1 circle
    int32_t ParamToMinimize = 2; // "ParamToMinimize"

    // Element mode, no scheme quadrupoles, length 0.8 m, then the geometry.
    BLOCK_D6(const char *name, BLOCK *after);

    void SetConstructionMode(int) override {}
    void SetBrho(double brho) override { BLOCK_D::SetBrho(brho); }
    // Angle, radius and arc length of the compensating dipole.
    void CalcGeometry();
};
