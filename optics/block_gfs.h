// The gas-filled separator (kind 11): a magnetic dipole whose gap is filled
// with gas. In the gas an ion takes the mean equilibrium charge of the gas,
// so the block selects by the rigidity of that mean charge rather than by a
// charge state. With its gas switched off it is a plain dipole.
//
// The gas is the block's second base (a Compound): its density scales with
// the pressure, its thickness is the gas length along the flight path. The
// transmission engine fills three factors while it carries a fragment
// through the gas: unreacted in the gas, charge-state ratio and unstopped.
#pragma once

#include "core/nuclei/material.h"
#include "optics/block_dipole.h"

#include <cstdint>

// What the separator's editor shows for the setting fragment behind the
// gas: the gas thickness (mg/cm2, 0 without gas), the exit energy (MeV/u),
// the fragment's mean charge in the gas (the stored one without gas), and the
// rigidities (T m) of the block's charge state Z - (Z-q) and of the mean
// charge at that energy.
struct GasSeparatorReadings
{
    double thickness = 0;
    double exitEnergy = 0;
    double meanCharge = 0;
    double brhoSetCharge = 0;
    double brhoMeanCharge = 0;
};

class BLOCK_GFS : public BLOCK_D, public Compound
{
public:
    double GasLength = 1.0;         // "Length": m
    int32_t LengthFromArc = 1;      // "AutoCalculate": the gas length is the dipole's arc length
    int32_t TuneWithMeanCharge = 0; // "OptionSetMean": 1 "Mean", 0 "Set" (the block's charge state)
    double UnreactedFactor = 1;     // column +5
    double ChargeStateFactor = 1;   // column +6
    double UnstoppedFactor = 1;     // column +7
    double ExchangeCoefficient = 1; // "CoefExchange": factor on the spread from charge exchange
    // Results of the last mean-charge calculation (0 before the first one).
    double LastMeanCharge = 0;
    double LastChargeWidth = 0;   // standard deviation of the charge-state distribution
    double LastEnergy = 0;        // MeV/u
    double SettingMeanCharge = 0; // of the setting fragment
    double DensityAt760 = 0;      // "Density": g/cm3 at 760 Torr
    double Pressure = 760;        // "Presure": Torr
    int32_t GasMode = 1;          // "GasFill": 0 no gas (plain dipole), 1 gas on

    // Helium at 760 Torr (ideal gas at 293.15 K), gas length from the arc.
    BLOCK_GFS(const char *name, BLOCK *after);

    Compound &Gas() { return *this; }
    const Compound &Gas() const { return *this; }

    // Density from the pressure, the gas length (from the arc when asked) and
    // the thickness; returns the thickness in mg/cm2 along the path.
    double UpdateGas();
    // UpdateGas with the gas on, else 0.
    double RefreshGas();
    // Values <= 0 are ignored.
    void SetPressure(double torr);
    void SetGasDensity(double densityAt760);
    // Only 0 or 1, and only a change; switching on recomputes the gas.
    void SetGasMode(int mode);

    // Mean equilibrium charge of the ion at E MeV/u in the gas (also stored
    // with its width and E; and as the setting mean charge when asSetting and
    // the ion is the setting fragment).
    double CalcMeanCharge(const Creglage &ion, double E, bool asSetting);
    double RefreshMeanCharge(const Creglage &ion, double E, bool asSetting);
    // MeV/u of the ion behind the gas: its energy at the block's entrance
    // (E0 >= 0 used when no selecting block lies before, -1 the full
    // calculation), slowed by the gas when it is on.
    double ExitEnergy(const Creglage &ion, double E0);
    double CalcExitMeanCharge(const Creglage &ion, bool asSetting);
    // Recomputes the gas (with gas on), the setting fragment's exit energy
    // and, with gas, its mean charge (stored as the setting mean charge),
    // and gives the readings. The rigidity of the mean charge takes the ion
    // mass of the mean charge cut to a whole number.
    GasSeparatorReadings Readings(const Creglage &setting);
    double RefreshExitMeanCharge(const Creglage &ion, bool asSetting);

    // Charge-changing (electron-capture) cross section in cm2 at E MeV/u for
    // the charge q in a gas of atomic number Z: the scaling of A. S.
    // Schlachter et al., Phys. Rev. A 27 (1983) 3372.
    static double ChargeChangingCrossSection(double E, double q, double Z);
    // -777 for E < 1e-5 MeV/u, Z < 1 or q < 1.
    static double ChargeChangingCrossSectionChecked(double E, double q, double Z);
    // Image broadening in plane 0 (x) or 1 (y) from charge-state
    // fluctuations: the relative rigidity spread over the number of
    // charge-changing collisions, in per cent, times the own dispersion.
    double ChargeFluctuationWidth(int plane);

    double Transmission(double *row) override;
    double ResetTransmission() override;
    // With gas: the momentum whose mean charge in the gas matches the rigidity.
    double CalcMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    void TuneToMomentum(double p) override;
    void RestoreSetting() override;
    void SetConstructionMode(int) override {}
};
