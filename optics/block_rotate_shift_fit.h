// Three optical blocks without a field: the beam rotation (turns the
// transverse frame about the beam axis), the shift of the optical axis
// (displaces and tilts it) and the fitting-constraint block (a condition the
// optics fitting imposes at this point of the chain). None has slits or an
// angular acceptance of its own.
#pragma once

#include "optics/block_optic.h"

#include <cstdint>

// Rigidity (T m) of the setting fragment at a block at the block's charge
// state (Z minus the block's Z - q), which becomes the fragment's charge.
double SettingRigidityAt(BLOCK_Optic &block);

class BLOCK_Rotate : public BLOCK_Optic
{
public:
    double Angle = 0; // degrees ("Angle": 0, 90, -90, 180)

    BLOCK_Rotate(const char *name, BLOCK *after);
    // Own map = the rotation by Angle; a remote request changes nothing (0).
    int CalcMatrix(bool remote) override;
    void SetConstructionMode(int) override {}
    double GetBrho() override { return SettingRigidityAt(*this); }
};

class BLOCK_Shift : public BLOCK_Optic
{
public:
    // Axis offsets: x (mm), theta (mrad), y (mm), phi (mrad) ("ShiftX",
    // "AngleX", "ShiftY", "AngleY"); the own map stays the identity.
    BEAM Offsets;

    BLOCK_Shift(const char *name, BLOCK *after);
    void SetConstructionMode(int) override {}
    double GetBrho() override { return SettingRigidityAt(*this); }
};

class BLOCK_Fit : public BLOCK_Optic
{
public:
    // 0..35 first-order element R(code / 6 + 1, code % 6 + 1); 36..42 the
    // beam size X, T, Y, P, L, D or the radius R; 43 and above the
    // second-order element of SecondOrderCode.
    int32_t Constraint = 1;
    // The code the constraint on a second-order element is given (the
    // highest a file holds).
    static constexpr int32_t SecondOrderConstraint = 43;
    int32_t Operator = 0;          // 0 "=", 1 ">", 2 "<"
    int32_t Active = 1;            // "Use 1/0"
    int32_t SecondOrderCode = 111; // 111 + 100 i + 10 j + k, 0-based, j <= k
    double Value = 0;
    double Precision = 0.001;

    BLOCK_Fit(const char *name, BLOCK *after);
    void SetConstructionMode(int) override {}
    double GetBrho() override { return SettingRigidityAt(*this); }

    // The constraint as one line, e.g. "R12 = 0", "s L > 2", "T124 < 0.5";
    // "//  " in front when inactive. Returns buffer (64 bytes suffice).
    char *ConstraintText(char *buffer) const;
    // Part 1 i, 2 j, 3 k of a second-order code (0: the block's own code).
    int DecodeElement(int part, int code) const;
    void SetSecondOrderElement(int i, int j, int k);
    // T(i; j, k) of the block's cumulative second-order map in the unit.
    double SecondOrderValue(int unit, int code);
    // Address of that element in the cumulative map (converted to mm first).
    double *SecondOrderElementAddress(int code);
};
