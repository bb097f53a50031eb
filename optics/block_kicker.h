// RF kicker (RF separator): BLOCK_Kicker (kind 13), a pair of electrodes fed
// with a radio-frequency voltage between a drift before and a drift after.
// An ion is kicked transversely by an amount that depends on the RF phase at
// which it arrives, so that ions of different velocity (different time of
// flight from the target) land at different positions on the slits behind.
// It selects no momentum of its own and has no computed map in Section mode;
// its work is the deflection of an ion and the tuning of the RF phase (or of
// the slits) to the setting fragment.
//
// Units: lengths m, plate gap mm, phase degrees, field kV/m, voltage kV, RF
// frequency MHz, times ns (of flight from the target), deflections mm at the
// end of the block, angles mrad.
#pragma once

#include "optics/block_apertures.h"
#include "optics/block_optic.h"

#include <cstdint>

class BLOCK_Kicker : public BLOCK_Optic
{
public:
    ClassCalculateForBlock CalculateFor; // "CalculateForBlock"
    int32_t Plane = 1;                   // "XYdirection": deflection plane, 0 x, 1 y
    double DriftBefore = 0;              // "La"
    double ElectrodeLength = 0.7;        // "Lelectrode"
    double DriftAfter = 0;               // "Lb"
    double Phase = 0;                    // "PhaseShift": degrees
    int32_t FrequencyMode = 0;           // "RFmode": 0 the primary beam's RF frequency, 1 the block's own
    int32_t AutoSetSlits = 1;            // "AutoSetSlits": slits re-centred after tuning
    int32_t TuningMode = 1;              // "TuningMode": 0 find the position, 1 find the phase
    int32_t TuneOnPosition = 1;          // "TuneOnPosition": rule 0..5 choosing the phase
    double ElectricField = 2500;         // "ElecField": kV/m
    double Voltage = 100;                // "Voltage": kV
    double Gap = 40;                     // "Gap": mm
    int32_t VoltageMode = 1;             // "EUmode": 0 the field is given, 1 the voltage
    double OwnFrequency = 19;            // "RFmanual": MHz
    double SavedPhase = 0;               // degrees, kept by SaveSetting
    double DeflectionAngle = 0;          // mrad, of the last CalcDeflection
    SlitInterval OwnSlits{-20, 20, true};
    // Terms of the transmission engine for the fragment being transported:
    // deflection (mm) and deflection angle (mrad) as straight lines in the
    // momentum (MeV/c), and the width (mm) the lines leave out.
    double PositionSlope = 0, PositionOffset = 0;
    double ExtraWidth = 0;
    double AngleSlope = 0, AngleOffset = 0;

    BLOCK_Kicker(const char *name, BLOCK *after);

    // The momentum of the previous enabled block.
    double CalcMomentum(const Creglage &ion, double energy, bool searchAhead) override;
    double GetLength(bool force) override;
    // Ignores the value: the length is drift before + electrodes + drift after.
    void SetLength(double value, bool noRecalc) override;
    void SetConstructionMode(int mode) override;
    // Tunes the phase (or the slits) to the setting fragment; p is not used.
    void TuneToMomentum(double p) override;
    void SetBrho(double) override {}
    double GetBrho() override;
    double SaveSetting() override;
    void RestoreSetting() override;

    double GetFrequency() const;     // MHz
    double AngularFrequency() const; // rad/s
    double GetField();
    double GetVoltage();
    double GetGap() const { return Gap; }
    void SetField(double x);
    void SetVoltage(double x);
    void SetGap(double x);
    void SetVoltageMode(bool voltageGiven) { VoltageMode = voltageGiven ? 1 : 0; }

    // Position deviation (mm) at the end of the block of an ion of energy E
    // (MeV/u) entering at time t (ns from the target) with the transverse
    // angle (mrad); stores the deflection angle and sets the ion's charge to
    // its charge at the block's stage.
    double CalcDeflection(Creglage &ion, double energy, double time, double angle);
    // 0 below 1e-4 MeV/u, else CalcDeflection.
    double Deflection(Creglage &ion, double energy, double time, double angle = 0);
    // The deflection plane's slits, keeping their width, centred on the
    // setting fragment's deflection (use) or on 0.
    bool PassesSlits(double energy, double time, bool use);
    int AutoCentreSlits(double energy, double time, bool use);
    // The tuning for a setting fragment of mean energy E (MeV/u) here and
    // mean time of flight t (ns) from the target.
    void TuneAt(double energy, double time);

private:
    SlitInterval &PlaneSlits() { return Plane == 0 ? ApertureX.Slits : ApertureY.Slits; }
    double GuardedGap() const;
    // The setting fragment's deflection at the present phase (0 below 1e-4 MeV/u).
    double SettingDeflection(double energy, double time);
};

// Energy (MeV/u) at the kicker and time of flight (ns) from the target of
// the setting fragment, which the kicker's tuning asks of the engine. Until
// the engine installs its function both are 0.
using KickerSettingFunction = void (*)(BLOCK *kicker, double &energy, double &time);
extern KickerSettingFunction KickerSettingService;
