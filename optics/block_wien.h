// Wien velocity filter: BLOCK_Wien (kind 6), crossed electric and magnetic
// fields that pass undeflected the ions of one velocity, beta = E / (B c),
// whatever their mass and charge. It keeps its two fields, its deflection
// plane, how the fields follow a new velocity, and the dispersion
// coefficient that ties its velocity dispersion to the fields.
//
// Units: electric field kV/m, magnetic field G, rigidity T m, lengths m;
// the own map in cm, mrad and per cent while it is computed.
#pragma once

#include "optics/block_optic.h"

#include <cstdint>

class BLOCK_Wien : public BLOCK_Optic
{
public:
    int32_t Plane = 1;               // "SelectionPla": 0 horizontal, 1 vertical
    int32_t KeepB = 0;               // "KeepB": 0 E held, 1 B held, 2 dispersion held
    int32_t Bending = 0;             // "Bending": 0 clockwise, 1 counter-clockwise
    double ElectricField = 0.01;     // "E_F": kV/m
    double MagneticField = 0.01;     // "B_F": G
    double DiC = 0.00048139;         // "DiC": dispersion coefficient
    double LengthRatio = 1.0;        // "EB_LenEff": effective electric / magnetic length
    double InverseBetaBrhoValue = 0; // 1/(beta B rho), 1/(T m)
    double Beta = 0;                 // selected velocity
    double StoredDispersion = -777;  // (p|delta) last written into the map, -777 none
    int32_t StoredPlane = -777;
    int32_t StoredDirection = -777;

    BLOCK_Wien(const char *name, BLOCK *after);

    // Recomputes and returns the selected velocity (0 without field, at most 1).
    double SelectedBeta();
    // The ion's momentum at the selected velocity; without field the
    // previous enabled block's momentum.
    double CalcMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    int CalcMatrix(bool request) override;
    // The filter's first-order map for the setting fragment at the selected
    // velocity, written into R (switched to cm, mrad, %; path-length terms
    // untouched), and the dispersion coefficient it implies. With
    // signedByBending a counter-clockwise filter (Bending 1) has both
    // dispersion terms negated. 0 without a selected velocity or setting
    // fragment: R and coefficient unchanged.
    int TransportMatrix(OPTICAL_MATRIX &R, double &coefficient, bool signedByBending);
    void SetConstructionMode(int mode) override;
    void TuneToMomentum(double p) override;
    // Rigidity of the setting fragment at the selected velocity: 0 without
    // field, -777 when the fields ask for beta >= 1.
    double GetBrho() override;

    void SetFieldsForBeta(double beta);
    double MagneticFieldForBeta(double beta);
    double ElectricFieldForBeta(double beta);
    void SetFieldsKeepDispersion(double beta);
    // Dispersion (mm/%) of the present fields, written into the own map; the
    // following blocks' maps are updated when it changed.
    double ApplyDispersion();
    // Dispersion for an ion of mass (u) and charge; with write it goes into
    // the own map without updating the following blocks.
    double CalcDispersion(double mass, int charge, bool write);
    // Puts the stored dispersion back into the own map.
    double RestoreDispersion();
    double DeviationForBeta(double beta);
    int DispersionCoefficientFromMatrix();
    double EstimateDispersionCoefficient();
    double InverseBetaBrho();

private:
    int SettingCharge() const;
    bool NoField() const;
    // Velocity-balanced electric field B beta c / k, consistent when beta
    // was limited to 1.
    double BalancedElectricField() const;
    void WriteDispersion(double d);
};
