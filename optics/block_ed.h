// Electrostatic deflector: BLOCK_ED (kind 10), a dipole whose bending is done
// by the electric field between two electrodes, horizontal or vertical, with
// a cylindrical, spherical or toroidal field shape. It selects by electric
// rigidity E rho (J/C = V): its momentum is the one of the ion at that
// electric rigidity and its transfer map depends on the velocity of the
// setting fragment. Beside its own map it keeps a second map whose dispersion
// is expressed per electric-rigidity deviation.
//
// Units: radius, gap and toroidal radius m, angle degrees, field kV/m,
// voltage kV, electric rigidity V.
#pragma once

#include "optics/block_dipole.h"

#include <cstdint>

class DipoleGeometry;

class BLOCK_ED : public BLOCK_D
{
public:
    double ElectricField = 0;      // "E_F": kV/m
    double Voltage = 0;            // kV, field x gap
    double Gap = 0.1;              // "gap": m
    double Erho = 0;               // V, field x radius x 1000
    int32_t BendType = 0;          // "BendType": 0 cylindrical, 1 spherical, 2 toroidal
    double ToroidalRadius = 10;    // "TorRad": m
    int32_t Direction = 0;         // "Direction": bending plane, 0 X, 1 Y
    double CorrespondErho = 0;     // "CorrespondErho": E rho of the last computed map
    OPTICAL_MATRIX RigidityMatrix; // own map with the dispersion per E rho deviation

    BLOCK_ED(const char *name, BLOCK *after);

    // Momentum (MeV/c) at the electric rigidity for the ion's charge.
    double CalcMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    double GetMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    // In the bending plane the momentum at the electric rigidity; in the
    // other plane the momentum of the previous enabled block (plane 0 X, 1 Y).
    double GetMomentumInPlane(const Creglage &ion, double energy, int plane, bool searchAhead);
    int CalcMatrix(bool remote) override;
    void SetConstructionMode(int mode) override { BLOCK_D::SetConstructionMode(mode); }
    void TuneToMomentum(double p) override { BLOCK_D::TuneToMomentum(p); }
    // Stores the magnetic rigidity, then the electric rigidity, field and
    // voltage of the setting fragment, and refreshes the maps.
    void SetBrho(double brho) override;
    // Magnetic rigidity of the setting fragment at the electric rigidity.
    double GetBrho() override;
    double GetBeta(const Creglage &ion) override;

    // Own first-order map (cm, mrad, per cent) and, with second order on, the
    // six second-order maps, for the field shape in geometry.
    void CalcElectricMatrix(DipoleGeometry &geometry);
    // Rigidity map from the own map.
    void UpdateRigidityMatrix();

private:
    // GetMomentumInPlane's work; CalcMomentum takes it in the bending plane.
    double CalcMomentumInPlane(const Creglage &ion, double energy, int plane, bool searchAhead);
    // The six second-order maps (cm, mrad, per cent; lower triangle) of the
    // field shape, phi the signed angle in rad, w = 2 - beta^2.
    void SecondOrderTerms(const DipoleGeometry &geometry, double phi, double w);
    // Charge of the setting fragment here (Z minus the block's Z - q).
    int SettingCharge() const;
    double SettingMass() const;
    double StoreErho();
    // Rigidity map := own map with the dispersion terms divided by w (and w^2).
    void RigidityFromOwn(double w);
};
