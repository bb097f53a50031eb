// RF buncher (rebuncher): BLOCK_Buncher (kind 14), an accelerating gap fed
// with a radio-frequency voltage between a drift before and a drift after.
// An ion's energy changes with the RF phase at which it crosses the gap, so
// that early ions are slowed and late ones sped up. Optically the block is a
// drift of its length; its work is TrackIon, which steps one ion through the
// gap and keeps its passage (time, energy, velocity, phase and sine of the
// phase along the gap) in five distributions.
//
// Units: lengths and gap m, phase degrees, field kV/m, voltage kV, RF
// frequency MHz, times ns, energies MeV/u.
#pragma once

#include "optics/block_optic.h"

#include <cstdint>

class distribution;

class BLOCK_Buncher : public BLOCK_Optic
{
public:
    double DriftBefore = 0;    // "La"
    double DriftAfter = 0;     // "Lb"
    double Phase = 90;         // "PhaseShift": degrees
    int32_t FrequencyMode = 0; // "RFmode": 0 the primary beam's RF frequency, 1 the block's own
    int32_t TransitMode = 1;   // "ttf_mode": 0 transit factor from the velocity, 1 the given one
    int32_t TuningMode = 2;    // "tuning_mode": optimisation method of the buncher dialog
    // Passage of the last tracked ion, over 0 .. gap.
    distribution *TimeAlong = nullptr;     // ns
    distribution *EnergyAlong = nullptr;   // MeV/u
    distribution *VelocityAlong = nullptr; // beta
    distribution *PhaseAlong = nullptr;    // rad
    distribution *SineAlong = nullptr;     // sine of the phase
    double ElectricField = 2500;           // "ElecField": kV/m
    double Voltage = 500;                  // "Voltage": kV
    double Gap = 0.2;                      // "Gap": m
    int32_t VoltageMode = 1;               // "EUmode": 0 the field is given, 1 the voltage
    double OwnFrequency = 97;              // "RFmanual": MHz
    double GivenTransitFactor = 1.0;       // "ttf_manual"
    // Time given to TrackIon, then the time at the gap, finally at the exit.
    double RunningTime = 0;

    BLOCK_Buncher(const char *name, BLOCK *after);
    ~BLOCK_Buncher() override;

    // The length always follows the drifts and the gap.
    void SetLength(double value, bool noRecalc) override;
    int CalcMatrix(bool request) override;
    void SetConstructionMode(int) override {}
    // Rigidity of the setting fragment with the Z - q of the nearest
    // selecting block before (or of the fragment's first charge state).
    double GetBrho() override;
    // Own map = a drift of the block's length.
    int CalcDriftMatrix();

    double GetFrequency() const;     // MHz
    double AngularFrequency() const; // rad/s
    double TransitFactor(double energy) const;
    static double TransitFactorPolynomial(double energy);

    double GetField();
    double GetVoltage();
    double GetGap() const { return Gap; }
    void SetField(double x);
    void SetVoltage(double x);
    void SetGap(double x);
    void SetVoltageMode(bool voltageGiven) { VoltageMode = voltageGiven ? 1 : 0; }

    void MakeTrackingDistributions();
    void FreeTrackingDistributions();
    // Energy (MeV/u) behind the block of an ion reaching it with energy E at
    // time t (ns): -776 for E < 1e-4, -777 when the ion stops in the gap.
    // Leaves the exit time in RunningTime and the passage in the five
    // distributions; sets the ion's charge to its charge at the block's stage.
    double TrackIon(Creglage &ion, double energy, double time);

private:
    // The gap with a vanishing one replaced (and stored) by 1 mm.
    double GuardedGap();
};
